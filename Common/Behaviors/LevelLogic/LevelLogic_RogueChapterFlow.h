#pragma once
// The room variables: two definitions publish the current room's markers
// (its bounds, entries and exits, by name hash) in the level's transition
// variables, so that the transitions, the failsafe and the chapter flow find
// them without knowing the room sequence. "Rogue_SetValidRoomVars" names the
// current room of the sequence (in a hub mode the arena's entry);
// "Rogue_SetDebugRoomVars" the mode's fixed entry room. Each writes in its
// first update, waits 0.1 s and removes itself.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane {

// Where heroes are placed and revived (a locator name hash).
constexpr uint32_t kRogueVar_PlayerSpawnLocator = 0xf18e618f;

namespace ChapterFlow {
// The name hash of the fixed debug entry locator.
constexpr uint32_t kDebugEntryLocator = 0x4bd74479;

// The arena manager's entry locator, its respawn locator while the entry is
// 0 (a challenge that has entered no room yet); 0 without the level or the
// manager.
uint32_t arenaEntryLocator();
// The fixed debug locator when the mode asks for debug room variables and
// the level holds it; otherwise the mode's entry-room entry.
uint32_t debugEntryLocator();

void buildValidRoomVars(Kiv::Gameplay::CLevelLogic* logic);
void buildDebugRoomVars(Kiv::Gameplay::CLevelLogic* logic);
} // namespace ChapterFlow

namespace GameModeHelpers {
// The current mode's debug-room-variables flag; false without a mode.
bool debugRoomVars();
} // namespace GameModeHelpers

} // namespace Kiv::Solvane
