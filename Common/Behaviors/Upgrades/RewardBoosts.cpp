#include "Common/Behaviors/Upgrades/RewardBoosts.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::RewardBoosts {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Reward_Boost_001_HealAtStartOfRoom", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_002_BonusDamage", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_003_BonusCritChance", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_004_BonusCritDamage", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_005_BonusElementalDamage", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_006_BonusMovespeed", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_007_BonusDamageToBarrier", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_008_BonusSpecialDamage", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_009_BonusToolDamage", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_010_BonusAttackDamage", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_011_BonusDashAttackDamage", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_012_BonusSpecialCharge", &buffThunk<&O::rewardBoost>, nullptr},
    {"Buff_Reward_Boost_013_BonusToolCharge", &buffThunk<&O::rewardBoost>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::RewardBoosts
