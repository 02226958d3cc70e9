/*
 * Applies an aim on the local actor and packs it into a fixed-size packet for the other peers. The
 * routing in sendAimPacket is shared with the cancelling of an aim.
 */
#include "KivGameplay/Common/Actions/ActionAimAt.h"

#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

void sendAimPacket(uint64_t actorGuid, const uint8_t* packet, uint32_t length, const char* name)
{
    if (!isServer()) {
        sendPacket(-1, packet, length, name);
        return;
    }
    // The controlling peer is left out because the aim is its own input; with no controller found,
    // nothing is sent.
    if (const PeerInfo* controller = PeerInfoManager::findByActor(actorGuid))
        sendPacketExcept(controller->mPeerId, packet, length, name);
}

void ActionAimAt::apply()
{
    CActor* actor = mActor.resolve();
    if (!actor)
        return;
    auto* abilities = findChild<CAbilitySet>(actor);
    // An actor without an ability set, or without this ability, is not told to aim; replicate does
    // not make this check.
    CAbility* ability = abilities ? abilities->findAbility(mAbilityHash) : nullptr;
    if (!ability)
        return;
    sendToChildren(actor, CAimHandler::kMsgAbilityAimAt, static_cast<const Kiv::Math::Vector3*>(&mAimPoint),
                   static_cast<Component*>(ability), static_cast<int>(mAimFlags));
}

void ActionAimAt::replicate()
{
    if (!mActor.resolve())
        return;
    // Layout by offset: id at 0, actor id at 2, aim point at 10 as three 16-bit halves, ability
    // hash at 16, flags at 20. That fills 21 bytes, so mSize must not be smaller. Peers get the
    // aim point in half precision.
    uint8_t packet[Packets::kAimAt.mSize] = {};
    Kiv::Base::writeU16(packet, Packets::kAimAt.mId);
    Wire::writeActor(packet + 2, getWorldId(mActor.resolve()));
    Wire::writeHalf3(packet + 10, mAimPoint);
    Kiv::Base::writeU32(packet + 16, mAbilityHash);
    packet[20] = mAimFlags;
    sendAimPacket(getWorldId(mActor.resolve()), packet, sizeof(packet), Packets::kAimAt.mpName);
}

} // namespace Kiv::Gameplay
