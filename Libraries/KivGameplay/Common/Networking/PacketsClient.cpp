#include "KivGameplay/Common/Networking/PacketsClient.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActorPacketReceivers.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionLevelCreate.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCharges.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCooldowns.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityRange.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffStacks.h"
#include "KivGameplay/Common/Actions/ActionPeerLeft.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionPostMatchCelebration.h"
#include "KivGameplay/Common/Actions/ActionSetAbilityCostIsFree.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Actions/ActionSwapAbilityAlias.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Actions/ActionTimeoutBuff.h"
#include "KivGameplay/Common/Actions/EffectPacketReceivers.h"
#include "KivGameplay/Common/Actions/MovementPacketReceivers.h"
#include "KivGameplay/Common/Actions/ScriptVariablePacketReceivers.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Networking/NetworkPing.h"
#include "KivGameplay/Common/Actions/ShotPacketReceivers.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Networking/PeerPackets.h"

#include <string>

namespace Kiv::Gameplay {

namespace {

// The router hands a handler only packets at least as long as registered.

// 2 actor, 10 i16 count, 12 source actor (not read), 20 flags.
void receiveLockNavigation(int32_t, const uint8_t* packet, uint32_t)
{
    const uint8_t flags = packet[20];
    const auto count = int16_t(Kiv::Base::readU16(packet + 10));
    ActionLockNavigation action(receivedActor(packet + 2), (flags & 1) != 0,
                                (flags & 2) != 0, int32_t(count));
    action.post(true, true);
}

// 2 caster, 10 target, 18 half3 position, 24 ability id, 28 i8 type, 29
// position flag, 30 extra flag; 31 (issued here) and 32 (source actor) are
// the sender's and not read.
void receivePlayAbility(int32_t, const uint8_t* packet, uint32_t)
{
    ActionPlayAbility action(receivedActor(packet + 2),
                             receivedActor(packet + 10), Wire::readHalf3(packet + 18),
                             int32_t(Kiv::Base::readU32(packet + 24)), int8_t(packet[28]));
    action.mbPositionFlag = packet[29];
    action.mExtraFlag = packet[30];
    action.post(true, true);
}

// 2 actor, 10 mode, 11 i8 charge-gained slot, 12 charge id, 16 half amount,
// 18 notify, 19 source actor (not read).
void receiveModifyAbilityCharge(int32_t, const uint8_t* packet, uint32_t)
{
    ActionModifyAbilityCharge action(receivedActor(packet + 2), packet[10],
                                     Kiv::Base::readU32(packet + 12), ActionModifyAbilityCharge::kNoRounding,
                                     packet[18] != 0, Wire::readHalf(packet + 16));
    action.setChargeGainedSlot(int8_t(packet[11]));
    action.post(true, true);
}

// No payload the client uses: the match itself arrives as world packets.
void receiveMatchCreate(int32_t, const uint8_t*, uint32_t) {}

// The server finished sending the world: the session's delegate hears of it.
void receiveWorldSyncComplete(int32_t, const uint8_t*, uint32_t)
{
    if (CGameSession* session = CGameSession::findLive())
        session->onWorldSyncComplete();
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

ActorReference actorAt(const uint8_t* at) { return receivedActor(at); }

// 2 actor, 10 i8 operation, 11 index, 12 i8 slot key (sign-extended), 13 f32.
void receiveModifyAttribute(int32_t, const uint8_t* packet, uint32_t)
{
    const float amount = Kiv::Base::readF32(packet + 13);
    if (!receivedAmountIsFinite(amount, "PktModifyAttribute"))
        return;
    ActionModifyAttribute action(actorAt(packet + 2), int8_t(packet[10]), packet[11], int32_t(int8_t(packet[12])),
                                 amount);
    action.post(true, true);
}

// Both apply forms; the values the basic one lacks are 0. The user word is
// not sent: 0. The trailing u64 becomes the action's source actor.
void postApplyBuff(const uint8_t* packet, float duration, int32_t stacks, const uint8_t* full, uint64_t source)
{
    int32_t intParam3 = 0;
    int32_t intParam4 = 0;
    float floats[3] = {};
    int32_t intParam1 = 0;
    int32_t intParam2 = 0;
    if (full) {
        intParam3 = int32_t(Kiv::Base::readU32(full + 34));
        intParam4 = int32_t(Kiv::Base::readU32(full + 38));
        for (int i = 0; i < 3; ++i)
            floats[i] = Wire::readHalf(full + 42 + 2 * i);
        intParam1 = int16_t(Kiv::Base::readU16(full + 48));
        intParam2 = int16_t(Kiv::Base::readU16(full + 50));
    }
    ActionApplyBuff action(actorAt(packet + 10), actorAt(packet + 18), Kiv::Base::readU32(packet + 26),
                           Kiv::Base::readU32(packet + 30), intParam3, intParam4, 0, duration, stacks, floats[0],
                           floats[1], floats[2], intParam1, intParam2);
    action.setBuffGuid(Kiv::Base::readU64(packet + 2));
    action.mSourceActorGuid = source;
    action.post(true, true);
}

// 2 buff id, 10 source, 18 target, 26 hash, 30 A, 34 half B, 36 i16 C, 38 u64.
void receiveApplyBuffBasic(int32_t, const uint8_t* packet, uint32_t)
{
    postApplyBuff(packet, Wire::readHalf(packet + 34), int16_t(Kiv::Base::readU16(packet + 36)), nullptr,
                  Kiv::Base::readU64(packet + 38));
}

// As the basic form up to 30 A, then 34 I, 38 J, 42 half F, G, H, 48 i16 D,
// 50 i16 E, 52 half B, 54 i16 C, 56 u64.
void receiveApplyBuff(int32_t, const uint8_t* packet, uint32_t)
{
    postApplyBuff(packet, Wire::readHalf(packet + 52), int16_t(Kiv::Base::readU16(packet + 54)), packet,
                  Kiv::Base::readU64(packet + 56));
}

// 2 buff id, 10 actor, 18 u64 (not read).
void receiveCancelBuff(int32_t, const uint8_t* packet, uint32_t)
{
    ActionCancelBuff(actorAt(packet + 10), Kiv::Base::readU64(packet + 2)).post(true, true);
}

// 2 hash, 6 actor, 14 u64 (not read).
void receiveCancelBuffByName(int32_t, const uint8_t* packet, uint32_t)
{
    ActionCancelBuff(actorAt(packet + 6), Kiv::Base::readU32(packet + 2)).post(true, true);
}

// 2 buff id, 10 actor, 18 half seconds, 20 u64 (not read).
void receiveModifyBuffDuration(int32_t, const uint8_t* packet, uint32_t)
{
    ActionModifyBuffDuration(actorAt(packet + 10), Kiv::Base::readU64(packet + 2), Wire::readHalf(packet + 18))
        .post(true, true);
}

// 2 buff id, 10 actor, 18 i32 change, 22 u64 (not read).
void receiveModifyBuffStacks(int32_t, const uint8_t* packet, uint32_t)
{
    ActionModifyBuffStacks(actorAt(packet + 10), Kiv::Base::readU64(packet + 2),
                           int32_t(Kiv::Base::readU32(packet + 18)))
        .post(true, true);
}

// 2 buff id, 10 bearer.
void receiveTimeoutBuff(int32_t, const uint8_t* packet, uint32_t)
{
    ActionTimeoutBuff(actorAt(packet + 10), Kiv::Base::readU64(packet + 2)).post(true, true);
}

// 2 actor, 10 i32 charge or ability id, 14 i16 free count.
void receiveSetAbilityCostIsFree(int32_t, const uint8_t* packet, uint32_t)
{
    ActionSetAbilityCostIsFree action(receivedActor(packet + 2),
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
        receivedActor(packet + 2), packet[10], Kiv::Base::readU32(packet + 11),
        (flags & ActionModifyAbilityMaxCooldowns::kRechargeDurationBit) != 0,
        (flags & ActionModifyAbilityMaxCooldowns::kUseCooldownBit) != 0,
        (flags & ActionModifyAbilityMaxCooldowns::kRefillCooldownBit) != 0, Wire::readHalf(packet + 15));
    action.post(true, true);
}

// 44 and 45: as 43 without the flags.
template <class Action>
void receiveAbilityModifier(int32_t, const uint8_t* packet, uint32_t)
{
    Action action(receivedActor(packet + 2), packet[10], Kiv::Base::readU32(packet + 11),
                  AbilityModifier::kNoRounding, Wire::readHalf(packet + 15));
    action.post(true, true);
}

// 2 actor, 10 key A, 14 key B.
void receiveSwapAbilityAlias(int32_t, const uint8_t* packet, uint32_t)
{
    ActionSwapAbilityAlias action(receivedActor(packet + 2),
                                  int32_t(Kiv::Base::readU32(packet + 10)), int32_t(Kiv::Base::readU32(packet + 14)));
    action.post(true, true);
}

// 2 actor, 10 buff id (0: every buff), 18 event hash, 22 flag, 23 and 31 the
// two 64-bit values, 39 the 32-bit value. The action refuses the engine's
// own events.
void receiveSignalBuffEvent(int32_t, const uint8_t* packet, uint32_t)
{
    ActionSignalBuffEvent action(receivedActor(packet + 2),
                                 Kiv::Base::readU64(packet + 10), Kiv::Base::readU32(packet + 18), packet[22],
                                 Kiv::Base::readU64(packet + 23), Kiv::Base::readU64(packet + 31),
                                 Kiv::Base::readU32(packet + 39));
    action.post(true, true);
}

void registerPacket(const PacketLayout& layout, PacketHandler handler, uint32_t roleMask = PacketRouter::kRoleWorld)
{
    PacketRouter::instance().registerPacket(layout.mId, handler, roleMask, layout.mSize, layout.mpName);
}

} // namespace

void registerClientPackets()
{
    registerPeerPacketReceivers(PacketRouter::instance());
    NetworkPing::registerReplyReceiver(PacketRouter::instance());
    registerPacket(Packets::kMatchCreate, &receiveMatchCreate);
    registerPacket(Packets::kWorldSyncComplete, &receiveWorldSyncComplete);
    registerPacket(Packets::kPlayAbility, &receivePlayAbility);
    registerPacket(Packets::kModifyAbilityCharge, &receiveModifyAbilityCharge);
    registerPacket(Packets::kModifyAttribute, &receiveModifyAttribute);
    registerPacket(Packets::kApplyBuffBasic, &receiveApplyBuffBasic);
    registerPacket(Packets::kApplyBuff, &receiveApplyBuff);
    registerPacket(Packets::kCancelBuff, &receiveCancelBuff);
    registerPacket(Packets::kCancelBuffByName, &receiveCancelBuffByName);
    registerPacket(Packets::kModifyBuffDuration, &receiveModifyBuffDuration);
    registerPacket(Packets::kModifyBuffStacks, &receiveModifyBuffStacks);
    registerPacket(Packets::kTimeoutBuff, &receiveTimeoutBuff);
    registerPacket(Packets::kLockNavigation, &receiveLockNavigation);
    registerPacket(Packets::kPeerLeft, &receivePeerLeft, PacketRouter::kRoleSession);
    registerPacket(Packets::kPeerSetActor, &receivePeerSetActor);
    registerPacket(Packets::kPlayerLeave, &receivePlayerLeave, PacketRouter::kRoleSession);
    registerPacket(Packets::kPostMatchCelebration, &receivePostMatchCelebration);
    registerPacket(Packets::kSwitchGameMode, &receiveSwitchGameMode);
    registerPacket(Packets::kMatchEnd, &receiveMatchEnd);
    registerPacket(Packets::kLevelCreate, &receiveLevelCreate);
    registerPacket(Packets::kSetAbilityCostIsFree, &receiveSetAbilityCostIsFree);
    registerPacket(Packets::kModifyAbilityMaxCooldowns, &receiveModifyAbilityMaxCooldowns);
    registerPacket(Packets::kModifyAbilityMaxCharges, &receiveAbilityModifier<ActionModifyAbilityMaxCharges>);
    registerPacket(Packets::kModifyAbilityRange, &receiveAbilityModifier<ActionModifyAbilityRange>);
    registerPacket(Packets::kSwapAbilityAlias, &receiveSwapAbilityAlias);
    registerPacket(Packets::kSignalBuffEvent, &receiveSignalBuffEvent);
    // The movement, aim and jump packets.
    registerMovementPacketReceivers(PacketRouter::instance());
    registerScriptVariablePacketReceivers(PacketRouter::instance());
    // The actor lifecycle, damage report and actor state packets.
    registerActorPacketReceivers(PacketRouter::instance());
    // The flyout, level shader and sound response packets.
    registerEffectPacketReceivers(PacketRouter::instance());
    // The projectile, visibility-volume, close-game and debug packets.
    registerShotPacketReceivers(PacketRouter::instance());
}

} // namespace Kiv::Gameplay
