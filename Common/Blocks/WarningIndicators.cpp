/*
 * Turns one warning record into the timeline elements that show a circle, line or cone. The three
 * spawn functions pack buff hash, two shape values and colour into a Shape, then take one of two
 * routes. On the owner route a single buff goes to the ability's owner. On the other route an
 * effect actor is spawned into the selection, and the indicator and the bearer's destruction reach
 * it through that selection, which is cleared last. Those elements therefore depend on their
 * order. Values given as callbacks are worked out when the timeline runs, not while the list is
 * built.
 */
#include "Common/Blocks/WarningIndicators.h"

#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <new>

namespace Kiv::Solvane::WarningIndicators {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ApplyBuffParams;
using Kiv::Gameplay::TimelineElement;
using Kiv::Gameplay::TypedValue32;

namespace {

constexpr const char* kPlainBuff = "Buff_AbilityWarningIndicator";
constexpr const char* kLineBuff = "Buff_AbilityWarningIndicator_Line";
constexpr const char* kConeBuff = "Buff_AbilityWarningIndicator_Cone";
constexpr const char* kDestroyBearer = "Buff_DestroyBearerOnEnd";
// Runs parallel to kFixedConeAngles: the same index picks the buff and its angle. spawnCone's
// bound of 5 is the length of both, so all three change together.
constexpr const char* kFixedCones[] = {"Buff_AbilityWarningIndicator_Cone60", "Buff_AbilityWarningIndicator_Cone90",
                                       "Buff_AbilityWarningIndicator_Cone120", "Buff_AbilityWarningIndicator_Cone150",
                                       "Buff_AbilityWarningIndicator_Cone180"};
constexpr float kFixedConeAngles[] = {60.0f, 90.0f, 120.0f, 150.0f, 180.0f};

// The element type is found by the hash of its name. The untyped pointer hides a mismatch from the
// compiler, so each name has to be paired with its own params struct.
TimelineElement* create(const char* name, const void* params)
{
    return Kiv::Gameplay::createTimelineElement(hashFnv1a(name), params);
}

bool isEmpty(const char* text) { return !text || !*text; }

// Fills what the three shapes have in common. Float 1 and float 3 change meaning with the shape:
// radius and fill delay for a circle, length and half width for a line, radius and angle for a
// cone. Float 2 is the opacity for all of them.
ApplyBuffParams indicator(const WarningIndicatorDef& def, const Shape& shape, uint8_t target)
{
    ApplyBuffParams apply(shape.mBuff);
    apply.mDuration = def.mDuration;
    // The callback reads the owner's attack time factor at run time, so a 2 second warning under a
    // factor of 0.8 lasts 1.6 seconds. The fixed 1 leaves the duration as recorded.
    if (def.mbTimeScaled)
        apply.mDurationScale.setCallback(&timeScale);
    else
        apply.mDurationScale = Kiv::Gameplay::makeFloatValue(1.0f);
    apply.mStacks = Kiv::Gameplay::makeIntValue(1);
    apply.mbTrackApplied = 1; // taken off again when the timeline stops
    apply.mTarget = target;
    apply.mFloatParam1 = shape.mFloat1;
    apply.mFloatParam2 = def.mOpacity;
    apply.mFloatParam3 = shape.mFloat3;
    apply.mIntParam1 = Kiv::Gameplay::makeIntValue(shape.mColour);
    return apply;
}

// Aimed at the selection, so it has to come before the clear, while the effect actor is still
// selected.
ApplyBuffParams destroyBearer()
{
    ApplyBuffParams apply(kDestroyBearer);
    apply.mbTrackApplied = 1;
    apply.mTarget = Kiv::Gameplay::kTargetsSelection;
    return apply;
}

Kiv::Gameplay::AbilitySpawnActorParams effectActor(const WarningIndicatorDef& def, const TypedValue32& rotation,
                                                   bool atPosition = false)
{
    Kiv::Gameplay::AbilitySpawnActorParams spawn;
    spawn.setActor(AreaEffects::kGenericEffectActor, AreaEffects::kEffectActorDefinition);
    // The indicator that follows reaches the actor through the selection.
    spawn.addToActorSet();
    spawn.inheritTeam();
    // A position source wins over the locator. With neither, no placement is set here and the
    // spawn keeps its default one.
    if (atPosition)
        spawn.setPosition(def.mPosition);
    else if (!isEmpty(def.mpLocator))
        spawn.spawnAtOwnLocator(def.mpLocator);
    spawn.faceLikeOwner();
    spawn.setFacingAngle(rotation);
    return spawn;
}

ElementList onOwner(const WarningIndicatorDef& def, const Shape& shape)
{
    ApplyBuffParams apply = indicator(def, shape, Kiv::Gameplay::kTargetsOwner);
    // No actor is spawned at the locator on this route, so its name hash travels in the buff's
    // third int instead. The cast to signed keeps the bits. The record's rotation is not passed
    // on.
    if (!isEmpty(def.mpLocator))
        apply.mIntParam3 = Kiv::Gameplay::makeIntValue(static_cast<int32_t>(hashFnv1a(def.mpLocator)));
    else
        apply.mIntParam3.setKind(Kiv::Gameplay::kValueNone);
    ElementList list;
    list.append(create("AB_ApplyBuff", &apply));
    return list;
}

// Line and cone: spawn unless on the selected actors, the indicator, the
// bearer's destruction, the clear.
ElementList spawnedShape(const WarningIndicatorDef& def, const Shape& shape, const TypedValue32& rotation)
{
    Kiv::Gameplay::AbilityIfParams branch;
    // Only the else branch is filled: with mbOnSelected set the element does nothing, and the
    // actors already selected bear the indicator.
    branch.mpCondition = PositiveValueCondition::makeFlag(def.mbOnSelected);
    const Kiv::Gameplay::AbilitySpawnActorParams spawn = effectActor(def, rotation);
    branch.mElse.append(create("AB_SpawnActor", &spawn));
    TimelineElement* branchElement = create("AB_If", &branch);
    const ApplyBuffParams apply = indicator(def, shape, Kiv::Gameplay::kTargetsSelection);
    TimelineElement* applyElement = create("AB_ApplyBuff", &apply);
    const ApplyBuffParams destroy = destroyBearer();
    TimelineElement* destroyElement = create("AB_ApplyBuff", &destroy);
    TimelineElement* clear = create("AB_ClearSelection", nullptr);
    ElementList list;
    for (TimelineElement* element : {branchElement, applyElement, destroyElement, clear})
        list.append(element);
    return list;
}

} // namespace

TimelineElement* createEffectActor(const WarningIndicatorDef& def, const TypedValue32& rotation, bool atPosition)
{
    const Kiv::Gameplay::AbilitySpawnActorParams spawn = effectActor(def, rotation, atPosition);
    return create("AB_SpawnActor", &spawn);
}

// Most kinds own two neighbouring indexes, the second for the alternate shade: kind 3 gives 16, or
// 17 with alt. Kinds 8 and 11 ignore alt. Kind 0 and unknown kinds fall back to 0 or 1. Results
// lie in 0 to 25 and no two listed kinds share one.
int32_t colourIndex(uint32_t kind, bool alt)
{
    const int32_t v = alt ? 1 : 0;
    switch (kind) {
    case 1: return 2 + v;
    case 2: return 4 + v;
    case 3: return 16 + v;
    case 4: return 18 + v;
    case 5: return 20 + v;
    case 6: return 6 + v;
    case 7: return 8 + v;
    case 8: return 10;
    case 9: return 11 + v;
    case 10: return 13 + v;
    case 11: return 15;
    case 12: return 22 + v;
    case 13: return 24 + v;
    default: return v;
    }
}

Kiv::Gameplay::ValueWord timeScale(Kiv::Gameplay::TimelineContext& context)
{
    return Kiv::Gameplay::ValueWord::ofFloat(RunModifiers::attackTimeFactor(context.getOwnerActor()));
}

// A factor of 0.5 gives speed 2. The cut at 0.1 caps the speed at 10, and keeps zero and negative
// factors out of the division.
float speedFor(float timeFactor) { return timeFactor > 0.1f ? 1.0f / timeFactor : 10.0f; }

Kiv::Gameplay::ValueWord speedScale(Kiv::Gameplay::TimelineContext& context)
{
    return Kiv::Gameplay::ValueWord::ofFloat(speedFor(timeScale(context).asFloat()));
}

ElementList buildPlain(const WarningIndicatorDef& def, const Shape& shape)
{
    TimelineElement* spawnElement = nullptr;
    // Unlike the line and cone, the circle settles this while building: with mbOnSelected set no
    // spawn element exists and the first entry handed to append is null.
    if (!def.mbOnSelected) {
        const Kiv::Gameplay::AbilitySpawnActorParams spawn = effectActor(def, def.mRotation);
        spawnElement = create("AB_SpawnActor", &spawn);
    }
    const ApplyBuffParams apply = indicator(def, shape, Kiv::Gameplay::kTargetsSelection);
    TimelineElement* applyElement = create("AB_ApplyBuff", &apply);
    Kiv::Gameplay::AbilityIfParams branch;
    // The destruction sits in the else branch, so mbKeepBearer leaves the bearer alive after the
    // indicator ends.
    branch.mpCondition = PositiveValueCondition::makeFlag(def.mbKeepBearer);
    const ApplyBuffParams destroy = destroyBearer();
    branch.mElse.append(create("AB_ApplyBuff", &destroy));
    TimelineElement* branchElement = create("AB_If", &branch);
    TimelineElement* clear = create("AB_ClearSelection", nullptr);
    ElementList list;
    for (TimelineElement* element : {spawnElement, applyElement, branchElement, clear})
        list.append(element);
    return list;
}

ElementList buildPlainOnOwner(const WarningIndicatorDef& def, const Shape& shape) { return onOwner(def, shape); }
ElementList buildLineOnOwner(const WarningIndicatorDef& def, const Shape& shape) { return onOwner(def, shape); }
ElementList buildConeOnOwner(const WarningIndicatorDef& def, const Shape& shape) { return onOwner(def, shape); }

ElementList buildLine(const WarningIndicatorDef& def, const Shape& shape, const TypedValue32& rotation)
{
    return spawnedShape(def, shape, rotation);
}

ElementList buildCone(const WarningIndicatorDef& def, const Shape& shape)
{
    return spawnedShape(def, shape, def.mRotation);
}

ElementList spawn(WarningIndicatorDef& def)
{
    const Shape shape{hashFnv1a(kPlainBuff), def.mRadius, def.mFillDelay, colourIndex(def.mColourKind, def.mbAltColour)};
    return def.mbOnOwner ? buildPlainOnOwner(def, shape) : buildPlain(def, shape);
}

ElementList spawnLine(WarningIndicatorDef& def, float angle)
{
    const Shape shape{hashFnv1a(kLineBuff), def.mLineLength, def.mLineHalfWidth,
                      colourIndex(def.mColourKind, def.mbAltColour)};
    if (def.mbOnOwner)
        return buildLineOnOwner(def, shape);
    // The owner route has returned by now, so the angle matters only for a spawned bearer. An
    // angle of -180 is used as given; -490 or less takes the record's rotation, which may be a
    // computed value rather than a constant.
    const TypedValue32 rotation = angle <= kUseRecordRotation ? def.mRotation : Kiv::Gameplay::makeFloatValue(angle);
    return buildLine(def, shape, rotation);
}

ElementList spawnCone(WarningIndicatorDef& def)
{
    uint32_t buff = hashFnv1a(kConeBuff);
    // As unsigned, a negative index becomes huge (-1 turns into 4294967295) and fails the test
    // below, so it keeps the general cone buff and the record's own angle.
    const auto index = static_cast<uint32_t>(def.mConeAngleIndex);
    if (index < 5) {
        buff = hashFnv1a(kFixedCones[index]);
        // Has to precede the Shape, which reads mConeAngle. Index 1 stores 90 in the caller's
        // record, so a strike built from it afterwards sees the same angle as the warning.
        def.mConeAngle = kFixedConeAngles[index];
    }
    const Shape shape{buff, def.mConeRadius, Kiv::Gameplay::makeFloatValue(def.mConeAngle),
                      colourIndex(def.mColourKind, def.mbAltColour)};
    return def.mbOnOwner ? buildConeOnOwner(def, shape) : buildCone(def, shape);
}

} // namespace Kiv::Solvane::WarningIndicators
