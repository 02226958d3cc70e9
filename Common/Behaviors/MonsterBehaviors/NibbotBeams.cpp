// Beam requests and the six Nibbot beam abilities.
#include "Common/Behaviors/MonsterBehaviors/NibbotBeams.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/WarningIndicators.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::NibbotBeams {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using NibbotAbilities::appendNodes;
using ThornKeep::fixedWait;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr const char* kBeamBuff = "Buff_BeamStandard";
constexpr uint32_t kChargeTint = 0xff5959ff;
constexpr uint32_t kRecoveryAnimation = 0x1347072c;
constexpr const char* kPrep1 = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Beam_Prep_01";
constexpr const char* kPrep2 = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Beam_Prep_02";
constexpr const char* kImpact1 = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Beam_Impact_01";
constexpr const char* kImpact2 = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Beam_Impact_02";
constexpr uint32_t kWindup = 0xb0b02df5;
constexpr uint32_t kFiring = 0x4233ba35;
// Shared by the warning beams, the charging effect and the wait before firing, so the warnings run
// out as the damaging beams start. Changing it moves the three together.
constexpr float kWarningSeconds = 0.6f;
// Shared by the damaging beams, the backward slide and the wait that covers them. The three are
// unscaled, so they end together whatever the attack-time scale is.
constexpr float kBeamSeconds = 4.0f;
// A rate per second: a target that stays in one beam for its full 4 s is dealt 10 * 4 = 40 before
// any adjustment.
constexpr float kBeamDamage = 10.0f;

// The two tables together hold the values 1 to 13 once each, so a style value also tells whether
// the beam is fixed or sweeping. This table is read from index 1, the next one from index 0.
constexpr int32_t kFixedStyles[] = {2, 4, 7, 9, 11, 13};
constexpr int32_t kSweepStyles[] = {1, 3, 5, 6, 8, 10, 12};

// Wraps one buff application in a list of its own, the form an AB_BehaviorList element takes, so a
// script with six beams adds six such elements.
TimelineElementList single(const G::ApplyBuffParams& record)
{
    TimelineElementList list;
    list.append(G::createTimelineElement(K::kApplyBuff, &record));
    return list;
}

TypedValue32 one() { return G::makeFloatValue(1.0f); }

// A warning beam (no damage) of 0.6 s at the attack-time scale.
TimelineElementList warning(int32_t angle, float length, int32_t styleIndex)
{
    // Damage 0 is what makes this a warning. Index 0 lies outside the fixed table on purpose of
    // its callers and gives style 0; indices 1 and 2 give styles 2 and 4.
    return requestBeam(angle, length, 0.0f, kWarningSeconds, styleIndex, attackTimeScale());
}

// A damaging beam of 4 s, unscaled.
TimelineElementList burning(int32_t angle, float length, int32_t styleIndex)
{
    return requestBeam(angle, length, kBeamDamage, kBeamSeconds, styleIndex, one());
}

// The end angle travels in the same buff variable as a turn rate does for fixed beams, so only the
// style marks this as a sweep. Index 3 gives style 6.
TimelineElementList sweeping(int32_t from, int32_t to, float length)
{
    return buildSweepBeam(from, length, float(to), kBeamDamage, kBeamSeconds, 3, one());
}

// A fixed beam with a turn rate; index 4 gives style 9.
TimelineElementList turning(int32_t from, float length, float rate)
{
    return buildFixedBeam(from, length, rate, kBeamDamage, kBeamSeconds, 4, one());
}

// Takes the arrays by reference so that their sizes are deduced and carried into the spans. They
// are not const because the lists are moved out of them.
template <size_t W, size_t B>
void appendAbility(G::CAbility* ability, const BeamScript& script, TimelineElementList (&warnings)[W],
                   TimelineElementList (&beams)[B])
{
    appendBeamAbilityNodes(ability->mTimeline, script, warnings, beams);
}

constexpr BeamScript kThinBeam{kPrep1, kImpact1, kWindup, kFiring, 6.0f, 1.2f, false};
// Differs from kSuppression only in its two sounds.
constexpr BeamScript kUber{kPrep2, kImpact2, kWindup, kFiring, 2.0f, 2.0f, true};
constexpr BeamScript kSuppression{kPrep1, kImpact1, kWindup, kFiring, 2.0f, 2.0f, true};
// With a slide of 0 neither the dash nor the dust is appended, so the dust size of 0 is never
// shown.
constexpr BeamScript kFlower{kPrep1, kImpact1, 0xb9e54a33, 0x317207af, 0.0f, 0.0f, true};

} // namespace

// The range check comes before the subtraction takes effect, as index 0 would otherwise read in
// front of the table. Index 3 reads entry 2 and gives 7.
int32_t fixedStyle(int32_t index)
{
    return index >= 1 && index <= 6 ? kFixedStyles[index - 1] : 0;
}

int32_t sweepStyle(int32_t index)
{
    return index >= 0 && index <= 6 ? kSweepStyles[index] : 6;
}

// Puts the numbers into the variables the buff reads, so their order is a contract with it. For
// the sweep from 90 to 15 degrees with length 10, the float variables hold 10 (damage), 10
// (length) and 15 (end), and the integer ones 6 (style) and 90 (start).
G::ApplyBuffParams beamRecord(float length, float endOrTurn, float damage, float duration, int32_t style,
                              int32_t startAngle, const TypedValue32& durationScale)
{
    G::ApplyBuffParams beam(kBeamBuff);
    beam.mDuration = G::makeFloatValue(duration);
    // Kept apart from the duration instead of being multiplied in, because the scale may be a
    // callback with no value yet while the definition builds.
    beam.mDurationScale = durationScale;
    beam.mStacks = G::makeIntValue(1);
    beam.mFloatParam1 = G::makeFloatValue(damage);
    beam.mFloatParam2 = G::makeFloatValue(length);
    beam.mFloatParam3 = G::makeFloatValue(endOrTurn);
    beam.mIntParam1 = G::makeIntValue(style);
    beam.mIntParam2 = G::makeIntValue(startAngle);
    beam.mTarget = G::kTargetsOwner;
    // Ties the beam to the ability: without it, a beam could burn on for the rest of its 4 s after
    // an early release.
    beam.mbTrackApplied = 1;
    return beam;
}

// The parameters come in a different order from beamRecord's. Integers and floats convert
// silently, so a swapped angle and length would still compile.
TimelineElementList buildFixedBeam(int32_t startAngle, float length, float turnRate, float damage, float duration,
                                   int32_t styleIndex, const TypedValue32& durationScale)
{
    return single(beamRecord(length, turnRate, damage, duration, fixedStyle(styleIndex), startAngle, durationScale));
}

TimelineElementList buildSweepBeam(int32_t startAngle, float length, float endAngle, float damage, float duration,
                                   int32_t styleIndex, const TypedValue32& durationScale)
{
    return single(beamRecord(length, endAngle, damage, duration, sweepStyle(styleIndex), startAngle, durationScale));
}

TimelineElementList requestBeam(int32_t startAngle, float length, float damage, float duration, int32_t styleIndex,
                                const TypedValue32& durationScale)
{
    return buildFixedBeam(startAngle, length, 0.0f, damage, duration, styleIndex, durationScale);
}

TypedValue32 attackTimeScale()
{
    TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    return scale;
}

// Negating both components turns the facing by 180 degrees and keeps its length; facing (0, 1)
// gives (0, -1).
void ownerBackwardDirection(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector2& out)
{
    EnemyAbilities::ownerFacingDirection(context, actor, out);
    out.x = -out.x;
    out.y = -out.y;
}

// Lays out lock, charge, warning, fire and recovery. At an attack-time scale of 1 this takes 0.6 +
// 4 + 0.5 = 5.1 s; the first and last waits scale, the 4 s in between do not.
void appendBeamAbilityNodes(G::Timeline& list, const BeamScript& script, std::span<TimelineElementList> warnings,
                            std::span<TimelineElementList> beams)
{
    // Built once but appended at one of two places below, depending on mbStanceFirst.
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::FacingParams face = ThornKeep::facing(true, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams windup = ThornKeep::animation(script.mWindupAnimation);
    G::SoundParams prep = ThornKeep::sound(script.mpPrepSound);
    prep.setStopAtFinish();
    G::PfxParams charge;
    charge.setPath(NibbotAbilities::kEffects[18]).setJoint("Head_bnd").setColor(kChargeTint).setKillAtEnd(false);
    charge.setFollow(true).setDuration(kWarningSeconds).setScale(0.7f);
    charge.setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    const G::ValueSource warn = scaledWait(kWarningSeconds);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    G::SoundParams impact = ThornKeep::sound(script.mpImpactSound);
    impact.setStopAtFinish();
    G::PlayAnimationParams firing;
    firing.init(script.mFiringAnimation);
    firing.mFlags = 3;
    G::DashParams slide;
    // The slide is spread over the whole burn, so a slide of 2 moves the owner back 0.5 units per
    // second while it fires.
    slide.setDirectionCallback(&ownerBackwardDirection, script.mSlide).setDuration(kBeamSeconds);
    slide.setFollowNavMesh(false).setSkipWallCheck(false);
    G::PfxParams dust;
    dust.setPath(NibbotAbilities::kEffects[5]).setAttachOrigin().setFollow(true).setScale(script.mDustSize);
    dust.setSpeed(ThornKeep::attackRate());
    // Has to stay a fixed wait: the beams' duration is unscaled, and a scaled wait would end
    // before or after them.
    const G::ValueSource burn = fixedWait(kBeamSeconds);
    const G::PlayAnimationParams recover = ThornKeep::animation(kRecoveryAnimation);
    const G::ValueSource recovery = scaledWait(0.5f);

    appendNodes(list, {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities}});
    if (script.mbStanceFirst)
        appendNodes(list, {{K::kApplyBuff, &stance}});
    appendNodes(list, {{K::kSetFacingDirection, &face}, {PresentationKind::kShaderFlash, &flash},
                       {K::kPlayAnimation, &windup}, {K::kSound3D, &prep}, {K::kPlayPfx, &charge}});
    // The warnings go in ahead of a single wait, so they appear together however many there are.
    for (TimelineElementList& beam : warnings)
        appendNodes(list, {{kBehaviorList, &beam}});
    appendNodes(list, {{K::kTime, &warn}});
    // The other half of the choice above: exactly one of the two branches appends the stance, here
    // only once the warning is over.
    if (!script.mbStanceFirst)
        appendNodes(list, {{K::kApplyBuff, &stance}});
    // The callback sits after the warning wait, so the owner's state bit is set at the moment of
    // firing and not during the charge.
    appendNodes(list, {{K::kCallback, &marker}, {K::kSound3D, &impact}, {K::kPlayAnimation, &firing}});
    if (script.mSlide > 0.0f)
        appendNodes(list, {{K::kDash, &slide}, {K::kPlayPfx, &dust}});
    // Appended before the burn wait so that the beams run during it; after it they would start
    // with the recovery.
    for (TimelineElementList& beam : beams)
        appendNodes(list, {{kBehaviorList, &beam}});
    // The locks are lifted last, so the owner can neither move nor use another ability until the
    // recovery has passed.
    appendNodes(list, {{K::kTime, &burn}, {K::kPlayAnimation, &recover}, {K::kTime, &recovery},
                       {K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                       {K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

// One beam straight ahead, 12 long, with warning style 0 and burning style 7.
void buildBeam(G::CAbility* ability)
{
    if (!ability)
        return;
    TimelineElementList warnings[] = {warning(0, 12.0f, 0)};
    TimelineElementList beams[] = {burning(0, 12.0f, 3)};
    appendAbility(ability, kThinBeam, warnings, beams);
}

void buildUberBeam(G::CAbility* ability)
{
    if (!ability)
        return;
    TimelineElementList warnings[] = {warning(0, 12.0f, 2)};
    TimelineElementList beams[] = {burning(0, 12.0f, 5)};
    appendAbility(ability, kUber, warnings, beams);
}

// The uber beam three times, at -15, 0 and 15 degrees, a fan 30 degrees wide. Each burning beam
// needs a warning of the same angle and length.
void buildUberBeamSupreme(G::CAbility* ability)
{
    if (!ability)
        return;
    TimelineElementList warnings[] = {warning(0, 12.0f, 2), warning(15, 12.0f, 2), warning(-15, 12.0f, 2)};
    TimelineElementList beams[] = {burning(0, 12.0f, 5), burning(15, 12.0f, 5), burning(-15, 12.0f, 5)};
    appendAbility(ability, kUber, warnings, beams);
}

// Three mirrored pairs that close in from the sides. The warnings stand at the angles where the
// sweeps start, so they show the starting lines and not the area swept.
void buildSuppressionBeam(G::CAbility* ability)
{
    if (!ability)
        return;
    TimelineElementList warnings[] = {warning(-90, 10.0f, 0),  warning(90, 10.0f, 0),  warning(-70, 12.5f, 0),
                                      warning(70, 12.5f, 0),   warning(-50, 15.0f, 0), warning(50, 15.0f, 0)};
    // The shorter beams start wider and cover more: 90 to 15 is 75 degrees in 4 s, 70 to 10 is 60,
    // and 50 to 5 is 45. The innermost pair stops at 5 and -5, leaving 10 degrees between them in
    // front.
    TimelineElementList beams[] = {sweeping(90, 15, 10.0f),  sweeping(-90, -15, 10.0f), sweeping(70, 10, 12.5f),
                                   sweeping(-70, -10, 12.5f), sweeping(50, 5, 15.0f),   sweeping(-50, -5, 15.0f)};
    appendAbility(ability, kSuppression, warnings, beams);
}

// The same closing pairs, each starting 30 degrees further out but ending at the same angles, plus
// a fixed beam of length 16 down the middle that fills the gap they leave.
void buildSuppressionBeamSupremer(G::CAbility* ability)
{
    if (!ability)
        return;
    TimelineElementList warnings[] = {warning(0, 16.0f, 2),    warning(-120, 10.0f, 0), warning(120, 10.0f, 0),
                                      warning(-100, 12.5f, 0), warning(100, 12.5f, 0),  warning(-80, 15.0f, 0),
                                      warning(80, 15.0f, 0)};
    TimelineElementList beams[] = {burning(0, 16.0f, 5),       sweeping(120, 15, 10.0f),  sweeping(-120, -15, 10.0f),
                                   sweeping(100, 10, 12.5f),   sweeping(-100, -10, 12.5f), sweeping(80, 5, 15.0f),
                                   sweeping(-80, -5, 15.0f)};
    appendAbility(ability, kSuppression, warnings, beams);
}

// Three turning beams spaced 120 degrees apart. The rate of 30 times the 4 s burn is also 120, so
// a change to the rate, the duration or the number of beams alters how they cover the circle.
void buildFlowerBeam(G::CAbility* ability)
{
    if (!ability)
        return;
    TimelineElementList warnings[] = {warning(0, 10.0f, 1), warning(120, 10.0f, 1), warning(240, 10.0f, 1)};
    TimelineElementList beams[] = {turning(0, 10.0f, 30.0f), turning(120, 10.0f, 30.0f), turning(240, 10.0f, 30.0f)};
    appendAbility(ability, kFlower, warnings, beams);
}

} // namespace Kiv::Solvane::NibbotBeams
