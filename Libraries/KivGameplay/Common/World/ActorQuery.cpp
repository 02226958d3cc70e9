/*
 * Decides which actors satisfy a query made of a distance ring, team rules, id filters, a cone and
 * buff lists. Setters only record values; matches then tests the actor's state flags and hands
 * over to matchesBeyondFlags, which rejects as soon as one rule fails. keepMatching filters whole
 * arrays and leaves the state flags to its caller. For simpler queries it uses PlainActorTest, a
 * folded copy of the query that has to be prepared again after any change and must agree with the
 * general path, so a new rule belongs in both.
 */
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/PlainActorTest.h"

#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Math/VectorOps.h"
#include "KivGameplay/Common/Session/Visibility.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

namespace Kiv::Gameplay {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;
// Actors this close (squared) to the cone's apex are always inside it.
constexpr float kConeApexDistanceSq = 0.1f;

using Kiv::Math::VectorOps::dot;
using Kiv::Math::VectorOps::sub;

// The facing normalised; the X axis when it is too short to normalise.
Kiv::Math::Vector3 unitFacing(const CActor* actor)
{
    const Kiv::Math::Vector3 facing = actor->getForward();
    const float lengthSq = dot(facing, facing);
    const float length = std::sqrt(lengthSq);
    // A squared length under 0.0001 means a facing shorter than 0.01; dividing by it would magnify
    // noise or divide by zero.
    if (lengthSq < 0.0001f || length < 1.1920929e-7f)
        return Kiv::Math::Vector3::kUnitX;
    return {facing.x / length, facing.y / length, facing.z / length};
}

// Whether the actor's buff set holds the buff (from the source, 0 = any).
bool holdsBuff(const CBuffSet* buffs, uint32_t buffId, uint64_t source)
{
    // A missing buff set counts as holding nothing, so callers may pass null.
    return buffs && buffs->hasBuffFrom(buffId, source, nullptr);
}

} // namespace

BuffIdList::~BuffIdList()
{
    // Only a heap array is owned; mpIds may point at the inline buffer, which must not be freed.
    if (!isInline())
        Kiv::Base::memFreeArray(mpIds);
}

// The assignment starts with clear(), so the members must already describe an empty inline list
// when this body runs.
BuffIdList::BuffIdList(const BuffIdList& other) { *this = other; }

BuffIdList& BuffIdList::operator=(const BuffIdList& other)
{
    if (&other == this)
        return *this;
    // Drops the old ids before allocating. If the allocation fails, the list is left empty and
    // inline, not with its former content.
    clear();
    if (other.mCount == 0)
        return *this;
    if (other.mCount > kInlineIds) {
        auto* ids = static_cast<uint32_t*>(Kiv::Base::memAllocArray(sizeof(uint32_t) * size_t(other.mCount)));
        if (!ids) {
            KIV_LOG(Kiv::Base::kLogError, "ActorQuery: no memory to copy %u buff ids", other.mCount);
            return *this;
        }
        // The capacity is exactly the count, so the next add on this copy has to grow it.
        mpIds = ids;
        mCapacity = other.mCount;
    }
    std::memcpy(mpIds, other.mpIds, sizeof(uint32_t) * size_t(other.mCount));
    mCount = other.mCount;
    return *this;
}

// Returns false when the list cannot grow, and then its ids and capacity are unchanged.
bool BuffIdList::add(uint32_t id)
{
    if (mCount == mCapacity) {
        // Worked out in 64 bits so that doubling cannot wrap. The second choice covers tiny
        // capacities: 0 becomes 1, while 4 becomes 8.
        const uint64_t doubled = 2 * uint64_t(mCapacity);
        const uint64_t capacity = doubled > mCapacity + 1ull ? doubled : mCapacity + 1ull;
        // Keeps the byte size within 32 bits, which allows at most 1073741823 ids of four bytes.
        if (capacity > 0xffffffffull / sizeof(uint32_t)) {
            KIV_LOG(Kiv::Base::kLogError, "ActorQuery: buff list cannot grow past %u ids", mCapacity);
            return false;
        }
        auto* ids = static_cast<uint32_t*>(Kiv::Base::memAllocArray(sizeof(uint32_t) * size_t(capacity)));
        if (!ids) {
            KIV_LOG(Kiv::Base::kLogError, "ActorQuery: no memory for %u buff ids", uint32_t(capacity));
            return false;
        }
        // The ids are copied before the old array is released, since mpIds is still their source.
        if (mCount)
            std::memcpy(ids, mpIds, sizeof(uint32_t) * size_t(mCount));
        if (!isInline())
            Kiv::Base::memFreeArray(mpIds);
        mpIds = ids;
        mCapacity = uint32_t(capacity);
    }
    mpIds[mCount++] = id;
    return true;
}

// Gives the heap array back and returns to the inline buffer, so a cleared list keeps none of its
// grown capacity.
void BuffIdList::clear()
{
    if (!isInline())
        Kiv::Base::memFreeArray(mpIds);
    mpIds = mInline;
    mCount = 0;
    mCapacity = kInlineIds;
}

ActorQuery::ActorQuery() = default;

ActorQuery::~ActorQuery() = default;

float ActorQuery::getRadius() const { return std::sqrt(mRadiusSquared); }

// A centre fixed by setCenter wins over the point given here, but the radius is taken either way.
// A radius of 0 makes the query match nothing.
void ActorQuery::setCircle(const Kiv::Math::Vector3& point, float radius)
{
    if (!hasOption(kCenterFixed))
        mCenter = point;
    mRadiusSquared = radius * radius;
    mOptions |= kHasCenter;
}

// Marks the centre as fixed, so later calls to setCircle change only the radius.
void ActorQuery::setCenter(float x, float y, float z)
{
    mCenter = {x, y, z};
    mOptions |= kHasCenter | kCenterFixed;
}

// Moves the centre along the reference's facing, or along X without a reference. The base is the
// reference's position unless the centre is fixed. From a fixed centre the offsets add up: with
// facing X and distance 5, two calls lead from 0 to 5 and then to 10.
void ActorQuery::setCenterInFront(CActor* actor, float distance)
{
    if (actor)
        mpReferenceActor = actor;
    Kiv::Math::Vector3 base = mCenter;
    Kiv::Math::Vector3 facing = Kiv::Math::Vector3::kUnitX;
    if (mpReferenceActor) {
        if (!hasOption(kCenterFixed))
            base = mpReferenceActor->getPosition();
        facing = unitFacing(mpReferenceActor);
    }
    mCenter = {base.x + facing.x * distance, base.y + facing.y * distance, base.z + facing.z * distance};
    mOptions |= kHasCenter;
}

void ActorQuery::setTeamRelations(bool sameTeam, bool otherTeams, bool includeReference, CActor* actor)
{
    setOption(kSameTeam, sameTeam);
    setOption(kOtherTeams, otherTeams);
    setOption(kIncludeReference, includeReference);
    // Null keeps the reference actor set earlier instead of clearing it.
    if (actor)
        mpReferenceActor = actor;
}

// Stores the cosine so that testCone can compare without an arc cosine: 60 degrees gives 0.5. A
// stored value below -1 means no cone, which no angle can produce, so any call turns the cone on.
void ActorQuery::setConeAngle(float halfAngleDegrees) { mConeCosine = std::cos(halfAngleDegrees * kPi / 180.0f); }

void ActorQuery::setConeDirection(float x, float z)
{
    float angle = std::atan2(z, x);
    // Shifts the angle into non-negative values because testCone reads a negative one as "use the
    // reference's facing". For x 0 and z -1, atan2 gives about -1.571, stored as about 4.712.
    if (angle < 0.0f)
        angle += kTwoPi;
    mConeAngle = angle;
}

void ActorQuery::setUseBodyRadius(bool on, float scale)
{
    setOption(kUseBodyRadius, on);
    mBodyRadiusScale = scale;
}

// Id 0 switches the filter off, whatever exclude says; the same holds for the tag hash.
void ActorQuery::setDefinitionId(uint32_t id, bool exclude)
{
    mDefinitionId = id;
    setOption(kExcludeDefinition, exclude);
}

void ActorQuery::setTagHash(uint32_t hash, bool exclude)
{
    mTagHash = hash;
    setOption(kExcludeTag, exclude);
}

void ActorQuery::setTag(const char* name, bool exclude) { setTagHash(Kiv::Base::hashFnv1a(name), exclude); }

// The any option is shared by the required and the excluded list, so the last add call of either
// kind sets it for both.
void ActorQuery::addRequiredBuff(uint32_t buffId, bool any)
{
    mRequiredBuffs.add(buffId);
    mOptions |= kHasRequiredBuffs;
    setOption(kAnyBuff, any);
}

void ActorQuery::addRequiredBuff(uint32_t buffId, uint64_t source, bool any)
{
    addRequiredBuff(buffId, any);
    // One source serves the whole required list: it replaces an earlier source and applies to ids
    // already added.
    mRequiredBuffSource = source;
}

void ActorQuery::addExcludedBuff(uint32_t buffId, bool any)
{
    mExcludedBuffs.add(buffId);
    mOptions |= kHasExcludedBuffs;
    setOption(kAnyBuff, any);
}

void ActorQuery::addExcludedBuff(uint32_t buffId, uint64_t source, bool any)
{
    addExcludedBuff(buffId, any);
    // The excluded list likewise has a single source, separate from that of the required list.
    mExcludedBuffSource = source;
}

Kiv::Math::Vector3 ActorQuery::testPoint(const CActor* actor) const
{
    Kiv::Math::Vector3 point = actor->getPosition();
    // Taking over the centre's height makes the vertical part of the offset zero, so only x and z
    // count.
    if (hasOption(kFlatDistance))
        point.y = mCenter.y;
    return point;
}

float ActorQuery::bodyReach(const CActor* actor) const
{
    // Zero with the option off, so callers can add the result without asking first.
    return hasOption(kUseBodyRadius) ? mBodyRadiusScale * actor->getBodyRadius() : 0.0f;
}

// The null check has to come first, because the flags are read from the actor.
bool ActorQuery::matches(CActor* actor) const { return actor && matchesWithFlags(actor, getWorldFlags(actor)); }

bool ActorQuery::matchesWithFlags(CActor* actor, uint64_t flags) const
{
    if (!actor)
        return false;
    uint64_t required, forbidden;
    stateFlagRule(required, forbidden);
    // Every required bit must be set and no forbidden bit may be. It comes first because it needs
    // only the flags already at hand.
    if ((flags & required) != required || (flags & forbidden) != 0)
        return false;
    return matchesBeyondFlags(actor, reach());
}

// Keeps the order of the input and stops at maximum. The actors' state flags are not looked at
// here, so the caller must have applied stateFlagRule. With out null the array is compacted in
// place, which works because the write index never passes the read index.
uint32_t ActorQuery::keepMatching(CActor** actors, uint32_t count, CActor** out, uint32_t maximum) const
{
    // Computed once for the batch, so the square roots are not repeated for each actor.
    const Reach shape = reach();
    CActor** kept = out ? out : actors;
    uint32_t keptCount = 0;
    PlainActorTest plain;
    // False means the query uses something the folded test does not cover, and the general loop
    // below takes over.
    if (plain.prepare(*this)) {
        for (uint32_t i = 0; i < count && keptCount < maximum; ++i) {
            CActor* actor = actors[i];
            if (actor && plain.passes(actor))
                kept[keptCount++] = actor;
        }
        return keptCount;
    }
    for (uint32_t i = 0; i < count && keptCount < maximum; ++i) {
        CActor* actor = actors[i];
        if (actor && matchesBeyondFlags(actor, shape))
            kept[keptCount++] = actor;
    }
    return keptCount;
}

ActorQuery::Reach ActorQuery::reach() const
{
    // A negative square, which stands for no limit, gives NaN here. Each value is read only where
    // its square is above zero, so the NaN reaches no comparison.
    return {ActorQuery::getRadius(), std::sqrt(mInnerRadiusSquared)};
}

// Turns the options into two bit masks. Two rules apply by default and need an option to lift
// them: flag 17 is required and flag 14 is forbidden. If both options for flag 11 are set, the bit
// is in both masks and no actor passes.
void ActorQuery::stateFlagRule(uint64_t& required, uint64_t& forbidden) const
{
    const uint64_t options = mOptions;
    required = mRequiredStateFlags;
    forbidden = 0;
    if (options & kExcludeStateFlag11)
        forbidden |= kStateFlag11;
    if (options & kOnlyStateFlag11)
        required |= kStateFlag11;
    if (!(options & kIncludeWithoutStateFlag17))
        required |= kStateFlag17;
    if (options & kRequireStateFlag0)
        required |= kStateFlag0;
    if (options & kRequireStateFlag18)
        required |= kStateFlag18;
    if (options & kRequireStateFlag5)
        required |= kStateFlag5;
    if (!(options & kIncludeStateFlag14))
        forbidden |= kStateFlag14;
}

// Limits the query to one actor; null lifts the limit.
void ActorQuery::setAdmittedActor(CActor* actor)
{
    if (actor)
        mAdmittedActor.set(actor);
    else
        mAdmittedActor.reset();
}

bool ActorQuery::matchesBeyondFlags(CActor* actor, const Reach& shape) const
{
    // Exactly zero matches nobody, while a negative value means there is no outer limit.
    if (mRadiusSquared == 0.0f)
        return false;
    if (mAdmittedActor.target()) {
        // Resolved on a local copy, so this const test leaves the query's own handle untouched. An
        // actor whose object differs from the resolved one is refused.
        WeakHandle admitted = mAdmittedActor;
        if (admitted.resolve() != actor->getObject())
            return false;
    }

    // The position is fetched only when there is a ring to test.
    if (mRadiusSquared > 0.0f || mInnerRadiusSquared > 0.0f) {
        const Kiv::Math::Vector3 offset = sub(testPoint(actor), mCenter);
        const float distanceSq = dot(offset, offset);
        const bool body = hasOption(kUseBodyRadius);
        if (mRadiusSquared > 0.0f) {
            if (body) {
                // The body only has to touch the circle: with radius 5 and a body reach of 1, a
                // centre at distance 6 still passes.
                const float reach = shape.mOuter + bodyReach(actor);
                if (distanceSq > reach * reach)
                    return false;
            } else if (distanceSq > mRadiusSquared) {
                return false;
            }
        }
        // The inner limit is exclusive: an actor exactly on it is refused. With bodies, an inner
        // radius of 2 and a reach of 1 require a distance above 3, so the whole body is outside.
        if (mInnerRadiusSquared > 0.0f) {
            if (body) {
                const float reach = shape.mInner + bodyReach(actor);
                if (distanceSq <= reach * reach)
                    return false;
            } else if (distanceSq <= mInnerRadiusSquared) {
                return false;
            }
        }
    }

    if (hasOption(kExcludeTeamZero) && actor->mTeam == 0)
        return false;
    if (!passesTeamRules(actor))
        return false;

    // One comparison serves both modes: the actor fails when "is equal" has the same value as
    // "exclude". With exclude off, an unequal id gives false on both sides and is refused. The two
    // filters below work the same way.
    if (mDefinitionId != 0 && (actor->mDefinitionId == mDefinitionId) == hasOption(kExcludeDefinition))
        return false;
    if (mTagHash != 0 && (getSlotTag(actor) == mTagHash) == hasOption(kExcludeTag))
        return false;
    if (mArchetypeId != 0 && (actor->mArchetypeId == mArchetypeId) == (mbExcludeArchetype != 0))
        return false;

    // The cone and the buff lists come last, as they need trigonometry and a search through the
    // actor's children.
    if (!testCone(actor))
        return false;
    return passesBuffLists(actor);
}

bool ActorQuery::passesTeamRules(CActor* actor) const
{
    const bool isReference = actor == mpReferenceActor;
    const bool includeReference = hasOption(kIncludeReference);
    // Without any team option everyone passes except the reference actor itself.
    if (!hasOption(kSameTeam | kOtherTeams | kIncludeReference))
        return !isReference;

    // The query's own team goes before that of the reference actor.
    uint8_t queryTeam = mTeam;
    if (queryTeam == kNoTeam && mpReferenceActor)
        queryTeam = mpReferenceActor->mTeam;
    // With no team known there is nothing to compare, so only the question of the reference
    // remains.
    if (queryTeam == kNoTeam)
        return includeReference || !isReference;

    const bool sameTeam = actor->mTeam == queryTeam;
    // Another team needs kOtherTeams, even for an included reference. With kSameTeam off, an actor
    // of the query's team passes only if it is the included reference. For query team 2 and a
    // reference of team 1, the reference is refused while kOtherTeams is off.
    if (hasOption(kSameTeam) || !sameTeam) {
        if (!sameTeam && !hasOption(kOtherTeams))
            return false;
        if (isReference && !includeReference)
            return false;
    } else if (!(isReference && includeReference)) {
        return false;
    }

    // Reached only with a team option set and a known team; the earlier returns do not ask about
    // visibility.
    if (hasOption(kRequireVisible) && mpReferenceActor && !canSee(mpReferenceActor, actor))
        return false;
    return true;
}

bool ActorQuery::passesBuffLists(CActor* actor) const
{
    // Without lists the children are not searched for a buff set.
    return !hasBuffLists() || passesBuffLists(findChild<CBuffSet>(actor));
}

// A null set fails a required buff but passes the excluded list, as nothing is held.
bool ActorQuery::passesBuffLists(const CBuffSet* buffs) const
{
    const bool any = hasOption(kAnyBuff);
    const bool required = requiresBuffs();
    const bool excluded = excludesBuffs();
    if (!required && !excluded)
        return true;

    if (required) {
        // In any mode one held buff is enough, so the search ends at the first hit; otherwise a
        // single absent buff refuses the actor.
        if (any) {
            bool held = false;
            for (uint32_t i = 0; i < mRequiredBuffs.count() && !held; ++i)
                held = holdsBuff(buffs, mRequiredBuffs[i], mRequiredBuffSource);
            if (!held)
                return false;
        } else {
            for (uint32_t i = 0; i < mRequiredBuffs.count(); ++i) {
                if (!holdsBuff(buffs, mRequiredBuffs[i], mRequiredBuffSource))
                    return false;
            }
        }
    }

    if (excluded && buffs) {
        // With 7 and 9 excluded and an actor that holds only 7, any mode refuses it, while the
        // other mode lets it pass because it does not hold both.
        if (any) {
            for (uint32_t i = 0; i < mExcludedBuffs.count(); ++i) {
                if (holdsBuff(buffs, mExcludedBuffs[i], mExcludedBuffSource))
                    return false;
            }
        } else {
            bool all = true;
            for (uint32_t i = 0; i < mExcludedBuffs.count() && all; ++i)
                all = holdsBuff(buffs, mExcludedBuffs[i], mExcludedBuffSource);
            if (all)
                return false;
        }
    }
    return true;
}

bool ActorQuery::testCone(CActor* actor) const
{
    // Without a reference actor, or with the cosine below -1, there is no cone and every actor
    // passes.
    if (!mpReferenceActor || mConeCosine < -1.0f)
        return true;
    const Kiv::Math::Vector3 apex = hasOption(kHasCenter) ? mCenter : mpReferenceActor->getPosition();
    Kiv::Math::Vector3 direction;
    // An explicit angle lies in the XZ plane with 0 along X; a negative one means the cone turns
    // with the reference actor.
    if (mConeAngle >= 0.0f)
        direction = {std::cos(mConeAngle), 0.0f, std::sin(mConeAngle)};
    else
        direction = unitFacing(mpReferenceActor);

    // Uses the actor's real position, so height counts here even when the distances are flat.
    const Kiv::Math::Vector3 offset = sub(actor->getPosition(), apex);
    const float distanceSq = dot(offset, offset);
    // Within about 0.316 of the apex the direction means little; this also keeps the division
    // below away from zero.
    if (distanceSq < kConeApexDistanceSq)
        return true;
    const float distance = std::sqrt(distanceSq);
    const float cosine = dot(offset, direction) / distance;
    // A larger cosine is a smaller angle: for a half angle of 60 degrees anything from 0.5 up is
    // inside.
    if (cosine >= mConeCosine)
        return true;
    if (!hasOption(kUseBodyRadius))
        return false;
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
    const float clamped = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
    // The angle beyond the edge turned into a distance to the cone's side. With a half angle of 30
    // degrees and an actor at 40 degrees and distance 10, it is sin(10 degrees) times 10, about
    // 1.74, so a scaled body radius of 2 still passes.
    const float outside = std::sin(std::acos(clamped) - std::acos(mConeCosine)) * distance;
    return outside <= mBodyRadiusScale * actor->getBodyRadius();
}

// ------------------------------------------------------------ capsule

void ActorCapsuleQuery::setSegment(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& end, float radius)
{
    // The inherited circle stays as it was; its radius is stored apart from the capsule's.
    mSegmentStart = start;
    mSegmentEnd = end;
    mCapsuleRadius = radius;
}

void ActorCapsuleQuery::setSegment(const float (&points)[6], float radius)
{
    // The array holds x, y and z of the start, followed by those of the end.
    setSegment({points[0], points[1], points[2]}, {points[3], points[4], points[5]}, radius);
}

bool ActorCapsuleQuery::testCapsule(CActor* actor) const
{
    // With flat distance the point takes the height of mCenter, while the segment keeps its own
    // heights.
    const Kiv::Math::Vector3 point = testPoint(actor);
    const float reach = mCapsuleRadius + bodyReach(actor);
    const float reachSq = reach * reach;
    const Kiv::Math::Vector3 axis{mSegmentEnd.x - mSegmentStart.x, mSegmentEnd.y - mSegmentStart.y,
                                  mSegmentEnd.z - mSegmentStart.z};
    // The projection is left undivided and compared with 0 and the squared length. For a segment
    // from the origin to (10, 0, 0) and a point (4, 0, 3), t is 40 of 100, so s is 0.4, the
    // closest point is (4, 0, 0) and the squared distance is 9.
    const float t = (point.x - mSegmentStart.x) * axis.x + (point.y - mSegmentStart.y) * axis.y +
                    (point.z - mSegmentStart.z) * axis.z;
    // Also catches a segment of zero length, where t is 0, so the division further down never sees
    // a zero length.
    if (t <= 0.0f)
        return Kiv::Math::VectorOps::distanceSq(point, mSegmentStart) <= reachSq;
    const float lengthSq = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    if (t >= lengthSq)
        return Kiv::Math::VectorOps::distanceSq(point, mSegmentEnd) <= reachSq;
    const float s = t / lengthSq;
    const Kiv::Math::Vector3 closest{mSegmentStart.x + axis.x * s, mSegmentStart.y + axis.y * s,
                                     mSegmentStart.z + axis.z * s};
    return Kiv::Math::VectorOps::distanceSq(point, closest) <= reachSq;
}

// ------------------------------------------------------------ plain test

bool PlainActorTest::prepare(const ActorQuery& query)
{
    // Refuses queries with rules that are not folded here; the caller must then use the general
    // test and not read this object.
    if (query.mRadiusSquared == 0.0f || query.hasAdmittedActor() || query.mDefinitionId != 0 ||
        query.mTagHash != 0 || query.mArchetypeId != 0 || query.hasOption(ActorQuery::kRequireVisible))
        return false;
    // The buff lists: one required buff (the usual marker test) is asked
    // directly; other lists go through the query's own test.
    mpBuffLists = query.hasBuffLists() ? &query : nullptr;
    // With a single id, any and all mode give the same answer, so the option need not be kept.
    // mpBuffLists points at the query itself, which must therefore outlive this test.
    mbOneRequiredBuff = mpBuffLists && query.mRequiredBuffs.count() == 1 &&
                        query.hasOption(ActorQuery::kHasRequiredBuffs) &&
                        !(query.hasOption(ActorQuery::kHasExcludedBuffs) && query.mExcludedBuffs.count() != 0);
    mRequiredBuff = mbOneRequiredBuff ? query.mRequiredBuffs[0] : 0;
    mRequiredBuffSource = query.mRequiredBuffSource;
    mbCapsule = false;
    // The exact type is compared, because a further derived class could bring tests of its own
    // that this copy would miss; such a query is refused below.
    if (typeid(query) == typeid(ActorCapsuleQuery)) {
        const auto& capsule = static_cast<const ActorCapsuleQuery&>(query);
        mbCapsule = true;
        mSegmentStart = capsule.mSegmentStart;
        mSegmentEnd = capsule.mSegmentEnd;
        // The axis and its squared length depend only on the query, so they are computed once and
        // not for each actor.
        mAxis = {mSegmentEnd.x - mSegmentStart.x, mSegmentEnd.y - mSegmentStart.y, mSegmentEnd.z - mSegmentStart.z};
        mLengthSq = mAxis.x * mAxis.x + mAxis.y * mAxis.y + mAxis.z * mAxis.z;
        mCapsuleRadius = capsule.mCapsuleRadius;
    } else if (typeid(query) != typeid(ActorQuery) || (query.mpReferenceActor && query.mConeCosine >= -1.0f)) {
        return false;
    }

    mCenter = query.mCenter;
    mRadiusSquared = query.mRadiusSquared;
    mInnerRadiusSquared = query.mInnerRadiusSquared;
    mOuter = std::sqrt(query.mRadiusSquared);
    mInner = std::sqrt(query.mInnerRadiusSquared);
    mBodyRadiusScale = query.mBodyRadiusScale;
    mbRing = mRadiusSquared > 0.0f || mInnerRadiusSquared > 0.0f;
    mbFlat = query.hasOption(ActorQuery::kFlatDistance);
    mbBody = query.hasOption(ActorQuery::kUseBodyRadius);
    mbExcludeTeamZero = query.hasOption(ActorQuery::kExcludeTeamZero);

    // The team rules (passesTeamRules) folded: whether the query's team
    // passes, whether the others do, and the reference's own answer.
    mpReference = query.mpReferenceActor;
    // Stays at kNoTeam when no team option is set or no team is known. Both answers are then true,
    // so the table lets every team through.
    mTeam = ActorQuery::kNoTeam;
    bool sameTeamPasses = true;
    bool otherTeamsPass = true;
    bool referencePasses = false;
    if (query.hasOption(ActorQuery::kSameTeam | ActorQuery::kOtherTeams | ActorQuery::kIncludeReference)) {
        referencePasses = query.hasOption(ActorQuery::kIncludeReference);
        uint8_t queryTeam = query.mTeam;
        if (queryTeam == ActorQuery::kNoTeam && mpReference)
            queryTeam = mpReference->mTeam;
        if (queryTeam != ActorQuery::kNoTeam) {
            // From here the answer depends on the team alone, except for the reference actor,
            // which is why that one is kept apart.
            mTeam = queryTeam;
            sameTeamPasses = query.hasOption(ActorQuery::kSameTeam);
            otherTeamsPass = query.hasOption(ActorQuery::kOtherTeams);
            // Without the other teams the included reference must be of the
            // query's team.
            if (!otherTeamsPass && mpReference && mpReference->mTeam != mTeam)
                referencePasses = false;
        }
    }
    // One bit per team: the others' answer, the query's team's own, and
    // team zero refused under its rule.
    for (uint64_t& word : mTeamsPassing)
        word = otherTeamsPass ? ~0ull : 0ull;
    // The word is team / 64 and the bit is team % 64: team 70 is bit 6 of word 1.
    const uint64_t teamBit = 1ull << (mTeam % 64);
    if (sameTeamPasses)
        mTeamsPassing[mTeam / 64] |= teamBit;
    else
        mTeamsPassing[mTeam / 64] &= ~teamBit;
    if (mbExcludeTeamZero)
        mTeamsPassing[0] &= ~1ull;
    // The team-zero rule comes before the team rules, for the reference too.
    if (mbExcludeTeamZero && mpReference && mpReference->mTeam == 0)
        referencePasses = false;
    // Kept beside the table because the reference's answer can differ from that of its team, for
    // example when it is left out but its team passes.
    mbReferencePasses = referencePasses;

    // The specialised kinds: an outer circle alone (no inner radius) or a
    // capsule alone, without buff lists.
    mKind = kGeneral;
    if (!mpBuffLists) {
        // A radius of 5 without an inner one gives a circle kind; adding an inner radius of 2
        // leaves kGeneral. A capsule that also has a ring stays general too.
        const bool circle = mRadiusSquared > 0.0f && !(mInnerRadiusSquared > 0.0f);
        if (mbCapsule && !mbRing)
            mKind = kCapsule;
        else if (!mbCapsule && circle)
            mKind = mbBody ? kCircleBodies : kCircle;
    }
    return true;
}

// May only be called when the query has buff lists, since the last line goes through mpBuffLists.
bool PlainActorTest::passesBuffs(CActor* actor) const
{
    // The set found as findChild does, with the child's type read in place.
    const CBuffSet* buffs = nullptr;
    const uint32_t setType = CBuffSet::sTypeIndex;
    // While the class has no type index, no child can be matched to it, so the set stays null and
    // counts as empty.
    if (setType != kNoTypeIndex) {
        for (Component* child = actor->firstChild(); child; child = child->nextSibling()) {
            const ComponentType* type = child->type();
            if (type && type->mTypeIndex == setType) {
                buffs = static_cast<const CBuffSet*>(child);
                // The first buff set among the children decides; later ones are not looked at.
                break;
            }
        }
    }
    // Most actors hold no buff at all: that answers without a search.
    if (mbOneRequiredBuff)
        return buffs && buffs->mpFirst && buffs->hasBuffFrom(mRequiredBuff, mRequiredBuffSource, nullptr);
    return mpBuffLists->passesBuffLists(buffs);
}

} // namespace Kiv::Gameplay
