#include "Common/Behaviors/Upgrades/CombatUpgrades.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::CombatUpgrades {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PermaUpgrade_Combat_001_Health", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_002_SavorTheFlavor", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_003_SliceOfLife", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_003_SliceOfLife_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Combat_004_OstravelsRevive", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_005_AstralRejuvenation", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_006_Shelltastic", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_007_Swiftness", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_008_DashCharge", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_009_AttackDamage", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_010_SpecialDamage", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_011_ToolDamage", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_012_CritChance", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_013_MechanicalGenius", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_014_FocusedForces", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_015_StickySubstances", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_016_PotentSubstances", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_ShootPizzaSlice", &markerBuffThunk, nullptr},
};
G::DefinitionListNode gLevelLogic[] = {
    {"PizzaSliceActor", &levelLogicThunk<&O::emptyLevelLogic>, nullptr},
    {"PizzaSliceActor_Large", &levelLogicThunk<&O::emptyLevelLogic>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {"Buff_PizzaSliceActor_Shot", &shotThunk<&O::emptyShot>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, gLevelLogic, gShots};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLevelLogic));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
}

} // namespace Kiv::Solvane::CombatUpgrades
