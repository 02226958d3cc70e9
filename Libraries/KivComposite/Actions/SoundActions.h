#pragma once
// Playing a sound or a sound-studio event from an action chain, through the
// composite audio engine. The sound starts at the first update (later
// updates and resets do not start it again). A blocking action lasts as long
// as the sound plays; a looping sound is held by a child node of the node,
// and stops when that child is released.
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Node/Node.h"

#include <cstdint>

namespace Kiv::Composite {

// Flag bits of the play-sound action.
constexpr uint8_t kPlaySoundStarted = 1u << 0;
constexpr uint8_t kPlaySoundLooping = 1u << 1;
constexpr uint8_t kPlaySoundBlocking = 1u << 2;
constexpr uint8_t kPlaySoundStopOnDestroy = 1u << 3;

class PlaySoundAction : public TimedAction {
public:
    static PlaySoundAction* create(const char* name, bool looping, bool blocking, bool stopOnDestroy,
                                   float volume = 1.0f);
    PlaySoundAction(const char* name, bool looping, bool blocking, bool stopOnDestroy, float volume);
    // Stops the sound or event on the sound layer when stop on destroy is set.
    ~PlaySoundAction() override;

    bool isFinished() const override;
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override { return Action::step(node, dt); }
    uint16_t getSoundHandle() const { return mSoundHandle; }
    uint16_t getEventHandle() const { return mEventHandle; }

private:
    // 0 a sound file, 1 a sound-studio event.
    int32_t mKind = 1;
    const char* mpName;
    float mVolume;
    uint16_t mSoundHandle;
    uint16_t mEventHandle;
    uint8_t mFlags = 0;
};

// The child that keeps a looping sound alive: owned by its parent, and on
// destruction it stops what it holds through the audio engine (the sound
// with fade time 0 when its handle is valid, else the event).
class SoundHolderNode : public Node {
public:
    SoundHolderNode();
    ~SoundHolderNode() override;

    uint16_t mSoundHandle;
    uint16_t mEventHandle;
};

} // namespace Kiv::Composite
