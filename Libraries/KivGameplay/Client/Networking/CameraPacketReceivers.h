#pragma once
// The client's receivers of the server's camera packets (107-112): each
// rebuilds its camera action and posts it local-only and immediate.
namespace Kiv::Gameplay {

class PacketRouter;

// Registers the six receivers (world role).
void registerCameraPacketReceivers(PacketRouter& router);

// The most keyframe bytes a "PktCameraAnimate" may announce (3,276
// keyframes); a larger announcement is dropped before anything is reserved.
constexpr unsigned kMaxCameraKeyframeBytes = 262144;

} // namespace Kiv::Gameplay
