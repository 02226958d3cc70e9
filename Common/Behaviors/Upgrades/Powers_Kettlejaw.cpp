#include "Common/Behaviors/Upgrades/Powers_Kettlejaw.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::KettlejawPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_Kettlejaw_001", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_002", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_003", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_004", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_005", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_006", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_007", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_008", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_009", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Mastery_Kettlejaw_010", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Affinity_Kettlejaw_001", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_Affinity_Kettlejaw_002", &buffThunk<&O::power<BuffCategory::kKettlejaw>>, nullptr},
    {"Buff_BroPower_Kettlejaw_001", &buffThunk<&O::power<BuffCategory::kKettlejawBro>>, nullptr},
    {"Buff_BroPower_Kettlejaw_002", &buffThunk<&O::power<BuffCategory::kKettlejawBro>>, nullptr},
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

} // namespace Kiv::Solvane::KettlejawPowers
