// Filling the main slots of an offer: each slot names candidate selectors,
// the first whose chance roll passes gives one weighted reward, and the
// player's slot count trims the result.
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdlib>
#include <vector>

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kFirstRoomSlot = 0x754999cfu;
constexpr uint32_t kCatchUpSelector = 0x45c479dfu;
constexpr float kRandScale = 1.0f / 2147483648.0f;

DesignRecord findRecord(uint32_t key, const Kiv::RTTI::TypeInfo& expected)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    return DesignRecord::ofType(data, type, expected);
}

struct WeightedReward {
    float mSum;
    uint32_t mHash;
};

// The hash of the selector taken for the slot; 0 when none passes.
uint32_t takeSelector(Kiv::Gameplay::CActor* player, const DesignRecord& candidates, bool catchUp,
                      const RewardHelpers::RewardSelectionState& state)
{
    for (uint32_t i = 0; const void* entry = candidates.listAt(RewardSlotCandidatesLayout::kSelectors, i); ++i) {
        const char* name = DesignRecord(entry, StringEntryLayout::kSize).readText(StringEntryLayout::kText);
        const uint32_t hash = name ? Kiv::Base::hashFnv1a(name) : 0;
        const DesignRecord selector = findRecord(hash, DesignTypes::gRewardBucket.value);
        if (!selector.isValid())
            continue;
        const int r = std::rand();
        if (catchUp && hash == kCatchUpSelector)
            return hash;
        const int32_t chance = std::min(RewardHelpers::selectorChance(player, selector, state), 100);
        if (r % 100 + 1 <= chance)
            return hash;
    }
    return 0;
}

} // namespace

void CSolvaneRoomRewardsManager::buildRewardBuckets(Kiv::Gameplay::CActor* player,
                                                    const RewardList4<uint32_t>& slotSymbols, RoomRewardsData& record)
{
    RewardHelpers::RewardSelectionState state;
    const auto* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;
    const bool catchingUp = buffs && buffs->getStacks(Kiv::Base::hashFnv1a(RewardHelpers::kCatchingUpBuff)) > 0 &&
                            !SessionHelpers::isLocalCoop();
    uint32_t added = 0;
    for (uint32_t s = 0; s < slotSymbols.mCount && added < 4; ++s) {
        const uint32_t symbol = slotSymbols.mItems[s];
        const DesignRecord candidates = findRecord(symbol, DesignTypes::gRewardSlotSelector.value);
        if (!candidates.isValid())
            continue;
        const uint32_t selectorHash = takeSelector(player, candidates, catchingUp && symbol == kFirstRoomSlot, state);
        if (selectorHash == 0)
            continue;
        const DesignRecord selector = findRecord(selectorHash, DesignTypes::gRewardBucket.value);
        if (!selector.isValid()) {
            KIV_LOG(Kiv::Base::kLogDebug, "RewardSelector symbol '%s' not found when generating room reward buckets",
                    "");
            continue;
        }
        std::vector<WeightedReward> weighted;
        float total = 0.0f;
        for (uint32_t i = 0; const void* at = selector.listAt(RewardSelectorLayout::kEntries, i); ++i) {
            const DesignRecord entry(at, RewardSelectorEntryLayout::kSize);
            const char* symbolText = entry.readText(RewardSelectorEntryLayout::kRewardSymbol);
            const uint32_t hash = symbolText ? Kiv::Base::hashFnv1a(symbolText) : 0;
            const float weight = entry.readF32(RewardSelectorEntryLayout::kWeight);
            if (!RewardDefinitionView::find(hash).isValid()) {
                KIV_LOG(Kiv::Base::kLogDebug, "RewardSelector '%s' entry id '%d' has invalid mRewardSymbol '%s'", "",
                        static_cast<int32_t>(i), symbolText ? symbolText : "");
                continue;
            }
            if (weight <= 0.0f) {
                KIV_LOG(Kiv::Base::kLogDebug, "RewardSelector '%s' entry '%s' has invalid mWeight <= 0 (%f)", "",
                        symbolText ? symbolText : "", static_cast<double>(weight));
                continue;
            }
            total += weight;
            weighted.push_back({total, hash});
        }
        if (weighted.empty())
            continue;
        const float t = total * float(std::rand()) * kRandScale;
        uint32_t picked = weighted.back().mHash;
        for (const WeightedReward& candidate : weighted) {
            if (candidate.mSum >= t) {
                picked = candidate.mHash;
                break;
            }
        }
        RewardHelpers::recordPick(state, picked);
        if (RewardDefinitionView::find(picked).kind() == 7) {
            picked = RewardHelpers::randomEligiblePower(player);
            if (picked == 0)
                continue;
        }
        if (record.mRewards.push(picked))
            ++added;
    }

    const RewardHelpers::RewardSlotCount slots = RewardHelpers::rewardSlotCount(player, 4);
    record.mRewardsSlotLocked = slots.mbLastLocked ? 1 : 0;
    if (int32_t(record.mRewards.mCount) < slots.mCount) {
        record.mRewardsSlotLocked = 0;
        return;
    }
    while (int32_t(record.mRewards.mCount) > std::max(slots.mCount, 0)) {
        const uint32_t count = record.mRewards.mCount;
        const uint32_t r = uint32_t(std::rand()) % count;
        if (r != count - 1)
            record.mRewards.mItems[r] = record.mRewards.mItems[count - 1];
        record.mRewards.mItems[--record.mRewards.mCount] = 0;
    }
}

} // namespace Kiv::Solvane
