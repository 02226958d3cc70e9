#pragma once
// A number on an actor's plaque that follows one buff: its stack count, one
// of its two counters or one of its integer variables, 0 while the actor
// does not carry the buff. The game's buff-counter set-up creates it under
// the actor, says what to count and hands the control to the plaque; every
// frame (phase 4) the number goes to the control through the game's count
// setter, and the deferred destroy sweep (slot 1) takes the control off the
// plaque. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CBuffCounterPlaque : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;
    // How the number reaches the control; the game installs its setter.
    using CountSetter = void (*)(BuffCounterControl& control, int32_t count);

    // Phase 4.
    static void update(Component* component);
    // Before the instance is freed.
    static void onDestroyed(Component* component);
    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);

    static void setCountSetter(CountSetter setter);
    static CountSetter countSetter();

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // The number shown now: 0 without the buff.
    int32_t currentNumber() const;

    BuffCounterControl mControl;
    uint32_t mBuffId = 0;
    // 0: a built-in number; else the name hash of an integer variable.
    uint32_t mVariableHash = 0;
    uint8_t mbFirstCounter = 0;
    uint8_t mbSecondCounter = 0;
};

} // namespace Kiv::Gameplay
