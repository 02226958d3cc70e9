#pragma once
// The packets only a server writes: "PktPeerJoined", "PktPeerSync" and
// "PktWorldSyncComplete". Each goes to one peer (-1: every connection).
#include <cstdint>

namespace Kiv::Gameplay {

// 2 char[37] UUID, 39 u32 revision, 43 u32 peer id, 47 own-peer flag,
// 48 u64 world-id counter.
void sendPeerJoined(int32_t target, const char* uuid, uint32_t revision, int32_t peerId, bool ownPeer,
                    uint64_t worldIdCounter);
// 2 u32 peer id, 6 char[37] UUID, 43 u64 join time.
void sendPeerSync(int32_t target, int32_t peerId, const char* uuid, uint64_t joinTime);
void sendWorldSyncComplete(int32_t target);

} // namespace Kiv::Gameplay
