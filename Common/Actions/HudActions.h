#pragma once
// What the HUD of every machine (or of one player's machine) shows:
// announcements and their cancellation, the closing and highlighting of HUD
// elements, a HUD timer and the event scoreboard. Each apply raises one game
// event; none changes gameplay state.
#include "Common/Actions/GameActionFrame.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Solvane {

// Event arguments, as published (handlers take exactly these types):
// (uint32_t id, CActor* a, CActor* b, int8_t p, uint32_t q, uint32_t r,
// uint32_t s, uint8_t t); the actors are null when not set or stale.
constexpr uint32_t kOnAnnouncement = Kiv::Base::hashFnv1a("gameEvent_onAnnouncement");
constexpr uint32_t kOnCancelAnnouncement = Kiv::Base::hashFnv1a("gameEvent_onCancelAnnouncement");
// (uint32_t element id, CActor* actor or null)
constexpr uint32_t kOnCloseHUDElement = Kiv::Base::hashFnv1a("gameEvent_onCloseHUDElement");
// (uint8_t highlight, uint32_t element id, uint32_t 1)
constexpr uint32_t kOnHighlightHUDElement = Kiv::Base::hashFnv1a("gameEvent_onHighlightHUDElement");
// (uint8_t a, uint8_t b, float time, uint8_t flag 1, uint8_t flag 2)
constexpr uint32_t kOnHUDTimer = 0xafb81e9cu;
// (float value, uint8_t flag 1, uint8_t flag 2)
constexpr uint32_t kOnEventScoreboard = 0x606a88b3u;
// (CActor* player or null): the HUD's pickup button was pressed, and the
// artifacts screen was closed; the level logic of this machine hears them.
constexpr uint32_t kOnPickupPressed = Kiv::Base::hashFnv1a("gameEvent_onPickupPressed");
constexpr uint32_t kOnArtifactsClosed = Kiv::Base::hashFnv1a("gameEvent_onArtifactsClosed");

// An announcement to every HUD, or only to the recipient's when one is set.
class ActionAnnounce : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 169;
    static constexpr uint32_t kPacketSize = 36;

    ActionAnnounce() = default;
    ActionAnnounce(uint32_t announcementId, ActorRef actorA, ActorRef actorB, int8_t p, uint32_t q, uint32_t r,
                   uint32_t s, uint8_t t)
        : mAnnouncementId(announcementId), mActorA(actorA), mActorB(actorB), mP(p), mQ(q), mR(r), mS(s), mT(t)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mAnnouncementId = 0;
    ActorRef mActorA;
    ActorRef mActorB;
    int8_t mP = 0;
    uint32_t mQ = 0;
    uint32_t mR = 0;
    uint32_t mS = 0;
    uint8_t mT = 0;
    ActorRef mRecipient; // not set: every machine
};

class ActionCancelAnnouncement : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 170;
    static constexpr uint32_t kPacketSize = 2;

    ActionCancelAnnouncement() = default;
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
};

// A request from a player's HUD to close an element. Built with an actor
// that does not resolve on a machine with a local player, it names the local
// player of slot 0 instead. The element id travels as its low byte.
class ActionCloseHUDElement : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 185;
    static constexpr uint32_t kPacketSize = 11;

    ActionCloseHUDElement() = default;
    ActionCloseHUDElement(uint32_t elementId, ActorRef actor);
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mElementId = 0;
    ActorRef mActor;
};

class ActionHighlightHudElement : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 186;
    static constexpr uint32_t kPacketSize = 4;

    ActionHighlightHudElement() = default;
    ActionHighlightHudElement(uint32_t elementId, uint8_t highlight, ActorRef recipient = ActorRef())
        : mElementId(elementId), mbHighlight(highlight), mRecipient(recipient)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mElementId = 0; // an i8 on the wire
    uint8_t mbHighlight = 0;
    ActorRef mRecipient;
};

class ActionHUDTimer : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 183;
    static constexpr uint32_t kPacketSize = 7;

    ActionHUDTimer() = default;
    ActionHUDTimer(uint8_t a, uint8_t b, uint8_t flag1, uint8_t flag2, float time)
        : mA(a), mB(b), mbFlag1(flag1), mbFlag2(flag2), mTime(time)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint8_t mA = 0;
    uint8_t mB = 0;
    uint8_t mbFlag1 = 0;
    uint8_t mbFlag2 = 0;
    float mTime = 0.0f; // a half on the wire
};

class ActionEventScoreboard : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 184;
    static constexpr uint32_t kPacketSize = 5;

    ActionEventScoreboard() = default;
    ActionEventScoreboard(uint8_t flag1, uint8_t flag2, float value) : mbFlag1(flag1), mbFlag2(flag2), mValue(value)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint8_t mbFlag1 = 0;
    uint8_t mbFlag2 = 0;
    float mValue = 0.0f; // a half on the wire
};

// A player's press of the pickup button, and the close of the player's
// artifacts screen. The game's packets carry neither: each applies on the
// machine of the press and sends nothing.
class ActionPickupPressed : public Kiv::Gameplay::GameplayAction {
public:
    ActionPickupPressed() = default;
    explicit ActionPickupPressed(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override {}

    ActorRef mActor;
};

class ActionArtifactsClosed : public Kiv::Gameplay::GameplayAction {
public:
    ActionArtifactsClosed() = default;
    explicit ActionArtifactsClosed(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override {}

    ActorRef mActor;
};

} // namespace Kiv::Solvane
