#pragma once
// The logic buff every portal bears: it marks the heroes standing in the
// portal, starts the exit countdown or ends the room at once when everybody
// stands in it, and on the move order lets the portal with the most heroes
// (ties to the ordinary kinds) record what was taken, hand the heroes their
// transition buffs and send its transition event. Five definitions share one
// builder and differ in that event; the arena's forced portal moves everybody
// on as soon as portals may be used. The rules are here as plain functions
// so the tables can be read and tested on their own.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockCondition;
class BlockContextRef;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RoguePortals {

inline constexpr uint32_t Rogue_Portal_Taken = 0x43694f0e;
inline constexpr uint32_t Rogue_Portal_TakenFollowUp = 0xfde9c36e;

// Transition events the logic buffs send.
inline constexpr uint32_t RogueEvent_OnRoomTransitionOutRequest = 0x5a0a353c; // "LogicEvent_ActivateTransition_ExitAndEntry"
inline constexpr uint32_t LogicEvent_OnChapterComplete = 0xad967499;
inline constexpr uint32_t LogicEvent_Transition_SubLair = 0x2e21d866;
inline constexpr uint32_t LogicEvent_Transition_HomeLair = 0x250e8793;
inline constexpr uint32_t LogicEvent_Transition_ChapterEndInfiniteLives = 0x2cb77b81;
inline constexpr uint32_t LogicEvent_Arena_Transition_NextStage = 0x0ed77a48;
inline constexpr uint32_t LogicEvent_Arena_ActivateTransition_ExitAndEntry = 0xd0c57044;

// Exit-countdown events the logic buffs send.
inline constexpr uint32_t Rogue_RoomExit_StartCheckingForPlayerCount = 0xd2e3579b;
inline constexpr uint32_t Rogue_RoomExit_CountdownFinished = 0xbf70b51a;

// Buff events.
inline constexpr uint32_t kEventForceToNextRoom = Kiv::Base::hashFnv1a("Buff_Rogue_Portal_Logic_Helper_ForceToNextRoom");
inline constexpr uint32_t kEventArenaForceToNextRoom =
    Kiv::Base::hashFnv1a("Buff_Rogue_Arena_Forced_Portal_Logic_Helper_ForceToNextRoom");
inline constexpr uint32_t kEventSelectedThisPortal = Kiv::Base::hashFnv1a("Rogue_Portal_SelectedThisPortal");
inline constexpr uint32_t kEventTriggerPortalEvents = Kiv::Base::hashFnv1a("TriggerPortalEvents");

// Level variables.
inline constexpr uint32_t kRogueVar_NarrativePaused = 0x4f10c4ad; // also the level event starting a pause

inline constexpr uint32_t kBuffPortalMarker = Kiv::Base::hashFnv1a("Buff_Rogue_Portal_Logic_Marker");
inline constexpr uint32_t kBuffPreventPortalUsage = Kiv::Base::hashFnv1a("Buff_Rogue_Portal_PreventPortalUsage");

// The logic buff's name for a portal type.
const char* logicBuffName(int32_t portalType);
// 1 unless the type is 2, 6 to 19 or 25.
int32_t isHardPortal(int32_t portalType);
// 1 for 3, 4, 5, 18, 19, 25; 2 for 13 to 17; 3 for 12; else 0.
int32_t animType(int32_t portalType);
// The room challenge a portal of the type leaves: 3 -> 1, 4 -> 2, 5 -> 3,
// else 0.
int32_t challengeOf(int32_t portalType);
// Types whose portal also acts on a tie: 2, 6 to 19, 25.
bool winsTies(int32_t portalType);
// The vote: n heroes in this portal, `nearAll` in portals altogether.
bool wins(int32_t portalType, int32_t n, int32_t nearAll);
// Reach of a portal's logic for the room type and chapter.
float logicReach(int32_t portalType, int32_t roomType, int32_t chapter);
// No lair task pending, the boss room lets exits open, and the room's
// portals are ready (level variables).
bool portalsUsable();
// A lair task is pending (one of the three variables holds 1).
bool lairTaskPending();

// A buff condition answering the function, made in the open build's scratch
// scope; null outside a build.
using BuffTest = bool (*)(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::BlockCondition* buffTest(BuffTest test);
// A selection filter's circle around the buff's bearer, state flag 0
// required (the radius is the selection record's).
void bearerCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

} // namespace Kiv::Solvane::RoguePortals
