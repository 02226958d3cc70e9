/*
 * Moves actors by running orders in a MovementState and writing the result to the actor's
 * transform and facing override. Messages reach one of two handlers, which check the arguments and
 * start an order; the step of each frame then advances the state and hands position and direction
 * to apply. The authoritative controller runs a single state. The predictive one can run a second
 * state in a child component, shows that one while it lives, and can blend the shown position over
 * to the confirmed state afterwards. init comes first, since it picks the mesh slot and the agents
 * the orders use.
 */
#include "KivGameplay/Common/Components/MovementControllers.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/VectorOps.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionMoveToCorrection.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CPredictiveMovement.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

uint32_t CMovementControllerAuthoritative::sTypeIndex = kNoTypeIndex;
uint32_t CMovementControllerPredictive::sTypeIndex = kNoTypeIndex;
uint32_t CPredictiveMovement::sTypeIndex = kNoTypeIndex;

namespace {

constexpr uint64_t kFlagLocalPlayer = 0x100000;

// Drops the height and normalises the rest: {3, 5, 4} becomes {0.6, 0, 0.8}. A facing straight up
// or down has nothing left on the ground and gives the X axis.
Vector3 groundUnit(const Vector3& facing)
{
    const Vector3 ground = normaliseOr({facing.x, 0.0f, facing.z}, Vector3::kUnitX);
    return ground;
}

// Exact comparison without a tolerance, so even the smallest step counts as movement for
// mLastMoveTime.
bool samePosition(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

// ---------------------------------------------------------------- shared

CActor* MovementController::owner() { return findActor(parent()); }

CNavAgent* MovementController::navAgent() { return componentAs<CNavAgent>(mNavAgent.resolve()); }

// Makes an agent beside the controller, under the same parent. The driven flag keeps the search in
// init from taking it for an agent that is still free, and kApplyNothing leaves the writing to the
// controller. Returns null when the component cannot be made.
CNavAgent* MovementController::makeAgent()
{
    auto* agent = componentAs<CNavAgent>(createComponent(parent(), CNavAgent::sTypeIndex));
    if (!agent)
        return nullptr;
    agent->init(mpDefinition, mpfnSpeedModifier);
    agent->mFlags |= CNavAgent::kFlagDriven;
    agent->mApplyMode = CNavAgent::kApplyNothing;
    return agent;
}

void MovementController::init(const NavAgentDefinition* definition, SpeedModifier modifier, const char* navMeshName)
{
    mpDefinition = definition;
    // A name given by the caller wins over the one in the definition. With no name or no such mesh
    // the slot is -1, which isOverMesh answers with false.
    const char* name = navMeshName ? navMeshName : (definition ? definition->mpNavMeshName : nullptr);
    const CNavMesh* mesh = name ? CNavMesh::findByName(Kiv::Base::hashFnv1a(name)) : nullptr;
    mNavMeshSlot = mesh ? mesh->getSlot() : -1;
    mpfnSpeedModifier = modifier;
    // An agent the actor already has (its archetype makes one) is taken
    // over, so that only the controller moves the actor.
    CNavAgent* own = nullptr;
    for (Component* child = parent() ? parent()->firstChild() : nullptr; child; child = child->nextSibling()) {
        auto* agent = componentAs<CNavAgent>(child);
        // An agent that is already driven belongs to a controller and is passed over.
        if (agent && !(agent->mFlags & CNavAgent::kFlagDriven)) {
            own = agent;
            break;
        }
    }
    if (own) {
        own->init(mpDefinition, mpfnSpeedModifier);
        own->mFlags |= CNavAgent::kFlagDriven;
        own->mApplyMode = CNavAgent::kApplyNothing;
    }
    if (CNavAgent* agent = own ? own : makeAgent())
        mNavAgent.set(agent);
    // The confirmed and the predicted state can each follow a path in the same frame, so the
    // predictive controller needs a second agent.
    if (auto* self = componentAs<CMovementControllerPredictive>(this)) {
        if (CNavAgent* agent = makeAgent())
            self->mPredictionNavAgent.set(agent);
    }
    if (auto* facing = componentAs<CFacingOverride>(createComponent(parent(), CFacingOverride::sTypeIndex))) {
        facing->mPriority = 30;
        facing->mbSnap = definition ? definition->mFlags[1] : 1;
        // Stays off until apply finds the controller moving.
        facing->mbEnabled = 0;
        mFacingOverride.set(facing);
    }
    // The state starts where the actor stands, so the first order does not begin at the origin.
    // mNavPosition is set only from a point over the mesh and otherwise keeps its value.
    if (CActor* actor = owner()) {
        mState.setPositionAndFacing(actor->getPosition(), normaliseOr(actor->getForward(), Vector3::kUnitX));
        mDirection = mState.mFacing;
        if (auto* self = componentAs<CMovementControllerPredictive>(this))
            self->mDisplayPosition = mState.mPosition;
        if (isOverMesh(mState.mPosition))
            mNavPosition = mState.mPosition;
    }
}

float MovementController::getBaseSpeed() const { return mpDefinition ? mpDefinition->mSettingsA[0] : 0.0f; }

// The modifier needs an actor to work on; without either one the base speed is returned unchanged,
// and without a definition that is 0.
float MovementController::getSpeed()
{
    CActor* actor = owner();
    return actor && mpfnSpeedModifier ? mpfnSpeedModifier(actor, getBaseSpeed()) : getBaseSpeed();
}

// Differs from hasMovingOrder only in the suspend count: a suspended controller reports no
// movement here even if its order is still there.
bool MovementController::isMoving() const
{
    return (mbMoving || activeState().isMoving()) && mSuspendCount <= 0;
}

bool MovementController::hasMovingOrder() const { return mbMoving || activeState().isMoving(); }

void MovementController::setEnabled(bool enabled)
{
    mbEnabled = enabled ? 1 : 0;
    if (!enabled) {
        // The state is put back onto the actor, without snapping. mbMoving is cleared by hand
        // because step returns early while disabled and would leave the old value.
        resetToActor(false);
        mbMoving = 0;
    }
}

void MovementController::suspend()
{
    // Only the first suspension stops the movement, and a hold is left to run. The count below
    // rises in every case, so each suspend can be paired with a resume: after two suspends and one
    // resume it is 1 and isMoving still says no.
    if (mbEnabled && mSuspendCount < 1 && !isHolding()) {
        if (activeState().isMoving())
            resetToActor(false);
        mbMoving = 0;
    }
    ++mSuspendCount;
}

// An extra resume is ignored instead of making the count negative, which would swallow the next
// suspend. The movement that suspend stopped is not started again.
void MovementController::resume()
{
    if (mSuspendCount > 0)
        --mSuspendCount;
}

void MovementController::unlockNavigation()
{
    if (mNavLockCount > 0)
        --mNavLockCount;
}

// False can also mean that there is no manager or no mesh. Callers that must tell these cases
// apart test mNavMeshSlot themselves.
bool MovementController::isOverMesh(const Vector3& point) const
{
    NavigationManager* manager = NavigationManager::current();
    return manager && mNavMeshSlot >= 0 && manager->isOnNavMesh(mNavMeshSlot, point);
}

bool MovementController::clip(const Vector3& from, const Vector3& to, Vector3* out, float radius) const
{
    return CBlockerZone::resolveMove(from, to, out, mNavMeshSlot, radius);
}

void MovementController::resetToActor(bool snap)
{
    CActor* actor = owner();
    if (!actor)
        return;
    resetTo(actor->getPosition(), normaliseOr(actor->getForward(), Vector3::kUnitX), snap);
}

// Places state, direction and actor together, whatever mApplyMode says, so that the next step does
// not pull the actor back to the old place. When the projection fails, the position is used as
// given.
void MovementController::resetTo(const Vector3& position, const Vector3& facing, bool snap)
{
    CActor* actor = owner();
    Vector3 placed = position;
    if (snap && actor) {
        Vector3 snapped;
        if (projectForActor(actor, position, &snapped))
            placed = snapped;
    }
    mState.setPositionAndFacing(placed, facing);
    mDirection = facing;
    if (isOverMesh(placed))
        mNavPosition = placed;
    if (actor) {
        actor->mTransform.m[12] = placed.x;
        actor->mTransform.m[13] = placed.y;
        actor->mTransform.m[14] = placed.z;
    }
    if (auto* override = componentAs<CFacingOverride>(mFacingOverride.resolve())) {
        const Vector3 ground = groundUnit(facing);
        // The override is turned to the new facing before it is switched off, so it holds no old
        // direction when apply enables it again.
        override->setDirection(ground.x, ground.z);
        override->mbEnabled = 0;
    }
}

void MovementController::orderMoveTo(MovementState& state, CNavAgent* agent, const Vector3& destination)
{
    Vector3 clipped;
    // When the move cannot be resolved, no order begins and the one already running goes on.
    if (!clip(state.mPosition, destination, &clipped))
        return;
    state.begin<PathOrder>(agent, state.mPosition, clipped);
}

void MovementController::orderStopAt(MovementState& state, CNavAgent* agent, const Vector3& position,
                                     const Vector3& facing, int32_t project)
{
    state.begin<StopAtOrder>(position, facing, agent, project);
}

// The destination is raised by height before it goes to the order: y 2 with height 3 gives 5. The
// point is not clipped, and without an agent the mesh slot passed on is -1.
void MovementController::orderJump(MovementState& state, CNavAgent* agent, const Vector3& destination, float height)
{
    const Vector3 apex{destination.x, destination.y + height, destination.z};
    state.begin<JumpOrder>(state.mPosition, apex, agent ? agent->getMeshSlot() : -1);
}

// Starts the order that kind selects, on whichever state and agent the caller passes in. Kinds
// that clip their target start nothing when the clip fails, kinds that need an actor do nothing on
// null, and unknown kinds are ignored; in all these cases the current order stays.
void MovementController::orderAutoMove(MovementState& state, CNavAgent* agent, CActor* actor, const Vector3& pointA,
                                       const Vector3& pointB, float value, uint32_t kind)
{
    Vector3 clipped;
    switch (kind) {
    case kAutoMoveHold:
        state.begin<HoldOrder>(state.mPosition, value);
        break;
    case kAutoMoveTimedPath:
        if (clip(state.mPosition, pointA, &clipped))
            state.begin<PathOrder>(agent, state.mPosition, clipped, value);
        break;
    case kAutoMoveFollow:
        // The clip uses the place where the actor is now, while the order receives the actor
        // itself.
        if (actor && clip(state.mPosition, actor->getPosition(), &clipped))
            state.begin<FollowOrder>(agent, state.mPosition, actor, 1, value);
        break;
    case kAutoMoveSteer:
        // Only the first point is resolved, here with a fixed radius of 0.5; pointB goes to the
        // order as it came.
        if (CBlockerZone::resolveMove(state.mPosition, pointA, &clipped, mNavMeshSlot, 0.5f))
            state.begin<SteerOrder>(state.mPosition, clipped, pointB, value);
        break;
    case kAutoMoveChase:
        if (actor)
            state.begin<ChaseOrder>(state.mPosition, actor, 0u, value);
        break;
    // The same order as kAutoMoveChase, but with a locator in place of 0.
    case kAutoMoveLocator:
        if (actor)
            state.begin<ChaseOrder>(state.mPosition, actor, kLocatorCenterBody, value);
        break;
    default:
        break;
    }
}

// Writes the result of a step to the actor. Mode 1 sets the position, 2 the facing, 3 both, and
// other values neither.
void MovementController::apply(const Vector3& position, const Vector3& facing)
{
    auto* override = componentAs<CFacingOverride>(mFacingOverride.resolve());
    // Done before the early return, so that the override is also released in the first frame
    // without movement.
    if (override)
        override->mbEnabled = mbMoving;
    CActor* actor = owner();
    if (!mbMoving || !actor)
        return;
    const Vector3 before = actor->getPosition();
    if (mApplyMode == 1 || mApplyMode == 3) {
        actor->mTransform.m[12] = position.x;
        actor->mTransform.m[13] = position.y;
        actor->mTransform.m[14] = position.z;
    }
    if ((mApplyMode == 2 || mApplyMode == 3) && override) {
        const Vector3 ground = groundUnit(facing);
        override->setDirection(ground.x, ground.z);
    }
    // Compares the actor before and after the write, so a controller that only turns the actor, or
    // an order that stands still, does not renew the time.
    if (!samePosition(before, actor->getPosition()))
        mLastMoveTime = getWorldTime();
}

// ---------------------------------------------------------------- authoritative

void CMovementControllerAuthoritative::update(Component* component)
{
    static_cast<CMovementControllerAuthoritative*>(component)->step(getFrameDelta());
}

void CMovementControllerAuthoritative::step(float delta)
{
    if (!mbEnabled)
        return;
    // Read before the advance, so that an order which ends in this frame still gets its last
    // position applied.
    mbMoving = mState.order() != nullptr;
    const bool holding = mState.isHolding();
    mState.advance(mNavMeshSlot, delta);
    mDirection = mState.mFacing;
    // During a hold mNavPosition keeps the last point over the mesh; otherwise it follows the
    // state. The hold is also read before the advance, so its last frame still counts as one.
    if (!holding || isOverMesh(mState.mPosition))
        mNavPosition = mState.mPosition;
    // A state without a facing leaves mDirection zero, and groundUnit in apply then turns the
    // override to the X axis.
    mDirection = normaliseOr(mDirection, Vector3::kZero);
    apply(mState.mPosition, mDirection);
}

void CMovementControllerAuthoritative::moveTo(const Vector3& destination)
{
    orderMoveTo(mState, navAgent(), destination);
}

void CMovementControllerAuthoritative::stopAt(const Vector3& position, const Vector3& facing)
{
    orderStopAt(mState, navAgent(), position, facing, 1);
}

void CMovementControllerAuthoritative::jumpTo(const Vector3& destination, float height)
{
    orderJump(mState, navAgent(), destination, height);
}

void CMovementControllerAuthoritative::autoMove(CActor* actor, const Vector3& pointA, const Vector3& pointB,
                                                float value, uint32_t kind)
{
    // Tested here because the message handler does not ask canAcceptOrders() for automatic moves.
    if (mbEnabled)
        orderAutoMove(mState, navAgent(), actor, pointA, pointB, value, kind);
}

// ---------------------------------------------------------------- predictive

CPredictiveMovement* CMovementControllerPredictive::prediction()
{
    return componentAs<CPredictiveMovement>(mPrediction.resolve());
}

CNavAgent* CMovementControllerPredictive::predictionAgent()
{
    return componentAs<CNavAgent>(mPredictionNavAgent.resolve());
}

// The prediction, while there is one, stands in for the confirmed state. The cast is needed
// because prediction() is not const.
const MovementState& CMovementControllerPredictive::activeState() const
{
    auto* self = const_cast<CMovementControllerPredictive*>(this);
    if (CPredictiveMovement* predicted = self->prediction())
        return predicted->mState;
    return mState;
}

void CMovementControllerPredictive::endPrediction()
{
    if (CPredictiveMovement* predicted = prediction())
        detachAndFree(predicted);
    // The reference is cleared even when it no longer resolves to a component.
    mPrediction.reset();
}

// Returns the predicted state, making it when needed. A running prediction is reused, so a second
// request goes on from the predicted place; a new one starts at the confirmed state. Each call
// renews the timeout. Null means the component could not be made.
MovementState* CMovementControllerPredictive::beginPrediction()
{
    CPredictiveMovement* predicted = prediction();
    if (!predicted) {
        predicted = componentAs<CPredictiveMovement>(createComponent(this, CPredictiveMovement::sTypeIndex));
        if (!predicted)
            return nullptr;
        mPrediction.set(predicted);
        predicted->mState.setPositionAndFacing(mState.mPosition, mState.mFacing);
    }
    predicted->mTimeout = kPredictionTimeout;
    return &predicted->mState;
}

// Drops the prediction and keeps the shown position continuous. With the actor shown at x 10 and a
// new start at x 8 the offset is 2; step adds it to the state and shrinks it to 0, so the actor
// slides over instead of jumping.
void CMovementControllerPredictive::beginCorrection(const Vector3& from)
{
    endPrediction();
    mCorrectionOffset = Ops::sub(mDisplayPosition, from);
    mCorrectionTime = kCorrectionTime;
    mCorrectionDuration = kCorrectionTime;
}

// True only for the local player's actor with the world option set. Its received moves, stops and
// jumps are then dropped and step lets the prediction lead; followAutoMove and followCorrection do
// not ask.
bool CMovementControllerPredictive::ignoresOrders()
{
    if (!getWorldOption())
        return false;
    CActor* actor = owner();
    return actor && ((getWorldFlags(actor) & kFlagLocalPlayer) || ActorHelpers::isLocalPlayerActor(actor));
}

void CMovementControllerPredictive::resetTo(const Vector3& position, const Vector3& facing, bool snap)
{
    MovementController::resetTo(position, facing, snap);
    // Prediction and blend both end here, so the actor is at the new place at once. The shown
    // position is taken from the state because the base call may have snapped it.
    endPrediction();
    mCorrectionOffset = Vector3::kZero;
    mCorrectionTime = 0.0f;
    mCorrectionDuration = 0.0f;
    mDisplayPosition = mState.mPosition;
    mDirection = facing;
}

void CMovementControllerPredictive::predictMoveTo(const Vector3& destination, int32_t sequence)
{
    // Stored before anything can fail, so that followMoveTo can match the answer even if no path
    // was predicted.
    mMoveSequence = sequence;
    MovementState* predicted = beginPrediction();
    if (!predicted)
        return;
    Vector3 clipped;
    if (!clip(predicted->mPosition, destination, &clipped))
        return;
    predicted->begin<PathOrder>(predictionAgent(), predicted->mPosition, clipped);
}

void CMovementControllerPredictive::predictStopAt(const Vector3& position, const Vector3& facing, int32_t sequence)
{
    if (!mbEnabled)
        return;
    mMoveSequence = sequence;
    // Also ends the running prediction, so the one begun next starts from this place. The current
    // direction is kept, and the turn to the requested facing is left to the order.
    resetTo(position, mDirection, true);
    if (MovementState* predicted = beginPrediction())
        orderStopAt(*predicted, predictionAgent(), position, facing, 0);
}

void CMovementControllerPredictive::followMoveTo(const Vector3& start, const Vector3& destination, int32_t sequence)
{
    if (ignoresOrders())
        return;
    // A sequence of -1 on either side matches anything. If the last request was 7 and a move with
    // 6 arrives, it answers an older request: the prediction stays on show while the confirmed
    // state still takes the path below.
    if (mMoveSequence == -1 || sequence == -1 || sequence == mMoveSequence)
        beginCorrection(start);
    Vector3 clipped;
    if (!clip(start, destination, &clipped))
        return;
    mState.begin<PathOrder>(navAgent(), start, clipped);
}

void CMovementControllerPredictive::followStopAt(const Vector3& position, const Vector3& facing, int32_t sequence)
{
    if (ignoresOrders())
        return;
    if (sequence == -1 || sequence == mMoveSequence) {
        // The answer to the latest request, or one without a number, places the actor at once.
        // resetTo has already moved the shown position, so the correction after it only blends
        // what the snap changed.
        resetTo(position, mDirection, true);
        beginCorrection(position);
    } else if (mMoveSequence == -1) {
        // No request was made here, so the actor blends from where it is shown. In the remaining
        // case, an answer to an older request, the prediction goes on untouched.
        beginCorrection(position);
    }
    orderStopAt(mState, navAgent(), position, facing, 0);
}

void CMovementControllerPredictive::followJump(const Vector3& start, const Vector3& destination, float height)
{
    if (ignoresOrders())
        return;
    // A jump carries no sequence to compare, so it ends any prediction.
    beginCorrection(start);
    orderJump(mState, navAgent(), destination, height);
}

void CMovementControllerPredictive::followAutoMove(CActor* actor, const Vector3& pointA, const Vector3& pointB,
                                                   float value, uint32_t kind)
{
    CActor* self = owner();
    // The prediction ends even when the controller is disabled and the order below is not started.
    if (self)
        beginCorrection(self->getPosition());
    Vector3 target = pointA;
    if (kind == kAutoMoveSteer) {
        NavigationManager* manager = NavigationManager::current();
        Vector3 projected;
        // If the projection fails, the point is used as received.
        if (manager && mNavMeshSlot >= 0 && manager->projectToNavMesh(mNavMeshSlot, pointA, &projected, 0.25f))
            target = projected;
    }
    if (mbEnabled)
        orderAutoMove(mState, navAgent(), actor, target, pointB, value, kind);
}

void CMovementControllerPredictive::followCorrection(const Vector3& position, const Vector3& facing)
{
    // Only an idle confirmed state is corrected; while it has an order the message is dropped,
    // even if no prediction runs.
    if (mState.order())
        return;
    const float tiny = 1.1920929e-7f;
    Vector3 direction = facing;
    // A facing with all three parts below the float epsilon gives no direction, so the current one
    // is kept.
    if (std::fabs(facing.x) < tiny && std::fabs(facing.y) < tiny && std::fabs(facing.z) < tiny)
        direction = mDirection;
    beginCorrection(position);
    orderStopAt(mState, navAgent(), position, direction, 1);
}

void CMovementControllerPredictive::sendCorrection()
{
    // Only a pure client sends this; a process that is also the server has nothing to report to
    // itself.
    if (!isClient() || isServer())
        return;
    CActor* actor = owner();
    if (!actor)
        return;
    ActionMoveToCorrection correction(actor, mDisplayPosition, mDirection);
    correction.execute(false);
    // Takes a new number so that answers to requests made before the correction no longer match.
    mMoveSequence = nextMoveSequence();
}

void CMovementControllerPredictive::update(Component* component)
{
    static_cast<CMovementControllerPredictive*>(component)->step(getFrameDelta());
}

void CMovementControllerPredictive::step(float delta)
{
    if (!mbEnabled)
        return;
    CPredictiveMovement* predicted = prediction();
    mbMoving = (predicted ? predicted->mState.order() : mState.order()) != nullptr;
    Vector3 target;
    const MovementState* shown = &mState;
    if (ignoresOrders()) {
        if (predicted) {
            predicted->mState.advance(mNavMeshSlot, delta);
            // The confirmed state is carried along with the prediction, so that it is already in
            // place when the prediction ends. No timeout runs and no blend is added in this
            // branch.
            mState.setPositionAndFacing(predicted->mState.mPosition, predicted->mState.mFacing);
            shown = &predicted->mState;
        } else {
            mState.advance(mNavMeshSlot, delta);
        }
        target = shown->mPosition;
    } else {
        // The confirmed state advances even while the prediction is shown, so there is a current
        // position to blend to when the timeout strikes.
        mState.advance(mNavMeshSlot, delta);
        if (predicted) {
            predicted->mTimeout -= delta;
            if (predicted->mTimeout <= 0.0f) {
                // The offset is taken from the freshly advanced state, so the actor starts the
                // blend exactly where it was last shown.
                mCorrectionOffset = Ops::sub(mDisplayPosition, mState.mPosition);
                mCorrectionTime = kCorrectionTime;
                mCorrectionDuration = kCorrectionTime;
                endPrediction();
                // endPrediction has freed the component; shown still points to mState.
                predicted = nullptr;
            } else {
                predicted->mState.advance(mNavMeshSlot, delta);
                shown = &predicted->mState;
            }
        }
        // The frame in which the blend runs out still applies, so that the
        // actor lands on the state instead of keeping the last offset.
        const bool blending = mCorrectionTime > 0.0f;
        mCorrectionTime = std::max(mCorrectionTime - delta, 0.0f);
        // The offset shrinks linearly: 2 units with 0.3 of 0.4 seconds left add 1.5. The duration
        // is 0 after a reset, and the test avoids dividing by it.
        const Vector3 offset = mCorrectionDuration > 0.0f
                                   ? Ops::scale(mCorrectionOffset, mCorrectionTime / mCorrectionDuration)
                                   : Vector3::kZero;
        target = Ops::add(shown->mPosition, offset);
        if (blending || offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f)
            mbMoving = 1;
    }

    // Keep the shown position on the mesh: a point off it is reached only
    // along a clear ray.
    const bool over = isOverMesh(target);
    // A hold may leave the mesh, and without a mesh there is nothing to test against, so both show
    // the target directly.
    if (shown->isHolding() || over || mNavMeshSlot < 0) {
        mDisplayPosition = target;
    } else if (NavigationManager* manager = NavigationManager::current()) {
        float fraction = 0.0f;
        // The ray has to reach the target in full. Otherwise the shown position stays where it was
        // and the next frame tries again from there.
        if (manager->raycast(mNavMeshSlot, mDisplayPosition, target, &fraction, nullptr, nullptr) && fraction >= 1.0f)
            mDisplayPosition = target;
    }
    mDirection = normaliseOr(shown->mFacing, Vector3::kUnitX);
    if (over)
        mNavPosition = target;
    apply(mDisplayPosition, mDirection);
}

// ---------------------------------------------------------------- messages

namespace {

// Two pointers borrowed from the sender's arguments. Nothing is copied and either may be null, so
// the handlers test them before use.
struct Vectors {
    const Vector3* mpFirst;
    const Vector3* mpSecond;
};

// Takes the list by reference, so that the caller goes on reading right behind the two pointers.
Vectors twoVectors(va_list& arguments)
{
    Vectors vectors;
    vectors.mpFirst = va_arg(arguments, const Vector3*);
    vectors.mpSecond = va_arg(arguments, const Vector3*);
    return vectors;
}

// A place to put the actor (received orders carry halves).
bool isPlace(const Vector3* point) { return point && Ops::isFinite(*point); }

// Unpacks the arguments of each message and calls the controller. They must be read in the order
// and with the types they were sent with, since a variadic call checks neither.
void onAuthoritativeMessage(Component* component, uint32_t hash, ...)
{
    auto* controller = static_cast<CMovementControllerAuthoritative*>(component);
    va_list arguments;
    va_start(arguments, hash);
    switch (hash) {
    case kMsgReviveFull:
        controller->resetToActor(true);
        break;
    case kMsgTeleport:
        controller->resetToActor(false);
        break;
    case kMsgMoveTo: {
        const Vectors v = twoVectors(arguments);
        // The first vector, a start position, is not needed here: the order begins at the
        // controller's own state.
        if (v.mpSecond && controller->canAcceptOrders())
            controller->moveTo(*v.mpSecond);
        break;
    }
    case kMsgStopAt: {
        const Vectors v = twoVectors(arguments);
        if (isPlace(v.mpFirst) && v.mpSecond && controller->canAcceptOrders())
            controller->stopAt(*v.mpFirst, *v.mpSecond);
        break;
    }
    case kMsgJump: {
        const Vectors v = twoVectors(arguments);
        // A float passed through variadic arguments arrives as a double, so it has to be read as
        // one.
        const double height = va_arg(arguments, double);
        if (isPlace(v.mpSecond) && std::isfinite(height))
            controller->jumpTo(*v.mpSecond, static_cast<float>(height));
        break;
    }
    case kMsgAutoMoveTo: {
        auto* actor = va_arg(arguments, CActor*);
        const Vectors v = twoVectors(arguments);
        const double value = va_arg(arguments, double);
        const uint32_t kind = va_arg(arguments, uint32_t);
        if (v.mpFirst && v.mpSecond)
            controller->autoMove(actor, *v.mpFirst, *v.mpSecond, static_cast<float>(value), kind);
        break;
    }
    case kMsgMoveCorrection: {
        const Vectors v = twoVectors(arguments);
        if (isPlace(v.mpFirst) && v.mpSecond)
            controller->stopAt(*v.mpFirst, *v.mpSecond);
        break;
    }
    default:
        break;
    }
    va_end(arguments);
}

// Request messages start a prediction, while the plain move, stop and jump messages carry orders
// that the confirmed state follows. Both kinds bring a sequence number, except the jump, and the
// controller compares the numbers to pair them.
void onPredictiveMessage(Component* component, uint32_t hash, ...)
{
    auto* controller = static_cast<CMovementControllerPredictive*>(component);
    va_list arguments;
    va_start(arguments, hash);
    switch (hash) {
    case kMsgReviveFull:
        // A revive does not cut a hold short, unlike in the authoritative handler.
        if (!controller->isHolding())
            controller->resetToActor(true);
        break;
    case kMsgTeleport:
        controller->resetToActor(false);
        break;
    case kMsgMoveToRequest: {
        // A request has one vector before the sequence, whereas kMsgMoveTo has a start and a
        // destination.
        const auto* destination = va_arg(arguments, const Vector3*);
        const int32_t sequence = va_arg(arguments, int32_t);
        if (destination)
            controller->predictMoveTo(*destination, sequence);
        break;
    }
    case kMsgStopAtRequest: {
        const Vectors v = twoVectors(arguments);
        const int32_t sequence = va_arg(arguments, int32_t);
        if (v.mpFirst && v.mpSecond)
            controller->predictStopAt(*v.mpFirst, *v.mpSecond, sequence);
        break;
    }
    case kMsgMoveTo: {
        const Vectors v = twoVectors(arguments);
        const int32_t sequence = va_arg(arguments, int32_t);
        if (v.mpFirst && v.mpSecond)
            controller->followMoveTo(*v.mpFirst, *v.mpSecond, sequence);
        break;
    }
    case kMsgStopAt: {
        const Vectors v = twoVectors(arguments);
        const int32_t sequence = va_arg(arguments, int32_t);
        if (isPlace(v.mpFirst) && v.mpSecond)
            controller->followStopAt(*v.mpFirst, *v.mpSecond, sequence);
        break;
    }
    case kMsgJump: {
        const Vectors v = twoVectors(arguments);
        const double height = va_arg(arguments, double);
        if (isPlace(v.mpFirst) && isPlace(v.mpSecond) && std::isfinite(height))
            controller->followJump(*v.mpFirst, *v.mpSecond, static_cast<float>(height));
        break;
    }
    case kMsgAutoMoveTo: {
        auto* actor = va_arg(arguments, CActor*);
        const Vectors v = twoVectors(arguments);
        const double value = va_arg(arguments, double);
        const uint32_t kind = va_arg(arguments, uint32_t);
        if (v.mpFirst && v.mpSecond)
            controller->followAutoMove(actor, *v.mpFirst, *v.mpSecond, static_cast<float>(value), kind);
        break;
    }
    case kMsgMoveCorrection: {
        const Vectors v = twoVectors(arguments);
        if (v.mpFirst && v.mpSecond)
            controller->followCorrection(*v.mpFirst, *v.mpSecond);
        break;
    }
    case kMsgSendMoveCorrection:
        controller->sendCorrection();
        break;
    default:
        break;
    }
    va_end(arguments);
}

} // namespace

// The authoritative controller wins if the actor has both; null when it has neither.
MovementController* findMovementController(Component* actor)
{
    if (auto* authoritative = findChild<CMovementControllerAuthoritative>(actor))
        return authoritative;
    return findChild<CMovementControllerPredictive>(actor);
}

// setHandler and addMessageHandler name no class, so they have to follow the registration of the
// class they are meant for. A new message needs its hash in the list here as well as a case in the
// handler.
void registerMovementControllers(ComponentRegistry& registry)
{
    registerComponentClass<CMovementControllerAuthoritative>(registry, "CMovementControllerAuthoritative", 256);
    registry.setHandler(3, &CMovementControllerAuthoritative::update, false);
    for (uint32_t hash : {kMsgReviveFull, kMsgTeleport, kMsgMoveTo, kMsgStopAt, kMsgJump, kMsgAutoMoveTo,
                          kMsgMoveCorrection})
        registry.addMessageHandler(hash, &onAuthoritativeMessage);
    registerComponentClass<CMovementControllerPredictive>(registry, "CMovementControllerPredictive", 256);
    registry.setHandler(3, &CMovementControllerPredictive::update, false);
    for (uint32_t hash : {kMsgReviveFull, kMsgTeleport, kMsgMoveToRequest, kMsgStopAtRequest, kMsgMoveTo, kMsgStopAt,
                          kMsgJump, kMsgAutoMoveTo, kMsgMoveCorrection, kMsgSendMoveCorrection})
        registry.addMessageHandler(hash, &onPredictiveMessage);
    // Gets no update of its own: the step of the predictive controller advances its state and
    // counts its timeout.
    registerComponentClass<CPredictiveMovement>(registry, "CPredictiveMovement", 256);
}

} // namespace Kiv::Gameplay
