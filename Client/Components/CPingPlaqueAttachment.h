#pragma once
// A player ping's marker attached to an actor's plaque.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CPingPlaqueAttachment : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Kiv::Gameplay::Component* component);
    static void onRelease(Kiv::Gameplay::Component* component);
};

} // namespace Kiv::Solvane
