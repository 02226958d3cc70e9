#include "KivGameplay/Common/Networking/PacketsClient.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

namespace Kiv::Gameplay {

namespace {

// The router hands a handler only packets at least as long as registered.

// 2 actor, 10 i16 count, 12 source actor (not read), 20 flags.
void receiveLockNavigation(int32_t, const uint8_t* packet, uint32_t)
{
    const uint8_t flags = packet[20];
    const auto count = int16_t(Kiv::Base::readU16(packet + 10));
    ActionLockNavigation action(ActorReference::fromGuid(Wire::readActor(packet + 2)), (flags & 1) != 0,
                                (flags & 2) != 0, int32_t(count));
    action.post(true, true);
}

void registerPacket(const PacketLayout& layout, PacketHandler handler)
{
    PacketRouter::instance().registerPacket(layout.mId, handler, PacketRouter::kRoleWorld, layout.mSize,
                                            layout.mpName);
}

} // namespace

void registerClientPackets() { registerPacket(Packets::kLockNavigation, &receiveLockNavigation); }

} // namespace Kiv::Gameplay
