#include "Common/Behaviors/Upgrades/FortuneUpgrades.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::FortuneUpgrades {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PermaUpgrade_Fortune_001_Perchance", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_002_Polish", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_003_Glimmer", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_003_Glimmer_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Fortune_004_Dojo", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_005_UnbreakableBonds", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_006_PantheonsBlessing", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_007_DoOver", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_008_DoubleTrouble", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_009_DoubleDouble", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_010_Mousescrap", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_011_ScrappyBosses", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_012_RunningStart", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_013_ScrapKing", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_014_Recycling", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_015_BustedCoinSlot", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_016_ArcadeFixer", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_017_ShimmeringRiches", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_018_Scavenger", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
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

} // namespace Kiv::Solvane::FortuneUpgrades
