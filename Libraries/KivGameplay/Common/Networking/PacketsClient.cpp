#include "KivGameplay/Common/Networking/PacketsClient.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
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

// 2 caster, 10 target, 18 half3 position, 24 ability id, 28 i8 type, 29
// position flag, 30 extra flag; 31 (issued here) and 32 (source actor) are
// the sender's and not read.
void receivePlayAbility(int32_t, const uint8_t* packet, uint32_t)
{
    ActionPlayAbility action(ActorReference::fromGuid(Wire::readActor(packet + 2)),
                             ActorReference::fromGuid(Wire::readActor(packet + 10)), Wire::readHalf3(packet + 18),
                             int32_t(Kiv::Base::readU32(packet + 24)), int8_t(packet[28]));
    action.mbPositionFlag = packet[29];
    action.mExtraFlag = packet[30];
    action.post(true, true);
}

// 2 actor, 10 mode, 11 i8 charge-gained slot, 12 charge id, 16 half amount,
// 18 notify, 19 source actor (not read).
void receiveModifyAbilityCharge(int32_t, const uint8_t* packet, uint32_t)
{
    ActionModifyAbilityCharge action(ActorReference::fromGuid(Wire::readActor(packet + 2)), packet[10],
                                     Kiv::Base::readU32(packet + 12), ActionModifyAbilityCharge::kNoRounding,
                                     packet[18] != 0, Wire::readHalf(packet + 16));
    action.setChargeGainedSlot(int8_t(packet[11]));
    action.post(true, true);
}

void registerPacket(const PacketLayout& layout, PacketHandler handler)
{
    PacketRouter::instance().registerPacket(layout.mId, handler, PacketRouter::kRoleWorld, layout.mSize,
                                            layout.mpName);
}

} // namespace

void registerClientPackets()
{
    registerPacket(Packets::kPlayAbility, &receivePlayAbility);
    registerPacket(Packets::kModifyAbilityCharge, &receiveModifyAbilityCharge);
    registerPacket(Packets::kLockNavigation, &receiveLockNavigation);
}

} // namespace Kiv::Gameplay
