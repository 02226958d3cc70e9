/*
 * Builds the timeline elements that make a warning indicator's area strike: select the actors
 * inside a circle, line or cone, damage them, then as a rule clear the selection. Parameter
 * structs are filled from the indicator's record and handed to a factory that finds each element
 * by the hash of its name. Radius and damage factors are attached as callbacks, and the team
 * filters are attached as functions that receive the query. The sweeps cut an arc into equal
 * sectors and chain a warning, a wait and a strike for each. The record given to a sweep is
 * changed on the way, so its rotation and duration afterwards are those of the last sector.
 */
#include "Common/Blocks/TargetQueries.h"

#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <new>

namespace Kiv::Solvane::TargetQuery {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::SelectActorsParams;
using Kiv::Gameplay::TimelineElement;
using Kiv::Gameplay::TypedValue32;

namespace {

constexpr float kBodyRadiusScale = 0.65f;

// The parameters pass as an untyped pointer, so the compiler cannot check them: the struct must be
// the one the named element expects. AB_ClearSelection is given none.
TimelineElement* create(const char* name, const void* params)
{
    return Kiv::Gameplay::createTimelineElement(hashFnv1a(name), params);
}

// An ability's owner is preferred to a buff's bearer. A context with neither gives null, which
// relate passes on as the reference actor.
Kiv::Gameplay::CActor* contextActor(Kiv::Gameplay::BlockContextRef context)
{
    if (Kiv::Gameplay::TimelineContext* ability = context.ability())
        return ability->getOwnerActor();
    if (Kiv::Gameplay::EvalContext* buff = context.buff())
        return buff->getBearer();
    return nullptr;
}

// Common to circle and capsule queries. The same actor is the reference for team relations and for
// the centre, and the forward distance of 0 puts that centre on the actor itself.
void relate(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query, bool sameTeam)
{
    Kiv::Gameplay::CActor* reference = contextActor(context);
    query.setTeamRelations(sameTeam, true, false, reference);
    query.setCenterInFront(reference, 0.0f);
    query.setUseBodyRadius(true, kBodyRadiusScale);
}

// Stores the function instead of a number, so the factor is not fixed while the list is being
// built.
TypedValue32 scaleCallback(Kiv::Gameplay::ValueWord (*function)(Kiv::Gameplay::TimelineContext&))
{
    TypedValue32 value;
    value.setCallback(function);
    return value;
}

// The part circles and cones share. It sets no origin, so each caller has to add a locator or a
// position. A null scale falls back to radiusScale, so the radius is always given a scale
// callback.
SelectActorsParams areaSelect(const WarningIndicatorDef& def, const TypedValue32& radius, RadiusScaleFn scale)
{
    SelectActorsParams select;
    select.setCircleFilter(def.mbHitAllTeams ? &filterAnyTeam : &filterOtherTeams, kRequiredFlags);
    select.setRadius(radius);
    select.setRadiusScale(scaleCallback(scale ? scale : &radiusScale));
    select.setForwardOffset(def.mForwardOffset);
    return select;
}

// The flags are the caller's choice: circle strikes pass the record's own options, lines and cones
// pass kShapeDamageFlags. Thorn changes only which damage callback is attached.
DealDamageParams damage(const WarningIndicatorDef& def, bool withThorn, uint64_t flags)
{
    DealDamageParams deal;
    // Runs before the setters, so that it cannot overwrite what they write.
    deal.init();
    deal.setAmount(def.mDamage);
    deal.setMultiplier(scaleCallback(withThorn ? &damageScaleWithThorn : &damageScale));
    deal.mMaximum = DealDamageParams::kNoClamp;
    deal.mMinimum = DealDamageParams::kNoClamp;
    deal.setDamageFlags(flags);
    deal.mTargetChoice = 1;
    return deal;
}

// The order is the working part: damage goes to what the select element gathered, and the clear at
// the end keeps those actors from being hit again by a later strike that adds to the same
// selection.
ElementList strike(TimelineElement* select, const DealDamageParams& deal)
{
    TimelineElement* dealElement = create("AB_DealDamage", &deal);
    TimelineElement* clear = create("AB_ClearSelection", nullptr);
    ElementList list;
    for (TimelineElement* element : {select, dealElement, clear})
        list.append(element);
    return list;
}

// The strike's effect: at the named joint (the origin without a name),
// placed once and left to stop by itself, in the record's colour, with the
// circle's radius for 2.5 seconds.
Kiv::Gameplay::PfxParams strikeEffect(const WarningIndicatorDef& def)
{
    Kiv::Gameplay::PfxParams pfx;
    pfx.setPath(def.mpPfxPath);
    // A null name and an empty one are treated alike and give a joint value of 0; the null test
    // has to come first because the second test reads the first character.
    const bool named = def.mpPfxJoint && def.mpPfxJoint[0] != '\0';
    pfx.setJointHashValue(named ? hashFnv1a(def.mpPfxJoint) : 0u);
    pfx.setFollow(false);
    pfx.setParentToActor(false);
    pfx.setKillAtEnd(false);
    pfx.setColor(def.mPfxColour);
    pfx.setRadius(def.mRadius);
    pfx.setDuration(2.5f);
    return pfx;
}

} // namespace

// The select element sets the radius only when it comes to more than 0;
// without one the query would reach the whole level. A circle or cone
// strike whose radius comes to nothing reaches nobody.
void filterAnyTeam(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query)
{
    relate(context, query, true);
    query.setRadius(0.0f);
}
void filterOtherTeams(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query)
{
    relate(context, query, false);
    query.setRadius(0.0f);
}
// The line filters leave the query's radius alone, where the circle filters first set it to 0.
void lineFilterAnyTeam(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorCapsuleQuery& query)
{
    relate(context, query, true);
}
void lineFilterOtherTeams(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorCapsuleQuery& query)
{
    relate(context, query, false);
}

// An active projection widens strikes by a fifth: a radius of 5 reaches 6. As the default scale it
// applies to circles, lines and cones alike.
float radiusFactor() { return LevelVariables::hasActivatedShimmeringProjection() ? 1.2f : 1.0f; }

Kiv::Gameplay::ValueWord radiusScale(Kiv::Gameplay::TimelineContext&)
{
    return Kiv::Gameplay::ValueWord::ofFloat(radiusFactor());
}
// This and the thorn variant below differ only in the flag given to heroDamageFactor; damage()
// picks between them when the strike is built.
Kiv::Gameplay::ValueWord damageScale(Kiv::Gameplay::TimelineContext&)
{
    return Kiv::Gameplay::ValueWord::ofFloat(RunModifiers::heroDamageFactor(false));
}
Kiv::Gameplay::ValueWord damageScaleWithThorn(Kiv::Gameplay::TimelineContext&)
{
    return Kiv::Gameplay::ValueWord::ofFloat(RunModifiers::heroDamageFactor(true));
}

ElementList buildCircle(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale)
{
    SelectActorsParams select = areaSelect(def, def.mRadius, scale);
    select.setOriginLocator(def.mpLocator);
    return strike(create("AB_SelectActorsFromFilter", &select), damage(def, withThorn, def.mDamageOptions));
}

// Leaves out the closing clear, so elements that follow can still use the actors hit. Whoever
// appends them has to clear the selection before an unrelated strike.
ElementList buildCircleKeepingSelection(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale)
{
    SelectActorsParams select = areaSelect(def, def.mRadius, scale);
    select.setOriginLocator(def.mpLocator);
    const DealDamageParams deal = damage(def, withThorn, def.mDamageOptions);
    ElementList list;
    list.append(create("AB_SelectActorsFromFilter", &select));
    list.append(create("AB_DealDamage", &deal));
    return list;
}

// The effect sits between damage and clear, so it starts while the actors hit are still selected.
// The order in the list decides this, not the order in which the elements are created here.
ElementList buildCircleWithPfx(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale)
{
    SelectActorsParams select = areaSelect(def, def.mRadius, scale);
    select.setOriginLocator(def.mpLocator);
    TimelineElement* selectElement = create("AB_SelectActorsFromFilter", &select);
    const Kiv::Gameplay::PfxParams pfx = strikeEffect(def);
    const DealDamageParams deal = damage(def, withThorn, def.mDamageOptions);
    TimelineElement* dealElement = create("AB_DealDamage", &deal);
    TimelineElement* effect = create("AB_PlayPfx", &pfx);
    TimelineElement* clear = create("AB_ClearSelection", nullptr);
    ElementList list;
    for (TimelineElement* element : {selectElement, dealElement, effect, clear})
        list.append(element);
    return list;
}

// The rotation comes from the argument, and the record's own is not read here; fromDefinitionLine
// decides which of the two is passed. The radius of the capsule is the line's half width, so a
// half width of 2 covers a strip 4 wide before scaling.
ElementList buildLine(const WarningIndicatorDef& def, bool withThorn, const TypedValue32& rotation, RadiusScaleFn scale)
{
    SelectActorsParams select;
    select.setCapsuleFilter(def.mbHitAllTeams ? &lineFilterAnyTeam : &lineFilterOtherTeams, kRequiredFlags);
    select.setRadius(def.mLineHalfWidth);
    select.setRadiusScale(scaleCallback(scale ? scale : &radiusScale));
    select.setOriginLocator(def.mpLocator);
    select.setForwardOffset(def.mForwardOffset);
    select.setRotation(rotation);
    select.setLength(def.mLineLength, true);
    select.setUseFacing();
    return strike(create("AB_SelectActorsFromFilter", &select), damage(def, withThorn, kShapeDamageFlags));
}

// Builds two selections that differ only in their origin and lets an AB_If choose between them by
// the record's mbConeAtPosition. Either way the same damage and clear elements follow, because the
// branch takes the place of the select element in strike().
ElementList buildCone(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale)
{
    SelectActorsParams atPosition = areaSelect(def, def.mConeRadius, scale);
    atPosition.setConeAngle(def.mConeAngle);
    atPosition.setRotation(def.mRotation);
    // Copied after the angle and rotation are set but before either origin is, so both selections
    // have the same shape and neither carries the other's origin.
    SelectActorsParams atLocator = atPosition;
    atPosition.setOriginAsCentre(def.mPosition);
    atLocator.setOriginLocator(def.mpLocator);

    Kiv::Gameplay::AbilityIfParams branch;
    branch.mpCondition = PositiveValueCondition::makeFlag(def.mbConeAtPosition);
    branch.mThen.append(create("AB_SelectActorsFromFilter", &atPosition));
    branch.mElse.append(create("AB_SelectActorsFromFilter", &atLocator));
    return strike(create("AB_If", &branch), damage(def, withThorn, kShapeDamageFlags));
}

ElementList fromDefinitionCircle(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale)
{
    return buildCircle(def, withThorn, scale);
}

ElementList fromDefinitionShort(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale)
{
    return buildCircleWithPfx(def, withThorn, scale);
}

// An angle at or below kUseRecordRotation means the caller has none of its own, and the record's
// rotation is used. Any angle above it replaces the record's for this strike only; the record is
// not changed.
ElementList fromDefinitionLine(const WarningIndicatorDef& def, bool withThorn, float angle, RadiusScaleFn scale)
{
    const TypedValue32 rotation = angle <= WarningIndicators::kUseRecordRotation ? def.mRotation
                                                                                 : Kiv::Gameplay::makeFloatValue(angle);
    return buildLine(def, withThorn, rotation, scale);
}

ElementList fromDefinition(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale)
{
    return buildCone(def, withThorn, scale);
}

} // namespace Kiv::Solvane::TargetQuery

namespace Kiv::Solvane::WarningIndicators {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::TimelineElement;
using Kiv::Gameplay::TypedValue32;

namespace {

// The sector's warning (when shown) as a branch, its wait and its strike.
struct SweepStep {
    TimelineElement* mpBranch;
    TimelineElement* mpWait;
    TimelineElement* mpStrike;
};

// The warning is built into the step even when it is not to be shown; the condition's value of 1
// or 0 decides whether the branch runs it. The two lists are taken by value because their
// addresses are passed on as element parameters.
SweepStep sweepStep(ElementList warning, ElementList strike, bool showIndicators, float seconds)
{
    Kiv::Gameplay::AbilityIfParams branch;
    // The condition is constructed in memory from the scratch arena, so nothing here deletes it.
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(),
                                                         sizeof(PositiveValueCondition), alignof(PositiveValueCondition));
    if (memory) {
        auto* condition = new (memory) PositiveValueCondition();
        condition->mValue = Kiv::Gameplay::makeIntValue(showIndicators ? 1 : 0);
        branch.mpCondition = condition;
    }
    branch.mThen.append(Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_BehaviorList"), &warning));
    SweepStep step{};
    step.mpBranch = Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_If"), &branch);
    Kiv::Gameplay::ValueSource wait;
    wait.setValue(Kiv::Gameplay::makeFloatValue(seconds));
    // The wait stands outside the branch, so strikes keep the same timing whether or not warnings
    // are shown.
    step.mpWait = Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_Time"), &wait);
    step.mpStrike = Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_BehaviorList"), &strike);
    return step;
}

// Sweep calls pass an angle that selects the record's rotation.
constexpr float kSweepAngle = -500.0f;

} // namespace

// Each line points along the middle of its sector. With a count of 4, an arc of 180 and a total of
// 2 seconds, the rotations are 22.5, 67.5, 112.5 and 157.5, with a wait of 0.5 seconds before each
// strike. A count below 1 returns an empty list, which also keeps the divisions away from 0.
ElementList sweepLines(WarningIndicatorDef& def, int32_t count, bool showIndicators, float arc, float total)
{
    ElementList list;
    if (count < 1)
        return list;
    const float n = static_cast<float>(count);
    const float seconds = total / n;
    for (int32_t i = 0; i < count; ++i) {
        def.mRotation = Kiv::Gameplay::makeFloatValue(static_cast<float>(i) * arc / n + arc / (2.0f * n));
        def.mDuration = Kiv::Gameplay::makeFloatValue(seconds);
        // Warning and strike get a copy each, so a change made to one cannot reach the other or
        // the next sector. It also makes the order in which the two arguments below are evaluated
        // irrelevant, as C++ leaves that open.
        WarningIndicatorDef warningCopy = def;
        WarningIndicatorDef queryCopy = def;
        TimelineElement* clear = Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_ClearSelection"), nullptr);
        const SweepStep step = sweepStep(spawnLine(warningCopy, kSweepAngle),
                                         TargetQuery::fromDefinitionLine(queryCopy, false, kSweepAngle),
                                         showIndicators, seconds);
        // The clear comes first, so a selection left over from earlier elements is not struck
        // along with the line.
        for (TimelineElement* element : {clear, step.mpBranch, step.mpWait, step.mpStrike})
            list.append(element);
    }
    return list;
}

// With a count of 3, an arc of 360 and a total of 3 seconds, each sector spans 120 degrees, the
// cones point at 60, 180 and 300, and each strike comes after a wait of 1 second. The scale goes
// to the strikes only; spawnCone is not given it.
ElementList sweepCones(WarningIndicatorDef& def, int32_t count, bool showIndicators, float arc, float total,
                       TargetQuery::RadiusScaleFn scale)
{
    ElementList list;
    if (count < 1)
        return list;
    const float n = static_cast<float>(count);
    const float sector = arc / n;
    static constexpr float kLimits[] = {60.0f, 90.0f, 120.0f, 150.0f, 180.0f};
    // Takes the smallest listed angle that covers the sector: 100 degrees gives 120 and index 2,
    // and 45 gives 60, so neighbouring cones then overlap. The limits must stay in ascending order
    // for the first match to be the smallest. A sector above 180 matches none, and the record
    // keeps its own angle and index.
    for (int32_t index = 0; index < 5; ++index) {
        if (sector <= kLimits[index]) {
            def.mConeAngleIndex = index;
            def.mConeAngle = kLimits[index];
            break;
        }
    }
    const float seconds = total / n;
    for (int32_t i = 0; i < count; ++i) {
        def.mRotation = Kiv::Gameplay::makeFloatValue(sector * static_cast<float>(i) + arc / (2.0f * n));
        def.mDuration = Kiv::Gameplay::makeFloatValue(seconds);
        // Created from the record after its rotation and duration are set for this sector. It is
        // listed ahead of the branch, so it does not depend on showIndicators.
        TimelineElement* spawn = createEffectActor(def, def.mRotation, true);
        WarningIndicatorDef warningCopy = def;
        WarningIndicatorDef queryCopy = def;
        const SweepStep step = sweepStep(spawnCone(warningCopy), TargetQuery::fromDefinition(queryCopy, false, scale),
                                         showIndicators, seconds);
        TimelineElement* clear = Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_ClearSelection"), nullptr);
        // Unlike in the line sweep, the clear comes after the wait, so actors selected while the
        // warning was running are dropped just before the strike makes its own selection.
        for (TimelineElement* element : {spawn, step.mpBranch, step.mpWait, clear, step.mpStrike})
            list.append(element);
    }
    return list;
}

} // namespace Kiv::Solvane::WarningIndicators

namespace Kiv::Solvane::ShimmeringModifiers {

using Kiv::Gameplay::ValueWord;

// The factor without thorn, the same one damageScale gives timeline elements. The context is not
// read; the overloads exist so that buff and shot values can each take a callback of their own
// context type.
ValueWord powerDamageFactor(Kiv::Gameplay::EvalContext&)
{
    return ValueWord::ofFloat(RunModifiers::heroDamageFactor(false));
}
ValueWord powerDamageFactor(Kiv::Gameplay::ShotContext&)
{
    return ValueWord::ofFloat(RunModifiers::heroDamageFactor(false));
}
// The factor with thorn, matching damageScaleWithThorn.
ValueWord damageFactor(Kiv::Gameplay::EvalContext&) { return ValueWord::ofFloat(RunModifiers::heroDamageFactor(true)); }
ValueWord damageFactor(Kiv::Gameplay::ShotContext&) { return ValueWord::ofFloat(RunModifiers::heroDamageFactor(true)); }
// Forwards to the shot overload above, so shots using this name also get the factor with thorn.
ValueWord difficultyDamageScaleForShots(Kiv::Gameplay::ShotContext& context) { return damageFactor(context); }

} // namespace Kiv::Solvane::ShimmeringModifiers
