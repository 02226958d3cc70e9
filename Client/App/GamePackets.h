#pragma once
// The game's packets (ids 160 to 237): each is registered with its role mask
// (8 set-up, 16 world) and its size with the id, and its handler reads the
// fields at their fixed offsets and runs the game action they carry, here
// only (local-only, never sent on). The reward and store requests of a
// client are registered too and carried out only on a server
// (RewardRequestPackets). Ids the game only sends are not registered, so the
// router drops them.
#include <cstdint>

namespace Kiv::Gameplay {
class PacketRouter;
}

namespace Kiv::Solvane {

struct GamePacketRow {
    uint16_t mId;
    const char* mpName;
    uint32_t mRoleMask;
    uint32_t mSize;
    void (*mpHandler)(int32_t connectionId, const uint8_t* packet, uint32_t length);
};

// The rows, by ascending id.
const GamePacketRow* gamePacketRows(uint32_t& count);

// Registers every row with the router; an id registered already is left as
// it is, so a second call changes nothing.
void registerGamePackets(Kiv::Gameplay::PacketRouter& router);
void registerGamePackets();

} // namespace Kiv::Solvane
