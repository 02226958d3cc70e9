// Filling the main slots of an offer: each slot names candidate selectors,
// the first whose chance roll passes gives one weighted reward, and the
// player's slot count trims the result.
//
// What the design data says about slots and selectors (their candidates,
// the rewards behind the entries, the running sums of the weights) is
// resolved once and kept until a definition pool changes; the chances,
// which follow the player and the fill, are worked out on every fill.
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
#include "KivRTTI/Data/DefinitionPool.h"

#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace Kiv::Solvane {

namespace {

// Draws the main rewards of an offer slot by slot and trims them to the player's slot count.
// ResolvedBuckets keeps slots and selectors in a per-thread cache, takeSelector rolls for a
// candidate, and buildRewardBuckets picks one weighted entry from it. Picks are recorded in a
// state that lasts for one fill, so earlier slots can affect the chances of later ones. Draws come
// from std::rand() in a fixed order, so an added or moved draw changes the results for a given
// seed.
constexpr uint32_t kFirstRoomSlot = 0x754999cfu;
constexpr uint32_t kCatchUpSelector = 0x45c479dfu;
// Brings a draw of up to 2147483647 into the range 0 to 1. As a float the largest draw rounds up
// to 2147483648 and gives exactly 1, which the weighted pick still handles.
constexpr float kRandScale = 1.0f / 2147483648.0f;

// Not owned, and null switches the reporting off. Whoever sets an observer has to set null again
// before it is destroyed.
RewardHelpers::RewardDrawObserver* gpDrawObserver = nullptr;

DesignRecord findRecord(uint32_t key, const Kiv::RTTI::TypeInfo& expected)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    return DesignRecord::ofType(data, type, expected);
}

// An entry skipped when the weighted list is built, with its log line.
struct SkippedEntry {
    // Points into the design data or at an empty literal. It lives no longer than the definitions,
    // which is fine because the cache is emptied when the pools change.
    const char* mpSymbol;
    int32_t mIndex;
    float mWeight;
    // Selects the log line. An entry with both an unknown reward and a weight of 0 is reported as
    // unknown.
    bool mbUnknownReward;
};

// A selector record with its weighted list: the running sums of the valid
// entries' weights, their rewards and the rewards' kinds.
struct ResolvedSelector {
    DesignRecord mRecord;
    RewardHelpers::SelectorRules mRules;
    // Weights 2, 3 and 5 are kept as 2, 5 and 10, so the last sum is the total. mSums, mRewards
    // and mKinds run in parallel: one index names the same entry in all three.
    std::vector<float> mSums;
    std::vector<uint32_t> mRewards;
    std::vector<int32_t> mKinds;
    std::vector<SkippedEntry> mSkipped;
};

struct Candidate {
    uint32_t mHash;
    // Points into the selector map. std::unordered_map leaves its elements in place when it grows,
    // so the pointer holds until the maps are cleared, and both are cleared together.
    const ResolvedSelector* mpSelector;
};

// A slot's candidate selectors that exist, in the order of trial.
struct ResolvedSlot {
    // Tells a slot that does not exist from one that exists without usable candidates. Missing
    // slots are cached as well, so they are not searched for again.
    bool mbFound = false;
    std::vector<Candidate> mCandidates;
};

// Caches slots and selectors by hash. A returned reference is good until a later slot() call
// notices changed pools and clears the maps, so callers should not hold one across such calls.
class ResolvedBuckets {
public:
    // The slot, resolved against the current definition pools.
    const ResolvedSlot& slot(uint32_t symbol)
    {
        refresh();
        auto found = mSlots.find(symbol);
        if (found != mSlots.end())
            return found->second;
        ResolvedSlot& slot = mSlots[symbol];
        const DesignRecord candidates = findRecord(symbol, DesignTypes::gRewardSlotSelector.value);
        slot.mbFound = candidates.isValid();
        for (uint32_t i = 0; const void* entry = candidates.listAt(RewardSlotCandidatesLayout::kSelectors, i); ++i) {
            const char* name = DesignRecord(entry, StringEntryLayout::kSize).readText(StringEntryLayout::kText);
            const uint32_t hash = name ? Kiv::Base::hashFnv1a(name) : 0;
            // Selectors that do not exist are dropped here, so they cost no random draw later in
            // takeSelector.
            if (const ResolvedSelector* selector = this->selector(hash))
                slot.mCandidates.push_back({hash, selector});
        }
        return slot;
    }

private:
    // An unknown hash is stored too, with an invalid record, and gives null on later calls without
    // another search of the pools.
    const ResolvedSelector* selector(uint32_t hash)
    {
        auto found = mSelectors.find(hash);
        if (found != mSelectors.end())
            return found->second.mRecord.isValid() ? &found->second : nullptr;
        ResolvedSelector& resolved = mSelectors[hash];
        resolved.mRecord = findRecord(hash, DesignTypes::gRewardBucket.value);
        if (!resolved.mRecord.isValid())
            return nullptr;
        resolved.mRules = RewardHelpers::SelectorRules::of(resolved.mRecord);
        float total = 0.0f;
        for (uint32_t i = 0; const void* at = resolved.mRecord.listAt(RewardSelectorLayout::kEntries, i); ++i) {
            const DesignRecord entry(at, RewardSelectorEntryLayout::kSize);
            const char* symbolText = entry.readText(RewardSelectorEntryLayout::kRewardSymbol);
            const uint32_t reward = symbolText ? Kiv::Base::hashFnv1a(symbolText) : 0;
            const float weight = entry.readF32(RewardSelectorEntryLayout::kWeight);
            const RewardDefinitionView definition = RewardDefinitionView::find(reward);
            // Leaving out weights of 0 or less keeps the sums from falling, which the search for
            // the first sum at or above the draw depends on. The entry is kept aside for the log.
            if (!definition.isValid() || weight <= 0.0f) {
                resolved.mSkipped.push_back({symbolText ? symbolText : "", int32_t(i), weight, !definition.isValid()});
                continue;
            }
            total += weight;
            resolved.mSums.push_back(total);
            resolved.mRewards.push_back(reward);
            resolved.mKinds.push_back(definition.kind());
        }
        return &resolved;
    }

    // Forgets everything once a definition pool changed.
    void refresh()
    {
        const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        const uint32_t stamp = Kiv::Gameplay::DefinitionPool::changeCount();
        // Both are compared: the change counter catches an edited pool, the pointer a different
        // set of pools.
        if (pools == mpPools && stamp == mStamp)
            return;
        mSlots.clear();
        mSelectors.clear();
        mpPools = pools;
        mStamp = stamp;
    }

    const Kiv::Gameplay::DefinitionPools* mpPools = nullptr;
    uint32_t mStamp = 0;
    std::unordered_map<uint32_t, ResolvedSlot> mSlots;
    std::unordered_map<uint32_t, ResolvedSelector> mSelectors;
};

ResolvedBuckets& resolvedBuckets()
{
    // One cache per thread, so the maps need no lock.
    thread_local ResolvedBuckets buckets;
    return buckets;
}

// The selector taken for the slot; null when none passes.
const Candidate* takeSelector(Kiv::Gameplay::CActor* player, const ResolvedSlot& slot, bool catchUp,
                              const RewardHelpers::RewardSelectionState& state,
                              const RewardHelpers::SelectionContext& context)
{
    for (const Candidate& candidate : slot.mCandidates) {
        // Drawn before the catch-up test, so each candidate tried uses up one draw, even the one
        // that is taken without a roll.
        const int r = std::rand();
        if (catchUp && candidate.mHash == kCatchUpSelector) {
            if (gpDrawObserver)
                gpDrawObserver->onSelectorDraw(candidate.mHash, r, -1, true);
            return &candidate;
        }
        const int32_t chance =
            std::min(RewardHelpers::selectorChance(player, candidate.mpSelector->mRules, state, context), 100);
        // The roll runs from 1 to 100. A draw of 249 gives 50, which passes at a chance of 50 and
        // fails at 49; a chance of 0 never passes and 100 always does.
        const bool taken = r % 100 + 1 <= chance;
        if (gpDrawObserver)
            gpDrawObserver->onSelectorDraw(candidate.mHash, r, chance, taken);
        if (taken)
            return &candidate;
    }
    return nullptr;
}

} // namespace

void RewardHelpers::setRewardDrawObserver(RewardDrawObserver* observer) { gpDrawObserver = observer; }

// Appends to record.mRewards without clearing it first, so anything already there counts towards
// the trim at the end. A slot can come out empty: its record is missing, no selector passes, the
// selector has no usable entry, or no eligible power is found.
void CSolvaneRoomRewardsManager::buildRewardBuckets(Kiv::Gameplay::CActor* player,
                                                    const RewardList4<uint32_t>& slotSymbols, RoomRewardsData& record)
{
    RewardHelpers::RewardSelectionState state;
    const auto* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;
    const bool catchingUp = buffs && buffs->getStacks(Kiv::Base::hashFnv1a(RewardHelpers::kCatchingUpBuff)) > 0 &&
                            !SessionHelpers::isLocalCoop();
    ResolvedBuckets& resolved = resolvedBuckets();
    const RewardHelpers::SelectionContext context = RewardHelpers::SelectionContext::of(player);
    uint32_t added = 0;
    for (uint32_t s = 0; s < slotSymbols.mCount && added < 4; ++s) {
        const uint32_t symbol = slotSymbols.mItems[s];
        const ResolvedSlot& slot = resolved.slot(symbol);
        if (!slot.mbFound)
            continue;
        // Catching up has an effect in the first room slot alone; in the other slots the special
        // selector has to pass its roll like the rest.
        const Candidate* taken = takeSelector(player, slot, catchingUp && symbol == kFirstRoomSlot, state, context);
        // A selector without a name counts as none.
        if (!taken || taken->mHash == 0)
            continue;
        const ResolvedSelector& selector = *taken->mpSelector;
        for (const SkippedEntry& skipped : selector.mSkipped) {
            if (skipped.mbUnknownReward)
                KIV_LOG(Kiv::Base::kLogDebug, "RewardSelector '%s' entry id '%d' has invalid mRewardSymbol '%s'", "",
                        skipped.mIndex, skipped.mpSymbol);
            else
                KIV_LOG(Kiv::Base::kLogDebug, "RewardSelector '%s' entry '%s' has invalid mWeight <= 0 (%f)", "",
                        skipped.mpSymbol, static_cast<double>(skipped.mWeight));
        }
        const size_t count = selector.mSums.size();
        // No other candidate is tried at this point: a chosen selector without usable entries
        // leaves the slot unfilled.
        if (count == 0)
            continue;
        const int r = std::rand();
        // With sums 2, 5 and 10 and a draw of 1073741824, t is 5 and the second entry is the first
        // whose sum reaches it. The index starts at the last entry, so rounding cannot leave the
        // pick without a result.
        const float t = selector.mSums[count - 1] * float(r) * kRandScale;
        size_t at = count - 1;
        for (size_t i = 0; i < count; ++i) {
            if (selector.mSums[i] >= t) {
                at = i;
                break;
            }
        }
        uint32_t picked = selector.mRewards[at];
        if (gpDrawObserver)
            gpDrawObserver->onWeightedPick(taken->mHash, r, t, picked);
        // Recorded before a kind 7 entry is swapped, so the state remembers the entry from the
        // list and not the power that takes its place.
        RewardHelpers::recordPick(state, picked, selector.mKinds[at]);
        // Kind 7 stands for a power still to be drawn, and an actual one is put in its place. A
        // result of 0 means there is none, and the slot is skipped.
        if (selector.mKinds[at] == 7) {
            picked = RewardHelpers::randomEligiblePower(player);
            if (picked == 0)
                continue;
        }
        if (record.mRewards.push(picked))
            ++added;
    }

    const RewardHelpers::RewardSlotCount slots = RewardHelpers::rewardSlotCount(player, 4);
    record.mRewardsSlotLocked = slots.mbLastLocked ? 1 : 0;
    // With fewer rewards than slots the last slot is not shown as locked and there is nothing to
    // trim. With equal numbers the lock stays and the loop below does not run.
    if (int32_t(record.mRewards.mCount) < slots.mCount) {
        record.mRewardsSlotLocked = 0;
        return;
    }
    // Surplus rewards go at random, not from the end. With 4 rewards, 3 slots and a draw of 5,
    // index 1 is dropped, the last reward moves into its place and the freed entry is set to 0.
    // The order of the rest is therefore not kept. A negative slot count is treated as 0.
    while (int32_t(record.mRewards.mCount) > std::max(slots.mCount, 0)) {
        const uint32_t count = record.mRewards.mCount;
        const int r = std::rand();
        const uint32_t at = uint32_t(r) % count;
        if (gpDrawObserver)
            gpDrawObserver->onTrim(r, count);
        if (at != count - 1)
            record.mRewards.mItems[at] = record.mRewards.mItems[count - 1];
        record.mRewards.mItems[--record.mRewards.mCount] = 0;
    }
}

} // namespace Kiv::Solvane
