#pragma once
// Points one of an actor's abilities at a position. Apply tells the actor's
// direct children (MsgAbilityAimAt) when the actor has the ability. Aiming is
// player input: the action writes its own packet, "PktAimAt", which a client
// sends to the server and the server passes on to every peer but the one
// that controls the actor (nowhere when no peer does).
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionAimAt : public GameplayAction {
public:
    ActionAimAt(ActorReference actor, const Kiv::Math::Vector3& aimPoint, uint32_t abilityHash, uint8_t aimFlags)
        : mActor(actor), mAimPoint(aimPoint), mAbilityHash(abilityHash), mAimFlags(aimFlags)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    Kiv::Math::Vector3 mAimPoint;
    uint32_t mAbilityHash;
    uint8_t mAimFlags;
};

// Sends an aim packet the way aiming travels: from a client to its server,
// from the server to every peer but the actor's controller.
void sendAimPacket(uint64_t actorGuid, const uint8_t* packet, uint32_t length, const char* name);

} // namespace Kiv::Gameplay
