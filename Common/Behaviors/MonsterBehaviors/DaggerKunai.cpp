// The dagger fighter's kunai fans and lanes, the kunai shot, and the
// blink-to abilities.
#include "Common/Behaviors/MonsterBehaviors/DaggerKunai.h"

#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerShots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <iterator>

namespace Kiv::Solvane::DaggerKunai {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using AttackStep::ElementRecord;

namespace {

constexpr const char* kKunaiCore = "build://Effects/Characters/Vonnels/Tools/Kunai/Kunai_Core/Kunai_Core.pfx";
constexpr const char* kKunaiTrail = "build://Effects/Characters/Vonnels/Tools/Kunai/Kunai_Trail/Kunai_Trail.pfx";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kChargePfx = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kMuzzlePfx = "build://Effects/Prototyping/FromEmberwake/ProjectileMuzzle/ProjectileMuzzle.pfx";
constexpr const char* kSmokePfx =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";
constexpr uint32_t kSpreadAnimation = 0x3fb12ae1;    // "kunai_spread_slow"
constexpr uint32_t kForwardAnimation = 0x948e9028;   // "kunai_forward_fast"
constexpr uint32_t kDisappearAnimation = 0xecf43e08; // "smokebomb_disappear"
constexpr uint32_t kReappearAnimation = 0x07289bdb;  // "smokebomb_reappear"
constexpr float kPi = 3.14159265358979f;
// With kNearAngleBase this maps a 31-bit draw onto -1/60 to 1/6 of a half turn: a draw of 0 gives
// -3 degrees and one near 2^31 gives almost +30. drawBlinkAngle multiplies the result by pi.
constexpr float kNearAngleScale = 8.537124e-11f;
constexpr float kNearAngleBase = 0.016666668f;

// The kinds for appendThrowTail, in the order of the tail array in assembleThrow. The wait leads,
// so the marker, sound and muzzle effect happen together at the throw.
constexpr uint32_t kTailKinds[4] = {AttackStep::kTime, AttackStep::kCallback, AttackStep::kSound3D,
                                    AttackStep::kPlayPfx};
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
constexpr uint32_t kQueue = hashFnv1a("AB_QueueAbility");
constexpr uint32_t kTeleport = hashFnv1a("AB_Teleport");
// One kind per record of buildBlinkTo, matched by index alone. The records are untyped pointers,
// so a shifted entry would make an element read a record of the wrong type without a compile
// error.
constexpr uint32_t kBlinkKinds[23] = {
    AttackStep::kLockMovement, AttackStep::kLockAbilities, AttackStep::kSetFacingDirection,
    PresentationKind::kShaderFlash, AttackStep::kSound3D,  AttackStep::kPlayAnimation,
    AttackStep::kTime,         AttackStep::kSound3D,       AttackStep::kPlayPfx,
    AttackStep::kApplyBuff,    AttackStep::kApplyBuff,     AttackStep::kTime,
    AttackStep::kSetFacingDirection, AttackStep::kTime,    kTeleport,
    AttackStep::kSetFacingDirection, AttackStep::kSound3D, AttackStep::kPlayPfx,
    AttackStep::kSound3D,      AttackStep::kIf,            kQueue,
    AttackStep::kLockAbilities, AttackStep::kLockMovement,
};
static_assert(kAddTarget != 0);

// Both arguments false leave the record as mode 0 set it up. Each true argument then changes one
// option, so the four combinations are independent of each other.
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

G::TimelineElement* nested(ElementList list) { return G::createTimelineElement(G::AB_BehaviorList::kHash, &list); }

// The damage factor of the enemies (with Thorn) when the kunai hits.
G::ValueWord kunaiDamageScale(G::ShotContext&) { return G::ValueWord::ofFloat(RunModifiers::heroDamageFactor(true)); }

// A warning line record of the kunai attacks.
WarningIndicatorDef lineRecord(uint32_t style, float width, float seconds, float param, const char* locator)
{
    // The line settings that don't vary between the kunai attacks, such as the length of 75, are
    // fixed here. The caller's param ends up as the opacity and its style as the colour kind.
    WarningIndicatorDef def;
    def.mConeAngleIndex = 3;
    def.mLineLength = G::makeFloatValue(75.0f);
    def.mLineHalfWidth = G::makeFloatValue(width);
    def.mColourKind = style;
    def.mDuration = G::makeFloatValue(seconds);
    def.mOpacity = G::makeFloatValue(param);
    def.mbTimeScaled = 1;
    def.mpLocator = locator;
    return def;
}

// The charge effect of the wind-up and the muzzle effect of the throw, on
// the left hand.
G::PfxParams handEffect(const char* path, uint32_t colour, float playTime, bool firstOption, float size)
{
    Effect settings;
    settings.mpPath = path;
    settings.mColour = colour;
    settings.mbSecondOption = false;
    settings.mbFirstOption = firstOption;
    settings.mPlayTime = playTime;
    settings.mSize = size;
    settings.mbProjectionScaled = true;
    settings.mbAtAttackRate = true;
    G::PfxParams pfx = effect(settings);
    pfx.setJoint("hand_l_jnt");
    return pfx;
}

// With withValueA false the launch radius keeps the record's own default, which is not the same as
// setting it to 0. The spread leaves it alone, while the forward volley uses it to give each kunai
// its own speed.
G::ShootProjectileParams kunai(uint32_t shot, uint32_t locator, float angle, float valueA, bool withValueA)
{
    G::ShootProjectileParams shoot(shot, locator);
    shoot.aimAlongFacing();
    shoot.setAngleOffsets(angle, 0.0f);
    if (withValueA)
        shoot.setRadius(valueA);
    return shoot;
}

// The wind-up, the three warning branches, the throw's tail, the three
// kunai branches and the release: 21 elements.
struct Throw {
    const char* mpWindupSound;
    uint32_t mAnimation;
    // In both attacks this equals the wind-up's fixed 0.1 plus mTailWait: 0.9 = 0.1 + 0.8 for the
    // spread and 0.5 = 0.1 + 0.4 for the forward throw. Keeping that sum makes the charge fade as
    // the kunai leave.
    float mChargeTime;
    float mTailWait;
    const char* mpThrowSound;
    float mReleaseWait;
    uint32_t mColour;
};
// Shared frame of the spread and the forward throw. The callers fill the mThen lists of both
// branch arrays, indexed by tier, and this adds the gates and puts wind-up, warnings, tail, kunai
// and release around them in playing order.
void assembleThrow(G::CAbility* ability, const Throw& shape, G::AbilityIfParams (&warnings)[kTierCount],
                   G::AbilityIfParams (&kunai)[kTierCount])
{
    G::Timeline& list = ability->mTimeline;
    EnemyTimeline::appendWindup(list, kLockAbilities, kLockMovement, facing(true, true), flash(0.45f),
                                sound(shape.mpWindupSound), animation(shape.mAnimation),
                                handEffect(kChargePfx, shape.mColour, shape.mChargeTime, true, 0.5f),
                                fixedWait(0.1f));
    // Warnings and kunai of a tier get the same gate, so lines are never shown for one tier and
    // kunai thrown for another. This must happen before the branches are appended below.
    for (uint32_t tier = 0; tier < kTierCount; ++tier) {
        warnings[tier].mpCondition = gate(Tier(tier));
        kunai[tier].mpCondition = gate(Tier(tier));
    }
    EnemyTimeline::appendGateTriple(list, warnings[0], warnings[1], warnings[2]);
    // This wait opens the tail, between the warning branches and the kunai branches. It is the
    // time in which the lines can be seen before anything flies.
    const G::ValueSource wait = scaledWait(shape.mTailWait);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams throwSound = sound(shape.mpThrowSound);
    const G::PfxParams muzzle = handEffect(kMuzzlePfx, shape.mColour, 1.0f, false, 1.0f);
    const void* tail[4] = {&wait, &marker, &throwSound, &muzzle};
    appendThrowTail(list, tail);
    EnemyTimeline::appendGateTriple(list, kunai[0], kunai[1], kunai[2]);
    EnemyTimeline::appendRelease(list, scaledWait(shape.mReleaseWait), kReleaseAbilities, kUnlockMovement);
}

// Constant conditions for the reappear branch of buildBlinkTo. They let the near and far blinks
// share one fixed element layout, with the branch switched on or off.
bool alwaysTrue(G::TimelineContext&) { return true; }
bool alwaysFalse(G::TimelineContext&) { return false; }

// Supplies the teleport's target point when it runs, so the angle is drawn anew for each blink.
// Near is a template argument because the teleport record takes a plain function. Without an
// ability the target falls back to the actor's own position, and without an actor that is the
// origin.
template <bool Near>
void blinkDestination(G::TimelineContext& context, G::CActor*, G::CActor* actor, Vector2* out)
{
    if (!out)
        return;
    const Vector3 from = actor ? actor->getPosition() : Vector3::kZero;
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : from;
    // The near blink lands 2.2 from the target and the far one 8. The angle range has to match the
    // distance, so both are chosen by the same flag.
    const Vector3 point = blinkPoint(from, target, drawBlinkAngle(Near), Near ? 2.2f : 8.0f);
    // The raw point comes from geometry alone and may lie somewhere the actor can't stand, so it
    // goes through the lookup first. Just x and z are returned; the height is dropped.
    const Vector3 reachable = actor ? G::findPointTowardActor(actor, point, 1.0f) : point;
    *out = {reachable.x, reachable.z};
}

} // namespace

// Fills in a kunai's looks and its behaviour: straight flight, damage on a hit, and a detonation
// wherever the flight ends. Looks and shot are handled separately, so a null presentation or a
// null shot skips just its own half.
void buildKunaiShot(G::CShot* shot, void* presentation, uint32_t colour, uint64_t damageFlags, float speed,
                    float lifetime, float damage, float radius)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kKunaiCore;
        visuals->mpExtraEffects[0] = kKunaiTrail;
        visuals->mTint = DaggerShots::unpack(colour);
        visuals->setFlagBytes(1, 0);
        // The record holds sizes, not factors: the drawn size of the kunai.
        visuals->mRadiusOverride = kDrawnSizeFactor * radius;
    }
    if (!shot)
        return;
    shot->setRadius(radius);
    shot->setLifetime(lifetime);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        // Turn rate 0 plus launch value B; speed plus launch value A.
        motion->mTurnRate = 0.0f;
        // This is the base speed. The forward volley adds a value of its own to it for each kunai,
        // which is how one shot definition serves several waves and rows at different speeds.
        motion->setSpeed(shot, speed);
        motion->launch(shot, 0, 0.0f, 0.0f);
        // With arrival disabled and the turn rate at 0, the kunai doesn't stop at its aim point.
        // It flies on until it meets the world or its lifetime runs out.
        motion->disableArrival();
        motion->flyStraightWhenTargetLost();
    }
    // The hit trigger plays a sound and deals damage but gets no detonation here, unlike the four
    // triggers below. The component binding comes before the blocks are added.
    if (auto* hit = DaggerShots::addTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        const G::SoundParams beep = sound(kDebugEvent);
        DaggerShots::appendBlock(hit, "SB_Sound3D", &beep);
        DealDamageParams deal;
        deal.initClearingBothChoices();
        G::TypedValue32 scale;
        // The multiplier is a callback, so the factor is looked up when the kunai hits. A change
        // between building the shot and the hit still counts, whereas the base damage is fixed
        // here.
        scale.setCallback(&kunaiDamageScale);
        deal.setAmount(G::makeFloatValue(damage)).setMultiplier(scale).setDamageFlags(damageFlags);
        DaggerShots::appendBlock(hit, "SB_DealDamage", &deal);
    }
    // One detonation for each way the flight can end: touching the world, finishing or stopping
    // the motion, or running out of lifetime. Dropping one would let that ending pass without it.
    DaggerShots::detonate(DaggerShots::addTrigger<G::ShotTrigger_WorldContact>(shot));
    DaggerShots::detonate(DaggerShots::addTrigger<G::ShotTrigger_MotionFinished>(shot));
    DaggerShots::detonate(DaggerShots::addTrigger<G::ShotTrigger_MotionStopped>(shot));
    DaggerShots::detonate(DaggerShots::addTrigger<G::ShotTrigger_Expire>(shot));
    shot->setMarked(1);
}

// Makes one warning line and one kunai per step of each tier's fan, then leaves the framing to
// assembleThrow. A fan with a count of 0 gives that tier empty branches, so its throw plays with
// no lines and no kunai.
void buildKunaiSpread(G::CAbility* ability, uint32_t shot, uint32_t style, const Fan (&fans)[3], uint32_t colour,
                      float lineWidth)
{
    if (!ability)
        return;
    G::AbilityIfParams warnings[kTierCount];
    G::AbilityIfParams throws[kTierCount];
    for (uint32_t tier = 0; tier < kTierCount; ++tier) {
        const Fan& fan = fans[tier];
        for (uint32_t i = 0; i < fan.mCount; ++i) {
            // Line and kunai share this angle, which keeps the warning truthful. A fan with start
            // -30, step 15 and count 5 covers -30, -15, 0, 15 and 30 degrees.
            const float angle = fan.mStart + float(i) * fan.mStep;
            // The line's duration of 1.2 is longer than the 0.8 wait before the throw, so the
            // lines are still visible as the kunai start along them.
            WarningIndicatorDef line = lineRecord(style, lineWidth, 1.2f, 1.0f, "KunaiSpread_Warnings");
            warnings[tier].mThen.append(nested(WarningIndicators::spawnLine(line, angle)));
            const G::ShootProjectileParams shoot = kunai(shot, kSpreadLocator, angle, 0.0f, false);
            throws[tier].mThen.append(G::createTimelineElement(AttackStep::kShootProjectile, &shoot));
        }
    }
    const Throw shape{"event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Shuriken_FireThrow_Prep_01",
                      kSpreadAnimation,
                      0.9f,
                      0.8f,
                      "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Shuriken_FireThrow_Throw_02",
                      1.0f,
                      colour};
    assembleThrow(ability, shape, warnings, throws);
}

// Lists the kunai of a tier's volley in throwing order, wave by wave. It writes at most capacity
// entries but returns the full count, so a caller has to clamp the result before it reads the
// array. A tier out of range yields 0.
uint32_t volleyLaunches(const ForwardSpec& spec, uint32_t tier, Launch* out, uint32_t capacity)
{
    if (tier >= kTierCount)
        return 0;
    uint32_t count = 0;
    const auto add = [&](uint32_t locator, float angle, float valueA, bool center) {
        if (count < capacity)
            out[count] = {locator, angle, valueA, center};
        ++count;
    };
    const Volley& volley = spec.mVolleys[tier];
    const uint32_t waves = spec.mWaves[tier];
    const bool elite = tier != kPlain;
    const float w = volley.mWidth;
    // The angle of the inner pair. For a width of 40 it is 10 on the elite tiers, whose outer pair
    // starts from 20. A plain volley without mbHalfWidth has no outer pair, so its inner pair
    // opens to 20.
    const float k = elite || spec.mbHalfWidth ? w / 4.0f : w / 2.0f;
    // Added to the centre's speed value and subtracted from the outer pair's. With mbShadow the
    // centre is 2 faster and the outer pair 2 slower than the inner pair; without it the signs are
    // reversed.
    const float v = spec.mbShadow ? 2.0f : -2.0f;
    for (uint32_t i = 0; i < waves; ++i) {
        const float x = volley.mSpeedStart + float(i) * volley.mSpeedStep;
        // Reverses the order of the angles for the shadow volley. With three waves and k = 12, z
        // runs 0, 4, 8, so the inner pair closes in at 12, 8, 4 degrees. The shadow volley starts
        // at 4 and opens to 12.
        const uint32_t j = spec.mbShadow ? waves - 1 - i : i;
        const float z = float(j) * k / float(waves);
        // The centre kunai is thrown once per volley, in the wave where the pairs stand closest
        // together. That is the first wave for shadow and the last one otherwise.
        if (spec.mbShadow ? i == 0 : i == waves - 1)
            add(kCenterLocator, 0.0f, x + v, true);
        // The outer pair sits out the first wave, unless there is just one wave, in which case it
        // would otherwise never be thrown.
        const bool outer = waves == 1 || i > 0;
        const auto innerPair = [&] {
            add(kLeft1Locator, k - z, x, false);
            add(kRight1Locator, -(k - z), x, false);
        };
        if (elite) {
            if (outer) {
                add(kLeft2Locator, w / 2.0f - z, x - v, false);
                add(kRight2Locator, -(w / 2.0f - z), x - v, false);
            }
            innerPair();
        } else {
            innerPair();
            if (spec.mbHalfWidth) {
                if (outer) {
                    // Here k is a quarter of the width, so 2k is the same w / 2 that the elite
                    // outer pair starts from.
                    add(kLeft2Locator, 2.0f * k - z, x - v, false);
                    add(kRight2Locator, -(2.0f * k - z), x - v, false);
                }
                innerPair();
            }
        }
    }
    return count;
}

// Lists the warning lanes of one tier, with lane 0 for the centre, 1 for the inner and 2 for the
// outer pairs. Without mbShadow the yaws are the angles volleyLaunches gives for one, two or three
// waves, partly rounded. They are written out by hand, so a change to the angles there must be
// repeated here.
uint32_t volleyLanes(const ForwardSpec& spec, uint32_t tier, Lane* out, uint32_t capacity)
{
    if (tier >= kTierCount)
        return 0;
    constexpr const char* kCenter = "KunaiForward_Center_Warnings";
    constexpr const char* kL1 = "KunaiForward_L1_Warnings";
    constexpr const char* kR1 = "KunaiForward_R1_Warnings";
    constexpr const char* kL2 = "KunaiForward_L2_Warnings";
    constexpr const char* kR2 = "KunaiForward_R2_Warnings";
    uint32_t count = 0;
    const auto add = [&](uint32_t lane, const char* locator, float yaw) {
        // Same rule as in volleyLaunches: entries past the capacity are counted but not written.
        if (count < capacity)
            out[count] = {lane, locator, yaw};
        ++count;
    };
    const uint32_t waves = spec.mWaves[tier];
    const float w = spec.mVolleys[tier].mWidth;
    if (tier == kPlain) {
        const float k = spec.mbHalfWidth ? w / 4.0f : w / 2.0f;
        add(0, kCenter, 0.0f);
        add(1, kL1, k);
        add(1, kR1, -k);
        if (spec.mbHalfWidth) {
            if (waves == 1) {
                add(2, kL2, 2.0f * k);
                add(2, kR2, -2.0f * k);
            } else if (waves == 2) {
                // For two waves z is half of k in the closer wave. That gives inner lines at k and
                // 0.5k, and an outer line at 2k - 0.5k = 1.5k.
                add(1, kL1, 0.5f * k);
                add(1, kR1, -0.5f * k);
                add(2, kL2, 1.5f * k);
                add(2, kR2, -1.5f * k);
            } else {
                // The factors stand for thirds of k: 0.67 and 0.34 for the second and third inner
                // wave, and 1.67 and 1.34 for the outer pair. More than three waves also use this
                // set.
                add(1, kL1, 0.67f * k);
                add(1, kL1, 0.34f * k);
                add(1, kR1, -0.67f * k);
                add(1, kR1, -0.34f * k);
                add(2, kL2, 1.67f * k);
                add(2, kL2, 1.34f * k);
                add(2, kR2, -1.67f * k);
                add(2, kR2, -1.34f * k);
            }
        } else if (waves == 2) {
            add(1, kL1, 0.5f * k);
            add(1, kR1, -0.5f * k);
        } else if (waves > 2) {
            add(1, kL1, 0.67f * k);
            add(1, kL1, 0.34f * k);
            add(1, kR1, -0.67f * k);
            add(1, kR1, -0.34f * k);
        }
        return count;
    }
    // The outer pair has its full angle of half the width just for a single wave. With more waves
    // it starts in the second, so its lines are the narrower ones added further down.
    if (waves == 1) {
        add(2, kL2, 0.5f * w);
        add(2, kR2, -0.5f * w);
    }
    add(0, kCenter, 0.0f);
    add(1, kL1, 0.25f * w);
    add(1, kR1, -0.25f * w);
    if (waves == 2) {
        add(1, kL1, 0.125f * w);
        add(2, kL2, 0.375f * w);
        add(1, kR1, -0.125f * w);
        add(2, kR2, -0.375f * w);
    } else if (waves > 2) {
        // Two thirds and one third of the inner 0.25w, and for the outer pair 0.5w less one and
        // two of those steps. For a width of 40 the inner lines are at 10, 6.7 and 3.4 degrees and
        // the outer ones at 16.7 and 13.4.
        add(1, kL1, 0.16749999f * w);
        add(1, kL1, 0.08499999f * w);
        add(2, kL2, 0.4175f * w);
        add(2, kL2, 0.33499998f * w);
        add(1, kR1, -0.16749999f * w);
        add(1, kR1, -0.08499999f * w);
        add(2, kR2, -0.4175f * w);
        add(2, kR2, -0.33499998f * w);
    }
    return count;
}

// Turns the lane and launch lists of each tier into warning and kunai elements, then has
// assembleThrow put the wind-up and release around them. The spec must provide a volley and a wave
// count for each tier.
void buildKunaiForward(G::CAbility* ability, const ForwardSpec& spec)
{
    if (!ability)
        return;
    // The side records are taken before the centre's width and parameter
    // change.
    const float sideWidth = spec.mSideRadius * 0.75f;
    // The line is drawn at three quarters of the shot's radius: a radius of 0.4 gives 0.3. The
    // centre has its own radius, so its line can be wider than those at the sides.
    const float centerWidth = spec.mCenterRadius * 0.75f;
    G::AbilityIfParams warnings[kTierCount];
    G::AbilityIfParams throws[kTierCount];
    for (uint32_t tier = 0; tier < kTierCount; ++tier) {
        Lane lanes[16];
        // The clamp matters because volleyLanes reports its full count even when the array is too
        // small. Its longest list has 11 lanes, so 16 leaves room.
        const uint32_t laneCount = std::min<uint32_t>(volleyLanes(spec, tier, lanes, 16), 16);
        // The whole lane set is added again for each wave, not just that wave's own lines. An
        // elite tier with three waves gets 3 * 11 = 33 warning elements.
        for (uint32_t wave = 0; wave < spec.mWaves[tier]; ++wave)
            for (uint32_t l = 0; l < laneCount; ++l) {
                const Lane& lane = lanes[l];
                // The centre line lasts longest and is the most opaque, at 0.9 each. The inner and
                // outer lines fade earlier, at 0.8 and 0.7, and share an opacity of 0.6.
                WarningIndicatorDef line =
                    lane.mLane == 0   ? lineRecord(spec.mStyle, centerWidth, 0.9f, 0.9f, lane.mpLocator)
                    : lane.mLane == 1 ? lineRecord(spec.mStyle, sideWidth, 0.8f, 0.6f, lane.mpLocator)
                                      : lineRecord(spec.mStyle, sideWidth, 0.7f, 0.6f, lane.mpLocator);
                warnings[tier].mThen.append(nested(WarningIndicators::spawnLine(line, lane.mYaw)));
            }
        Launch launches[64];
        // Launches past 64 are cut off. From two waves up an elite tier throws 4n - 1 kunai for n
        // waves, so three waves make 11 and up to 16 waves fit. A plain tier with mbHalfWidth
        // throws 6n - 1, which fits up to 10 waves.
        const uint32_t launchCount = std::min<uint32_t>(volleyLaunches(spec, tier, launches, 64), 64);
        for (uint32_t i = 0; i < launchCount; ++i) {
            const Launch& one = launches[i];
            // The centre kunai uses a shot definition of its own, so its radius and looks can
            // differ from those at the sides. The final true makes the launch carry the speed
            // value from the list.
            const G::ShootProjectileParams shoot =
                kunai(one.mbCenter ? spec.mCenterShot : spec.mSideShot, one.mLocator, one.mAngle, one.mValueA, true);
            throws[tier].mThen.append(G::createTimelineElement(AttackStep::kShootProjectile, &shoot));
        }
    }
    const Throw shape{"event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Kunai_Throw_01", kForwardAnimation, 0.5f, 0.4f,
                      kDebugEvent, 0.7f, spec.mColour};
    assembleThrow(ability, shape, warnings, throws);
}

// Places a point at the given distance from the target, along the line from caster to target
// turned about the vertical axis. Angle 0 is straight behind the target: caster at the origin,
// target at (10, 0, 0) and distance 2.2 give (12.2, 0, 0). A quarter turn at distance 8 gives (10,
// 0, 8).
Vector3 blinkPoint(const Vector3& caster, const Vector3& target, float angle, float distance)
{
    Vector3 d{target.x - caster.x, target.y - caster.y, target.z - caster.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // When caster and target are closer than 0.01 there is no usable direction, so +x stands in
    // and the division by a tiny length is avoided.
    d = length < 1e-2f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{d.x / length, d.y / length, d.z / length};
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The vertical part of the direction is kept and not turned, so the point is higher than the
    // target when the target is above the caster.
    return {target.x + distance * (c * d.x - s * d.z), target.y + distance * d.y,
            target.z + distance * (c * d.z + s * d.x)};
}

// The near blink uses the narrow range of about -3 to 30 degrees, which puts the caster behind the
// target. The far blink spans -90 to 90 degrees. One random number is used either way.
float drawBlinkAngle(bool near)
{
    const float draw = float(Kiv::Base::drawRandom());
    if (near)
        return (draw * kNearAngleScale - kNearAngleBase) * kPi;
    return (-0.5f + draw / 2147483648.0f) * kPi;
}

// Tries three sources in turn: the first selected actor, a point 3 ahead of the caster, and the
// origin when there is no caster. The owner of the ability is preferred as caster over the actor
// passed in. A selection whose first actor is null falls through to the second source.
void pursuitPoint(G::BlockContextRef context, G::CActor* actor, Vector3& out)
{
    G::TimelineContext* ability = context.ability();
    if (ability && ability->getSelectedCount() > 0)
        if (const G::CActor* first = ability->getSelectedActor(0)) {
            out = first->getPosition();
            return;
        }
    const G::CActor* caster = ability && ability->getOwnerActor() ? ability->getOwnerActor() : actor;
    if (!caster) {
        out = Vector3::kZero;
        return;
    }
    // A facing too short to normalise is replaced by +x, so the point still lies 3 away from the
    // caster and not on top of it.
    Vector3 f = caster->getForward();
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    const float length = std::sqrt(squared);
    f = squared < 1e-4f || length < 1.1920929e-7f ? Vector3{1.0f, 0.0f, 0.0f}
                                                  : Vector3{f.x / length, f.y / length, f.z / length};
    const Vector3 p = caster->getPosition();
    out = {p.x + 3.0f * f.x, p.y + 3.0f * f.y, p.z + 3.0f * f.z};
}

// Pairs each record with the entry of kTailKinds at the same index, so the caller must keep that
// order. Returns the sum of what was appended.
uint32_t appendThrowTail(G::Timeline& list, const void* const (&records)[4])
{
    uint32_t appended = 0;
    for (size_t i = 0; i < std::size(kTailKinds); ++i)
        appended += AttackStep::appendTimelineElements(list, ElementRecord{kTailKinds[i], records[i]});
    return appended;
}

// The lists are taken as non-const because each one is handed to its element by address. They keep
// their order in the timeline, and a caller shouldn't count on their contents afterwards.
uint32_t appendBehaviorLists8(G::Timeline& list, ElementList (&lists)[8])
{
    uint32_t appended = 0;
    for (ElementList& one : lists)
        appended += AttackStep::appendTimelineElements(list, ElementRecord{G::AB_BehaviorList::kHash, &one});
    return appended;
}

// Walks kBlinkKinds and the records side by side. The array size in the signature makes a caller
// with too few or too many records fail to compile; the order is up to the caller.
uint32_t appendBlinkTimeline(G::Timeline& list, const void* const (&records)[23])
{
    uint32_t appended = 0;
    for (size_t i = 0; i < std::size(kBlinkKinds); ++i)
        appended += AttackStep::appendTimelineElements(list, ElementRecord{kBlinkKinds[i], records[i]});
    return appended;
}

// Builds the blink: gather, vanish, teleport to a point around the target, turn and reappear, then
// queue followUp. The near flag picks the distance, the angle range and whether the reappear pose
// is played; the element layout is the same for both.
void buildBlinkTo(G::CAbility* ability, uint32_t followUp, bool near)
{
    if (!ability)
        return;
    const G::FacingParams once = facing(false, true);
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::SoundParams prep = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Prep_02");
    const G::PlayAnimationParams vanish = animation(kDisappearAnimation);
    const G::ValueSource gather = scaledWait(0.6f);
    const G::SoundParams disappear =
        sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Disappear_Softer", true);
    Effect smoke;
    smoke.mpPath = kSmokePfx;
    smoke.mbWhite = true;
    smoke.mbFirstOption = false;
    smoke.mbFlag4 = false;
    smoke.mbSecondOption = true;
    smoke.mSize = 0.6f;
    // Each element takes its record over: one record per smoke.
    const G::PfxParams vanishSmoke = effect(smoke);
    const G::PfxParams appearSmoke = effect(smoke);
    // Both buffs last 0.4, while the two fixed waits between them and the teleport add up to 0.3.
    // The caster is thus still unseen and intangible when it moves, with 0.1 to spare. Longer
    // waits need a longer duration here.
    const auto hidden = [](const char* buff) {
        G::ApplyBuffParams apply(buff);
        apply.mDuration = G::makeFloatValue(0.4f);
        apply.mTarget = G::kTargetsOwner;
        return apply;
    };
    const G::ApplyBuffParams hideMesh = hidden("Buff_HideMesh");
    const G::ApplyBuffParams intangible = hidden("Buff_Intangibility_Duration");
    const G::ValueSource firstWait = fixedWait(0.1f);
    const G::FacingParams plainTurn = facing(false, false);
    const G::ValueSource secondWait = fixedWait(0.2f);
    G::TeleportParams teleport;
    // The destination function is picked when the ability is built, but it runs at the teleport,
    // so it works with the target's position at that moment.
    teleport.setProviders(near ? &blinkDestination<true> : &blinkDestination<false>,
                          &Spear::lungeTeleportDirection);
    teleport.mTargetSet = G::kTargetsOwner;
    const G::FacingParams aim = facing(true, false);
    const G::SoundParams appear = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Appear_Softer");
    const G::SoundParams beep = sound(kDebugEvent);
    G::AbilityIfParams reappear;
    // The branch is present in both versions to keep the 23 elements aligned with kBlinkKinds. The
    // far blink gets a condition that fails, so it skips the pose and its 0.2 wait and goes on to
    // the queued ability at once.
    reappear.mpCondition = FunctionCondition::create(near ? &alwaysTrue : &alwaysFalse);
    {
        const G::PlayAnimationParams pose = animation(kReappearAnimation, 2);
        const G::ValueSource settle = scaledWait(0.2f);
        AttackStep::appendTimelineElements(reappear.mThen, ElementRecord{AttackStep::kPlayAnimation, &pose},
                                           ElementRecord{AttackStep::kTime, &settle});
    }
    // The follow-up is queued just before the locks are released, with a delay of 0. Were the
    // releases to come first, the caster would be free for a moment between the blink and the
    // attack.
    G::QueueAbilityBlockParams queue;
    queue.mAbility = followUp;
    queue.mFlags[1] = 1; // queued
    queue.mFlags[4] = 1; // the search's extra option
    queue.mFlags[5] = 1; // an enemy search
    queue.mFallback = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    queue.mRange = G::makeFloatValue(kBlinkQueueRadius);

    // The three facing records are not interchangeable: one opens the blink, one comes between the
    // two waits before the teleport, and the last turns the caster after it has arrived. The array
    // must follow kBlinkKinds exactly.
    const void* records[23] = {&kLockMovement, &kLockAbilities, &once,       &glow,       &prep,
                               &vanish,        &gather,         &disappear,  &vanishSmoke, &hideMesh,
                               &intangible,    &firstWait,      &plainTurn,  &secondWait, &teleport,
                               &aim,           &appear,         &appearSmoke, &beep,      &reappear,
                               &queue,         &kReleaseAbilities, &kUnlockMovement};
    appendBlinkTimeline(ability->mTimeline, records);
}

} // namespace Kiv::Solvane::DaggerKunai
