#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>

namespace Kiv::Solvane::RunReset {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

namespace {

constexpr uint32_t kStatCoins = 0;
constexpr uint32_t kStatSpentCoins = 1;

std::array<G::DefinitionListNode, 2> gLinks{{
    {"RogueResetRunData", &levelLogicThunk<&buildResetRunData>, nullptr},
    {"RogueResetRunData_OnRunStart", &levelLogicThunk<&buildResetRunDataOnRunStart>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

void appendSaveWaitAndLeave(G::LevelLogicCallback* start)
{
    append(start, callback(&saveGameStateCallback));
    append(start, delay(1.0f));
    append(start, destroyThis());
}

} // namespace

void buildResetRunData(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, setLevelInt(kRogueVar_CurrentLivingPlayers, 0));
    append(start, setLevelInt(kRogueVar_CurrentDeadPlayers, 0));
    append(start, selectFiltered(&ActorQueryPresets::allHeroes));
    append(start, setPlayerStat(kStatCoins, 0, 0, 0.0f));
    append(start, setPlayerStat(kStatSpentCoins, 0, 0, 0.0f));
    append(start, clearSelection());
    for (uint32_t key : {RogueVar_CurrentGeneratedChapter, kRogueVar_CurrentRoomChallenge,
                         kRogueVar_CurrentRoomShimmering, kRogueVar_CurrentRoomWeather, kRogueVar_LastRoomWeather,
                         kRogueVar_CurrentRoomLightning, kRogueVar_HasDeclined_Shimmering_Portal})
        append(start, setLevelInt(key, 0));
    G::BuildingBlockList flags;
    for (int32_t kind = 0; kind < static_cast<int32_t>(kShimmeringCodeCount); ++kind)
        for (uint32_t key : {ShimmeringPortals::consumedFlagKey(kind), ShimmeringPortals::activatedFlagKey(kind)})
            if (G::LevelLogicBlock* block = setLevelInt(key, 0))
                flags.append(block);
    append(start, behaviorList(static_cast<G::BuildingBlockList&&>(flags)));
    // Stands after the selection was cleared: reaches no hero. The run's
    // start clears the statistic itself, so an ended run's end screen
    // keeps its count.
    append(start, setPlayerStat(kStatHardModeWinsThisRun, 0, 0, 0.0f));
    appendSaveWaitAndLeave(start);
}

void buildResetRunDataOnRunStart(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, instantiate("RogueResetRunData"));
    append(start, selectFiltered(&ActorQueryPresets::allHeroes));
    append(start, setPlayerStat(kStatHardModeWinsThisRun, 0, 0, 0.0f));
    append(start, clearSelection());
    appendSaveWaitAndLeave(start);
}

} // namespace Kiv::Solvane::RunReset
