// Mirefang's ambush: the set-up that asks his encounter for a crossing, the
// crossing itself with its charge's hit volume, the clearing of the
// ambush's end markers, the two wave shots his wave launchers fire and the
// pierce effect on whatever a wave or the charge hits.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/ShotHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace MirefangValues {

// The level variable holds a locator's name hash rather than a position, and 0 counts as unset, in
// which case the level isn't even looked up. The point is written on each path: the locator's
// position on success, the origin on failure, so callers that ignore the result still read a
// defined value.
bool crossingPoint(uint32_t variable, Vector3& out)
{
    out = Vector3::kZero;
    const uint32_t name = static_cast<uint32_t>(LevelVariables::getInt(variable, 0));
    G::CLevel* level = name ? G::CLevel::findLive() : nullptr;
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators || !locators->getPosition(name, out, false)) {
        // Reset again so that a failed lookup gives the origin whatever getPosition may have left
        // there.
        out = Vector3::kZero;
        return false;
    }
    return true;
}

// Straight-line distance, height included, from the end of the surfacing dash to the start of the
// dive back in, divided by the charge speed. At 28 per second, points 42 apart give 1.5 s. Both
// lookups may fail unnoticed: a missing point counts as the origin, and with both missing the time
// is 0.
float ambushChargeTime()
{
    Vector3 from;
    Vector3 to;
    crossingPoint(MirefangDiveOutOfWater_In, from);
    crossingPoint(MirefangDiveIntoWater_In, to);
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float dz = to.z - from.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) * (1.0f / Mirefang::kAmbushChargeSpeed);
}

} // namespace MirefangValues

namespace Mirefang {

namespace {

namespace K = AttackStep;

constexpr const char* kWavePfx = "build://Effects/Characters/Enemies/MireFang/Pummel_Wave.pfx";
constexpr const char* kWaveImpactPfx = "build://Effects/Characters/Enemies/MireFang/Pummel_Wave_Impact.pfx";
constexpr float kWaveSpeed = 25.0f;
constexpr float kWaveRadius = 2.0f;
constexpr float kPierceSeconds = 3.0f;
constexpr float kWaveDamage = 6.0f;
constexpr float kWaveOwnTeamDamage = 18.0f;
constexpr uint32_t kWaveDamageFlags = 0x101c000;

// A random turn of the pierce effect, from the presentation's own draws.
G::ValueWord randomYaw()
{
    constexpr float kTurn = 6.28318531f;
    // Steps of a tenth of a degree, in radians: a draw of 900 gives 900 * 6.28318531 / 3600, about
    // 1.57, a quarter turn. The remainder stays below 3600, so a full turn is never returned.
    return G::ValueWord::ofFloat(float(Kiv::Base::drawPresentationRandom() % 3600) * (kTurn / 3600.0f));
}

// The pierce on the hit actor for 3 s, then the damage.
void appendPierceAndDamage(G::ShotTrigger_Hit* hit, float damage, uint32_t flags)
{
    // The pierce block goes in ahead of the damage block, and callers that also detonate the shot
    // append that block after both. The wave and the charge share this helper, so a change here
    // reaches both.
    G::ApplyBuffParams pierce = G::ApplyBuffParams::forShot(hashFnv1a(kWavePierce));
    pierce.mDuration = G::makeFloatValue(kPierceSeconds);
    pierce.mTarget = G::kShotTargetContextActor;
    appendShotBlock(hit->mBlocks, "SB_ApplyBuff", &pierce);
    DealDamageParams deal;
    deal.initClearingBothChoices().setAmount(G::makeFloatValue(damage)).setDamageFlags(flags);
    appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
}

// ---- the crossing's terms ---------------------------------------------------------

constexpr const char* kAmbushSound = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Ambush";
constexpr const char* kAmbushDashPfx = "build://Effects/Characters/Enemies/MireFang/MireFang_Ambush_Dash.pfx";
constexpr uint32_t kTeleportKind = 0xdfb080a8; // "AB_Teleport"
constexpr uint32_t kChargeAnimation = 0x49a1575d;
constexpr float kWarningSeconds = 1.7f;
constexpr float kChargeRadius = 2.5f;
constexpr float kChargeLifetime = 3.0f;
constexpr float kChargeCheckPeriod = 0.1f;
constexpr float kChargeDamage = 30.0f;
constexpr uint64_t kChargeDamageFlags = 8192;

// The variable is a template argument because the dash takes a plain function with a fixed
// signature, which leaves no room to pass it; each variable used gets its own function. The
// lookup's result is dropped, so a missing locator makes the origin the destination.
template <uint32_t Variable>
void crossingPointTo(G::BlockContextRef, G::CActor*, Vector3& out)
{
    MirefangValues::crossingPoint(Variable, out);
}

// Drops the height: the teleport's providers work on the ground plane, so x and z become the two
// components.
void surfacingPoint(G::TimelineContext&, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    Vector3 at;
    MirefangValues::crossingPoint(MirefangDiveOutOfWater_Out, at);
    if (out)
        *out = {at.x, at.z};
}

// From where the boss stands toward the surfacing dash's end; (1, 0) when
// the two lie within 0.01.
void surfacingDirection(G::TimelineContext& context, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    if (!out)
        return;
    G::CActor* boss = context.getOwnerActor();
    const Vector3 from = boss ? boss->getPosition() : Vector3::kZero;
    Vector3 to;
    MirefangValues::crossingPoint(MirefangDiveOutOfWater_In, to);
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    // Normalized on the ground plane: a boss at (0, 0) and a target at (3, 4) give length 5 and
    // the direction (0.6, 0.8). The length is tested before dividing, so coinciding points can't
    // cause a division by zero.
    const float length = std::sqrt(dx * dx + dz * dz);
    *out = length < 0.01f ? Kiv::Math::Vector2{1.0f, 0.0f} : Kiv::Math::Vector2{dx / length, dz / length};
}

// Hands out the stored locator name, not a position, unlike surfacingPoint, which resolves the
// same variable to coordinates. An unset variable gives 0.
G::ValueWord surfacingLocator()
{
    return G::ValueWord::ofInt(LevelVariables::getInt(MirefangDiveOutOfWater_Out, 0));
}

// The wait's callback form of ambushChargeTime; the level variables are read on each call, so the
// wait follows the crossing chosen at that time.
G::ValueWord chargeWait() { return G::ValueWord::ofFloat(MirefangValues::ambushChargeTime()); }

// Starts from the boss's own position because nearestEdge leaves the point alone when the level
// has no locator set; the marker then stands where the boss is.
Vector3 nearestEdgePoint(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    Vector3 out = boss ? boss->getPosition() : Vector3::kZero;
    MirefangValues::nearestEdge(context, out);
    return out;
}

// The living heroes; far camera on for the crossing, or back to the middle.
void swapHeroCameras(G::Timeline& list, const char* from, const char* to)
{
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::livingHeroes, 0);
    Steps::add(list, K::kSelectActorsFromFilter, &heroes);
    G::CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(from);
    cancel.mMode = 1;
    cancel.mTarget = G::kTargetsSelection;
    Steps::add(list, hashFnv1a("AB_CancelBuff"), &cancel);
    G::ApplyBuffParams give(hashFnv1a(to));
    give.mDuration = G::makeFloatValue(-1.0f);
    give.mDurationScale = G::makeFloatValue(1.0f);
    give.mStacks = G::makeIntValue(1);
    give.mTarget = G::kTargetsSelection;
    Steps::add(list, K::kApplyBuff, &give);
    // Without this the heroes would still be selected when spawnAtSurfacing adds its actor, and
    // warnSelected would put the warning on them as well.
    Steps::add(list, K::kClearSelection, nullptr);
}

// On the boss's team at the surfacing edge's locator, into the selection.
void spawnAtSurfacing(G::Timeline& list, const char* actor)
{
    G::AbilitySpawnActorParams spawn;
    spawn.setActor(kMarkerArchetype, actor);
    G::TypedValue32 locator;
    // Given as a callback because the surfacing edge comes from a level variable that can differ
    // from one crossing to the next.
    locator.setCallback(&surfacingLocator);
    spawn.spawnAtLocator(locator);
    spawn.inheritTeam();
    spawn.addToActorSet();
    Steps::add(list, hashFnv1a("AB_SpawnActor"), &spawn);
}

// The warning line on the selected actors, hard or common by the boss.
void warnSelected(G::Timeline& list)
{
    // Both difficulties get the same record apart from the buff's name. The results are kept in
    // named locals because Steps::add takes them by address.
    auto warning = [](const char* name) {
        G::ApplyBuffParams record(hashFnv1a(name));
        record.mDuration = G::makeFloatValue(-1.0f);
        record.mDurationScale = G::makeFloatValue(1.0f);
        record.mStacks = G::makeIntValue(1);
        record.mTarget = G::kTargetsSelection;
        record.mFloatParam1 = G::makeFloatValue(kWarningSeconds);
        return record;
    };
    G::Timeline hard;
    const G::ApplyBuffParams hardWarning = warning("Buff_AmbushWarning_Hard");
    Steps::add(hard, K::kApplyBuff, &hardWarning);
    G::Timeline common;
    const G::ApplyBuffParams commonWarning = warning("Buff_AmbushWarning_Common");
    Steps::add(common, K::kApplyBuff, &commonWarning);
    // Each branch list must hold its element before it is handed over here; the condition then
    // picks one of the two.
    Steps::branch(list, FunctionCondition::create(&MirefangConditions::hardMode), hard, common);
}

// The charge across the arena: at 28 per second, its end fitted to the
// navigation mesh, cut short by walls (side rays too).
void chargeDash(G::Timeline& list)
{
    G::DashParams dash;
    dash.setDestinationCallback(&crossingPointTo<MirefangDiveIntoWater_In>, 0.0f, false);
    dash.setSpeed(kAmbushChargeSpeed);
    dash.setSkipWallCheck(false);
    dash.setWideWallCheck();
    dash.setFollowNavMesh(false);
    Steps::add(list, K::kDash, &dash);
}

// A hit trigger of the charge: the pierce, then 30.
G::ShotTrigger_Hit* chargeHit(G::CShot* shot, bool ownTeam)
{
    auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot);
    if (!hit)
        return nullptr;
    G::ShotTrigger::bindComponent(hit, shot, 0);
    if (ownTeam)
        hit->mbSameTeam = 1;
    appendPierceAndDamage(hit, kChargeDamage, kChargeDamageFlags);
    return hit;
}

} // namespace

// Only raises the level event, held between the two locks, which are released in the reverse of
// the order they were taken. The crossing's own steps are in buildAmbush.
void buildAmbushSetup(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::levelEvent(list, MirefangEncounter::kAmbushSetup);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

// buildAmbush puts kEndedInWater on near its end; the marker stays until something such as this
// ability cancels it.
void buildClearAmbushState(G::CAbility* ability)
{
    if (!ability)
        return;
    Steps::cancelBuff(ability->mTimeline, hashFnv1a(kEndedInWater));
    Steps::cancelBuff(ability->mTimeline, hashFnv1a(kEndedInCollision));
}

// Shared by both wave shots, which differ only in length. The two pointers are handled apart: the
// visuals are filled in even without a shot, and a null presentation doesn't keep the shot from
// being built.
void buildWaveShotOf(G::CShot* shot, void* presentation, float length)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kWavePfx;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kWaveImpactPfx;
        visuals->setFlagBytes(1, 0);
    }
    if (!shot)
        return;
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
        motion->launch(shot, kWaveSpeed, length, 0.0f);
    shot->setRadius(kWaveRadius);
    // Opponents once each; the owner's own team (but not the owner) once
    // each and harder, whatever the ally-damage switch says.
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        appendPierceAndDamage(hit, kWaveDamage, kWaveDamageFlags);
    }
    // A second trigger rather than a wider first one, because the damage differs: 18 for the
    // owner's team against 6 for opponents.
    if (auto* own = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(own, shot, 0);
        own->mbSameTeam = 1;
        own->mbAllowOwner = 0;
        appendPierceAndDamage(own, kWaveOwnTeamDamage, kWaveDamageFlags);
    }
    // Two ways for the wave to end: its motion stops, or it meets the world. The hit triggers
    // carry no detonation, so a wave goes on through the actors it hits.
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), true);
    shot->setMarked(1);
}

void buildWaveShotNorthSouth(G::CShot* shot, void* presentation)
{
    buildWaveShotOf(shot, presentation, kNorthSouthLength);
}

void buildWaveShotEastWest(G::CShot* shot, void* presentation)
{
    buildWaveShotOf(shot, presentation, kEastWestLength);
}

// The waits pace the whole crossing: 1.0 + 1.0 + 0.1 + 0.3 + 0.7 = 3.1 s up to the charge, then
// the charge time, then 0.4 + 0.7 + 1.0 = 2.1 s to the release of the locks. A charge of 1.5 s
// makes 6.7 s in all. Changing a dash's duration means checking the wait behind it.
void buildAmbush(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    // Must come before the charge shot, whose periodic check ends the volume as soon as the boss
    // lacks this buff.
    Steps::applyBuff(list, kHitboxActive);
    swapHeroCameras(list, "Buff_Boss_Camera_Mid", "Buff_Boss_Camera_Far");
    {
        // The boss is moved before the warning starts, so surfacingDirection and the later steps
        // work from the surfacing edge.
        G::TeleportParams surface;
        surface.mTargetSet = G::kTargetsOwner;
        surface.setProviders(&surfacingPoint, &surfacingDirection);
        surface.mTeleportValue = 100.0f;
        Steps::add(list, kTeleportKind, &surface);
    }
    Steps::wait(list, 1.0f);
    spawnAtSurfacing(list, "*GenericActor*");
    warnSelected(list);
    Steps::wait(list, 1.0f);
    spawnAtSurfacing(list, kDiveOutMarker);
    // If a dive has hidden the boss, he stays hidden through the 2.0 s since the teleport, so the
    // warning shows before he does.
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    Steps::playAnimation(list, kDiveOutAnimation);
    Steps::sound3D(list, kDiveOutSound);
    Steps::wait(list, 0.1f);
    shakeForEveryone(list);
    dashToPoint(list, &crossingPointTo<MirefangDiveOutOfWater_In>, 0.7f);
    // The two waits make 1.0 s against the dash's 0.7 s, which leaves 0.3 s on the arena floor
    // before the charge.
    Steps::wait(list, 0.3f);
    Steps::wait(list, 0.7f);
    // Drops the actors both spawnAtSurfacing calls put into the selection, so that no later step
    // acts on them by accident.
    Steps::add(list, K::kClearSelection, nullptr);
    Steps::playAnimation(list, kChargeAnimation, 1);
    {
        // Fired before the dash so that the volume is there when the boss sets off. Its aim
        // doesn't steer it: buildAmbushChargeShot attaches it to its owner.
        G::ShootProjectileParams charge(hashFnv1a(kAmbushChargeShot), hashFnv1a("Shot_Default"));
        charge.aimTowardAbilityTarget();
        Steps::add(list, K::kShootProjectile, &charge);
    }
    Steps::sound3D(list, kAmbushSound);
    chargeDash(list);
    {
        // A callback, since the distance depends on the crossing's locators and no constant would
        // fit them all.
        G::TypedValue32 wait;
        wait.setCallback(&chargeWait);
        Steps::waitFor(list, wait);
    }
    // Ends the charge's volume as well: its check runs every 0.1 s and detonates once the buff is
    // gone, so the dive back in doesn't go on hurting heroes.
    Steps::cancelBuff(list, hashFnv1a(kHitboxActive));
    Steps::playAnimation(list, kDiveInAnimation);
    {
        G::AbilitySpawnActorParams marker;
        marker.setActor(kMarkerArchetype, kDiveInMarker);
        G::TypedVec3 at;
        // The edge is looked up from the boss's position at that time, after the charge, while the
        // dash below goes to the point the crossing's level variable names.
        at.setCallback(&nearestEdgePoint);
        marker.setPosition(at);
        Steps::add(list, hashFnv1a("AB_SpawnActor"), &marker);
    }
    Steps::wait(list, 0.4f);
    dashToPoint(list, &crossingPointTo<MirefangDiveIntoWater_Out>, 0.7f);
    Steps::sound3D(list, kDiveInSound);
    Steps::wait(list, 0.7f);
    Steps::hideMesh(list, false, false);
    Steps::applyBuff(list, "Buff_HideMesh", kSubmergedSeconds);
    // Leaves a marker that outlives this ability, telling that the crossing ran to its end in the
    // water; buildClearAmbushState removes it.
    Steps::applyBuff(list, kEndedInWater);
    Steps::wait(list, 1.0f);
    swapHeroCameras(list, "Buff_Boss_Camera_Far", "Buff_Boss_Camera_Mid");
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

// A damage volume carried by the boss rather than a flying shot. It ends on whichever comes first:
// an opponent hit, the hitbox buff gone, the lifetime over or contact with the world.
void buildAmbushChargeShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation))
        visuals->mpProjectileEffect = kAmbushDashPfx;
    if (!shot)
        return;
    if (G::CActor* owner = shot->getOwner()) {
        if (auto* motion = G::createShotMotion<G::AttachedShotMotion>(shot))
            motion->attach(shot, owner, "CenterGround");
    }
    // Riding on the boss, the speed serves only as the volume's radius.
    shot->setRadius(kChargeRadius);
    // An upper bound beside the buff check: at 28 per second, 3 s covers 84 units, so a longer
    // crossing would outlast its volume.
    shot->setLifetime(kChargeLifetime);
    // Alive while the boss carries the hitbox marker (and is there).
    if (auto* check = addShotTrigger<G::ShotTrigger_Periodic>(shot)) {
        check->mPeriod = kChargeCheckPeriod;
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        G::IfParams riding;
        riding.mpCondition = ShotOwnerHasBuffCondition::create(hashFnv1a(kHitboxActive), 0, 0);
        // Only the else side is filled: while the owner has the buff nothing happens, and the
        // first check without it detonates the shot.
        appendShotBlock(riding.mElse, "SB_Detonate", &detonate);
        appendShotBlock(check->mBlocks, "SB_If", &riding);
    }
    // The first opponent ends the charge's volume; the boss dashes on.
    appendDetonate(chargeHit(shot, false), true);
    // Read while the shot is built, so a later change of the switch doesn't affect a shot already
    // made. This trigger gets no detonation: an ally who is hit takes the damage, but the volume
    // lives on for opponents.
    if (ShotHelpers::allyDamageEnabled())
        chargeHit(shot, true);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), true);
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        G::ShotTrigger::bindComponent(wall, shot);
        appendDetonate(wall, true);
    }
    shot->setMarked(1);
}

// Acts once on application and only shows an effect; the damage comes from the hit triggers that
// apply the buff. If no operation can be made, the buff stays without its effect.
void buildWavePierce(G::CBuff* buff)
{
    if (G::BuffScript* shown = Steps::operation(buff, G::OnApplyTrigger())) {
        G::PfxParams effect;
        effect.setPath(kWaveImpactPfx).setAttachOrigin();
        effect.setKillAtEnd(false).setComponentOption(true);
        G::TypedValue32 yaw;
        // A callback instead of a fixed number, so that the angle is drawn when the effect asks
        // for it and not once for the whole definition.
        yaw.setCallback(&randomYaw);
        effect.setRotation(yaw);
        Steps::block(shown, PresentationKind::kBuffPlayPfx, &effect);
    }
}

} // namespace Mirefang

} // namespace Kiv::Solvane
