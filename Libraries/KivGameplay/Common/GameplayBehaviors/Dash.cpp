/*
 * Works out where a dash or knockback takes an actor, issues the move as an action and reports the
 * outcome in script variables. The ability, buff and shot blocks all end up in executeDash, which
 * reads one parameter record filled beforehand by chained setters. It picks a destination, caps
 * the distance, clips it against blocker zones and then walls, lets the navigation solver adjust
 * it, and derives speed, duration and facing from what is left. The order matters because each
 * stage works on the previous stage's result. Values are evaluated at run time through a context
 * reference, so one record serves abilities, buffs, level logic and shots. The helpers at the end
 * supply ground directions taken from an ability's owner.
 */
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

namespace {

// Serves both as the shortest usable length and as the tolerance when final and requested
// positions are compared. Neighbouring floats at 1.0 and above are at least this far apart, so for
// such coordinates the comparison amounts to exact equality.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr uint64_t kPlayerFlag = 1ull << 0;
constexpr uint64_t kImmuneFlag = 1ull << 16;
// Where the bodies of blocker zones and walls live in the collision world,
// and the layer bits each pass looks for.
constexpr uint32_t kBodyType = 0;
// These are masks, not layer indices: bit 3 gives 8 and bit 2 gives 4. The filters below still
// check each body, since the mask alone does not tell a zone from a wall.
constexpr uint32_t kBlockerLayer = 1u << 3;
constexpr uint32_t kWallLayer = 1u << 2;
// Measured to each side of the centre ray, so the wide wall check spans a strip 0.4 across.
constexpr float kSideRayOffset = 0.2f;
constexpr float kBlockerStopDistance = 0.5f;

// ---- values in whichever context runs ---------------------------------------

// Calls `evaluate` with the context that runs, as its own type; `none`
// when the reference holds none.
template <class Result, class Evaluate>
Result inContext(BlockContextRef context, Result none, Evaluate evaluate)
{
    // The callable is instantiated for all four context types whichever one runs, so an evaluation
    // used here needs an overload for each of them.
    switch (context.kind()) {
    case BlockContextKind::kAbility:
        return evaluate(*context.ability());
    case BlockContextKind::kBuff:
        return evaluate(*context.buff());
    case BlockContextKind::kLevelLogic:
        return evaluate(*context.levelLogic());
    case BlockContextKind::kShot:
        return evaluate(*context.shot());
    }
    return none;
}

// The target is the actor that target-relative values refer to; executeDash passes the actor being
// moved, so each victim of a knockback gets its own evaluation.
float number(const TypedValue32& value, BlockContextRef context, CActor* target)
{
    return inContext(context, 0.0f, [&](auto& run) { return evaluateFloat(value, run, target); });
}

uint32_t identifier(const TypedValue32& value, BlockContextRef context, CActor* target)
{
    return inContext(context, 0u, [&](auto& run) { return evaluateId(value, run, target); });
}

Vector3 point(const TypedVector& value, BlockContextRef context, CActor* target)
{
    return inContext(context, Vector3::kZero, [&](auto& run) { return value.evaluate(run, target); });
}

// Level logic and shots yield 0, which then goes into the move action as its source.
uint64_t sourceOf(BlockContextRef context)
{
    if (TimelineContext* ability = context.ability())
        return sourceGuidOf(*ability);
    if (EvalContext* buff = context.buff())
        return sourceGuidOf(*buff);
    return 0;
}

// The facing of facing mode 4: normalised, or zero when degenerate.
Vector3 currentFacing(const CActor* actor)
{
    // The actor must not be null; both callers check first. The cut-off of 1e-4 is on the squared
    // length, so a forward vector shorter than 0.01 counts as degenerate.
    const Vector3 forward = actor->getForward();
    const float lengthSq = Ops::dot(forward, forward);
    if (lengthSq < 1e-4f || std::sqrt(lengthSq) < kEpsilon)
        return Vector3::kZero;
    return Ops::scale(forward, 1.0f / std::sqrt(lengthSq));
}

// On a missing level or locator set, out is left untouched and the result is false, which makes
// executeDash give up before anything moves.
bool levelLocator(uint32_t name, Vector3& out)
{
    CLevel* level = CLevel::findLive();
    const CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    return locators && locators->getPosition(name, out, false);
}

// Gives an actor for ability contexts alone. In a buff, level logic or shot, or with an empty
// selection, the result is null and the dash keeps its start as destination.
CActor* firstSelected(BlockContextRef context)
{
    TimelineContext* ability = context.ability();
    if (!ability || !ability->mpAbility || ability->mpAbility->getSelectedActorCount() == 0)
        return nullptr;
    return ability->mpAbility->getSelectedActor(0);
}

// ---- the collision passes -----------------------------------------------------

CBlockerZone* zoneOfBody(uint32_t handle)
{
    // Null means that the body belongs to no live blocker zone; acceptWall relies on that to tell
    // walls from zones.
    return findLiveInstance<CBlockerZone>([handle](const CBlockerZone& zone) { return zone.mBody == handle; });
}

// Zones only, and not one the ray leaves: its boundary normal at the start
// points along the ray.
bool acceptBlocker(void* data, uint32_t handle, const Vector2& origin, const Vector2& direction, float*)
{
    (void)data;
    const CBlockerZone* zone = zoneOfBody(handle);
    if (!zone)
        return false;
    // With a normal of (1, 0) at the start, a ray along (1, 0) gives 1 and the zone is ignored,
    // while a ray along (-1, 0) gives -1 and can be stopped. A ray running exactly along the
    // boundary gives 0 and is also accepted.
    return Ops::dot(zone->boundaryNormal(origin.x, origin.y), direction) <= 0.0f;
}

bool acceptWall(void*, uint32_t handle, const Vector2&, const Vector2&, float*) { return zoneOfBody(handle) == nullptr; }

} // namespace

// Casts a ray over the ground plane from the start to the destination. A hit pulls the destination
// back and returns true; otherwise the destination is unchanged and the result is false. A missing
// collision world counts as no hit.
bool clipDashAgainstBodies(Vector3& destination, bool blockerPass, bool wide, const Vector3& start)
{
    // Ground vectors hold world x in x and world z in y, so height plays no part in the test.
    const Vector2 along{destination.x - start.x, destination.z - start.z};
    const float length = Ops::length(along);
    if (length < kEpsilon)
        return false;
    CollisionWorld2D* world = currentCollisionWorld();
    if (!world)
        return false;
    const Vector2 direction = Ops::scale(along, 1.0f / length);
    const Vector2 origin{start.x, start.z};
    float distance = 0.0f;
    uint32_t handle = CollisionWorld2D::kNoBody;
    if (blockerPass) {
        if (!world->raycastClosest(kBodyType, origin, direction, &distance, &handle, kBlockerLayer, &acceptBlocker,
                                   nullptr, length))
            return false;
        const CBlockerZone* zone = zoneOfBody(handle);
        // An actor that already stands within 0.5 of the zone it would run into does not move at
        // all. From further away it goes as far as the hit point.
        if (zone && zone->overlaps(start.x, start.z, kBlockerStopDistance)) {
            destination = start;
            return true;
        }
    } else {
        if (!world->raycastClosest(kBodyType, origin, direction, &distance, &handle, kWallLayer, &acceptWall, nullptr,
                                   length))
            return false;
        if (wide) {
            // The offset is the direction turned by a quarter. For direction (1, 0) it is (0,
            // 0.2), so the extra rays start 0.2 to either side in z. All three rays must hit for
            // the wall to count, so an obstacle that a side ray misses does not shorten the dash.
            const Vector2 side{-direction.y * kSideRayOffset, direction.x * kSideRayOffset};
            for (const float sign : {1.0f, -1.0f}) {
                const Vector2 shifted = Ops::addScaled(origin, side, sign);
                if (!world->raycastClosest(kBodyType, shifted, direction, &distance, &handle, kWallLayer,
                                           &acceptWall, nullptr, length))
                    return false;
            }
        }
    }
    // The clipped point takes the height of the start, not that of the requested destination.
    destination = {start.x + direction.x * distance, start.y, start.z + direction.y * distance};
    return true;
}

// ---- the move ------------------------------------------------------------------

void executeDash(const DashParams& p, BlockContextRef context, CActor* actor, bool perTarget, CActor* other,
                 DashFloatWriter floatWriter, DashVectorWriter vectorWriter)
{
    // The calculation common to all dash blocks. The perTarget flag turns on the immunity test,
    // other is the actor that the facing modes refer to, and either writer may be null when the
    // context has nowhere to store variables.
    if (!actor)
        return;
    // The start is stored before any of the early exits, so a dash that is refused or too short
    // leaves the start in the position variable. A dash that gets through replaces it with the
    // final position at the end.
    const Vector3 start = actor->getPosition();
    if (vectorWriter && p.mPositionVariable != 0)
        vectorWriter(context, p.mPositionVariable, start.x, start.y, start.z);

    // Who may move the actor, and whether the move goes to the peers.
    const uint64_t flags = getWorldFlags(actor);
    // With the world option on, the server may move anyone and other machines may move players
    // only; replication is then kept for non-players on the server. With the option off, only the
    // server gets past this point and it replicates every move.
    const bool player = (flags & kPlayerFlag) != 0;
    bool replicate = true;
    if (getWorldOption()) {
        if (!isServer() && !player)
            return;
        replicate = !player && isServer();
    } else if (!isServer()) {
        return;
    }

    // An index of -1 means no mesh for this actor. That ends the dash unless navigation is
    // ignored, since the solver below needs a mesh to work on.
    const int32_t navMesh = getNavMeshIndexOfActor(actor);
    if (navMesh == -1 && !p.mbIgnoreNavigation)
        return;
    // Immunity protects against being moved as a selected target. Blocks that move their own owner
    // or bearer pass perTarget as false and are not held back by it.
    if (perTarget && !p.mbIncludeImmune && (flags & kImmuneFlag) != 0)
        return;

    Vector3 destination = start;
    CActor* target = nullptr;
    uint32_t moveKind = 0;
    float offset = 0.0f;
    // The record stores one untyped function pointer, and the destination mode tells its real
    // type. It must be cast back to the type it was set with before the call, so mode and callback
    // have to be set together. A null pointer stays null and the call is skipped.
    const auto callbackAs = [&p](auto typed) { return reinterpret_cast<decltype(typed)>(p.mpfnCallback); };
    switch (p.mDestinationMode) {
    case DashParams::kStay:
    case DashParams::kStayInPlace:
        break;
    case DashParams::kCallbackPoint:
    case DashParams::kCallbackPointRaw:
        // The callback receives the start as the initial value, so one that writes nothing leaves
        // the actor where it is.
        if (auto callback = callbackAs(DashParams::DestinationFn{}))
            callback(context, actor, destination);
        moveKind = p.mDestinationMode == DashParams::kCallbackPoint ? 6 : 3;
        // In the callback point, point and locator modes the distance does not move the
        // destination here. It is handed to the solver as an offset, and so has no effect when
        // navigation is ignored.
        offset = number(p.mDistance, context, actor);
        break;
    case DashParams::kPoint:
    case DashParams::kPointRaw:
        destination = point(p.mPoint, context, actor);
        moveKind = p.mDestinationMode == DashParams::kPoint ? 6 : 3;
        offset = number(p.mDistance, context, actor);
        break;
    case DashParams::kLocator:
    case DashParams::kLocatorRaw:
        // No level, no locator set or no such locator: nothing moves.
        if (!levelLocator(identifier(p.mLocatorName, context, actor), destination))
            return;
        moveKind = p.mDestinationMode == DashParams::kLocator ? 6 : 3;
        offset = number(p.mDistance, context, actor);
        break;
    case DashParams::kCallbackDirection: {
        Vector2 direction{0.0f, 0.0f};
        if (auto callback = callbackAs(DashParams::DirectionFn{}))
            callback(context, actor, direction);
        // The callback need not return a unit vector. For (3, 4) the squared length is 25, the
        // direction becomes (0.6, 0.8), and a distance of 10 leads to start plus 6 in x and 8 in
        // z. Anything shorter than 0.01 becomes zero and the destination stays at the start.
        const float lengthSq = Ops::dot(direction, direction);
        direction = lengthSq < 1e-4f ? Vector2{0.0f, 0.0f} : Ops::scale(direction, 1.0f / std::sqrt(lengthSq));
        const float distance = number(p.mDistance, context, actor);
        destination = {start.x + direction.x * distance, start.y, start.z + direction.y * distance};
        moveKind = 6;
        break;
    }
    case DashParams::kChaseActor:
    case DashParams::kFollowActor:
    case DashParams::kLocatorActor:
        if (auto callback = callbackAs(DashParams::ActorFn{}))
            target = callback(context);
        // The target's position is sampled once for the calculation, while the target itself also
        // goes into the action. Without a target the destination remains the start.
        if (target)
            destination = target->getPosition();
        moveKind = p.mDestinationMode == DashParams::kChaseActor ? 7 : p.mDestinationMode == DashParams::kFollowActor ? 4 : 8;
        break;
    default:
        return;
    }

    // Zero or a negative value means no cap, and the record starts at -1. The cap keeps the
    // direction: 12 units with a maximum of 8 are scaled by 8 / 12. Height counts towards this
    // length.
    const float maximum = number(p.mMaximumDistance, context, actor);
    if (maximum > 0.0f) {
        const Vector3 along = Ops::sub(destination, start);
        const float distance = Ops::length(along);
        if (distance > maximum)
            destination = Ops::addScaled(start, along, maximum / distance);
    }

    bool blockerHit = false;
    bool wallHit = false;
    // Blockers go first, so the wall ray reaches no further than the point the blocker pass has
    // left.
    if (!p.mbSkipBlockerCheck)
        blockerHit = clipDashAgainstBodies(destination, true, false, start);
    if (!p.mbSkipWallCheck)
        wallHit = clipDashAgainstBodies(destination, false, p.mbWideWallCheck != 0, start);

    // Without navigation the clipped destination is final as it stands and the blocked value stays
    // 0.
    Vector3 final = destination;
    uint8_t blocked = 0;
    if (!p.mbIgnoreNavigation) {
        MoveDestinationQuery query(start, destination, navMesh);
        query.mNavMode = p.mbFollowNavMesh ? 0 : 1;
        query.mMaxDistance = number(p.mSolverLimit, context, actor);
        query.mOffset = offset;
        query.mbAllowBackOffset = p.mbAllowOvershoot;
        // The solver's side probe goes with the wide wall check, but is left out once a blocker
        // zone has already cut the dash short.
        query.mbSideProbe = p.mbWideWallCheck && !blockerHit ? 1 : 0;
        solveMoveDestination(query, &final, &blocked, nullptr);
    }

    // Distance is measured to the final point, so speed and duration fit the path after clipping.
    // A dash counts as shortened when a pass hit something or the solver changed x or z; a change
    // in height alone does not count, nor does the distance cap.
    const float travelled = Ops::length(Ops::sub(final, start));
    const bool shortened = blockerHit || wallHit || std::fabs(final.x - destination.x) >= kEpsilon ||
                           std::fabs(final.z - destination.z) >= kEpsilon;
    // Moves under 0.1 are dropped along with their duration and blocked variables. The two exempt
    // modes go on because their action may be wanted even when nothing is travelled.
    if (travelled < 0.1f && p.mDestinationMode != DashParams::kLocatorActor &&
        p.mDestinationMode != DashParams::kStayInPlace)
        return;

    float rate = number(p.mRate, context, actor);
    // An unset scale means no scaling; testing for it matters because evaluating it regardless
    // could turn the rate into something else.
    if (p.mRateScale.isSet())
        rate *= number(p.mRateScale, context, actor);
    float speed = 0.0f;
    float duration = 0.0f;
    // Speed and duration are derived from each other: 6 units at speed 12 take 0.5, and 6 units in
    // 0.5 need speed 12. A rate of zero or less yields 0 for the derived value instead of a
    // division. Passing on puts the raw rate into both without looking at the distance.
    switch (p.mRateMode) {
    case DashParams::kRateSpeed:
        speed = rate;
        duration = speed > 0.0f ? travelled / speed : 0.0f;
        break;
    case DashParams::kRateDuration:
        duration = rate;
        speed = duration > 0.0f ? travelled / duration : 0.0f;
        break;
    case DashParams::kRatePassOn:
        speed = rate;
        duration = rate;
        break;
    default:
        break;
    }

    // The differences below are not normalised, and a missing other actor gives a zero vector.
    // AB_Dash and BB_Dash pass the moved actor itself as the other one, so facing it or facing
    // away from it also comes out as zero for them.
    Vector3 facing = Vector3::kZero;
    const Vector3 position = actor->getPosition();
    switch (p.mFacingMode) {
    case DashParams::kFaceOther:
        facing = other ? Ops::sub(other->getPosition(), position) : Vector3::kZero;
        break;
    case DashParams::kFaceAwayFromOther:
        facing = other ? Ops::sub(position, other->getPosition()) : Vector3::kZero;
        break;
    case DashParams::kFaceDestination:
        facing = Ops::sub(final, position);
        break;
    case DashParams::kFaceAwayFromDestination:
        facing = Ops::sub(position, final);
        break;
    case DashParams::kFaceVector:
        facing = point(p.mFacingVector, context, actor);
        break;
    default: // 4, and any mode no setter makes
        facing = currentFacing(actor);
        break;
    }

    // A speed of zero suppresses the action except when the rate is passed on, which lets a zero
    // rate through. Suppressing it does not skip the variables below, so content can use a record
    // without an action to learn where a dash would end.
    if (!p.mbNoAction && (speed > 0.0f || p.mRateMode == DashParams::kRatePassOn)) {
        ActionAutoMoveTo action(ActorReference(actor), final, facing, p.mbIgnoreNavigation, moveKind,
                                ActorReference(target), speed);
        action.mSourceActorGuid = sourceOf(context);
        action.execute(!replicate);
    }

    // The first variable tells a cut dash from a full one. At speed 12, a dash cut to 6 units
    // writes 0.5 to both duration variables, while an uncut one of 12 units writes -1 to the first
    // and 1 to the second.
    if (floatWriter) {
        if (p.mShortenedDurationVariable != 0)
            floatWriter(context, p.mShortenedDurationVariable, shortened ? duration : -1.0f);
        if (p.mDurationVariable != 0)
            floatWriter(context, p.mDurationVariable, duration);
        // Reports the solver's verdict only. A hit in the blocker or wall pass shows up through
        // the shortened duration instead.
        if (p.mBlockedVariable != 0)
            floatWriter(context, p.mBlockedVariable, blocked ? 1.0f : 0.0f);
    }
    if (vectorWriter && p.mPositionVariable != 0)
        vectorWriter(context, p.mPositionVariable, final.x, final.y, final.z);
}

// Puts an actor back onto its mesh after a move that may have left it off. When there is no mesh,
// the actor is already on it or projection fails, the teleport is still issued, to the current
// position with the current facing.
void placeOnNavMesh(CActor* actor)
{
    if (!actor)
        return;
    const int32_t navMesh = getNavMeshIndexOfActor(actor);
    Vector3 position = actor->getPosition();
    if (navMesh >= 0 && !isOnNavMesh(navMesh, position)) {
        Vector3 projected;
        if (projectForActor(actor, position, &projected))
            position = projected;
    }
    ActionTeleport teleport(ActorReference(actor), position, currentFacing(actor), -1, 0.0f);
    teleport.execute(getWorldOption());
}

// ---- the writers -----------------------------------------------------------------

void writeDashFloat(BlockContextRef context, uint32_t hash, float value)
{
    // Abilities and buffs have variable stores, so the value goes to whichever is running. In
    // other contexts, or when the ability or buff is gone, the write is dropped silently.
    if (TimelineContext* ability = context.ability()) {
        if (ability->mpAbility)
            ScriptVariables::modifyAbilityVariable(ability->mpAbility, ScriptVariables::kOpSet, hash, value,
                                                   sourceGuidOf(*ability), true);
    } else if (EvalContext* buff = context.buff()) {
        if (CBuff* owner = buff->getOwnerBuff())
            ScriptVariables::modifyBuffVariable(owner, ScriptVariables::kOpSet, hash, value, sourceGuidOf(*buff), true);
    }
}

void writeDashVector(BlockContextRef context, uint32_t hash, float x, float y, float z)
{
    // Packing the three numbers into a vector stores them under a single hash, along the same
    // route as a float.
    const Vector3 value{x, y, z};
    if (TimelineContext* ability = context.ability()) {
        if (ability->mpAbility)
            ScriptVariables::modifyAbilityVariable(ability->mpAbility, ScriptVariables::kOpSet, hash, value,
                                                   sourceGuidOf(*ability), true);
    } else if (EvalContext* buff = context.buff()) {
        if (CBuff* owner = buff->getOwnerBuff())
            ScriptVariables::modifyBuffVariable(owner, ScriptVariables::kOpSet, hash, value, sourceGuidOf(*buff), true);
    }
}

// ---- the record --------------------------------------------------------------------

namespace {

TypedVector vectorValue(const Vector3& value)
{
    TypedVector typed;
    typed.setConstant(value);
    return typed;
}

// Erases the type so that callbacks of different signatures can share one field. The result must
// not be called as it is; executeDash restores the type from the destination mode first.
template <class Fn>
DashParams::AnyFn anyFn(Fn function)
{
    return reinterpret_cast<DashParams::AnyFn>(function);
}

CActor* firstSelectedCallback(BlockContextRef context) { return firstSelected(context); }

} // namespace

// Both limits start at -1. For the maximum distance that means uncapped; the solver limit is
// passed to the solver unchanged.
DashParams::DashParams()
{
    mMaximumDistance = makeFloatValue(-1.0f);
    mSolverLimit = makeFloatValue(-1.0f);
    mFacingVector.setConstant(Vector3::kZero);
}

DashParams& DashParams::setDestinationCallback(DestinationFn callback, const TypedValue32& distance,
                                               bool allowOvershoot)
{
    // Destination setters replace one another because the mode decides which fields are read;
    // values left by an earlier setter stay in the record but are ignored. Flags and the rate mode
    // are not reset, so those carry over.
    mDestinationMode = kCallbackPoint;
    mpfnCallback = anyFn(callback);
    mDistance = distance;
    mbAllowOvershoot = allowOvershoot ? 1 : 0;
    return *this;
}
DashParams& DashParams::setDestinationCallback(DestinationFn callback, float distance, bool allowOvershoot)
{
    return setDestinationCallback(callback, makeFloatValue(distance), allowOvershoot);
}

DashParams& DashParams::setDestinationPoint(const TypedVector& target, const TypedValue32& distance,
                                            bool allowOvershoot)
{
    mDestinationMode = kPoint;
    mPoint = target;
    mDistance = distance;
    mbAllowOvershoot = allowOvershoot ? 1 : 0;
    return *this;
}
DashParams& DashParams::setDestinationPoint(const Vector3& target, float distance, bool allowOvershoot)
{
    return setDestinationPoint(vectorValue(target), makeFloatValue(distance), allowOvershoot);
}

DashParams& DashParams::setDestinationLocator(const TypedValue32& locator, const TypedValue32& distance,
                                              bool allowOvershoot)
{
    mDestinationMode = kLocator;
    mLocatorName = locator;
    mDistance = distance;
    mbAllowOvershoot = allowOvershoot ? 1 : 0;
    return *this;
}
DashParams& DashParams::setDestinationLocator(uint32_t locator, float distance, bool allowOvershoot)
{
    // The cast keeps all 32 bits, so a hash with the top bit set travels as a negative integer.
    return setDestinationLocator(makeIntValue(static_cast<int32_t>(locator)), makeFloatValue(distance),
                                 allowOvershoot);
}

DashParams& DashParams::setDirectionCallback(DirectionFn callback, const TypedValue32& distance)
{
    // Here the distance is the length of the dash itself rather than an offset for the solver, so
    // no overshoot option is taken.
    mDestinationMode = kCallbackDirection;
    mpfnCallback = anyFn(callback);
    mDistance = distance;
    return *this;
}
DashParams& DashParams::setDirectionCallback(DirectionFn callback, float distance)
{
    return setDirectionCallback(callback, makeFloatValue(distance));
}

DashParams& DashParams::setDestinationPointRaw(const TypedVector& target, const TypedValue32& rate,
                                               const TypedValue32& distance)
{
    // Besides the target, this fixes the rate mode and turns the blocker check off. Order
    // therefore matters in a chain: setSpeed or setDuration called afterwards replaces the
    // passed-on rate, and setSkipBlockerCheck(false) must come later to bring the check back.
    mDestinationMode = kPointRaw;
    mPoint = target;
    mRate = rate;
    mDistance = distance;
    mRateMode = kRatePassOn;
    mbSkipBlockerCheck = 1;
    return *this;
}
DashParams& DashParams::setDestinationPointRaw(const Vector3& target, float rate, float distance)
{
    return setDestinationPointRaw(vectorValue(target), makeFloatValue(rate), makeFloatValue(distance));
}

DashParams& DashParams::setDestinationLocatorRaw(const TypedValue32& locator, const TypedValue32& rate,
                                                 const TypedValue32& distance)
{
    mDestinationMode = kLocatorRaw;
    mLocatorName = locator;
    mRate = rate;
    mDistance = distance;
    mRateMode = kRatePassOn;
    mbSkipBlockerCheck = 1;
    return *this;
}
DashParams& DashParams::setDestinationLocatorRaw(uint32_t locator, float rate, float distance)
{
    return setDestinationLocatorRaw(makeIntValue(static_cast<int32_t>(locator)), makeFloatValue(rate),
                                    makeFloatValue(distance));
}

DashParams& DashParams::setDestinationLocatorRawByName(const char* name, float rate, float distance)
{
    // A null name becomes 0 instead of being hashed.
    return setDestinationLocatorRaw(name ? Kiv::Base::hashFnv1a(name) : 0u, rate, distance);
}

DashParams& DashParams::setDestinationFirstSelected(const TypedValue32& rate)
{
    // Uses the actor branch of executeDash with a ready-made callback, so no distance is stored:
    // that branch does not read one.
    mDestinationMode = kFollowActor;
    mpfnCallback = anyFn(&firstSelectedCallback);
    mRateMode = kRatePassOn;
    mRate = rate;
    mbSkipBlockerCheck = 1;
    return *this;
}
DashParams& DashParams::setDestinationFirstSelected(float rate)
{
    return setDestinationFirstSelected(makeFloatValue(rate));
}

DashParams& DashParams::setStayInPlace(const TypedValue32& rate)
{
    // This mode is exempt from the minimum travel, and the passed-on rate lets the action through
    // at any speed. Together they let an action with a facing be issued for an actor that does not
    // travel.
    mDestinationMode = kStayInPlace;
    mRateMode = kRatePassOn;
    mRate = rate;
    return *this;
}
DashParams& DashParams::setStayInPlace(float rate) { return setStayInPlace(makeFloatValue(rate)); }

DashParams& DashParams::setSpeed(const TypedValue32& rate)
{
    // Speed and duration share the rate field, so whichever setter is called last decides how it
    // is read.
    mRateMode = kRateSpeed;
    mRate = rate;
    return *this;
}
DashParams& DashParams::setSpeed(float rate) { return setSpeed(makeFloatValue(rate)); }

DashParams& DashParams::setDuration(const TypedValue32& rate)
{
    mRateMode = kRateDuration;
    mRate = rate;
    return *this;
}
DashParams& DashParams::setDuration(float rate) { return setDuration(makeFloatValue(rate)); }

DashParams& DashParams::setRateScale(const TypedValue32& scale)
{
    // The factor applies to the rate in whatever sense the rate has. A scale of 2 doubles a speed,
    // but it also doubles a duration: 6 units in 0.5 become 6 units in 1, at half the speed.
    mRateScale = scale;
    return *this;
}
DashParams& DashParams::setRateScale(float scale) { return setRateScale(makeFloatValue(scale)); }

DashParams& DashParams::setMaximumDistance(const TypedValue32& value)
{
    mMaximumDistance = value;
    return *this;
}
DashParams& DashParams::setMaximumDistance(float value) { return setMaximumDistance(makeFloatValue(value)); }

DashParams& DashParams::setSolverLimit(const TypedValue32& value)
{
    mSolverLimit = value;
    return *this;
}
DashParams& DashParams::setSolverLimit(float value) { return setSolverLimit(makeFloatValue(value)); }

DashParams& DashParams::setFacing(uint8_t mode, const TypedVector& vector)
{
    // The mode is not checked here; an unknown one falls back to the current facing. The vector is
    // read only in the mode that faces a given vector.
    mFacingMode = mode;
    mFacingVector = vector;
    return *this;
}
DashParams& DashParams::setFacing(uint8_t mode, const Vector3& vector) { return setFacing(mode, vectorValue(vector)); }

DashParams& DashParams::setFollowNavMesh(bool on)
{
    mbFollowNavMesh = on ? 1 : 0;
    return *this;
}
DashParams& DashParams::setSkipWallCheck(bool on)
{
    mbSkipWallCheck = on ? 1 : 0;
    return *this;
}
DashParams& DashParams::setSkipBlockerCheck(bool on)
{
    mbSkipBlockerCheck = on ? 1 : 0;
    return *this;
}
DashParams& DashParams::setIgnoreNavigation(bool on)
{
    // Skips the solver and also allows actors without a mesh to dash. The blocker and wall passes
    // still run and have their own switches.
    mbIgnoreNavigation = on ? 1 : 0;
    return *this;
}
DashParams& DashParams::setWideWallCheck()
{
    // Affects two places: the extra side rays of the wall pass and the side probe of the solver.
    mbWideWallCheck = 1;
    return *this;
}
DashParams& DashParams::setNoAction()
{
    mbNoAction = 1;
    return *this;
}
DashParams& DashParams::setPositionVariable(uint32_t hash)
{
    mPositionVariable = hash;
    return *this;
}
DashParams& DashParams::setBlockedVariable(uint32_t hash)
{
    mBlockedVariable = hash;
    return *this;
}

// ---- the blocks ----------------------------------------------------------------------

namespace {

// Lists each typed value that executeDash evaluates. The block destructors depend on it, so a
// typed value added to the record has to be added here as well.
void clearKinds(DashParams& p)
{
    clearValueKinds(p.mLocatorName, p.mPoint, p.mDistance, p.mRate, p.mRateScale, p.mMaximumDistance, p.mSolverLimit,
                    p.mFacingVector);
}

template <class Context>
void knockBack(const KnockbackParams& params, Context& context, CActor* other, DashFloatWriter floatWriter,
               DashVectorWriter vectorWriter)
{
    // Declared outside the call so that a selection built in it outlives the whole walk over the
    // targets.
    ActorSelection scratch;
    forEachTarget(selectTargets(context, static_cast<uint8_t>(params.mTargets), scratch), [&](CActor* actor) {
        // Targets share one context and thus the same variables: with several targets each dash
        // overwrites what the one before it wrote.
        executeDash(params, BlockContextRef(context), actor, true, other, floatWriter, vectorWriter);
    });
}

} // namespace

AB_Dash::~AB_Dash() { clearKinds(mParams); }

void AB_Dash::finish(TimelineContext& context) { placeOnNavMesh(context.getOwnerActor()); }

void AB_Dash::update(TimelineContext& context)
{
    // A missing owner needs no check here because executeDash returns at once on null. Nothing
    // records that the dash has run, so each call performs a complete dash.
    CActor* owner = context.getOwnerActor();
    executeDash(mParams, BlockContextRef(context), owner, false, owner, &writeDashFloat, &writeDashVector);
}

AB_Knockback::~AB_Knockback() { clearKinds(mParams); }

void AB_Knockback::finish(TimelineContext& context) { placeOnNavMesh(context.getOwnerActor()); }

void AB_Knockback::update(TimelineContext& context)
{
    if (mParams.mTargets == 0)
        return;
    knockBack(mParams, context, context.getOwnerActor(), &writeDashFloat, &writeDashVector);
}

BB_Dash::~BB_Dash() { clearKinds(mParams); }

int32_t BB_Dash::execute(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    executeDash(mParams, BlockContextRef(context), bearer, false, bearer, &writeDashFloat, &writeDashVector);
    // The result is the same whether or not the bearer moved.
    return 1;
}

SB_Knockback::~SB_Knockback() { clearKinds(mParams); }

uint32_t SB_Knockback::execute(ShotContext& context)
{
    if (mParams.mTargets == 0)
        return kBlockDone;
    // The shot's owner is what the knocked-back actors can face or turn away from; without a shot
    // it is null and those facings become zero. No writers are passed, since the variable writers
    // have no store for shots.
    CActor* owner = context.mpShot ? context.mpShot->getOwner() : nullptr;
    knockBack(mParams, context, owner, nullptr, nullptr);
    return kBlockDone;
}

void SB_Knockback::cancel(ShotContext& context)
{
    if (context.mpShot)
        placeOnNavMesh(context.mpShot->getOwner());
}

namespace AbilityDirections {

namespace {

constexpr float kShortest = 0.01f;

// The ground pair of the vector over its full length; (1, 0) when short.
void groundPair(const Kiv::Math::Vector3& v, Kiv::Math::Vector2& out)
{
    // Height is part of the length, so a tilted vector gives a pair shorter than 1: (0, 3, 4)
    // becomes (0, 0.8). Executed as a dash direction, the pair is normalised again there.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated comparison so that a NaN length also takes the fallback.
    if (!(length >= kShortest)) {
        out = {1.0f, 0.0f};
        return;
    }
    out = {v.x / length, v.z / length};
}

// Prefers the ability's owner over the actor being moved, so in a knockback the direction comes
// from whoever uses the ability. In other contexts the moved actor itself is used.
CActor* ownerOf(BlockContextRef context, CActor* actor)
{
    if (TimelineContext* ability = context.ability())
        if (CActor* owner = ability->getOwnerActor())
            return owner;
    return actor;
}

} // namespace

// Without an owner the zero vector is too short for groundPair, so the result is its fallback of
// (1, 0).
void ownerGroundFacing(BlockContextRef context, CActor* actor, Kiv::Math::Vector2& out)
{
    const CActor* owner = ownerOf(context, actor);
    groundPair(owner ? owner->getForward() : Kiv::Math::Vector3::kZero, out);
}

void towardTargetPoint(BlockContextRef context, CActor* actor, Kiv::Math::Vector2& out)
{
    const CActor* owner = ownerOf(context, actor);
    TimelineContext* timeline = context.ability();
    // A target point exists only with a live ability, so buffs, level logic and shots get the
    // fixed direction (1, 0).
    if (!owner || !timeline || !timeline->mpAbility) {
        out = {1.0f, 0.0f};
        return;
    }
    const Kiv::Math::Vector3 from = owner->getPosition();
    const Kiv::Math::Vector3 to = timeline->mpAbility->getTargetPosition();
    // Height is zeroed before the length is taken, so the pair has unit length even when the
    // target is far above or below. A target less than 0.01 away on the ground gives (1, 0).
    groundPair({to.x - from.x, 0.0f, to.z - from.z}, out);
}

} // namespace AbilityDirections

} // namespace Kiv::Gameplay
