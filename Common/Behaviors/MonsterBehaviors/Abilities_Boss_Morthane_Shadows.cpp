// Morthane's shadow families: the shadow core (its darkness, the two
// detonations and the bursts of eight projectiles), Shadow Grasp (the curse
// that rains shadow flame around a hero, its thrown projectiles and the room's
// vortex) and Shadow Claw (three rows of claw points behind the target that
// hurl claws back at every marked actor).
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Behaviors/LevelLogic/PickupBlocks.h"
#include "Common/Helpers/ActorQueries.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/ShotHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace Kiv::Solvane::Morthane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

namespace {

constexpr const char* kDarknessPfx = "build://Effects/Common/Fire/Status_Effect_Darkness/Status_Effect_Darkness_01.pfx";
constexpr const char* kCoreShotPfx = "build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx";
constexpr const char* kThrownPfx = "build://Effects/Prototyping/FromEmberwake/ProjectileCore/ProjectileCore.pfx";
constexpr const char* kVortexPfx = "build://Effects/Common/Energy/Energy_AOE_Donut/Energy_AOE_Donut.pfx";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kGraspSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_ShadowOrb_Debuff";
constexpr uint32_t kAnimShadowGrasp = 0x2a0be8d0;
constexpr uint32_t kAnimShadowClaw = 0xa235f70e;
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint32_t kCancelThisBuff = hashFnv1a("BB_CancelThisBuff");

constexpr float kCoreBurstAngles[8] = {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f};
constexpr float kReverseBurstAngles[8] = {15.0f, 60.0f, 115.0f, 150.0f, 185.0f, 240.0f, 285.0f, 330.0f};

// The hero whose lifetime buff the curse looks for, and the level event it
// raises for him.
constexpr std::pair<const char*, uint32_t> kHeroEvents[] = {
    {"Buff_Zevrakin_LifetimeBuff", 0x6e1a98e9u},  {"Buff_Yuskavarin_LifetimeBuff", 0x4464892du},
    {"Buff_Praxton_LifetimeBuff", 0xe5345552u},   {"Buff_Jexamunde_LifetimeBuff", 0xe6760684u},
    {"Buff_UlveyDorsk_LifetimeBuff", 0xce5531f6u},
};

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// The dark glow the core, the curse and the claw points show.
G::PfxParams darkness()
{
    G::PfxParams record;
    record.setPath(kDarknessPfx);
    record.setFollow(true).setKillAtEnd(true);
    return record;
}


// A shot's first spawn value, as the shared detonating-shot set-up writes it:
// the launch speed the motions add to their own and the collision radius.
void setFirstSpawnValue(G::CShot* shot, float value)
{
    shot->mLaunchSpeed = value;
    shot->setRadius(value);
}

// ---- the shadow core ---------------------------------------------------------------

// Eight shots from the bearer's "CenterBody" along its facing, turned by the
// angles.
void appendBurst(G::BuffScript* operation, const char* shot, const float (&angles)[8])
{
    for (float angle : angles) {
        G::ShootProjectileParams record(hashFnv1a(shot), hashFnv1a("CenterBody"));
        record.aimAlongFacing();
        record.setAngleOffsets(angle, 0.0f);
        Steps::block(operation, G::BB_ShootProjectile::kHash, &record);
    }
}

} // namespace

void buildShadowCore(G::CBuff* buff)
{
    if (!buff)
        return;
    if (G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger())) {
        G::PfxParams glow = darkness();
        glow.setJoint("Chest").setScale(0.7f).setFloatParameter("Radius", 1.0f);
        glow.setColorFloat(0.5f, 0.0f, 1.0f);
        Steps::block(held, PresentationKind::kBuffPlayPfx, &glow);
    }
    if (G::BuffScript* plain = Steps::operation(buff, G::CustomEventTrigger(kCoreDetonateBase)))
        Steps::block(plain, kCancelThisBuff, nullptr);
    if (G::BuffScript* attuned = Steps::operation(buff, G::CustomEventTrigger(kCoreDetonateAttuned))) {
        // The first explosion's negative duration makes it last until the
        // core is gone; the second ends 0.1 s later and takes the core with
        // it, before its own delayed burst.
        const G::ApplyBuffParams first = Steps::bearerApply(hashFnv1a(kCoreExplosion1), -0.9f);
        Steps::block(attuned, G::BB_ApplyBuff::kHash, &first);
        const G::ApplyBuffParams second = Steps::bearerApply(hashFnv1a(kCoreExplosion2), 0.1f);
        Steps::block(attuned, G::BB_ApplyBuff::kHash, &second);
        Steps::block(attuned, kCancelThisBuff, nullptr);
    }
}

void buildShadowCoreExplosion1(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuffScript* bursts =
        Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(2.0f), G::kTimerFireAtStart));
    if (bursts)
        appendBurst(bursts, kCoreShot, kCoreBurstAngles);
}

void buildShadowCoreExplosion2(G::CBuff* buff)
{
    if (!buff)
        return;
    if (G::BuffScript* bursts = Steps::operation(buff, G::DelayedRepeatingTrigger(G::kTimerFireAtStart, 2.0f, 1.0f)))
        appendBurst(bursts, kCoreShotReverse, kReverseBurstAngles);
    if (G::BuffScript* expired = Steps::operation(buff, G::OnTimeOutTrigger())) {
        const int32_t bearer = 0;
        Steps::block(expired, hashFnv1a("BB_DestroyActor"), &bearer);
    }
}

void buildShadowCoreShot(G::CShot* shot, void* presentation, bool reverse)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kCoreShotPfx;
        visuals->mTint = {102, 51, 255, 179};
        visuals->mEffectScale = 1.0f;
    }
    if (!shot)
        return;
    ShotHelpers::snapshotOwnerAttributes(shot);
    setFirstSpawnValue(shot, 0.5f);
    shot->setLifetime(2.2222223f);
    // Out across its aim, braking from 16 to 8 units per second over its
    // 16-unit path.
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
        motion->addAngle(reverse ? -90.0f : 90.0f)
            .setAcceleration(-25.0f, 8.0f, 18.0f)
            .launch(shot, 16.0f, 16.0f, 0.0f);
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        G::SoundParams beep(0);
        beep.setFMODEventPath(kDebugEvent);
        appendShotBlock(hit->mBlocks, "SB_Sound3D", &beep);
        DealDamageParams deal;
        deal.init();
        deal.setAmount(G::makeFloatValue(kCoreShotDamage));
        deal.setDamageFlags(0xc000);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
        // One hit and the projectile is spent.
        appendDetonate(hit, true);
    }
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), true);
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        G::ShotTrigger::bindComponent(wall, shot);
        appendDetonate(wall, true);
    }
    shot->setMarked(1);
}

// ---- Shadow Grasp ------------------------------------------------------------------

namespace {

G::ApplyBuffParams curseOnSelection(int32_t attuned, int32_t phase3)
{
    G::ApplyBuffParams curse(hashFnv1a(kGraspCurse));
    curse.mDuration = G::makeFloatValue(-1.0f);
    curse.mDurationScale = G::makeFloatValue(1.0f);
    curse.mStacks = G::makeIntValue(1);
    curse.mIntParam1 = G::makeIntValue(attuned);
    curse.mIntParam2 = G::makeIntValue(phase3);
    curse.mTarget = G::kTargetsSelection;
    return curse;
}

} // namespace

AreaEffectSpec graspRainArea(bool phase3)
{
    const float thorn = LevelVariables::hasActivatedShimmeringThorn() ? 1.35f : 1.0f;
    AreaEffectSpec spec{};
    spec.mpAoe = phase3 ? "*AOE_ShadowFlame_Zone_RainOfFire*" : "*AOE_ShadowFlame_Strike_RainOfFire*";
    spec.mSize = 2.7f;
    spec.mActiveTime = phase3 ? 7.0f : 0.0f; // 0 is raised to 1 s
    spec.mLeadTime = 0.0f;
    spec.mDamage = (phase3 ? 16.0f : 10.0f) * thorn;
    spec.mRadius = -1.0f;
    spec.mPlacementRadius = 6.0f;
    spec.mTeam = -1;
    return spec;
}

AreaEffectSpec graspLightningArea()
{
    AreaEffectSpec spec{};
    spec.mpAoe = "*AOE_Lightning_Strike_Default*";
    spec.mSize = 2.1f;
    spec.mActiveTime = 4.0f;
    spec.mLeadTime = 0.7f;
    spec.mDamage = LevelVariables::hasActivatedShimmeringThorn() ? 8.9f : 6.6f;
    spec.mRadius = -1.0f;
    spec.mTeam = -1;
    return spec;
}

void buildShadowGrasp(G::CAbility* ability, bool attuned)
{
    if (!ability)
        return;
    const int32_t first = attuned ? 1 : 0;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::applyBuff(list, "Buff_Engaged");
    {
        G::FacingParams toward;
        toward.initWithMode(0);
        toward.setOptionB();
        toward.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &toward);
    }
    Steps::playAnimation(list, kAnimShadowGrasp);
    {
        G::SoundParams curse(0);
        curse.setFMODEventPath(kGraspSound);
        curse.setStopAtFinish();
        Steps::add(list, PresentationKind::kSound3D, &curse);
    }
    Steps::levelEvent(list, kGraspLevelEvent);
    Steps::shaderFlash(list, ThornKeep::flash(0.35f));
    Steps::wait(list, 0.85f);
    Steps::add(list, kAddTarget, nullptr);
    {
        G::Timeline third;
        const G::ApplyBuffParams inPhase3 = curseOnSelection(first, 1);
        Steps::add(third, K::kApplyBuff, &inPhase3);
        G::Timeline before;
        const G::ApplyBuffParams earlier = curseOnSelection(first, 0);
        Steps::add(before, K::kApplyBuff, &earlier);
        Steps::branch(list, BuffStackCondition::create(hashFnv1a("Buff_Boss_Morthane_P3"), 0, 0), third, before);
    }
    Steps::add(list, K::kClearSelection, nullptr);
    Steps::applyBuff(list, "Buff_DontDash_Marker", 7.0f);
    {
        const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    Steps::wait(list, 0.5f);
    Steps::cancelBuff(list, hashFnv1a("Buff_Engaged"));
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

void buildShadowGraspCurse(G::CBuff* buff)
{
    if (!buff)
        return;
    const bool attuned = buff->getIntParam1() > 0;
    const bool phase3 = buff->getIntParam2() > 0;
    // The areas fall around the cursed hero for whoever laid the curse: they
    // stand on his team, so they spare his allies (and him). A curse whose
    // instigator is unknown when it is laid keeps the areas' team 0.
    const G::CActor* layer = G::findActorByGuid(buff->getInstigatorId());
    const int32_t team = layer ? layer->getTeam() : 0;
    // Every spawn falls a period after the first delay, as the rain of fire's.
    AreaEffectSpec rain = graspRainArea(phase3);
    rain.mTeam = team;
    AreaEffects::appendRepeatingSpawn(buff, &rain, 0.4f, 0.4f, false);
    if (attuned) {
        AreaEffectSpec lightning = graspLightningArea();
        lightning.mTeam = team;
        AreaEffects::appendRepeatingSpawn(buff, &lightning, 0.3f, 0.3f, false);
    }
    if (G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger())) {
        G::BuildingBlockList heroes;
        for (const auto& [lifetime, event] : kHeroEvents) {
            G::BuildingBlockList then;
            G::CustomLevelEventParams raised;
            raised.mEvent = G::makeIntValue(static_cast<int32_t>(event));
            Steps::block(then, hashFnv1a("BB_TriggerCustomLevelEvent"), &raised);
            G::BuildingBlockList none;
            Steps::ifBlock(heroes, BuffStackCondition::create(hashFnv1a(lifetime), 0, 0), then, none);
        }
        applied->addBlocks(std::move(heroes));
    }
    if (G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger())) {
        G::PfxParams glow = darkness();
        glow.setJointHash("CenterBody").setScale(1.2f).setFloatParameter("Radius", 0.5f);
        glow.setColor(0x00ff3366); // (102, 51, 255)
        Steps::block(held, PresentationKind::kBuffPlayPfx, &glow);
    }
}

void buildShadowGraspThrownShot(G::CShot* shot, void* presentation, bool attuned)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kThrownPfx;
        visuals->mEffectScale = 2.0f;
    }
    if (!shot)
        return;
    // Its first spawn value is the arc's launch speed only, as the mortar's
    // shell takes it: a collision radius of 1.2 would meet the floor a unit
    // short of the landing point, out of the 0.65 the throw reaches.
    shot->mLaunchSpeed = 1.2f;
    shot->setLifetime(3.0f);
    if (auto* arc = G::createShotMotion<G::ArcShotMotion>(shot))
        arc->setStartBySpeed(shot, 1.2f).addControlPoint(shot, 0.5f, 0.0f, 2.0f * 3.14159265f / 7.0f);

    // Each trigger gets records of its own: a block takes its record over
    // when it is made, leaving the caller's empty.
    auto damage = [attuned](uint8_t targetChoice) {
        DealDamageParams deal;
        deal.init();
        deal.setAmount(G::makeFloatValue(attuned ? 5.0f : 3.5f));
        deal.setDamageFlags(0x4000);
        deal.mTargetChoice = targetChoice;
        return deal;
    };
    // The attuned throw gives the one curse there is with the attuned
    // grasp's parameters, its phase fixed when the shot is built.
    const bool phase3 =
        attuned && BuffStackCondition(hashFnv1a("Buff_Boss_Morthane_P3"), 0, 0).testActor(shot->getOwner());
    auto curse = [attuned, phase3]() {
        G::ApplyBuffParams record = G::ApplyBuffParams::forShot(hashFnv1a(kGraspCurse));
        record.mTarget = G::kShotTargetSelection;
        if (attuned) {
            record.mIntParam1 = G::makeIntValue(1);
            record.mIntParam2 = G::makeIntValue(phase3 ? 1 : 0);
        }
        return record;
    };
    // Static geometry: the damage and the curse on the event's selection,
    // which holds nobody there.
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        G::ShotTrigger::bindComponent(wall, shot);
        DealDamageParams deal = damage(0);
        appendShotBlock(wall->mBlocks, "SB_DealDamage", &deal);
        G::ApplyBuffParams cursed = curse();
        appendShotBlock(wall->mBlocks, "SB_ApplyBuff", &cursed);
        appendDetonate(wall, true);
    }
    // The landing: the actors within 0.65 of the point, their bodies (at
    // 0.65 of their radius) included. A query without a radius of its own
    // admits nobody.
    if (auto* landed = addShotTrigger<G::ShotTrigger_MotionFinished>(shot)) {
        G::SelectActorsParams near;
        near.setRadius(0.65f);
        appendShotBlock(landed->mBlocks, "SB_SelectActorsFromFilter", &near);
        DealDamageParams onSelection = damage(1);
        appendShotBlock(landed->mBlocks, "SB_DealDamage", &onSelection);
        G::ApplyBuffParams cursed = curse();
        appendShotBlock(landed->mBlocks, "SB_ApplyBuff", &cursed);
        appendDetonate(landed, true);
    }
    shot->setMarked(1);
}

void buildShadowRoomVortex(G::CBuff* buff)
{
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    if (!held)
        return;
    G::PfxParams donut;
    donut.setPath(kVortexPfx).setAttachOrigin();
    donut.setSortValue(3);
    donut.setSize(16.0f, 16.0f);
    donut.setAlpha(1.0f);
    Steps::block(held, PresentationKind::kBuffPlayPfx, &donut);
}

// ---- Shadow Claw -------------------------------------------------------------------

namespace {

// The claw point d from the target at a degrees off the boss's line, and its
// facing toward the boss.
template <int Distance, int Angle>
Vector3 clawPoint(G::TimelineContext& context)
{
    return MorthaneValues::pointAroundTarget(context, float(Distance), float(Angle));
}

template <int Distance, int Angle>
Vector3 clawFacing(G::TimelineContext& context)
{
    const G::CActor* boss = context.getOwnerActor();
    const Vector3 point = clawPoint<Distance, Angle>(context);
    if (!boss)
        return Vector3::kUnitX;
    const Vector3 p = boss->getPosition();
    const float dx = p.x - point.x;
    const float dz = p.z - point.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    return length > 1e-4f ? Vector3{dx / length, 0.0f, dz / length} : Vector3::kUnitX;
}

using PointFn = Vector3 (*)(G::TimelineContext&);
struct ClawPoint {
    PointFn mpPoint;
    PointFn mpFacing; // null: the spawner's default
};

template <int Distance, int... Angles>
struct Row {
    static constexpr ClawPoint kPoints[] = {{&clawPoint<Distance, Angles>, &clawFacing<Distance, Angles>}...};
};

template <int... Angles>
struct SidePoints {
    static constexpr ClawPoint kPoints[] = {{&clawPoint<14, Angles>, nullptr}...};
};

using Sides = SidePoints<-70, -90, -110, 70, 90, 110>;
using Row1 = Row<10, 0, 20, 40, 60, 300, 320, 340>;
using Row2 = Row<13, 0, 20, 40, 60, 300, 320, 340>;
using Row3 = Row<16, 0, 20, 40, 60, 300, 320, 340>;

template <size_t N>
void spawnPoints(G::Timeline& list, const ClawPoint (&points)[N])
{
    for (const ClawPoint& point : points) {
        G::AbilitySpawnActorParams spawn;
        spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, "*GenericEffectsLocator*");
        spawn.inheritTeam();
        spawn.addToActorSet();
        G::TypedVec3 at;
        at.setCallback(point.mpPoint);
        spawn.setPosition(at);
        if (point.mpFacing) {
            G::TypedVec3 facing;
            facing.setCallback(point.mpFacing);
            spawn.setFacing(facing);
        }
        Steps::add(list, kSpawnActor, &spawn);
    }
}

// The fire-shot buff on every point just spawned, with its delay, then the
// selection cleared for the next group.
void armPoints(G::Timeline& list, float delay)
{
    G::ApplyBuffParams fire(hashFnv1a(kClawFireShot));
    fire.mDuration = G::makeFloatValue(-1.0f); // the definition's own
    fire.mDurationScale = G::makeFloatValue(1.0f);
    fire.mStacks = G::makeIntValue(1);
    fire.mFloatParam1 = G::makeFloatValue(delay);
    fire.mTarget = G::kTargetsSelection;
    Steps::add(list, K::kApplyBuff, &fire);
    Steps::add(list, K::kClearSelection, nullptr);
}

void tempoWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

} // namespace

void buildShadowClaw(G::CAbility* ability, bool attuned)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    {
        G::ApplyBuffParams engaged("Buff_Engaged");
        engaged.mTarget = G::kTargetsOwner;
        engaged.mbTrackApplied = 1;
        Steps::add(list, K::kApplyBuff, &engaged);
    }
    {
        // The same marker in both branches; it outlives the ability.
        G::Timeline then;
        Steps::applyBuff(then, kClawTargetMarker, 10.0f);
        G::Timeline otherwise;
        Steps::applyBuff(otherwise, kClawTargetMarker, 10.0f);
        Steps::branch(list, PositiveValueCondition::makeFlag(attuned), then, otherwise);
    }
    {
        G::FacingParams tracking;
        tracking.initWithMode(0);
        tracking.setOptionB();
        Steps::add(list, K::kSetFacingDirection, &tracking);
    }
    {
        G::PlayAnimationParams play;
        play.init(kAnimShadowClaw);
        play.setSpeed(G::makeFloatValue(1.0f));
        Steps::add(list, PresentationKind::kPlayAnimation, &play);
    }
    Steps::shaderFlash(list, ThornKeep::flash(0.35f));
    tempoWait(list, 0.4f);
    {
        G::FacingParams once;
        once.initWithMode(0);
        once.setOptionB();
        once.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &once);
    }
    {
        G::Timeline sides;
        spawnPoints(sides, Sides::kPoints);
        G::Timeline nearest;
        spawnPoints(nearest, Row1::kPoints);
        Steps::branch(list, PositiveValueCondition::makeFlag(attuned), sides, nearest);
    }
    armPoints(list, 0.5f);
    spawnPoints(list, Row2::kPoints);
    armPoints(list, 0.7f);
    spawnPoints(list, Row3::kPoints);
    armPoints(list, 0.9f);
    tempoWait(list, 1.2f);
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

void buildShadowClawFireShot(G::CBuff* buff)
{
    if (!buff)
        return;
    const float delay = buff->getFloatParam1();
    if (G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger())) {
        G::PfxParams glow = darkness();
        glow.setJoint("Chest").setScale(0.7f).setFloatParameter("Radius", 1.0f);
        glow.setColor(0x00ff007f); // (127, 0, 255)
        Steps::block(held, PresentationKind::kBuffPlayPfx, &glow);
    }
    G::BuffScript* fire = Steps::operation(buff, G::DelayedFireTrigger(delay));
    G::SelectActorsParams marked;
    marked.setCircleFilter(&ActorQueries::configureShadowClawMarkerBearers, 0);
    G::ShootProjectileParams claw(hashFnv1a(kClawShot), hashFnv1a("CenterBody"));
    claw.aimAtSelectedActors();
    const int32_t bearer = 0;
    PickupBlocks::appendSelectShootDestroy(fire, marked, claw, bearer);
}

void buildShadowClawShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kDarknessPfx;
        visuals->mTint = {125, 0, 255, 255};
        visuals->mRadiusOverride = 1.5f;
        visuals->mImpactRadius = 2.3f;
        visuals->setFlagBytes(1, 0);
    }
    if (!shot)
        return;
    setFirstSpawnValue(shot, 1.5f);
    shot->setLifetime(6.0f);
    // Straight at the marked actor it was fired at, 7.2 units per second and
    // the launch speed (8.7 in all), on along its line once that actor is gone;
    // it ends where it reaches him. The lob model the claw was drawn with
    // moves a shot only by a speed or a flight time it is given, and the
    // claw gives neither: it would hang at its point for its whole life.
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->setSpeed(shot, 7.2f);
        motion->flyStraightWhenTargetLost();
    }
    // Each actor is hit once by a claw, which flies on.
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        DealDamageParams deal;
        deal.init();
        deal.setAmount(G::makeFloatValue(kClawDamage));
        deal.setDamageFlags(0x204000);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
    }
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), true);
    shot->setMarked(1);
}

} // namespace Kiv::Solvane::Morthane

namespace Kiv::Solvane::MorthaneValues {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector3;

Vector3 pointAroundTarget(G::TimelineContext& context, float distance, float angleDegrees)
{
    const G::CActor* boss = context.getOwnerActor();
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition()
                                             : (boss ? boss->getPosition() : Vector3{});
    const Vector3 from = boss ? boss->getPosition() : target;
    float dx = target.x - from.x;
    float dy = target.y - from.y;
    float dz = target.z - from.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    float ux = Vector3::kUnitX.x;
    float uz = Vector3::kUnitX.z;
    if (length >= std::sqrt(0.0001f)) {
        ux = dx / length;
        uz = dz / length;
    }
    const float radians = angleDegrees * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {target.x + distance * (ux * c - uz * s), target.y, target.z + distance * (ux * s + uz * c)};
}

} // namespace Kiv::Solvane::MorthaneValues
