/*
 * Supplies the checks, addressing and field coding that game actions call from apply and
 * replicate, as thin steps over the engine's reference, peer and wire helpers. A replicate fills a
 * byte buffer and hands it to one of the send functions, which differ mainly in what they do when
 * a recipient does not resolve. A recipient is turned into a connection by way of its actor's
 * world id and the peer registered for it. No state is kept here.
 */
#include "Common/Actions/GameActionFrame.h"

#include "KivBase/Strings/BoundedCopy.h"

#include <algorithm>
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::PeerInfo;
using Kiv::Gameplay::PeerInfoManager;

bool hasComponentFlags(const Kiv::Gameplay::Component* component, uint64_t mask)
{
    // One shared bit is enough: flags 6 with mask 3 leave 2, which is true. A null component or a
    // mask of 0 gives false.
    return component && (Kiv::Gameplay::getWorldFlags(component) & mask) != 0;
}

uint64_t wireActorId(ActorRef& reference)
{
    return Kiv::Gameplay::actorGuidOf(reference) & Kiv::Gameplay::Wire::kActorIdMask;
}

bool isSet(const ActorRef& reference)
{
    // Nothing is resolved here, so a non-zero id counts as set even if no such actor exists, while
    // a handle whose actor is gone counts as not set.
    return reference.isGuid() ? reference.guid() != 0 : reference.handle().target() != nullptr;
}

bool recipientAllowsApply(ActorRef& recipient)
{
    CActor* actor = recipient.resolve();
    return !actor || hasComponentFlags(actor, Kiv::Gameplay::kActorFlagLocalPlayer);
}

void sendBroadcast(const uint8_t* packet, uint32_t length, const char* name)
{
    Kiv::Gameplay::sendPacket(-1, packet, length, name);
}

void sendToRecipientElseBroadcast(ActorRef& recipient, const uint8_t* packet, uint32_t length, const char* name)
{
    if (CActor* actor = recipient.resolve()) {
        if (const PeerInfo* peer = PeerInfoManager::findByActor(Kiv::Gameplay::getWorldId(actor)))
            Kiv::Gameplay::sendPacket(peer->mPeerId, packet, length, name);
        // A recipient that resolves but has no peer ends here. Falling through would send a
        // message meant for one player to every connection.
        return;
    }
    sendBroadcast(packet, length, name);
}

void sendToRecipientOnly(ActorRef& recipient, const uint8_t* packet, uint32_t length, const char* name)
{
    CActor* actor = recipient.resolve();
    if (!actor)
        return;
    if (const PeerInfo* peer = PeerInfoManager::findByActor(Kiv::Gameplay::getWorldId(actor)))
        Kiv::Gameplay::sendPacket(peer->mPeerId, packet, length, name);
}

void sendExceptPeer(int32_t excludedPeer, const uint8_t* packet, uint32_t length, const char* name)
{
    if (excludedPeer == -1)
        sendBroadcast(packet, length, name);
    else
        Kiv::Gameplay::sendPacketExcept(excludedPeer, packet, length, name);
}

void sendRequestToServer(const uint8_t* packet, uint32_t length, const char* name)
{
    if (Kiv::Gameplay::isServer())
        return;
    sendBroadcast(packet, length, name);
}

void writeTextField(uint8_t* at, uint32_t size, const std::string& text)
{
    // Clearing first makes the whole field defined, not just the text: "abc" in a field of 8 is
    // three letters and five zeros.
    std::fill(at, at + size, uint8_t(0));
    Kiv::Base::strCopy(reinterpret_cast<char*>(at), size, text.c_str());
}

std::string readTextField(const uint8_t* at, uint32_t size)
{
    return Kiv::Gameplay::Wire::readFixedText(at, size);
}

void writeHalfField(uint8_t* at, float value) { Kiv::Gameplay::Wire::writeHalf(at, value); }

float readHalfField(const uint8_t* at) { return Kiv::Gameplay::Wire::readHalf(at); }

} // namespace Kiv::Solvane
