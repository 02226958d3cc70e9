#pragma once
// A bar of currency counters. Its own list is the currencies 15, 0, 1 and
// 16; the HUD removes one per layout. This form counts its refreshes.
#include "Client/Views/HUD/HUDWidget.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class CPlayerInfo;

class HUDCoins : public HUDWidget {
public:
    static constexpr uint32_t kMaxCurrencies = 4;
    static constexpr float kDefaultCountDuration = 5.0f;
    static constexpr float kDefaultCurrencyPerSecond = 10.0f;

    // The amount a counter shows for a currency kind: 15, 0, 1, 16 and 17
    // are the counters' kinds (the player's statistics of those kinds). Any
    // other kind reads 0 and logs one Error line the first time it is asked
    // for.
    static int32_t currencyAmount(const CPlayerInfo& info, uint32_t kind);
    // How long a count from shown to target runs: the difference at the
    // count speed, never longer than the longest count.
    static float countDuration(int32_t shown, int32_t target, float longest, float perSecond);

    HUDCoins() : HUDWidget(0xFF20C0E0u, 300, 60) {}

    // Drops every entry of the currency; answers whether one was there.
    bool removeCurrency(int32_t currency)
    {
        bool removed = false;
        uint32_t kept = 0;
        for (uint32_t i = 0; i < mCount; ++i) {
            if (mCurrencies[i] == currency)
                removed = true;
            else
                mCurrencies[kept++] = mCurrencies[i];
        }
        mCount = kept;
        return removed;
    }
    void setActor(Kiv::Gameplay::CActor* actor) { mpActor = actor; }
    void refresh() { ++mRefreshes; }
    // Hidden while the menu is open (true), shown again after.
    void setMenuState(bool menuOpen) { mbMenuOpen = menuOpen; }

    int32_t mCurrencies[kMaxCurrencies] = {15, 0, 1, 16};
    uint32_t mCount = kMaxCurrencies;
    Kiv::Gameplay::CActor* mpActor = nullptr;
    uint32_t mRefreshes = 0;
    bool mbMenuOpen = false;
};

} // namespace Kiv::Solvane
