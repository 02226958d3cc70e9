/*
 * Turns each HUD action into one game event on this machine and, for those that travel, into a
 * small packet for the others. Announcements and highlights may name a recipient, which both gates
 * the local event and picks the connection. The types passed to each raise are part of the
 * contract with subscribers, so changing a member's type also changes the event. The pickup and
 * artifacts actions have only their local half here.
 */
#include "Common/Actions/HudActions.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;

namespace {

// Any non-zero value counts as set, so flags 4 and 0 give 1, and flags 1 and 1 give 3.
uint8_t flagBits(uint8_t flag1, uint8_t flag2) { return uint8_t((flag1 ? 1 : 0) | (flag2 ? 2 : 0)); }

} // namespace

void ActionAnnounce::apply()
{
    if (!recipientAllowsApply(mRecipient))
        return;
    // An actor that does not resolve is passed as null, and the event is still raised.
    raiseGameEvent(kOnAnnouncement, mAnnouncementId, mActorA.resolve(), mActorB.resolve(), mP, mQ, mR, mS, mT);
}

void ActionAnnounce::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU32(packet + 2, mAnnouncementId);
    // wireActorId lets an id that was never looked up on this machine travel on unchanged, instead
    // of being lost as 0.
    Kiv::Base::writeU64(packet + 6, wireActorId(mActorA));
    Kiv::Base::writeU64(packet + 14, wireActorId(mActorB));
    // The sign survives only as bits: -1 is written as 255, and a reader has to cast it back to
    // int8_t. The single byte also leaves the following 32-bit fields at odd offsets.
    Kiv::Base::writeU8(packet + 22, uint8_t(mP));
    Kiv::Base::writeU32(packet + 23, mQ);
    Kiv::Base::writeU32(packet + 27, mR);
    Kiv::Base::writeU32(packet + 31, mS);
    Kiv::Base::writeU8(packet + 35, mT);
    // The recipient itself is not written to the packet; it only decides where the packet goes.
    sendToRecipientElseBroadcast(mRecipient, packet, kPacketSize, "PktAnnounce");
}

// Carries no announcement id, so a subscriber cannot tell from the event which announcement was
// meant.
void ActionCancelAnnouncement::apply() { raiseGameEvent(kOnCancelAnnouncement); }

void ActionCancelAnnouncement::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    sendBroadcast(packet, kPacketSize, "PktCancelAnnouncement");
}

ActionCloseHUDElement::ActionCloseHUDElement(uint32_t elementId, ActorRef actor) : mElementId(elementId), mActor(actor)
{
    // The replacement happens at construction, so apply and replicate both work with the same
    // actor. Without a local player the given reference is kept as it is.
    if (!mActor.resolve() && Kiv::Gameplay::ActorHelpers::hasLocalPlayerActor())
        mActor = ActorRef(Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0));
}

void ActionCloseHUDElement::apply() { raiseGameEvent(kOnCloseHUDElement, mElementId, mActor.resolve()); }

void ActionCloseHUDElement::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU8(packet + 2, uint8_t(mElementId));
    Kiv::Base::writeU64(packet + 3, wireActorId(mActor));
    // A dedicated server tells only the actor's own machine.
    if (!Kiv::Gameplay::ActorHelpers::hasLocalPlayerActor())
        sendToRecipientOnly(mActor, packet, kPacketSize, "PktCloseHUDElement");
    else
        sendBroadcast(packet, kPacketSize, "PktCloseHUDElement");
}

void ActionHighlightHudElement::apply()
{
    if (!recipientAllowsApply(mRecipient))
        return;
    // The highlight comes before the element id, the reverse of the constructor. The cast on 1 is
    // needed, since a plain 1 would be published as an int and handlers take exact types.
    raiseGameEvent(kOnHighlightHUDElement, mbHighlight, mElementId, uint32_t(1));
}

void ActionHighlightHudElement::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU8(packet + 2, uint8_t(mElementId));
    Kiv::Base::writeU8(packet + 3, flagBits(mbHighlight, 0));
    sendToRecipientElseBroadcast(mRecipient, packet, kPacketSize, "PktHighlightHudElement");
}

// The time stands third here but last in the constructor.
void ActionHUDTimer::apply() { raiseGameEvent(kOnHUDTimer, mA, mB, mTime, mbFlag1, mbFlag2); }

void ActionHUDTimer::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU8(packet + 2, mA);
    Kiv::Base::writeU8(packet + 3, mB);
    // A half takes two bytes, which puts the flags at 6. Receivers may see a slightly smaller time
    // than the local event: 2049 is truncated to 2048.
    writeHalfField(packet + 4, mTime);
    Kiv::Base::writeU8(packet + 6, flagBits(mbFlag1, mbFlag2));
    sendBroadcast(packet, kPacketSize, "PktHUDTimer");
}

void ActionEventScoreboard::apply() { raiseGameEvent(kOnEventScoreboard, mValue, mbFlag1, mbFlag2); }

void ActionEventScoreboard::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    // Rounded toward zero like the timer's time, while the local event gets the full float.
    writeHalfField(packet + 2, mValue);
    Kiv::Base::writeU8(packet + 4, flagBits(mbFlag1, mbFlag2));
    sendBroadcast(packet, kPacketSize, "PktEventScoreboard");
}

// Raised with null when the actor does not resolve, so subscribers have to allow for it.
void ActionPickupPressed::apply() { raiseGameEvent(kOnPickupPressed, mActor.resolve()); }

void ActionArtifactsClosed::apply() { raiseGameEvent(kOnArtifactsClosed, mActor.resolve()); }

} // namespace Kiv::Solvane
