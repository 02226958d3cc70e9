/*
 * Answers yes or no questions about the buffs on an actor or on the owner of a running timeline,
 * and supplies two small callbacks. The named conditions differ only in the buff name they hash
 * and all end in ownerCarries, while actorHasBuff reads the buff set of the actor it is given.
 * Nothing is cached, so each call sees the state of that moment.
 */
#include "Common/Helpers/BossFightConditions.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint64_t kChaseOptionsOn = 0x40 | 0x80;
constexpr uint64_t kChaseOptionsOff = 0x1000;

// The null test comes first, so a timeline without an owner reads as not carrying the buff and
// hasBuffStacks never gets a null actor.
bool ownerCarries(G::TimelineContext& context, uint32_t buff)
{
    G::CActor* owner = context.getOwnerActor();
    return owner && G::hasBuffStacks(owner, buff, 0);
}

} // namespace

bool actorHasBuff(G::CActor* actor, uint32_t buff)
{
    const G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
    return set && set->hasBuff(buff);
}

void chaseTargetFilter(G::BlockContextRef, G::ActorQuery& query)
{
    query.setOption(kChaseOptionsOn, true);
    // One setOption call gives a single on or off value to its whole mask, so the bits to clear
    // need a call apart from the bits to set.
    query.setOption(kChaseOptionsOff, false);
    query.includeStateFlag14();
}

Kiv::Math::Vector3 ownerPositionPoint(G::TimelineContext& context)
{
    // A caller cannot tell a missing owner from an owner standing at the origin, since both give
    // the zero vector.
    const G::CActor* owner = context.getOwnerActor();
    return owner ? owner->getPosition() : Kiv::Math::Vector3::kZero;
}

namespace TWFightConditions {
bool ownerHardMode(G::TimelineContext& context) { return ownerCarries(context, hashFnv1a("Buff_Boss_TW_HardMode")); }
bool ownerFriendDead(G::TimelineContext& context)
{
    return ownerCarries(context, hashFnv1a("Buff_Boss_TW_FriendDead"));
}
bool ownerInPhase3(G::TimelineContext& context) { return ownerCarries(context, hashFnv1a("Buff_Phase3_TWFight")); }
} // namespace TWFightConditions

namespace MechConditions {
bool ownerHardMode(G::TimelineContext& context)
{
    return ownerCarries(context, hashFnv1a("Buff_Boss_GrimVelkMech_HardMode"));
}
bool ownerVariantA(G::TimelineContext& context)
{
    return ownerCarries(context, hashFnv1a("Buff_Boss_GrimVelkMech_Variant_A"));
}
bool ownerVariantB(G::TimelineContext& context)
{
    return ownerCarries(context, hashFnv1a("Buff_Boss_GrimVelkMech_Variant_B"));
}
bool ownerVariantC(G::TimelineContext& context)
{
    return ownerCarries(context, hashFnv1a("Buff_Boss_GrimVelkMech_Variant_C"));
}
} // namespace MechConditions

} // namespace Kiv::Solvane
