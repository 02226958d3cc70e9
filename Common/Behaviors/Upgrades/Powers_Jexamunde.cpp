#include "Common/Behaviors/Upgrades/Powers_Jexamunde.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::JexamundePowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_Jexamunde_001_Payload", &markerBuffThunk, nullptr},
    {"Buff_Mastery_Jexamunde_001", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Mastery_Jexamunde_002", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Mastery_Jexamunde_003", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Mastery_Jexamunde_004", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Mastery_Jexamunde_005", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Mastery_Jexamunde_006", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Mastery_Jexamunde_007", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Mastery_Jexamunde_008", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Mastery_Jexamunde_009", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Affinity_Jexamunde_001", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_Affinity_Jexamunde_002", &buffThunk<&O::power<BuffCategory::kJex>>, nullptr},
    {"Buff_BroPower_Jexamunde_001", &buffThunk<&O::power<BuffCategory::kJexBro>>, nullptr},
    {"Buff_BroPower_Jexamunde_002", &buffThunk<&O::power<BuffCategory::kJexBro>>, nullptr},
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

} // namespace Kiv::Solvane::JexamundePowers
