/*
 * Turns a FacingParams record into one faceTowards call on the ability, working out point and rate
 * afresh at each update. A correction, when asked for, is built afterwards from the owner's
 * position and forward vector as that call left them.
 */
#include "KivGameplay/Common/Abilities/FacingElement.h"

#include "KivGameplay/Common/Actions/ActionMoveToCorrection.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

void AB_SetFacingDirection::update(TimelineContext& context)
{
    CAbility* ability = context.mpAbility;
    if (!ability)
        return;
    if (mParams.mbSendCorrection && !isServer()) {
        ability->releaseFacing();
        return;
    }
    CActor* owner = context.getOwnerActor();
    // The point is evaluated in mode 4 only; other modes pass the zero vector.
    const Vector3 point = mParams.mMode == 4 ? mParams.mPoint.evaluate(context, owner) : Vector3::kZero;
    const float rate =
        mParams.mRate.kind() != kValueNone ? mParams.mRate.evaluateFloatInTimeline(context, owner) : -1.0f;
    ability->faceTowards(mParams.mMode, point, mParams.mbOptionA, mParams.mbOptionB, mParams.mbOptionD,
                         static_cast<int32_t>(mParams.mOptionWord), mParams.mbOptionC, mParams.mLifetime, rate);
    if (!mParams.mbSendCorrection || !owner)
        return;
    // A forward vector that cannot be normalised, such as (0, 0, 0), is replaced by the unit X
    // axis, so the correction carries a usable direction.
    ActionMoveToCorrection correction(ActorReference(owner), owner->getPosition(),
                                      normaliseOr(owner->getForward(), Vector3::kUnitX));
    correction.mSourceActorGuid = context.getAuthorityActorId();
    correction.execute(false);
}

} // namespace Kiv::Gameplay
