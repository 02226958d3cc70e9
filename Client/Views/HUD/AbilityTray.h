#pragma once
// The four ability buttons of the touch layout (primary, special, tool,
// dash by tray index 0 to 3). This form keeps what the HUD tells each.
#include "Client/Views/HUD/HUDWidget.h"
#include "Common/Helpers/AbilityTray.h"

#include <cstdint>
#include <cstring>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class AbilityTray : public HUDWidget {
public:
    static constexpr uint32_t kButtons = 4;

    AbilityTray() : HUDWidget(0xFF2060C0u, 400, 300) {}

    void setActor(Kiv::Gameplay::CActor* actor) { mpActor = actor; }
    // The six bytes of the HUD's element mask (ids 2 primary, 3 special, 4
    // dash, 5 tool).
    void setElementMask(const uint8_t* mask)
    {
        std::memcpy(mMask, mask, sizeof(mMask));
        ++mMaskPushes;
    }
    void setSlotEnabled(uint32_t index, bool on)
    {
        if (index < kButtons) {
            mEnabled[index] = on;
            ++mEnabledCalls[index];
        }
    }
    void playDemonstration(uint32_t index)
    {
        if (index < kButtons)
            ++mDemonstrations[index];
    }
    void setHighlight(uint32_t index, bool on)
    {
        if (index < kButtons)
            mHighlights[index] = on;
    }
    void animateChargeGained(uint32_t index)
    {
        if (index < kButtons)
            ++mChargeAnimations[index];
    }

    Kiv::Gameplay::CActor* mpActor = nullptr;
    uint8_t mMask[6] = {};
    uint32_t mMaskPushes = 0;
    bool mEnabled[kButtons] = {true, true, true, true};
    uint32_t mEnabledCalls[kButtons] = {};
    uint32_t mDemonstrations[kButtons] = {};
    bool mHighlights[kButtons] = {};
    uint32_t mChargeAnimations[kButtons] = {};
};

} // namespace Kiv::Solvane
