#include "Common/Behaviors/Upgrades/Powers_UlveyDorsk.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::UlveyDorskPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_UlveyDorsk_001", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Mastery_UlveyDorsk_002", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Mastery_UlveyDorsk_003", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Mastery_UlveyDorsk_004", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Mastery_UlveyDorsk_005", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Mastery_UlveyDorsk_006", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Mastery_UlveyDorsk_007", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Mastery_UlveyDorsk_008", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Mastery_UlveyDorsk_009", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_BroPower_UlveyDorsk_001_Payload", &markerBuffThunk, nullptr},
    {"Buff_Affinity_UlveyDorsk_001", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_Affinity_UlveyDorsk_002", &buffThunk<&O::power<BuffCategory::kUlvey>>, nullptr},
    {"Buff_BroPower_UlveyDorsk_001", &buffThunk<&O::power<BuffCategory::kUlveyBro>>, nullptr},
    {"Buff_BroPower_UlveyDorsk_002_Payload", &markerBuffThunk, nullptr},
    {"Buff_BroPower_UlveyDorsk_002", &buffThunk<&O::power<BuffCategory::kUlveyBro>>, nullptr},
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

} // namespace Kiv::Solvane::UlveyDorskPowers
