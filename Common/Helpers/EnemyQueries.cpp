/*
 * Answers where an enemy's attack starts and aims, and which actors its pursuit may pick. Both
 * point functions try the running context first and fall back to the actor handed in.
 */
#include "Common/Helpers/EnemyQueries.h"

#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::EnemyQueries {

namespace G = Kiv::Gameplay;

namespace {

// The first context kind present decides: an ability without an owner answers null, and the buff
// and shot are not tried.
G::CActor* caster(G::BlockContextRef context)
{
    if (G::TimelineContext* ability = context.ability())
        return ability->getOwnerActor();
    if (G::EvalContext* buff = context.buff())
        return buff->getBearer();
    if (G::ShotContext* shot = context.shot())
        return shot->mpShot ? shot->mpShot->getOwner() : nullptr;
    return nullptr;
}

} // namespace

void casterPosition(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector3& out)
{
    G::CActor* source = caster(context);
    if (!source)
        source = actor;
    out = source ? source->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
}

void abilityTargetPoint(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector3& out)
{
    G::TimelineContext* ability = context.ability();
    // An ability context whose mpAbility is null also falls back to the actor's position.
    if (ability && ability->mpAbility)
        out = ability->mpAbility->getTargetPosition();
    else if (actor)
        out = actor->getPosition();
}

void pursuitQuery(G::BlockContextRef, G::ActorQuery& query)
{
    query.setOption(G::ActorQuery::kExcludeTeamZero, true);
    query.setOption(G::ActorQuery::kRequireStateFlag0, true);
    query.setOption(G::ActorQuery::kIncludeStateFlag14, true);
    // Written out as false so that the result does not depend on what the query held for this
    // option before.
    query.setOption(G::ActorQuery::kRequireStateFlag5, false);
}

} // namespace Kiv::Solvane::EnemyQueries
