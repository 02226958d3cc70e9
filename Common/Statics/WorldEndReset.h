#pragma once
// What the game keeps for the process while a world runs, and forgets when
// the world ends, so that the next world in the same process starts as the
// process's first did: the device's game-state store, the session's player
// slots, the boss-wave layout and chapter plan of the game statics, and the
// side hub's spawn counter. What the save point learns of remote guests
// (their lifetime records, when each was last seen) stays for the process,
// as a guest's next session may be with the same host. The role shutdown
// calls it. Frame thread only.
namespace Kiv::Solvane {

void resetAtWorldEnd();

} // namespace Kiv::Solvane
