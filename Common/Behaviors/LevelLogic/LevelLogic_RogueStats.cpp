/*
 * Links one level-logic definition during static initialisation; its builder creates a single
 * custom-event callback and appends no blocks to it.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueStats.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Statics/GameStatics.h"

#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>

namespace Kiv::Solvane::RogueStats {

namespace G = Kiv::Gameplay;

namespace {

std::array<G::DefinitionListNode, 1> gLinks{{
    {"RogueStats", &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

// Defined after gLinks so that the table is initialised before the constructor links it.
UnitLinker gLinker;

} // namespace

void build(G::CLevelLogic* logic)
{
    // The returned callback is left empty, so the event runs no steps here.
    G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomEvents::RogueEvent_OnRoomEnterStart);
}

} // namespace Kiv::Solvane::RogueStats
