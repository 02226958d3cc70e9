/*
 * Turns frame time into travel along a path, then into a turn, then into a write to the actor's
 * transform, in that order within step. setDestination only records the point and raises flags;
 * the next active, unpaused step computes the path and already advances along it. mPosition is the
 * agent's own record of its place and overwrites the actor's in the modes that apply position, so
 * a move made from outside has to come in through setPosition. The mesh is held weakly and
 * resolved at each use, so a request outlives a missing mesh.
 */
#include "KivGameplay/Common/Components/CNavAgent.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

uint32_t CNavAgent::sTypeIndex = kNoTypeIndex;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;

// The yaw of a direction: the angle from +X, mirrored when z is negative.
float yawOf(const Vector3& direction)
{
    // Rounding can leave a unit vector's x just above 1, where acos would answer NaN; the clamp
    // prevents that.
    const float yaw = std::acos(std::clamp(direction.x, -1.0f, 1.0f));
    // Acos alone covers only half the circle: (0, 0, 1) and (0, 0, -1) both give pi/2, and the
    // mirror turns the second into 3 pi/2.
    return direction.z < 0.0f ? kTwoPi - yaw : yaw;
}

} // namespace

CActor* CNavAgent::owner() { return findActor(parent()); }

Component* CNavAgent::liveMesh() { return mNavMesh.resolve(); }

void CNavAgent::takeActorFacing()
{
    const CActor* actor = owner();
    // The fallback +X has yaw 0, so direction, facing and yaw still agree without an actor.
    const Vector3 forward = actor ? normaliseOr(actor->getForward(), Vector3::kUnitX) : Vector3::kUnitX;
    mDirection = forward;
    mFacing = forward;
    mYaw = yawOf(forward);
}

float CNavAgent::init(const NavAgentDefinition* definition, SpeedModifier modifier)
{
    mpDefinition = definition;
    mpfnSpeedModifier = modifier;
    if (definition) {
        // Speed (offset 8), turn speed (12) and the smooth-turn byte (24) of
        // the record; a speed or turn speed the record leaves at 0 keeps the
        // agent's own.
        if (definition->mSettingsA[0] > 0.0f)
            mSpeed = definition->mSettingsA[0];
        if (definition->mSettingsA[1] > 0.0f)
            mTurnSpeed = definition->mSettingsA[1];
        // Unlike the two speeds, a 0 here is taken over and switches smooth turning off.
        mbSmoothTurn = definition->mFlags[0];
    }
    mNavMesh.reset();
    // The lookup finds loaded meshes only, so the mesh has to be loaded before this call.
    CNavMesh* mesh = definition ? CNavMesh::findByName(Kiv::Base::hashFnv1a(definition->mpNavMeshName)) : nullptr;
    if (mesh) {
        mNavMesh.set(mesh);
        // This flag alone moves nothing: step serves a request only while kFlagFollowing is set
        // too, which setDestination does.
        mFlags |= kFlagPathRequested;
        mPath.bindToSlot(uint32_t(mesh->getSlot()));
    }
    if (const CActor* actor = owner())
        mPosition = actor->getPosition();
    takeActorFacing();
    return mYaw;
}

float CNavAgent::setPosition(const Vector3& point)
{
    mPosition = point;
    takeActorFacing();
    // With kFlagFollowing left set, the next step would advance the old path and overwrite the
    // position just given.
    mFlags &= static_cast<uint8_t>(~(kFlagPathRequested | kFlagFollowing));
    return mYaw;
}

void CNavAgent::setDestination(const Vector3& point)
{
    if (!mpDefinition || !liveMesh() || !owner())
        return;
    // A point this close changes nothing, so a path already under way keeps its earlier
    // destination.
    if (Ops::length(Ops::sub(point, mPosition)) < mArrivalTolerance)
        return;
    mDestination = point;
    // The request flag also holds back the old path: step does not advance until a new path has
    // been computed.
    mFlags |= kFlagPathRequested | kFlagFollowing;
}

void CNavAgent::setDirection(bool snap, const Vector3& direction)
{
    const float length = Ops::length(direction);
    // Written as a negation so that a NaN length is refused as well.
    if (!(length > 0.01f))
        return;
    mDirection = Ops::scale(direction, 1.0f / length);
    // Without snap only the wanted direction changes, and step turns the yaw towards it.
    if (!snap)
        return;
    mFacing = mDirection;
    mYaw = yawOf(mFacing);
    if (CActor* actor = owner())
        actor->setTransformFromFacing(actor->getPosition(), mFacing);
}

Vector3 CNavAgent::getPathEnd() const
{
    const uint32_t count = mPath.pointCount();
    // With no points, count - 1 would wrap round to the largest uint32_t.
    return count ? mPath.point(count - 1) : mPosition;
}

float CNavAgent::getSpeed()
{
    CActor* actor = owner();
    return actor && mpfnSpeedModifier ? mpfnSpeedModifier(actor, mSpeed) : mSpeed;
}

bool CNavAgent::isTurning() const
{
    const Vector3 difference = Ops::sub(mDirection, mFacing);
    // The squared length is compared, so the limit is a difference of about 0.00035. Facing is
    // rebuilt from cosine and sine and seldom equals the direction exactly.
    return Ops::dot(difference, difference) > 1.1920929e-7f;
}

int32_t CNavAgent::getMeshSlot()
{
    const auto* mesh = componentAs<CNavMesh>(liveMesh());
    return mesh ? mesh->getSlot() : -1;
}

void CNavAgent::update(Component* component)
{
    auto* agent = static_cast<CNavAgent*>(component);
    if (!(agent->mFlags & kFlagDriven))
        agent->step(getFrameDelta());
}

void CNavAgent::onTeleport(Component* component, uint32_t, ...)
{
    auto* agent = static_cast<CNavAgent*>(component);
    if (agent->mFlags & kFlagDriven)
        return;
    if (const CActor* actor = agent->owner())
        agent->setPosition(actor->getPosition());
}

void CNavAgent::step(float delta)
{
    if (!(mFlags & kFlagActive))
        return;

    // Follow the path. A request that cannot be served yet stays pending
    // and the agent waits where it is.
    if ((mFlags & kFlagFollowing) && mPauseCount < 1) {
        if (mFlags & kFlagPathRequested) {
            const auto* mesh = componentAs<CNavMesh>(liveMesh());
            // The path is bound again before each compute because a reloaded mesh can sit in
            // another slot than at init. If any condition fails, the request flag stays set and
            // the next step tries again.
            if (mpDefinition && mesh && owner() && mPath.bindToSlot(uint32_t(mesh->getSlot())) &&
                mPath.compute(mPosition, mDestination)) {
                mFlags = static_cast<uint8_t>((mFlags | kFlagFollowing) & ~kFlagPathRequested);
                mPosition = mPath.position();
                mDirection = mPath.direction();
            }
        }
        // Tested afresh instead of with an else, so a path computed just above is advanced in the
        // same step.
        if (!(mFlags & kFlagPathRequested)) {
            if (mPath.advance(getSpeed() * delta)) {
                mPosition = mPath.position();
                if (mDirectionHold < 1)
                    mDirection = mPath.direction();
                const Vector3 end = getPathEnd();
                // Arrival places the agent exactly on the end: with a tolerance of 0.1 and 0.06
                // left, the last 0.06 is covered at once.
                if (Ops::length(Ops::sub(end, mPosition)) < mArrivalTolerance) {
                    mFlags &= static_cast<uint8_t>(~kFlagFollowing);
                    mPosition = end;
                }
            } else {
                mFlags &= static_cast<uint8_t>(~kFlagFollowing);
            }
        }
    }

    // Turn towards the direction of travel.
    mYaw = std::fmod(mYaw, kTwoPi);
    // fmod keeps the sign, so -0.5 stays -0.5 and becomes about 5.78 here.
    if (mYaw < 0.0f)
        mYaw += kTwoPi;
    float target = yawOf(mDirection);
    // Shifts the target by a full turn so that the shorter way is taken: from yaw 6.0 to 0.2 the
    // gap is -5.8, the target becomes 6.48 and the turn is +0.48.
    if (target - mYaw > kPi)
        target -= kTwoPi;
    else if (mYaw - target > kPi)
        target += kTwoPi;
    if (mbSmoothTurn && mTurnSpeed != 0.0f) {
        // mTurnSpeed is a divisor, so a larger value turns more slowly: at 5 and a delta of 1/60,
        // a fifth of the remaining angle is covered.
        const float turned = mYaw + (target - mYaw) * delta * 60.0f / mTurnSpeed;
        // The product is positive only while both yaws lie on the same side of the target. From
        // 1.0 towards 2.0, a long frame reaching 2.4 gives 0.4 x -1.0, so the yaw stops at 2.0.
        mYaw = (turned - target) * (mYaw - target) > 0.0f ? turned : target;
    } else {
        mYaw = target;
    }
    // The yaw can lie outside one turn here, such as 6.48; cosine and sine give the same facing
    // and the next step wraps it.
    mFacing = {std::cos(mYaw), 0.0f, std::sin(mYaw)};

    // Also reached when paused or not following, so under kApplyBoth an idle agent holds its actor
    // at mPosition.
    apply(mPosition);
}

void CNavAgent::apply(const Vector3& position)
{
    CActor* actor = owner();
    if (!actor)
        return;
    switch (mApplyMode) {
    case kApplyPosition: {
        // Only the translation is written, which leaves the actor's rotation to others.
        actor->mTransform.m[12] = position.x;
        actor->mTransform.m[13] = position.y;
        actor->mTransform.m[14] = position.z;
        break;
    }
    case kApplyFacing:
        actor->setTransformFromFacing(actor->getPosition(), mFacing);
        break;
    case kApplyBoth:
        actor->setTransformFromFacing(position, mFacing);
        break;
    default:
        break;
    }
}

} // namespace Kiv::Gameplay
