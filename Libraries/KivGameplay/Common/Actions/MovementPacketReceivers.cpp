/*
 * Decodes movement, jump and aim packets into actions that postReceived marks with the sending
 * connection and applies at once. Positions and facings travel as three half floats, six bytes
 * together, which is why the offsets step from 10 to 16 to 22 behind the eight-byte actor field.
 * The correction handler is the exception: it builds no action and messages the resolved actor's
 * children directly.
 */
#include "KivGameplay/Common/Actions/MovementPacketReceivers.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Math/VectorOps.h"
#include "KivGameplay/Common/Actions/ActionAimAt.h"
#include "KivGameplay/Common/Actions/ActionAimCancel.h"
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"
#include "KivGameplay/Common/Actions/ActionJump.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActionStopAt.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

void receiveMoveTo(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The layout is 2 actor, 10 and 16 half3, 22 i32. receiveStopAt reads the same offsets, so a
    // change to one packet does not carry over to the other handler.
    ActionMoveTo action(receivedActor(packet + 2), Wire::readHalf3(packet + 10), Wire::readHalf3(packet + 16),
                        static_cast<int32_t>(Kiv::Base::readU32(packet + 22)));
    postReceived(action, connectionId);
}

void receiveStopAt(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionStopAt action(receivedActor(packet + 2), Wire::readHalf3(packet + 10), Wire::readHalf3(packet + 16),
                        static_cast<int32_t>(Kiv::Base::readU32(packet + 22)));
    postReceived(action, connectionId);
}

void receiveMoveToCorrection(int32_t, const uint8_t* packet, uint32_t)
{
    ActorReference reference = receivedActor(packet + 2);
    // The actor is needed here and now, unlike in the other handlers, which pass the unresolved
    // reference to their action. A correction for an actor that does not resolve is dropped
    // without a log line.
    CActor* actor = reference.resolve();
    if (!actor)
        return;
    const Vector3 position = Wire::readHalf3(packet + 10);
    const Vector3 facing = Wire::readHalf3(packet + 16);
    // The message carries the addresses of two locals, so they are valid only until this function
    // returns; a component that needs the values later has to copy them.
    sendToChildren(actor, kMsgMoveCorrection, &position, &facing);
}

void receiveAutoMoveTo(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The sender's current position (offset 10) is not used.
    const uint64_t target = Wire::readActor(packet + 32);
    // The byte at 31 is signed, so 0xFF becomes -1 and then 0xFFFFFFFF rather than 255. A target
    // id of 0 means no target and gives an empty reference instead of one holding the id 0. The
    // half at 28 is passed last although it precedes both bytes in the packet.
    ActionAutoMoveTo action(receivedActor(packet + 2), Wire::readHalf3(packet + 16), Wire::readHalf3(packet + 22),
                            packet[30], static_cast<uint32_t>(static_cast<int8_t>(packet[31])),
                            target ? ActorReference::fromGuid(target) : ActorReference(),
                            Wire::readHalf(packet + 28));
    postReceived(action, connectionId);
}

void receiveTeleport(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    const Vector3 position = Wire::readHalf3(packet + 10);
    // Tested before the action is built, so a rejected teleport changes nothing.
    if (!Kiv::Math::VectorOps::isFinite(position)) // halves widen to NaN and infinities
        return;
    ActionTeleport action(receivedActor(packet + 2), position, Wire::readHalf3(packet + 16), -1,
                          Kiv::Base::readF32(packet + 22));
    postReceived(action, connectionId);
}

void receiveJump(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionJump action(receivedActor(packet + 2), Wire::readHalf3(packet + 10), Wire::readHalf3(packet + 16),
                      Kiv::Base::readF32(packet + 22));
    postReceived(action, connectionId);
}

void receiveAimAt(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The aim packet has one half3 only, so the u32 follows at 16 and the single byte at 20.
    ActionAimAt action(receivedActor(packet + 2), Wire::readHalf3(packet + 10), Kiv::Base::readU32(packet + 16), packet[20]);
    postReceived(action, connectionId);
}

void receiveAimCancel(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    ActionAimCancel action(receivedActor(packet + 2));
    postReceived(action, connectionId);
}

void registerMovementPacketReceivers(PacketRouter& router)
{
    struct Entry {
        const PacketLayout& layout;
        PacketHandler handler;
    };
    // The table is the only link between a packet id and its handler here: a new receiver needs a
    // row, or it is never registered by this function.
    const Entry entries[] = {
        {Packets::kMoveTo, &receiveMoveTo},       {Packets::kStopAt, &receiveStopAt},
        {Packets::kMoveToCorrection, &receiveMoveToCorrection},
        {Packets::kAutoMoveTo, &receiveAutoMoveTo}, {Packets::kTeleport, &receiveTeleport},
        {Packets::kJump, &receiveJump},           {Packets::kAimAt, &receiveAimAt},
        {Packets::kAimCancel, &receiveAimCancel},
    };
    for (const Entry& entry : entries)
        router.registerPacket(entry.layout.mId, entry.handler, PacketRouter::kRoleWorld, entry.layout.mSize,
                              entry.layout.mpName);
}

} // namespace Kiv::Gameplay
