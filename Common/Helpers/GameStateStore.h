#pragma once
// The save point: the simulating side folds every player's live statistics
// into the device's game-state store (GameStateRecord::instance), sends
// each remote guest its own saved state and then saves the store locally.
// What it learns of guests lives for the process: when each was last seen
// and each guest's lifetime record (RemoteLifetimeCache). Frame thread only.
#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class GameStateRecord;

namespace SavePoint {

// A guest not seen at a save point for longer than this is forgotten.
inline constexpr uint64_t guestExpirySeconds = 300;
// The run's level variable that asks for the level to be captured (1 or
// more), and the actor attribute that is above 0 once the player's saved
// data has been loaded.
inline constexpr uint32_t kCaptureLevelVariable = 0xacc3d910;
inline constexpr uint32_t kDataLoadedAttribute = 44;

// The save point; `option` is handed unchanged to every save it executes.
// Nothing without a primary player (slot 0's, else local player 0).
void saveAll(uint8_t option);

// Wall-clock seconds of the last save point each guest (by peer id) was at.
std::map<std::string, uint64_t>& lastSeen();

// Executes the replicated save: addressed to the player's peer when a
// player is given, else the local save.
void executeSave(Kiv::Gameplay::CActor* player, const GameStateRecord& state, uint8_t option);

} // namespace SavePoint

} // namespace Kiv::Solvane
