#pragma once
// The reward ceremony overlay. Each start answers whether a ceremony began;
// its node sends the portrait events ("OnAnimatePortraitReward",
// "OnAnimatePortraitBoss", "OnAnimatePortraitNarrative",
// "OnAnimatePortraitPortal", else "OnAnimatePortrait") and
// "OnRewardCeremonyDone".
#include "Client/Views/HUD/HUDWidget.h"

#include <cstdint>

namespace Kiv::Solvane {

class RewardCeremonyVC : public HUDWidget {
public:
    static constexpr const char* kEventDone = "OnRewardCeremonyDone";
    static constexpr const char* kEventPortraitReward = "OnAnimatePortraitReward";
    static constexpr const char* kEventPortraitBoss = "OnAnimatePortraitBoss";
    static constexpr const char* kEventPortraitNarrative = "OnAnimatePortraitNarrative";
    static constexpr const char* kEventPortraitPortal = "OnAnimatePortraitPortal";
    static constexpr const char* kEventPortrait = "OnAnimatePortrait";

    RewardCeremonyVC() : HUDWidget(0x40FFD040u, 64, 64) {}

    // With rewards, with a narrative reward, with a list of entries.
    bool startWithRewards(uint32_t count) { return begin(1, count != 0); }
    bool startWithNarrativeReward(uint32_t rewardId) { return begin(2, rewardId != 0); }
    bool startWithEntries(uint32_t count) { return begin(3, count != 0); }
    uint32_t getKind() const { return mKind; }
    bool isRunning() const { return mbRunning; }

private:
    bool begin(uint32_t kind, bool anything)
    {
        if (mbRunning || !anything)
            return false;
        mbRunning = true;
        mKind = kind;
        return true;
    }

    uint32_t mKind = 0;
    bool mbRunning = false;
};

} // namespace Kiv::Solvane
