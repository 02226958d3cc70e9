/*
 * Drives an actor to a goal over many ticks, or turns it in a single one. The first tick from idle
 * settles the goal, calls the start hook and sends a move request; later ticks go to the shared
 * moving step, which compares the owner's position with the goal and renews the request when the
 * countdown runs out. The steps read the destination through goal() and the permission through
 * canMove(), so a derived node changes the move by overriding these and the hooks. The phase links
 * the ticks and returns to idle only through abort or exit.
 */
#include "KivGameplay/Common/Behavior/MoveNodes.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Behavior/BehaviorMath.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/MoveRequests.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace Ops = BehaviorMath;
using Kiv::Math::Vector3;

namespace {

// Among the locators of the level's locator set named (or aliased) by the
// hash, the world position of the one nearest to the point (the first on a
// tie); false when the level, its set or such a locator is missing.
bool nearestLevelLocator(uint32_t hash, const Vector3& point, Vector3* out)
{
    CLocatorSet* locators = findChild<CLocatorSet>(CLevel::findLive());
    if (!locators)
        return false;
    const CActor* holder = findActor(locators);
    bool found = false;
    float best = 0.0f;
    for (const LocatorRecord& record : locators->mLocators) {
        if (record.mName != hash && !record.hasAlias(hash))
            continue;
        // Works on a copy, because the product with the holder's transform is written over it;
        // elements 12 to 14 then hold the world translation. Without a holder the record's own
        // transform is taken as it is.
        Kiv::Math::Matrix4 transform = record.mTransform;
        if (holder)
            Kiv::Math::Matrix4::multiply(transform, transform, holder->mTransform);
        const Vector3 position{transform.m[12], transform.m[13], transform.m[14]};
        const float distance = Ops::distanceSquared(position, point);
        if (!found || distance < best) {
            found = true;
            best = distance;
            *out = position;
        }
    }
    return found;
}

} // namespace

// --- MoveTaskNode -----------------------------------------------------------

void MoveTaskNode::abort() { mPhase = kIdle; }

void MoveTaskNode::exit() { mPhase = kIdle; }

Vector3 MoveTaskNode::goal() { return mGoal; }

bool MoveTaskNode::isAtGoal(const Vector3& position) { return Ops::distanceSquared(position, goal()) < 0.0625f; }

bool MoveTaskNode::isWithinRange(const Vector3& position)
{
    const float reach = range();
    return Ops::distanceSquared(position, goal()) < reach * reach;
}

float MoveTaskNode::range() { return 1.0f; }

void MoveTaskNode::requestMove(BehaviorTreeContext& context)
{
    if (CActor* owner = context.owner())
        requestMoveToPoint(owner, owner->getPosition(), goal(), -1);
    mRepathCountdown = mRepathInterval;
}

void MoveTaskNode::onStart(BehaviorTreeContext&, BehaviorTreeNode*&) {}

void MoveTaskNode::onArrive(BehaviorTreeContext&, BehaviorTreeNode*&) {}

void MoveTaskNode::onMoving(BehaviorTreeContext&, BehaviorTreeNode*&) {}

void MoveTaskNode::onInRange(BehaviorTreeContext&, BehaviorTreeNode*&) {}

void MoveTaskNode::onRepath(BehaviorTreeContext&, BehaviorTreeNode*&) {}

bool MoveTaskNode::canMove() { return true; }

bool MoveTaskNode::repathEnabled() { return true; }

float MoveTaskNode::repathInterval() { return 1.0f; }

BehaviorStatus MoveTaskNode::stepMoving(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    if (mPhase == kArrived)
        return BehaviorStatus::Success;
    // Idle fails here as well, so update must handle that phase before it calls this step.
    if (mPhase != kMoving)
        return BehaviorStatus::Failure;
    CActor* owner = context.owner();
    if (!owner || !canMove())
        return BehaviorStatus::Failure;
    const Vector3 position = owner->getPosition();
    // Arrival is tested before the other hooks and the countdown, so the tick that arrives sends
    // no further request. The stored phase makes onArrive run once per move; later ticks answer
    // Success without looking at the position.
    if (isAtGoal(position)) {
        mPhase = kArrived;
        onArrive(context, runningLeaf);
        return BehaviorStatus::Success;
    }
    onMoving(context, runningLeaf);
    if (isWithinRange(position))
        onInRange(context, runningLeaf);
    if (repathEnabled())
        mRepathCountdown -= context.mDeltaTime;
    if (repathEnabled() && mRepathCountdown <= 0.0f) {
        onRepath(context, runningLeaf);
        // Asked again because onRepath may have changed the answer. With an interval of 1 and
        // ticks of 0.4 the countdown goes 0.6, 0.2, -0.2, so the request leaves on the third tick
        // and the excess is dropped.
        if (canMove())
            requestMove(context);
    }
    // Gives Failure in this same tick if a hook has just made canMove() false.
    return movingResult();
}

// --- MoveToPointNode --------------------------------------------------------

BehaviorStatus MoveToPointNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    if (mPhase != kIdle)
        return stepMoving(context, runningLeaf);
    if (!context.owner())
        return BehaviorStatus::Failure;
    // Set before onStart and kept even when the start fails, so without an exit or abort the next
    // tick would enter stepMoving and not call onStart again.
    mPhase = kMoving;
    onStart(context, runningLeaf);
    if (canMove()) {
        // The request comes before the interval is replaced, so the first countdown uses the
        // configured value and the following ones repathInterval(): with the defaults 3 seconds,
        // then 1.
        requestMove(context);
        if (repathEnabled())
            mRepathInterval = repathInterval();
    }
    return movingResult();
}

// --- MoveToInterestNode -----------------------------------------------------

MoveToInterestNode* MoveToInterestNode::setRepathInterval(float seconds)
{
    mRepathInterval = seconds;
    return this;
}

BehaviorStatus MoveToInterestNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    if (mPhase != kIdle)
        return stepMoving(context, runningLeaf);
    mGoal = context.mPointOfInterest;
    CActor* owner = context.owner();
    if (!owner)
        return BehaviorStatus::Failure;
    // An owner already at the goal gets onArrive without onStart, and no move is requested.
    // MoveToPointNode has no such test and notices arrival on its second tick at the earliest.
    if (isAtGoal(owner->getPosition())) {
        mPhase = kArrived;
        onArrive(context, runningLeaf);
        return BehaviorStatus::Success;
    }
    mPhase = kMoving;
    onStart(context, runningLeaf);
    if (canMove())
        requestMove(context);
    if (repathEnabled())
        mRepathInterval = repathInterval();
    return movingResult();
}

// --- MoveToLocatorNode ------------------------------------------------------

Vector3 MoveToLocatorNode::goal() { return mLocatorGoal; }

void MoveToLocatorNode::onStart(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    if (!owner)
        return;
    Vector3 position;
    if (!mpLocatorName ||
        !nearestLevelLocator(Kiv::Base::hashFnv1a(mpLocatorName), owner->getPosition(), &position)) {
        // Turns canMove() false, which makes update skip the request and return Failure.
        mbLocatorMissing = 1;
        if (!mbWarnedMissing)
            KIV_LOG(Kiv::Base::kLogWarning, "MoveToLocator: no level locator \"%s\"; the move fails",
                    mpLocatorName ? mpLocatorName : "");
        mbWarnedMissing = 1;
        return;
    }
    mbLocatorMissing = 0;
    mbWarnedMissing = 0;
    // Must be set before onStart returns, because requestMove reads goal() right after it.
    mLocatorGoal = position;
    sendToChildren(owner, kMsgMoveToLocatorStarted, owner, mpLocatorName);
}

bool MoveToLocatorNode::canMove() { return !mbLocatorMissing; }

void MoveToLocatorNode::onArrive(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    if (CActor* owner = context.owner())
        sendToChildren(owner, kMsgMoveToLocatorArrived, owner, mpLocatorName);
}

// --- FaceTargetNode ---------------------------------------------------------

BehaviorStatus FaceTargetNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    if (!owner)
        return BehaviorStatus::Failure;
    if (owner->hasActiveFacingOverride())
        return BehaviorStatus::Success;
    CActor* target = context.mTarget.resolve();
    if (!target)
        return BehaviorStatus::Failure;
    const Vector3 from = owner->getPosition();
    const Vector3 to = target->getPosition();
    // Height is ignored, so the owner does not tilt. For an offset of (3, 5, 4) the direction is
    // (0.6, 0, 0.8); with no horizontal offset the angle is 0 and the direction (1, 0, 0), without
    // dividing by a zero length.
    const float angle = std::atan2(to.z - from.z, to.x - from.x);
    owner->setTransformFromFacing(from, {std::cos(angle), 0.0f, std::sin(angle)});
    return BehaviorStatus::Success;
}

} // namespace Kiv::Gameplay
