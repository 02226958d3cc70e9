#include "KivGameplay/Common/Movement/MoveOrder.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/Movement/MovementState.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

namespace {

CNavAgent* agentOf(WeakHandle& handle) { return componentAs<CNavAgent>(handle.resolve()); }
CActor* actorOf(WeakHandle& handle) { return componentAs<CActor>(handle.resolve()); }

float planarDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Takes the agent's position and facing into the state.
void takeAgent(MovementState& state, const CNavAgent& agent)
{
    state.mPosition = agent.getPosition();
    state.mFacing = agent.getDirection();
}

} // namespace

// ---------------------------------------------------------------- hold

HoldOrder::HoldOrder(const Vector3& position, float duration) : mPosition(position), mDuration(duration)
{
    mFlags = kFlagHolding;
}

bool HoldOrder::start(MovementState& state)
{
    state.mPosition = mPosition;
    return true;
}

bool HoldOrder::advance(MovementState& state, float delta)
{
    state.mPosition = mPosition;
    if (mDuration < -0.5f)
        return false;
    mElapsed += delta;
    return mElapsed >= mDuration;
}

// ---------------------------------------------------------------- path

PathOrder::PathOrder(CNavAgent* agent, const Vector3& from, const Vector3& to, float timeLimit)
    : mFrom(from), mTo(to), mTimeLeft(timeLimit)
{
    if (agent)
        mAgent.set(agent);
}

bool PathOrder::start(MovementState& state)
{
    CNavAgent* agent = agentOf(mAgent);
    if (!agent)
        return false;
    agent->setPosition(mFrom);
    agent->setDestination(mTo);
    if (!(agent->mFlags & CNavAgent::kFlagFollowing))
        return false; // no mesh, or the destination is where the path starts
    state.mPosition = mFrom;
    return true;
}

bool PathOrder::advance(MovementState& state, float delta)
{
    CNavAgent* agent = agentOf(mAgent);
    if (!agent)
        return true;
    if (mTimeLeft > -0.5f) {
        // The limit first: less than a frame left ends the walk where it is.
        mTimeLeft -= delta;
        if (mTimeLeft < delta) {
            mTimeLeft = 0.0f;
            return true;
        }
    }
    agent->step(delta);
    takeAgent(state, *agent);
    return !(agent->mFlags & CNavAgent::kFlagFollowing);
}

// ---------------------------------------------------------------- follow

FollowOrder::FollowOrder(CNavAgent* agent, const Vector3& from, CActor* actor, int32_t mode, float speed)
    : mFrom(from), mMode(mode), mSpeed(speed)
{
    if (agent)
        mAgent.set(agent);
    if (actor)
        mActor.set(actor);
}

FollowOrder::~FollowOrder()
{
    if (mSavedSpeed >= 0.0f) {
        if (CNavAgent* agent = agentOf(mAgent))
            agent->mSpeed = mSavedSpeed;
    }
}

bool FollowOrder::start(MovementState& state)
{
    CNavAgent* agent = agentOf(mAgent);
    CActor* actor = actorOf(mActor);
    if (!agent || !actor)
        return false;
    state.mPosition = mFrom;
    agent->setPosition(mFrom);
    mAim = actor->getPosition();
    if (planarDistance(mFrom, mAim) <= agent->mArrivalTolerance)
        return false;
    agent->setDestination(mAim);
    if (mSpeed > 0.0f) {
        mSavedSpeed = agent->mSpeed;
        agent->mSpeed = mSpeed;
    }
    return true;
}

bool FollowOrder::advance(MovementState& state, float delta)
{
    CNavAgent* agent = agentOf(mAgent);
    CActor* actor = actorOf(mActor);
    if (!agent || !actor)
        return true;
    const Vector3 aim = actor->getPosition();
    if (Ops::length(Ops::sub(aim, mAim)) > agent->mArrivalTolerance) {
        mAim = aim;
        agent->setPosition(state.mPosition);
        agent->setDestination(aim);
    }
    agent->step(delta);
    takeAgent(state, *agent);
    return planarDistance(state.mPosition, aim) <= agent->mArrivalTolerance ||
           !(agent->mFlags & CNavAgent::kFlagFollowing);
}

// ---------------------------------------------------------------- stop-at

StopAtOrder::StopAtOrder(const Vector3& position, const Vector3& facing, CNavAgent* agent, int32_t project)
    : mPosition(position), mFacing(facing), mProject(project)
{
    mFlags = 0;
    if (agent)
        mAgent.set(agent);
}

bool StopAtOrder::start(MovementState& state)
{
    CNavAgent* agent = agentOf(mAgent);
    if (mProject == 1 && agent) {
        NavigationManager* manager = NavigationManager::current();
        const int32_t slot = agent->getMeshSlot();
        Vector3 projected;
        if (manager && slot >= 0 && manager->projectToNavMesh(slot, mPosition, &projected, 0.25f))
            mPosition = projected;
    }
    state.mPosition = mPosition;
    state.mFacing = mFacing;
    if (agent)
        agent->setPosition(mPosition);
    return true;
}

bool StopAtOrder::advance(MovementState& state, float)
{
    state.mPosition = mPosition;
    state.mFacing = mFacing;
    return true;
}

// ---------------------------------------------------------------- steer

SteerOrder::SteerOrder(const Vector3& from, const Vector3& to, const Vector3& facing, float speed)
    : mFrom(from), mTo(to), mFacing(facing), mSpeed(speed)
{
}

bool SteerOrder::start(MovementState& state)
{
    state.mPosition = mFrom;
    return true;
}

bool SteerOrder::advance(MovementState& state, float delta)
{
    mElapsed += delta;
    const float length = Ops::length(Ops::sub(mTo, mFrom));
    const float duration = mSpeed > 0.0f ? length / mSpeed : 0.0f;
    const float t = duration > 0.0f ? std::min(mElapsed / duration, 1.0f) : 1.0f;
    state.mPosition = Ops::add(Ops::scale(mFrom, 1.0f - t), Ops::scale(mTo, t));
    state.mFacing = normaliseOr({mFacing.x, 0.0f, mFacing.z}, state.mFacing);
    return t >= 1.0f;
}

// ---------------------------------------------------------------- chase

ChaseOrder::ChaseOrder(const Vector3& from, CActor* actor, uint32_t locatorHash, float speed)
    : mFrom(from), mLocatorHash(locatorHash), mSpeed(speed), mbUseFrom(locatorHash == 0)
{
    if (actor)
        mActor.set(actor);
}

Vector3 ChaseOrder::info(const Vector3& position) const
{
    const CActor* actor = componentAs<CActor>(const_cast<WeakHandle&>(mActor).resolve());
    return actor ? actor->getPosition() : position;
}

bool ChaseOrder::start(MovementState& state)
{
    if (!actorOf(mActor))
        return false;
    if (mbUseFrom)
        state.mPosition = mFrom;
    return true;
}

bool ChaseOrder::advance(MovementState& state, float delta)
{
    CActor* actor = actorOf(mActor);
    if (!actor)
        return true;
    Vector3 aim = actor->getPosition();
    if (mLocatorHash) {
        if (auto* locators = findChild<CLocatorSet>(actor))
            locators->getPosition(mLocatorHash, aim, false);
    }
    const Vector3 toward = Ops::sub(aim, state.mPosition);
    const float distance = Ops::length(toward);
    const float step = std::max(mSpeed, 0.0f) * delta;
    if (distance <= step || distance < 1e-4f) {
        state.mPosition = aim;
        return true;
    }
    state.mPosition = Ops::add(state.mPosition, Ops::scale(toward, step / distance));
    state.mFacing = normaliseOr({toward.x, 0.0f, toward.z}, state.mFacing);
    return false;
}

// ---------------------------------------------------------------- jump

JumpOrder::JumpOrder(const Vector3& from, const Vector3& apex, int32_t meshSlot)
    : mFrom(from), mApex(apex), mLanding{apex.x, from.y, apex.z}, mMeshSlot(meshSlot)
{
    mFlags = kFlagMoving | kFlagHolding;
}

bool JumpOrder::start(MovementState& state)
{
    // Land on the mesh under the apex when there is one, else at the
    // start's height.
    NavigationManager* manager = NavigationManager::current();
    Vector3 landing;
    const Vector3 below{mApex.x, std::min(mApex.y, mFrom.y), mApex.z};
    if (manager && mMeshSlot >= 0 && manager->projectToNavMesh(mMeshSlot, below, &landing, 0.25f))
        mLanding = landing;
    const float apexY = std::max({mApex.y, mFrom.y, mLanding.y});
    mApex.y = apexY;
    mRiseTime = std::sqrt(2.0f * (apexY - mFrom.y) / kGravity);
    mTotalTime = mRiseTime + std::sqrt(2.0f * (apexY - mLanding.y) / kGravity);
    state.mPosition = mFrom;
    const Vector3 toward = Ops::sub(mLanding, mFrom);
    state.mFacing = normaliseOr({toward.x, 0.0f, toward.z}, state.mFacing);
    return true;
}

bool JumpOrder::advance(MovementState& state, float delta)
{
    mElapsed = std::min(mElapsed + delta, mTotalTime);
    if (mElapsed >= mTotalTime) {
        state.mPosition = mLanding;
        return true;
    }
    const float t = mElapsed / mTotalTime;
    state.mPosition.x = mFrom.x + (mLanding.x - mFrom.x) * t;
    state.mPosition.z = mFrom.z + (mLanding.z - mFrom.z) * t;
    if (mElapsed < mRiseTime) {
        const float left = mRiseTime - mElapsed;
        state.mPosition.y = mApex.y - 0.5f * kGravity * left * left;
    } else {
        const float fallen = mElapsed - mRiseTime;
        state.mPosition.y = mApex.y - 0.5f * kGravity * fallen * fallen;
    }
    return false;
}

} // namespace Kiv::Gameplay
