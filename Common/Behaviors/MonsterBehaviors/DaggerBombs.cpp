// The dagger fighter's fire and shadow bombs and the shots that time their
// zones.
#include "Common/Behaviors/MonsterBehaviors/DaggerBombs.h"

#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerShots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <iterator>

namespace Kiv::Solvane::DaggerBombs {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr const char* kChargePfx = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kMuzzlePfx = "build://Effects/Common/Fire/Muzzle_Flash/MuzzleFlash_02.pfx";
constexpr const char* kBombPfx =
    "build://Effects/Common/Fire/Fire_Shot_Directional_Default/Fire_Shot_Directional_Default.pfx";
constexpr const char* kFireImpact = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Fire_Impact_01";
constexpr const char* kFireZone = "*AOE_Flame_Zone_Default*";
constexpr const char* kShadowZone = "*AOE_ShadowFlame_Zone_Expanding*";
constexpr uint32_t kLobAnimation = 0x98eac219; // "lob_fast"
constexpr uint32_t kFireColour = 0xff267fff;
constexpr uint32_t kShadowColour = 0xffff3366;
constexpr float kTurn = 1.308997f; // 75 degrees

// What tells the fire throw from the shadow throw inside buildThrow. The colour tints both the
// charge and the muzzle effect, and the two sounds frame the wind-up.
struct Look {
    uint32_t mColour;
    const char* mpPrep;
    const char* mpThrow;
};
constexpr Look kFire{kFireColour, "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Fire_Prep_01",
                     "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Fire_Throw_01"};
constexpr Look kShadow{kShadowColour, "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Prep_01",
                       "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Throw_01"};

// Runs parallel to the records array in buildThrow: entry i names the kind of element that record
// i is read as. The records travel as untyped pointers, so the compiler can't catch a mismatch;
// add, remove or move entries in both arrays together.
constexpr uint32_t kKinds[18] = {
    AttackStep::kLockMovement, AttackStep::kLockAbilities, AttackStep::kApplyBuff,   AttackStep::kSetFacingDirection,
    PresentationKind::kShaderFlash, AttackStep::kPlayAnimation, AttackStep::kPlayPfx, AttackStep::kSound3D,
    AttackStep::kTime,         AttackStep::kCallback,      AttackStep::kSound3D,     AttackStep::kPlayPfx,
    AttackStep::kIf,           AttackStep::kIf,            AttackStep::kIf,          AttackStep::kTime,
    AttackStep::kLockAbilities, AttackStep::kLockMovement,
};

// Scales a draw by 2^31, so 1073741824 becomes 0.5. A draw of 2147483647 would round up in the
// float conversion and give exactly 1.0, so code using this must accept the upper end too.
float unitDraw() { return float(Kiv::Base::drawRandom()) / 2147483648.0f; }
// Maps one unit draw onto the range: for 0.3 to 0.7, a draw of 0.25 gives 0.4. It uses up a draw
// even when both ends are equal, so adding or removing a call shifts the draws that come after it.
float uniform(float low, float high) { return low + unitDraw() * (high - low); }

// The zone strength: 5.0, or 6.75 under Thorn.
float zoneStrength() { return LevelVariables::hasActivatedShimmeringThorn() ? 6.75f : 5.0f; }

// Collects the settings of one damage zone. The radius argument travels in mSize, while mRadius
// gets the same -1 for each zone. The strength is read here, when the ability's timeline is built,
// and not when the zone lands.
AreaEffectSpec zoneRequest(const char* aoe, float radius, float duration, float delay, float preSpawn)
{
    AreaEffectSpec spec{};
    spec.mpAoe = aoe;
    spec.mSize = radius;
    spec.mActiveTime = duration;
    spec.mLeadTime = delay;
    spec.mDamage = zoneStrength();
    spec.mRadius = -1.0f;
    spec.mPreSpawnDelay = preSpawn;
    return spec;
}

// Sets up a bomb that flies to the currently selected position, so a locator must have been
// selected before this shot runs. The callers pass a value scaled from the zone radius as valueA
// and the time until the zone starts as valueB.
G::ShootProjectileParams bombShot(const char* shot, float valueA, float valueB)
{
    G::ShootProjectileParams shoot(hashFnv1a(shot), kBombLocator);
    shoot.aimAtSelectedPositions().setRadius(valueA).setHeight(valueB);
    return shoot;
}

// Takes the list by value and passes the address of that local, which is gone once this returns.
// The element therefore has to take the contents over during the call.
G::TimelineElement* nested(ElementList list) { return G::createTimelineElement(G::AB_BehaviorList::kHash, &list); }

// Builds the throw around the three tier branches.
void buildThrow(G::CAbility* ability, const Look& look, G::AbilityIfParams (&tiers)[kTierCount])
{
    // The stance buff is aimed at the owner and marked as tracked. It comes third in the timeline,
    // right after the two locks.
    G::ApplyBuffParams stance("Buff_IncreaseStance");
    stance.mTarget = G::kTargetsOwner;
    stance.mbTrackApplied = 1;
    G::FacingParams turn;
    turn.initWithMode(0);
    turn.setOptionB();
    turn.clearOptionD();
    const G::ShaderFlashParams glow = flash(0.35f);
    const G::PlayAnimationParams lob = animation(kLobAnimation);
    Effect charge;
    charge.mpPath = kChargePfx;
    charge.mColour = look.mColour;
    charge.mbSecondOption = false;
    // The same 0.5 as the wind-up wait further down. Change the two together, or the charge in the
    // hand ends before or after the bomb is thrown.
    charge.mPlayTime = 0.5f;
    charge.mSize = 1.3f;
    charge.mbAtAttackRate = true;
    G::PfxParams chargeEffect = effect(charge);
    chargeEffect.setJoint("hand_r_jnt");
    const G::SoundParams prep = sound(look.mpPrep);
    const G::ValueSource windup = scaledWait(0.5f);
    // The marker sits directly after the wind-up wait in the records, so the callback runs at the
    // moment of the throw and not when the ability starts.
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams throwSound = sound(look.mpThrow);
    Effect muzzle;
    muzzle.mpPath = kMuzzlePfx;
    muzzle.mColour = look.mColour;
    muzzle.mbSecondOption = false;
    muzzle.mSize = 1.5f;
    G::PfxParams muzzleEffect = effect(muzzle);
    muzzleEffect.setJoint("hand_r_jnt");
    const G::ValueSource recover = scaledWait(0.3f);
    // The gates are filled in here, which lets the fire and shadow builders prepare just the mThen
    // lists. They must index their branches by tier value for the gates to match.
    for (uint32_t tier = 0; tier < kTierCount; ++tier)
        tiers[tier].mpCondition = gate(Tier(tier));
    // The order must match kKinds entry by entry. The tier branches stand after the wind-up, the
    // throw sound and the muzzle effect, and before the recovery wait, so the bombs leave while
    // the caster is still locked.
    const void* records[18] = {&kLockMovement, &kLockAbilities, &stance,         &turn,       &glow,     &lob,
                               &chargeEffect,  &prep,           &windup,         &marker,     &throwSound, &muzzleEffect,
                               &tiers[0],      &tiers[1],       &tiers[2],       &recover,    &kReleaseAbilities,
                               &kUnlockMovement};
    appendBombThrow(ability->mTimeline, records);
}

// The shadow zones' landing rule, per tier and zone.
template <int Tier, int Zone>
Vector3 shadowLanding(G::TimelineContext& context)
{
    // Tier picks how far from the target the zone lands, and Zone picks the turn: straight on, +75
    // or -75 degrees. Together the three zones of a tier spread over an arc on the side away from
    // the caster.
    constexpr float kDistance[kTierCount] = {1.8f, 2.0f, 2.2f};
    constexpr float kTurns[3] = {0.0f, kTurn, -kTurn};
    const G::CActor* caster = context.getOwnerActor();
    const Vector3 target = EffectsLocator::abilityTargetPosition(context);
    // Without a caster the start point equals the target and the facing is zero.
    // shadowLandingPoint then drops through both of its fallbacks and uses the +x axis, so the
    // locator still gets a usable point.
    const Vector3 from = caster ? caster->getPosition() : target;
    const Vector3 facing = caster ? caster->getForward() : Vector3::kZero;
    // The draws are taken in separate statements to fix their order. Written as call arguments,
    // they could be evaluated in any order, and the same random sequence could give different
    // landing points.
    const float a = unitDraw();
    const float u = unitDraw();
    const float length = unitDraw();
    return shadowLandingPoint(from, facing, target, kDistance[Tier], kTurns[Zone], a, u, length);
}

// Tier and zone are template arguments because the landing rule is passed as a plain function
// pointer that receives just the context. Each combination becomes a function of its own with its
// numbers built in.
template <int Tier, int Zone>
ElementList shadowLocator()
{
    return EffectsLocator::spawnAtPoint(&shadowLanding<Tier, Zone>, false, 0.0f, 0.0f);
}

// The bomb shots share all but the look, the arc and the impact sound.
void buildBombShot(G::CShot* shot, void* presentation, uint32_t colour, float elevation, const char* impact)
{
    // Read before the null check on the shot because the visuals need it as their impact radius.
    // The presentation is filled in even when there is no shot, with 0 in that case.
    const float valueA = shot ? shot->getLaunchSpeed() : 0.0f;
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kBombPfx;
        visuals->mTint = DaggerShots::unpack(colour);
        visuals->mSecondColour = DaggerShots::unpack(colour);
        visuals->setFlagBytes(0, 0);
        visuals->mRadiusOverride = 0.4f;
        visuals->mImpactRadius = valueA;
    }
    if (!shot)
        return;
    shot->setRadius(0.4f);
    // The detonation added below hangs on the motion finishing, so the lifetime has to outlast the
    // flight. The longest pre-spawn plus delay the builders ask for is 0.7 + 0.7 = 1.4, for a
    // shadow bomb.
    shot->setLifetime(2.0f);
    if (auto* motion = G::createShotMotion<G::ArcShotMotion>(shot)) {
        motion->setStart(shot, shot->getFlightTime());
        // The elevation shapes the lob and is in radians: about 51 degrees for the fire bomb and
        // 40 for the shadow bomb, which therefore flies a flatter arc.
        motion->addControlPoint(shot, 0.5f, 0.0f, elevation);
    }
    if (auto* arrived = DaggerShots::addTrigger<G::ShotTrigger_MotionFinished>(shot)) {
        DaggerShots::detonate(arrived);
        // A null impact name adds no sound block. The shadow bomb uses this, and it still
        // detonates because the detonation was appended before this test.
        if (impact) {
            const G::SoundParams boom = sound(impact);
            DaggerShots::appendBlock(arrived, "SB_Sound3D", &boom);
        }
    }
    shot->setMarked(1);
}

} // namespace

// The array is static, so the returned span stays valid after the call. Its names are the ones the
// two builders pass to zoneRequest; a new kind of zone has to be listed here as well.
std::span<const char* const> zoneRecords()
{
    static constexpr const char* kZones[] = {kFireZone, kShadowZone};
    return kZones;
}

// Appends the records one at a time, pairing each with the kind at the same index. The sum shows
// the caller how many elements the timeline took.
uint32_t appendBombThrow(G::Timeline& list, const void* const (&records)[18])
{
    uint32_t appended = 0;
    for (size_t i = 0; i < std::size(kKinds); ++i)
        appended += AttackStep::appendTimelineElements(list, AttackStep::ElementRecord{kKinds[i], records[i]});
    return appended;
}

// The order inside a bomb matters: the locator selects the landing point, the warning zone and the
// shot use that selection, and the clear empties it. Without the clear, the second bomb would aim
// with the first bomb's point still selected.
uint32_t appendThreeBombs(G::Timeline& list, const Bomb (&bombs)[3])
{
    uint32_t appended = 0;
    for (const Bomb& bomb : bombs)
        appended += AttackStep::appendTimelineElements(
            list, AttackStep::ElementRecord{G::AB_BehaviorList::kHash, bomb.mpLocator},
            AttackStep::ElementRecord{G::AB_BehaviorList::kHash, bomb.mpWarning},
            AttackStep::ElementRecord{AttackStep::kShootProjectile, bomb.mpShot},
            AttackStep::ElementRecord{AttackStep::kClearSelection, nullptr});
    return appended;
}

// Pure geometry with the random draws passed in, so the same arguments give the same point. With
// the caster at the origin, the target at (10, 0, 0), distance 2, a turn of 75 degrees and
// drawLength 0, the result is about (10.52, 0, 1.93).
Vector3 shadowLandingPoint(const Vector3& caster, const Vector3& casterFacing, const Vector3& target, float distance,
                           float turn, float drawAngle, float drawU, float drawLength)
{
    // The length includes the height difference, but just x and z of the direction are used. On
    // uneven ground the sideways step gets shorter: an offset of (3, 4, 0) gives dx = 0.6, so a
    // distance of 2 moves the point 1.2.
    const Vector3 v{target.x - caster.x, target.y - caster.y, target.z - caster.z};
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    const float length = std::sqrt(squared);
    float dx = 0.0f;
    float dz = 0.0f;
    // Below a distance of 0.01 the direction would be mostly rounding noise, or a division by
    // zero. The caster's facing takes over then, under the same test, and after it the +x axis.
    if (!(squared < 1e-4f || length < 1.1920929e-7f)) {
        dx = v.x / length;
        dz = v.z / length;
    } else {
        const Vector3& f = casterFacing;
        const float fSquared = f.x * f.x + f.y * f.y + f.z * f.z;
        const float fLength = std::sqrt(fSquared);
        if (!(fSquared < 1e-4f || fLength < 1.1920929e-7f)) {
            dx = f.x / fLength;
            dz = f.z / fLength;
        } else {
            dx = 1.0f;
        }
    }
    // Rotates about the vertical axis. A positive turn swings +x towards +z, so zones 1 and 2 land
    // on opposite sides of the line from caster to target.
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    const float tx = dx * c - dz * s;
    const float tz = dz * c + dx * s;
    constexpr float kTwoPi = 6.28318530718f;
    const float angle = drawAngle * kTwoPi;
    const float u = -1.0f + drawU * 2.0f;
    // The root is the ground-plane part of a unit vector whose height is u, so the jitter is at
    // most 0.7. With drawU 0.5, u is 0 and the root is 1; a drawLength of 0.5 then gives 0.35. A
    // drawU of 0 or 1 gives none. The fmax keeps a rounding error from reaching the root as a
    // negative number.
    const float jitter = drawLength * 0.7f * std::sqrt(std::fmax(0.0f, 1.0f - u * u));
    return {target.x + distance * tx + jitter * std::cos(angle), target.y,
            target.z + distance * tz + jitter * std::sin(angle)};
}

// These functions give the template instances names that the kLocators table can hold. The endings
// 1 to 3 and A to C both stand for zones 0 to 2.
ElementList spawnShadowBombLocatorPlain1() { return shadowLocator<kPlain, 0>(); }
ElementList spawnShadowBombLocatorPlain2() { return shadowLocator<kPlain, 1>(); }
ElementList spawnShadowBombLocatorPlain3() { return shadowLocator<kPlain, 2>(); }
ElementList spawnShadowBombLocatorElite1A() { return shadowLocator<kElite1, 0>(); }
ElementList spawnShadowBombLocatorElite1B() { return shadowLocator<kElite1, 1>(); }
ElementList spawnShadowBombLocatorElite1C() { return shadowLocator<kElite1, 2>(); }
ElementList spawnShadowBombLocatorElite2A() { return shadowLocator<kElite2, 0>(); }
ElementList spawnShadowBombLocatorElite2B() { return shadowLocator<kElite2, 1>(); }
ElementList spawnShadowBombLocatorElite2C() { return shadowLocator<kElite2, 2>(); }

void buildFireBombShot(G::CShot* shot, void* presentation)
{
    buildBombShot(shot, presentation, kFireColour, kFireElevation, kFireImpact);
}

void buildShadowBombShot(G::CShot* shot, void* presentation)
{
    // The shot record carries no sound of its own: the impact sound of the
    // shadow bomb is its presentation's.
    buildBombShot(shot, presentation, kShadowColour, kShadowElevation, nullptr);
}

// Builds one branch per tier, each with a locator on the target, a warned zone and a lobbed bomb,
// and passes the branches to buildThrow. Sizes and delays are settled at this point, so the zone
// and its bomb work from the same numbers.
void buildFireBomb(G::CAbility* ability)
{
    if (!ability)
        return;
    const bool pacing = LevelVariables::hasActivatedShimmeringPacing();
    const float projection = EnemyScaling::projectionFactor();
    // Drawn in tier order when the timeline builds.
    const float radii[kTierCount] = {uniform(1.87f, 2.53f), uniform(2.125f, 2.875f), uniform(2.38f, 3.22f)};
    constexpr float kDuration[kTierCount] = {6.0f, 7.0f, 8.0f};
    constexpr float kDelay[kTierCount] = {0.9f, 0.8f, 0.7f};
    // Each entry is 0.8 times the normal delay above: 0.9 becomes 0.72. When one table is retuned,
    // the other has to follow to keep that ratio.
    constexpr float kPacedDelay[kTierCount] = {0.72f, 0.64f, 0.56f};
    constexpr float kValueA[kTierCount] = {1.0f, 0.95f, 0.95f};
    constexpr float kPreSpawn = 0.4f;
    G::AbilityIfParams tiers[kTierCount];
    for (uint32_t tier = 0; tier < kTierCount; ++tier) {
        // The drawn radii lie within 15 percent of 2.2, 2.5 and 2.8 for the three tiers; the
        // projection factor is applied on top. The zone and the shot both start from this scaled
        // value.
        const float radius = radii[tier] * projection;
        const float delay = pacing ? kPacedDelay[tier] : kDelay[tier];
        AreaEffectSpec spec = zoneRequest(kFireZone, radius, kDuration[tier], delay, kPreSpawn);
        // The last argument is the time from the throw to the start of the zone, so that bomb and
        // fire arrive together: 0.4 + 0.9 = 1.3 for the plain tier, or 0.4 + 0.72 = 1.12 with
        // pacing.
        const G::ShootProjectileParams shoot = bombShot(kFireBombShot, radius * kValueA[tier], kPreSpawn + delay);
        G::Timeline& then = tiers[tier].mThen;
        // The locator has to come first, since the bomb aims at the selected position, and the
        // clear has to come last, so nothing stays selected for the elements that follow the
        // branch.
        then.append(nested(EffectsLocator::spawnAtTargetSnapped(true, 8.0f)));
        then.append(nested(AreaEffects::spawnPreSpawn(&spec)));
        then.append(G::createTimelineElement(AttackStep::kShootProjectile, &shoot));
        then.append(G::createTimelineElement(AttackStep::kClearSelection, nullptr));
    }
    buildThrow(ability, kFire, tiers);
}

// Same outline as the fire bomb, but with three zones per tier around the target. Their pre-spawn
// times differ, so the bombs usually come down one after another and not in a single impact.
void buildShadowBomb(G::CAbility* ability)
{
    if (!ability)
        return;
    const bool pacing = LevelVariables::hasActivatedShimmeringPacing();
    const float projection = EnemyScaling::projectionFactor();
    // Shared by all tiers, unlike the fire bomb's delays. The paced value is again 0.8 times the
    // normal one.
    const float delay = pacing ? 0.56f : 0.7f;
    // The nine draws: the three radii, then zones 2 and 3 of each tier.
    const float radii[kTierCount] = {uniform(1.615f, 2.185f), uniform(1.785f, 2.415f), uniform(1.955f, 2.645f)};
    constexpr float kHighest[kTierCount] = {0.7f, 0.7f, 0.6f};
    float preSpawn[kTierCount][3];
    for (uint32_t tier = 0; tier < kTierCount; ++tier) {
        // The zone straight behind the target has the shortest pre-spawn, so no other bomb of the
        // tier lands before it, at 0.3 + 0.7 = 1.0 without pacing. The side zones add their own
        // draws, up to 0.7 + 0.7 = 1.4 on the first two tiers and 0.6 + 0.7 = 1.3 on the last.
        preSpawn[tier][0] = 0.3f;
        preSpawn[tier][1] = uniform(0.3f, kHighest[tier]);
        preSpawn[tier][2] = uniform(0.3f, kHighest[tier]);
    }
    constexpr float kDuration[kTierCount] = {2.0f, 3.0f, 4.0f};
    constexpr float kValueA[kTierCount] = {1.0f, 0.95f, 0.95f};
    using LocatorFn = ElementList (*)();
    // Rows are tiers and columns are zones, in the order of the template arguments. A swapped
    // entry would still compile and would put a bomb at another tier's distance or on the wrong
    // side.
    constexpr LocatorFn kLocators[kTierCount][3] = {
        {&spawnShadowBombLocatorPlain1, &spawnShadowBombLocatorPlain2, &spawnShadowBombLocatorPlain3},
        {&spawnShadowBombLocatorElite1A, &spawnShadowBombLocatorElite1B, &spawnShadowBombLocatorElite1C},
        {&spawnShadowBombLocatorElite2A, &spawnShadowBombLocatorElite2B, &spawnShadowBombLocatorElite2C},
    };
    G::AbilityIfParams tiers[kTierCount];
    for (uint32_t tier = 0; tier < kTierCount; ++tier) {
        const float radius = radii[tier] * projection;
        // Bomb holds pointers into these arrays, so they must stay alive and unmoved until
        // appendThreeBombs has run. They are declared inside the tier loop, which gives each tier
        // a fresh set.
        ElementList locators[3];
        ElementList warnings[3];
        G::ShootProjectileParams shots[3];
        Bomb bombs[3];
        for (uint32_t zone = 0; zone < 3; ++zone) {
            AreaEffectSpec spec = zoneRequest(kShadowZone, radius, kDuration[tier], delay, preSpawn[tier][zone]);
            locators[zone] = kLocators[tier][zone]();
            warnings[zone] = AreaEffects::spawnPreSpawn(&spec);
            // Uses the same pre-spawn entry as the zone request above. Were the two to differ, the
            // bomb would land before or after its zone starts.
            shots[zone] = bombShot(kShadowBombShot, radius * kValueA[tier], preSpawn[tier][zone] + delay);
            bombs[zone] = {&locators[zone], &warnings[zone], &shots[zone]};
        }
        appendThreeBombs(tiers[tier].mThen, bombs);
    }
    buildThrow(ability, kShadow, tiers);
}

} // namespace Kiv::Solvane::DaggerBombs
