#pragma once
// The game's "PktStartWorldSync" (id 162, 6 bytes: the sender's clock in
// seconds as an f32 at offset 2). A server sends it when a joining client
// may start taking world packets; the client with a game session stores
// the clock offset and opens its router to world packets.
#include <cstdint>

namespace Kiv::Solvane {

inline constexpr uint16_t kStartWorldSyncId = 162;
inline constexpr uint32_t kStartWorldSyncSize = 6;
inline constexpr char kStartWorldSyncName[] = "PktStartWorldSync";

void sendStartWorldSync(int32_t target, float clockSeconds);
// What a game server sends a client that joins, before any world packet:
// its match's game mode ("PktGameModeCreate" with the mode's definition id
// and the world id of the server's level, 0 when it has none), which the
// client creates and whose level-created event starts the client's match,
// then "PktStartWorldSync".
void sendJoinWorldSync(int32_t target, uint32_t modeDefinitionId, uint64_t levelWorldId, float clockSeconds);
// The handler (game-mode set-up role, so it passes the closed gate); the
// game packet table registers it.
void receiveStartWorldSync(int32_t connectionId, const uint8_t* packet, uint32_t length);

} // namespace Kiv::Solvane
