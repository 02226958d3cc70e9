/*
 * Chooses the actor a behavior tree acts on and writes it to context.mTarget. One node runs the
 * perceived snapshots through a chain of filters, scores the survivors by squared distance and
 * keeps the best or draws one at random; the other two test a single known actor, the owner or one
 * recalled from memory. Radii and distances are stored unevaluated and computed afresh on update.
 * A failed selection among perceived actors clears the target, while the other two nodes leave the
 * previous one in place.
 */
#include "KivGameplay/Common/Behavior/TargetingNodes.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Behavior/BehaviorMath.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>
#include <cstdlib>

namespace Kiv::Gameplay {

namespace Ops = BehaviorMath;
using Kiv::Math::Vector3;
using TaskSupport::Sight;

namespace {

constexpr uint64_t kStateBit11 = 1ull << 11;
constexpr uint64_t kStateBit14 = 1ull << 14;
constexpr uint64_t kStateBit18 = 1ull << 18;

// Clears the old target before failing, so that a later task cannot go on acting on an actor this
// selection did not confirm.
BehaviorStatus fail(BehaviorTreeContext& context)
{
    context.mTarget.clear();
    return BehaviorStatus::Failure;
}

} // namespace

// --- SelectTargetNode -------------------------------------------------------

SelectTargetNode* SelectTargetNode::setRadius(const TypedValue32& radius)
{
    mRadius = radius;
    return this;
}

// Writes the same mRadius as setRadius, so the later call decides the radius, but only this one
// moves the origin. With scoreFromOwner, candidates are filtered around the point yet ranked by
// distance from the owner.
SelectTargetNode* SelectTargetNode::setRadiusAroundRememberedPoint(const TypedValue32& radius, const char* keyName,
                                                                   bool scoreFromOwner)
{
    mRadius = radius;
    mRememberedPointKey = Kiv::Base::hashFnv1a(keyName);
    mbFromRememberedPoint = 1;
    mbScoreFromOwner = scoreFromOwner ? 1 : 0;
    return this;
}

SelectTargetNode* SelectTargetNode::setMinDistance(const TypedValue32& distance)
{
    mMinDistance = distance;
    return this;
}

SelectTargetNode* SelectTargetNode::setExtendedRadius(const TypedValue32& radius)
{
    mExtendedRadius = radius;
    return this;
}

SelectTargetNode* SelectTargetNode::setEnemies(bool includeEnemies, bool includeTeamZeroWhenTeamed)
{
    mbIncludeEnemies = includeEnemies ? 1 : 0;
    mbIncludeTeamZeroWhenTeamed = includeTeamZeroWhenTeamed ? 1 : 0;
    return this;
}

SelectTargetNode* SelectTargetNode::setAllies(bool includeAllies, bool alliesIncludeTeamZero)
{
    mbIncludeAllies = includeAllies ? 1 : 0;
    mbAlliesIncludeTeamZero = alliesIncludeTeamZero ? 1 : 0;
    return this;
}

SelectTargetNode* SelectTargetNode::setVisibility(bool require, bool waive)
{
    mbRequireVisibility = require ? 1 : 0;
    mbWaiveVisibility = waive ? 1 : 0;
    return this;
}

SelectTargetNode* SelectTargetNode::preferFarthest()
{
    mbPreferFarthest = 1;
    return this;
}

SelectTargetNode* SelectTargetNode::pickRandom()
{
    // Takes precedence over preferFarthest, since update tests this flag first.
    mbPickRandom = 1;
    return this;
}

SelectTargetNode* SelectTargetNode::setPointOfInterest()
{
    mbSetPointOfInterest = 1;
    return this;
}

SelectTargetNode* SelectTargetNode::excludeInFront()
{
    mbExcludeInFront = 1;
    return this;
}

SelectTargetNode* SelectTargetNode::requireStateBit18()
{
    mRequiredStateBits |= kStateBit18;
    return this;
}

SelectTargetNode* SelectTargetNode::setIncludeNeutral(bool include)
{
    mbIncludeTeamZero = include ? 1 : 0;
    return this;
}

SelectTargetNode* SelectTargetNode::setAllowUntargetable()
{
    mbIncludeStateBit14 = 1;
    return this;
}

SelectTargetNode* SelectTargetNode::setRequiredBuff(const char* name)
{
    mRequiredBuff = Kiv::Base::hashFnv1a(name);
    return this;
}

SelectTargetNode* SelectTargetNode::setExcludedBuff(const char* name)
{
    mExcludedBuff = Kiv::Base::hashFnv1a(name);
    return this;
}

SelectTargetNode* SelectTargetNode::setMaxHealthFraction(float fraction)
{
    mMaxHealthFraction = fraction;
    return this;
}

BehaviorStatus SelectTargetNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    if (!owner)
        return fail(context);

    const float radius = BehaviorTreeContext::evalFloat(mRadius, context, owner);
    const float minDistance = BehaviorTreeContext::evalFloat(mMinDistance, context, owner);
    const float sightRange = BehaviorTreeContext::evalFloat(mSightRange, context, owner);
    const float extended = BehaviorTreeContext::evalFloat(mExtendedRadius, context, owner);
    // The extended radius counts only when it is the larger one: radius 10 with extended 15
    // filters at 15, with extended 8 at 10. If both are 0, the outer filter in the loop is off.
    const float outer = (extended > radius && extended > 0.0f) ? extended : radius;

    const Vector3 ownerPosition = owner->getPosition();
    Vector3 origin = ownerPosition;
    if (mbFromRememberedActor) {
        CActor* remembered = TaskSupport::recallActor(context.mMemory, mRememberedActorKey);
        if (!remembered)
            return fail(context);
        origin = remembered->getPosition();
    }
    // Runs after the remembered actor, so when both flags are set the point becomes the origin. A
    // missing entry fails the node instead of falling back to the owner's position.
    if (mbFromRememberedPoint && !TaskSupport::recallPoint(context.mMemory, mRememberedPointKey, &origin))
        return fail(context);

    const int32_t team = owner->getTeam();
    // Team 0 gets in outright, as allies of an owner itself on team 0, or for an owner on another
    // team. The ally and enemy filters in the loop still apply to it afterwards.
    const bool admitTeamZero = mbIncludeTeamZero || (mbIncludeAllies && mbAlliesIncludeTeamZero && team == 0) ||
                               (team != 0 && mbIncludeTeamZeroWhenTeamed);
    const bool visibilityRequired = mbRequireVisibility && !mbWaiveVisibility;
    // A positive sight range demands a confirmed Visible, whereas visibilityRequired rejects just
    // NotVisible and lets Unverified pass. The waiver switches both off.
    const bool sightRule = sightRange > Ops::kEpsilon && !mbWaiveVisibility;
    const Vector3 facing = Ops::normalizeOrUnitX(owner->getForward());
    const float radiusSquared = radius * radius;
    const bool healthWindow =
        mMinHealthFraction > -TaskSupport::kMaxFloat || mMaxHealthFraction < TaskSupport::kMaxFloat;

    // chosenA is the best candidate overall, chosenB the farthest one found while everything seen
    // was within the plain radius. Null means none yet, so the initial zero scores are never
    // compared.
    ActorSnapshot* chosenA = nullptr;
    ActorSnapshot* chosenB = nullptr;
    float scoreA = 0.0f;
    float scoreB = 0.0f;
    float runningMax = 0.0f;
    bool anySeen = false;
    // The list holds pointers into context.mPerceived from an earlier run, which must not carry
    // over into this one.
    mRandomList.clear();

    for (ActorSnapshot& snapshot : context.mPerceived) {
        CActor* candidate = snapshot.resolve();
        if (!candidate)
            continue;
        const uint64_t flags = getWorldFlags(candidate);
        if ((flags & mRequiredStateBits) != mRequiredStateBits)
            continue;
        if ((flags & kStateBit14) && !mbIncludeStateBit14)
            continue;
        if (mbExcludeInFront || mbExcludeBehind) {
            const Vector3 toCandidate = Ops::normalizeOrUnitX(Ops::sub(candidate->getPosition(), ownerPosition));
            const float d = Ops::dot(facing, toCandidate);
            // A candidate exactly to the side gives d = 0 and counts as behind: mbExcludeInFront
            // keeps it, mbExcludeBehind drops it.
            if ((mbExcludeInFront && d > 0.0f) || (mbExcludeBehind && d <= 0.0f))
                continue;
        }
        // The open window admits every fraction: no attribute lookup then.
        float health = 0.0f;
        // Both ends are inclusive: with a maximum of 0.5, an actor at 50 of 100 stays and one at
        // 51 is dropped. A candidate without attributes passes, because healthFraction then
        // returns false.
        if (healthWindow && TaskSupport::healthFraction(candidate, &health) &&
            (!(health >= mMinHealthFraction) || health > mMaxHealthFraction))
            continue;
        const int32_t candidateTeam = candidate->getTeam();
        if (!admitTeamZero && candidateTeam == 0)
            continue;
        // Both include flags start at 0, so a node that sets neither keeps only candidates that
        // are neither same-team nor hostile.
        if (!mbIncludeAllies && CTeam::isSameTeam(team, candidateTeam))
            continue;
        if (!mbIncludeEnemies && CTeam::isHostileTeam(team, candidateTeam))
            continue;
        const Sight sight = TaskSupport::sightOf(candidate, owner);
        if (visibilityRequired && sight == Sight::NotVisible)
            continue;
        if (mRequiredBuff && !TaskSupport::hasBuff(candidate, mRequiredBuff))
            continue;
        if (mExcludedBuff && TaskSupport::hasBuff(candidate, mExcludedBuff))
            continue;
        // Squared distance to the snapshot's recorded position, compared with squared limits to
        // avoid a root. The front and behind test above uses the live position instead.
        const float e = Ops::distanceSquared(origin, snapshot.mPosition);
        if (sightRule && (e > sightRange * sightRange || sight != Sight::Visible))
            continue;
        if (std::fabs(minDistance) >= Ops::kEpsilon && e < minDistance * minDistance)
            continue;
        if (std::fabs(outer) >= Ops::kEpsilon && e > outer * outer)
            continue;

        const float score = mbScoreFromOwner ? Ops::distanceSquared(ownerPosition, snapshot.mPosition) : e;
        if (mbPickRandom) {
            mRandomList.push_back(&snapshot);
            // Random mode still tracks the nearest candidate, because the radius check after the
            // loop reads scoreA.
            if (!chosenA || score < scoreA) {
                chosenA = &snapshot;
                scoreA = score;
            }
        } else if (mbPreferFarthest) {
            if (!chosenA || score > scoreA) {
                chosenA = &snapshot;
                scoreA = score;
            }
            // The first score seeds the maximum, which then can only rise, so one candidate past
            // the radius closes chosenB for the rest of the loop. With radius 10 and scores 64,
            // 225, 81 in that order, chosenA ends at 225 and chosenB stays at 64.
            runningMax = anySeen ? std::fmax(runningMax, score) : score;
            if (extended > 0.0f && runningMax <= radiusSquared && (!chosenB || score > scoreB)) {
                chosenB = &snapshot;
                scoreB = score;
            }
        } else if (!chosenA || score < scoreA) {
            chosenA = &snapshot;
            scoreA = score;
        }
        anySeen = true;
    }

    ActorSnapshot* choice = nullptr;
    if (extended > 0.0f) {
        choice = (mbPreferFarthest && chosenB) ? chosenB : chosenA;
    } else if (std::fabs(radius) >= Ops::kEpsilon && chosenA && scoreA > radiusSquared) {
        // Reached only when scores are measured from the owner, since otherwise the outer filter
        // has already applied this same limit. With radius 10, a candidate 6 from the remembered
        // point but 12 from the owner passes the filter at 36, then fails here at 144 > 100.
        return fail(context);
    } else {
        choice = chosenA;
    }
    // Replaces the pick made above; the empty check also keeps the modulo from dividing by 0. A
    // draw of 7 over 3 candidates picks index 1.
    if (mbPickRandom && !mRandomList.empty())
        choice = mRandomList[static_cast<size_t>(Kiv::Base::drawRandom()) % mRandomList.size()];

    if (!choice)
        return fail(context);
    context.mTarget.mActor = choice->mActor;
    context.mTarget.mPosition = choice->mPosition;
    context.mTarget.mFacing = choice->mFacing;
    if (mbSetPointOfInterest)
        context.mPointOfInterest = choice->mPosition;
    return BehaviorStatus::Success;
}

// --- TargetSelfNode ---------------------------------------------------------

TargetSelfNode* TargetSelfNode::setRequiredBuff(const char* name)
{
    mRequiredBuff = Kiv::Base::hashFnv1a(name);
    return this;
}

TargetSelfNode* TargetSelfNode::setMinFraction(float fraction)
{
    mMinHealthFraction = fraction;
    return this;
}

TargetSelfNode* TargetSelfNode::setMaxFraction(float fraction)
{
    mMaxHealthFraction = fraction;
    return this;
}

BehaviorStatus TargetSelfNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    if (!owner)
        return BehaviorStatus::Failure;
    if (mRequiredBuff && !TaskSupport::hasBuff(owner, mRequiredBuff))
        return BehaviorStatus::Failure;
    float health = 0.0f;
    // An owner without attributes skips the range test and is still targeted.
    if (TaskSupport::healthFraction(owner, &health) &&
        !(mMinHealthFraction <= health && health <= mMaxHealthFraction))
        return BehaviorStatus::Failure;
    context.mTarget.capture(owner);
    return BehaviorStatus::Success;
}

// --- TargetFromMemoryNode ---------------------------------------------------

TargetFromMemoryNode* TargetFromMemoryNode::setKey(uint32_t key)
{
    mActorKey = key;
    return this;
}

TargetFromMemoryNode* TargetFromMemoryNode::setMaxDistance(const TypedValue32& distance)
{
    mMaxDistance = distance;
    return this;
}

TargetFromMemoryNode* TargetFromMemoryNode::setMinDistance(const TypedValue32& distance)
{
    mMinDistance = distance;
    return this;
}

TargetFromMemoryNode* TargetFromMemoryNode::setMaxDistanceFromPoint(const TypedValue32& distance,
                                                                    const char* keyName)
{
    mMaxDistance = distance;
    mReferencePointKey = Kiv::Base::hashFnv1a(keyName);
    return this;
}

BehaviorStatus TargetFromMemoryNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    CActor* actor = TaskSupport::recallActor(context.mMemory, mActorKey);
    if (!owner || !actor)
        return BehaviorStatus::Failure;
    const uint64_t flags = getWorldFlags(actor);
    if (((flags & kStateBit11) && !mbAllowStateBit11) || ((flags & kStateBit14) && !mbAllowStateBit14))
        return BehaviorStatus::Failure;

    const float minimum = BehaviorTreeContext::evalFloat(mMinDistance, context, owner);
    const float maximum = BehaviorTreeContext::evalFloat(mMaxDistance, context, owner);
    // With both limits at their defaults the reference is not looked up at all, so a missing
    // reference actor or point fails the node only when a distance limit is in force.
    if (minimum > 0.0f || maximum < TaskSupport::kMaxFloat) {
        Vector3 reference = owner->getPosition();
        if (mbFromReferenceActor) {
            CActor* referenceActor = TaskSupport::recallActor(context.mMemory, mReferenceActorKey);
            if (!referenceActor)
                return BehaviorStatus::Failure;
            reference = referenceActor->getPosition();
        } else if (mbFromReferencePoint &&
                   !TaskSupport::recallPoint(context.mMemory, mReferencePointKey, &reference)) {
            return BehaviorStatus::Failure;
        }
        const float e = Ops::distanceSquared(reference, actor->getPosition());
        if ((minimum > 0.0f && e < minimum * minimum) || (maximum < TaskSupport::kMaxFloat && e > maximum * maximum))
            return BehaviorStatus::Failure;
    }
    context.mTarget.capture(actor);
    return BehaviorStatus::Success;
}

} // namespace Kiv::Gameplay
