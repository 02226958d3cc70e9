#include "Common/Behaviors/Upgrades/HealthPickups.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::HealthPickups {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PickupFX_Health", &markerBuffThunk, nullptr},
};
G::DefinitionListNode gLevelLogic[] = {
    {"TriggerEvent_Pickup_Health", &levelLogicThunk<&O::emptyLevelLogic>, nullptr},
    {"TriggerEvent_Pickup_EndOfRoomHealth", &levelLogicThunk<&O::emptyLevelLogic>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, gLevelLogic, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLevelLogic));
}

} // namespace Kiv::Solvane::HealthPickups
