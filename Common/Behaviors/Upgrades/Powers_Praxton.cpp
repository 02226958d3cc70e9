#include "Common/Behaviors/Upgrades/Powers_Praxton.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::PraxtonPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_Praxton_001", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_002", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_003", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_004", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_005", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_006", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_007", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_008_Payload", &buffThunk<&O::category<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_008", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Mastery_Praxton_009", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Affinity_Praxton_001", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_Affinity_Praxton_002", &buffThunk<&O::power<BuffCategory::kPrax>>, nullptr},
    {"Buff_BroPower_Praxton_001", &buffThunk<&O::power<BuffCategory::kPraxBro>>, nullptr},
    {"Buff_BroPower_Praxton_002", &buffThunk<&O::power<BuffCategory::kPraxBro>>, nullptr},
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

} // namespace Kiv::Solvane::PraxtonPowers
