#include "KivGameplay/Common/Movement/NavigationTargetProviders.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Behavior/BehaviorMath.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"

namespace Kiv::Gameplay {

namespace Ops = BehaviorMath;
using Kiv::Math::Vector3;

// --- AgentTargetProvider ----------------------------------------------------

AgentTargetProvider::AgentTargetProvider(CNavAgent* agent) : mAgent(agent) {}

CNavAgent* AgentTargetProvider::agent() { return componentAs<CNavAgent>(mAgent.resolve()); }

void AgentTargetProvider::report(CNavAgent* agent, TargetInfo& target, uint32_t kind, uint64_t actorId)
{
    target.mPosition = agent->getPosition();
    target.mFacing = agent->getFacing();
    target.mKind = kind;
    target.mActorId = actorId;
}

bool AgentTargetProvider::isFollowing(const CNavAgent* agent) { return (agent->mFlags & CNavAgent::kFlagFollowing) != 0; }

const Vector3* AgentTargetProvider::getGoal()
{
    if (CNavAgent* live = agent())
        mGoal = live->getPathEnd();
    return &mGoal;
}

float AgentTargetProvider::getSpeed(const Vector3&)
{
    CNavAgent* live = agent();
    return live && isFollowing(live) ? live->getSpeed() : 0.0f;
}

// --- NavigateTargetProvider -------------------------------------------------

NavigateTargetProvider::NavigateTargetProvider(CNavAgent* agent, const Vector3& start, const Vector3& destination)
    : AgentTargetProvider(agent), mStart(start), mDestination(destination)
{
}

uint32_t NavigateTargetProvider::getTarget(TargetInfo& target)
{
    CNavAgent* live = agent();
    if (!live)
        return kProviderInvalid;
    live->setPosition(mStart);
    live->setDestination(mDestination);
    report(live, target, kTargetNavigation, 0);
    return kProviderValid;
}

uint32_t NavigateTargetProvider::step(TargetInfo& target, bool clip)
{
    CNavAgent* live = agent();
    if (!live)
        return kProviderInvalid;
    const Vector3 previous = live->getPosition();
    live->step(getFrameDelta());
    report(live, target, kTargetNavigation, 0);
    Vector3 clipped;
    if (clip && clipAgainstBlockers(previous, target.mPosition, &clipped, 0.5f))
        target.mPosition = clipped;
    return isFollowing(live) ? kProviderValid : kProviderFinished;
}

uint32_t NavigateTargetProvider::advance(TargetInfo& target) { return step(target, true); }

TimedNavigateTargetProvider::TimedNavigateTargetProvider(CNavAgent* agent, const Vector3& start,
                                                         const Vector3& destination, float timeLimit)
    : NavigateTargetProvider(agent, start, destination), mLimit(timeLimit)
{
}

uint32_t TimedNavigateTargetProvider::advance(TargetInfo& target)
{
    if (!agent())
        return kProviderInvalid;
    if (mLimit.countDown(getFrameDelta()))
        return kProviderFinished;
    return step(target, false);
}

// --- ActorRelativeTargetProvider --------------------------------------------

ActorRelativeTargetProvider::ActorRelativeTargetProvider(CNavAgent* agent, const Vector3& start, CActor* other,
                                                         bool clip, float timeLimit)
    : AgentTargetProvider(agent), mStart(start), mOther(other), mbClip(clip ? 1 : 0), mLimit(timeLimit)
{
}

uint32_t ActorRelativeTargetProvider::getTarget(TargetInfo& target)
{
    CNavAgent* live = agent();
    CActor* other = componentAs<CActor>(mOther.resolve());
    if (!live || !other)
        return kProviderInvalid;
    live->setPosition(mStart);
    Vector3 destination = other->getPosition();
    if (mbClip) {
        Vector3 clipped;
        if (!clipAgainstBlockers(mStart, destination, &clipped, 0.35f))
            return kProviderInvalid;
        destination = clipped;
    }
    live->setDestination(destination);
    report(live, target, kTargetActorRelative, getWorldId(other));
    return kProviderValid;
}

uint32_t ActorRelativeTargetProvider::advance(TargetInfo& target)
{
    CNavAgent* live = agent();
    if (!live)
        return kProviderInvalid;
    uint64_t actorId = 0;
    if (CActor* other = componentAs<CActor>(mOther.resolve())) {
        live->setDestination(other->getPosition());
        actorId = getWorldId(other);
    }
    target.mActorId = actorId;
    if (mLimit.countDown(getFrameDelta()))
        return kProviderFinished;
    live->step(getFrameDelta());
    report(live, target, kTargetActorRelative, actorId);
    return isFollowing(live) ? kProviderValid : kProviderFinished;
}

// --- TurnTargetProvider -----------------------------------------------------

TurnTargetProvider::TurnTargetProvider(const Vector3& position, const Vector3& direction, CNavAgent* agent,
                                       bool immediate)
    : AgentTargetProvider(agent), mPosition(position), mDirection(Ops::normalizeOrUnitX(direction)),
      mbImmediate(immediate ? 1 : 0)
{
}

uint32_t TurnTargetProvider::status(const CNavAgent* agent) const
{
    return isFollowing(agent) || agent->isTurning() ? kProviderValid : kProviderFinished;
}

uint32_t TurnTargetProvider::getTarget(TargetInfo& target)
{
    CNavAgent* live = agent();
    if (!live)
        return kProviderInvalid;
    live->setPosition(mPosition);
    live->setDestination(mPosition);
    live->setDirection(mbImmediate != 0, mDirection);
    report(live, target, kTargetTurn, 0);
    return status(live);
}

uint32_t TurnTargetProvider::advance(TargetInfo& target)
{
    CNavAgent* live = agent();
    if (!live)
        return kProviderInvalid;
    live->step(getFrameDelta());
    report(live, target, kTargetTurn, 0);
    return status(live);
}

} // namespace Kiv::Gameplay
