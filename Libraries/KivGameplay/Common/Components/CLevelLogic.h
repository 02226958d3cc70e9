#pragma once
// A running script of the level: a component (under the level's CLevel, an
// actor or another component) whose local event table the level's scripts
// subscribe to and gameplay code fires into. Its definition builds callback
// nodes into its arena; each node waits for its trigger and runs its block
// list, and the runs that suspended are resumed once per frame (phase 4).
// Frame thread only.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The argument record of the level logics' events: up to three actors (or
// components) the event concerns, each an empty handle when absent, and a
// value.
struct LevelEventArgs {
    WeakHandle mActorA;
    WeakHandle mActorB;
    WeakHandle mActorC;
    uint32_t mValue = 0;
};

class LevelLogicCallback;

class CLevelLogic : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // Sent by the level loader to every component below a new level: fires
    // onMatchStart.
    static constexpr uint32_t kMsgMatchStart = 0x23ed04d9;
    // Game events a started logic turns into its own level events:
    // (the player's UUID text, pointer to its actor's 64-bit world id, the
    // first-connect flag byte) -> onPlayerConnect / onPlayerReconnect;
    // (the bot's actor) -> "onBotEnter"; (team, end code as uint32_t) ->
    // "onMatchEnd"; (the new actor) -> onActorCreated.
    static constexpr uint32_t kEventOnPlayerConnect = 0xe9a557f4;
    static constexpr uint32_t kEventOnBotEnter = 0x8ddf3625;
    static constexpr uint32_t kEventOnPostMatchEnd = 0x7ca3085f;
    static constexpr uint32_t kEventOnActorCreated = 0xcda8ed0c;

    // The arena over the gameplay block pool holds the definition's blocks.
    CLevelLogic();
    // Unsubscribes the logic from the game event bus, destroys every node
    // (which drops its suspended runs uncancelled and destroys its blocks),
    // and only then releases the arena they live in.
    ~CLevelLogic();

    // Keeps the definition hash as the component's slot tag and the
    // delegate, builds the definition into the component (an unknown hash
    // builds nothing), subscribes to the game events above, then fires
    // onApply with empty arguments.
    void start(WeakTarget* delegate, uint32_t definitionHash);
    // Told of every start before its build (the slot tag already holds the
    // definition's hash); one observer at a time, null for none. Test
    // support: the game sets none.
    using StartObserver = void (*)(CLevelLogic* logic);
    static void setStartObserver(StartObserver observer);
    // The delegate while it lives; a stale handle is reset.
    Component* getDelegate() { return mDelegate.resolve(); }
    // The 48-bit world id of the delegate; 0 without one.
    uint64_t getDelegateWorldId();
    Kiv::Base::LinearArena* getArena() { return &mArena; }
    // MsgMatchStart.
    static void onMessage(Component* component, uint32_t messageHash, ...);

    // Links a node behind the last one (the definition's builder calls it).
    void addCallback(LevelLogicCallback* node);
    LevelLogicCallback* firstCallback() const { return mpFirstCallback; }
    uint32_t callbackCount() const { return mCallbackCount; }
    // Cancels every suspended run of every node (a node that is running
    // only takes note and cancels its steps as they return).
    void stopCallbacks();
    // stopCallbacks, then the component is destroyed (deferred).
    void stop();
    // Phase 4: every node resumes its suspended runs once, in node order.
    static void update(Component* component);

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Calls the event's handlers with this logic as owner.
    void fire(uint32_t eventHash, void* argument) { mEvents.fire(this, eventHash, argument); }
    // Fires the event on every live level logic of the world, in component
    // order.
    static void fireOnAll(uint32_t eventHash, void* argument);
    // Told of every event fired on all level logics, before its handlers
    // run; one observer at a time, null for none. Test support: the game
    // sets none.
    using FireObserver = void (*)(uint32_t eventHash);
    static void setFireObserver(FireObserver observer);
    // Tells the observer of an event fired on every level logic; a
    // broadcaster that fires logic by logic calls it once.
    static void observeBroadcast(uint32_t eventHash);

    LocalEventTable mEvents;
    // The blocks of the logic's definition, built into it by the
    // definition's build thunk; released with the component.
    Kiv::Base::LinearArena mArena;
    // The logic's own script variables (60 entries).
    VariableTable<60> mVariables;
    // The component the logic acts for (a team set, a spawner), if any.
    WeakHandle mDelegate;

private:
    LevelLogicCallback* mpFirstCallback = nullptr;
    LevelLogicCallback* mpLastCallback = nullptr;
    uint32_t mCallbackCount = 0;
};

// The local event table of a scripted component (a CBuff or a CLevelLogic),
// or null for any other component.
LocalEventTable* findLocalEventTable(Component* component);

} // namespace Kiv::Gameplay
