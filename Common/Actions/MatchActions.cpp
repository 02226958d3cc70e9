// The player's readiness and links, rating, statistics, assists, scores,
// kill requests and conquest points.
#include "Common/Actions/MatchActions.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSlots.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

// The actors one kill request reaches at most.
constexpr uint32_t kMaxKilled = 64;

// A packet of the id followed by one actor.
void sendActorPacket(uint32_t id, uint32_t size, ActorRef& actor, const char* name)
{
    // The buffer holds 16 bytes but only the first size of them are sent. The id takes bytes 0 to
    // 1 and the actor bytes 2 to 9, so the callers here pass a size of 10; a size above 16 would
    // read past the array.
    uint8_t packet[16] = {};
    Kiv::Base::writeU16(packet, static_cast<uint16_t>(id));
    Kiv::Base::writeU64(packet + 2, wireActorId(actor));
    sendBroadcast(packet, size, name);
}

} // namespace

// Compares by pointer identity. Null is turned away before the loop, so a slot that yields no
// actor can never count as a match for a missing one.
bool isLocalSlotActor(const G::CActor* actor)
{
    if (!actor)
        return false;
    for (uint32_t slot = 0; slot < G::ActorHelpers::kLocalPlayerSlots; ++slot)
        if (PlayerSlots::actor(slot) == actor)
            return true;
    return false;
}

void ActionNotifyPlayerReady::apply()
{
    KIV_LOG(Kiv::Base::kLogInfo, "[ActionNotifyPlayerReady::onExecute] Player ready, uuid: %s", mUuid.c_str());
    const char* uuid = mUuid.c_str();
    raiseGameEvent(kOnPlayerReady, uuid);
}

void ActionNotifyPlayerReady::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    // The text field starts after the two-byte id and fills the rest of the packet: 2 + 37 = 39
    // bytes.
    writeTextField(packet + 2, kUuidSize, mUuid);
    sendBroadcast(packet, kPacketSize, "PktNotifyPlayerReady");
}

void ActionLinkPlayerActor::apply()
{
    G::CActor* actor = mActor.resolve();
    G::CActor* other = mActor2.resolve();
    if (!actor || !other)
        return;
    sendActorMessage(actor, 1, kMsgLink, other);
}

void ActionLinkPlayerActor::replicate()
{
    // The first actor is not written to the packet, yet it has to resolve as well. This is the
    // same condition as in apply, so a link that would do nothing here is not announced either.
    if (!mActor.resolve() || !mActor2.resolve())
        return;
    sendActorPacket(kPacketId, kPacketSize, mActor2, "PktLinkPlayerActor");
}

void ActionInitElo::apply() { mActor.resolve(); }

void ActionInitElo::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeF32(packet + 10, mRating);
    sendBroadcast(packet, kPacketSize, "PktInitElo");
}

void ActionClearPlayerStats::apply()
{
    G::CActor* actor = mActor.resolve();
    // A missing actor becomes a missing info, so the one test below covers both an actor that is
    // gone and an actor without a CPlayerInfo child.
    CPlayerInfo* info = actor ? G::findChild<CPlayerInfo>(actor) : nullptr;
    if (!info)
        return;
    // The two tests are independent rather than an else chain because mode 2 has to pass both.
    // Mode 1 skips this one and passes the next; a value outside 0 to 2 clears nothing.
    if (mMode == 0 || mMode == 2)
        info->mRunStats.clear();
    if (mMode == 1 || mMode == 2)
        info->mLifetimeStats.clear();
}

void ActionClearPlayerStats::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU8(packet + 10, static_cast<uint8_t>(mMode));
    sendBroadcast(packet, kPacketSize, "PktClearPlayerStats");
}

void ActionAwardAssist::apply()
{
    if (G::CActor* actor = mActor.resolve())
        sendActorMessage(actor, 1, kMsgAssist);
}

void ActionAwardAssist::replicate()
{
    if (!mActor.resolve())
        return;
    sendActorPacket(kPacketId, kPacketSize, mActor, "PktAwardAssist");
}

void ActionIncScoreValue::apply() { mActor.resolve(); }

void ActionIncScoreValue::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU32(packet + 10, mScoreKey);
    // The signed change travels as its two's complement byte, so -1 is written as 255 and the
    // reader has to take it back as signed. It sits at offset 14, after the id (2), the actor (8)
    // and the key (4).
    Kiv::Base::writeU8(packet + 14, static_cast<uint8_t>(mChange));
    Kiv::Base::writeU8(packet + 15, mbFlag ? 1 : 0);
    sendBroadcast(packet, kPacketSize, "PktIncScoreValue");
}

void ActionRequestKillActors::apply()
{
    if (!G::isServer())
        return;
    G::CActor* requester = mActor.resolve();
    // The requester has to resolve and then pass either test: being the actor of a player slot, or
    // being a local player actor. Anything else ends the request before the world is searched.
    if (!requester || (!isLocalSlotActor(requester) && !G::ActorHelpers::isLocalPlayerActor(requester)))
        return;
    // Only the two options and the required flags: dead actors are admitted.
    G::ActorQuery query;
    query.mOptions = G::ActorQuery::kRequireStateFlag18 | G::ActorQuery::kIncludeStateFlag14;
    query.mRequiredStateFlags = kRequiredFlags;
    G::CActor* matching[kMaxKilled] = {};
    // All matches are gathered before the first one dies, so what a death changes in the world
    // cannot disturb the search. With no match the count is 0 and the loop below does nothing.
    const uint32_t count = G::collectActorsMatching(query, matching, kMaxKilled, nullptr);
    const G::ActorReference killer(requester);
    for (uint32_t i = 0; i < count; ++i)
        G::ActionActorDie(G::ActorReference(matching[i]), killer, 0, Kiv::Math::Vector3::kZero, 0.0f).execute(false);
}

// Makes no server test of its own, unlike apply, so a client can pass the request on.
void ActionRequestKillActors::replicate() { sendActorPacket(kPacketId, kPacketSize, mActor, "PktRequestKillActors"); }

void ActionAddConquestPoints::apply() {}

void ActionAddConquestPoints::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    // Only the low byte travels, so the points survive the trip within -128 to 127; -5, for
    // example, goes out as 251 and reads back as -5 when taken as signed.
    Kiv::Base::writeU8(packet + 10, static_cast<uint8_t>(mPoints));
    sendBroadcast(packet, kPacketSize, "PktAddConquestPoints");
}

} // namespace Kiv::Solvane
