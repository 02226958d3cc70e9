// The second choices behind two kinds of main reward: the powers behind a
// power-choice reward (new powers of one element) and the upgrades behind
// an upgrade pack (powers already owned), the removal of upgrade packs a
// player could not use, and the rolls of doubled slots and two levels.
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/ShuffleInts.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Kiv::Solvane {

namespace {

// Fills the lists behind a power-choice reward and an upgrade pack while an offer is being rolled.
// filterUpgradePacks drives the work: it removes packs that have nothing to upgrade, finds the
// slots of the two kinds, calls populatePowerChoices and populateUpgradeChoices for them, then
// rolls doubling and two levels. Power choices come from the full reward list, narrowed by room,
// tags, hero and owned buffs and then limited to one element; upgrade choices come from the
// player's own buffs. The main rewards are padded to four at the very end, because the earlier
// steps depend on the true count.
constexpr uint32_t kRoomTypeTuning = 0xd9395504u;
constexpr uint32_t kTwoLevelsChance = 0xee974e79u;
constexpr uint32_t kUpgradeDoubleChance = 0x03c0a699u;
constexpr uint32_t kFinalTwoLevelsChance = 0xe1f34c93u;
// Elements 0 to 14 have a bucket; a reward with another element is never offered.
constexpr int32_t kElementBuckets = 15;
constexpr int32_t kHighestTag = 142;

// Each call uses up one value of the std::rand sequence that the picks in this code also use, so
// adding or reordering draws changes the later results for a given seed.
float draw() { return GameRandom::unitOf(std::rand()); }

int32_t rewardKindOf(uint32_t hash) { return RewardDefinitionView::find(hash).kind(); }

DesignRecord findRecord(uint32_t key, const Kiv::RTTI::TypeInfo& expected)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    return DesignRecord::ofType(data, type, expected);
}

// The room's reward kind as the power choices see it.
int32_t powerChoiceRoomKind(Kiv::Gameplay::CActor* player)
{
    // The result matters mainly as 8, 9 or neither: populatePowerChoices offers only element 10
    // for 8, only element 11 for 9, and neither of those two elements otherwise.
    int32_t g = RoomQueries::currentEntry().mReward;
    if (RewardHelpers::isChapterRoomType2InKind5()) {
        const DesignRecord tuning = findRecord(kRoomTypeTuning, DesignTypes::gPermaUpgrade.value);
        const char* buff = tuning.readText(PermaUpgradeLayout::kBuffName);
        const auto* buffs = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player);
        const uint32_t stacks = buff && buffs ? buffs->getStacks(Kiv::Base::hashFnv1a(buff)) : 0;
        const float chance = tuning.readF32(PermaUpgradeLayout::kBonus);
        // The roll runs from 0 to 100 inclusive. A bonus of 10 with 2 stacks gives a limit of 20,
        // so 21 of the 101 values lead to 9.
        g = std::rand() % 101 <= static_cast<int32_t>(chance * float(stacks)) ? 9 : 5;
    }
    // Comes after the roll above so that a room of type 6 overrides its result.
    if (RoomQueries::currentEntry().mRoomType == 6)
        g = 9;
    // Reward 15 takes its meaning from the room's challenge: 0 and 3 count as an ordinary room,
    // others depend on the game mode. A mode outside 1 to 5 keeps 15, which is treated like an
    // ordinary room later.
    if (g == 15) {
        const int32_t challenge = LevelVariables::getInt(kRogueVar_CurrentRoomChallenge, 0);
        if (challenge != 0 && challenge != 3) {
            switch (GameModeHelpers::modeKind()) {
            case 1: case 3: case 4: g = 8; break;
            case 2: case 5: g = 9; break;
            default: g = 15; break;
            }
        } else {
            g = 5;
        }
    }
    return g;
}

// Whether an element lock keeps the reward of the element out.
bool lockedOut(const bool* active, int32_t element)
{
    static const struct {
        int32_t tag;
        int32_t element;
    } kLocks[] = {{31, 1}, {1, 3}, {19, 5}, {12, 6}, {45, 7}, {6, 8}, {55, 9}};
    // Every active lock has to agree. With tag 31 active only element 1 passes; with tags 31 and 1
    // both active no element does, as one demands element 1 and the other element 3.
    for (const auto& lock : kLocks)
        if (active[lock.tag] && element != lock.element)
            return true;
    return false;
}

bool tagsAccept(const RewardDefinitionView& reward, const bool* active)
{
    // Tags come from reward data, so the range is checked before indexing. A tag outside 0 to 142
    // counts as inactive: it fails a required list and is ignored in an excluded one.
    auto on = [active](int32_t tag) { return tag >= 0 && tag <= kHighestTag && active[tag]; };
    // Having no required list differs from having an empty one: the first passes, the second
    // rejects the reward. Otherwise all listed tags must be active.
    if (reward.hasTagList(RewardDefinitionView::kRequiredTags)) {
        bool any = false;
        for (uint32_t i = 0; i < reward.tagCount(RewardDefinitionView::kRequiredTags); ++i) {
            if (!on(reward.tagAt(RewardDefinitionView::kRequiredTags, i)))
                return false;
            any = true;
        }
        if (!any)
            return false;
    }
    for (uint32_t i = 0; i < reward.tagCount(RewardDefinitionView::kExcludedTags); ++i)
        if (on(reward.tagAt(RewardDefinitionView::kExcludedTags, i)))
            return false;
    return true;
}

} // namespace

uint32_t CSolvaneRoomRewardsManager::countUpgradablePowers(Kiv::Gameplay::CActor* player, uint32_t* ids,
                                                           uint32_t capacity)
{
    auto* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;
    if (!buffs)
        return 0;
    uint32_t count = 0;
    for (Kiv::Gameplay::CBuff* buff : buffs->listBuffs()) {
        if (!buff)
            continue;
        // Buffs that were not granted from a reward have no valid back-reference and are passed
        // over.
        const RewardDefinitionView reward = RewardDefinitionView::ofType(
            buff->mpDataRecord, static_cast<const Kiv::RTTI::TypeInfo*>(buff->mpDataAux));
        if (!reward.isValid())
            continue;
        // Powers of these kinds are never counted as upgradable, whatever their stacks.
        const int32_t kind = reward.kind();
        if (kind == 2 || kind == 6 || kind == 8 || kind == 12 || kind == 16 || kind == 17)
            continue;
        if (buff->getStackCount() >= buff->getMaxStacks())
            continue;
        // Counting goes on past the capacity, so the result is the full total even when fewer ids
        // were stored. This allows one call to size a buffer and a second to fill it.
        if (ids && count < capacity)
            ids[count] = buff->getId();
        ++count;
    }
    return count;
}

void CSolvaneRoomRewardsManager::populatePowerChoices(Kiv::Gameplay::CActor* player, RewardList4<uint32_t>& choices,
                                                      uint8_t& locked)
{
    choices.clear();
    // Padding first makes the count 4 and lets the code below write by index; places left unfilled
    // stay 0, so readers must test the hash and not the count.
    choices.padTo4();
    // Fixed choices bypass every filter below, including tags, hero and owned powers. The record
    // holds four text fields 8 bytes apart, and a missing name gives 0.
    if (mRewardKindOverride == 6) {
        const DesignRecord fixed = findRecord(mFixedPowerChoiceSymbol, DesignTypes::gRoomRewardPowerOverride.value);
        if (!fixed.isValid())
            KIV_LOG(Kiv::Base::kLogWarning, "[REWARD SELECTOR] No fixed power choices under %08x: the choices are empty",
                    mFixedPowerChoiceSymbol);
        for (uint32_t i = 0; i < 4; ++i) {
            const char* name = fixed.readText(i * 8);
            choices.mItems[i] = name ? Kiv::Base::hashFnv1a(name) : 0;
        }
        locked = 0;
        return;
    }

    // Tag counts are copied once, since the whole reward list is tested against them. Without a
    // tag manager everything stays inactive: no element is locked, and rewards with required tags
    // drop out.
    bool active[kHighestTag + 1] = {};
    if (const CSolvaneTagManager* tags = player ? CSolvaneTagManager::findOn(player) : nullptr)
        for (int32_t tag = 0; tag <= kHighestTag; ++tag)
            active[tag] = tags->count(tag) > 0;
    const int32_t g = powerChoiceRoomKind(player);
    const auto* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;

    std::vector<uint32_t> buckets[kElementBuckets];
    for (const char* name : DesignRows::listedNames(0, RewardHelpers::kAllRewardsList)) {
        const RewardDefinitionView reward = RewardDefinitionView::find(Kiv::Base::hashFnv1a(name));
        if (!reward.isValid())
            continue;
        const int32_t element = reward.element();
        // Kinds 8 and 9 offer only elements 10 and 11, which no lock allows, so applying the locks
        // there would empty the list.
        if (g != 8 && g != 9 && lockedOut(active, element))
            continue;
        // Each comparison demands that both sides agree. For kind 5, element 3 passes as both are
        // false twice, while element 10 fails the first; for kind 8 only element 10 passes.
        if ((g == 8) != (element == 10) || (g == 9) != (element == 11))
            continue;
        // A power the player already holds is raised through the upgrade choices, not offered
        // again as new.
        if (buffs && reward.name() && buffs->getStacks(reward.nameHash()) > 0)
            continue;
        // A hero's own masteries and affinities are offered to that hero
        // alone.
        if (!RewardHelpers::suitsHero(reward, player))
            continue;
        if (!tagsAccept(reward, active) || !reward.conditionsAccept())
            continue;
        // A choice names its reward, which the claim, the reroll and the
        // double chance read back; the claim names the reward's buff.
        if (element >= 0 && element < kElementBuckets && reward.name())
            buckets[element].push_back(Kiv::Base::hashFnv1a(name));
    }

    std::vector<int32_t> elements;
    for (int32_t e = 0; e < kElementBuckets; ++e)
        if (!buckets[e].empty())
            elements.push_back(e);
    // No reward passed the filters, so the four zeros written at the start stand; the remainder
    // below also needs a list that is not empty.
    if (elements.empty())
        return;
    const RewardHelpers::ElementBias bias = RewardHelpers::artifactElementBias(buffs, int32_t(elements.size()));
    // Extra copies raise the odds of the favoured element, but only if it has rewards to offer.
    // With 4 elements and 2 extra copies it fills 3 of 6 places, a chance of one half instead of
    // one quarter.
    if (std::find(elements.begin(), elements.end(), bias.mElement) != elements.end())
        elements.insert(elements.end(), size_t(bias.mExtra), bias.mElement);
    const int32_t element = elements[uint32_t(std::rand()) % elements.size()];

    std::vector<uint32_t>& bucket = buckets[element];
    // Positions are shuffled in place of the hashes, and the first few then pick from the bucket,
    // so no power appears twice unless the reward list names it twice.
    std::vector<int32_t> order(bucket.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    shuffleInts<PowerChoiceShuffle>(order.data(), order.data() + order.size());
    const RewardHelpers::RewardSlotCount slots =
        RewardHelpers::rewardSlotCount(player, RewardHelpers::slotTypeOfElement(element));
    locked = slots.mbLastLocked ? 1 : 0;
    // The clamp keeps the writes inside the four places, whatever slot count comes back.
    const size_t taken = std::min(bucket.size(), size_t(std::clamp(slots.mCount, 0, 4)));
    for (size_t i = 0; i < taken; ++i)
        choices.mItems[i] = bucket[size_t(order[i])];
    // The lock belongs to the last slot, so it is dropped when that slot stays empty: 2 powers for
    // 3 slots show both unlocked.
    if (int32_t(taken) < slots.mCount)
        locked = 0;
}

void CSolvaneRoomRewardsManager::populateUpgradeChoices(Kiv::Gameplay::CActor* player,
                                                        RewardList4<uint32_t>& choices, uint8_t& locked)
{
    choices.clear();
    choices.padTo4();
    // The first call sizes the list and the second fills it. The player's buffs must not change in
    // between, or the list would hold leftover zeros or miss ids.
    std::vector<uint32_t> ids(countUpgradablePowers(player));
    countUpgradablePowers(player, ids.data(), uint32_t(ids.size()));
    // The shuffle takes signed integers; viewing the unsigned ids as their signed counterpart is
    // allowed and leaves their bits unchanged.
    shuffleInts<UpgradeChoiceShuffle>(reinterpret_cast<int32_t*>(ids.data()),
                                      reinterpret_cast<int32_t*>(ids.data() + ids.size()));
    const RewardHelpers::RewardSlotCount slots = RewardHelpers::rewardSlotCount(player, 2);
    locked = slots.mbLastLocked ? 1 : 0;
    // With 5 ids and 3 slots, the first 3 of the shuffled list stay and the lock holds; with 2 ids
    // both are shown and the lock is dropped.
    if (int32_t(ids.size()) < slots.mCount)
        locked = 0;
    else
        ids.resize(size_t(std::max(slots.mCount, 0)));
    for (size_t i = 0; i < ids.size() && i < 4; ++i)
        choices.mItems[i] = ids[i];
}

void CSolvaneRoomRewardsManager::filterUpgradePacks(Kiv::Gameplay::CActor* player, RoomRewardsData& record,
                                                    bool& hasPowerChoiceReward, bool& hasUpgradePack)
{
    hasPowerChoiceReward = false;
    hasUpgradePack = false;
    RewardList4<uint32_t>& rewards = record.mRewards;
    // Runs before the slots are located, because a removal moves other rewards to new indexes.
    if (countUpgradablePowers(player) == 0 && rewards.mCount != 0) {
        KIV_LOG(Kiv::Base::kLogInfo, "[REWARD SELECTOR] Attempting to remove upgrade pack from rewards");
        // Walking backwards matters: the last reward moves into the gap, and it has already been
        // checked. For {A, pack, B} the result is {A, B}; with several rewards after the pack
        // their order can change.
        for (uint32_t i = rewards.mCount; i-- > 0;) {
            if (rewardKindOf(rewards.mItems[i]) != 11)
                continue;
            KIV_LOG(Kiv::Base::kLogWarning, "[REWARD SELECTOR] Removing upgrade pack from rewards because player "
                                             "will not be able to actually have one");
            rewards.mItems[i] = rewards.mItems[rewards.mCount - 1];
            rewards.mItems[--rewards.mCount] = 0;
        }
    }
    uint32_t powerSlot = 0;
    uint32_t upgradeSlot = 0;
    // If a kind occurs more than once, the last slot holding it is the one that can be doubled.
    for (uint32_t i = 0; i < rewards.mCount; ++i) {
        const int32_t kind = rewardKindOf(rewards.mItems[i]);
        if (kind == 11) {
            hasUpgradePack = true;
            upgradeSlot = i;
        } else if (kind == 9) {
            hasPowerChoiceReward = true;
            powerSlot = i;
        }
    }
    if (hasPowerChoiceReward) {
        populatePowerChoices(player, record.mPowerChoices, record.mPowerChoicesSlotLocked);
        // Only room offers can double a power choice; the upgrade pack below has no such limit.
        if (record.mSource == kSourceRoom) {
            const uint32_t first = record.mPowerChoices.at(0);
            const float p = first ? RewardHelpers::powerDoubleChance(player, first) : 0.0f;
            // Testing for 0 first keeps an impossible event from passing on a draw of 0, and saves
            // a random number.
            if (p != 0.0f && draw() <= p) {
                record.mTwoLevels = draw() <= RewardHelpers::scaledChanceB(player, kTwoLevelsChance) ? 1 : 0;
                // Slot 0 sets bit 3 (value 8) and slot 2 sets bit 1 (value 2). The bits are added,
                // so a doubled upgrade pack can be marked beside it.
                record.mDoubledSlots |= uint8_t(1u << (3 - powerSlot));
            }
        }
    }
    if (hasUpgradePack) {
        populateUpgradeChoices(player, record.mUpgradeChoices, record.mUpgradeChoicesSlotLocked);
        const float p = std::min(RewardHelpers::scaledChanceA(player, kUpgradeDoubleChance), 1.0f);
        if (p != 0.0f && draw() <= p)
            record.mDoubledSlots |= uint8_t(1u << (3 - upgradeSlot));
    }
    // A separate roll made for every offer, even one without a power choice. It can only turn two
    // levels on and never clears the earlier result.
    if (draw() <= RewardHelpers::scaledChanceB(player, kFinalTwoLevelsChance))
        record.mTwoLevels = 1;
    // From here the count is 4 and empty slots hold 0, which is why assignBonusRewards skips zero
    // hashes.
    rewards.padTo4();
}

} // namespace Kiv::Solvane
