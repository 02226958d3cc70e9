#pragma once
// The game's two kinds of focus engine and their factories. The default
// kind ("Default", 0x19DC307E, replacing the composite layer's own) is a
// directional engine; the block kind ("Block", 0xBD074002) has the same
// controller slot and accepted controllers but never reads a direction or an
// activation, so while it is the top engine the focus stays where it is.
// Frame thread only.
#include "KivComposite/Focus/DirectionalFocusEngine.h"

#include <cstdint>

namespace Kiv::Solvane {

class SolvaneFocusEngine : public Kiv::Composite::DirectionalFocusEngine {
public:
    static constexpr uint32_t TYPE = 0x19DC307E; // FNV-1a of "Default"
    static Kiv::Composite::FocusEngine* make();
};

// Registers both factories with the composite layer.
void registerSolvaneFocusEngines();

} // namespace Kiv::Solvane
