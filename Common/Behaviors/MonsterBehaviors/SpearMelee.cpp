// The spear fighter's melee half: jabs, jump attacks, the manoeuvre and the
// back dash, swipes, lunges with the self projectile that carries the
// lunge's damage, and the reaction step that follows them.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"

#include <bit>
#include <cmath>
#include <new>

namespace Kiv::Solvane::Spear {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// Several of these paths serve more than one attack, so changing one is heard elsewhere too:
// kSwingHeavy plays in the jab, the jump and the lunge, and kWhoosh02 in both the jump and the
// back dash.
constexpr const char* kSwingHeavy = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_Swing_Heavy";
constexpr const char* kWhoosh02 = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Whoosh_02";
constexpr const char* kWhoosh04 = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Whoosh_04";
constexpr const char* kShadowPrep02 = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Prep_02";
constexpr const char* kSpinC = "event:/Combat/Abilities/Enemies/Thorn Soldier/Spear/SFX_ABTY_TKS_SpearSpin_C";
constexpr const char* kSpinA = "event:/Combat/Abilities/Enemies/Thorn Soldier/Spear/SFX_ABTY_TKS_SpearSpin_A";
constexpr const char* kTeleportC = "event:/Combat/Abilities/Enemies/Thorn Soldier/Spear/SFX_ABTY_TKS_SpearTeleport_C";
constexpr const char* kTeleportA = "event:/Combat/Abilities/Enemies/Thorn Soldier/Spear/SFX_ABTY_TKS_SpearTeleport_A";
constexpr const char* kTeleportAppear =
    "event:/Combat/Abilities/Enemies/Thorn Soldier/Spear/SFX_ABTY_TKS_SpearTeleportAppear";
constexpr const char* kAttackPfx =
    "build://Effects/Characters/Enemies/ThornKeep/Spear/ThornKeep_Spear_Attack/ThornKeep_Spear_Attack.pfx";
constexpr const char* kLeapPfx =
    "build://Effects/Characters/Enemies/ThornKeep/Spear/ThornKeep_Spear_LeapAttack/ThornKeep_Spear_LeapAttack.pfx";
constexpr const char* kSwipePfx =
    "build://Effects/Characters/Enemies/ThornKeep/Spear/ThornKeep_Spear_Swipe/ThornKeep_Spear_Swipe.pfx";
constexpr const char* kShadowAttackPfx = "build://Effects/Characters/Enemies/ThornKeep/Spear/"
                                         "ThornKeep_Spear_ShadowAttack/ThornKeep_Spear_ShadowAttack.pfx";
constexpr const char* kSmokePfx =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";

// The animations are given as ready-made hashes, while ability names go through hashFnv1a when a
// timeline is built.
constexpr uint32_t kJabAnimation = 0xe8145827;
constexpr uint32_t kJumpAnimation = 0xcff8148e;
constexpr uint32_t kManeuverAnimation = 0xf26dc1c6;
constexpr uint32_t kBackDashAnimation = 0x9384a8b2;
constexpr uint32_t kSwipeAnimation = 0x44888414;
constexpr uint32_t kLungeAnimation = 0x07617589;
constexpr uint32_t kReappearAnimation = 0x8370d3e1;
constexpr uint32_t kShotDefault = 0xb352f3a3;
// Passed as the rotation argument both when a line warning is spawned and when its line hit is
// queried, so the two are given the same direction. A different value in one of them could turn
// the hit away from the line the player was shown.
constexpr float kUseRecordRotation = -500.0f;
// 1.3000001: the vanish buffs' duration as stored.
constexpr uint32_t kVanishBits = 0x3fa66667;

// Tier orders of the per-tier steps.
constexpr Tier kUpward[kTierCount] = {kPlain, kElite1, kElite2};
// With this order slot 0 of a branch array belongs to kElite2 and slot 2 to kPlain. The jab's turn
// branches use kUpward instead, so the same slot number means different tiers in different arrays.
constexpr Tier kDownward[kTierCount] = {kElite2, kElite1, kPlain};

// A range of zero or less sets no lifetime at all and leaves whatever initWithMode gave. The jab
// uses both forms: 70 to 90 with a lifetime of 10 to start turning, then 0 with no lifetime to
// stop it.
G::FacingParams turnValue(float value, float range)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(G::makeFloatValue(value));
    if (range > 0.0f)
        record.setLifetime(range);
    return record;
}

// A record of the shared attack shape, with its cone preset.
WarningIndicatorDef areaRecord()
{
    WarningIndicatorDef def;
    def.mConeAngleIndex = 3;
    return def;
}

// Wraps a whole list as one element, so that a step made of several elements can sit in a
// then-list. The address passed on is that of this function's own parameter and is valid only
// until the function returns.
G::TimelineElement* nested(G::TimelineElementList list)
{
    return G::createTimelineElement(G::AB_BehaviorList::kHash, &list);
}

// Three branches on the tiers in the given order, each then-list made by
// `fill` for its tier.
template <class Fill>
void perTier(G::AbilityIfParams (&branches)[kTierCount], const Tier (&order)[kTierCount], Fill fill)
{
    // Here i is the slot and order[i] the tier. The gate and the fill must receive the same tier,
    // or a branch would open for one tier with the numbers of another. Under kDownward, slot 0
    // gets the gate for kElite2 and a then-list filled for kElite2.
    for (uint32_t i = 0; i < kTierCount; ++i) {
        branches[i].mpCondition = gate(order[i]);
        fill(order[i], branches[i].mThen);
    }
}

// Builds the object in the current scratch arena, which owns the memory: nothing here runs the
// destructor, and the result must not be deleted. If the arena returns no memory, no constructor
// runs and the result is null.
template <class T, class... Args>
T* inArena(Args&&... args)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(T), alignof(T));
    return memory ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}

// Both directions come from one callback. The backward version asks for the forward direction and
// negates it, so a caster facing (0, 1) dashes along (0, -1) while its facing stays as it is.
constexpr G::DashParams::DirectionFn casterForward = &EnemyAbilities::ownerFacingDirection;
void casterBackward(G::BlockContextRef context, G::CActor* actor, Vector2& out)
{
    casterForward(context, actor, out);
    out = {-out.x, -out.y};
}
// The pfx of a per-tier effect, held for the then-list's element.
void appendEffect(G::Timeline& then, const Effect& settings)
{
    const G::PfxParams pfx = effect(settings);
    then.append(G::createTimelineElement(AttackStep::kPlayPfx, &pfx));
}

// The variant's look on an attack effect, sized by the run.
Effect variantEffect(const char* path, const VariantLook& look)
{
    // These are starting values that the caller may still override before the settings become a
    // pfx. The lunge does so, turning mbProjectionScaled off again.
    Effect settings;
    settings.mpPath = path;
    settings.mColour = look.mColour;
    settings.mSecondColour = look.mSecondColour;
    settings.mbFlag4 = false;
    settings.mbProjectionScaled = true;
    return settings;
}

// Per tier, second elite first: the effect, the line warning and the line
// hit of the tier's record.
template <class Settings>
void tierEffects(G::AbilityIfParams (&branches)[kTierCount], Settings settingsOf)
{
    perTier(branches, kDownward, [&](Tier tier, G::Timeline& then) { appendEffect(then, settingsOf(tier)); });
}
template <class Record>
void tierLineWarnings(G::AbilityIfParams (&branches)[kTierCount], Record record)
{
    // The record is a callable asked once per tier. An attack hands the same callable to
    // tierLineHits, which keeps the warned length and width equal to those that are hit.
    perTier(branches, kDownward, [&](Tier tier, G::Timeline& then) {
        WarningIndicatorDef def = record(tier);
        then.append(nested(WarningIndicators::spawnLine(def, kUseRecordRotation)));
    });
}
template <class Record>
void tierLineHits(G::AbilityIfParams (&branches)[kTierCount], Record record)
{
    perTier(branches, kDownward, [&](Tier tier, G::Timeline& then) {
        // Only the hit takes projectionScale as a callback. The record itself carries the unscaled
        // numbers of the tier.
        then.append(nested(TargetQuery::fromDefinitionLine(record(tier), true, kUseRecordRotation,
                                                           &EnemyScaling::projectionScale)));
    });
}

// The dash does not follow the nav mesh, so the wall check has to stay on, in its wide form, to
// keep a sideways or backward step from passing through walls.
G::DashParams sideDash(G::DashParams::DirectionFn direction, float distance, float seconds)
{
    G::DashParams dash;
    dash.setDirectionCallback(direction, distance).setDuration(seconds);
    dash.setFollowNavMesh(false).setSkipWallCheck(false).setWideWallCheck();
    return dash;
}

// Manoeuvre and back dash share their shape up to the reaction.
void buildSideStep(G::CAbility* ability, uint32_t animationHash, const char* whoosh, G::DashParams::DirectionFn way,
                   float distance, float seconds, float wait, bool react)
{
    // All records are locals whose addresses go into the arrays below, so they have to outlive the
    // assemble call. This is why they are declared at function level and not inside the branches.
    const G::FacingParams turn = facing(true, true);
    const G::ShaderFlashParams standard = flash();
    const G::PlayAnimationParams play = animation(animationHash);
    const G::SoundParams swish = sound(whoosh);
    const G::DashParams dash = sideDash(way, distance, seconds);
    const G::ValueSource settle = scaledWait(wait);
    G::TimelineElementList reaction;
    // Without react the list stays empty and is left out of the records. The manoeuvre reacts by
    // queueing kBackDash with a chance of 1, while buildSpearBackDash passes false, so a back dash
    // queues nothing after itself and the chain ends there.
    if (react)
        reaction = buildSpearReaction(hashFnv1a(kBackDash), true, kReactionRadius, 1.0f);
    if (react) {
        // The entries are untyped pointers, so the compiler cannot notice a swapped or missing
        // one: their order and number must agree with the skeleton. The reaction sits before
        // kReleaseAbilities, so the follow-up is queued while abilities are still locked. The
        // locks are undone in the reverse of the order in which they were taken.
        const void* records[] = {&kLockMovement, &kLockAbilities, &turn,    &standard,          &play,          &swish,
                                 &dash,          &settle,         &reaction, &kReleaseAbilities, &kUnlockMovement};
        assemble(ability->mTimeline, Skeleton::kManeuver, records);
    } else {
        // The same steps without the reaction: 10 records against 11, which is why this case needs
        // a skeleton of its own.
        const void* records[] = {&kLockMovement, &kLockAbilities, &turn,   &standard,          &play,
                                 &swish,         &dash,           &settle, &kReleaseAbilities, &kUnlockMovement};
        assemble(ability->mTimeline, Skeleton::kBackDash, records);
    }
}

} // namespace

G::TimelineElementList buildSpearReaction(uint32_t abilityHash, bool fullCircle, float radius, float chance)
{
    G::SelectActorsParams select;
    select.setCircleFilter(&TargetQuery::filterOtherTeams, TargetQuery::kRequiredFlags);
    select.setRadius(radius).setConeAngle(fullCircle ? 360.0f : 180.0f).setUseFacing();
    G::AbilityIfParams lucky;
    // The condition lives in the scratch arena and not on the stack, because the branch keeps only
    // a pointer to it.
    lucky.mpCondition = inArena<G::ChanceCondition>(G::makeFloatValue(chance));
    const G::QueueAbilityBlockParams queue = queueRecord(abilityHash);
    lucky.mThen.append(G::createTimelineElement(hashFnv1a("AB_QueueAbility"), &queue));
    G::AbilityIfParams anyone;
    anyone.mpCondition = Steps::selectionCount(0, 0);
    // The conditions are nested from the inside out: the chance branch must be complete before it
    // becomes an element of the selection branch.
    anyone.mThen.append(G::createTimelineElement(AttackStep::kIf, &lucky));
    G::TimelineElementList list;
    // Targets picked by earlier steps would otherwise count in the test below. The second clear,
    // at the end, keeps the actors picked here from reaching the steps that follow.
    list.append(G::createTimelineElement(AttackStep::kClearSelection, nullptr));
    list.append(G::createTimelineElement(AttackStep::kSelectActorsFromFilter, &select));
    list.append(G::createTimelineElement(AttackStep::kIf, &anyone));
    list.append(G::createTimelineElement(AttackStep::kClearSelection, nullptr));
    return list;
}

void buildSpearJabAttack(G::CAbility* ability, Variant variant)
{
    if (!ability)
        return;
    const VariantLook& v = look(variant);
    // These tables are indexed by the tier itself and not by the branch slot, so their entries
    // stay in tier order even though perTier walks the tiers downward for warnings, effects and
    // hits.
    constexpr float kLength[kTierCount] = {6.0f, 7.5f, 9.0f};
    constexpr float kWidth[kTierCount] = {0.4f, 0.5f, 0.6f};
    constexpr float kTurn[kTierCount] = {70.0f, 80.0f, 90.0f};
    // One recipe for both the warning and the hit. A change to length, width or damage made here
    // reaches both, so what is shown and what is struck cannot drift apart.
    const auto record = [&](Tier tier) {
        WarningIndicatorDef def = areaRecord();
        def.mDamage = G::makeFloatValue(6.0f);
        def.mColourKind = v.mIndicatorStyle;
        def.mbAltColour = 1;
        def.mbTimeScaled = 1;
        // Equals the two waits before the strike: 0.5 for aiming plus 0.1 after the turn is
        // released. If either wait changes, this has to change with it, or the warning ends before
        // or after the blow.
        def.mDuration = G::makeFloatValue(0.6f);
        def.mOpacity = G::makeFloatValue(0.65f);
        def.mbOnOwner = 1;
        def.mLineLength = G::makeFloatValue(kLength[tier]);
        def.mLineHalfWidth = G::makeFloatValue(kWidth[tier]);
        return def;
    };

    const G::FacingParams aim = facing(true, false);
    G::AbilityIfParams turns[kTierCount];
    perTier(turns, kUpward, [&](Tier tier, G::Timeline& then) {
        // The lifetime of 10 is far longer than the 0.5 aiming wait, so it never ends the turn by
        // itself. The release record does that.
        const G::FacingParams turn = turnValue(kTurn[tier], 10.0f);
        then.append(G::createTimelineElement(AttackStep::kSetFacingDirection, &turn));
    });
    G::AbilityIfParams warnings[kTierCount];
    tierLineWarnings(warnings, record);
    const G::ShaderFlashParams standard = flash();
    const G::PlayAnimationParams play = animation(kJabAnimation);
    G::AbilityIfParams effects[kTierCount];
    tierEffects(effects, [&](Tier tier) {
        Effect settings = variantEffect(kAttackPfx, v);
        // The effect gets the length and half width of the tier's record, so it covers the same
        // line as the warning and the hit.
        settings.mPairX = kLength[tier];
        settings.mPairY = kWidth[tier];
        return settings;
    });
    const G::ValueSource aimWait = scaledWait(0.5f);
    // A rate of 0 after the aiming wait stops the tracking. The direction then holds for the last
    // 0.1 before the hit, which leaves the target a moment to step off the line.
    G::FacingParams release = turnValue(0.0f, 0.0f);
    release.clearOptionD();
    const G::ValueSource strikeWait = scaledWait(0.1f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams swing = sound(kSwingHeavy);
    G::AbilityIfParams hits[kTierCount];
    tierLineHits(hits, record);
    const G::ValueSource recover = scaledWait(0.6f);
    // The jab looks only at the half circle in front and reacts less often, at 0.4, than the jump
    // and the lunge, which look all round at 0.6.
    G::TimelineElementList reaction = buildSpearReaction(hashFnv1a(kBackDash), false, kReactionRadius, 0.4f);

    // The aim record fills two slots in a row on purpose of the layout, so it must not be reduced
    // to one. The marker comes before the hits, which sets the actor's state bit before damage is
    // dealt.
    const void* records[] = {&kLockMovement, &kLockAbilities, &aim,        &aim,          &turns[0],
                             &turns[1],      &turns[2],       &warnings[0], &warnings[1], &warnings[2],
                             &standard,      &play,           &effects[0], &effects[1],  &effects[2],
                             &aimWait,       &release,        &strikeWait, &marker,      &swing,
                             &hits[0],       &hits[1],        &hits[2],    &recover,     &reaction,
                             &kReleaseAbilities, &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kJab, records);
}

void buildSpearJumpAttack(G::CAbility* ability, Variant variant)
{
    if (!ability)
        return;
    const VariantLook& v = look(variant);
    constexpr float kLength[kTierCount] = {6.0f, 7.5f, 9.0f};
    constexpr float kWidth[kTierCount] = {0.5f, 0.65f, 0.8f};
    constexpr float kDamage[kTierCount] = {10.0f, 11.0f, 12.0f};
    // These values go into the opacity of the warning, so the top tier shows a stronger line, 0.85
    // against 0.65.
    constexpr float kParam[kTierCount] = {0.65f, 0.65f, 0.85f};
    // The width given to the effect. It differs from kWidth only for kElite2, 0.85 against 0.8, so
    // merging the two tables would change either the look or the hit.
    constexpr float kPairY[kTierCount] = {0.5f, 0.65f, 0.85f};
    const auto record = [&](Tier tier) {
        WarningIndicatorDef def = areaRecord();
        def.mColourKind = v.mIndicatorStyle;
        def.mbAltColour = 1;
        def.mbTimeScaled = 1;
        // Three values of 0.7 belong together: this warning, the duration of the leap and the wait
        // before the hits. Changing one alone separates the landing from the end of the warning or
        // from the blow.
        def.mDuration = G::makeFloatValue(0.7f);
        // Unlike the jab, the line is tied to the selection and not to the caster, who is still in
        // the air while the warning shows.
        def.mbOnOwner = 0;
        def.mbOnSelected = 1;
        def.mLineLength = G::makeFloatValue(kLength[tier]);
        def.mLineHalfWidth = G::makeFloatValue(kWidth[tier]);
        def.mDamage = G::makeFloatValue(kDamage[tier]);
        def.mOpacity = G::makeFloatValue(kParam[tier]);
        return def;
    };

    const G::FacingParams aim = facing(true, false);
    const G::ShaderFlashParams standard = flash();
    const G::PlayAnimationParams play = animation(kJumpAnimation);
    G::AbilityIfParams effects[kTierCount];
    tierEffects(effects, [&](Tier tier) {
        Effect settings = variantEffect(kLeapPfx, v);
        settings.mPairX = kLength[tier];
        settings.mPairY = kPairY[tier];
        settings.mPlayTime = 2.0f;
        return settings;
    });
    const G::SoundParams whoosh = sound(kWhoosh02);
    const G::SoundParams prep = sound(kShadowPrep02);
    const G::ValueSource aimWait = scaledWait(0.3f);
    const G::FacingParams once = facing(false, true);
    G::DashParams leap;
    // The flight takes the same 0.7 whatever the distance, up to the limit of 8.5, so a farther
    // target means a faster leap and not a later landing.
    leap.setDestinationCallback(&EnemyQueries::abilityTargetPoint, -2.5f, false).setDuration(0.7f).setMaximumDistance(8.5f);
    // The dash stores its position under this key for the landing point locator. The leap
    // therefore has to come before the locator in the records, and the locator before the
    // warnings.
    leap.setFollowNavMesh(true).setSkipWallCheck(false).setPositionVariable(EffectsLocator::kStoredPointKey);
    G::TimelineElementList locator = EffectsLocator::spawnAtLandingPoint(0, 0.0f, 0.0f);
    G::AbilityIfParams warnings[kTierCount];
    tierLineWarnings(warnings, record);
    const G::ValueSource landWait = scaledWait(0.7f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams swing = sound(kSwingHeavy);
    G::AbilityIfParams hits[kTierCount];
    tierLineHits(hits, record);
    const G::ValueSource recover = scaledWait(0.5f);
    G::TimelineElementList reaction = buildSpearReaction(hashFnv1a(kBackDash), true, kReactionRadius, 0.6f);

    // The nullptr stands for a step that takes no record. It still holds a slot: without it, each
    // later entry would move up by one and be read as the record of another step.
    const void* records[] = {&kLockMovement, &kLockAbilities, &aim,         &standard,    &play,
                             &effects[0],    &effects[1],     &effects[2],  &whoosh,      &prep,
                             &aimWait,       &once,           &leap,        &locator,     &warnings[0],
                             &warnings[1],   &warnings[2],    nullptr,      &landWait,    &marker,
                             &swing,         &hits[0],        &hits[1],     &hits[2],     &recover,
                             &reaction,      &kReleaseAbilities, &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kJump, records);
}

void buildSpearManeuver(G::CAbility* ability)
{
    // The forward step covers 5 in 0.6 and then settles for 0.8. The back dash is shorter and
    // quicker, 4.5 in 0.4, with a settle of 0.5.
    if (ability)
        buildSideStep(ability, kManeuverAnimation, kWhoosh04, casterForward, 5.0f, 0.6f, 0.8f, true);
}

void buildSpearBackDash(G::CAbility* ability)
{
    if (ability)
        buildSideStep(ability, kBackDashAnimation, kWhoosh02, &casterBackward, 4.5f, 0.4f, 0.5f, false);
}

void buildSpearSwipeAttack(G::CAbility* ability, Variant variant)
{
    if (!ability)
        return;
    const VariantLook& v = look(variant);
    // One radius per tier feeds the warning, the hit and the size of the effect, so all three grow
    // together from 4.7 to 5.5.
    constexpr float kRadius[kTierCount] = {4.7f, 5.1f, 5.5f};
    const auto record = [&](Tier tier) {
        WarningIndicatorDef def = areaRecord();
        def.mRadius = G::makeFloatValue(kRadius[tier]);
        def.mDamage = G::makeFloatValue(8.0f);
        def.mDamageOptions = v.mSwipeFlags;
        def.mColourKind = v.mIndicatorStyle;
        def.mbAltColour = 1;
        def.mbTimeScaled = 1;
        // Matches the 0.9 of the windup wait, so the circle runs out as the hits are made.
        def.mDuration = G::makeFloatValue(0.9f);
        def.mOpacity = G::makeFloatValue(1.0f);
        def.mbOnOwner = 0;
        return def;
    };

    const G::ShaderFlashParams slow = flash(0.45f);
    const G::SoundParams spin = sound(kSpinC);
    const G::PlayAnimationParams play = animation(kSwipeAnimation);
    G::AbilityIfParams effects[kTierCount];
    tierEffects(effects, [&](Tier tier) {
        Effect settings = variantEffect(kSwipePfx, v);
        settings.mSize = kRadius[tier];
        settings.mPlayTime = 3.0f;
        return settings;
    });
    G::AbilityIfParams warnings[kTierCount];
    perTier(warnings, kDownward, [&](Tier tier, G::Timeline& then) {
        WarningIndicatorDef def = record(tier);
        then.append(nested(WarningIndicators::spawn(def)));
    });
    const G::ValueSource windup = scaledWait(0.9f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams strike = sound(kSpinA);
    G::AbilityIfParams hits[kTierCount];
    perTier(hits, kDownward, [&](Tier tier, G::Timeline& then) {
        then.append(
            nested(TargetQuery::fromDefinitionCircle(record(tier), true, &EnemyScaling::projectionScale)));
    });
    const G::ValueSource recover = scaledWait(0.7f);
    // The swipe has no selection test and no chance: it always queues the jump attack of its own
    // variant, found by the name in the variant's look.
    const G::QueueAbilityBlockParams follow = queueRecord(hashFnv1a(v.mpJumpAttack));

    const void* records[] = {&kLockMovement, &kLockAbilities, &slow,        &spin,        &play,
                             &effects[0],    &effects[1],     &effects[2],  &warnings[0], &warnings[1],
                             &warnings[2],   &windup,         &marker,      &strike,      &hits[0],
                             &hits[1],       &hits[2],        &recover,     &follow,      &kReleaseAbilities,
                             &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kSwipe, records);
}

// Of the parameters, shadowStyle changes only the colour of the warning line, variant only the
// look of the attack effect, and keepNavigation only whether the dash follows the nav mesh. The
// reach sets the dash length and speed as well as the length of the line and of its effect.
void buildSpearLungeAttack(G::CAbility* ability, bool shadowStyle, bool keepNavigation, Variant variant, float reach)
{
    if (!ability)
        return;
    const VariantLook& v = look(variant);
    const G::FacingParams once = facing(false, true);
    const G::ShaderFlashParams slow = flash(0.45f);
    const G::SoundParams gather = sound(kTeleportC, true);
    const G::PlayAnimationParams play = animation(kLungeAnimation);
    const G::ValueSource gatherWait = scaledWait(0.6f);
    const G::SoundParams vanish = sound(kTeleportA);
    Effect smoke;
    smoke.mpPath = kSmokePfx;
    smoke.mbFirstOption = false;
    smoke.mbSecondOption = true;
    smoke.mbWhite = true;
    smoke.mSize = 0.6f;
    smoke.mbFlag4 = false;
    const G::PfxParams vanishSmoke = effect(smoke);
    const auto hidden = [](const char* buff) {
        G::ApplyBuffParams apply(buff);
        // The buffs must outlast the time spent hidden. They start before the waits of 0.1 and
        // 1.1, together 1.2, so at 1.3 they still hold when the teleport happens and end shortly
        // after it.
        apply.mDuration = G::makeFloatValue(std::bit_cast<float>(kVanishBits));
        apply.mTarget = G::kTargetsOwner;
        apply.mIntParam4 = G::makeIntValue(0);
        apply.mbTrackApplied = 0;
        return apply;
    };
    const G::ApplyBuffParams hideMesh = hidden("Buff_HideMesh");
    const G::ApplyBuffParams intangible = hidden("Buff_Intangibility_Duration");
    const G::ApplyBuffParams hidePlaque = hidden("Buff_HidePlaque_Duration");
    // This wait and the 1.1 below are fixed, unlike the others in this timeline, because the buffs
    // have a fixed duration too. Scaled waits could grow past 1.3 and show the caster before the
    // teleport.
    const G::ValueSource shortWait = fixedWait(0.1f);
    const G::FacingParams plainTurn = facing(false, false);
    const G::ValueSource hiddenWait = fixedWait(1.1f);
    G::TeleportParams teleport;
    teleport.setProviders(&lungeTeleportDestination, &lungeTeleportDirection);
    teleport.mTargetSet = G::kTargetsOwner;
    const G::FacingParams aim = facing(true, true);
    WarningIndicatorDef line = areaRecord();
    // With a reach of 10 the line is 15 long: the warning runs 5 past the end of the dash. The
    // attack effect repeats the same length and the same half width of 0.7.
    line.mLineLength = G::makeFloatValue(reach + 5.0f);
    line.mLineHalfWidth = G::makeFloatValue(0.7f);
    line.mDuration = G::makeFloatValue(0.5f);
    line.mOpacity = G::makeFloatValue(1.0f);
    line.mColourKind = shadowStyle ? 9 : 6;
    line.mbAltColour = 0;
    line.mbTimeScaled = 1;
    line.mbOnOwner = 0;
    G::TimelineElementList warning = WarningIndicators::spawnLine(line, kUseRecordRotation);
    // The settings object is reused with one option flipped. This must stay after vanishSmoke has
    // been built from it, or both puffs would get the same option.
    smoke.mbFirstOption = true;
    const G::PfxParams appearSmoke = effect(smoke);
    const G::SoundParams appear = sound(kTeleportAppear);
    const G::PlayAnimationParams strikePose = animation(kReappearAnimation, 2);
    Effect shadowAttack = variantEffect(kShadowAttackPfx, v);
    shadowAttack.mbProjectionScaled = false;
    shadowAttack.mbFirstOption = false;
    shadowAttack.mPairX = reach + 5.0f;
    shadowAttack.mPairY = 0.7f;
    shadowAttack.mbAtAttackRate = true;
    shadowAttack.mPlayTime = 1.5f;
    const G::PfxParams attackEffect = effect(shadowAttack);
    const G::ShaderFlashParams standard = flash();
    const G::ValueSource aimWait = scaledWait(0.3f);
    const G::SoundParams swing = sound(kSwingHeavy);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    G::ShootProjectileParams shoot(hashFnv1a(kSelfProjectile), kShotDefault);
    shoot.aimTowardAbilityTarget();
    // The projectile is launched 0.1 before the dash begins. This timeline has no hit query of its
    // own, so the shot has to stay in the records for the lunge to do damage.
    const G::ValueSource launchWait = scaledWait(0.1f);
    G::DashParams dash;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    // Speed grows with reach, so the dash takes the same time at any length: a reach of 10 gives a
    // speed of 50, and 10 / 50 is 0.2. The rate scale then adjusts this by the same time scale
    // that the warnings use.
    dash.setDirectionCallback(casterForward, reach).setSpeed(5.0f * reach).setRateScale(scale);
    dash.setMaximumDistance(reach).setWideWallCheck().setFollowNavMesh(keepNavigation).setSkipWallCheck(false);
    const G::ValueSource recover = scaledWait(0.6f);
    G::TimelineElementList reaction = buildSpearReaction(hashFnv1a(kBackDash), true, kReactionRadius, 0.6f);

    const void* records[] = {&kLockMovement, &kLockAbilities, &once,        &slow,        &gather,     &play,
                             &gatherWait,    &vanish,         &vanishSmoke, &hideMesh,    &intangible, &hidePlaque,
                             &shortWait,     &plainTurn,      &hiddenWait,  &teleport,    &aim,        &warning,
                             &appearSmoke,   &appear,         &strikePose,  &attackEffect, &standard,  &aimWait,
                             &swing,         &marker,         &shoot,       &launchWait,  &dash,       &recover,
                             &reaction,      &kReleaseAbilities, &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kLunge, records);
}

void buildSpearSelfProjectile(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    G::ShotBlock* block = ShotList::appendDealDamage(shot, static_cast<G::ShotVisuals*>(presentation), true, true,
                                                     "Shot_Default", nullptr, 0.7f, 0.6f, 10.0f);
    // The flags are set only if the appended block really is an SB_DealDamage. A null block also
    // fails the cast, so a failed append is passed over here.
    if (auto* damage = dynamic_cast<SB_DealDamage*>(block))
        damage->mParams.setDamageFlags(TargetQuery::kShapeDamageFlags);
}

// Gives a point 5 beyond the target along the caster's facing, then lets findPointTowardActor
// settle the final place. A caster facing (0, 0, 1) with a target at (10, 0, 3) asks for (10, 0,
// 8), which is behind the target when the caster faces it. Without a caster the target itself is
// returned.
Vector3 lungeTeleportPoint(G::CActor* caster, const Vector3& target)
{
    if (!caster)
        return target;
    Vector3 f = caster->getForward();
    // Height is dropped before normalizing, so looking up or down does not shorten the 5 measured
    // on the ground.
    f.y = 0.0f;
    const float squared = f.x * f.x + f.z * f.z;
    // A facing shorter than about 0.001 on the ground cannot be normalized without dividing by
    // almost zero, so the x axis is used in its place.
    f = squared < 1.1920929e-6f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{f.x / std::sqrt(squared), 0.0f,
                                                                          f.z / std::sqrt(squared)};
    const Vector3 beyond{target.x + f.x * 5.0f, target.y, target.z + f.z * 5.0f};
    return G::findPointTowardActor(caster, beyond, 1.0f);
}

void lungeTeleportDestination(G::TimelineContext& context, G::CActor*, G::CActor* actor, Vector2* out)
{
    if (!out)
        return;
    // The fallbacks go from the ability's target to the actor's own position and then to the
    // origin. With an actor but no ability, the teleport aims 5 ahead of where the actor stands.
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition()
                                             : (actor ? actor->getPosition() : Vector3::kZero);
    // A null actor is allowed here, since lungeTeleportPoint then hands the target back unchanged.
    // Only x and z are written out, because the teleport takes a point on the ground plane.
    const Vector3 point = lungeTeleportPoint(actor, target);
    *out = {point.x, point.z};
}

void lungeTeleportDirection(G::TimelineContext&, G::CActor*, G::CActor* actor, Vector2* out)
{
    if (!out)
        return;
    // Keeps the facing the actor already has. The turn back toward the target is left to the aim
    // record, which follows the teleport in the lunge's timeline.
    const Vector3 f = actor ? actor->getForward() : Vector3::kZero;
    const float squared = f.x * f.x + f.z * f.z;
    // A missing actor arrives here as the zero vector and takes this path too. The result (1, 0)
    // is the same default axis that lungeTeleportPoint uses, so place and direction agree.
    if (squared < 1.1920929e-6f) {
        *out = {1.0f, 0.0f};
        return;
    }
    const float length = std::sqrt(squared);
    *out = {f.x / length, f.z / length};
}

} // namespace Kiv::Solvane::Spear
