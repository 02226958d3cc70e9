#pragma once
// The game's two kinds of focus engine and their factories. The default
// kind ("Default", 0x19DC307E, replacing the composite layer's own) is
// Client/Modules/DefaultFocusEngine.h; the block kind ("Block", 0xBD074002) has the same
// controller slot and accepted controllers but never reads a direction or an
// activation, so while it is the top engine the focus stays where it is.
// Frame thread only.
#include "KivComposite/Focus/DirectionalFocusEngine.h"

#include <cstdint>

namespace Kiv::Solvane {

class SolvaneBlockFocusEngine : public Kiv::Composite::DirectionalFocusEngine {
public:
    static constexpr uint32_t TYPE = 0xBD074002; // FNV-1a of "Block"
    static Kiv::Composite::FocusEngine* make();

    uint32_t readDirection() override { return Kiv::Composite::kFocusNone; }
    bool readActivate() override { return false; }
    void onMoved(uint32_t) override {}
};

// Registers both factories with the composite layer.
void registerSolvaneFocusEngines();

} // namespace Kiv::Solvane
