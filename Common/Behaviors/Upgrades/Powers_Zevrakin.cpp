#include "Common/Behaviors/Upgrades/Powers_Zevrakin.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::ZevrakinPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_Zevrakin_001", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Mastery_Zevrakin_002", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Mastery_Zevrakin_003", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Mastery_Zevrakin_004", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Mastery_Zevrakin_005", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Mastery_Zevrakin_006", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Mastery_Zevrakin_007", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Mastery_Zevrakin_008", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Mastery_Zevrakin_009", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Affinity_Zevrakin_001", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_Affinity_Zevrakin_002", &buffThunk<&O::power<BuffCategory::kZev>>, nullptr},
    {"Buff_BroPower_Zevrakin_001", &buffThunk<&O::power<BuffCategory::kZevBro>>, nullptr},
    {"Buff_BroPower_Zevrakin_002", &buffThunk<&O::power<BuffCategory::kZevBro>>, nullptr},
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

} // namespace Kiv::Solvane::ZevrakinPowers
