#pragma once
// The game's buff counter on an actor's plaque: the engine's counter (its
// control, what it counts and its per-frame count) under a type of the
// game's own. It registers under the same class name as the engine's counter
// (which registers first), so a type search by name finds the engine's:
// this class is created and found only through its own type index.
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"

#include <cstdint>

namespace Kiv::Solvane {

class CBuffCounterPlaque : public Kiv::Gameplay::CBuffCounterPlaque {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    // Phase 4: the count into the control.
    static void update(Kiv::Gameplay::Component* component);
    // Before the instance is freed: the control leaves the plaque.
    static void onRelease(Kiv::Gameplay::Component* component);

    // The set-ups, each with the buff's name hash: the control above the
    // actor's plaque (a plaque whose four slots are taken leaves it
    // detached), counting the stacks, an integer variable of the buff, its
    // first or its second counter.
    void setUpStacks(uint32_t buffId);
    void setUpVariable(uint32_t buffId, uint32_t variableHash);
    void setUpFirstCounter(uint32_t buffId);
    void setUpSecondCounter(uint32_t buffId);
    // The control's style by name; null or empty changes nothing.
    void setStyle(const char* styleName);

private:
    void setUp(uint32_t buffId, uint32_t variableHash, bool firstCounter, bool secondCounter);
};

} // namespace Kiv::Solvane
