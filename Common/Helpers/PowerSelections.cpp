/*
 * Sets up actor queries and ordering points from the bearer of the buff in the block context. Each
 * callback resolves the bearer through bearerOf, which gives null when the context has no buff or
 * the buff no bearer, and each has its own answer for that case.
 */
#include "Common/Helpers/PowerSelections.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

namespace {

Kiv::Gameplay::CActor* bearerOf(const Kiv::Gameplay::BlockContextRef& context)
{
    Kiv::Gameplay::EvalContext* buff = context.buff();
    return buff ? buff->getBearer() : nullptr;
}

} // namespace

void enemiesAroundBearer(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query)
{
    Kiv::Gameplay::CActor* bearer = bearerOf(context);
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    // Distance 0 in front puts the centre on the bearer itself, whichever way it faces.
    query.setCenterInFront(bearer, 0.0f);
    query.setUseBodyRadius(true, kAroundBearerBodyScale);
}

void negatedBearerPosition(Kiv::Gameplay::BlockContextRef context, Kiv::Math::Vector3& point)
{
    Kiv::Gameplay::CActor* bearer = bearerOf(context);
    const Kiv::Math::Vector3 at = bearer ? bearer->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    // Written even without a bearer; negating the origin then gives negative zeros, which still
    // compare equal to 0.
    point = {-at.x, -at.y, -at.z};
}

void bearerPosition(Kiv::Gameplay::BlockContextRef context, Kiv::Math::Vector3& point)
{
    Kiv::Gameplay::CActor* bearer = bearerOf(context);
    point = bearer ? bearer->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
}

} // namespace Kiv::Solvane
