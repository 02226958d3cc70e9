// Morthane's Shadow Fracture (the charge-up in both hands, three crawling
// shots that leave shrinking shadow flame behind them, the leap queued after
// the recovery) and the rain of fire, with the areas both drop.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/LobShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"

namespace Kiv::Solvane::Morthane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

constexpr uint32_t kAnimChargeUp = 0xf4095bc7;
constexpr const char* kChargeUpPfx =
    "build://Effects/Characters/Enemies/Morthane/Morthane_ChargeUp/Morthane_ChargeUp.pfx";
constexpr const char* kImpactSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_ShadowFracture_Impact";
constexpr const char* kShot = "Morthane_ShadowFracture_Shot";
constexpr const char* kShotAttuned = "Morthane_ShadowFracture_Shot_Attuned";
// Spread evenly around the aim direction: one shot goes toward the target, the other two 120
// degrees to either side.
constexpr float kShotAngles[] = {0.0f, 120.0f, 240.0f};
constexpr float kLeapRange = 20.0f;
constexpr float kShotLifetime = 5.0f;
// With a 5 s lifetime, one shot drops about 50 areas at most, and a cast of three about 150, so a
// shorter period quickly multiplies the number of areas.
constexpr float kTrailPeriod = 0.1f;

const G::LockMovementElementParams kLock{1, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};
const G::LockMovementElementParams kUnlock{0, 0};

// The charge-up at one hand: following the joint, in the shadow colours.
G::PfxParams chargeUp(const char* joint)
{
    // No duration is set here: the ability adds its own 1.7 s, while the rain of fire leaves it
    // out and shows the effect from a while-active operation.
    G::PfxParams record;
    record.setPath(kChargeUpPfx).setJoint(joint).setFollow(true);
    record.setColor(kShadowColour);
    record.setColorParameter("Color2", kShadowSecondColour);
    return record;
}



// The lob motion's set-up in its order: start height 18, both flags, the
// weave of 0.2 from now, the wander (a random sign, its interval in 0.2 to
// 0.3 drawn; the amount range 6 to 16 only kept), then the aim range of 120
// with the heading turned toward the target and by -10 to 10 degrees drawn
// from the shot's seed.
void crawl(G::CShot* shot)
{
    // If no motion can be created, the shot simply gets none; the caller still adds its trail and
    // its detonations.
    auto* motion = G::createShotMotion<G::LobShotMotion>(shot);
    if (!motion)
        return;
    // Read once, so that the weave and the wander start from the same moment.
    const float now = G::getWorldTime();
    motion->setStartHeight(shot, 18.0f).setFlagA().setFlagB();
    motion->setWeave(0.2f, now);
    motion->setWander(shot, true, false, 0.2f, 0.3f, 6.0f, 16.0f, now);
    // Drawing from the shot's seed makes the turn repeatable: the same seed gives the same angle.
    const float turn =
        G::ShotVectors::drawShotRandom(shot->getSeed(), G::LobShotMotion::kAimTurnDraw, true, -10.0f, 10.0f);
    motion->aimWithRange(shot, 120.0f, turn);
}

} // namespace

AreaEffectSpec fractureArea(bool attuned)
{
    const bool thorn = LevelVariables::hasActivatedShimmeringThorn();
    AreaEffectSpec spec{};
    spec.mpAoe = "*AOE_ShadowFlame_Wall_Shrinking_Zorva*";
    spec.mSize = LevelVariables::hasActivatedShimmeringProjection() ? 2.99f : 2.3f;
    spec.mActiveTime = attuned ? 1.5f : 1.2f;
    spec.mLeadTime = 0.0f;
    spec.mDamage = attuned ? (thorn ? 18.9f : 14.0f) : (thorn ? 9.45f : 7.0f);
    spec.mRadius = -1.0f; // the area's own
    spec.mTeam = -1;      // the shot's
    return spec;
}

AreaEffectSpec rainArea()
{
    AreaEffectSpec spec{};
    spec.mpAoe = "*AOE_Flame_Strike_RainOfFire*";
    spec.mSize = 2.7f;
    spec.mActiveTime = 0.0f; // raised to 1 s: with the extra second the areas last 2 s
    spec.mLeadTime = 1.0f;
    // The same 1.35 factor as for the fracture, 10 to 13.5; the projection has no effect on this
    // area's size.
    spec.mDamage = LevelVariables::hasActivatedShimmeringThorn() ? 13.5f : 10.0f;
    spec.mRadius = -1.0f;
    spec.mPlacementRadius = 10.0f;
    spec.mbTeamFromBearer = 1;
    spec.mTeam = -1;
    return spec;
}

// Both requests are built in advance and differ only in the ability name; the branch picks one
// when the timeline reaches it. That lets a buff applied earlier in the same timeline, as in the
// meditation, decide the leap.
void appendLeapByPhase(G::Timeline& list, bool forced)
{
    const auto request = [forced](const char* name) {
        G::QueueAbilityBlockParams queue;
        queue.mAbility = hashFnv1a(name);
        queue.mFlags[1] = forced ? 1 : 0;
        queue.mFlags[5] = 1;
        queue.mFallback = 2;
        queue.mRange = G::makeFloatValue(kLeapRange);
        queue.mDelay = G::makeFloatValue(0.0f);
        return queue;
    };
    G::Timeline third;
    const G::QueueAbilityBlockParams phase3 = request(kLeapPhase3);
    Steps::add(third, G::AB_QueueAbility::kHash, &phase3);
    G::Timeline plain;
    const G::QueueAbilityBlockParams leap = request(kLeap);
    Steps::add(plain, G::AB_QueueAbility::kHash, &leap);
    Steps::branch(list, BuffStackCondition::create(hashFnv1a("Buff_Boss_Morthane_P3"), 0, 0), third, plain);
}

// Attunement changes nothing in this timeline but the shot's name; the stronger areas come from
// that shot's own builder. Before scaling, the cast takes 1.6 s of wind-up and 0.6 s of recovery,
// 2.2 s in all.
void buildShadowFracture(G::CAbility* ability, bool attuned)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    {
        G::FacingParams once;
        once.initWithMode(0);
        once.setOptionB();
        once.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &once);
    }
    {
        G::PlayAnimationParams play;
        play.init(kAnimChargeUp);
        // The animation speed and the waits below both come from ThornKeep's tempo helpers. A
        // plain fixed wait here would let the shots drift away from the animation.
        play.setSpeed(ThornKeep::attackRate());
        Steps::add(list, PresentationKind::kPlayAnimation, &play);
    }
    for (const char* joint : {"hand_l_jnt", "hand_r_jnt"}) {
        G::PfxParams hand = chargeUp(joint);
        // A fixed time, 0.1 s longer than the unscaled wind-up, so at normal tempo the glow lasts
        // until the shots leave.
        hand.setDuration(1.7f);
        Steps::playPfx(list, hand);
    }
    Steps::shaderFlash(list, ThornKeep::flash(0.45f));
    {
        const G::ValueSource windup = ThornKeep::scaledWait(1.6f);
        Steps::add(list, K::kTime, &windup);
    }
    {
        // The function is called when the timeline gets here, after the wind-up, not while the
        // ability is being built.
        const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    {
        G::ShakeCameraParams shake;
        G::ShakePreset::apply(shake, 3, false);
        shake.setMode();
        Steps::add(list, K::kShakeCamera, &shake);
    }
    Steps::sound3D(list, kImpactSound, false);
    // No wait separates the three shots, so they leave together. The names hashed here must match
    // the shot definitions.
    for (float angle : kShotAngles) {
        G::ShootProjectileParams shot(hashFnv1a(attuned ? kShotAttuned : kShot), hashFnv1a("Shot_Default"));
        shot.aimAtAbilityTarget();
        shot.setAngleOffsets(angle, 0.0f);
        Steps::add(list, K::kShootProjectile, &shot);
    }
    {
        const G::ValueSource recovery = ThornKeep::scaledWait(0.6f);
        Steps::add(list, K::kTime, &recovery);
    }
    // Queued before the locks are released, so the request already stands when abilities become
    // available again.
    appendLeapByPhase(list, true);
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

// The presentation pointer is unnamed because this shot sets no visuals. No hit trigger is added
// either: the damage figures belong to the areas it drops.
void buildShadowFractureShot(G::CShot* shot, void*, bool attuned)
{
    if (!shot)
        return;
    AreaEffectSpec area = fractureArea(attuned);
    shot->ensurePhysics();
    shot->setLifetime(kShotLifetime);
    crawl(shot);
    ShotList::appendSpawnAndBuff(shot, &area, kTrailPeriod);
    // A shot that stops early has to end here; one halted after 2 s would otherwise remain for the
    // other 3 s of its lifetime.
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), true);
}

void buildRainOfFire(G::CBuff* buff)
{
    if (!buff)
        return;
    // The delays of 1.0 and 0.6 add up, so the first area appears 1.6 s after the buff starts.
    AreaEffectSpec area = rainArea();
    // The first strike falls a period after the first delay.
    AreaEffects::appendRepeatingSpawn(buff, &area, 1.0f, 0.6f, false);
    // The rain is already set up at this point, so a failure here costs only the glow on the
    // hands.
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    if (!held)
        return;
    for (const char* joint : {"hand_l_jnt", "hand_r_jnt"}) {
        const G::PfxParams hand = chargeUp(joint);
        Steps::block(held, PresentationKind::kBuffPlayPfx, &hand);
    }
}

} // namespace Kiv::Solvane::Morthane
