#include "KivGameplay/Common/Networking/PacketsClient.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionLevelCreate.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPeerLeft.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionPostMatchCelebration.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

#include <string>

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

// 2 UUID (37-byte field). Executed at once, local-only: the peer leaves the
// table before any later packet is read.
void receivePeerLeft(int32_t, const uint8_t* packet, uint32_t)
{
    const std::string uuid = Wire::readFixedText(packet + 2, 37);
    ActionPeerLeft(uuid.c_str()).execute(true);
}

// 2 UUID, 39 actor, 47 bit 0 first connect.
void receivePeerSetActor(int32_t, const uint8_t* packet, uint32_t)
{
    const std::string uuid = Wire::readFixedText(packet + 2, 37);
    ActionPeerSetActor action(Kiv::Base::readU64(packet + 39), uuid.c_str(), (packet[47] & 1) != 0);
    action.post(true, true);
}

// 2 UUID, 39 actor, 47 leave flags.
void receivePlayerLeave(int32_t, const uint8_t* packet, uint32_t)
{
    const std::string uuid = Wire::readFixedText(packet + 2, 37);
    ActionPlayerLeave action(uuid.c_str(), Kiv::Base::readU64(packet + 39), packet[47]);
    action.post(true, true);
}

void receivePostMatchCelebration(int32_t, const uint8_t*, uint32_t)
{
    ActionPostMatchCelebration action;
    action.post(true, true);
}

// 2 mode name (64-byte field).
void receiveSwitchGameMode(int32_t, const uint8_t* packet, uint32_t)
{
    const std::string name = Wire::readFixedText(packet + 2, 64);
    ActionSwitchGameMode action(name.c_str());
    action.post(true, true);
}

// 2 i8 team, 3 i8 end code: always untargeted.
void receiveMatchEnd(int32_t, const uint8_t* packet, uint32_t)
{
    ActionMatchEnd action(static_cast<int8_t>(packet[2]), static_cast<int8_t>(packet[3]));
    action.post(true, true);
}

// 2 level GUID, 10 i32, 14 i32.
void receiveLevelCreate(int32_t, const uint8_t* packet, uint32_t)
{
    ActionLevelCreate action(int32_t(Kiv::Base::readU32(packet + 10)), int32_t(Kiv::Base::readU32(packet + 14)),
                             Kiv::Base::readU64(packet + 2));
    action.post(true, true);
}

void registerPacket(const PacketLayout& layout, PacketHandler handler, uint32_t roleMask = PacketRouter::kRoleWorld)
{
    PacketRouter::instance().registerPacket(layout.mId, handler, roleMask, layout.mSize, layout.mpName);
}

} // namespace

void registerClientPackets()
{
    registerPacket(Packets::kPlayAbility, &receivePlayAbility);
    registerPacket(Packets::kModifyAbilityCharge, &receiveModifyAbilityCharge);
    registerPacket(Packets::kLockNavigation, &receiveLockNavigation);
    registerPacket(Packets::kPeerLeft, &receivePeerLeft, PacketRouter::kRoleSession);
    registerPacket(Packets::kPeerSetActor, &receivePeerSetActor);
    registerPacket(Packets::kPlayerLeave, &receivePlayerLeave, PacketRouter::kRoleSession);
    registerPacket(Packets::kPostMatchCelebration, &receivePostMatchCelebration);
    registerPacket(Packets::kSwitchGameMode, &receiveSwitchGameMode);
    registerPacket(Packets::kMatchEnd, &receiveMatchEnd);
    registerPacket(Packets::kLevelCreate, &receiveLevelCreate);
}

} // namespace Kiv::Gameplay
