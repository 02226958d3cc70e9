#include "KivGameplay/Common/Networking/PacketsClient.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCharges.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCooldowns.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityRange.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionSetAbilityCostIsFree.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Actions/ActionSwapAbilityAlias.h"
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

// 2 actor, 10 i32 charge or ability id, 14 i16 free count.
void receiveSetAbilityCostIsFree(int32_t, const uint8_t* packet, uint32_t)
{
    ActionSetAbilityCostIsFree action(ActorReference::fromGuid(Wire::readActor(packet + 2)),
                                      int32_t(Kiv::Base::readU32(packet + 10)),
                                      int32_t(int16_t(Kiv::Base::readU16(packet + 14))));
    action.post(true, true);
}

// 43: 2 actor, 10 kind, 11 ability id (kAllAbilities stays itself), 15 half
// amount (rounded by the sender), 17 source actor (not read), 25 flags.
void receiveModifyAbilityMaxCooldowns(int32_t, const uint8_t* packet, uint32_t)
{
    const uint8_t flags = packet[25];
    ActionModifyAbilityMaxCooldowns action(
        ActorReference::fromGuid(Wire::readActor(packet + 2)), packet[10], Kiv::Base::readU32(packet + 11),
        (flags & ActionModifyAbilityMaxCooldowns::kRechargeDurationBit) != 0,
        (flags & ActionModifyAbilityMaxCooldowns::kUseCooldownBit) != 0,
        (flags & ActionModifyAbilityMaxCooldowns::kRefillCooldownBit) != 0, Wire::readHalf(packet + 15));
    action.post(true, true);
}

// 44 and 45: as 43 without the flags.
template <class Action>
void receiveAbilityModifier(int32_t, const uint8_t* packet, uint32_t)
{
    Action action(ActorReference::fromGuid(Wire::readActor(packet + 2)), packet[10], Kiv::Base::readU32(packet + 11),
                  AbilityModifier::kNoRounding, Wire::readHalf(packet + 15));
    action.post(true, true);
}

// 2 actor, 10 key A, 14 key B.
void receiveSwapAbilityAlias(int32_t, const uint8_t* packet, uint32_t)
{
    ActionSwapAbilityAlias action(ActorReference::fromGuid(Wire::readActor(packet + 2)),
                                  int32_t(Kiv::Base::readU32(packet + 10)), int32_t(Kiv::Base::readU32(packet + 14)));
    action.post(true, true);
}

// 2 actor, 10 buff id (0: every buff), 18 event hash, 22 flag, 23 and 31 the
// two 64-bit values, 39 the 32-bit value. The action refuses the engine's
// own events.
void receiveSignalBuffEvent(int32_t, const uint8_t* packet, uint32_t)
{
    ActionSignalBuffEvent action(ActorReference::fromGuid(Wire::readActor(packet + 2)),
                                 Kiv::Base::readU64(packet + 10), Kiv::Base::readU32(packet + 18), packet[22],
                                 Kiv::Base::readU64(packet + 23), Kiv::Base::readU64(packet + 31),
                                 Kiv::Base::readU32(packet + 39));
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
    registerPacket(Packets::kSetAbilityCostIsFree, &receiveSetAbilityCostIsFree);
    registerPacket(Packets::kModifyAbilityMaxCooldowns, &receiveModifyAbilityMaxCooldowns);
    registerPacket(Packets::kModifyAbilityMaxCharges, &receiveAbilityModifier<ActionModifyAbilityMaxCharges>);
    registerPacket(Packets::kModifyAbilityRange, &receiveAbilityModifier<ActionModifyAbilityRange>);
    registerPacket(Packets::kSwapAbilityAlias, &receiveSwapAbilityAlias);
    registerPacket(Packets::kSignalBuffEvent, &receiveSignalBuffEvent);
}

} // namespace Kiv::Gameplay
