/*
 * Decodes projectile, visibility, close-game and debug packets into actions that postReceived
 * applies. The three fire packets share their head and tail but differ in the target between them,
 * so fireFrom builds the common part, the handler sets the target, and postFire reads the rest and
 * posts. One handler serves the five debug shapes and tells them apart by the packet id.
 * Registration gives the debug packets a role of their own.
 */
#include "KivGameplay/Common/Actions/ShotPacketReceivers.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionActorDebugString.h"
#include "KivGameplay/Common/Actions/ActionCloseGame.h"
#include "KivGameplay/Common/Actions/ActionDebugDraw.h"
#include "KivGameplay/Common/Actions/ActionDetonateProjectile.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

#include <string>

namespace Kiv::Gameplay {

using Kiv::Base::readF32;
using Kiv::Base::readU32;
using Kiv::Base::readU64;

namespace {

// The fields after the target, which starts at 26: at an actor (an 8-byte
// actor) from 34, with the angle; otherwise (a half3) from 32, without.
ActionFireProjectile fireFrom(const uint8_t* packet, uint32_t at)
{
    // The fixed head is 2 u64, 10 and 18 actors. From `at` come four u32 values and then, at `at`
    // + 16, bytes passed by address; sixteen of them lie before the spawn tag, which both callers
    // place at `at` + 32. The zeros are placeholders, as postFire stores the launch speed and
    // flight time from the packet.
    return ActionFireProjectile(Wire::readActor(packet + 10), Wire::readActor(packet + 18), readU32(packet + at),
                                readU32(packet + at + 4), readU32(packet + at + 8), readU32(packet + at + 12),
                                packet + at + 16, readU64(packet + 2), 0.0f, 0.0f);
}

void postFire(ActionFireProjectile& action, const uint8_t* packet, uint32_t tagAt, int32_t connectionId)
{
    action.setSpawnTag(packet[tagAt]);
    // The target kind must be settled before this call, because only the at-actor packet has a
    // four-byte angle behind the tag. There the tag is at 66, the angle at 67, the floats at 71
    // and 75 and the source actor at 79. For the other two the tag is at 64, the floats at 65 and
    // 69 and the source at 73.
    const uint32_t floats = tagAt + 1 + (action.mTargetKind == ActionFireProjectile::kAtActor ? 4 : 0);
    action.mLaunchSpeed = readF32(packet + floats);
    action.mFlightTime = readF32(packet + floats + 4);
    action.mSourceActorGuid = readU64(packet + floats + 8);
    postReceived(action, connectionId);
}

} // namespace

void receiveFireProjectileAtActor(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionFireProjectile action = fireFrom(packet, 34);
    // Set by hand together with the guid and angle; postFire relies on this kind to step over the
    // angle.
    action.mTargetKind = ActionFireProjectile::kAtActor;
    action.mTargetGuid = Wire::readActor(packet + 26);
    action.mLaunchAngle = readF32(packet + 67);
    postFire(action, packet, 66, connectionId);
}

void receiveFireProjectileToLocation(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The half3 target fills 26 to 31, two bytes less than an actor, so the remaining fields start
    // at 32 and the tag moves from 66 to 64.
    ActionFireProjectile action = fireFrom(packet, 32);
    action.setTargetLocation(Wire::readHalf3(packet + 26));
    postFire(action, packet, 64, connectionId);
}

void receiveFireProjectileInDirection(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionFireProjectile action = fireFrom(packet, 32);
    // The packet has the same layout as the to-location one; only this setter gives the three
    // halves their meaning as a direction.
    action.setDirection(Wire::readHalf3(packet + 26));
    postFire(action, packet, 64, connectionId);
}

// 2 shot id, 10 half3 position, 16 flags, 17 source; always final.
void receiveDetonateProjectile(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionDetonateProjectile action(readU64(packet + 2), Wire::readHalf3(packet + 10), packet[16], true);
    action.mSourceActorGuid = readU64(packet + 17);
    postReceived(action, connectionId);
}

void receiveCloseGame(int32_t connectionId, const uint8_t*, uint32_t)
{
    // The packet's arrival is the whole message, so its bytes are not read.
    ActionCloseGame action;
    postReceived(action, connectionId);
}

void receiveEnterVisibilityVolume(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionEnterVisibilityVolume action(receivedActor(packet + 2));
    postReceived(action, connectionId);
}

void receiveLeaveVisibilityVolume(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionLeaveVisibilityVolume action(receivedActor(packet + 2));
    postReceived(action, connectionId);
}

// 2 actor, 10 char[256] text, 266 f32 seconds.
void receiveActorDebugString(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The text field fills 10 to 265, which puts the seconds at 266 whatever the length of the
    // text. The local string keeps the characters alive until the post has returned.
    const std::string text = Wire::readFixedText(packet + 10, 256);
    ActionActorDebugString action(receivedActor(packet + 2), text.c_str(), readF32(packet + 266));
    postReceived(action, connectionId);
}

// 98 circle: 2 half3, 8 half, 10 u32, 14 half. 99 capsule: 2 and 8 half3,
// 14 half, 16 u32, 20 half. 100 cone: 2 and 8 half3, 14 and 16 half, 18
// u32, 22 half. 101 box and 102 line: 2 and 8 half3, 14 u32, 18 half.
void receiveDebugDraw(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // Read ahead of the switch because all five shapes begin with a half3 at 2.
    const Kiv::Math::Vector3 first = Wire::readHalf3(packet + 2);
    ActionDebugDraw action;
    // The router passes no id to the handler, so it is taken from the packet's first two bytes.
    switch (Kiv::Base::readU16(packet)) {
    case Packets::kDebugDrawCircle.mId:
        // The factories take the u32 ahead of the halves, while here and in the capsule and cone
        // packets a half precedes it on the wire. The assignment replaces the whole action, base
        // fields included, so the origin peer can only be set afterwards, by postReceived.
        action = ActionDebugDraw::circle(first, readU32(packet + 10), Wire::readHalf(packet + 8),
                                         Wire::readHalf(packet + 14));
        break;
    case Packets::kDebugDrawCapsule.mId:
        action = ActionDebugDraw::capsule(first, Wire::readHalf3(packet + 8), readU32(packet + 16),
                                          Wire::readHalf(packet + 14), Wire::readHalf(packet + 20));
        break;
    // The cone has two halves in front of its u32, which pushes that to 18 and the last half to
    // 22.
    case Packets::kDebugDrawCone.mId:
        action = ActionDebugDraw::cone(first, Wire::readHalf3(packet + 8), readU32(packet + 18),
                                       Wire::readHalf(packet + 14), Wire::readHalf(packet + 16),
                                       Wire::readHalf(packet + 22));
        break;
    case Packets::kDebugDrawBox.mId:
        action = ActionDebugDraw::box(first, Wire::readHalf3(packet + 8), readU32(packet + 14),
                                      Wire::readHalf(packet + 18));
        break;
    // Same offsets as the box; the id alone decides which shape is built.
    case Packets::kDebugDrawLine.mId:
        action = ActionDebugDraw::line(first, Wire::readHalf3(packet + 8), readU32(packet + 14),
                                       Wire::readHalf(packet + 18));
        break;
    default:
        // Returning here keeps a default-built action, which describes no shape from the packet,
        // from being posted.
        return;
    }
    postReceived(action, connectionId);
}

void registerShotPacketReceivers(PacketRouter& router)
{
    struct Entry {
        const PacketLayout& layout;
        PacketHandler handler;
        // Kept per row because this table mixes two roles: the shape and debug-string packets
        // register under kRoleDebug, the rest under kRoleWorld.
        uint32_t role;
    };
    // The five shapes share a handler but need separate rows, since id, size and name come from
    // each layout. A new shape needs both a row here and a case in receiveDebugDraw; with the row
    // alone its packets would end in the default branch.
    const Entry entries[] = {
        {Packets::kFireProjectileAtActor, &receiveFireProjectileAtActor, PacketRouter::kRoleWorld},
        {Packets::kFireProjectileToLocation, &receiveFireProjectileToLocation, PacketRouter::kRoleWorld},
        {Packets::kFireProjectileInDirection, &receiveFireProjectileInDirection, PacketRouter::kRoleWorld},
        {Packets::kDetonateProjectile, &receiveDetonateProjectile, PacketRouter::kRoleWorld},
        {Packets::kCloseGame, &receiveCloseGame, PacketRouter::kRoleWorld},
        {Packets::kEnterVisibilityVolume, &receiveEnterVisibilityVolume, PacketRouter::kRoleWorld},
        {Packets::kLeaveVisibilityVolume, &receiveLeaveVisibilityVolume, PacketRouter::kRoleWorld},
        {Packets::kDebugDrawCircle, &receiveDebugDraw, PacketRouter::kRoleDebug},
        {Packets::kDebugDrawCapsule, &receiveDebugDraw, PacketRouter::kRoleDebug},
        {Packets::kDebugDrawCone, &receiveDebugDraw, PacketRouter::kRoleDebug},
        {Packets::kDebugDrawBox, &receiveDebugDraw, PacketRouter::kRoleDebug},
        {Packets::kDebugDrawLine, &receiveDebugDraw, PacketRouter::kRoleDebug},
        {Packets::kActorDebugString, &receiveActorDebugString, PacketRouter::kRoleDebug},
    };
    for (const Entry& entry : entries)
        router.registerPacket(entry.layout.mId, entry.handler, entry.role, entry.layout.mSize, entry.layout.mpName);
}

} // namespace Kiv::Gameplay
