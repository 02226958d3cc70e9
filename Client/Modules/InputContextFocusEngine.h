#pragma once
// The focus engine that only mirrors the input map's contexts: its
// controller slot is the input map's top context (254 with none pushed), it
// accepts a slot when the input map allows that context, and it never reads
// a direction or an activation, so while it is the top engine the focus
// stays where it is. The markup names the kind "Block". Frame thread only.
#include "KivComposite/Focus/DirectionalFocusEngine.h"

#include <cstdint>

namespace Kiv::Composite {

class InputContextFocusEngine : public DirectionalFocusEngine {
public:
    static constexpr uint32_t TYPE = 0xBD074002; // FNV-1a of "Block"
    static FocusEngine* make();

    int32_t controllerSlot() const override;
    bool acceptsController(int32_t slot) const override;
    uint32_t readDirection() override { return kFocusNone; }
    bool readActivate() override { return false; }
    void onMoved(uint32_t) override {}
};

} // namespace Kiv::Composite
