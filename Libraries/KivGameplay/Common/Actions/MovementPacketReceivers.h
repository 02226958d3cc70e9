#pragma once
// The receivers of the movement, aim and jump packets. Each rebuilds its
// action with the actors as GUID references and posts it local-only and
// immediate, so a received change is applied once and never sent on; the
// correction receiver tells the actor's movement components itself.
// The router has checked each packet's length against its size.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketRouter;

void receiveMoveTo(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveStopAt(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveMoveToCorrection(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveAutoMoveTo(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveTeleport(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveJump(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveAimAt(int32_t connectionId, const uint8_t* packet, uint32_t length);
void receiveAimCancel(int32_t connectionId, const uint8_t* packet, uint32_t length);

// Registers the eight receivers (world role) with their sizes.
void registerMovementPacketReceivers(PacketRouter& router);

} // namespace Kiv::Gameplay
