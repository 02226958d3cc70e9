/*
 * Turns received packets into actions. Each receiver here reads its fields at fixed offsets from
 * the start of the packet, with the first field at byte 2, builds the action on the stack and
 * hands it to postReceived with the connection it came from. Packets whose position or amount
 * fails its check are dropped before that, except for actor creation, which falls back to the
 * origin. registerActorPacketReceivers must have run before the router can call them, and it also
 * gives the router the sizes that the fixed offsets rely on.
 */
#include "KivGameplay/Common/Actions/ActorPacketReceivers.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/VectorOps.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionModifyVisibility.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveHeal.h"
#include "KivGameplay/Common/Actions/ActionSetInitialActorFlags.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Actions/ActionStateChanged.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

using Kiv::Base::readF32;
using Kiv::Base::readU32;
using Kiv::Base::readU64;

// 2 world id, 10 archetype, 14 design key, 18 name hash, 22 half3 position,
// 28 half3 facing, 34 spawn flags. Later packets name the new actor, so one
// whose position is not a number is still made, at the origin.
void receiveActorCreate(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The bare id is passed on instead of a reference, because there is no actor to look up yet.
    const uint64_t actor = Wire::readActor(packet + 2);
    // A half3 takes three 2-byte halves, so the position fills bytes 22 to 27 and the facing
    // starts at 28.
    Kiv::Math::Vector3 position = Wire::readHalf3(packet + 22);
    // One bad component is enough to replace the whole vector: (5, NaN, 7) becomes (0, 0, 0), not
    // (5, 0, 7).
    if (!Kiv::Math::VectorOps::isFinite(position)) {
        KIV_LOG(Kiv::Base::kLogWarning, "PktActorCreate: actor %llx has no numeric position; made at the origin",
                (unsigned long long)actor);
        position = {0.0f, 0.0f, 0.0f};
    }
    ActionActorCreate action(readU32(packet + 10), readU32(packet + 14), readU32(packet + 18), actor, position,
                             Wire::readHalf3(packet + 28), packet[34]);
    postReceived(action, connectionId);
}

// 2 actor: destroyed with its siblings told.
void receiveActorDestroy(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionActorDestroy action(Wire::readActor(packet + 2), true);
    postReceived(action, connectionId);
}

// 2 actor, 10 half3 position, 16 half3 facing, 22 spawn flags; a position
// that is not a number places nothing.
void receiveActorSpawn(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    const Kiv::Math::Vector3 position = Wire::readHalf3(packet + 10);
    // Nothing is posted, so the actor keeps the state it had; no origin is put in, as creation
    // does.
    if (!Kiv::Math::VectorOps::isFinite(position)) // halves widen to NaN and infinities
        return;
    ActionActorSpawn action(receivedActor(packet + 2), position, Wire::readHalf3(packet + 16), packet[22]);
    postReceived(action, connectionId);
}

// 2 actor; nothing else is read.
void receiveHeroReady(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionHeroReady action(receivedActor(packet + 2));
    postReceived(action, connectionId);
}

// 2 observer, 10 observed, 18 value.
void receiveModifyVisibility(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionModifyVisibility action(receivedActor(packet + 2), receivedActor(packet + 10), packet[18]);
    postReceived(action, connectionId);
}

// 2 reporting actor, 10 victim (both looked up now; a missing one leaves
// its handle empty), 18 f32 into both results, 22 u64 hit flags.
void receivePostReceiveDamage(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    DamageRecord record;
    // The record holds handles, not references, so the ids must be turned into actors here and
    // cannot wait until the action is applied.
    record.mSource.set(findActorByGuid(Wire::readActor(packet + 2)));
    record.mTarget.set(findActorByGuid(Wire::readActor(packet + 10)));
    const float amount = readF32(packet + 18);
    // A rejected amount drops the whole packet, hit flags included, so no action carries it
    // further.
    if (!receivedAmountIsFinite(amount, "PktPostReceiveDamage"))
        return;
    record.mResult[0] = amount;
    record.mResult[1] = amount;
    record.mFlags = readU64(packet + 22);
    ActionPostReceiveDamage action(record);
    postReceived(action, connectionId);
}

// 2 healer, 10 healed, 18 f32 amount.
void receivePostReceiveHeal(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    const float amount = readF32(packet + 18);
    if (!receivedAmountIsFinite(amount, "PktPostReceiveHeal"))
        return;
    ActionPostReceiveHeal action(receivedActor(packet + 2), receivedActor(packet + 10), amount);
    postReceived(action, connectionId);
}

// 2 actor, 10, 12, 14 half red, green, blue.
void receiveSetUniformColor(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionSetUniformColor action(receivedActor(packet + 2), Wire::readHalf(packet + 10), Wire::readHalf(packet + 12),
                                 Wire::readHalf(packet + 14));
    postReceived(action, connectionId);
}

// 2 victim, 10 killer (0: none), 18 i32 hit kind, 22 f32 hit weight, 26
// three f32 hit direction.
void receiveActorDie(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The packet holds the weight at 22 before the direction at 26, while the action takes the
    // direction first, so the arguments below do not follow the offsets.
    const Kiv::Math::Vector3 direction{readF32(packet + 26), readF32(packet + 30), readF32(packet + 34)};
    // The hit kind is signed: bytes ff ff ff ff read as 0xffffffff and become -1.
    ActionActorDie action(receivedActor(packet + 2), receivedActor(packet + 10), static_cast<int32_t>(readU32(packet + 18)),
                          direction, readF32(packet + 22));
    postReceived(action, connectionId);
}

// 2 actor, 10 revive mode.
void receiveActorRevive(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionActorRevive action(receivedActor(packet + 2), packet[10]);
    postReceived(action, connectionId);
}

// 2 actor, 10 u64 flags.
void receiveSetInitialActorFlags(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionSetInitialActorFlags action(receivedActor(packet + 2), readU64(packet + 10));
    postReceived(action, connectionId);
}

// 2 actor, 10 team byte (stored as sent).
void receiveSetTeam(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionSetTeam action(receivedActor(packet + 2), packet[10]);
    postReceived(action, connectionId);
}

// 2 actor (0: the level), 10 i32 state id, 14 u32 value.
void receiveStateChanged(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    const uint64_t actor = Wire::readActor(packet + 2);
    // An id of 0 becomes an empty reference, whose isGuid() is false and guid() 0. An actor that
    // is not found keeps its nonzero guid() after resolve(), so the level and a missing actor can
    // still be told apart.
    ActionStateChanged action(actor ? ActorReference::fromGuid(actor) : ActorReference(),
                              static_cast<int32_t>(readU32(packet + 10)), readU32(packet + 14));
    postReceived(action, connectionId);
}

void registerActorPacketReceivers(PacketRouter& router)
{
    struct Entry {
        // A reference, so id, size and name all come from the one layout and cannot drift apart.
        const PacketLayout& layout;
        PacketHandler handler;
    };
    // A new packet needs a line here, or its receiver is not registered by this function.
    const Entry entries[] = {
        {Packets::kActorCreate, &receiveActorCreate},
        {Packets::kActorDestroy, &receiveActorDestroy},
        {Packets::kActorSpawn, &receiveActorSpawn},
        {Packets::kHeroReady, &receiveHeroReady},
        {Packets::kModifyVisibility, &receiveModifyVisibility},
        {Packets::kPostReceiveDamage, &receivePostReceiveDamage},
        {Packets::kPostReceiveHeal, &receivePostReceiveHeal},
        {Packets::kSetUniformColor, &receiveSetUniformColor},
        {Packets::kActorDie, &receiveActorDie},
        {Packets::kActorRevive, &receiveActorRevive},
        {Packets::kSetInitialActorFlags, &receiveSetInitialActorFlags},
        {Packets::kSetTeam, &receiveSetTeam},
        {Packets::kStateChanged, &receiveStateChanged},
        {Packets::kSyncHealth, &CCombatable::onSyncHealth},
    };
    // The size is what lets receivers read without checking the length: receiveActorCreate reads
    // packet[34], so its layout must be at least 35 bytes.
    for (const Entry& entry : entries)
        router.registerPacket(entry.layout.mId, entry.handler, PacketRouter::kRoleWorld, entry.layout.mSize,
                              entry.layout.mpName);
}

} // namespace Kiv::Gameplay
