#pragma once
// Starts one ability of an actor, named by its id, aimed at an actor, a
// point, both, or nothing. Apply decides by the process's roles whether to
// play the ability here (through the caster's CAbilitySet), skip it, or
// forward it to the caster's components (MsgPlayAbilityRequest); mbPlayed
// tells the caller whether it started. Replicated as "PktPlayAbility".
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionPlayAbility : public GameplayAction {
public:
    // How the ability is aimed.
    static constexpr int8_t kAtActor = 0;
    static constexpr int8_t kAtPosition = 1;
    static constexpr int8_t kAtActorAndPosition = 2;
    static constexpr int8_t kNoTarget = 3;

    // Sent to the caster's direct children when a server forwards the play:
    // (u32 ability id, CActor* target, Vector3* position, int target type,
    // uint64_t* source actor guid, int position flag, int extra flag).
    static constexpr uint32_t kMsgPlayAbilityRequest = 0x5c44082b;

    // General form.
    ActionPlayAbility(ActorReference caster, ActorReference target, const Kiv::Math::Vector3& position,
                      int32_t abilityId, int8_t targetType);
    // Without a target.
    ActionPlayAbility(ActorReference caster, int32_t abilityId);
    // At an actor.
    ActionPlayAbility(ActorReference caster, ActorReference target, int32_t abilityId);
    // At a position.
    ActionPlayAbility(ActorReference caster, const Kiv::Math::Vector3& position, int32_t abilityId);
    // At an actor and a position. The caller's target reference is resolved
    // (and so updated in place); when it yields no actor the play becomes a
    // positional one.
    ActionPlayAbility(ActorReference caster, ActorReference& target, const Kiv::Math::Vector3& position,
                      int32_t abilityId);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    ActorReference mpTargetActor; // GUID 0 with the GUID flag: no target
    Kiv::Math::Vector3 mTargetPosition;
    int32_t mAbilityId;
    int8_t mTargetType;
    uint8_t mbIssuedLocally = 0;
    uint8_t mbPlayed = 0;
    uint8_t mbForce = 0;
    uint8_t mbPositionFlag = 0;
    uint8_t mExtraFlag = 0;

private:
    // Asks the caster's ability set; answers whether the ability started.
    bool play(bool force);
};

} // namespace Kiv::Gameplay
