#pragma once
// A running script of the level: a component (under the level's CLevel, an
// actor or another component) whose local event table the level's scripts
// subscribe to and gameplay code fires into. Frame thread only.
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

class CLevelLogic : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // The arena over the gameplay block pool holds the definition's blocks.
    CLevelLogic();
    ~CLevelLogic();

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Calls the event's handlers with this logic as owner.
    void fire(uint32_t eventHash, void* argument) { mEvents.fire(this, eventHash, argument); }
    // Fires the event on every live level logic of the world, in component
    // order.
    static void fireOnAll(uint32_t eventHash, void* argument);

    LocalEventTable mEvents;
    // The blocks of the logic's definition, built into it by the
    // definition's build thunk; released with the component.
    Kiv::Base::LinearArena mArena;
    // The logic's own script variables (60 entries).
    VariableTable<60> mVariables;
    // The component the logic acts for (a team set, a spawner), if any.
    WeakHandle mDelegate;
};

// The local event table of a scripted component (a CBuff or a CLevelLogic),
// or null for any other component.
LocalEventTable* findLocalEventTable(Component* component);

} // namespace Kiv::Gameplay
