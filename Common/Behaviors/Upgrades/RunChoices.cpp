#include "Common/Behaviors/Upgrades/RunChoices.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::RunChoices {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Flex_001", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_002", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_003", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_004", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_005", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_006", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_007", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_008", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_009", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_010", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_011", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_012", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_013", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_014", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_015", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_016", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_017", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_018", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_019", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_020", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_021", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_022_Payload", &markerBuffThunk, nullptr},
    {"Buff_Flex_022", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_023", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_024", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_025_Period", &buffThunk<&O::flex>, nullptr},
    {"Buff_Flex_025", &buffThunk<&O::flex>, nullptr},
    {"Buff_Hex_001", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_002", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_002_Payload", &markerBuffThunk, nullptr},
    {"Buff_Hex_002_Payload_Target", &markerBuffThunk, nullptr},
    {"Buff_Hex_003", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_004", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_005", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_005_Payload", &markerBuffThunk, nullptr},
    {"Buff_Hex_005_Lockout", &markerBuffThunk, nullptr},
    {"Buff_Hex_006", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_007", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_007_Payload", &markerBuffThunk, nullptr},
    {"Buff_Hex_008", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_008_Payload", &markerBuffThunk, nullptr},
    {"Buff_Hex_009", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_010", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_011", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_012", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_013", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_014", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_015", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_016", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_016_Payload", &markerBuffThunk, nullptr},
    {"Buff_Hex_017", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_018", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_019", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_020", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_021", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_022", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_023", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_024", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_025", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_026", &buffThunk<&O::hex>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {"Buff_Hex_002_Shot", &shotThunk<&O::emptyShot>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, gShots};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
}

} // namespace Kiv::Solvane::RunChoices
