#include "Common/Behaviors/Upgrades/CommonMasteries.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::CommonMastery {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_Common_001", &buffThunk<&O::power<BuffCategory::kCommon>>, nullptr},
    {"Buff_Mastery_Common_002", &buffThunk<&O::power<BuffCategory::kCommon>>, nullptr},
    {"Buff_Mastery_Common_003", &buffThunk<&O::power<BuffCategory::kCommon>>, nullptr},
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

} // namespace Kiv::Solvane::CommonMastery
