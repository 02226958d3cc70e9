#pragma once
// A player's portrait in the pad layout. Besides the touch portrait's parts
// it shows its player's ability marks (ids 3, 4 and 5 of the element mask),
// slot states, highlights, charge animations and a coin bar.
#include "Client/Views/HUD/HUDPortraitBase.h"

#include <cstdint>
#include <cstring>

namespace Kiv::Solvane {

class HUDPortraitNT : public HUDPortraitBase {
public:
    static constexpr uint32_t kSlots = 4;

    HUDPortraitNT() : HUDPortraitBase(0xFF30F080u) {}

    void setElementMask(const uint8_t* mask)
    {
        std::memcpy(mMask, mask, sizeof(mMask));
        ++mMaskPushes;
    }
    void setSlotEnabled(uint32_t index, bool on)
    {
        if (index < kSlots) {
            mEnabled[index] = on;
            ++mEnabledCalls[index];
        }
    }
    void setHighlight(uint32_t index, bool on)
    {
        if (index < kSlots)
            mHighlights[index] = on;
    }
    void animateChargeGained(uint32_t index)
    {
        if (index < kSlots)
            ++mChargeAnimations[index];
    }
    void refreshCurrencies() { ++mCurrencyRefreshes; }

    uint8_t mMask[6] = {};
    uint32_t mMaskPushes = 0;
    bool mEnabled[kSlots] = {true, true, true, true};
    uint32_t mEnabledCalls[kSlots] = {};
    bool mHighlights[kSlots] = {};
    uint32_t mChargeAnimations[kSlots] = {};
    uint32_t mCurrencyRefreshes = 0;
};

} // namespace Kiv::Solvane
