// The sword-breaker's unit: its five attacks, the spin's effect buff, the
// leap's and the spin's point callbacks, and the static linker.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_SwordBreaker.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Kiv::Solvane::SwordBreaker {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using AttackStep::ElementRecord;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr const char* kTwoHitA =
    "build://Effects/Characters/Enemies/ThornKeep/SwordBreaker/ThornKeep_SwordBreaker_2Hit/ThornKeep_SwordBreaker_2Hit_A.pfx";
constexpr const char* kTwoHitB =
    "build://Effects/Characters/Enemies/ThornKeep/SwordBreaker/ThornKeep_SwordBreaker_2Hit/ThornKeep_SwordBreaker_2Hit_B.pfx";
constexpr const char* kOverheadPfx = "build://Effects/Characters/Enemies/ThornKeep/SwordBreaker/"
                                     "ThornKeep_SwordBreaker_Overhead/ThornKeep_SwordBreaker_Overhead.pfx";
constexpr const char* kAttackPfx = "build://Effects/Characters/Enemies/ThornKeep/SwordBreaker/"
                                   "ThornKeep_SwordBreaker_Attack/ThornKeep_SwordBreaker_Attack.pfx";
constexpr const char* kLeapPfx = "build://Effects/Characters/Enemies/ThornKeep/SwordBreaker/"
                                 "ThornKeep_SwordBreaker_LeapAttack/ThornKeep_SwordBreaker_LeapAttack.pfx";
constexpr const char* kHurricanePfx = "build://Effects/Characters/Enemies/ThornKeep/SwordBreaker/"
                                      "ThornKeep_SwordBreaker_Hurricane/ThornKeep_SwordBreaker_Hurricane.pfx";
constexpr const char* kDustPfx = "build://Effects/Common/Dust/Dust_Off_Jump/Dust_Off_Jump.pfx";
constexpr const char* kStreamerPfx = "build://Effects/Prototyping/FromEmberwake/StreamerShot/StreamerShot.pfx";
constexpr const char* kSwingHeavy = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_Swing_Heavy";
constexpr const char* kBossSwing = "event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Sword_Swing";
constexpr const char* kShadowPrep03 = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Prep_03";

constexpr uint32_t kSwingAnimation = 0xb10d8a90;
constexpr uint32_t kOverheadAnimation = 0xb7c9307e;
constexpr uint32_t kSlashAnimation = 0xb4013d2b;
constexpr uint32_t kLeapAnimation = 0xa2331010;
constexpr uint32_t kSpinStartAnimation = 0x99ed7ee2;
constexpr uint32_t kSpinAnimation = 0x0c3b8148;
constexpr uint32_t kSpinEndAnimation = 0xc086e627;
// Needs no parameters: the spin passes add this element with a null record.
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
constexpr uint32_t kCancelBuff = hashFnv1a("AB_CancelBuff");
// 0.099999964 as the overhead's short wait is stored.
constexpr uint32_t kOverheadWaitBits = 0x3dccccc8;

// The order in which perTier lays out its branches. The turn steps use the upward order; the
// warnings, effects and hits use the downward one. Only the order of the steps changes, because
// the values are looked up by tier and not by position.
constexpr Tier kUpward[kTierCount] = {kPlain, kElite1, kElite2};
constexpr Tier kDownward[kTierCount] = {kElite2, kElite1, kPlain};

G::TimelineElement* create(uint32_t kind, const void* record) { return G::createTimelineElement(kind, record); }
// Wraps a list in one AB_BehaviorList element so that it can stand as a single step, also inside a
// then-list or an else-list. The list is a by-value parameter, so its address is good only during
// this call.
G::TimelineElement* nested(G::TimelineElementList list) { return create(G::AB_BehaviorList::kHash, &list); }

G::FacingParams facing(bool firstOption, bool clearSecond)
{
    G::FacingParams record;
    record.initWithMode(0);
    if (firstOption)
        record.setOptionB();
    if (clearSecond)
        record.clearOptionD();
    return record;
}

G::FacingParams turnValue(float value, float range, bool clearSecond)
{
    // Sets how fast the caster turns. A range of 0 or less leaves the lifetime untouched. The
    // attacks use it in two ways: turnValue(30, 10, false) tracks the target at rate 30 with a
    // lifetime of 10, and turnValue(0, 0, true) stops the turning before a strike.
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(G::makeFloatValue(value));
    if (range > 0.0f)
        record.setLifetime(range);
    if (clearSecond)
        record.clearOptionD();
    return record;
}

// A held buff on the caster: taken back when the ability ends.
G::ApplyBuffParams held(const char* buff)
{
    G::ApplyBuffParams apply(buff);
    apply.mTarget = G::kTargetsOwner;
    // Tracking is what ties the buff to the ability. The builders therefore add no step to remove
    // Buff_Engaged, the stance or the slow; only the spin's effect buff is also cancelled by hand.
    apply.mbTrackApplied = 1;
    return apply;
}

// The shared area record: style 6, alternate shade, scaled by the wind-up.
WarningIndicatorDef areaRecord()
{
    WarningIndicatorDef def;
    // A default that goes with the cone angle. The slash, the only cone attack of this unit,
    // overrides it with 2 for its 120 degrees.
    def.mConeAngleIndex = 3;
    def.mColourKind = 6;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    return def;
}

// An attack effect of the unit: its colour pair, first option off, sized
// and projection-scaled.
G::PfxParams attackEffect(const char* path, float size, bool atRate, bool secondOption = true)
{
    Effect settings;
    settings.mpPath = path;
    settings.mColour = kColour;
    settings.mSecondColour = kSecondColour;
    settings.mbFirstOption = false;
    settings.mbFlag4 = false;
    // On by default; the leap's impact effect is the only caller that turns it off.
    settings.mbSecondOption = secondOption;
    settings.mSize = size;
    settings.mbProjectionScaled = true;
    settings.mbAtAttackRate = atRate;
    return effect(settings);
}

G::ShakeCameraParams shake(uint32_t tier)
{
    // The argument picks a shake preset and has nothing to do with the Tier enum. The attacks pass
    // 1 for a light shake and 3 for the overhead's heavy one.
    G::ShakeCameraParams record;
    G::ShakePreset::apply(record, tier, false);
    return record;
}

// Shared by all five attacks. Each adds it once, after the wind-up and before its first hit.
const G::TimelineCallbackParams kMarker{&EnemyAbilities::setActorStateBit33};

// Three branches over the tiers in the order, each then-list filled.
template <class Fill>
void perTier(G::AbilityIfParams (&branches)[kTierCount], const Tier (&order)[kTierCount], Fill fill)
{
    // fill receives the tier itself and not the loop index, so callers can index their tables with
    // it directly. With kDownward the first pass handles kElite2 and writes its steps into
    // branches[0]. The branches belong to the caller, who still has to add each of them to the
    // timeline as an AB_If step.
    for (uint32_t i = 0; i < kTierCount; ++i) {
        branches[i].mpCondition = gate(order[i]);
        fill(order[i], branches[i].mThen);
    }
}

void add(G::Timeline& list, uint32_t kind, const void* record) { list.append(create(kind, record)); }

// Adapts casterPosition to the signature of a sort-point callback, so the search in the spin chase
// is ordered from the caster's position.
void fromCaster(G::BlockContextRef context, Vector3& out) { EnemyQueries::casterPosition(context, nullptr, out); }

Vector3 spinPoint(G::TimelineContext& context)
{
    // Adapts spinChaseDestination, which writes through a reference, to the return-by-value
    // callback that TypedVector wants. The dash asks for the point when it plays, so each pass
    // follows the target's current position and not the one at build time.
    Vector3 out;
    spinChaseDestination(context, context.getOwnerActor(), out);
    return out;
}

// The line record of a swing or chop.
WarningIndicatorDef lineRecord(float length, float width, float damage, float param, float seconds)
{
    WarningIndicatorDef def = areaRecord();
    def.mLineLength = G::makeFloatValue(length);
    def.mLineHalfWidth = G::makeFloatValue(width);
    def.mDamage = G::makeFloatValue(damage);
    def.mOpacity = G::makeFloatValue(param);
    def.mDuration = G::makeFloatValue(seconds);
    def.mbOnOwner = 1;
    return def;
}

void appendLineWarnings(G::AbilityIfParams (&branches)[kTierCount], const WarningIndicatorDef (&defs)[kTierCount])
{
    perTier(branches, kDownward, [&](Tier tier, G::Timeline& then) {
        // Works on a copy, so the caller's record stays as it was for appendLineHits, which reads
        // the same array later.
        WarningIndicatorDef def = defs[tier];
        then.append(nested(WarningIndicators::spawnLine(def, WarningIndicators::kUseRecordRotation)));
    });
}

// Per tier, second elite first: the line hit, the effect and the sound.
void appendLineHits(G::AbilityIfParams (&branches)[kTierCount], const WarningIndicatorDef (&defs)[kTierCount],
                    const char* path, const float (&sizes)[kTierCount], const char* bossSound, bool atRate)
{
    perTier(branches, kDownward, [&](Tier tier, G::Timeline& then) {
        // Takes its length, width and damage from the record that drew the warning. The projection
        // scale is passed in separately, to match the projection-scaled effect added next.
        then.append(nested(TargetQuery::fromDefinitionLine(defs[tier], true,
                                                           WarningIndicators::kUseRecordRotation,
                                                           &EnemyScaling::projectionScale)));
        const G::PfxParams pfx = attackEffect(path, sizes[tier], atRate);
        add(then, AttackStep::kPlayPfx, &pfx);
        // Only the second elite uses the boss sound; the plain tier and the first elite share the
        // heavy swing.
        const G::SoundParams swing = sound(tier == kElite2 ? bossSound : kSwingHeavy);
        add(then, AttackStep::kSound3D, &swing);
    });
}

// A plain warning circle on the caster (the spin's).
G::TimelineElementList spinCircle(float radius, float seconds, float param)
{
    // No damage is set, because this circle only warns. The spin's damage comes from
    // appendSpinPass, which searches with its own radius, so the radii given here (3.6 and 3.2)
    // must follow the ones used there.
    WarningIndicatorDef def = areaRecord();
    def.mRadius = G::makeFloatValue(radius);
    def.mDuration = G::makeFloatValue(seconds);
    def.mOpacity = G::makeFloatValue(param);
    def.mbOnOwner = 1;
    return WarningIndicators::spawn(def);
}

// One pass of the spin chase.
void appendSpinPass(G::Timeline& list, bool champion, uint32_t i)
{
    // A pass chases first and strikes second, and both halves use the ability's one selection. It
    // starts by putting the ability's target there, because spinPoint reads the first selected
    // actor as its destination.
    add(list, kAddTarget, nullptr);
    if (!champion) {
        G::AbilityIfParams none;
        none.mpCondition = Steps::selectionCount(0, 0);
        G::SelectActorsParams quarry;
        quarry.setCircleFilter(&EnemyQueries::pursuitQuery, 0);
        // Sorting from the caster decides who comes first in the selection, and the first actor is
        // the one the dash heads for. A champion pass has no such search and relies on the
        // ability's target alone.
        quarry.mpfnSortPoint = &fromCaster;
        none.mElse.append(create(AttackStep::kSelectActorsFromFilter, &quarry));
        add(list, AttackStep::kIf, &none);
    }
    G::TypedVector point;
    point.setCallback(&spinPoint);
    G::DashParams pass;
    // Falls by 0.2 with each pass and must stay above zero. A champion goes from 3.4 to 0.4 over
    // 16 passes (3.4 - 0.2 * 15), the others from 2.2 to 0.4 over 10 (2.2 - 0.2 * 9). The starting
    // values equal the seconds of the spin's warning circles, so a new pass count means new
    // numbers in both places.
    const float speed = (champion ? 3.4f : 2.2f) - 0.2f * float(i);
    pass.setDestinationPointRaw(point, G::makeFloatValue(speed), G::makeFloatValue(champion ? -2.0f : -0.75f));
    pass.mbSkipBlockerCheck = 0;
    add(list, AttackStep::kDash, &pass);
    // The chased actor has to leave the selection before the search below. Left in, it could take
    // the damage of this pass without standing inside the radius.
    add(list, AttackStep::kClearSelection, nullptr);
    const G::SoundParams rep = sound(champion ? "event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Sword_Spin_Rep"
                                              : "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_Swing_Heavy_Rep");
    add(list, AttackStep::kSound3D, &rep);
    // The one radius serves the search and, through the buff's first value, the size of the
    // hurricane effect, so the picture follows the area that hurts.
    const float radius = champion ? 3.6f : 3.2f;
    G::SelectActorsParams around;
    around.setCircleFilter(EnemyQueries::meleeFilter, 32);
    around.setRadius(radius).setRadiusScale(projectionSize());
    add(list, AttackStep::kSelectActorsFromFilter, &around);
    // Applied anew in every pass. The first pass starts the effect, and the later ones reach the
    // buff's reapply trigger, which extends its duration, so the hurricane lasts as long as passes
    // keep coming.
    G::ApplyBuffParams hurricane = held(kSpinVfxBuff);
    hurricane.mFloatParam1 = G::makeFloatValue(radius);
    hurricane.mFloatParam2 = projectionSize();
    add(list, AttackStep::kApplyBuff, &hurricane);
    DealDamageParams deal;
    deal.init();
    // The amount is per pass. An enemy caught by all of them takes 16 * 2.0 = 32 from a champion
    // and 10 * 1.2 = 12 from the others, before the multiplier.
    deal.setAmount(G::makeFloatValue(champion ? 2.0f : 1.2f));
    G::TypedValue32 factor;
    factor.setCallback(&TargetQuery::damageScaleWithThorn);
    deal.setMultiplier(factor);
    deal.setDamageFlags(8192);
    deal.mTargetChoice = 1;
    add(list, AttackStep::kDealDamage, &deal);
    // Empties the selection for the next pass. Otherwise an enemy struck here could still be first
    // in it, and the next dash would head for that enemy and not for the ability's target.
    add(list, AttackStep::kClearSelection, nullptr);
    // A fixed wait, unlike the scaled waits of the other attacks, so the beat of the spin stays at
    // 0.2. The passes take 16 * 0.2 = 3.2 for a champion and 10 * 0.2 = 2.0 otherwise.
    const G::ValueSource wait = fixedWait(0.2f);
    add(list, AttackStep::kTime, &wait);
}

// The hurricane's size and multiplier, read from the buff's first two
// values when the effect starts.
G::ValueWord hurricaneSize(G::EvalContext& context)
{
    const G::CBuff* buff = context.getOwnerBuff();
    // The first value is the hit radius that appendSpinPass stored, 3.6 or 3.2. Without a buff the
    // size is 0.
    return G::ValueWord::ofFloat(kHurricaneFactor * (buff ? buff->getFloatParam1() : 0.0f));
}
G::ValueWord hurricaneScale(G::EvalContext& context)
{
    const G::CBuff* buff = context.getOwnerBuff();
    // The second value is the projection size stored by appendSpinPass. Without a buff the factor
    // is a neutral 1.
    return G::ValueWord::ofFloat(buff ? buff->getFloatParam2() : 1.0f);
}

void appendBlock(G::BuffScript* script, const char* name, const void* record)
{
    // Accepts the null that a failed Steps::operation may give and then adds nothing. The block
    // name is hashed when this runs, so the compiler catches neither a misspelt name nor a record
    // of the wrong type.
    if (script)
        script->addBlocks(G::createBuildingBlocks(hashFnv1a(name), record));
}

} // namespace

void advanceStoredPoint(G::TimelineContext& context)
{
    // Runs between the leap's dash, which is told to keep its position under kStoredPointKey, and
    // the step that spawns the locator at the landing point. Moving the stored point here
    // therefore moves the warning and the impact too. Without ability memory there is nothing to
    // move.
    G::BehaviorMemory* memory = context.resolveVariables(G::kScopeAbility);
    if (!memory)
        return;
    // Stays the starting point if no position was stored. The value is copied out with memcpy
    // because the memory hands back an untyped pointer.
    Vector3 point = Vector3::kZero;
    if (const void* stored = memory->find(EffectsLocator::kStoredPointKey, false))
        std::memcpy(&point, stored, sizeof point);
    if (const G::CActor* caster = context.getOwnerActor()) {
        Vector3 f = caster->getForward();
        const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
        // Falls back to the x axis when the facing has almost no length, which avoids a division
        // by zero.
        f = length < 1.1920929e-7f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{f.x / length, f.y / length, f.z / length};
        // Pushes the point ahead of the caster by slightly more than its own radius: a radius of
        // 0.5 gives a step of 0.55.
        const float step = 1.1f * caster->mRadius;
        point = {point.x + f.x * step, point.y + f.y * step, point.z + f.z * step};
    }
    // Writes back even without a caster; the point is then unchanged, or zero if none was stored.
    if (void* slot = memory->find(EffectsLocator::kStoredPointKey, true))
        std::memcpy(slot, &point, sizeof point);
}

void spinChaseDestination(G::BlockContextRef context, G::CActor* actor, Vector3& out)
{
    // Tries three sources in turn: the first selected actor's position, a point 3 ahead of the
    // caster, and the zero vector when there is no caster. out is written on every path. The
    // ability may be null and is checked before each use.
    G::TimelineContext* ability = context.ability();
    if (ability && ability->getSelectedCount() > 0)
        if (const G::CActor* first = ability->getSelectedActor(0)) {
            out = first->getPosition();
            return;
        }
    // The ability's owner takes precedence; the actor passed in serves only when there is no
    // ability or it has no owner.
    const G::CActor* caster = ability && ability->getOwnerActor() ? ability->getOwnerActor() : actor;
    if (!caster) {
        out = Vector3::kZero;
        return;
    }
    Vector3 f = caster->getForward();
    const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    f = length < 1.1920929e-7f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{f.x / length, f.y / length, f.z / length};
    const Vector3 p = caster->getPosition();
    // With no one to chase, the spin keeps moving straight on: a caster at (10, 0, 0) facing along
    // x gets (13, 0, 0).
    out = {p.x + 3.0f * f.x, p.y + 3.0f * f.y, p.z + 3.0f * f.z};
}

void buildSwordBreakerSwingAttack(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    constexpr float kLength[kTierCount] = {5.0f, 5.5f, 6.5f};
    constexpr float kWidth[kTierCount] = {0.4f, 0.5f, 0.6f};
    constexpr float kFirstDamage[kTierCount] = {3.0f, 4.0f, 5.0f};
    constexpr float kFirstParam[kTierCount] = {0.25f, 0.35f, 0.45f};
    constexpr float kSecondDamage[kTierCount] = {5.0f, 6.0f, 7.0f};
    constexpr float kSecondParam[kTierCount] = {0.35f, 0.45f, 0.55f};
    constexpr float kTurn[kTierCount] = {30.0f, 40.0f, 50.0f};
    constexpr float kSizes[kTierCount] = {5.0f, 5.5f, 6.5f};
    WarningIndicatorDef first[kTierCount];
    WarningIndicatorDef second[kTierCount];
    // Both strikes share their length and width and differ in damage, opacity and duration. The
    // durations match the waits below, 0.5 for the wind-up and 0.6 between the strikes, so each
    // warning ends as its strike lands. Change a wait and its duration together.
    for (uint32_t t = 0; t < kTierCount; ++t) {
        first[t] = lineRecord(kLength[t], kWidth[t], kFirstDamage[t], kFirstParam[t], 0.5f);
        second[t] = lineRecord(kLength[t], kWidth[t], kSecondDamage[t], kSecondParam[t], 0.6f);
    }
    add(list, AttackStep::kLockMovement, &kLockMovement);
    add(list, AttackStep::kLockAbilities, &kLockAbilities);
    const G::FacingParams aim = facing(true, false);
    add(list, AttackStep::kSetFacingDirection, &aim);
    G::AbilityIfParams turns[kTierCount];
    perTier(turns, kUpward, [&](Tier tier, G::Timeline& then) {
        // Higher tiers follow the target faster. The lifetime of 10 is far longer than the
        // wind-up, so the tracking ends with the release step and not by running out.
        const G::FacingParams turn = turnValue(kTurn[tier], 10.0f, false);
        add(then, AttackStep::kSetFacingDirection, &turn);
    });
    for (auto& branch : turns)
        add(list, AttackStep::kIf, &branch);
    G::AbilityIfParams warnings[kTierCount];
    appendLineWarnings(warnings, first);
    for (auto& branch : warnings)
        add(list, AttackStep::kIf, &branch);
    const G::ApplyBuffParams engaged = held("Buff_Engaged");
    add(list, AttackStep::kApplyBuff, &engaged);
    const G::ShaderFlashParams glow = flash(0.35f);
    const G::PlayAnimationParams swing = animation(kSwingAnimation);
    const G::ValueSource windup = scaledWait(0.5f);
    AttackStep::appendTimelineElements(list, ElementRecord{PresentationKind::kShaderFlash, &glow},
                                       ElementRecord{AttackStep::kPlayAnimation, &swing},
                                       ElementRecord{AttackStep::kTime, &windup});
    // Stops the turning right before the first strike. No later step starts it again, so the
    // second warning and the second strike keep the direction of the first.
    const G::FacingParams release = turnValue(0.0f, 0.0f, true);
    add(list, AttackStep::kSetFacingDirection, &release);
    add(list, AttackStep::kCallback, &kMarker);
    G::AbilityIfParams firstHits[kTierCount];
    appendLineHits(firstHits, first, kTwoHitA, kSizes, kBossSwing, true);
    for (auto& branch : firstHits)
        add(list, AttackStep::kIf, &branch);
    const G::ShakeCameraParams light = shake(1);
    add(list, AttackStep::kShakeCamera, &light);
    // Added after the first hits, so the second line shows only once the first strike has landed.
    G::AbilityIfParams secondWarnings[kTierCount];
    appendLineWarnings(secondWarnings, second);
    for (auto& branch : secondWarnings)
        add(list, AttackStep::kIf, &branch);
    const G::ValueSource between = scaledWait(0.6f);
    add(list, AttackStep::kTime, &between);
    G::AbilityIfParams secondHits[kTierCount];
    appendLineHits(secondHits, second, kTwoHitB, kSizes, kBossSwing, true);
    for (auto& branch : secondHits)
        add(list, AttackStep::kIf, &branch);
    // Together with the two waits above, the attack lasts 0.5 + 0.6 + 0.2 + 0.8 = 2.1 before
    // scaling. The second shake comes 0.2 after its strike, while the first follows its strike at
    // once.
    const G::ValueSource settle = scaledWait(0.2f);
    const G::ValueSource recover = scaledWait(0.8f);
    // A separate record, because an element takes over the one it is given; the first shake's
    // record is not used twice.
    const G::ShakeCameraParams lightAgain = shake(1);
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kTime, &settle},
                                       ElementRecord{AttackStep::kShakeCamera, &lightAgain},
                                       ElementRecord{AttackStep::kTime, &recover},
                                       ElementRecord{AttackStep::kLockAbilities, &kReleaseAbilities},
                                       ElementRecord{AttackStep::kLockMovement, &kUnlockMovement});
}

void buildSwordBreakerOverhead(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    constexpr float kLength[kTierCount] = {5.0f, 6.25f, 7.5f};
    constexpr float kWidth[kTierCount] = {0.6f, 0.75f, 0.9f};
    constexpr float kDamage[kTierCount] = {6.0f, 10.0f, 15.0f};
    constexpr float kParam[kTierCount] = {0.45f, 0.65f, 0.85f};
    constexpr float kTurn[kTierCount] = {80.0f, 120.0f, 160.0f};
    constexpr float kSizes[kTierCount] = {5.0f, 6.25f, 7.5f};
    WarningIndicatorDef defs[kTierCount];
    for (uint32_t t = 0; t < kTierCount; ++t)
        defs[t] = lineRecord(kLength[t], kWidth[t], kDamage[t], kParam[t], 0.7f);
    add(list, AttackStep::kLockMovement, &kLockMovement);
    add(list, AttackStep::kLockAbilities, &kLockAbilities);
    const G::FacingParams aim = facing(true, false);
    add(list, AttackStep::kSetFacingDirection, &aim);
    G::AbilityIfParams turns[kTierCount];
    perTier(turns, kUpward, [&](Tier tier, G::Timeline& then) {
        // Turns much faster than the swing attack, so sidestepping early in the wind-up helps
        // little. The window opens when the release step stops the turning, about 0.1 before the
        // hit.
        const G::FacingParams turn = turnValue(kTurn[tier], 10.0f, false);
        add(then, AttackStep::kSetFacingDirection, &turn);
    });
    for (auto& branch : turns)
        add(list, AttackStep::kIf, &branch);
    G::AbilityIfParams warnings[kTierCount];
    perTier(warnings, kDownward, [&](Tier tier, G::Timeline& then) {
        WarningIndicatorDef def = defs[tier];
        then.append(nested(WarningIndicators::spawnLine(def, WarningIndicators::kUseRecordRotation)));
        // Only the second elite announces the chop with a sound; the other tiers show the line
        // alone.
        if (tier == kElite2) {
            const G::SoundParams prep = sound(kShadowPrep03);
            add(then, AttackStep::kSound3D, &prep);
        }
    });
    for (auto& branch : warnings)
        add(list, AttackStep::kIf, &branch);
    const G::ApplyBuffParams engaged = held("Buff_Engaged");
    add(list, AttackStep::kApplyBuff, &engaged);
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams chop = animation(kOverheadAnimation);
    const G::ValueSource windup = scaledWait(0.6f);
    const G::FacingParams release = turnValue(0.0f, 0.0f, true);
    // Built from its bits because the literal 0.1f is a slightly different float (0x3dcccccd).
    const G::ValueSource shortWait = scaledWait(std::bit_cast<float>(kOverheadWaitBits));
    AttackStep::appendTimelineElements(list, ElementRecord{PresentationKind::kShaderFlash, &glow},
                                       ElementRecord{AttackStep::kPlayAnimation, &chop},
                                       ElementRecord{AttackStep::kTime, &windup},
                                       ElementRecord{AttackStep::kSetFacingDirection, &release},
                                       ElementRecord{AttackStep::kTime, &shortWait},
                                       ElementRecord{AttackStep::kCallback, &kMarker});
    G::AbilityIfParams hits[kTierCount];
    // The last argument leaves the effect off the attack rate; the swing attack passes true here.
    appendLineHits(hits, defs, kOverheadPfx, kSizes, "event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Sword_Chop", false);
    for (auto& branch : hits)
        add(list, AttackStep::kIf, &branch);
    const G::ShakeCameraParams heavy = shake(3);
    // The chop is paid for with the longest recovery of the unit's attacks, 1.2 against 0.8 for
    // the others.
    const G::ValueSource recover = scaledWait(1.2f);
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kShakeCamera, &heavy},
                                       ElementRecord{AttackStep::kTime, &recover},
                                       ElementRecord{AttackStep::kLockAbilities, &kReleaseAbilities},
                                       ElementRecord{AttackStep::kLockMovement, &kUnlockMovement});
}

void buildSwordBreakerSlash(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    constexpr float kReach[kTierCount] = {4.5f, 5.0f, 5.5f};
    constexpr float kDamage[kTierCount] = {5.0f, 6.5f, 8.0f};
    constexpr float kSizes[kTierCount] = {4.5f, 5.0f, 5.5f};
    // Builds a fresh record for each use. The warning and the hit both call it, so they cannot
    // drift apart in angle, reach or damage.
    const auto record = [&](Tier tier) {
        WarningIndicatorDef def = areaRecord();
        def.mConeAngle = 120.0f;
        // Replaces the 3 set by areaRecord and goes with the 120-degree angle above; change the
        // two together.
        def.mConeAngleIndex = 2;
        def.mConeRadius = G::makeFloatValue(kReach[tier]);
        def.mDamage = G::makeFloatValue(kDamage[tier]);
        def.mDuration = G::makeFloatValue(0.9f);
        def.mOpacity = G::makeFloatValue(0.6f);
        def.mbOnOwner = 1;
        return def;
    };
    add(list, AttackStep::kLockMovement, &kLockMovement);
    add(list, AttackStep::kLockAbilities, &kLockAbilities);
    // The only facing step of the slash. No turn rate is set afterwards, unlike in the swing and
    // overhead attacks.
    const G::FacingParams aim = facing(true, true);
    add(list, AttackStep::kSetFacingDirection, &aim);
    G::AbilityIfParams warnings[kTierCount];
    perTier(warnings, kDownward, [&](Tier tier, G::Timeline& then) {
        WarningIndicatorDef def = record(tier);
        then.append(nested(WarningIndicators::spawnCone(def)));
    });
    for (auto& branch : warnings)
        add(list, AttackStep::kIf, &branch);
    const G::ApplyBuffParams engaged = held("Buff_Engaged");
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams slash = animation(kSlashAnimation);
    const G::ValueSource windup = scaledWait(0.9f);
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kApplyBuff, &engaged},
                                       ElementRecord{PresentationKind::kShaderFlash, &glow},
                                       ElementRecord{AttackStep::kPlayAnimation, &slash},
                                       ElementRecord{AttackStep::kTime, &windup});
    G::AbilityIfParams effects[kTierCount];
    perTier(effects, kDownward, [&](Tier tier, G::Timeline& then) {
        // kSizes repeats the values of kReach, so the drawn arc ends where the hit ends. Keep the
        // two tables equal.
        const G::PfxParams pfx = attackEffect(kAttackPfx, kSizes[tier], true);
        add(then, AttackStep::kPlayPfx, &pfx);
    });
    for (auto& branch : effects)
        add(list, AttackStep::kIf, &branch);
    // The effect starts 0.1 before the damage. The hit therefore lands at 0.9 + 0.1 = 1.0 before
    // scaling, just after the warning's 0.9 has run out.
    const G::ValueSource strikeWait = scaledWait(0.1f);
    add(list, AttackStep::kTime, &strikeWait);
    add(list, AttackStep::kCallback, &kMarker);
    // The sound needs only two cases, so a single branch with an else-list does the work of three
    // tier branches.
    G::AbilityIfParams swing;
    swing.mpCondition = gate(kElite2);
    const G::SoundParams boss = sound(kBossSwing);
    const G::SoundParams heavy = sound(kSwingHeavy);
    add(swing.mThen, AttackStep::kSound3D, &boss);
    add(swing.mElse, AttackStep::kSound3D, &heavy);
    add(list, AttackStep::kIf, &swing);
    G::AbilityIfParams hits[kTierCount];
    perTier(hits, kDownward, [&](Tier tier, G::Timeline& then) {
        then.append(nested(TargetQuery::fromDefinition(record(tier), true, &EnemyScaling::projectionScale)));
    });
    for (auto& branch : hits)
        add(list, AttackStep::kIf, &branch);
    const G::ValueSource recover = scaledWait(0.8f);
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kTime, &recover},
                                       ElementRecord{AttackStep::kLockAbilities, &kReleaseAbilities},
                                       ElementRecord{AttackStep::kLockMovement, &kUnlockMovement});
}

void buildSwordBreakerLeapAttack(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    constexpr float kRadius[kTierCount] = {3.5f, 3.8f, 4.1f};
    constexpr float kDamage[kTierCount] = {7.0f, 9.0f, 11.0f};
    // Each size is 1.35 times the radius of its tier: 3.5 gives 4.725, 3.8 gives 5.13 and 4.1
    // gives 5.535. Recompute them when a radius changes.
    constexpr float kSizes[kTierCount] = {4.725f, 5.13f, 5.535f};
    const auto record = [&](Tier tier) {
        WarningIndicatorDef def = areaRecord();
        def.mRadius = G::makeFloatValue(kRadius[tier]);
        def.mDamage = G::makeFloatValue(kDamage[tier]);
        def.mDamageOptions = 0x802000;
        // The 0.7 appears four times: here, in the streamer's duration, in the dash and in the
        // landing wait. They describe the same flight, so change them together, or the circle and
        // the hit no longer meet the landing.
        def.mDuration = G::makeFloatValue(0.7f);
        def.mOpacity = G::makeFloatValue(0.7f);
        def.mpLocator = "Leap_Attack_Impact";
        // Places the warning on the selection and not on the caster, who is still in the air when
        // the circle appears. The warnings must therefore come before the step that clears the
        // selection.
        def.mbOnSelected = 1;
        def.mbOnOwner = 0;
        return def;
    };
    add(list, AttackStep::kLockMovement, &kLockMovement);
    add(list, AttackStep::kLockAbilities, &kLockAbilities);
    const G::FacingParams aim = facing(true, false);
    const G::ApplyBuffParams engaged = held("Buff_Engaged");
    const G::ApplyBuffParams stance = held("Buff_IncreaseStance");
    const G::ShaderFlashParams glow = flash(0.35f);
    const G::PlayAnimationParams crouch = animation(kLeapAnimation);
    const G::ValueSource windup = scaledWait(0.4f);
    G::PfxParams dust;
    dust.setPath(kDustPfx);
    dust.setAttachOrigin();
    dust.setFollow(false);
    const G::FacingParams once = facing(false, true);
    G::PfxParams streamer;
    streamer.setPath(kStreamerPfx);
    streamer.setJoint("weapon_l_jnt");
    streamer.setDuration(0.7f).setSpeed(attackRate()).setColorFloat(0.2f, 0.2f, 0.2f).setScale(0.55f);
    streamer.setAlpha(0.25f).setKillAtEnd(false);
    const G::SoundParams leapSound = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Leap");
    const G::SoundParams prep = sound(kShadowPrep03);
    G::DashParams leap;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    // The time scale of the warnings also drives the dash, so the flight and the circle that
    // announces it stretch alike.
    leap.setDestinationCallback(&EnemyQueries::abilityTargetPoint, -2.0f, false).setDuration(0.7f).setRateScale(scale);
    // The dash puts its position under the key that advanceStoredPoint reads and rewrites. The
    // order dash, advance, spawn has to hold: an earlier callback would work on a point that is
    // not there yet.
    leap.setFollowNavMesh(true).setSkipWallCheck(true).setPositionVariable(EffectsLocator::kStoredPointKey);
    const G::TimelineCallbackParams advance{&advanceStoredPoint};
    AttackStep::appendTimelineElements(
        list, ElementRecord{AttackStep::kSetFacingDirection, &aim}, ElementRecord{AttackStep::kApplyBuff, &engaged},
        ElementRecord{AttackStep::kApplyBuff, &stance}, ElementRecord{PresentationKind::kShaderFlash, &glow},
        ElementRecord{AttackStep::kPlayAnimation, &crouch}, ElementRecord{AttackStep::kTime, &windup},
        ElementRecord{AttackStep::kPlayPfx, &dust}, ElementRecord{AttackStep::kSetFacingDirection, &once},
        ElementRecord{AttackStep::kPlayPfx, &streamer}, ElementRecord{AttackStep::kSound3D, &leapSound},
        ElementRecord{AttackStep::kSound3D, &prep}, ElementRecord{AttackStep::kDash, &leap},
        ElementRecord{AttackStep::kCallback, &advance});
    // Reads the point after it was moved forward, so the impact lies slightly ahead of where the
    // dash is aimed.
    list.append(nested(EffectsLocator::spawnAtLandingPoint(0, 0.0f, 0.0f)));
    G::AbilityIfParams warnings[kTierCount];
    perTier(warnings, kDownward, [&](Tier tier, G::Timeline& then) {
        WarningIndicatorDef def = record(tier);
        then.append(nested(WarningIndicators::spawn(def)));
    });
    for (auto& branch : warnings)
        add(list, AttackStep::kIf, &branch);
    add(list, AttackStep::kClearSelection, nullptr);
    const G::ValueSource land = scaledWait(0.7f);
    add(list, AttackStep::kTime, &land);
    // Sits after the landing wait and before the impact, so intangibility on the caster is not cut
    // short during the flight and is gone when the blow lands.
    const G::CancelBuffParams tangible{hashFnv1a("Buff_Intangibility"), 1, G::kTargetsOwner};
    add(list, kCancelBuff, &tangible);
    add(list, AttackStep::kCallback, &kMarker);
    const G::ShakeCameraParams light = shake(1);
    add(list, AttackStep::kShakeCamera, &light);
    G::AbilityIfParams impacts[kTierCount];
    perTier(impacts, kDownward, [&](Tier tier, G::Timeline& then) {
        then.append(
            nested(TargetQuery::fromDefinitionCircle(record(tier), true, &EnemyScaling::projectionScale)));
        // The false drops the effect's second option, which the unit's other attack effects keep.
        const G::PfxParams pfx = attackEffect(kLeapPfx, kSizes[tier], true, false);
        add(then, AttackStep::kPlayPfx, &pfx);
        const G::SoundParams swing = sound(tier == kElite2 ? kBossSwing : kSwingHeavy);
        add(then, AttackStep::kSound3D, &swing);
    });
    for (auto& branch : impacts)
        add(list, AttackStep::kIf, &branch);
    const G::ValueSource recover = scaledWait(0.8f);
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kTime, &recover},
                                       ElementRecord{AttackStep::kLockAbilities, &kReleaseAbilities},
                                       ElementRecord{AttackStep::kLockMovement, &kUnlockMovement});
}

void buildSwordBreakerSpinAttack(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    add(list, AttackStep::kLockMovement, &kLockMovement);
    add(list, AttackStep::kLockAbilities, &kLockAbilities);
    const G::ApplyBuffParams engaged = held("Buff_Engaged");
    add(list, AttackStep::kApplyBuff, &engaged);
    G::ApplyBuffParams slowChampion = held("Buff_SelfSlow");
    slowChampion.mFloatParam1 = G::makeFloatValue(0.32f);
    G::ApplyBuffParams slow = held("Buff_SelfSlow");
    // A champion passes the smaller value, 0.32 against 0.4. Both buffs are held, so the slow goes
    // away with the ability.
    slow.mFloatParam1 = G::makeFloatValue(0.4f);
    // Each element takes its record over: one record per stance element.
    const G::ApplyBuffParams stance = held("Buff_IncreaseStance");
    const G::ApplyBuffParams laterStance = held("Buff_IncreaseStance");
    {
        G::AbilityIfParams opening;
        opening.mpCondition = gate(kElite2);
        // The first of two warnings. It lasts 0.8, the same as the wind-up wait below, and the
        // circle for the spin itself follows when that wait is over.
        opening.mThen.append(nested(spinCircle(3.6f, 0.8f, 0.8f)));
        add(opening.mThen, AttackStep::kApplyBuff, &slowChampion);
        add(opening.mThen, AttackStep::kApplyBuff, &stance);
        opening.mElse.append(nested(spinCircle(3.2f, 0.8f, 0.6f)));
        add(opening.mElse, AttackStep::kApplyBuff, &slow);
        add(list, AttackStep::kIf, &opening);
    }
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams gather = animation(kSpinStartAnimation);
    const G::SoundParams prep = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Prep_02");
    const G::ValueSource windup = scaledWait(0.8f);
    AttackStep::appendTimelineElements(list, ElementRecord{PresentationKind::kShaderFlash, &glow},
                                       ElementRecord{AttackStep::kPlayAnimation, &gather},
                                       ElementRecord{AttackStep::kSound3D, &prep},
                                       ElementRecord{AttackStep::kTime, &windup});
    {
        G::AbilityIfParams circle;
        circle.mpCondition = gate(kElite2);
        // Covers all passes and 0.2 more: 16 * 0.2 + 0.2 = 3.4 for a champion, 10 * 0.2 + 0.2 =
        // 2.2 for the others. Changing the pass counts below means changing these durations.
        circle.mThen.append(nested(spinCircle(3.6f, 3.4f, 0.8f)));
        circle.mElse.append(nested(spinCircle(3.2f, 2.2f, 0.6f)));
        add(list, AttackStep::kIf, &circle);
    }
    {
        G::AbilityIfParams later;
        later.mpCondition = gate(kElite2);
        // The then-list stays empty because a champion already took the stance at the start of the
        // wind-up. The other tiers get it only now, so they go through the wind-up without it.
        add(later.mElse, AttackStep::kApplyBuff, &laterStance);
        add(list, AttackStep::kIf, &later);
    }
    add(list, AttackStep::kCallback, &kMarker);
    {
        G::AbilityIfParams start;
        start.mpCondition = gate(kElite2);
        const G::SoundParams boss = sound("event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Sword_SpinStart");
        const G::SoundParams plain = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_Swing_SpinStart");
        add(start.mThen, AttackStep::kSound3D, &boss);
        add(start.mElse, AttackStep::kSound3D, &plain);
        add(list, AttackStep::kIf, &start);
    }
    const G::PlayAnimationParams spin = animation(kSpinAnimation, 3);
    add(list, AttackStep::kPlayAnimation, &spin);
    {
        G::AbilityIfParams chase;
        chase.mpCondition = gate(kElite2);
        // All passes are laid out in advance, each with its own index for the falling dash value.
        // Each one adds its elements to the list, so a higher count makes a longer timeline and
        // not a loop at run time.
        for (uint32_t i = 0; i < 16; ++i)
            appendSpinPass(chase.mThen, true, i);
        for (uint32_t i = 0; i < 10; ++i)
            appendSpinPass(chase.mElse, false, i);
        add(list, AttackStep::kIf, &chase);
    }
    G::DashParams hold;
    // Holds the caster in place for the same 0.8 as the settle wait, so it does not slide on after
    // the last chase dash.
    hold.setStayInPlace(0.8f);
    const G::PlayAnimationParams end = animation(kSpinEndAnimation, 2);
    // The buff is held and would end with the ability anyway. Cancelling it here stops the
    // hurricane before the 0.8 of settling and fires the buff's cancel trigger, which plays the
    // closing sound.
    const G::CancelBuffParams calm{hashFnv1a(kSpinVfxBuff), 1, G::kTargetsOwner};
    const G::ValueSource settle = fixedWait(0.8f);
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kDash, &hold},
                                       ElementRecord{AttackStep::kPlayAnimation, &end},
                                       ElementRecord{kCancelBuff, &calm}, ElementRecord{AttackStep::kTime, &settle},
                                       ElementRecord{AttackStep::kLockAbilities, &kReleaseAbilities},
                                       ElementRecord{AttackStep::kLockMovement, &kUnlockMovement});
}

void buildSwordBreakerSpinVfxBuff(G::CBuff* buff)
{
    if (!buff)
        return;
    // Each trigger gets its own script, and each script is checked for null before use. The effect
    // belongs to the trigger that runs while the buff is active, so it needs no stop step of its
    // own.
    G::WhileActiveTrigger active;
    active.setRestartOnChange();
    if (G::BuffScript* script = Steps::operation(buff, active)) {
        G::PfxParams hurricane;
        hurricane.setPath(kHurricanePfx);
        hurricane.setAttachOrigin();
        hurricane.setAbsoluteScale();
        hurricane.setKillAtEnd(true);
        hurricane.setColor(kColour);
        hurricane.setColorParameter("Color2", kSecondColour);
        G::TypedValue32 size;
        // Size and multiplier are callbacks and not fixed numbers, because the radius and
        // projection size are known only once appendSpinPass has applied the buff. A radius of 3.6
        // gives 3.6 * kHurricaneFactor, which is then multiplied by the projection size.
        size.setCallback(&hurricaneSize);
        G::TypedValue32 multiplier;
        multiplier.setCallback(&hurricaneScale);
        hurricane.setScale(size).setRadiusFactor(multiplier);
        appendBlock(script, "BB_PlayPfx", &hurricane);
    }
    // The spin applies the buff again in every pass; this answers by extending the running buff.
    // Without it, the hurricane could run out in the middle of the spin.
    if (G::BuffScript* script = Steps::operation(buff, G::OnReapplyTrigger()))
        appendBlock(script, "BB_ExpandDuration", nullptr);
    if (G::BuffScript* script = Steps::operation(buff, G::OnApplyTrigger())) {
        const G::SoundParams loop = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_Swing_SpinLoop");
        appendBlock(script, "BB_Sound3D", &loop);
    }
    // Fires when the spin's closing step cancels the buff, so the end sound falls on the end of
    // the last pass and not on the end of the ability.
    if (G::BuffScript* script = Steps::operation(buff, G::OnCancelTrigger())) {
        const G::SoundParams end = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_SpinEnd");
        appendBlock(script, "BB_Sound3D", &end);
    }
}

namespace {

G::AbilityDefinitionRecord gAbilities[] = {
    {"SwordBreaker_Swing_Attack", &abilityThunk<&buildSwordBreakerSwingAttack>, nullptr},
    {"SwordBreaker_Swing_AttackOverhead", &abilityThunk<&buildSwordBreakerOverhead>, nullptr},
    {"SwordBreaker_Swing_AttackSlash", &abilityThunk<&buildSwordBreakerSlash>, nullptr},
    {"SwordBreaker_Leap_Attack", &abilityThunk<&buildSwordBreakerLeapAttack>, nullptr},
    {"SwordBreaker_Spin_Attack", &abilityThunk<&buildSwordBreakerSpinAttack>, nullptr},
};
// Uses the same constant as the steps that apply and cancel the buff, so a new name has to be set
// in one place only.
G::BuffDefinitionRecord gBuffs[] = {
    {kSpinVfxBuff, &buffThunk<&buildSwordBreakerSpinVfxBuff>, nullptr},
};

struct Linker {
    Linker()
    {
        // The shared statics come first, then the abilities and the buff. The abilities refer to
        // the buff by name or hash and not by pointer, so linking them first leaves nothing
        // dangling.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};
// Defined after both tables, so they are initialized when its constructor runs.
const Linker gLinker;

} // namespace

// Views of the static tables, not copies; they stay valid for as long as the program runs.
UnitLinks links() { return {gAbilities, gBuffs}; }

} // namespace Kiv::Solvane::SwordBreaker
