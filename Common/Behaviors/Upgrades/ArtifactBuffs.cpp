#include "Common/Behaviors/Upgrades/ArtifactBuffs.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::ArtifactBuffs {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PermaUpgrade_Artifact_001_ManholeCover", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_003_BrokenOozeContainer", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_004_SwordOfOskel", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_005_Tessen", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_006_MysticalSealOfProtection", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_007_QuellsynIDCard", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_008_Quarrelite", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_009_WarhuskFuzzyDice", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_011_HeartOfOskel", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_012_AstralCharm", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_013_WarStaff", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_014_UntunedGuitar", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_014_UntunedGuitar_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_015_NoisyPedal", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_StunOnNextHit", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_RemoveAfterXSeconds", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_Reapply", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_017_BustedSnare", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_017_BustedSnare_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_018_TapedUpMic", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_018_TapedUpMic_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_019_RustyBattery", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_021_RuzzTool", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_022_UlveyPortrait", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_023_Cybernetics", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_024_AncientScroll", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_024_AncientScroll_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_026_MysteriousGofu", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal_AlreadyUsed", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_028_CrackedStasisBeacon", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_029_PenicillinPizza", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_030_MarrowinCup", &buffThunk<&O::artifact>, nullptr},
    {"Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", &buffThunk<&O::artifact>, nullptr},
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

} // namespace Kiv::Solvane::ArtifactBuffs
