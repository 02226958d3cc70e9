#pragma once
// The receivers of the projectile, visibility-volume, close-game and debug
// packets. Each rebuilds its action (actors and shots by GUID) and posts it
// local-only and immediate, so a received change is applied once and never
// sent on. The router has checked each packet's length against its size.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketRouter;

void receiveFireProjectileAtActor(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveFireProjectileToLocation(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveFireProjectileInDirection(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveDetonateProjectile(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveCloseGame(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveEnterVisibilityVolume(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveLeaveVisibilityVolume(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveActorDebugString(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveDebugDraw(int32_t connectionId, const uint8_t* packet, uint32_t length);

// Registers them with their sizes: the debug packets in the debug role, the
// others in the world role.
void registerShotPacketReceivers(PacketRouter& router);

} // namespace Kiv::Gameplay
