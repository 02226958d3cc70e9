/*
 * Turns named room-flow steps into level events, all sent through one helper with
 * default-constructed arguments; only the portal step also writes a level variable.
 */
#include "Testing/Scenarios/RoomFlowDriver.h"

#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

namespace Kiv::Testing {

namespace Flow = Kiv::Solvane::ChapterFlowEvents;
namespace Room = Kiv::Solvane::RoomEvents;

void RoomFlowDriver::raise(uint32_t event)
{
    // Carries no data of its own and lives only until this call returns, so a receiver must not
    // keep its address.
    Kiv::Gameplay::LevelEventArgs arguments;
    Kiv::Gameplay::CLevelLogic::fireOnAll(event, &arguments);
}

void RoomFlowDriver::transitionInDone() { raise(Room::RogueEvent_OnRoomTransitionInDone); }
void RoomFlowDriver::transitionOutDone() { raise(Room::RogueEvent_OnRoomTransitionOutDone); }
void RoomFlowDriver::encounterComplete() { raise(Kiv::Solvane::EncounterIds::RogueEvent_OnEncounterComplete); }
void RoomFlowDriver::rewardCollected() { raise(Flow::RogueEvent_OnRoomRewardCollected); }
void RoomFlowDriver::bossDefeated() { raise(Flow::RogueEvent_OnBossDefeated); }
void RoomFlowDriver::minibossDefeated() { raise(Flow::RogueEvent_OnMinibossDefeated); }

void RoomFlowDriver::takePortal(int32_t portalType)
{
    // The event does not carry the portal type, so the variable is set first: a handler reading it
    // during the event would otherwise find the previous value.
    Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::kScriptVar_Transitions_PortalType, portalType);
    raise(Flow::RogueEvent_OnRoomTransitionOutRequest);
}

} // namespace Kiv::Testing
