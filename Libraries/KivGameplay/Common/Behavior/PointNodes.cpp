/*
 * Computes points around the target and writes the chosen one to the context, where later nodes
 * can read it. The two choosing nodes need an owner and a live target, evaluate their typed
 * values, and may demand that the owner is in range and sees the target; the point they compute
 * then goes through setInterest, which turns it into the status. With the navigation mesh in use
 * they ask the current NavigationManager for a point and have fallbacks for when it finds none.
 * InterestInRangeNode only reads the point.
 */
#include "KivGameplay/Common/Behavior/PointNodes.h"

#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Behavior/BehaviorMath.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <cmath>
#include <cstdlib>

namespace Kiv::Gameplay {

namespace Ops = BehaviorMath;
using Kiv::Math::Vector3;
using TaskSupport::Sight;

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

float randomUnit() { return static_cast<float>(Kiv::Base::drawRandom()) * TaskSupport::kRandUnit; }

BehaviorStatus setInterest(BehaviorTreeContext& context, const Vector3& point)
{
    // Stored even when it is zero, so that Failure also replaces an earlier choice.
    context.mPointOfInterest = point;
    return Ops::isZero(point) ? BehaviorStatus::Failure : BehaviorStatus::Success;
}

bool projectPoint(int32_t slot, const Vector3& point, float tolerance, Vector3* out)
{
    NavigationManager* navigation = NavigationManager::current();
    // A missing manager counts as no point found, so callers need no separate test for it.
    return navigation && navigation->projectToNavMesh(slot, point, out, tolerance);
}

bool randomPointNear(int32_t slot, const Vector3& centre, float radius, Vector3* out)
{
    NavigationManager* navigation = NavigationManager::current();
    return navigation && navigation->randomPointNear(slot, centre, out, radius);
}

// Whether the owner lies within the range of the target and sees it (a
// target without CVisibility counts as not visible).
bool inRangeAndVisible(CActor* owner, CActor* target, float range)
{
    // The distance comes first, so sight is asked only within the range; a distance equal to the
    // range still passes.
    if (Ops::distanceSquared(owner->getPosition(), target->getPosition()) > range * range)
        return false;
    return TaskSupport::sightOf(target, owner) == Sight::Visible;
}

} // namespace

// --- PickPointNearTargetNode ------------------------------------------------

PickPointNearTargetNode* PickPointNearTargetNode::setRadius(const TypedValue32& radius)
{
    mRadius = radius;
    return this;
}

PickPointNearTargetNode* PickPointNearTargetNode::setSecondValue(const TypedValue32& value)
{
    mSecondValue = value;
    return this;
}

PickPointNearTargetNode* PickPointNearTargetNode::setUseNavMesh(uint8_t use)
{
    mbUseNavMesh = use;
    return this;
}

BehaviorStatus PickPointNearTargetNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    CActor* target = context.mTarget.resolve();
    if (!owner || !target)
        return BehaviorStatus::Failure;
    const float radius = BehaviorTreeContext::evalFloat(mRadius, context, owner);
    BehaviorTreeContext::evalFloat(mSecondValue, context, owner);
    const float range = BehaviorTreeContext::evalFloat(mRange, context, owner);
    // A range near zero, which is the default, switches the whole test off, sight included.
    if (range > Ops::kEpsilon && !inRangeAndVisible(owner, target, range))
        return BehaviorStatus::Failure;

    const Vector3 targetPosition = target->getPosition();
    Vector3 point = targetPosition;
    // Off the mesh, a radius of 4 puts the point 2 away from the target in the x-z plane, at the
    // target's height. A radius below the epsilon, or a mesh search without a result, leaves the
    // target's own position.
    if (radius >= Ops::kEpsilon) {
        const float half = radius / 2.0f;
        if (!mbUseNavMesh) {
            const float angle = static_cast<float>(Kiv::Base::drawRandom()) * TaskSupport::kRandRadians;
            point.x += std::sin(angle) * half;
            point.z += std::cos(angle) * half;
        } else {
            // The mesh is chosen by the target here, whereas PositionAroundTargetNode chooses it
            // by the owner.
            const int32_t slot = getNavMeshIndexOfActor(target);
            Vector3 found;
            if (slot != -1 && randomPointNear(slot, targetPosition, half, &found))
                point = found;
        }
    }
    return setInterest(context, point);
}

// --- PositionAroundTargetNode -----------------------------------------------

PositionAroundTargetNode* PositionAroundTargetNode::setMinDistance(const TypedValue32& distance)
{
    mMinDistance = distance;
    return this;
}

PositionAroundTargetNode* PositionAroundTargetNode::setMeshTolerance(const TypedValue32& tolerance)
{
    mMeshTolerance = tolerance;
    return this;
}

PositionAroundTargetNode* PositionAroundTargetNode::setArc(const TypedValue32& arc)
{
    mArc = arc;
    return this;
}

PositionAroundTargetNode* PositionAroundTargetNode::setMaxDistance(const TypedValue32& distance)
{
    mMaxDistance = distance;
    return this;
}

PositionAroundTargetNode* PositionAroundTargetNode::setUseNavMesh(uint8_t use)
{
    mbUseNavMesh = use;
    return this;
}

PositionAroundTargetNode* PositionAroundTargetNode::enableRandomFallback()
{
    mbRandomOnFailure = 1;
    return this;
}

PositionAroundTargetNode* PositionAroundTargetNode::skipVisibilityCheck()
{
    mbSkipVisibilityCheck = 1;
    return this;
}

PositionAroundTargetNode* PositionAroundTargetOwnerSideNode::setMinDistance(const TypedValue32& distance)
{
    mMinDistance = distance;
    mbOwnerSide = 1;
    return this;
}

BehaviorStatus PositionAroundTargetNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    CActor* target = context.mTarget.resolve();
    if (!owner || !target)
        return BehaviorStatus::Failure;
    const float tolerance = BehaviorTreeContext::evalFloat(mMeshTolerance, context, owner);
    const float arc = BehaviorTreeContext::evalFloat(mArc, context, owner);
    float maxDistance = BehaviorTreeContext::evalFloat(mMaxDistance, context, owner);
    const float minDistance = BehaviorTreeContext::evalFloat(mMinDistance, context, owner);
    const float range = BehaviorTreeContext::evalFloat(mRange, context, owner);
    if (!mbSkipVisibilityCheck && range > Ops::kEpsilon && !inRangeAndVisible(owner, target, range))
        return BehaviorStatus::Failure;

    const Vector3 ownerPosition = owner->getPosition();
    const Vector3 targetPosition = target->getPosition();
    const Vector3 toTarget = Ops::sub(targetPosition, ownerPosition);
    const float distance = Ops::length(toTarget);

    if (mbStraightLine) {
        const float offset = mbOwnerSide ? -minDistance : minDistance;
        // An owner standing on the target gives no usable direction; the near-zero vector is then
        // kept unscaled, which avoids dividing by zero and leaves base practically at the target.
        const Vector3 direction = distance >= Ops::kEpsilon ? Ops::scale(toTarget, 1.0f / distance) : toTarget;
        const Vector3 base = Ops::sub(targetPosition, Ops::scale(direction, offset));
        // Without a maximum distance the point stays on the line. Otherwise it is scattered around
        // base: off the mesh on a circle of half that distance, 2 for a maximum of 4, and on the
        // mesh by a search with the whole distance.
        if (maxDistance < Ops::kEpsilon)
            return setInterest(context, base);
        if (!mbUseNavMesh) {
            const float angle = static_cast<float>(Kiv::Base::drawRandom()) * TaskSupport::kRandRadians;
            const float half = maxDistance / 2.0f;
            return setInterest(context, {base.x + std::sin(angle) * half, base.y, base.z + std::cos(angle) * half});
        }
        const int32_t slot = getNavMeshIndexOfActor(owner);
        Vector3 found = base;
        // Sets base again because the failed search may have written to found.
        if (slot != -1 && !randomPointNear(slot, base, maxDistance, &found))
            found = base;
        return setInterest(context, found);
    }

    // With no maximum given, the owner's present distance to the target takes its place.
    if (maxDistance <= Ops::kEpsilon)
        maxDistance = distance;
    Vector3 u = toTarget;
    if (distance >= Ops::kEpsilon) {
        u.x /= distance;
        u.z /= distance;
    }
    // Half the arc lies to each side of the line between owner and target: 75 degrees gives angles
    // from 37.5 down to -37.5.
    const float angle = (arc / 2.0f - arc * randomUnit()) * kDegreesToRadians;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float rotatedX = u.x * c - u.z * s;
    const float rotatedZ = u.x * s + u.z * c;
    const float band = maxDistance - minDistance;
    // Keeps the reach away from both ends of the band. Distances 2 to 5 give an inset of 0.5 and a
    // reach of 2.5 to 4.5; 2 to 3 give 0.3 and 2.3 to 2.7. A maximum below the minimum gives inset
    // 0, and the reach then runs from the minimum down to the maximum.
    const float inset = band > 1.8f ? 0.5f : (band > 0.0f ? 0.3f * band : 0.0f);
    const float reach = (inset + minDistance) + (maxDistance - minDistance - 2.0f * inset) * randomUnit();
    // The unrotated direction points from the owner to the target, so 1 puts the point beyond the
    // target and -1 in front of it. With the owner at x = 0, the target at x = 10, no rotation and
    // a reach of 3, that is x = 13 or x = 7.
    const float side = mbOwnerSide ? -1.0f : 1.0f;
    const Vector3 candidate{targetPosition.x + side * rotatedX * reach, targetPosition.y,
                            targetPosition.z + side * rotatedZ * reach};
    if (!mbUseNavMesh)
        return setInterest(context, candidate);

    const int32_t slot = getNavMeshIndexOfActor(owner);
    // Without a mesh for the owner the target's position is taken, whatever the fallback flags
    // say.
    if (slot == -1)
        return setInterest(context, targetPosition);
    Vector3 projected;
    // The first try allows only the inset, the margin kept at the ends of the band. The second
    // widens it to the mesh tolerance and is skipped when that is no larger.
    if (projectPoint(slot, candidate, inset, &projected) ||
        (tolerance > inset && projectPoint(slot, candidate, tolerance, &projected)))
        return setInterest(context, projected);
    // The fallbacks run in this order: a random mesh point around the candidate, then the target's
    // position. If neither applies, the Failure at the end leaves the earlier point of interest
    // untouched.
    if (mbRandomOnFailure && randomPointNear(slot, candidate, maxDistance, &projected))
        return setInterest(context, projected);
    if (mbTargetOnFailure)
        return setInterest(context, targetPosition);
    return BehaviorStatus::Failure;
}

// --- InterestInRangeNode ----------------------------------------------------

InterestInRangeNode* InterestInRangeNode::setRadius(float radius)
{
    mRadius = radius;
    return this;
}

BehaviorStatus InterestInRangeNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    // A zero point has to be rejected before the distance test, or an owner near the origin would
    // pass without any point chosen.
    if (!owner || Ops::isZero(context.mPointOfInterest))
        return BehaviorStatus::Failure;
    // A point exactly at the radius fails, so the default radius of 0 never succeeds.
    if (Ops::distanceSquared(context.mPointOfInterest, owner->getPosition()) >= mRadius * mRadius)
        return BehaviorStatus::Failure;
    return BehaviorStatus::Success;
}

} // namespace Kiv::Gameplay
