/*
 * Carries out each action's whole effect in update, using parameters stored when the action was
 * made. The classes keep the base isFinished, which is true even before the first run, so a
 * sequence runs neighbouring ones back to back in a single update. Their updates change none of
 * their own members, so a repeated sequence can run them again with nothing to reset.
 */
#include "KivComposite/Actions/InstantActions.h"

#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/AudioEngine.h"

namespace Kiv::Composite {

static_assert(sizeof(SendEventAction) <= ActionPool::kSlotSize);
static_assert(sizeof(ShowAction) <= ActionPool::kSlotSize);
static_assert(sizeof(HideAction) <= ActionPool::kSlotSize);
static_assert(sizeof(SetVisibleAction) <= ActionPool::kSlotSize);
static_assert(sizeof(DeactivateAction) <= ActionPool::kSlotSize);
static_assert(sizeof(RemoveSelfAction) <= ActionPool::kSlotSize);
static_assert(sizeof(PlayMusicAction) <= ActionPool::kSlotSize);
static_assert(sizeof(StopMusicAction) <= ActionPool::kSlotSize);
static_assert(sizeof(CallbackAction) <= ActionPool::kSlotSize);

namespace {

// The three visibility actions share this path, so the flag and the focus engine's registration
// change together.
void showNode(Node* node, bool visible)
{
    if (!node)
        return;
    node->setFlag(kNodeVisible, visible);
    if (FocusEngine* engine = node->getFocusEngine())
        registerFocusEngine(engine, visible);
}

} // namespace

SendEventAction* SendEventAction::create(uint32_t eventId, int32_t value, void* data)
{
    return ActionPool::make<SendEventAction>(eventId, value, data);
}

// Data comes before value here, the reverse of the order in create.
void SendEventAction::setEvent(uint32_t eventId, void* data, int32_t value)
{
    mEventId = eventId;
    mpData = data;
    mValue = value;
}

void SendEventAction::update(Node* node, float)
{
    if (!node)
        return;
    // The event lives only for this call, while mpData is a plain pointer that must stay valid for
    // as long as the action may run.
    Event event(mEventId, mpData);
    event.mValue = mValue;
    node->sendEvent(event, true);
}

ShowAction* ShowAction::create() { return ActionPool::make<ShowAction>(); }
void ShowAction::update(Node* node, float) { showNode(node, true); }

HideAction* HideAction::create() { return ActionPool::make<HideAction>(); }
void HideAction::update(Node* node, float) { showNode(node, false); }

SetVisibleAction* SetVisibleAction::create(bool visible) { return ActionPool::make<SetVisibleAction>(visible); }
void SetVisibleAction::update(Node* node, float) { showNode(node, mVisible != 0); }

DeactivateAction* DeactivateAction::create() { return ActionPool::make<DeactivateAction>(); }

void DeactivateAction::update(Node* node, float)
{
    if (node)
        node->setFlag(kNodeActive, false);
}

RemoveSelfAction* RemoveSelfAction::create() { return ActionPool::make<RemoveSelfAction>(); }

void RemoveSelfAction::update(Node* node, float)
{
    // This stops the node's chain, this action included; the pool holds the
    // releases back until the chain's update has returned.
    if (node)
        node->releaseDeferred();
}

// Only the pointer is kept, so the name must outlive the action.
PlayMusicAction* PlayMusicAction::create(const char* trackName, float volume)
{
    return ActionPool::make<PlayMusicAction>(trackName, volume);
}

void PlayMusicAction::update(Node*, float)
{
    // The engine is looked up on each run, so one set up after the action was made is still found.
    if (AudioEngine* engine = getAudioEngine())
        engine->playMusic(mpTrackName, mVolume);
}

StopMusicAction* StopMusicAction::create(const char* trackName)
{
    // As with playing, the name is not copied and must outlive the action.
    return ActionPool::make<StopMusicAction>(trackName);
}

void StopMusicAction::update(Node*, float)
{
    if (AudioEngine* engine = getAudioEngine())
        engine->stopMusic(mpTrackName);
}

CallbackAction* CallbackAction::create(const Callable& callable) { return ActionPool::make<CallbackAction>(callable); }

// Packs the run function into a Callable whose invoker is invokeRun; data stays in the action,
// since it is passed along only at update. With a null run the invoker is null, so update takes
// its plain path.
CallbackAction* CallbackAction::create(void* object, RunFunction run, void* data)
{
    Callable callable;
    callable.mpTarget = object;
    callable.mpFunction = reinterpret_cast<void*>(run);
    callable.mpInvoker = run ? &CallbackAction::invokeRun : nullptr;
    return ActionPool::make<CallbackAction>(callable, data);
}

// Expects a RunArguments behind argument, and casts mpFunction back to the exact type that create
// stored.
void CallbackAction::invokeRun(const Callable* self, void* argument)
{
    const auto* arguments = static_cast<const RunArguments*>(argument);
    reinterpret_cast<RunFunction>(self->mpFunction)(self->mpTarget, arguments->mpData, arguments->mpNode,
                                                    arguments->mpAction);
}

void CallbackAction::update(Node* node, float)
{
    // The invoker's address tells the two forms apart. They need different arguments: invokeRun
    // reads a RunArguments, while other callables receive the node itself.
    if (mCallable.mpInvoker == &CallbackAction::invokeRun) {
        // These arguments live on the stack, so they are valid only during the call.
        RunArguments arguments{mpData, node, this};
        mCallable.invoke(&arguments);
        return;
    }
    mCallable.invoke(node);
}

} // namespace Kiv::Composite
