// The spear fighter's trail attacks: after a twirling wind-up it sends two
// fast shots over the ground that drop a wall zone every 0.1 s behind them
// (shadow fracture: shrinking shadow-flame walls, curving in toward the
// target; flame wall: flame walls, forward and backward), then queues its
// jump attack of the element.
#include "Common/Helpers/ShotArena.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <new>

namespace Kiv::Solvane::Spear {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kShadowColour = 0xFFFF3366;
constexpr uint32_t kFlameColour = 0xFF267FFF;
// Both abilities play this same wind-up animation, so a change here shows in shadow fracture and
// flame wall alike.
constexpr uint32_t kTwirlAnimation = 0x97468e9f;
constexpr uint32_t kShadowLocator = 0x47deca49;
constexpr uint32_t kFlameLocator = 0x8f7e063e;
constexpr const char* kHand = "hand_r_jnt";
constexpr const char* kChargePfx = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kMuzzlePfx = "build://Effects/Common/Fire/Muzzle_Flash/MuzzleFlash_02.pfx";
constexpr const char* kTwirl = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Twirl";
constexpr float kFollowUpRadius = 20.0f;
// The motions below set timeouts of 0.4 and 0.3, well inside these 3 seconds. The expiry is thus
// the outer limit on a shot, with its own detonate trigger in buildSpearTrailShot.
constexpr float kTrailLifetime = 3.0f;
constexpr float kDropPeriod = 0.1f;

// One row of the wall table. trailWallRequest turns a row into the spec of the zone that a shot
// drops along its way.
struct WallLook {
    const char* mpArea;
    // The ranges in the table are a middle value plus or minus 15%: 1.36 to 1.84 is 1.6 give or
    // take 0.24. They are not yet scaled by projectionFactor.
    float mRadius[2]; // the range the radius is drawn from
    float mDuration;
    float mStrength; // without and with the Thorn modifier
    // In the table this is 1.35 times mStrength: 8.0 gives 10.8 and 6.0 gives 8.1. Nothing
    // computes it, so change the two numbers together.
    float mThornStrength;
};
// The rows are found by the numeric value of TrailShot, so their order must follow the enum. An
// enum value added without a row still compiles and gets a zeroed one, with a null area name and
// no radius.
constexpr WallLook kWalls[size_t(TrailShot::kCount)] = {
    {"*AOE_ShadowFlame_Wall_Shrinking*", {1.2325f, 1.6675f}, 2.0f, 8.0f, 10.8f},
    {"*AOE_ShadowFlame_Wall_Shrinking*", {1.53f, 2.07f}, 2.0f, 8.0f, 10.8f},
    {"*AOE_Flame_Wall*", {1.36f, 1.84f}, 6.0f, 6.0f, 8.1f},
    {"*AOE_Flame_Wall*", {1.53f, 2.07f}, 6.0f, 6.0f, 8.1f},
};

// Shadow fracture passes true. Flame wall passes false for the second elite and true for the rest,
// so option D is what tells the two flame wall facings apart.
G::FacingParams trailFacing(bool clearSecond)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setOptionB();
    if (clearSecond)
        record.clearOptionD();
    return record;
}

// Both abilities place this record right after the first facing step, so the buff is on before the
// wind-up starts and stays through the shots.
G::ApplyBuffParams stance()
{
    G::ApplyBuffParams apply("Buff_IncreaseStance");
    apply.mDuration = G::makeFloatValue(-1.0f);
    apply.mStacks = G::makeIntValue(1);
    apply.mTarget = G::kTargetsOwner;
    apply.mbTrackApplied = 1; // taken off when the ability ends
    return apply;
}

// The charge effect passes a play time of 1.6 with atAttackRate on, the same number as the wind-up
// wait. Change them together, or the effect and the wind-up drift apart. The muzzle effect leaves
// the rate off.
G::PfxParams handEffect(const char* path, uint32_t colour, float playTime, float size, bool atAttackRate)
{
    Effect settings;
    settings.mpPath = path;
    settings.mColour = colour;
    settings.mPlayTime = playTime;
    settings.mSize = size;
    settings.mbAtAttackRate = atAttackRate;
    settings.mbSecondOption = false;
    G::PfxParams pfx = effect(settings);
    pfx.setJoint(kHand);
    return pfx;
}

// The ability is referred to by the hash of its name. A misspelt name therefore compiles and
// simply yields another number.
G::QueueAbilityBlockParams followUp(const char* ability)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(ability);
    queue.mFallback = 1;
    queue.mRange = G::makeFloatValue(kFollowUpRadius);
    queue.mDelay = G::makeFloatValue(0.0f);
    return queue;
}

// The pair of the tier branch: the champion shots for the second elite,
// the plain ones otherwise.
G::AbilityIfParams trailPair(const char* plain, const char* champion, uint32_t locator, bool atTarget, float first,
                             float second)
{
    G::AbilityIfParams pair;
    pair.mpCondition = gate(kElite2);
    // One pass per shot. A pass adds one element to each branch, so both branches end with two
    // shots at the same angles in the same order; for shadow fracture that is 70, then -70.
    for (float angle : {first, second}) {
        G::ShootProjectileParams shoot(hashFnv1a(champion), locator);
        G::ShootProjectileParams other(hashFnv1a(plain), locator);
        for (G::ShootProjectileParams* p : {&shoot, &other}) {
            if (atTarget)
                p->aimAtAbilityTarget();
            else
                p->aimAlongFacing();
            // A zero angle leaves mAngleA as the record was constructed. Flame wall's first shot
            // takes this path, while its second gets 180.
            if (angle != 0.0f)
                p->mAngleA = G::makeFloatValue(angle);
        }
        pair.mThen.append(G::createTimelineElement(AttackStep::kShootProjectile, &shoot));
        pair.mElse.append(G::createTimelineElement(AttackStep::kShootProjectile, &other));
    }
    return pair;
}

// Builds a trigger in the shot's own arena and hooks it to the shot. When the arena gives no
// memory the result is null and the shot goes without that trigger. The trigger is made with
// placement new, so it must not be deleted.
template <class Trigger>
Trigger* addTrigger(G::CShot* shot)
{
    // The alignment is raised to at least 8: a type that needs 4 is placed at 8, one that needs 16
    // keeps 16.
    void* memory = shot->getArena().allocate(sizeof(Trigger), alignof(Trigger) < 8 ? 8 : alignof(Trigger));
    Trigger* trigger = memory ? new (memory) Trigger() : nullptr;
    if (trigger)
        shot->addTrigger(trigger);
    return trigger;
}


float seededDraw(uint32_t& state, float low, float high) { return Kiv::Base::randomFloat(state, low, high); }

// Gives the shadow shots a guided motion, which lets a shot that starts 70 degrees off bend back
// toward the target. If the motion can't be created the shot is left as it is and the caller
// carries on.
void shadowMotion(G::CShot* shot)
{
    auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot);
    if (!motion)
        return;
    // The draw works on a local copy, so the seed stored in the shot is not changed. The launch
    // offset comes from that seed, unlike the wall radius, which uses drawRandom.
    uint32_t state = shot->getSeed();
    const float offset = seededDraw(state, -10.0f, 10.0f);
    motion->mTurnRate = 0.0f; // the set-ups below add the whole rate
    motion->setSpeed(shot, 8.0f);
    motion->launch(shot, 1, 120.0f, offset);
    motion->disableArrival();
    motion->flyStraightWhenTargetLost();
    // This is four drop periods of 0.1. Changing either number changes how many walls fit in the
    // trail.
    motion->setTimeout(0.4f);
    motion->setHeadingWobble(shot, true, false, 0.2f, 0.4f, 5.0f, 12.0f);
    motion->setTurnWobble(shot, true, false, 0.2f, 0.4f, 6.0f, 10.0f);
}

// The flame counterpart is a linear motion without a target. Its timeout of 0.3 is three drop
// periods, and its turn wobble runs from -5 to 5, so it favours neither side, while both shadow
// wobbles use positive numbers.
void flameMotion(G::CShot* shot)
{
    auto* motion = G::createShotMotion<G::LinearShotMotion>(shot);
    if (!motion)
        return;
    motion->launch(shot, 13.0f, 20.0f, 0.0f);
    motion->setTimeout(0.3f);
    motion->setHeadingWobble(shot, true, false, 0.1f, 0.4f, 12.0f, 20.0f);
    motion->setTurnWobble(shot, true, false, 0.3f, 0.4f, -5.0f, 5.0f);
}

} // namespace

// Called once per shot, so the walls of one trail share a size and a strength, while the two shots
// of a pair draw their sizes separately.
AreaEffectSpec trailWallRequest(TrailShot kind)
{
    // A kind outside the enum falls back to row 0 instead of reading past the table.
    const WallLook& wall = kWalls[kind < TrailShot::kCount ? size_t(kind) : 0];
    // The divisor is 2^31, so a draw below it becomes a fraction between 0 and 1 that picks a
    // point in the radius range. For the third row, 0.5 gives 1.36 + 0.5 * 0.48 = 1.6 before the
    // projection factor.
    const float u = float(Kiv::Base::drawRandom()) / 2147483648.0f;
    AreaEffectSpec spec{};
    spec.mpAoe = wall.mpArea;
    spec.mSize = (wall.mRadius[0] + u * (wall.mRadius[1] - wall.mRadius[0])) * EnemyScaling::projectionFactor();
    spec.mActiveTime = wall.mDuration;
    spec.mLeadTime = 0.0f;
    // The modifier is read when the shot is built; the spec then carries a plain number for the
    // walls to come.
    spec.mDamage = LevelVariables::hasActivatedShimmeringThorn() ? wall.mThornStrength : wall.mStrength;
    spec.mRadius = -1.0f;
    spec.mTeam = -1; // the shot's own
    return spec;
}

void buildSpearTrailShot(G::CShot* shot, void*, TrailShot kind)
{
    if (!shot)
        return;
    AreaEffectSpec wall = trailWallRequest(kind);
    shot->ensurePhysics();
    shot->setLifetime(kTrailLifetime);
    if (kind == TrailShot::kShadow || kind == TrailShot::kShadowChampion)
        shadowMotion(shot);
    else
        flameMotion(shot);
    ShotList::appendSpawnAndBuff(shot, &wall, kDropPeriod);
    // A shot can end in two ways, by its motion stopping or by its lifetime running out, and each
    // needs its own detonate.
    appendDetonate(addTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addTrigger<G::ShotTrigger_Expire>(shot), false);
}

// Fills the records as locals, then hands their addresses to assemble together with the skeleton
// that gives the element kinds. A null ability is left alone.
void buildSpearShadowFracture(G::CAbility* ability)
{
    if (!ability)
        return;
    // This record stands twice in the list, before and after the wind-up wait, so the fighter
    // faces anew just before the shots leave.
    const G::FacingParams aim = trailFacing(true);
    const G::ApplyBuffParams braced = stance();
    const G::ShaderFlashParams glow = flash(0.35f);
    const G::PlayAnimationParams play = animation(kTwirlAnimation);
    const G::PfxParams charge = handEffect(kChargePfx, kShadowColour, 1.6f, 1.3f, true);
    const G::SoundParams twirl = sound(kTwirl);
    const G::SoundParams prep = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Prep_01");
    const G::ValueSource windup = scaledWait(1.6f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::PfxParams muzzle = handEffect(kMuzzlePfx, kShadowColour, 1.0f, 1.5f, false);
    const G::SoundParams impact = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Polearm_Shadow_Ability_Impact_02");
    G::AbilityIfParams pair =
        trailPair(kShadowFractureShot, kShadowFractureChampion, kShadowLocator, true, 70.0f, -70.0f);
    const G::ValueSource recover = scaledWait(1.1f);
    const G::QueueAbilityBlockParams jump = followUp("Spear_Jump_Attack_Shadow");

    // The array holds untyped pointers, so the compiler can't check it against
    // Skeleton::kShadowFracture. A record added, removed or moved here needs the same change in
    // the skeleton. The jump is queued before the two locks are released.
    const void* records[] = {&kLockMovement, &kLockAbilities, &aim,    &braced, &glow,    &play,   &charge,
                             &twirl,         &prep,           &windup, &aim,    &marker,  &muzzle, &impact,
                             &pair,          &recover,        &jump,   &kReleaseAbilities, &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kShadowFracture, records);
}

// Built like shadow fracture, but the facing step is a branch on the second elite and stands once,
// before the wind-up. No second facing step precedes the shots.
void buildSpearFlameWall(G::CAbility* ability)
{
    if (!ability)
        return;
    G::AbilityIfParams aim;
    aim.mpCondition = gate(kElite2);
    const G::FacingParams tracking = trailFacing(false);
    const G::FacingParams once = trailFacing(true);
    aim.mThen.append(G::createTimelineElement(AttackStep::kSetFacingDirection, &tracking));
    aim.mElse.append(G::createTimelineElement(AttackStep::kSetFacingDirection, &once));
    const G::ApplyBuffParams braced = stance();
    const G::ShaderFlashParams glow = flash(0.35f);
    const G::PlayAnimationParams play = animation(kTwirlAnimation);
    const G::SoundParams twirl = sound(kTwirl);
    const G::SoundParams prep = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Fire_Prep_02");
    const G::PfxParams charge = handEffect(kChargePfx, kFlameColour, 1.6f, 1.3f, true);
    const G::ValueSource windup = scaledWait(1.6f);
    const G::SoundParams stomp = sound("event:/Combat/BOSSES/Zorva/Combat_Zorva_FlameStomp_Impact_01");
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::PfxParams muzzle = handEffect(kMuzzlePfx, kFlameColour, 1.0f, 1.5f, false);
    // These shots go along the facing rather than at the target, so 0 and 180 lay one line of
    // walls through the fighter.
    G::AbilityIfParams pair = trailPair(kFlameWallShot, kFlameWallChampion, kFlameLocator, false, 0.0f, 180.0f);
    const G::ValueSource recover = scaledWait(0.7f);
    const G::QueueAbilityBlockParams jump = followUp("Spear_Jump_Attack_Flame");

    // The order must match Skeleton::kFlameWall, which differs from the shadow one: the charge
    // effect follows the two sounds, and an impact sound comes straight after the wind-up, before
    // the marker.
    const void* records[] = {&kLockMovement, &kLockAbilities, &aim,    &braced, &glow,   &play,
                             &twirl,         &prep,           &charge, &windup, &stomp,  &marker,
                             &muzzle,        &pair,           &recover, &jump,  &kReleaseAbilities, &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kFlameWall, records);
}

} // namespace Kiv::Solvane::Spear
