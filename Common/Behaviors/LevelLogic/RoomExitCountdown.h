#pragma once
// "Rogue_Portal_Exit_Logic": counts the heroes standing in portals every
// tenth of a second; once somebody stands in one it runs a ten-second
// countdown, announced in multiplayer, and at its end orders the move to the
// next room (in a break room after a voice response). Everybody leaving the
// portals goes back to counting; a narrative pause holds the count; the
// order holds until a chapter completes or a transition starts. It also
// shows the modifier of a shimmering portal taken.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane::RoguePortals {

inline constexpr uint32_t Rogue_RoomExit_StopCheckingForPlayerCount = 0xd152ea73;
inline constexpr uint32_t Rogue_RoomExit_StartCountdownTimer = 0xf3526ea2;
inline constexpr uint32_t Rogue_RoomExit_StopCountdownTimer = 0xce40b82a;
inline constexpr uint32_t Rogue_RoomExit_Check = 0x95824486;
inline constexpr uint32_t Rogue_RoomExit_MoveToNextRoom = 0xe6624638;
inline constexpr uint32_t kRogueVar_ChapterCompleted = 0x84aeb4de;
inline constexpr uint32_t kConceptLeaveBreakRoom = 0x0d0191bd;
inline constexpr int32_t kCountdownSeconds = 10;

// The selection event a shimmering portal of the type sends when taken and
// the response concept of its voice line; 0 outside 0..18.
uint32_t shimmeringSelectionEvent(int32_t type);
uint32_t shimmeringResponseConcept(int32_t type);

// The announcement the countdown shows for the mode kind and the type of the
// portal last stood in.
const char* countdownAnnouncement(int32_t modeKind, int32_t latestPortalType);

} // namespace Kiv::Solvane::RoguePortals
