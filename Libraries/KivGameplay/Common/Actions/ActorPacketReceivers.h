#pragma once
// The receivers of the actor lifecycle, damage report and actor state
// packets, and of "PktSyncHealth". Each rebuilds its action with the actors
// as GUID references and posts it local-only and immediate, so a received
// change is applied once and never sent on. The router has checked each
// packet's length against its size.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketRouter;

void receiveActorCreate(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveActorDestroy(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveActorSpawn(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveHeroReady(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveModifyVisibility(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receivePostReceiveDamage(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receivePostReceiveHeal(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveSetUniformColor(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveActorDie(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveActorRevive(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveSetInitialActorFlags(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveSetTeam(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveStateChanged(int32_t connectionId, const uint8_t* packet, uint32_t length);

// Registers the fourteen receivers (world role) with their sizes.
void registerActorPacketReceivers(PacketRouter& router);

} // namespace Kiv::Gameplay
