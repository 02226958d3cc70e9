/*
 * Answers lookups about a run from two constant tables, one of heroes and one of hero-power
 * rewards, and copies a player's counts into a flat array. Position carries meaning throughout: a
 * row's place in the hero table is the hero index that one function returns and another takes, and
 * a count's place in the array is its place on the screen. Nothing here changes after it is built,
 * so the functions can be called in any order.
 */
#include "Client/Views/EndRunVictory/RunSummary.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstring>

namespace Kiv::Solvane::RunSummary {

using Kiv::Base::hashFnv1a;

namespace {

// The row number is the hero index, so the struct does not hold it.
struct Hero {
    uint32_t mArchetype;
    const char* mpNameKey;
};
// Reordering rows renumbers the heroes for heroIndexOfArchetype and heroNameKey alike. The number
// in a name key is unrelated to the index: index 4 uses UI_CHARACTER_NAME_15. Fewer rows than
// kHeroCount would compile, leaving zeroed rows that match archetype id 0 and have a null name
// key.
constexpr Hero kHeroes[kHeroCount] = {
    {hashFnv1a("*Yuskavarin*"), "UI_CHARACTER_NAME_01"},    {hashFnv1a("*Zevrakin*"), "UI_CHARACTER_NAME_02"},
    {hashFnv1a("*Praxton*"), "UI_CHARACTER_NAME_03"},       {hashFnv1a("*Jexamunde*"), "UI_CHARACTER_NAME_04"},
    {hashFnv1a("*UlveyDorsk_Hero*"), "UI_CHARACTER_NAME_15"}, {hashFnv1a("*Kettlejaw_Hero*"), "UI_CHARACTER_NAME_13"},
};

// The reward stays text because it is compared by characters and handed out by
// heroPowerRewardNames; the upgrade is needed only as its hash.
struct HeroPowerUpgrade {
    const char* mpReward;
    uint32_t mUpgrade;
};
constexpr HeroPowerUpgrade kHeroPowerUpgrades[] = {
    {"Buff_BroPower_Yuskavarin_001", hashFnv1a("Buff_PermaUpgrade_BroPower_Yuskavarin_001")},
    {"Buff_BroPower_Yuskavarin_002", hashFnv1a("Buff_PermaUpgrade_BroPower_Yuskavarin_002")},
    {"Buff_BroPower_Zevrakin_001", hashFnv1a("Buff_PermaUpgrade_BroPower_Zevrakin_001")},
    {"Buff_BroPower_Zevrakin_002", hashFnv1a("Buff_PermaUpgrade_BroPower_Zevrakin_002")},
    {"Buff_BroPower_Praxton_001", hashFnv1a("Buff_PermaUpgrade_BroPower_Praxton_001")},
    {"Buff_BroPower_Praxton_002", hashFnv1a("Buff_PermaUpgrade_BroPower_Praxton_002")},
    {"Buff_BroPower_Jexamunde_001", hashFnv1a("Buff_PermaUpgrade_BroPower_Jexamunde_001")},
    {"Buff_BroPower_Jexamunde_002", hashFnv1a("Buff_PermaUpgrade_BroPower_Jexamunde_002")},
    {"Buff_BroPower_UlveyDorsk_001", hashFnv1a("Buff_PermaUpgrade_BroPower_UlveyDorsk_001")},
    {"Buff_BroPower_UlveyDorsk_002", hashFnv1a("Buff_PermaUpgrade_BroPower_UlveyDorsk_002")},
    {"Buff_BroPower_Kettlejaw_001", hashFnv1a("Buff_PermaUpgrade_BroPower_Kettlejaw_001")},
    {"Buff_BroPower_Kettlejaw_002", hashFnv1a("Buff_PermaUpgrade_BroPower_Kettlejaw_002")},
};

} // namespace

uint32_t powerSlotOf(const RewardDefinitionView& reward)
{
    // Each tag receives the slot found so far and may replace it: tags 63, 5, 67 take it from 4 to
    // 0, keep 0, then give 3.
    uint32_t slot = kPagedSlot;
    const uint32_t count = reward.tagCount(RewardDefinitionView::kGrantedTags);
    for (uint32_t i = 0; i < count; ++i)
        slot = slotOfPowerTag(reward.tagAt(RewardDefinitionView::kGrantedTags, i), slot);
    return slot;
}

uint32_t slotOfPowerTag(int32_t tag, uint32_t slot)
{
    switch (tag) {
    case 63: return 0;
    case 64: return 1;
    case 62: return 2;
    case 67: return 3;
    // Handing the argument back is what lets powerSlotOf keep an earlier match across unrelated
    // tags.
    default: return slot;
    }
}

int32_t heroIndexOfArchetype(uint32_t archetypeId, int32_t fallback)
{
    for (uint32_t index = 0; index < kHeroCount; ++index)
        if (kHeroes[index].mArchetype == archetypeId)
            return int32_t(index);
    // The default fallback 0 is also a real hero's index; a caller that must tell an unknown id
    // apart can pass -1, for which heroNameKey gives null.
    return fallback;
}

const char* heroNameKey(int32_t heroIndex)
{
    return heroIndex >= 0 && heroIndex < int32_t(kHeroCount) ? kHeroes[heroIndex].mpNameKey : nullptr;
}

uint32_t heroPowerUpgradeOf(const char* rewardName)
{
    if (!rewardName)
        return 0;
    for (const HeroPowerUpgrade& row : kHeroPowerUpgrades)
        if (std::strcmp(row.mpReward, rewardName) == 0)
            return row.mUpgrade;
    return 0;
}

const std::vector<const char*>& heroPowerRewardNames()
{
    // Built on the first call and kept for the program's life. The pointers refer to string
    // literals, so they stay valid too.
    static const std::vector<const char*> sNames = [] {
        std::vector<const char*> names;
        for (const HeroPowerUpgrade& row : kHeroPowerUpgrades)
            names.push_back(row.mpReward);
        return names;
    }();
    return sNames;
}

void fillRunStats(const CPlayerInfo* info, int32_t (&stats)[kStatCount])
{
    // Cleared before the null check, so a missing player info leaves zeros and not the caller's
    // old values.
    for (int32_t& stat : stats)
        stat = 0;
    if (!info)
        return;
    using namespace PlayerInfo;
    const CPlayerInfo& p = *info;
    // Filled by position: inserting or swapping an entry shifts what each later index means to the
    // readers of stats.
    const int32_t values[kStatCount] = {
        runCoins(p),           darkCoins(p),           lightCoins(p),          shadowTokens(p),
        zevrakinTalismans(p),  yuskavarinTalismans(p), praxtonTalismans(p),    jexamundeTalismans(p),
        ulveydorskTalismans(p), kettlejawTalismans(p), zevrakinWraps(p),       yuskavarinWraps(p),
        praxtonWraps(p),       jexamundeWraps(p),      ulveydorskWraps(p),     kettlejawWraps(p),
        shimmeringBlades(p),   astralHearts(p),        luckyDice(p),           gauntletMedallions(p),
    };
    // The parameter is a reference to an array, so sizeof gives all 20 counts, 80 bytes, and not
    // the size of a pointer.
    std::memcpy(stats, values, sizeof stats);
}

} // namespace Kiv::Solvane::RunSummary
