#pragma once
// A reticle mesh drawn for an aim indicator; it has no handlers and acts
// only through the code that owns it.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CReticleIndicator : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
};

} // namespace Kiv::Solvane
