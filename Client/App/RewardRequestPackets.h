#pragma once
// A client's reward and store requests as the server reads them: the room
// or shop offer asked for, a reroll, a claim, the notice that a reward was
// taken, a coin spend, a currency seen, the player's activity in the
// store screens and the artifact chosen. The player's machine builds them; only the server carries
// them out, exactly as it carries out its own player's.
//
// A request is read only on a server and only from the peer that controls
// the player it names; one that names another peer's player, or is shorter
// than its packet, is dropped with one Warning line and changes nothing. One
// that names no player or a player not in this world (a hero that a switch
// of game mode ended while its requests were on their way) is dropped too,
// with a Debug line only: an unresolved player is no fault. A client drops every one it gets (a
// host sends its own players' requests to its clients too): the first of
// each id with a Warning line, the rest counted; a seen mark alone is the
// server's record of a player, which a client keeps.
#include <cstdint>

namespace Kiv::Gameplay {
class ClientOriginPolicy;
}

namespace Kiv::Solvane::RewardRequestPackets {

void receiveRewardObtained(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveRequestRewards(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveRerollRewards(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveSpendCoins(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveClaimReward(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveMarkCurrencySeen(int32_t connectionId, const uint8_t* packet, uint32_t length);
// Also read on a client: the server's seen marks of its players.
void receiveMarkArtifactSeen(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveNotifyPlayerActivity(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveChooseArtifact(int32_t connectionId, const uint8_t* packet, uint32_t length);

// How many requests of the id this process dropped for not being a server.
uint32_t droppedOnClient(uint16_t packetId);

// Lets the game server take these requests from the clients: each is read
// here when the player it names is the sender's, and never relayed.
void allowClientRequests(Kiv::Gameplay::ClientOriginPolicy& policy);

} // namespace Kiv::Solvane::RewardRequestPackets
