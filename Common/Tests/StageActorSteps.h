#pragma once
// The small steps the boss and enemy kit tests take on a stage's actors,
// each through the game's own action or block: a base attribute set, a buff
// given or taken, a buff event signalled, and what the actor holds.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstdint>

namespace Kiv::Solvane::Testing::StageSteps {

inline void setBase(Kiv::Gameplay::CActor* actor, uint8_t attribute, float value)
{
    Kiv::Gameplay::ActionModifyAttribute(actor, Kiv::Gameplay::ActionModifyAttribute::kSetBase, attribute, 0, value)
        .execute(false);
}

// The buff with its own duration and the stacks, from no instigator.
inline void give(Kiv::Gameplay::CActor* actor, const char* buff, int32_t stacks = 1)
{
    Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference(), Kiv::Gameplay::ActorReference(actor),
                                   Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, stacks, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

// Every instance of the buff on the actor ends.
inline void take(Kiv::Gameplay::CActor* actor, const char* buff)
{
    Kiv::Gameplay::CancelBuffParams cancel;
    cancel.mBuff = Kiv::Base::hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, false, 0);
}

inline bool holds(Kiv::Gameplay::CActor* actor, const char* buff)
{
    const Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    return set && set->hasBuff(Kiv::Base::hashFnv1a(buff));
}

inline void signal(Kiv::Gameplay::CActor* actor, uint32_t event)
{
    Kiv::Gameplay::ActionSignalBuffEvent(Kiv::Gameplay::ActorReference(actor), event, 0, 0, 0, 0).execute(false);
}

inline float health(Kiv::Gameplay::CActor* actor) { return Kiv::Gameplay::getAttributeVector(actor, 0).x; }
inline float maximumHealth(Kiv::Gameplay::CActor* actor) { return Kiv::Gameplay::getAttributeVector(actor, 1).x; }

} // namespace Kiv::Solvane::Testing::StageSteps
