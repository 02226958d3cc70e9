#include "KivGameplay/Common/Abilities/WaitElements.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>

namespace Kiv::Gameplay {

namespace {

// The owner's authoritative movement controller (else its predictive one)
// runs a move order. A forced move runs while the ability holds the
// owner's movement locked (the lock suspends the controller's own moving,
// not the order), so the order is asked, not the suspended state.
bool ownerIsMoving(const TimelineContext& context)
{
    const MovementController* controller = findMovementController(context.getOwnerActor());
    return controller && controller->hasMovingOrder();
}

} // namespace

// ------------------------------------------------------------ AB_Time

void AB_Time::restart(TimelineContext&)
{
    mElapsed = 0.0f;
    mbFirstUpdatePending = true;
}

float AB_Time::timeToConsume(TimelineContext& context)
{
    return std::max(mDuration.evaluate(context) - mElapsed, 0.0f);
}

void AB_Time::update(TimelineContext& context)
{
    if (mbFirstUpdatePending)
        mbFirstUpdatePending = false;
    else
        mElapsed += context.mDelta;
    mElapsed = std::max(std::min(mElapsed, mDuration.evaluate(context)), 0.0f);
}

bool AB_Time::isFinished(TimelineContext& context)
{
    return mElapsed + kTimelineWaitTolerance >= mDuration.evaluate(context);
}

void AB_Time::estimate(TimelineContext& context, bool& stop, float& seconds)
{
    stop = false;
    seconds = std::max(mDuration.evaluate(context), 0.0f);
}

// ------------------------------------------------------------ AB_Callback

void AB_Callback::update(TimelineContext& context)
{
    if (mpfnCallback)
        mpfnCallback(context);
}

// ------------------------------------------------------------ AB_EstimateStop

void AB_EstimateStop::update(TimelineContext&) {}

void AB_EstimateStop::estimate(TimelineContext&, bool& stop, float& seconds)
{
    stop = true;
    seconds = 0.0f;
}

// ------------------------------------------------------------ AB_DelayUntil

void AB_DelayUntil::restart(TimelineContext&)
{
    mElapsed = 0.0f;
    mbMovementSeen = false;
}

void AB_DelayUntil::update(TimelineContext& context)
{
    mElapsed += context.mDelta;
    if (!mbMovementSeen)
        mbMovementSeen = ownerIsMoving(context);
}

bool AB_DelayUntil::isFinished(TimelineContext& context)
{
    if (mTimeLimit.kind() != kValueNone &&
        mElapsed + kTimelineWaitTolerance >= mTimeLimit.evaluateFloatInTimeline(context, context.getOwnerActor()))
        return true;
    if (!mbWaitForMovement)
        return mpfnPredicate ? mpfnPredicate(context) : true;
    if (!mbMovementSeen && mElapsed <= 0.5f)
        return false;
    return !ownerIsMoving(context);
}

} // namespace Kiv::Gameplay
