/*
 * Ends aiming locally through a message to the actor's direct children, and builds the matching
 * packet, which takes the same route as an aim so that both reach the same peers.
 */
#include "KivGameplay/Common/Actions/ActionAimCancel.h"

#include "KivGameplay/Common/Actions/ActionAimAt.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

namespace Kiv::Gameplay {

void ActionAimCancel::apply()
{
    if (CActor* actor = mActor.resolve())
        sendToChildren(actor, CAimHandler::kMsgAimCancel);
}

void ActionAimCancel::replicate()
{
    if (!mActor.resolve())
        return;
    // Holds the 16-bit packet id at 0 and the actor's world id at 2; a cancel carries no ability
    // hash.
    uint8_t packet[Packets::kAimCancel.mSize] = {};
    Kiv::Base::writeU16(packet, Packets::kAimCancel.mId);
    Wire::writeActor(packet + 2, getWorldId(mActor.resolve()));
    sendAimPacket(getWorldId(mActor.resolve()), packet, sizeof(packet), Packets::kAimCancel.mpName);
}

} // namespace Kiv::Gameplay
