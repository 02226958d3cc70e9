#pragma once
// An actor's (or a team's, or an ability's) script variables: a keyed table
// of 24 16-byte values, found by the variable's 32-bit name hash.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CScriptMemory : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    ScriptMemoryTable mVariables;
};

// The variables of the component's first CScriptMemory child, or null.
BehaviorMemory* findScriptMemory(Component* component);
// The same, creating the child when there is none (null when its pool is
// full).
BehaviorMemory* getOrAddScriptMemory(Component* component);

} // namespace Kiv::Gameplay
