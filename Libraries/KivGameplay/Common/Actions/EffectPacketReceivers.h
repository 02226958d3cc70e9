#pragma once
// The receivers of the presentation packets: flyout texts, level mesh shader
// parameters and sound responses. Each rebuilds its action and posts it
// local-only and immediate, so a received effect is shown once and never
// sent on. The router has checked each packet's length against its size.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketRouter;

// 2 actor, 10 the sender's header (skipped), 18 i32 value, 22 kind. The
// sender chose the recipients, so the flyout is not owner-only here.
void receiveShowFlyoutText(int32_t connectionId, const uint8_t* packet, uint32_t length);
// 2 mesh, 6 parameter, 10 four u32 values, 26 count, 27 index: 255 is the
// value form with the count (clamped to 0..4) of values, any other value is
// the index form with that index.
void receiveSetLevelMeshShaderParam(int32_t connectionId, const uint8_t* packet, uint32_t length);
// 2 char[128] text, 130 context hash, 134 f32, 138 f32.
void receivePlaySoundResponse(int32_t connectionId, const uint8_t* packet, uint32_t length);

// Registers the three receivers (world role) with their sizes.
void registerEffectPacketReceivers(PacketRouter& router);

} // namespace Kiv::Gameplay
