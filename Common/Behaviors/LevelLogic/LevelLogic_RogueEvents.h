#pragma once
// The five room events every room of a run passes through: "OnEnterRoom"
// (1), "OnClearRoom" (2), "OnBeforeEnableExits" (3), "OnTransitionOut" (4)
// and "OnTransitionIn" (5). An instance refuses to run when the room state
// already holds its number or the same event is still playing; otherwise it
// records the room state, type and id, announces its start, waits for the
// room's voice response (1 to 3) or for the transition logic (4, 5),
// announces its completion and removes itself.
//
// The ids below are the level's custom events and variables of the room
// flow; the flows that drive the rooms listen to them.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace RoomEvents {

// Events of one room event's own bookkeeping.
constexpr uint32_t RoomEvent_Begin = 0x6650d21f;
constexpr uint32_t RoomEvent_ResponseFinished = 0x23688732;
constexpr uint32_t RoomEvent_ResponsesDone = 0x4c5b24a0;

// Start and completion events raised on every level logic.
constexpr uint32_t RogueEvent_OnRoomEnterStart = 0xcb78ce64;
constexpr uint32_t RogueEvent_OnRoomEnterComplete = 0xa10c21bf;
constexpr uint32_t RogueEvent_OnRoomClearComplete = 0x774a198c;
constexpr uint32_t RogueEvent_OnRoomExitsEnabledComplete = 0xbcbd05f6;
constexpr uint32_t RogueEvent_OnRoomTransitionOutStart = 0xa47d5245;
constexpr uint32_t RogueEvent_OnRoomTransitionOutDone = 0x1760e5b3;
constexpr uint32_t RogueEvent_OnRoomTransitionOutComplete = 0x42f3307c;
constexpr uint32_t RogueEvent_OnRoomTransitionInStart = 0x062a173e;
constexpr uint32_t RogueEvent_OnRoomTransitionInDone = 0x5e09684c;
constexpr uint32_t RogueEvent_OnRoomTransitionInComplete = 0xb8bcce55;
constexpr uint32_t RogueEvent_OnRoomTransitionInRequest = 0xce2307d3;

// The buff event "OnTransitionOut" sends to the heroes.
constexpr uint32_t kBuffEventTransitionOutStart = Kiv::Base::hashFnv1a("RogueBuffEvent_OnRoomTransitionOutStart");

// Level variables known only by id: they stay in the process that writes
// them.
constexpr uint32_t kRogueVar_ActiveRoomEvent = 0x90c55436;
constexpr uint32_t kRogueVar_RoomEventPendingResponses = 0x80cd47d3;
constexpr uint32_t kRogueVar_RoomEventFinishedResponses = 0xa5867a32;

// Response concepts handed to the level's responder.
constexpr uint32_t kConceptRoomEnter = Kiv::Base::hashFnv1a("RoomEnter");
constexpr uint32_t kConceptRoomClear = Kiv::Base::hashFnv1a("RoomClear");
constexpr uint32_t kConceptRoomExitsAvailable = Kiv::Base::hashFnv1a("RoomExitsAvailable");

constexpr int32_t kFirstEvent = 1;
constexpr int32_t kLastEvent = 5;

// The registered name of event n (1 to 5); null outside.
const char* definitionName(int32_t n);

// Builds room event n on the level logic (the thunks call it with the build
// open on the logic's arena).
void buildRoomEvent(Kiv::Gameplay::CLevelLogic* logic, int32_t n);

} // namespace RoomEvents

// "LB_Callback" function: saves the run's game state (option 0).
uint32_t saveGameStateCallback(Kiv::Gameplay::LevelLogicRunContext& context);

} // namespace Kiv::Solvane
