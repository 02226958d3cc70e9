/*
 * Turns a selection record into one actor query, collects the matches and adds them to the running
 * context's selection. A block's entry method works out a reference actor, an origin actor and a
 * fallback origin and direction, then calls selectActorsFromFilter(), which hands them to a
 * SelectionRun typed on the context. Its run() resolves radius, offset and origin, shapes a circle
 * or a capsule, applies flags, cap and sorter, and collects into a buffer shared by the thread's
 * queries. The addToSelection() overloads store the result, in the ability's list for a timeline
 * context and in mSelection for the other three.
 */
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <vector>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// (x, z) turned by the angle in degrees; the height becomes 0.
Vector3 turnFlat(const Vector3& v, float degrees)
{
    // For example (1, 5, 0) turned by 90 degrees gives (0, 0, 1): x moves onto z and the height is
    // dropped.
    const float t = degrees * kDegrees;
    const float c = std::cos(t);
    const float s = std::sin(t);
    return {v.x * c - v.z * s, 0.0f, v.x * s + v.z * c};
}

Vector3 facingOf(const CActor* actor) { return actor->getForward(); }

// Adds the collected actors (each collected once) in order, skipping the
// excluded one. The ability's list keeps duplicates; a context selection
// holds each actor once: the actors it held before are looked up once
// (stale entries cleared on the way), and the new ones appended.
void addToSelection(TimelineContext& context, CActor* const* actors, uint32_t count, const CActor* excluded)
{
    // Without an ability nothing is stored, although run() still answers the number collected.
    if (!context.mpAbility)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        if (actors[i] != excluded)
            context.mpAbility->addSelectedActor(actors[i]);
    }
}

void addToSelection(ActorSelection& selection, CActor* const* actors, uint32_t count, const CActor* excluded)
{
    // The snapshot is taken before the first append, so the check below compares only with actors
    // held earlier. That is enough because the collected actors do not repeat among themselves.
    // With A and B held and B and C collected, only C is appended.
    Component* held[ActorSelection::kCapacity];
    const uint32_t heldCount = selection.count();
    for (uint32_t i = 0; i < heldCount; ++i)
        held[i] = selection.actorAt(i);
    for (uint32_t i = 0; i < count; ++i) {
        CActor* actor = actors[i];
        if (actor == excluded)
            continue;
        bool present = false;
        for (uint32_t j = 0; j < heldCount && !present; ++j)
            present = held[j] == actor;
        if (!present)
            selection.append(actor);
    }
}
// This and the next two overloads let run() make the same call for every context type; overload
// resolution picks where the actors go.
void addToSelection(EvalContext& context, CActor* const* actors, uint32_t count, const CActor* excluded)
{
    addToSelection(context.mSelection, actors, count, excluded);
}
void addToSelection(LevelLogicRunContext& context, CActor* const* actors, uint32_t count, const CActor* excluded)
{
    addToSelection(context.mSelection, actors, count, excluded);
}
void addToSelection(ShotContext& context, CActor* const* actors, uint32_t count, const CActor* excluded)
{
    addToSelection(context.mSelection, actors, count, excluded);
}

// The collected actors; reused by every query of the thread.
std::vector<CActor*>& collectBuffer()
{
    // A query's result has to be used up before the next query on the same thread, which
    // overwrites it.
    thread_local std::vector<CActor*> buffer;
    return buffer;
}

uint32_t liveActorCount()
{
    // An actor type that is not registered counts as zero live actors, so run() then collects
    // nothing.
    const ComponentType* type = getComponentType(CActor::sTypeIndex);
    return type ? type->used() : 0;
}

// One run of one record. It is a template because value evaluation, the filter callbacks and
// addToSelection() all depend on the context type. It keeps references to the record and the
// context, so it must not outlive the call that made it.
template <class Context>
class SelectionRun {
public:
    SelectionRun(const SelectActorsParams& params, Context& context, CActor* reference, CActor* origin)
        : mParams(params), mContext(context), mpReference(reference), mpOrigin(origin)
    {
    }

    // Values are evaluated against the reference actor, even where the result shapes something
    // around the origin actor.
    float number(const TypedValue32& value) { return evaluateFloat(value, mContext, mpReference); }
    float scaled(float value)
    {
        // An unset scale leaves the value alone; radius 4 with scale 1.5 gives 6. A positive scale
        // keeps the default length of -1 negative, so it still means no length.
        return mParams.mRadiusScale.isSet() ? value * number(mParams.mRadiusScale) : value;
    }

    // The cone direction: the origin actor's facing in the ground plane, else
    // the default direction; turned by the rotation when set.
    void applyCone(ActorQuery& query, const Vector3& defaultDirection)
    {
        // Without a cone angle the rotation is not read here either; it then only matters for a
        // capsule's direction.
        if (!mParams.mConeAngle.isSet())
            return;
        // The record holds the full opening angle and the query takes half of it: 90 becomes 45 to
        // each side of the direction.
        query.setConeAngle(number(mParams.mConeAngle) * 0.5f);
        Vector3 direction = defaultDirection;
        if (mpOrigin) {
            const Vector3 facing = facingOf(mpOrigin);
            // The height is removed before normalising, so a facing that points up or down still
            // gives a unit vector on the ground; one that is exactly vertical ends as zero.
            direction = normaliseOr({facing.x, 0.0f, facing.z}, Vector3::kZero);
        }
        if (mParams.mRotation.isSet())
            direction = turnFlat(direction, number(mParams.mRotation));
        query.setConeDirection(direction.x, direction.z);
    }

    uint32_t run(const Vector3& defaultOrigin, const Vector3& defaultDirection)
    {
        const SelectActorsParams& p = mParams;
        ActorQuery circle;
        // An unset radius becomes 0. The filter branches test for a set, positive radius before
        // they override the one the filter chose.
        const float m = p.mRadius.isSet() ? scaled(number(p.mRadius)) : 0.0f;
        const float offset = p.mForwardOffset.isSet() ? number(p.mForwardOffset) : 0.0f;

        Vector3 origin = defaultOrigin;
        // The locator is looked up on the origin actor only. If the set or the locator is missing,
        // the actor's own position is used, not the default origin; the default stays when no
        // locator is named.
        if (mpOrigin && p.mOriginLocator != 0) {
            const CLocatorSet* locators = findChild<CLocatorSet>(mpOrigin);
            if (!locators || !locators->getPosition(p.mOriginLocator, origin, false))
                origin = mpOrigin->getPosition();
        }
        // An explicit origin is evaluated last and so replaces a locator position found just
        // above.
        if (p.mbUseOrigin && p.mOrigin.isSet())
            origin = p.mOrigin.evaluate(mContext, mpReference);
        const bool originIsCentre = p.mbUseOrigin && p.mbOriginIsCentre && p.mOrigin.isSet();
        // Says whether a filter's query gets its centre from the record. A plain setOrigin() does
        // not turn this on, so with a filter it leaves the centre to the filter, while the branch
        // without a filter uses the origin in any case.
        const bool fixCentre = (mpOrigin && p.mOriginLocator != 0) || originIsCentre;

        ActorQuery* result = &circle;
        // Made up front because result may point at it until the matches are collected, past the
        // end of the branches.
        ActorCapsuleQuery capsule(circle);
        if (p.mpfnCircleFilter) {
            // The centre goes in before the filter runs, so the filter starts from a query that
            // already has one. Radius, offset and cone follow after it, as adjustments to what the
            // filter built.
            if (fixCentre)
                circle.setCenter(origin.x, origin.y, origin.z);
            p.mpfnCircleFilter(BlockContextRef(mContext), circle);
            if (p.mRadius.isSet() && m > 0.0f)
                circle.setRadius(m);
            if (p.mForwardOffset.isSet())
                circle.setCenterInFront(nullptr, offset);
            applyCone(circle, defaultDirection);
        } else if (p.mpfnCapsuleFilter) {
            if (fixCentre)
                capsule.setCenter(origin.x, origin.y, origin.z);
            p.mpfnCapsuleFilter(BlockContextRef(mContext), capsule);
            // The length is tested before scaling. Without a positive one the filter's own segment
            // stays and only radius and offset are adjusted. The cone angle is not applied in this
            // branch.
            const float t = p.mLength.isSet() ? number(p.mLength) : -1.0f;
            if (t > 0.0f) {
                const float length = scaled(t);
                Vector3 direction = defaultDirection;
                // With use-facing the origin actor's facing comes first, then the reference
                // actor's; if both actors are missing the default direction remains.
                if (mpOrigin && p.mbUseFacing)
                    direction = facingOf(mpOrigin);
                else if (mpReference && p.mbUseFacing)
                    direction = facingOf(mpReference);
                // A rotation also flattens the direction; without one a slope in the facing or the
                // default direction is kept.
                if (p.mRotation.isSet())
                    direction = turnFlat(direction, number(p.mRotation));
                // A unit direction makes offset and length plain distances. If it ends as zero,
                // start and end fall on the same point.
                direction = normaliseOr(direction, Vector3::kZero);
                Vector3 start = Vector3::kZero;
                // The resolved origin counts only with a locator or as an explicit centre.
                // Otherwise the segment starts at an actor, or at zero when there is none.
                if (p.mOriginLocator != 0 || originIsCentre)
                    start = origin;
                else if (mpOrigin)
                    start = mpOrigin->getPosition();
                else if (mpReference)
                    start = mpReference->getPosition();
                start = Ops::addScaled(start, direction, offset);
                // The start has already moved forward by the offset. With offset 2 and length 10
                // the segment runs from 2 to 12, or from 2 to 10 when the offset is subtracted.
                const Vector3 end = Ops::addScaled(start, direction, p.mbSubtractOffset ? length - offset : length);
                capsule.setSegment(start, end, m);
            } else {
                if (p.mRadius.isSet() && m > 0.0f)
                    capsule.setRadius(m);
                if (p.mForwardOffset.isSet())
                    capsule.setCenterInFront(nullptr, offset);
            }
            result = &capsule;
        } else {
            if (fixCentre)
                circle.setCenter(origin.x, origin.y, origin.z);
            // The default scale of 0.65 turns body radii on; a record with zero or less leaves
            // this setting untouched.
            if (p.mTargetRadiusScale > 0.0f)
                circle.setUseBodyRadius(true, p.mTargetRadiusScale);
            // Any choice other than kRelateToOrigin means the reference actor. If the chosen actor
            // is missing, the three team switches are not applied at all.
            CActor* relation = p.mRelationActorChoice == SelectActorsParams::kRelateToOrigin ? mpOrigin : mpReference;
            if (relation)
                circle.setTeamRelations(p.mbIncludeSameTeam != 0, p.mbIncludeOtherTeams != 0,
                                        p.mbIncludeRelationActor != 0, relation);
            // Here the length is scaled before the test. An unset length or the default of -1
            // leads to the circle below.
            const float h = scaled(p.mLength.isSet() ? number(p.mLength) : -1.0f);
            if (h > 0.0f) {
                Vector3 direction = defaultDirection;
                // Only the origin actor's facing is considered in this branch, and it is
                // normalised; the default direction is taken as passed in.
                if (mpOrigin && p.mbUseFacing)
                    direction = normaliseOr(facingOf(mpOrigin), Vector3::kZero);
                if (p.mRotation.isSet())
                    direction = turnFlat(direction, number(p.mRotation));
                // Rebuilt from the circle because the body radius and team relations were set on
                // it after the first capsule was made.
                capsule = ActorCapsuleQuery(circle);
                // The segment starts at the origin itself; the forward offset follows below
                // through setCenterInFront(). With offset 2 and length 10 the end lies 8 away when
                // the offset is subtracted, else 10.
                capsule.setSegment(origin, Ops::addScaled(origin, direction, p.mbSubtractOffset ? h - offset : h), m);
                result = &capsule;
            } else {
                circle.setCircle(origin, m);
                // A ring: minimum 2 with radius 5 leaves out the actors closer than 2. Neither a
                // capsule nor a filter's query reads the minimum.
                if (p.mMinDistance.isSet()) {
                    const float minimum = number(p.mMinDistance);
                    if (minimum > 0.0f)
                        circle.setInnerRadius(minimum);
                }
                if (p.mRadius.isSet() && m > 0.0f)
                    circle.setRadius(m);
            }
            applyCone(*result, defaultDirection);
            if (p.mForwardOffset.isSet())
                result->setCenterInFront(nullptr, offset);
        }

        // Added to the flags already in the query, so requirements made by a filter stay in force.
        // The switches below likewise act on top of whichever query was built.
        result->mRequiredStateFlags |= p.mRequiredFlags;
        if (p.mbIncludeFlag14)
            result->includeStateFlag14();
        if (p.mbIgnoreTargetable)
            result->includeWithoutStateFlag17();
        if (p.mbIncludeDead)
            result->includeStateFlag11();
        if (p.mbDropFlag5Requirement)
            result->setRequireStateFlag5(false);

        // The default of -1 becomes 4294967295 as unsigned, so the live count is the smaller and
        // there is no limit. With 30 live actors, a maximum of 5 gives n = 5, -1 gives 30 and 0
        // collects nothing.
        const uint32_t cap = static_cast<uint32_t>(evaluateInt(p.mMaxCount, mContext, mpReference));
        const uint32_t live = liveActorCount();
        const uint32_t n = live < cap ? live : cap;

        // Both sorters live on the stack until the function ends, since sorter may point at either
        // of them during the collection.
        DistanceSorter byDistance(Vector3::kZero);
        ValueSorter byValue(p.mSortVariable, p.mSortKind, (p.mSortOrder & 1) != 0);
        ActorQuerySorter* sorter = nullptr;
        // At most one order applies: a sort point goes before a sort variable, and that before
        // random order. A variable with an unknown kind falls through to random order if that is
        // on. With none of them the collection gets no sorter.
        if (p.mpfnSortPoint) {
            Vector3 point = Vector3::kZero;
            p.mpfnSortPoint(BlockContextRef(mContext), point);
            byDistance.mPoint = point;
            sorter = &byDistance;
        } else if (p.mSortVariable != 0 &&
                   (p.mSortKind == SelectActorsParams::kSortInteger || p.mSortKind == SelectActorsParams::kSortFloat)) {
            sorter = &byValue;
        } else if (p.mbRandomOrder) {
            sorter = getSharedShuffleSorter();
        }

        std::vector<CActor*>& found = collectBuffer();
        // The buffer only grows, so entries past count may be left from an earlier query; that is
        // why count travels along with the pointer.
        if (found.size() < n)
            found.resize(n);
        const uint32_t count = n ? collectActorsMatching(*result, found.data(), n, sorter) : 0;
        // The reference actor is dropped after the cap and has used up a place in it. With a
        // maximum of 1 and the reference actor as the match, the answer is 1 but nothing is added.
        const CActor* excluded = p.mbExcludeReference && mpReference ? mpReference : nullptr;
        addToSelection(mContext, found.data(), count, excluded);
        return count;
    }

private:
    const SelectActorsParams& mParams;
    Context& mContext;
    // Either actor may be null; each use in run() tests for it and falls back or skips the step.
    CActor* mpReference;
    CActor* mpOrigin;
};

TypedValue32 floatValue(float value) { return makeFloatValue(value); }

} // namespace

// ---- the record ------------------------------------------------------------

SelectActorsParams::SelectActorsParams()
{
    // A set length that is not positive selects the circle. The maximum needs its value from the
    // start because run() evaluates it without asking whether it is set. The zero origin stays
    // unused until a setter turns use-origin on.
    mLength = makeFloatValue(-1.0f);
    mMaxCount = makeIntValue(-1);
    mOrigin.setConstant(Vector3::kZero);
}

SelectActorsParams& SelectActorsParams::setCircleFilter(CircleFilter filter, uint64_t requiredFlags)
{
    // With a filter in place, run() does not read the team switches, the target radius scale or
    // the minimum distance; the filter has to decide those itself.
    mpfnCircleFilter = filter;
    mRequiredFlags = requiredFlags;
    return *this;
}

SelectActorsParams& SelectActorsParams::setCapsuleFilter(CapsuleFilter filter, uint64_t requiredFlags)
{
    // Has no effect while a circle filter is set, because run() tests for that one first.
    mpfnCapsuleFilter = filter;
    mRequiredFlags = requiredFlags;
    return *this;
}

SelectActorsParams& SelectActorsParams::setRequiredFlags(uint64_t flags)
{
    // Replaces the whole mask. The filter setters and configure() write the same field, so the
    // last call decides.
    mRequiredFlags = flags;
    return *this;
}

SelectActorsParams& SelectActorsParams::setRadius(const TypedValue32& value)
{
    mRadius = value;
    return *this;
}
SelectActorsParams& SelectActorsParams::setRadius(float value) { return setRadius(floatValue(value)); }

SelectActorsParams& SelectActorsParams::setRadiusScale(const TypedValue32& value)
{
    mRadiusScale = value;
    return *this;
}
SelectActorsParams& SelectActorsParams::setRadiusScale(float value) { return setRadiusScale(floatValue(value)); }

SelectActorsParams& SelectActorsParams::setOriginLocator(const char* name)
{
    // A hash of 0 stands for no locator in run(), and an earlier name survives a call with an
    // empty one.
    if (name && name[0] != '\0')
        mOriginLocator = Kiv::Base::hashFnv1a(name);
    return *this;
}

SelectActorsParams& SelectActorsParams::setOrigin(const TypedVector& value)
{
    mOrigin = value;
    mbUseOrigin = 1;
    return *this;
}
SelectActorsParams& SelectActorsParams::setOrigin(const Vector3& value)
{
    TypedVector typed;
    typed.setConstant(value);
    return setOrigin(typed);
}

SelectActorsParams& SelectActorsParams::setOriginAsCentre(const TypedVector& value)
{
    setOrigin(value);
    // No setter turns this off again: a later setOrigin() changes the vector but it still serves
    // as the centre.
    mbOriginIsCentre = 1;
    return *this;
}

SelectActorsParams& SelectActorsParams::setConeAngle(const TypedValue32& value)
{
    mConeAngle = value;
    return *this;
}
SelectActorsParams& SelectActorsParams::setConeAngle(float value) { return setConeAngle(floatValue(value)); }

SelectActorsParams& SelectActorsParams::setRotation(const TypedValue32& value)
{
    mRotation = value;
    return *this;
}
SelectActorsParams& SelectActorsParams::setRotation(float value) { return setRotation(floatValue(value)); }

SelectActorsParams& SelectActorsParams::setLength(const TypedValue32& value, bool subtractOffset)
{
    mLength = value;
    // Set anew with each length, whereas configure() changes the length and leaves this switch as
    // it was.
    mbSubtractOffset = subtractOffset ? 1 : 0;
    return *this;
}
SelectActorsParams& SelectActorsParams::setLength(float value, bool subtractOffset)
{
    return setLength(floatValue(value), subtractOffset);
}

SelectActorsParams& SelectActorsParams::setForwardOffset(const TypedValue32& value)
{
    mForwardOffset = value;
    return *this;
}
SelectActorsParams& SelectActorsParams::setForwardOffset(float value) { return setForwardOffset(floatValue(value)); }

SelectActorsParams& SelectActorsParams::setMaxCount(const TypedValue32& value)
{
    mMaxCount = value;
    return *this;
}
SelectActorsParams& SelectActorsParams::setMaxCount(int32_t value) { return setMaxCount(makeIntValue(value)); }

SelectActorsParams& SelectActorsParams::setUseFacing()
{
    // Affects capsule directions only; a cone follows the origin actor's facing without it.
    mbUseFacing = 1;
    return *this;
}
SelectActorsParams& SelectActorsParams::setRandomOrder()
{
    mbRandomOrder = 1;
    return *this;
}
SelectActorsParams& SelectActorsParams::setIncludeFlag14()
{
    mbIncludeFlag14 = 1;
    return *this;
}
SelectActorsParams& SelectActorsParams::setIgnoreTargetable()
{
    mbIgnoreTargetable = 1;
    return *this;
}
SelectActorsParams& SelectActorsParams::setIncludeDead()
{
    mbIncludeDead = 1;
    return *this;
}
SelectActorsParams& SelectActorsParams::setDropFlag5Requirement()
{
    mbDropFlag5Requirement = 1;
    return *this;
}

SelectActorsParams& SelectActorsParams::configure(const TypedValue32& radius, uint64_t requiredFlags,
                                                  bool excludeReference, bool includeSameTeam, bool includeOtherTeams,
                                                  bool includeRelationActor, uint8_t relationActorChoice,
                                                  float targetRadiusScale, const TypedValue32& length)
{
    // Overwrites just these fields. Scale, offset, rotation, cone, origin, filters and sorting
    // keep what earlier calls gave them, so the order matters only for the fields both touch.
    mRadius = radius;
    mRequiredFlags = requiredFlags;
    mbExcludeReference = excludeReference ? 1 : 0;
    mbIncludeSameTeam = includeSameTeam ? 1 : 0;
    mbIncludeOtherTeams = includeOtherTeams ? 1 : 0;
    mbIncludeRelationActor = includeRelationActor ? 1 : 0;
    mRelationActorChoice = relationActorChoice;
    mTargetRadiusScale = targetRadiusScale;
    mLength = length;
    return *this;
}

SelectActorsParams& SelectActorsParams::configure(float radius, uint64_t requiredFlags, bool excludeReference,
                                                  bool includeSameTeam, bool includeOtherTeams,
                                                  bool includeRelationActor, uint8_t relationActorChoice,
                                                  float targetRadiusScale, float length)
{
    return configure(floatValue(radius), requiredFlags, excludeReference, includeSameTeam, includeOtherTeams,
                     includeRelationActor, relationActorChoice, targetRadiusScale, floatValue(length));
}

// ---- the query -------------------------------------------------------------

uint32_t selectActorsFromFilter(const SelectActorsParams& params, TimelineContext& context, CActor* reference,
                                CActor* origin, const Vector3& defaultOrigin, const Vector3& defaultDirection)
{
    // The overloads differ only in the context type. The temporary run ends with the statement,
    // within the lifetime of the references it holds.
    return SelectionRun<TimelineContext>(params, context, reference, origin).run(defaultOrigin, defaultDirection);
}

uint32_t selectActorsFromFilter(const SelectActorsParams& params, EvalContext& context, CActor* reference,
                                CActor* origin, const Vector3& defaultOrigin, const Vector3& defaultDirection)
{
    return SelectionRun<EvalContext>(params, context, reference, origin).run(defaultOrigin, defaultDirection);
}

uint32_t selectActorsFromFilter(const SelectActorsParams& params, LevelLogicRunContext& context, CActor* reference,
                                CActor* origin, const Vector3& defaultOrigin, const Vector3& defaultDirection)
{
    return SelectionRun<LevelLogicRunContext>(params, context, reference, origin).run(defaultOrigin, defaultDirection);
}

uint32_t selectActorsFromFilter(const SelectActorsParams& params, ShotContext& context, CActor* reference,
                                CActor* origin, const Vector3& defaultOrigin, const Vector3& defaultDirection)
{
    return SelectionRun<ShotContext>(params, context, reference, origin).run(defaultOrigin, defaultDirection);
}

// ---- the blocks ------------------------------------------------------------

namespace {

void clearKinds(SelectActorsParams& p)
{
    // Names each typed value of the record; one added to the record belongs here too, or the
    // blocks' destructors pass it over.
    clearValueKinds(p.mRadius, p.mRadiusScale, p.mConeAngle, p.mRotation, p.mMinDistance, p.mLength,
                    p.mForwardOffset, p.mOrigin, p.mMaxCount);
}

} // namespace

AB_SelectActorsFromFilter::~AB_SelectActorsFromFilter() { clearKinds(mParams); }

void AB_SelectActorsFromFilter::update(TimelineContext& context)
{
    CAbility* ability = context.mpAbility;
    if (!ability)
        return;
    CActor* owner = context.getOwnerActor();
    const Vector3 target = ability->getTargetPosition();
    Vector3 direction = Vector3::kZero;
    // Owner at (0, 0, 0) and target at (3, 0, 4) give (0.6, 0, 0.8). Without an owner, or with
    // both at the same spot, the direction is zero.
    if (owner)
        direction = normaliseOr(Ops::sub(target, owner->getPosition()), Vector3::kZero);
    // The target is the reference, so exclude-reference drops the target from the list, while the
    // team rules are by default judged from the owner.
    selectActorsFromFilter(mParams, context, ability->getTargetActor(), owner, target, direction);
}

BB_SelectActorsFromFilter::~BB_SelectActorsFromFilter() { clearKinds(mParams); }

int32_t BB_SelectActorsFromFilter::execute(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    CActor* bestower = findBuffSourceActor(context.getOwnerBuff());
    const Vector3 origin = bearer ? bearer->getPosition() : Vector3::kZero;
    // Not normalised: a bearer at (5, 0, 0) and a bestower at (2, 0, 0) give (3, 0, 0).
    const Vector3 direction = bestower ? Ops::sub(origin, bestower->getPosition()) : Vector3::kZero;
    selectActorsFromFilter(mParams, context, bearer, bestower, origin, direction);
    return 1;
}

// Running the query a second time adds only actors that the selection does not hold yet.
void BB_SelectActorsFromFilter::apply(EvalContext& context) { execute(context); }

LB_SelectActorsFromFilter::~LB_SelectActorsFromFilter() { clearKinds(mParams); }

uint32_t LB_SelectActorsFromFilter::execute(LevelLogicRunContext& context)
{
    // With no actors, the locator, the team rules and exclude-reference drop out, and the query
    // sits at the world's zero point unless the record's origin or a filter places it.
    selectActorsFromFilter(mParams, context, nullptr, nullptr, Vector3::kZero, Vector3::kZero);
    return kBlockDone;
}

SB_SelectActorsFromFilter::~SB_SelectActorsFromFilter() { clearKinds(mParams); }

uint32_t SB_SelectActorsFromFilter::execute(ShotContext& context)
{
    // Written before the query, so a filter called with this context finds it already set; it is
    // written even without a shot.
    context.mFactor = mParams.mTargetRadiusScale;
    CShot* shot = context.mpShot;
    CActor* owner = shot ? shot->getOwner() : nullptr;
    const Vector3 position = shot ? shot->getPosition() : Vector3::kZero;
    // A cone uses this only when the shot has no owner, since an owner's facing takes precedence.
    const Vector3 direction = shot ? shot->getDirection() : Vector3::kZero;
    selectActorsFromFilter(mParams, context, context.mpContextActor, owner, position, direction);
    return kBlockDone;
}

} // namespace Kiv::Gameplay
