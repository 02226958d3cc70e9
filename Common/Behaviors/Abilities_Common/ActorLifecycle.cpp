// What ordinary actors do when hit, pushed out of a blocker, killed, spawned
// or idle, the standard deaths of the enemy factions and the pizza drop.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/HeroAbilities.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <span>
#include <cmath>
#include <new>

namespace Kiv::Solvane::CommonAbilities {

// The actor definitions the unit spawns.
constexpr const char* kEffectsLocatorActor = "*GenericEffectsLocator*";
constexpr const char* kPizzaSliceActor = "*PizzaSliceActor_Large*";

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kHitAnimation = 0x0acd5152;
constexpr uint32_t kDeathAnimation = 0xbd28bd4d;
constexpr uint32_t kIdleAnimation = 0xc301cf93;
constexpr uint32_t kHitAttributeVector = 30;
constexpr uint32_t kSpawnedAbility = 0x4165584f;
constexpr uint64_t kDeadFlag = 0x800;
constexpr uint64_t kDisabledFlag = 0x400000;
// Tags of the intangibility applications, one per site.
constexpr uint32_t kStandardDeathTag = hashFnv1a("Abilities_Common:618");
// buildQuellsynDeath has this tag to itself, while the deaths made by buildStandardDeathOf share
// the one above.
constexpr uint32_t kSoldierDeathTag = hashFnv1a("Abilities_Common:687");
constexpr uint32_t kSpawnTag = hashFnv1a("Abilities_Common:783");
constexpr uint32_t kSpawnInvulnerabilityTag = hashFnv1a("AbilityActor_Spawn");
// Pins the hash, so an edit to the text stops the build instead of quietly changing the tag.
static_assert(kSpawnInvulnerabilityTag == 0x151b3f76);
constexpr uint32_t kPizzaShot = hashFnv1a("Shot_PizzaSpawner");
static_assert(kPizzaShot == 0x0849828c);
// The locator the pizza shot starts from.
constexpr uint32_t kCenterBody = hashFnv1a("CenterBody");
static_assert(kCenterBody == 0x3e3270a0);

// What differs between the standard deaths: the sound and the red, green and blue of the effect.
// Steps and timing are common to all of them.
struct DeathStyle {
    const char* mpSound;
    float mColour[3];
};

G::PfxParams deathEffect(const float (&colour)[3])
{
    G::PfxParams effect;
    effect.setPath("build://Effects/CombatCommon/Deaths/Death_Generic/Death_Generic.pfx");
    // Left free of the actor because it outlasts it: the effect runs 5.0, while deathEnd destroys
    // the owner after a wait of 3.0.
    effect.setJointHash("DeathEffects").setFollow(false).setParentToActor(false).setKillAtEnd(false);
    effect.setColorFloat(colour[0], colour[1], colour[2]).setSortValue(3).setExtraFlag().setDuration(5.0f);
    return effect;
}

G::PfxParams armEffect(const char* joint)
{
    G::PfxParams effect;
    effect.setPath("build://Effects/Characters/Enemies/SuperThornSoldier/SuperThornSoldier_Death/"
                   "SuperThornSoldier_Death.pfx");
    // Follows its joint, unlike deathEffect, so the burst stays on the arm while the body moves.
    effect.setJoint(joint).setFollow(true).setParentToActor(false).setKillAtEnd(false);
    effect.setExtraFlag().setDuration(5.0f);
    return effect;
}

// Leaves movement and abilities locked. The matching unlocks are in deathEnd, so a timeline that
// uses one needs the other, with its own waits in between.
void deathStart(G::Timeline& list, const char* sound, uint32_t tag)
{
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, false, tag, 0});
    Steps::applyBuff(list, "Buff_HidePlaque");
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::playAnimation(list, kDeathAnimation);
    Steps::sound3D(list, sound);
}

void deathEnd(G::Timeline& list, const float (&colour)[3])
{
    Steps::playPfx(list, deathEffect(colour));
    Steps::shaderFlash(list, ShaderFlashParams{5.0f, 0.3f, 5.0f, {0.0f, 0.0f, 0.0f}, {15.0f, 0.0f, 35.0f}});
    DeathSinkParams sink{5.0f, 3.0f};
    Steps::add(list, PresentationKind::kDeathSink, &sink);
    // Keeps the owner in the world for the effect, flash and sink started above; a shorter wait
    // cuts them off.
    Steps::wait(list, 3.0f);
    Steps::destroyOwner(list);
    // The unlocks follow the destroy step so that a dying actor is not freed to move or act before
    // its removal.
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

void buildStandardDeathOf(G::CAbility* ability, const DeathStyle& style)
{
    G::Timeline& list = ability->mTimeline;
    deathStart(list, style.mpSound, kStandardDeathTag);
    // Drawn while the list is being built, so the length is fixed for this timeline. With the 3.0
    // in deathEnd, the waits before removal add up to between 5.3 and 5.7.
    Steps::wait(list, drawDeathWait());
    deathEnd(list, style.mColour);
}

// Locks both and does not unlock: each caller has to append the two releases after its own push
// and wait.
void flinchStart(G::Timeline& list)
{
    Steps::lockAbilities(list, true);
    Steps::lockMovement(list, true);
    Steps::playAnimation(list, kHitAnimation);
    Steps::shakeMesh(list, 0.4f, 0.2f, 15.0f);
}

// Yields the point one unit in front of the owner. The actor argument counts when there is no
// timeline; a timeline without an owner gives the origin. From (10, 0, 5) with forward (0, 0, 2),
// the squared length is 4, the direction becomes (0, 0, 1) and the result is (10, 0, 6).
void ownerAhead(const G::BlockContextRef& context, G::CActor* actor, Vector3& position)
{
    G::TimelineContext* timeline = context.ability();
    G::CActor* owner = timeline ? timeline->getOwnerActor() : actor;
    if (!owner) {
        position = Vector3::kZero;
        return;
    }
    const Vector3 p = owner->getPosition();
    Vector3 f = owner->getForward();
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    // Compared with the squared length, so a forward shorter than 0.01 is replaced by the x axis.
    // This avoids a division by zero or nearly zero.
    if (squared < 1e-4f)
        f = {1.0f, 0.0f, 0.0f};
    else
        f = {f.x / std::sqrt(squared), f.y / std::sqrt(squared), f.z / std::sqrt(squared)};
    position = {p.x + f.x, p.y + f.y, p.z + f.z};
}

Vector3 ownerPosition(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    return owner ? owner->getPosition() : Vector3::kZero;
}

constexpr DeathStyle kStandardStyle{"event:/Combat/ENEMIES/Combat_Enemy_Death", {0.3f, 0.2f, 0.4f}};
constexpr DeathStyle kThornStyle{"event:/Combat/ENEMIES/Combat_Enemy_Death", {0.3f, 0.3f, 0.3f}};
constexpr DeathStyle kWraithStyle{"event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Death", {0.3f, 0.3f, 0.3f}};
constexpr DeathStyle kGrimVelkStyle{"event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Death", {0.1f, 0.3f, 0.5f}};

} // namespace

// Reads the x of the attribute as hundredths: 45 waits 0.45, while 250 is clamped to 100 and waits
// 1.0. Negative values and a missing owner give no wait.
G::ValueWord hitReactionWait(G::TimelineContext& context)
{
    G::CActor* owner = context.getOwnerActor();
    const float x = owner ? G::getAttributeVector(owner, kHitAttributeVector).x : 0.0f;
    const float clamped = std::fmin(std::fmax(x, 0.0f), 100.0f);
    return G::ValueWord::ofFloat(clamped * 0.01f);
}

// Refuses a null ability, an owner with either the dead or the disabled flag, and an ability that
// is not in its ready state. When no owner is found, the state alone decides.
bool hitReactionCanActivate(G::CAbility* ability, uint32_t)
{
    G::CActor* owner = ability ? G::findActor(ability) : nullptr;
    if (owner && (G::getWorldFlags(owner) & (kDeadFlag | kDisabledFlag)))
        return false;
    return ability && ability->getStateId() == G::CAbility::kStateReady;
}

float drawDeathWait()
{
    // A unit draw of 0 gives 2.3 and one of 0.5 gives 2.5.
    const float wait = 2.3f + 0.4f * GameRandom::unit();
    // A draw that rounds up to the top would leave the range.
    return wait < 2.7f ? wait : std::nextafter(2.7f, 0.0f);
}

void buildHitReaction(G::CAbility* ability)
{
    // Just networked machines that are not the host get the replacement check; elsewhere the
    // ability's own activation rule stays. Pointer and flag are set as a pair.
    if (G::isNetworkedNonHost()) {
        ability->mpfnCanActivateOverride = &hitReactionCanActivate;
        ability->mFlags |= G::CAbility::kFlagOverrideDecides;
    }
    G::Timeline& list = ability->mTimeline;
    flinchStart(list);
    HeroAbilities::addKnockbackPush(ability);
    G::TypedValue32 wait;
    // A callback rather than a number, because the attribute has to be read from the owner through
    // the timeline's context, which does not exist while the list is built.
    wait.setCallback(&hitReactionWait);
    Steps::waitFor(list, wait);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

void buildBlockerEjection(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    flinchStart(list);
    HeroAbilities::addBlockerEjectionPush(ability);
    G::DelayUntilParams until;
    // Ties the unlock to the end of the movement instead of a set time, so the push has to be
    // appended before this step.
    until.mbWaitForMovement = 1;
    Steps::add(list, hashFnv1a("AB_DelayUntil"), &until);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

// Ends the actor through a damage step of 10000, not through destroyOwner as the deaths below do.
// Abilities are locked around it; movement is left alone.
void buildKillSelf(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    DealDamageParams damage;
    damage.init().setAmount(G::makeFloatValue(10000.0f));
    damage.mTargetChoice = 2;
    Steps::add(list, hashFnv1a("AB_DealDamage"), &damage);
    Steps::lockAbilities(list, false);
}

// The short death: no sound, animation or effect, and abilities stay unlocked. The owner goes
// after 1.2.
void buildSummonDeath(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::wait(list, 1.2f);
    Steps::destroyOwner(list);
    Steps::lockMovement(list, false);
}

void buildStandardDeath(G::CAbility* ability) { buildStandardDeathOf(ability, kStandardStyle); }
// Shares its style with buildStandardDeath, so a change to kStandardStyle alters both.
void buildGenericDeath(G::CAbility* ability) { buildStandardDeathOf(ability, kStandardStyle); }
void buildThornKeepDeath(G::CAbility* ability) { buildStandardDeathOf(ability, kThornStyle); }
void buildAstralWraithDeath(G::CAbility* ability) { buildStandardDeathOf(ability, kWraithStyle); }
void buildGrimVelksDeath(G::CAbility* ability) { buildStandardDeathOf(ability, kGrimVelkStyle); }

// The standard start and end with two arm bursts between them. Counting the waits alone, the left
// arm bursts at 1.4, the right at 1.9, deathEnd begins between 4.2 and 4.6, and the owner is
// destroyed 3.0 later. The second burst lasts 5.0, to 6.9, and so is over before the earliest
// removal at 7.2.
void buildQuellsynDeath(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    deathStart(list, "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Death_Sequence", kSoldierDeathTag);
    Steps::wait(list, 1.4f);
    Steps::playPfx(list, armEffect("upperarm_l_jnt"));
    Steps::wait(list, 0.5f);
    Steps::playPfx(list, armEffect("upperarm_r_jnt"));
    Steps::wait(list, drawDeathWait());
    const float colour[3] = {0.1f, 0.5f, 0.3f};
    deathEnd(list, colour);
}

void buildSpawnSimple(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    Steps::wait(list, 0.2f);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

void buildPlayIdle(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    Steps::playAnimation(list, kIdleAnimation);
    // No wait stands between the animation and the unlocks, so this ability adds no hold of its
    // own, unlike the 0.2 in buildSpawnSimple.
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

void buildAbilityActorSpawn(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::applyBuff(list, "Buff_AssertOnTimeout", 15.0f);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Invulnerability"), -1.0f, false, kSpawnInvulnerabilityTag, 0});
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, false, kSpawnTag, 0});
    // Queued after the buffs, so the actor already carries them when the ability is due. Its
    // position comes from ownerAhead, one unit in front of the owner.
    G::QueueAbilityBlockParams queue;
    queue.mAbility = kSpawnedAbility;
    queue.mpfnPosition = &ownerAhead;
    queue.mFlags[1] = 1;
    // Due at once; the search range stays at its default (4.0).
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, G::AB_QueueAbility::kHash, &queue);
}

// The steps depend on their order: the locator is spawned and joins the selection, the shot aims
// at the selected positions, and the selection is then emptied.
void buildPizzaDrop(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    {
        G::AbilitySpawnActorParams spawn;
        spawn.setActor(Archetype::kStrictActor, kEffectsLocatorActor);
        G::TypedVec3 at;
        // Resolved through the timeline's context, so the locator appears where the owner is then,
        // not where it was at build time.
        at.setCallback(&ownerPosition);
        spawn.setPosition(at);
        // The locator takes the boss's side, lands only on the navigation
        // mesh right where it stands, and joins the selection the shot below
        // aims at.
        spawn.inheritTeam();
        spawn.projectOnNavMesh(0.0f);
        spawn.requireNavMesh();
        spawn.addToActorSet();
        G::TimelineElementList nested;
        nested.append(G::createTimelineElement(hashFnv1a("AB_SpawnActor"), &spawn));
        Steps::add(list, G::AB_BehaviorList::kHash, &nested);
    }
    G::ShootProjectileParams shoot;
    shoot.mShot.setConstant(kPizzaShot);
    shoot.mLaunchLocator.setConstant(kCenterBody);
    shoot.mAimMode = G::ShootProjectileParams::kAimAtSelectedPositions;
    shoot.setHeight(0.3f);
    Steps::add(list, G::AB_ShootProjectile::kHash, &shoot);
    // Has to come after the shot, which would otherwise find no position to aim at; leaving it out
    // would keep the locator selected for later steps.
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    Steps::cancelBuff(list, hashFnv1a("Buff_Boss_PizzaPartyDropper"));
}

void buildPizzaSpawnerShot(G::CShot* shot, void*)
{
    if (!shot)
        return;
    // The start value and the end height: one draw each, in this order.
    const float startValue = 0.4f + 0.15f * GameRandom::unit();
    const float height = shot->getTransform().m[13];
    const float endHeight = height + 0.5f * GameRandom::unit();
    static_cast<void>(startValue);
    static_cast<void>(endHeight);
    shot->mLaunchSpeed = 0.5f;
    // The lifetime grows with the starting height: a shot at 1.2 gets 1.7.
    shot->setLifetime(height + 0.5f);
    if (auto* motion = G::createShotMotion<G::ArcShotMotion>(shot))
        motion->setStart(shot, 0.25f);
    auto* arrival = inShotArena<G::ShotTrigger_ReachTarget>(shot);
    // Without a trigger the shot keeps the speed, lifetime and motion set above, but spawns no
    // slice and is not marked.
    if (!arrival)
        return;
    G::ShotSpawnActorParams slice;
    slice.setActor(Archetype::kPickupActor, kPizzaSliceActor);
    // Appended ahead of the detonation, so the slice comes first in the arrival blocks.
    arrival->mBlocks.append(G::ShotBlockRegistry::create(hashFnv1a("SB_SpawnActor"), "SB_SpawnActor", &slice));
    ShotDetonateParams detonate;
    detonate.mForceFlag = 0;
    arrival->mBlocks.append(G::ShotBlockRegistry::create(hashFnv1a("SB_Detonate"), "SB_Detonate", &detonate));
    shot->addTrigger(arrival);
    shot->setMarked(1);
}

std::span<const char* const> lifecycleActors()
{
    // Static, because the returned span refers to this array and must stay valid after the call.
    // The entries are the same constants the two pizza builders spawn, so a new spawn here needs
    // its name added.
    static constexpr const char* kNames[] = {kEffectsLocatorActor, kPizzaSliceActor};
    return kNames;
}

} // namespace Kiv::Solvane::CommonAbilities
