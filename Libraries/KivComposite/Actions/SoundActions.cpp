/*
 * Starts a sound or studio event once through the audio engine and keeps its handle for the finish
 * test and the optional stop in the destructor. A looping start also hands the handles to a new
 * child of the node, whose destructor stops the loop, so the loop can outlive the action itself.
 */
#include "KivComposite/Actions/SoundActions.h"

#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivSound/SoundLayer.h"

namespace Kiv::Composite {

static_assert(sizeof(PlaySoundAction) <= ActionPool::kSlotSize);

PlaySoundAction* PlaySoundAction::create(const char* name, bool looping, bool blocking, bool stopOnDestroy,
                                         float volume)
{
    return ActionPool::make<PlaySoundAction>(name, looping, blocking, stopOnDestroy, volume);
}

// Only the pointer to the name is kept, and it is first read on the update that starts the sound,
// so the text must live until then.
PlaySoundAction::PlaySoundAction(const char* name, bool looping, bool blocking, bool stopOnDestroy, float volume)
    : mpName(name), mVolume(volume), mSoundHandle(Kiv::Sound::kNoSound), mEventHandle(Kiv::Sound::kNoEvent)
{
    mFlags = uint8_t((looping ? kPlaySoundLooping : 0) | (blocking ? kPlaySoundBlocking : 0) |
                     (stopOnDestroy ? kPlaySoundStopOnDestroy : 0));
}

PlaySoundAction::~PlaySoundAction()
{
    if (!(mFlags & kPlaySoundStopOnDestroy))
        return;
    if (mKind == 0)
        Kiv::Sound::stopSound(mSoundHandle);
    else
        Kiv::Sound::stopEvent(mEventHandle);
}

bool PlaySoundAction::isFinished() const
{
    // A non-blocking action reports finished even before it has started. A blocking one without a
    // valid handle does too, so a sound that failed to start does not hold up the chain.
    if (!(mFlags & kPlaySoundBlocking))
        return true;
    if (mKind == 1)
        return !(mEventHandle != Kiv::Sound::kNoEvent && Kiv::Sound::isEventPlaying(mEventHandle));
    return !(mSoundHandle != Kiv::Sound::kNoSound && Kiv::Sound::isSoundPlaying(mSoundHandle));
}

void PlaySoundAction::update(Node* node, float)
{
    if (mFlags & kPlaySoundStarted)
        return;
    AudioEngine* engine = getAudioEngine();
    // The started flag is still clear here, so the next update tries again once an engine exists.
    if (!engine)
        return;
    const bool looping = (mFlags & kPlaySoundLooping) != 0;
    mKind = Kiv::Sound::isStudioPath(mpName) ? 1 : 0;
    if (mKind == 1)
        mEventHandle = engine->playEvent(mpName, looping, mVolume);
    else
        mSoundHandle = engine->playSound(mpName, looping, false, mVolume);
    // Set even if no valid handle came back: a failed start is not repeated.
    mFlags |= kPlaySoundStarted;
    if (!looping)
        return;
    auto* holder = new SoundHolderNode;
    // Only the handle of the chosen kind was assigned; the other still has its "none" value, which
    // is how the holder's destructor knows what to stop.
    holder->mSoundHandle = mSoundHandle;
    holder->mEventHandle = mEventHandle;
    if (node) {
        node->addChild(holder, true);
    } else {
        // Nothing would hold the loop: stop it now.
        delete holder;
    }
}

SoundHolderNode::SoundHolderNode() : mSoundHandle(Kiv::Sound::kNoSound), mEventHandle(Kiv::Sound::kNoEvent)
{
    setFlag(kNodeOwnedByParent, true);
}

SoundHolderNode::~SoundHolderNode()
{
    AudioEngine* engine = getAudioEngine();
    if (!engine)
        return;
    if (mSoundHandle != Kiv::Sound::kNoSound)
        engine->stopSound(mSoundHandle, 0.0f);
    else if (mEventHandle != Kiv::Sound::kNoEvent)
        engine->stopEvent(mEventHandle);
}

} // namespace Kiv::Composite
