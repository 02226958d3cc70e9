#pragma once
// The aiming reticle of one of a hero's abilities, a child of the ability.
// Registered with the game's client classes; its presentation builds on it.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CAimIndicator : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Kiv::Gameplay::Component* component);
};

} // namespace Kiv::Solvane
