#pragma once
// The game's buff counter on an actor's plaque. It registers under the same
// class name as the engine's counter (which registers first), so a type
// search by name finds the engine's: this class is created and found only
// through its own type index.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CBuffCounterPlaque : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Kiv::Gameplay::Component* component);
    static void onRelease(Kiv::Gameplay::Component* component);
};

} // namespace Kiv::Solvane
