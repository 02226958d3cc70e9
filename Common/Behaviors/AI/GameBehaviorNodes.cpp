/*
 * Runs each of these tree leaves to completion in one update call, taking the owner from the
 * context and leaving results there: a goal point, a target or values in the tree memory. The two
 * point leaves look up the CCombatManager on each update and hand over to computeSurroundPoint or
 * computeRingPoint, which share resolveAround to get the actor's TrackedActor record and the actor
 * to stand around. Both helpers write the point they choose into that record. The combat leaves
 * meet only through memory: BehaviorTreeEnterCombat writes a flag and a deadline that
 * BehaviorTreeIsInCombat reads.
 */
#include "Common/Behaviors/AI/GameBehaviorNodes.h"

#include "Common/Components/CCombatManager.h"
#include "Common/Components/CSpawnCampMinion.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/MemoryNodes.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kiv::Solvane {

using Kiv::Gameplay::BehaviorStatus;
using Kiv::Gameplay::BehaviorTreeContext;
using Kiv::Gameplay::BehaviorTreeNode;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
namespace TaskSupport = Kiv::Gameplay::TaskSupport;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kPi = 3.14159265358979f;
constexpr float kMaxFloat = 3.4028235e38f;

// Includes height, unlike squaredHorizontal: a target 3 along and 4 above gives 25 here and 9
// there. Callers compare with squared limits, which spares the square root.
float squaredDistance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

float squaredHorizontal(float ax, float az, float bx, float bz)
{
    const float dx = ax - bx;
    const float dz = az - bz;
    return dx * dx + dz * dz;
}

float randomAngle() { return float(std::rand()) * TaskSupport::kRandRadians; }

float randomFraction() { return float(std::rand()) * TaskSupport::kRandUnit; }

// The actor of the tracked record's player slot, or null (a slot outside
// the player list counts as none).
CActor* playerOf(CCombatManager& manager, int32_t slot)
{
    if (slot < 0 || uint32_t(slot) >= manager.mPlayerCount || uint32_t(slot) >= CCombatManager::kMaxPlayers)
        return nullptr;
    return Kiv::Gameplay::componentAs<CActor>(manager.mPlayers[slot].resolve());
}

// Steps 1 and 2 shared by both point helpers: the actor's record, and the
// actor to stand around (the given target, else the assigned player).
struct Around {
    TrackedActor* mpRecord = nullptr;
    CActor* mpTarget = nullptr;
};

// Callers must check both pointers. A null mpRecord means there was no manager, no actor or no
// tracking entry; a record with a null mpTarget means no player could be assigned or found. An
// explicit target returns before the player assignment is read or changed.
Around resolveAround(CCombatManager* manager, CActor* actor, CActor* target)
{
    Around around;
    if (!manager || !actor)
        return around;
    around.mpRecord = manager->findOrTrack(actor);
    if (!around.mpRecord)
        return around;
    if (target) {
        around.mpTarget = target;
        return around;
    }
    TrackedActor& record = *around.mpRecord;
    // A negative mPlayer means unassigned. The slot is stored in the record, so later calls keep
    // the same player instead of asking for a new one.
    if (record.mPlayer < 0) {
        const int32_t slot = manager->assignPlayer(&record);
        if (slot < 0)
            return around;
        record.mPlayer = int8_t(slot);
    }
    around.mpTarget = playerOf(*manager, record.mPlayer);
    return around;
}

// The horizontal unit vector from the target to the actor; (1, 0) when they
// (nearly) coincide.
void directionFrom(const Vector3& target, const Vector3& actor, float& ux, float& uz)
{
    const float dx = actor.x - target.x;
    const float dz = actor.z - target.z;
    const float squared = dx * dx + dz * dz;
    // The limit is on the squared length, so it covers gaps under 0.01 and keeps the division
    // below away from zero. An offset of (3, 4) gives (0.6, 0.8).
    if (squared < 1e-4f) {
        ux = 1.0f;
        uz = 0.0f;
        return;
    }
    const float length = std::sqrt(squared);
    ux = dx / length;
    uz = dz / length;
}

void recordPoint(TrackedActor& record, float x, float z)
{
    record.mRecordedX = x;
    record.mRecordedZ = z;
}

} // namespace

CCombatManager* findCombatManager()
{
    // The type index is tested first so that enumeration never runs with the no-type value.
    if (CCombatManager::sTypeIndex == Kiv::Gameplay::kNoTypeIndex)
        return nullptr;
    Kiv::Gameplay::Component* first = nullptr;
    if (Kiv::Gameplay::enumerateComponents(&first, 1, CCombatManager::sTypeIndex, false) == 0)
        return nullptr;
    return static_cast<CCombatManager*>(first);
}

// Tries to keep the actor where it is, then sweeps outwards from its present side of the target,
// so the first free point found is the one needing the smallest turn around it. The returned
// height is the actor's own, not the target's.
Vector3 computeSurroundPoint(CCombatManager* manager, CActor* actor, CActor* target, float distance, float spacing,
                             float minStep)
{
    if (!actor)
        return Vector3::kZero;
    const Vector3 own = actor->getPosition();
    const Around around = resolveAround(manager, actor, target);
    // A null manager also ends here, because resolveAround then leaves mpRecord null; the manager
    // is dereferenced only past this check.
    if (!around.mpRecord || !around.mpTarget)
        return own;
    TrackedActor& record = *around.mpRecord;
    const Vector3 centre = around.mpTarget->getPosition();
    const float spacingSquared = spacing * spacing;

    // Staying put is considered only with a minimum step of practically zero; any larger step asks
    // the actor to move.
    if (std::fabs(minStep) < kEpsilon) {
        float other[2];
        const int32_t nearest =
            manager->nearestOtherTracked(Kiv::Gameplay::getWorldId(actor), other, own.x, own.z);
        // A negative index means no other tracked actor, and the short circuit then keeps the
        // unset array from being read.
        const bool roomy = nearest < 0 || squaredHorizontal(other[0], other[1], own.x, own.z) >= spacingSquared;
        // The tolerance is on squared distances, so it narrows as the ring grows: at distance 2 it
        // admits about 1.90 to 2.10, at distance 10 only about 9.98 to 10.02.
        if (roomy && std::fabs(squaredDistance(own, centre) - distance * distance) < 0.4f) {
            recordPoint(record, own.x, own.z);
            return own;
        }
    }

    float ux = 0.0f;
    float uz = 0.0f;
    directionFrom(centre, own, ux, uz);
    const float minSquared = minStep * minStep;
    const float step = 0.1f * kPi;
    const float last = 0.5f * kPi;
    // Steps of 18 degrees, trying both sides at each, within a quarter turn. With the target at
    // the origin, the actor at (5, 0) and distance 2, the first candidate is (2, 0), then about
    // (1.90, 0.62) and (1.90, -0.62). At angle 0 both signs give the same point.
    for (float angle = 0.0f; angle <= last; angle += step) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        for (const float sign : {1.0f, -1.0f}) {
            const float dx = ux * c - sign * uz * s;
            const float dz = uz * c + sign * ux * s;
            const float x = centre.x + distance * dx;
            const float z = centre.z + distance * dz;
            if (manager->isPositionFree(actor, x, z, minSquared, spacingSquared)) {
                recordPoint(record, x, z);
                return {x, own.y, z};
            }
        }
    }
    // With no free point the actor's own position is recorded too, so the record does not keep a
    // point from an earlier call.
    recordPoint(record, own.x, own.z);
    return own;
}

// Takes three accepted samples and returns the one nearest the actor, trading a little randomness
// for a shorter walk. Equal radii put all samples on one circle.
Vector3 computeRingPoint(CCombatManager* manager, CActor* actor, CActor* target, float minRadius, float maxRadius,
                         float spacing)
{
    if (!actor)
        return Vector3::kZero;
    const Vector3 own = actor->getPosition();
    const Around around = resolveAround(manager, actor, target);
    if (!around.mpRecord || !around.mpTarget)
        return own;
    const Vector3 centre = around.mpTarget->getPosition();
    float ux = 0.0f;
    float uz = 0.0f;
    directionFrom(centre, own, ux, uz);
    const float spacingSquared = spacing * spacing;
    float bestX = 0.0f;
    float bestZ = 0.0f;
    float bestDistance = kMaxFloat;
    uint32_t valid = 0;
    for (uint32_t attempt = 0; attempt < 20; ++attempt) {
        const float t = randomAngle();
        const float c = std::cos(t);
        const float s = std::sin(t);
        // The turn is applied to the previous direction, not the starting one, so the turns add up
        // over the attempts, rejected ones included.
        const float turnedX = ux * c - uz * s;
        const float turnedZ = uz * c + ux * s;
        ux = turnedX;
        uz = turnedZ;
        const float r = minRadius + (maxRadius - minRadius) * randomFraction();
        const float x = centre.x + r * ux;
        const float z = centre.z + r * uz;
        if (!manager->isPositionFree(actor, x, z, 0.0f, spacingSquared))
            continue;
        const float d = squaredHorizontal(x, z, own.x, own.z);
        if (d < bestDistance) {
            bestX = x;
            bestZ = z;
        }
        // Here valid counts the points accepted before this one, so 2 marks the third. With
        // squared distances 9, 4 and 6 the second point is returned; had the third been 1, the
        // test above would already have taken it.
        if (valid == 2) {
            recordPoint(*around.mpRecord, bestX, bestZ);
            return {bestX, own.y, bestZ};
        }
        ++valid;
        if (d < bestDistance)
            bestDistance = d;
    }
    // Unlike computeSurroundPoint, this fallback leaves the recorded point as it was.
    return own;
}

// An actor with a live camp uses the minion's post, and the leash and scatter apply only there.
// Otherwise the remembered home point is used unchanged. A leash failure leaves the previous goal
// point in the context.
BehaviorStatus BehaviorTreePickCampPoint::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* actor = context.owner();
    if (!actor)
        return BehaviorStatus::Failure;
    const Vector3 own = actor->getPosition();
    auto* minion = Kiv::Gameplay::findChild<CSpawnCampMinion>(actor);
    if (minion && minion->mCamp.resolve()) {
        const Vector3 anchor = minion->mPost;
        if (mLeashRadius > kEpsilon && squaredDistance(own, anchor) > mLeashRadius * mLeashRadius)
            return BehaviorStatus::Failure;
        Vector3 point = anchor;
        if (mScatter >= kEpsilon) {
            // The scatter is a diameter, so 6 gives a radius of 3. The mesh branch keeps the bare
            // anchor when there is no mesh index, no navigation manager or no point found. The
            // other branch places the point on the circle itself, not inside it, at the anchor's
            // height.
            const float radius = mScatter * 0.5f;
            if (mbOnNavMesh) {
                const int32_t slot = Kiv::Gameplay::getNavMeshIndexOfActor(actor);
                Kiv::Gameplay::NavigationManager* navigation = Kiv::Gameplay::NavigationManager::current();
                Vector3 found;
                if (slot >= 0 && navigation && navigation->randomPointNear(slot, anchor, &found, radius))
                    point = found;
            } else {
                const float t = randomAngle();
                point.x = anchor.x + std::sin(t) * radius;
                point.z = anchor.z + std::cos(t) * radius;
            }
        }
        context.mPointOfInterest = point;
        return BehaviorStatus::Success;
    }
    Vector3 home;
    // The first update without a stored point saves the present position; later updates read it
    // back, so the home does not drift as the actor moves.
    if (!TaskSupport::recallPoint(context.mMemory, kHomePointKey, &home)) {
        home = own;
        TaskSupport::rememberPoint(context.mMemory, kHomePointKey, home);
    }
    context.mPointOfInterest = home;
    return BehaviorStatus::Success;
}

// Walks the whole CActor pool once, keeping the best candidate or, for a random pick, only
// counting. When nothing qualifies it fails and leaves the context's target alone.
BehaviorStatus BehaviorTreeFindWorldActor::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* actor = context.owner();
    const Kiv::Gameplay::ComponentType* type =
        CActor::sTypeIndex == Kiv::Gameplay::kNoTypeIndex ? nullptr : Kiv::Gameplay::getComponentType(CActor::sTypeIndex);
    if (!actor || !type || !type->hasPool() || mPick > kRandom)
        return BehaviorStatus::Failure;
    const Vector3 from = actor->getPosition();
    const int32_t own = actor->getTeam();
    const float minSquared = mMinRange * mMinRange;
    // The default maximum range overflows to infinity when squared, so by default the upper bound
    // excludes no finite distance.
    const float maxSquared = mMaxRange * mMaxRange;
    // The pool's used slots in list order, those waiting for destruction
    // left out; no list of our own.
    const uint16_t* slots = type->mpSlotList + type->firstUsedPosition();
    const uint32_t used = type->used();
    const uint64_t* pending = type->mpPendingBits;
    const auto qualifying = [&](uint32_t i) -> CActor* {
        const uint32_t slot = slots[i];
        // One bit per slot in 64-bit words: slot 130 is bit 2 of word 2. The relaxed atomic load
        // reads the word whole but orders no other memory access.
        if ((std::atomic_ref<const uint64_t>(pending[slot / 64]).load(std::memory_order_relaxed) >> (slot % 64)) & 1)
            return nullptr;
        auto* candidate = static_cast<CActor*>(type->instanceAt(slot));
        if (mArchetypeId != 0 && candidate->mArchetypeId != mArchetypeId)
            return nullptr;
        const int32_t team = candidate->getTeam();
        // The tests combine. An owner on team 0 needs both the team-zero and own-team switches to
        // accept a teammate. The other-teams switch matters only between two different teams of 1
        // or more.
        if (team == 0 && !mbAcceptTeamZero)
            return nullptr;
        if (team == own && !mbAcceptOwnTeam)
            return nullptr;
        if (!mbAcceptOtherTeams && !(team < 1 || own < 1 || team == own))
            return nullptr;
        return candidate;
    };
    CActor* chosen = nullptr;
    float kept = 0.0f;
    uint32_t count = 0;
    for (uint32_t i = 0; i < used; ++i) {
        CActor* candidate = qualifying(i);
        if (!candidate)
            continue;
        const float distance = squaredDistance(from, candidate->getPosition());
        if (!(minSquared <= distance && distance <= maxSquared))
            continue;
        // Ties keep the earlier candidate.
        if (mPick == kNearest ? (!chosen || distance < kept) : mPick == kFarthest && (!chosen || distance > kept)) {
            chosen = candidate;
            kept = distance;
        }
        ++count;
    }
    if (mPick == kRandom && count > 0) {
        // The drawn candidate, found by counting again.
        uint32_t wanted = uint32_t(std::rand()) % count;
        for (uint32_t i = 0; i < used; ++i) {
            CActor* candidate = qualifying(i);
            if (!candidate)
                continue;
            const float distance = squaredDistance(from, candidate->getPosition());
            if (minSquared <= distance && distance <= maxSquared && wanted-- == 0) {
                chosen = candidate;
                break;
            }
        }
    }
    if (!chosen)
        return BehaviorStatus::Failure;
    context.mTarget.capture(chosen);
    return BehaviorStatus::Success;
}

BehaviorStatus BehaviorTreePickSurroundPoint::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* actor = context.owner();
    if (!actor)
        return BehaviorStatus::Failure;
    // A null target, whether ignored or no longer resolving, makes the helper use the assigned
    // player. Success therefore does not prove that a new point was found: the goal may be the
    // actor's own position.
    CActor* target = mbIgnoreTarget ? nullptr : context.mTarget.resolve();
    context.mPointOfInterest =
        computeSurroundPoint(findCombatManager(), actor, target, mRingDistance, mSpacing, mMinimumStep);
    return BehaviorStatus::Success;
}

BehaviorStatus BehaviorTreePickRingPoint::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* actor = context.owner();
    if (!actor)
        return BehaviorStatus::Failure;
    CActor* target = mbIgnoreTarget ? nullptr : context.mTarget.resolve();
    context.mPointOfInterest = computeRingPoint(findCombatManager(), actor, target, mMinRadius, mMaxRadius, mSpacing);
    return BehaviorStatus::Success;
}

// Both optional tests run before anything is written, so a failed update leaves the combat flag
// and deadline unchanged. With neither configured, each update of an existing owner succeeds.
BehaviorStatus BehaviorTreeEnterCombat::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* actor = context.owner();
    if (!actor)
        return BehaviorStatus::Failure;
    // Needs both a threshold and a window; if either is zero the test is skipped. An actor without
    // a CCombatable counts as 0 damage and so fails a configured test.
    if (mDamageThreshold > 0.0f && mDamageWindow > 0.0f) {
        auto* combatable = Kiv::Gameplay::findChild<Kiv::Gameplay::CCombatable>(actor);
        const float damage = combatable ? combatable->getRecentDamage(mDamageWindow) : 0.0f;
        if (!(damage >= mDamageThreshold))
            return BehaviorStatus::Failure;
    }
    if (mEnemyRadius > 0.0f) {
        if (context.mPerceived.empty())
            return BehaviorStatus::Failure;
        const Vector3 from = actor->getPosition();
        const int32_t own = actor->getTeam();
        const float radiusSquared = mEnemyRadius * mEnemyRadius;
        bool near = false;
        for (Kiv::Gameplay::ActorSnapshot& record : context.mPerceived) {
            CActor* candidate = record.resolve();
            if (!candidate)
                continue;
            const int32_t team = candidate->getTeam();
            bool accepted = false;
            // This case must come first: it admits team 0 for an owner of another team even when
            // mbAcceptTeamZero is off, which the next case would reject.
            if (mbAcceptTeamZeroNotOwn && team == 0 && team != own)
                accepted = true;
            else if (team == 0 && !mbAcceptTeamZero)
                accepted = false;
            else if (team == own && !mbAcceptOwnTeam)
                accepted = false;
            else
                accepted = mbAcceptOtherTeams || team < 1 || own < 1 || team == own;
            if (accepted && squaredDistance(from, record.mPosition) <= radiusSquared) {
                near = true;
                break;
            }
        }
        if (!near)
            return BehaviorStatus::Failure;
    }
    if (void* flag = context.mMemory.find(kInCombatKey, true)) {
        const int32_t one = 1;
        // The whole value slot is cleared before the smaller integer is copied in, so no bytes of
        // an earlier value remain behind it.
        std::memset(flag, 0, Kiv::Gameplay::BehaviorMemory::kValueSize);
        std::memcpy(flag, &one, sizeof(one));
    }
    if (mCombatDuration > 0.0f) {
        float until = 0.0f;
        if (const void* value = context.mMemory.find(kCombatUntilKey, false))
            std::memcpy(&until, value, sizeof(until));
        const float next = Kiv::Gameplay::getWorldTime() + mCombatDuration;
        // The deadline only moves forward. At time 44 a duration of 3 gives 47, which does not
        // shorten a stored 50.
        if (next > until) {
            if (void* value = context.mMemory.find(kCombatUntilKey, true)) {
                std::memset(value, 0, Kiv::Gameplay::BehaviorMemory::kValueSize);
                std::memcpy(value, &next, sizeof(next));
            }
        }
    }
    return BehaviorStatus::Success;
}

// Only reads: a missing key counts as 0 and is not created. Expiry comes from the time comparison,
// so the flag may still be 1 after combat has ended.
BehaviorStatus BehaviorTreeIsInCombat::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    int32_t flag = 0;
    if (const void* value = context.mMemory.find(kInCombatKey, false))
        std::memcpy(&flag, value, sizeof(flag));
    if (flag == 0)
        return BehaviorStatus::Failure;
    float until = 0.0f;
    if (const void* value = context.mMemory.find(kCombatUntilKey, false))
        std::memcpy(&until, value, sizeof(until));
    return Kiv::Gameplay::getWorldTime() < until ? BehaviorStatus::Success : BehaviorStatus::Failure;
}

void BehaviorTreeFindNearbyBuffedActor::configure(uint32_t buffId, uint8_t makeTarget, float radius)
{
    mBuffId = buffId;
    mbMakeTarget = makeTarget;
    mRadiusSquared = radius * radius;
}

// Returns the first match in perception order, which need not be the nearest. The flag and
// distance tests precede the buff lookup, so it runs only for actors in range.
BehaviorStatus BehaviorTreeFindNearbyBuffedActor::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* actor = context.owner();
    if (!actor || context.mPerceived.empty())
        return BehaviorStatus::Failure;
    const Vector3 from = actor->getPosition();
    for (Kiv::Gameplay::ActorSnapshot& record : context.mPerceived) {
        CActor* candidate = record.resolve();
        if (!candidate || !(Kiv::Gameplay::getWorldFlags(candidate) & 0x1))
            continue;
        if (!(squaredDistance(from, record.mPosition) <= mRadiusSquared))
            continue;
        if (!TaskSupport::hasBuff(candidate, mBuffId))
            continue;
        // With the switch off the node is a pure condition and the current target is kept.
        if (mbMakeTarget)
            context.mTarget = record;
        return BehaviorStatus::Success;
    }
    return BehaviorStatus::Failure;
}

// If the sequence cannot be created nothing is pushed, so the closing pop stays matched. A child
// that cannot be created is left out and the others are still added.
void addCampPointSequence(Kiv::Gameplay::BehaviorTreeBuilder& builder)
{
    auto* sequence = builder.create<Kiv::Gameplay::SequenceNode>();
    if (!sequence)
        return;
    builder.add(sequence);
    builder.push(sequence);
    // Must precede the pick: an actor without a live camp then recalls the position stored here.
    if (auto* store = builder.create<Kiv::Gameplay::RememberPositionNode>()) {
        store->setKey(kHomePointKey);
        builder.add(store);
    }
    if (auto* pick = builder.create<BehaviorTreePickCampPoint>()) {
        pick->mbOnNavMesh = 1;
        builder.add(pick);
    }
    if (auto* keep = builder.create<Kiv::Gameplay::RememberPointNode>()) {
        keep->setKey(kHomePointKey);
        builder.add(keep);
    }
    builder.pop();
}

} // namespace Kiv::Solvane
