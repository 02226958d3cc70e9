#pragma once
// Actions that act in their update and are finished at once:
// sending an event, showing, hiding and deactivating the node, removing it,
// starting and stopping music, and calling a callable. A null node makes the
// node actions do nothing. Each factory takes a slot from the action pool and
// answers null when none is free.
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Scheduler/Callable.h"

#include <cstdint>

namespace Kiv::Composite {

// Sends an event with the id, value and data to the node, bubbling.
class SendEventAction : public Action {
public:
    static SendEventAction* create(uint32_t eventId, int32_t value = 0, void* data = nullptr);
    SendEventAction(uint32_t eventId, int32_t value, void* data) : mEventId(eventId), mValue(value), mpData(data) {}
    void update(Node* node, float dt) override;
    void setEvent(uint32_t eventId, void* data, int32_t value);

private:
    uint32_t mEventId = 128;
    int32_t mValue = 0;
    void* mpData = nullptr;
};

// Sets visible and enters the node's focus engine, if any, in the engine
// stack.
class ShowAction : public Action {
public:
    static ShowAction* create();
    void update(Node* node, float dt) override;
};

// Clears visible and takes the node's focus engine, if any, out of the stack.
class HideAction : public Action {
public:
    static HideAction* create();
    void update(Node* node, float dt) override;
};

// Shows (1) or hides (0) the node as the two above.
class SetVisibleAction : public Action {
public:
    static SetVisibleAction* create(bool visible);
    explicit SetVisibleAction(bool visible) : mVisible(visible ? 1 : 0) {}
    void update(Node* node, float dt) override;
    void setVisible(bool visible) { mVisible = visible ? 1 : 0; }

private:
    uint8_t mVisible = 1;
};

// Clears active.
class DeactivateAction : public Action {
public:
    static DeactivateAction* create();
    void update(Node* node, float dt) override;
};

// Queues the node for deferred release.
class RemoveSelfAction : public Action {
public:
    static RemoveSelfAction* create();
    void update(Node* node, float dt) override;
};

// The audio engine's playMusic(name, volume); nothing without an engine.
class PlayMusicAction : public Action {
public:
    static PlayMusicAction* create(const char* trackName, float volume = 1.0f);
    PlayMusicAction(const char* trackName, float volume) : mpTrackName(trackName), mVolume(volume) {}
    void update(Node* node, float dt) override;
    void setTrack(const char* trackName, float volume)
    {
        mpTrackName = trackName;
        mVolume = volume;
    }

private:
    const char* mpTrackName = nullptr;
    float mVolume = 1.0f;
};

// The audio engine's stopMusic(name); nothing without an engine.
class StopMusicAction : public Action {
public:
    static StopMusicAction* create(const char* trackName);
    explicit StopMusicAction(const char* trackName) : mpTrackName(trackName) {}
    void update(Node* node, float dt) override;

private:
    const char* mpTrackName = nullptr;
};

// Invokes the callable once, with the node as its argument. The form made
// with a run function and a data word calls run(object, data, node, action)
// instead.
class CallbackAction : public Action {
public:
    using RunFunction = void (*)(void* object, void* data, Node* node, CallbackAction* action);

    static CallbackAction* create(const Callable& callable);
    static CallbackAction* create(void* object, RunFunction run, void* data);
    explicit CallbackAction(const Callable& callable, void* data = nullptr) : mCallable(callable), mpData(data) {}
    void update(Node* node, float dt) override;
    void* getData() const { return mpData; }

private:
    // What the run form's invoker receives.
    struct RunArguments {
        void* mpData;
        Node* mpNode;
        CallbackAction* mpAction;
    };
    static void invokeRun(const Callable* self, void* argument);

    Callable mCallable;
    void* mpData = nullptr;
};

} // namespace Kiv::Composite
