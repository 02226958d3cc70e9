#include "Common/Behaviors/Upgrades/Powers_Yuskavarin.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::YuskavarinPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_Yuskavarin_001_Payload", &markerBuffThunk, nullptr},
    {"Buff_Mastery_Yuskavarin_001", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Mastery_Yuskavarin_002", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Mastery_Yuskavarin_003", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Mastery_Yuskavarin_004", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Mastery_Yuskavarin_005", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Mastery_Yuskavarin_006", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Mastery_Yuskavarin_007", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Mastery_Yuskavarin_008", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Mastery_Yuskavarin_009", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Affinity_Yuskavarin_001", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_Affinity_Yuskavarin_002", &buffThunk<&O::power<BuffCategory::kYusk>>, nullptr},
    {"Buff_BroPower_Yuskavarin_001", &buffThunk<&O::power<BuffCategory::kYuskBro>>, nullptr},
    {"Buff_BroPower_Yuskavarin_002", &buffThunk<&O::power<BuffCategory::kYuskBro>>, nullptr},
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

} // namespace Kiv::Solvane::YuskavarinPowers
