#include "Common/Behaviors/Upgrades/HeroUpgrades.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::HeroUpgrades {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PermaUpgrade_Vonnel_001_CritDamage", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_002_MultiHit", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_003_FastAttacks", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_004_FastAbilities", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_005_Confidence_Control", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Vonnel_005_Confidence", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_006_PizzaEntree", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_007_Hammertime", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_ReliableAllies_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Vonnel_008_ReliableAllies", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Jexamunde_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Jexamunde_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Zevrakin_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Zevrakin_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Yuskavarin_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Yuskavarin_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Praxton_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Praxton_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_UlveyDorsk_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_UlveyDorsk_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Kettlejaw_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Kettlejaw_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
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

} // namespace Kiv::Solvane::HeroUpgrades
