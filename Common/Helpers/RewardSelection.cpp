// The rules that decide which rewards an offer's main slots hold: selector
// chances, the picks of one fill, how many slots a player sees, the random
// power of a kind-7 pick and the bias and doubling of power choices.
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Kiv::Solvane {

namespace {

constexpr int32_t kDesignPool = 0;
constexpr uint32_t kRandomPowerList = 0xb292c7afu;
constexpr uint32_t kFortuneTuning = 0x99d25962u;
constexpr const char* kFortuneBuff = "Buff_PermaUpgrade_Fortune_001_Perchance";
constexpr uint32_t kDoubleChanceBase = 0x1df6a45eu;
// A slot-unlock entry with this material kind stands for no entry: slotUnlockEntry answers false
// for it whatever its threshold.
constexpr int32_t kNoMaterial = 21;

// The pool reports the type of what it found, and that type goes to DesignRecord::ofType beside
// the expected one, so a symbol that belongs to another kind of record is not read with the wrong
// layout.
DesignRecord findRecord(uint32_t key, const Kiv::RTTI::TypeInfo& expected)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(kDesignPool, key, &type) : nullptr;
    return DesignRecord::ofType(data, type, expected);
}

int32_t clampPercent(int32_t value) { return std::clamp(value, 0, 100); }

// Kinds 1 to 5 have a record of their own; every other kind, including the 0 that stands for no
// mode, shares the last symbol.
uint32_t slotUnlockSymbol(int32_t modeKind)
{
    switch (modeKind) {
    case 1: return 0xd704cc5eu;
    case 2: return 0xa9a4d551u;
    case 3: return 0x05e34d91u;
    case 4: return 0x8652247du;
    case 5: return 0x8d361b09u;
    default: return 0x94116a1au;
    }
}

// The player's amount of a slot-unlock material; 0 for other kinds.
float materialAmount(Kiv::Gameplay::Component* player, int32_t materialKind)
{
    uint32_t attribute = 0;
    switch (materialKind) {
    case 2: attribute = 18; break; // shadow_tokens
    case 3: attribute = 23; break; // shimmering_blades
    case 14: attribute = 24; break; // astral_hearts
    case 18: attribute = 263; break; // gauntlet_medallion
    default: return 0.0f;
    }
    // Without a CPlayerInfo the amount is 0, so rewardSlotCount shows a slot with a threshold
    // above 0 as locked, but one with threshold 0 as open.
    const CPlayerInfo* info = player ? PlayerInfo::find(player) : nullptr;
    return info ? info->mLifetimeStats.getValue(attribute, 0) : 0.0f;
}

uint32_t buffStacks(const Kiv::Gameplay::Component* player, const char* name)
{
    const auto* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;
    return buffs ? buffs->getStacks(Kiv::Base::hashFnv1a(name)) : 0;
}

} // namespace

namespace RewardHelpers {

int32_t healthPercent(Kiv::Gameplay::Component* player)
{
    const auto* body = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CCombatable>(player) : nullptr;
    // The test for a positive maximum also keeps the division below defined.
    if (!body || body->getMaxHealth() <= 0.0f)
        return 100;
    // The cast truncates, so 999 of 1000 health is 99 and not 100. The full-health rule in
    // selectorChance relies on this: a single lost point already counts as hurt.
    return static_cast<int32_t>(body->getHealth() * 100.0f / body->getMaxHealth());
}

SelectorRules SelectorRules::of(const DesignRecord& s)
{
    namespace L = RewardSelectorLayout;
    SelectorRules rules;
    rules.mBaseChance = s.readI32(L::kBaseChance);
    rules.mMissingHealthChance = s.readI32(L::kMissingHealthChance);
    rules.mHealthBelowAlways = s.readI32(L::kHealthBelowAlways);
    rules.mHealthAboveAlways = s.readI32(L::kHealthAboveAlways);
    rules.mMinPicksAlways = s.readI32(L::kMinPicksAlways);
    rules.mAlwaysInModeKind = s.readI32(L::kAlwaysInModeKind);
    rules.mNeverInModeKind = s.readI32(L::kNeverInModeKind);
    rules.mHealthAboveNever = s.readI32(L::kHealthAboveNever);
    rules.mEligibility = s.readI32(L::kEligibility);
    rules.mBalancerChance = s.readI32(L::kBalancerChance);
    rules.mbNeedsUpgradablePowers = s.readBool(L::kNeedsUpgradablePowers);
    rules.mbAlwaysAfterKind7 = s.readBool(L::kAlwaysAfterKind7);
    rules.mbAlwaysBeforePowerPick = s.readBool(L::kAlwaysBeforePowerPick);
    rules.mbNotAsSecondAfterKind9 = s.readBool(L::kNotAsSecondAfterKind9);
    rules.mbNeverAtFullHealth = s.readBool(L::kNeverAtFullHealth);
    rules.mbNeverAfterKind1 = s.readBool(L::kNeverAfterKind1);
    rules.mbNeverAfterKind4 = s.readBool(L::kNeverAfterKind4);
    rules.mbNeverAfterKind13 = s.readBool(L::kNeverAfterKind13);
    rules.mbNeverAfterKind3 = s.readBool(L::kNeverAfterKind3);
    rules.mbNeedsLightCoins = s.readBool(L::kNeedsLightCoins);
    rules.mbNeverInFirstAreaBeforeMirefang = s.readBool(L::kNeverInFirstAreaBeforeMirefang);
    return rules;
}

SelectionContext SelectionContext::of(Kiv::Gameplay::Component* player)
{
    return {GameModeHelpers::modeKind(), healthPercent(player)};
}

int32_t selectorChance(Kiv::Gameplay::Component* player, const DesignRecord& s, const RewardSelectionState& state)
{
    // Rules and context are read anew on every call here. Code that tests many selectors in one
    // fill can build them once and use the other overload.
    return selectorChance(player, SelectorRules::of(s), state, SelectionContext::of(player));
}

// The rules run from top to bottom and the first that matches decides, so their order is their
// priority. A selector that needs light coins, for instance, gives 0 without them even in the mode
// kind where it would otherwise give 100. Moving a rule changes the odds of existing records.
int32_t selectorChance(Kiv::Gameplay::Component* player, const SelectorRules& s, const RewardSelectionState& state,
                       const SelectionContext& context)
{
    const int32_t modeKind = context.mModeKind;
    if (s.mbNeedsLightCoins && !Reward_CanBeAwardedLightCoins(player))
        return 0;
    if (modeKind == s.mAlwaysInModeKind)
        return 100;
    if (modeKind == s.mNeverInModeKind)
        return 0;
    // This comes after the two mode-kind rules, so a selector that is forced by the mode fires
    // even with fewer than 3 upgradable powers.
    if (s.mbNeedsUpgradablePowers &&
        CSolvaneRoomRewardsManager::countUpgradablePowers(
            Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(player)) < 3)
        return 0;
    if (s.mbAlwaysAfterKind7 && state.mbPickedKind7)
        return 100;
    const int32_t h = context.mHealth;
    if (s.mbNeverAtFullHealth && h == 100)
        return 0;
    if ((s.mbNeverAfterKind1 && state.mbPickedKind1) || (s.mbNeverAfterKind4 && state.mbPickedKind4) ||
        (s.mbNeverAfterKind13 && state.mbPickedKind13) || (s.mbNeverAfterKind3 && state.mbPickedKind3))
        return 0;
    // Kinds 7, 9 and 10 count as power picks here. Once one of them is in the state, the rule no
    // longer applies and the later ones decide.
    if (s.mbAlwaysBeforePowerPick && !state.mbPickedKind7 && !state.mbPickedKind9 && !state.mbPickedKind10)
        return 100;
    // A count of 1 with the kind-9 flag set means that the sole pick so far was of kind 9. From
    // the third pick on the rule is silent, even though the flag stays set.
    if (s.mbNotAsSecondAfterKind9 && state.mbPickedKind9 && state.mPickCount == 1)
        return 0;
    if (s.mbNeverInFirstAreaBeforeMirefang && isFirstAreaBeforeMirefang(player))
        return 0;
    // Both comparisons are strict: with bounds 30 and 90, health 29 or 91 gives 100, while 30 and
    // 90 go on to the next rule. For health of 0 to 100 a record switches these off with 0 below
    // and 100 above; an upper bound left at 0 would fire for everyone with at least 1 percent.
    if (h < s.mHealthBelowAlways || h > s.mHealthAboveAlways)
        return 100;
    // The rules above that return 100 have already had their turn, so an eligibility below 5
    // blocks just the chances that follow.
    if (h > s.mHealthAboveNever || s.mEligibility < 5)
        return 0;
    // With a minimum of 2 the selector is certain at pick counts 0 and 1 and drawn by chance from
    // 2 on.
    if (s.mMinPicksAlways > 0 && state.mPickCount < s.mMinPicksAlways)
        return 100;
    // A balancer chance of 1 to 5 replaces the record's own base and missing-health chances. The
    // numbers map to balancer values 0, 1, 2, 4 and 5; value 3 is left out because it is the bonus
    // room chance. Other numbers fall through to the base chance.
    if (s.mBalancerChance >= 1 && s.mBalancerChance <= 5) {
        const DesignRecord balancer = balancerFor(modeKind, currentBalancerStage());
        switch (s.mBalancerChance) {
        case 1: {
            const float perStack =
                findRecord(kFortuneTuning, DesignTypes::gPermaUpgrade.value).readF32(PermaUpgradeLayout::kBonus);
            // The product is truncated, not each stack's share: 2.5 per stack with 3 stacks adds 7
            // percent points.
            const auto extra = static_cast<int32_t>(perStack * float(buffStacks(player, kFortuneBuff)));
            return clampPercent(balancerValue(balancer, 0) + extra);
        }
        case 2: return balancerValue(balancer, 1);
        case 3: return balancerValue(balancer, 2);
        case 4: return balancerValue(balancer, 4);
        default: return balancerValue(balancer, 5);
        }
    }
    // The missing part of the health scales the second chance, multiplied before the integer
    // division to keep precision: base 20, missing-health chance 50 and health 40 give 20 + 50 x
    // 60 / 100 = 50.
    int32_t chance = s.mBaseChance;
    if (s.mMissingHealthChance != 0)
        chance += s.mMissingHealthChance * (100 - h) / 100;
    return clampPercent(chance);
}

void recordPick(RewardSelectionState& state, uint32_t hash)
{
    // A hash without a reward record reads as kind 0. It sets no flag but still counts as a pick.
    recordPick(state, hash, RewardDefinitionView::find(hash).kind());
}

void recordPick(RewardSelectionState& state, uint32_t hash, int32_t kind)
{
    // The list and the count must grow together, since selectorChance judges the position in the
    // fill by mPickCount alone. Repeated hashes are not filtered here.
    state.mPicked.push_back(hash);
    ++state.mPickCount;
    // The flags only say that a kind occurred, so a second pick of the same kind changes nothing.
    // selectorChance reads those of kinds 1, 3, 4, 7, 9, 10 and 13.
    switch (kind) {
    case 1: state.mbPickedKind1 = true; break;
    case 3: state.mbPickedKind3 = true; break;
    case 4: state.mbPickedKind4 = true; break;
    case 6: state.mbPickedKind6 = true; break;
    case 7: state.mbPickedKind7 = true; break;
    case 8: state.mbPickedKind8 = true; break;
    case 9: state.mbPickedKind9 = true; break;
    case 10: state.mbPickedKind10 = true; break;
    case 12: state.mbPickedKind12 = true; break;
    case 13: state.mbPickedKind13 = true; break;
    default: break;
    }
}

bool slotUnlockEntry(int32_t modeKind, int32_t slotType, SlotUnlockEntry& out)
{
    namespace L = RewardSlotUnlockLayout;
    if (slotType >= 0 && slotType < int32_t(L::kEntryCount)) {
        const DesignRecord group = findRecord(slotUnlockSymbol(modeKind), DesignTypes::gRewardSlotUnlockGroup.value);
        // The entries lie back to back in the group record, so slot type 2 starts at twice the
        // entry size. The range test above keeps the offset inside the group.
        const uint32_t at = uint32_t(slotType) * L::kEntrySize;
        out.mThreshold = group.readI32(at + L::kThreshold);
        out.mMaterialKind = group.readI32(at + L::kMaterialKind);
    }
    return out.mMaterialKind != kNoMaterial && out.mThreshold >= 0;
}

RewardSlotCount rewardSlotCount(Kiv::Gameplay::Component* player, int32_t slotType)
{
    // The arena kinds return before the unlock record and the scarcity variable are looked at, so
    // neither changes their four open slots.
    if (GameModeHelpers::isArenaKind())
        return {4, false};
    RewardSlotCount result{3, false};
    SlotUnlockEntry entry;
    if (slotType >= 0 && slotType <= 4 && slotUnlockEntry(GameModeHelpers::modeKind(), slotType, entry)) {
        result.mCount = 4;
        // A locked slot is still part of the count: the player sees four, the last of them closed
        // until the material reaches the threshold.
        result.mbLastLocked = materialAmount(player, entry.mMaterialKind) < float(entry.mThreshold);
    }
    // Two slots go, so 3 become 1 and 4 become 2. The locked flag is kept, and then applies to the
    // last of the slots that remain.
    if (LevelVariables::getInt(kRogueVar_HasActivated_Shimmering_Scarcity, 0) == 1)
        result.mCount -= 2;
    return result;
}

uint32_t randomEligiblePower(Kiv::Gameplay::Component* player)
{
    const auto* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;
    const CSolvaneTagManager* tags = player ? CSolvaneTagManager::findOn(player) : nullptr;
    auto active = [tags](int32_t tag) { return tags && tags->count(tag) > 0; };
    std::vector<uint32_t> kept;
    for (const char* name : DesignRows::listedNames(kDesignPool, kRandomPowerList)) {
        const uint32_t hash = Kiv::Base::hashFnv1a(name);
        const RewardDefinitionView reward = RewardDefinitionView::find(hash);
        if (!reward.isValid())
            continue;
        if (buffs && reward.name() && buffs->getStacks(reward.nameHash()) > 0)
            continue;
        bool skip = false;
        // Every listed tag must be active. A list that is set but empty also rejects the reward,
        // because no tag in it can be active; only a missing list means no requirement.
        if (reward.hasTagList(RewardDefinitionView::kRequiredTags)) {
            bool anyActive = false;
            for (uint32_t i = 0; i < reward.tagCount(RewardDefinitionView::kRequiredTags); ++i) {
                const bool on = active(reward.tagAt(RewardDefinitionView::kRequiredTags, i));
                anyActive = anyActive || on;
                skip = skip || !on;
            }
            skip = skip || !anyActive;
        }
        // One active excluded tag is enough to reject, and the loop ends there. It does not run at
        // all when the required tags have already failed.
        for (uint32_t i = 0; !skip && i < reward.tagCount(RewardDefinitionView::kExcludedTags); ++i)
            skip = active(reward.tagAt(RewardDefinitionView::kExcludedTags, i));
        if (!skip)
            kept.push_back(hash);
    }
    // Besides reporting none, this keeps the modulo below from dividing by zero.
    if (kept.empty())
        return 0;
    // The shared rand sequence advances by one here, and not at all when nothing was eligible. A
    // reward named twice in the list is kept twice and so is twice as likely.
    return kept[uint32_t(std::rand()) % kept.size()];
}

ElementBias artifactElementBias(const Kiv::Gameplay::Component* buffs, int32_t elementCount)
{
    // Searched from the top, so with several artifacts the first row wins: carrying both 006 and
    // 005 favours element 1. Reordering the rows changes that priority.
    static const struct {
        const char* name;
        int32_t element;
    } kArtifacts[] = {
        {"Buff_PermaUpgrade_Artifact_006_MysticalSealOfProtection", 1},
        {"Buff_PermaUpgrade_Artifact_005_Tessen", 5},
        {"Buff_PermaUpgrade_Artifact_004_SwordOfOskel", 7},
        {"Buff_PermaUpgrade_Artifact_003_BrokenOozeContainer", 6},
        {"Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion", 3},
        {"Buff_PermaUpgrade_Artifact_001_ManholeCover", 8},
    };
    const auto* set = buffs ? Kiv::Gameplay::componentAs<Kiv::Gameplay::CBuffSet>(
                                  const_cast<Kiv::Gameplay::Component*>(buffs))
                            : nullptr;
    auto carries = [set](const char* name) { return set && set->getStacks(Kiv::Base::hashFnv1a(name)) > 0; };
    ElementBias bias;
    // This artifact is tested before the table and beats every row in it.
    if (carries("Buff_PermaUpgrade_Artifact_023_Cybernetics")) {
        bias.mElement = 9;
    } else {
        for (const auto& artifact : kArtifacts) {
            if (carries(artifact.name)) {
                bias.mElement = artifact.element;
                break;
            }
        }
    }
    if (bias.mElement != 15) {
        // Single precision, as the tables were tuned with it.
        const float extra = std::ceil(0.2f * float(elementCount));
        // Rounding up gives at least 1 extra for any positive count: 6 elements give ceil(1.2) =
        // 2. With 5 the float product rounds to exactly 1, so the extra is 1; a double product of
        // 0.2f would land just above 1 and give 2.
        bias.mExtra = static_cast<int32_t>(extra);
    }
    return bias;
}

int32_t slotTypeOfElement(int32_t element)
{
    if (element == 1 || (element >= 3 && element <= 9) || element == 13 || element == 14)
        return 1;
    if (element == 10)
        return 3;
    if (element == 11)
        return 0;
    // 5 lies outside the slot types 0 to 4 that have unlock entries, so rewardSlotCount leaves
    // such elements at the three base slots.
    return 5;
}

float powerDoubleChance(Kiv::Gameplay::Component* player, uint32_t firstPowerChoice)
{
    const int32_t element = RewardDefinitionView::find(firstPowerChoice).element();
    // This stands before the catch-up rule, so elements 10 and 11 are not doubled even for a
    // bearer of that buff.
    if (element == 10 || element == 11)
        return 0.0f;
    if (buffStacks(player, kCatchingUpBuff) > 0 && !SessionHelpers::isLocalCoop())
        return 1.0f;
    // Elements without a case, such as 4, keep symbol 0 and are left with the general chance
    // alone.
    uint32_t symbol = 0;
    switch (element) {
    case 1: symbol = 0xb53d4910u; break;
    case 3: symbol = 0x24f78c7cu; break;
    case 5: symbol = 0x9a5a4012u; break;
    case 6: symbol = 0x070f2cf1u; break;
    case 7: symbol = 0x0936242eu; break;
    case 8: symbol = 0x8f5886e3u; break;
    case 9: symbol = 0xa1aae89bu; break;
    default: break;
    }
    const float a = symbol ? scaledChanceA(player, symbol) : 0.0f;
    const float b = scaledChanceB(player, kDoubleChanceBase);
    // The two chances are added, not combined as independent draws: 0.3 and 0.2 give 0.5, and 0.7
    // and 0.5 are capped at 1.
    return std::min(a + b, 1.0f);
}

} // namespace RewardHelpers

} // namespace Kiv::Solvane
