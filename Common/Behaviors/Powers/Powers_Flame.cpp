/*
 * Builds the flame family's buffs, shots and abilities as lists of trigger handlers and blocks
 * that run later. Linker hands the three definition tables over at start-up, and from then on the
 * parts refer to each other by name: an ability fires a shot or applies a buff, a handler applies
 * the next short-lived buff, and that buff acts when applied. Numbers come from design records,
 * mostly picked by the stack count of a power or marker buff. Values made with makeFloatValue are
 * fixed while a definition is built, whereas callbacks are worked out when their block runs.
 */
#include "Common/Behaviors/Powers/Powers_Flame.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/AreaEffectBuffs/RainShots.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PowerSelections.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::FlamePowers {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using Kiv::Base::hashFnv1a;

namespace {

using PowerTools::ownLevel;
using PowerTools::selectionDamage;

// The design records.
constexpr const char* kFireballRecordName = "*Ability_Flame_001_Fireball*";
// The hash is the key for the powerWord reads; the text is kept as well because fireballLifetime
// passes it to guardedQuotient.
constexpr uint32_t kFireballRecord = hashFnv1a(kFireballRecordName);

// The stacks of this marker are the fireball's level: the hit ladder in buildFireball tests them
// to choose the damage word.
constexpr uint32_t kFireballMarker = hashFnv1a("BuffMarker_Ability_Flame_001_Fireball");
constexpr uint32_t kExclusive = hashFnv1a("Buff_PlayingExclusiveAbility");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
// Each held flame power and both tool markers name this tracker in appendWhileHeld, so renaming it
// touches them all.
constexpr const char* kTracker = "Buff_PowerCountTracker_Flame";

constexpr const char* kBurnEffect =
    "build://Effects/Prototyping/FromEmberwake/Ability_Burn_Debuff/Ability_Burn_Debuff.pfx";
constexpr const char* kFireballCore = "build://Effects/Common/Fire/Fire_Fireball_Ulvey/Fire_Fireball_Ulvey.pfx";
constexpr const char* kFireballImpact = "build://Effects/Common/Fire/Impact_Hit/ImpactHit_05.pfx";
constexpr const char* kFireballFizzle =
    "build://Effects/Common/Fire/Fire_Fireball_Ulvey_Fizzle/Fire_Fireball_Ulvey_Fizzle.pfx";
constexpr const char* kFireballSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Fireball_01";
constexpr const char* kImpactSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Fire_Impact_01";
// The shared fire orange of the game's colours.
constexpr G::ShotColour kFireOrange{255, 63, 12, 255};

constexpr uint32_t kFireballAnimation = 0xa6e5df51;
constexpr float kBurnDuration = 0.6f;
constexpr float kFireballRadius = 0.3f;
constexpr float kBodyReachScale = 0.65f;
// Given to the volley and dash queries; the explosion, storm and strike queries pass 0 instead.
constexpr uint64_t kTargetableOption = 32;


// Run first by the held powers and the tool markers, before their own handlers are added. The
// short-lived payloads, marks and impact buffs skip it, so they are not marked as power buffs.
void prologue(G::CBuff* buff)
{
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kFlame);
}

// ---- the burn mark --------------------------------------------------------------

void buildBurnPayload(G::CBuff* buff)
{
    // The effect is neither parented to the actor nor killed at the end, so it is not cut off when
    // the 0.6 second mark lapses.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams burn;
        burn.setPath(kBurnEffect).setJoint("Chest").setParentToActor(false).setKillAtEnd(false);
        add(script, "BB_PlayPfx", &burn);
    }
    // Another fire hit during the mark lengthens it; the effect hangs on the while-active script
    // and not on this trigger.
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// Puts the burn mark on the actor of interest of a fire hit. That actor becomes the selection, the
// payload goes to the selection for kBurnDuration, and the selection is then cleared so that later
// blocks do not act on it.
void buildBurnControl(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, kFireBit, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams burn = applyRecord("Buff_Flame_OnHit_Effect_Payload", kBurnDuration, kTargetSelection);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &burn, nullptr);
}

// ---- the tool markers -----------------------------------------------------------

template <int Tool>
void buildToolMarker(G::CBuff* buff)
{
    // The marker does two jobs. While held it swaps the alias behind the "tool" key, and its
    // stacks serve as the ability's level wherever kFireballMarker or kStormMarker is tested.
    prologue(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
    if (!script)
        return;
    // Tool 1 maps to tool_flame_1 and any other value to tool_flame_2; gBuffs instantiates only 1
    // and 2.
    G::AbilityKeyPairParams swap("tool", Tool == 1 ? "tool_flame_1" : "tool_flame_2");
    Steps::block(script, G::BB_SwapAbilityAlias::kHash, &swap);
}

// Serves buffs whose presence alone matters, such as the struck-lately mark that pulseTargets
// excludes and the strike mark that markedTargets requires. They need an entry in gBuffs but no
// handlers.
void buildNothing(G::CBuff*) {}

// ---- the fireballs --------------------------------------------------------------

// Every enemy of the owner whose body reaches into the explosion around the
// shot.
void explosionTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // The context, its shot and the shot's owner can each be absent, and the owner is needed for
    // the team test, so all are checked before the query is filled.
    G::ShotContext* running = context.shot();
    G::CShot* shot = running ? running->mpShot : nullptr;
    G::CActor* owner = shot ? shot->getOwner() : nullptr;
    if (!shot || !owner) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, owner);
    // Word 5 is the blast radius, measured from where the shot is when the query runs and not from
    // the enemy it hit.
    query.setCircle(shot->getPosition(), DesignRows::powerWord(kFireballRecord, 5));
    query.setUseBodyRadius(true, kBodyReachScale);
}

// Wraps one condition and its two branches in a list holding a single SB_If. The branches are
// taken by value and moved on, so a list passed with std::move is spent. Using the result as the
// else branch of another call makes a ladder.
BuildingBlockList shotIf(G::BlockCondition* condition, BuildingBlockList thenList, BuildingBlockList elseList)
{
    G::IfParams choice;
    choice.mpCondition = condition;
    choice.mThen = std::move(thenList);
    choice.mElse = std::move(elseList);
    BuildingBlockList list;
    appendShotBlock(list, "SB_If", &choice);
    return list;
}

// The amount is read while the shot is being built, so each level needs a block of its own: word
// 9, 10 or 11 for levels 1, 2 and 3.
BuildingBlockList explosionDamage(uint32_t wordIndex)
{
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(DesignRows::powerWord(kFireballRecord, wordIndex))).setDamageFlags(kFireballFlags);
    damage.mTargetChoice = 1; // every selected enemy
    BuildingBlockList list;
    appendShotBlock(list, "SB_DealDamage", &damage);
    return list;
}


// Fills the visuals and the shot independently, since either pointer may be null. The targeted and
// untargeted fireballs differ only in their motion; the blast, lifetime and end triggers are
// common to both.
void buildFireball(G::CShot* shot, void* presentation, bool targeted)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kFireballCore;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kFireballImpact;
        visuals->mpExtraEffects[G::ShotVisuals::kExpiry] = kFireballFizzle;
        visuals->setFlagBytes(0, 0);
        visuals->mTint = kFireOrange;
        visuals->mSecondColour = kFireOrange;
    }
    if (!shot)
        return;
    const float speed = DesignRows::powerWord(kFireballRecord, 16);
    const float range = DesignRows::powerWord(kFireballRecord, 4);
    shot->setRadius(kFireballRadius);
    shot->setLifetime(fireballLifetime());
    // A speed of zero or less gives the shot no motion at all. The lifetime above is set either
    // way, because it divides by the same word through a guarded quotient.
    if (speed > 0.0f) {
        if (targeted) {
            if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
                motion->setSpeed(shot, speed);
                // The target is picked at launch and can be gone before the shot arrives. The shot
                // then flies on straight until it hits something or its lifetime runs out.
                motion->flyStraightWhenTargetLost();
            }
        } else if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot)) {
            motion->launch(shot, speed, range, 0.0f);
        }
    }
    // The order of these blocks matters: the enemies are selected first, the ladder then damages
    // that selection, and the detonation comes last, once damage and sound are done.
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        shot->addTrigger(hit);
        G::SelectActorsParams select;
        select.setCircleFilter(&explosionTargets, 0);
        appendShotBlock(hit->mBlocks, "SB_SelectActorsFromFilter", &select);
        auto atLevel = [](int32_t level) { return ShotOwnerHasBuffCondition::create(kFireballMarker, level, 0); };
        // The ladder is built from the inside out but tested from the top. A marker at level 2
        // fails the outer test for 3, passes the inner one for 2 and deals word 10; whatever fails
        // both gets word 9.
        BuildingBlockList lower = shotIf(atLevel(2), explosionDamage(10), explosionDamage(9));
        BuildingBlockList ladder = shotIf(atLevel(3), explosionDamage(11), std::move(lower));
        hit->mBlocks.appendList(ladder);
        G::SoundParams sound;
        sound.setFMODEventPath(kImpactSound);
        appendShotBlock(hit->mBlocks, "SB_Sound3D", &sound);
        ShotDetonateParams detonate;
        appendShotBlock(hit->mBlocks, "SB_Detonate", &detonate);
    }
    // The other ways a flight can end only detonate the shot: no enemies are selected there and no
    // damage is dealt.
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), true);
    shot->setMarked(1);
}

void buildTargetedFireball(G::CShot* shot, void* presentation) { buildFireball(shot, presentation, true); }
void buildUntargetedFireball(G::CShot* shot, void* presentation) { buildFireball(shot, presentation, false); }

// ---- the volley -----------------------------------------------------------------

void volleyTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::TimelineContext* timeline = context.ability();
    G::CActor* owner = timeline ? timeline->getOwnerActor() : nullptr;
    if (!owner) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, owner);
    // The search radius is word 4, which is also the range behind the shot's lifetime, so an enemy
    // is within flight distance when it is chosen.
    query.setCircle(owner->getPosition(), DesignRows::powerWord(kFireballRecord, 4));
    query.addExcludedBuff(kDoNotTarget, true);
}

// Lays out the cast: lock abilities, turn and animate, wait, fire one shot every 0.1 seconds, wait
// again and unlock. With four angles the waits add up to 0.2 + 4 x 0.1 + 0.1 = 0.7 seconds, and a
// longer fan would lengthen the lock.
void buildFireballAbility(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    {
        // While the owner carries kExclusive this empty branch runs, so turning, sound and
        // animation are skipped, yet the volley after the branch still fires.
        G::Timeline exclusive;
        G::Timeline free;
        G::FacingParams facing;
        Steps::add(free, hashFnv1a("AB_SetFacingDirection"), &facing);
        Steps::sound3D(free, kFireballSound);
        Steps::playAnimation(free, kFireballAnimation, 0x2);
        Steps::branch(list, OwnerHasBuffCondition::create(kExclusive, 0, 0), exclusive, free);
    }
    Tools::appendNotifyAbilityUsed(list);
    Steps::wait(list, 0.2f);
    // Each pass searches anew and takes one enemy in random order, so the four shots can go to
    // different enemies or all to the same one. The angle is used only by a shot that finds
    // nobody.
    for (float angle : fireballFanAngles()) {
        G::SelectActorsParams select;
        select.setCircleFilter(&volleyTargets, kTargetableOption);
        select.setMaxCount(1);
        select.setRandomOrder();
        Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
        G::Timeline aimed;
        G::ShootProjectileParams atEnemy(hashFnv1a("Ability_Flame_001_Fireball_Shot_Targeted"),
                                         hashFnv1a("Shot_Default"));
        atEnemy.aimAtSelectedActors();
        Steps::add(aimed, G::AB_ShootProjectile::kHash, &atEnemy);
        G::Timeline ahead;
        G::ShootProjectileParams straight(hashFnv1a("Ability_Flame_001_Fireball_Shot_Untargeted"),
                                          hashFnv1a("Shot_Default"));
        straight.aimAlongFacing();
        straight.setAngleOffsets(angle, 0.0f);
        Steps::add(ahead, G::AB_ShootProjectile::kHash, &straight);
        // A selected enemy takes the aimed branch. With an empty selection the shot flies along
        // the facing, turned by this pass's angle, which is -10 for the first shot.
        Steps::branch(list, Steps::selectionCount(0, 0), aimed, ahead);
        // Keeps this shot's enemy from still being selected when the next pass searches.
        Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
        Steps::wait(list, 0.1f);
    }
    Steps::wait(list, 0.1f);
    Steps::lockAbilities(list, false);
}


// ---- the meteor storm -----------------------------------------------------------

constexpr const char* kStormRecordName = "*Ability_Flame_002_MeteorStorm*";
constexpr uint32_t kStormRecord = hashFnv1a(kStormRecordName);
// Its stacks set the storm's length in meteorStormDuration and the damage of each landing in
// buildMeteorImpact.
constexpr uint32_t kStormMarker = hashFnv1a("BuffMarker_Ability_Flame_002_MeteorStorm");
constexpr uint32_t kStruckLately = hashFnv1a("Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker");
constexpr const char* kStormImpactEvent = "Ability_Flame_002_MeteorStorm_Impact";
constexpr const char* kStormWhoosh = "event:/Combat/VONNELS/PRAX/Combat_Prax_Foley_Whoosh";
constexpr const char* kGroundImpact = "build://Effects/Common/Fire/Fire_Impact_Ground/Fire_Impact_Ground.pfx";
constexpr uint32_t kStormAnimation = 0x849ac4cc;
constexpr float kMeteorRadius = 0.5f;
constexpr float kMeteorDrop = 10.0f;
constexpr float kMeteorAimHeight = 0.25f;
constexpr float kMeteorFall = 0.5f;
constexpr float kMeteorPayloadSeconds = 0.1f;

// A callback, so the length follows the owner's marker level at the moment the storm is applied. A
// missing owner or marker gives 0.
G::ValueWord stormDuration(G::TimelineContext& context)
{
    return G::ValueWord::ofFloat(FlamePowers::meteorStormDuration(context.getOwnerActor()));
}

// Every hero storm query starts from no instigator, as the world's own.
void useWorldAuthority(EvalContext& context) { context.setAuthorityActor(0); }

// One enemy of the storm's bearer within word 4, not struck lately by this
// hero's storm, nor marked not to be targeted.
void pulseTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    // The buff is needed as well as the bearer, because its instigator id limits the struck-lately
    // exclusion: a mark left by another hero's storm does not shield an enemy from this one.
    G::CBuff* buff = running ? running->getOwnerBuff() : nullptr;
    if (!bearer || !buff) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kStormRecord, 4));
    query.addExcludedBuff(kStruckLately, buff->getInstigatorId(), false);
    query.addExcludedBuff(kDoNotTarget, true);
}

// Every enemy within word 5 of the landing locator. The locator joins no
// team, so the teams are judged from the hero who bestowed the impact: a
// hero's meteor never hurts the heroes.
void impactTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    G::CBuff* buff = running ? running->getOwnerBuff() : nullptr;
    G::CActor* hero = buff ? G::findBuffSourceActor(buff) : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    // This has to follow setTeamRelations, as it replaces the team taken from the locator. If the
    // bestower cannot be found, the locator's own team stands.
    if (hero)
        query.setTeam(uint8_t(hero->getTeam()));
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kStormRecord, 5));
}

// Sets up a guided shot that falls on the spawned locator. It deals no damage itself: on arrival
// it raises kStormImpactEvent, and the locator's buff from buildMeteorImpact does the selecting
// and damaging.
void buildMeteorShot(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    // Each meteor gets its own size, 0.4 plus up to 0.15; a draw of 0.5 gives 0.475.
    const float size = 0.4f + 0.15f * GameRandom::unit();
    const AreaEffectBuffs::FireballValues values =
        AreaEffectBuffs::prepareFireball(shot, presentation, kFireOrange.packed(), kFireOrange.packed(), size);
    shot->setRadius(kMeteorRadius);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->setAimHeight(kMeteorAimHeight);
        // The shot is moved 10 above its target before the flight time is set. Keep this order, so
        // that the timing is for the fall from there.
        AreaEffectBuffs::placeAboveTarget(shot, kMeteorDrop);
        motion->setFlightTime(shot, 1, values.mValueB);
    }
    if (auto* reach = addShotTrigger<G::ShotTrigger_ReachTarget>(shot)) {
        G::CustomBuffEventParams impact;
        impact.mEvent = hashFnv1a(kStormImpactEvent);
        impact.mTarget = 4; // the locator the meteor falls on
        appendShotBlock(reach->mBlocks, "SB_CustomBuffEvent", &impact);
        G::SoundParams sound;
        sound.setFMODEventPath(kImpactSound);
        appendShotBlock(reach->mBlocks, "SB_Sound3D", &sound);
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        appendShotBlock(reach->mBlocks, "SB_Detonate", &detonate);
    }
    shot->setMarked(1);
}

// Adding 8 puts level 1 at word 9, level 2 at word 10 and level 3 at word 11, read while the
// impact buff is built.
BuildingBlockList impactDamage(int32_t level)
{
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(DesignRows::powerWord(kStormRecord, 8 + uint32_t(level)))).setDamageFlags(kMeteorFlags);
    damage.mPerSelection = 1;
    return blocks("BB_DealDamage", &damage);
}

// Sits on the landing locator and waits for the meteor's event. It selects the enemies in the
// blast, damages them by the bestower's storm level, shows the ground effect and destroys the
// locator. The destruction comes last because both the search and the effect are placed by that
// locator.
void buildMeteorImpact(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::CustomEventTrigger(kStormImpactEvent));
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&impactTargets, 0);
    add(script, "BB_SelectActorsFromFilter", &select);
    // Nothing once the hero no longer holds the storm.
    script->addBlocks(PowerShapes::appendLevelLadder(
        [](int32_t level) { return make<BestowerHasBuffCondition>(kStormMarker, level, uint8_t(0)); },
        [](int32_t level) { return impactDamage(level); }));
    G::PfxParams ground;
    // The mask keeps the low three bytes of the packed colour and drops the fourth. The radius is
    // word 5, the same as in impactTargets, so the effect is sized like the area that hurts.
    ground.setAttachOrigin().setPath(kGroundImpact).setColor(kFireOrange.packed() & 0xffffffu)
        .setRadius(DesignRows::powerWord(kStormRecord, 5))
        .setFollow(false)
        .setParentToActor(false);
    add(script, "BB_PlayPfx", &ground);
    const int32_t bearer = 0;
    add(script, "BB_DestroyActor", &bearer);
}

// v - 2 v u, u one draw as a unit value: within (-v, v].
float scatter(float v) { return v - 2.0f * v * GameRandom::unit(); }

// Runs once when applied, on an enemy or on the hero: spawns a locator at a random offset from the
// bearer, gives it the impact buff and fires the meteor at it. The spread arrives as the float
// parameter set in buildStormControl.
void buildMeteorPayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    const float spread = Steps::firstFloatOverride(buff);
    G::BuffSpawnActorParams spawn;
    spawn.setActor(Archetype::kStrictActor, "*GenericEffectsLocator*");
    // Two separate statements fix the order of the draws; as arguments of one call their order
    // would be left open by C++. The offsets fill a square, not a circle: with a spread of 2, x
    // and z each lie in (-2, 2], so a corner is about 2.8 away.
    const float x = scatter(spread);
    const float z = scatter(spread);
    spawn.placeAtBearerOffset(x, 0.0f, z);
    spawn.mNavRadius = 1.0f;
    // The locator joins the selection here, which is how the impact buff and the shot below reach
    // it.
    spawn.walkOnNavMesh(1.0f).abortWhenNavFails().addToActorSet();
    const G::ApplyBuffParams impact =
        applyRecord("Buff_Ability_Flame_002_MeteorStorm_DestroyOnEnd", -1.0f, kTargetSelection);
    G::ShootProjectileParams shoot;
    // Despite its prefix this shot belongs to the storm: gShots links the name to buildMeteorShot,
    // and flame strike itself fires no shot.
    shoot.mShot.setConstant(hashFnv1a("Buff_Flame_002_FlameStrike_Shot"));
    shoot.mLaunchLocator.setConstant(hashFnv1a("CenterBody"));
    shoot.aimAtSelectedActors();
    shoot.setRadius(DesignRows::powerWord(kStormRecord, 5));
    shoot.setHeight(kMeteorFall);
    BuildingBlockList list;
    // The impact buff goes on before the shot is fired, so the handler for the impact event is in
    // place when the meteor lands.
    BehaviorList::appendSpawnApplyShoot(list, &spawn, &impact, &shoot);
    script->addBlocks(std::move(list));
    add(script, "BB_ClearSelection", nullptr);
}

// Each second the storm sends one meteor, at a chosen enemy if there is one and otherwise near the
// hero. A chosen enemy is marked for word 12 seconds: if it is picked at 1 s and the mark lasts
// 2.5 s, the pulses at 2 and 3 s pass it over and the one at 4 s can pick it again.
void buildStormControl(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(1.0f), 0))) {
        G::CallbackBlockParams authority{&useWorldAuthority};
        // Has to stand ahead of the search and the buff blocks, so that they already run under the
        // authority it sets.
        add(script, "BB_Callback", &authority);
        G::SelectActorsParams select;
        select.setCircleFilter(&pulseTargets, 0);
        select.setMaxCount(1);
        add(script, "BB_SelectActorsFromFilter", &select);
        G::ApplyBuffParams onEnemy =
            applyRecord("Buff_Ability_Flame_002_MeteorStorm_Payload", kMeteorPayloadSeconds, kTargetSelection);
        // Word 7 is the scatter around an enemy and word 6 the one around the hero;
        // buildMeteorPayload reads either from this same parameter.
        onEnemy.mFloatParam1 = G::makeFloatValue(DesignRows::powerWord(kStormRecord, 7));
        const G::ApplyBuffParams mark =
            applyRecord("Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker", DesignRows::powerWord(kStormRecord, 12),
                        kTargetSelection);
        G::ApplyBuffParams nearHero =
            applyRecord("Buff_Ability_Flame_002_MeteorStorm_Payload", kMeteorPayloadSeconds, kTargetBearer);
        nearHero.mFloatParam1 = G::makeFloatValue(DesignRows::powerWord(kStormRecord, 6));
        BuildingBlockList then;
        HeroBlockLists::appendNamedBlocks(then, {{"BB_ApplyBuff", &onEnemy}, {"BB_ApplyBuff", &mark}});
        script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(then), blocks("BB_ApplyBuff", &nearHero)));
        add(script, "BB_ClearSelection", nullptr);
    }
    if (G::BuffScript* script = handler(buff, G::OnReapplyTrigger())) {
        G::CallbackBlockParams authority{&useWorldAuthority};
        add(script, "BB_Callback", &authority);
        add(script, "BB_ExpandDuration", nullptr);
    }
}

// Only puts the storm on its caster; the meteors come from the control buff, which goes on after
// the cast. Abilities are locked for 0.2 + 0.1 = 0.3 seconds, while the storm lasts as long as
// stormDuration says.
void buildMeteorStormAbility(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    {
        G::Timeline exclusive;
        G::Timeline free;
        G::FacingParams facing;
        Steps::add(free, hashFnv1a("AB_SetFacingDirection"), &facing);
        Tools::appendNotifyAbilityUsed(free);
        Steps::sound3D(free, kStormWhoosh);
        Steps::playAnimation(free, kStormAnimation, 0x2);
        Steps::branch(list, OwnerHasBuffCondition::create(kExclusive, 0, 0), exclusive, free);
    }
    Steps::wait(list, 0.2f);
    G::ApplyBuffParams storm(hashFnv1a("Buff_Ability_Flame_002_MeteorStorm_Control"));
    storm.mDuration.setCallback(&stormDuration);
    storm.mTarget = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &storm);
    Steps::wait(list, 0.1f);
    Steps::lockAbilities(list, false);
}


// ---- the flame powers -----------------------------------------------------------

namespace Held_ = PowerShapes::HeldBuffs;
using G::EvalContext;
using G::ValueWord;

// In this block the starred names are design records and the plain ones are buffs on an actor: the
// record holds the numbers, and the buff's stacks choose among them.
constexpr uint32_t kFuriousRecord = hashFnv1a("*Buff_Flame_001_FuriousAttacks*");
constexpr uint32_t kDashRecord = hashFnv1a("*Buff_Flame_003_FlameDash*");
constexpr uint32_t kAbilitiesRecord = hashFnv1a("*Buff_Flame_004_FlameAbilities*");
constexpr uint32_t kInfernoRecord = hashFnv1a("*Buff_Flame_006_Inferno*");
constexpr uint32_t kBlazingRecord = hashFnv1a("*Buff_Flame_007_BlazingInferno*");
constexpr uint32_t kPreheatedRecord = hashFnv1a("*Buff_Flame_012_Preheated*");
constexpr uint32_t kStickyRecord = hashFnv1a("*PermaUpgrade_Combat_015_StickySubstances*");
constexpr uint32_t kEternalDarknessRecord = hashFnv1a("*Buff_Astral_021_EternalDarkness*");
constexpr uint32_t kFurious = hashFnv1a("Buff_Flame_001_FuriousAttacks");
constexpr uint32_t kBlazing = hashFnv1a("Buff_Flame_007_BlazingInferno");
constexpr uint32_t kPreheated = hashFnv1a("Buff_Flame_012_Preheated");
constexpr uint32_t kSticky = hashFnv1a("Buff_PermaUpgrade_Combat_015_StickySubstances");
constexpr uint32_t kEternalDarkness = hashFnv1a("Buff_Astral_021_EternalDarkness");
constexpr uint32_t kBurn = hashFnv1a("Buff_Flame_006_Inferno_DoT");
constexpr uint64_t kFlameDamage = 0x440000;
constexpr uint64_t kDashDamage = 0x440010;
// This is kFlameDamage with 0x70000000 added. Of those bits, 0x40000000 also stands in the third
// mask of the triggers in buildInferno, buildFlameStrike and buildIncendiaryStrikes, so look at
// these four places together when changing it.
constexpr uint64_t kBurnTickFlags = 0x70440000;

// Maps a level to one of three neighbouring words: with first at 9, level 1 reads word 9 and level
// 3 reads word 11. Level 0, a buff that is not held, and levels above 3 give 0, so callers can add
// the result without testing the level.
float rowAt(uint32_t record, uint32_t first, int32_t level)
{
    return level >= 1 && level <= 3 ? DesignRows::powerWord(record, first + uint32_t(level - 1)) : 0.0f;
}
// A null actor counts as level 0, which rowAt turns into 0; this is what lets meteorStormDuration
// take a missing hero.
int32_t levelOf(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }
// This and the value functions after it are passed as callbacks, so the level is read when the
// block runs and a raised level counts without the buff being built again.
ValueWord dashDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kDashRecord, 9, ownLevel(context))); }
ValueWord abilitiesDamage(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kAbilitiesRecord, 9, ownLevel(context)));
}
ValueWord infernoStrength(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kInfernoRecord, 9, ownLevel(context)));
}
// The burn sits on the enemy, but the upgrades that lengthen it belong to the hero, who is looked
// up as the buff's source. If that fails, burnDuration gets null and returns the plain base time.
ValueWord burnDurationValue(EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return ValueWord::ofFloat(burnDuration(buff ? G::findBuffSourceActor(buff) : nullptr));
}

// This is the whole definition of Blazing Inferno, Preheated and Trailblazer, whose stacks are
// read by the burn and rapid fire code instead. For several other powers it is the opening step.
void trackerOnly(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
}

void buildFuriousAttacks(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true);
    if (!script)
        return;
    auto variant = [](int32_t level) {
        BuildingBlockList list;
        // Both attributes receive the same word, 16 + level: word 17 at level 1 and word 19 at
        // level 3.
        for (uint8_t attribute : {uint8_t(39), uint8_t(40)}) {
            G::ModifyAttributeParams params;
            params.mTargets = kTargetBearer;
            params.mMode = G::ModifyAttributeParams::kModeSlot;
            params.mAttributeIndex = attribute;
            params.mValue = G::makeFloatValue(DesignRows::powerWord(kFuriousRecord, 16 + uint32_t(level)));
            add(list, "BB_ModifyAttribute", &params);
        }
        return list;
    };
    // The values are fixed at build time, so all three variants are laid down and the stack tests
    // choose between them. Level 3 is tested before 2, and variant 1 takes what is left.
    BuildingBlockList lower = ifBlock(make<BearerHasBuffCondition>(kFurious, 2, uint8_t(0)), variant(2), variant(1));
    script->addBlocks(ifBlock(make<BearerHasBuffCondition>(kFurious, 3, uint8_t(0)), variant(3), std::move(lower)));
}

void dashTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    // The circle is centred on where the bearer stands when the dash starts, since the OnDashStart
    // handler is the one user. Enemies passed later in the dash are not searched for.
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kDashRecord, 4));
}

void buildFlameDash(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kFire, {{Held_::kEffectDash, true}, {kTracker}});
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashStart"));
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&dashTargets, kTargetableOption);
    add(script, "BB_SelectActorsFromFilter", &select);
    const DealDamageParams burn = selectionDamage(&dashDamage, kDashDamage);
    BuildingBlockList then;
    HeroBlockLists::appendNamedBlocks(then, {{"BB_DealDamage", &burn}, {"BB_ClearSelection", nullptr}});
    // Clearing sits inside the branch with the damage; when nobody is in reach the selection is
    // empty and nothing needs clearing.
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(then), {}));
}

void buildFlameAbilities(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kFire,
                                 {{Held_::kEffectSpecial, true}, {Held_::kEffectTool, true}, {kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, 0x2c, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const DealDamageParams extra = selectionDamage(&abilitiesDamage, kFlameDamage);
    // The hit's actor of interest is selected, takes the extra flame damage and is dropped from
    // the selection again, so nothing later in the list acts on it.
    HeroBlockLists::appendInterestDamageClear(script->mBlocks, &interest, &extra, nullptr);
}

// Starts the burn on a fire hit and hands it its strength in mFloatParam1. The duration given here
// is just the base word; the apply handler in buildBurn replaces it with the full time from
// burnDuration.
void buildInferno(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kFireBit, 0, 0x40000000));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    G::ApplyBuffParams burn = applyRecord("Buff_Flame_006_Inferno_DoT", DesignRows::powerWord(kInfernoRecord, 12), kTargetSelection);
    burn.mFloatParam1.setCallback(&infernoStrength);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &burn, nullptr);
}

void buildBurn(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger())) {
        G::ModifyBuffDurationParams duration;
        duration.mBuff = kBurn;
        duration.mTarget = kTargetBearer;
        // Makes mTime the new duration and not an addition to the old one, so repeated hits do not
        // pile up the computed time.
        duration.mbAbsolute = 1;
        duration.mTime.setCallback(&burnDurationValue);
        add(script, "BB_ModifyBuffDuration", &duration);
    }
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true))
        script->addBlocks(PowerShapes::appendLevelLadder(
            [](int32_t level) { return make<BestowerHasBuffCondition>(kPreheated, level, uint8_t(0)); },
            [](int32_t level) {
                G::ModifyAttributeParams params;
                params.mTargets = kTargetBearer;
                params.mMode = G::ModifyAttributeParams::kModeSlot;
                params.mAttributeIndex = 37;
                // Negated, so a larger record value lowers attribute 37 on the burning enemy
                // further. The stacks tested are those of the burn's bestower, because Preheated
                // is held by the hero and not by the enemy.
                params.mValue = G::makeFloatValue(-DesignRows::powerWord(kPreheatedRecord, 16 + uint32_t(level)));
                return blocks("BB_ModifyAttribute", &params);
            }));
    // The timer fires at start, so damage lands at once and then every 0.3 seconds. With a
    // strength of 8 handed over, a tick deals 4 at one stack and 12 at three.
    if (G::BuffScript* script =
            handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.3f), G::kTimerFireAtStart))) {
        // Half the strength Inferno handed over, fixed when the burn is built.
        DealDamageParams tick;
        tick.initClearingBothChoices();
        tick.setAmount(G::makeFloatValue(0.5f * Steps::firstFloatOverride(buff))).setDamageFlags(kBurnTickFlags);
        tick.mTargetChoice = 1; // times the stacks
        HeroBlockLists::appendNamedBlocks(
            script->mBlocks, {{"BB_SelectBearer", nullptr}, {"BB_DealDamage", &tick}, {"BB_ClearSelection", nullptr}});
    }
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// ---- flame strike ---------------------------------------------------------------

constexpr uint32_t kStrikeRecord = hashFnv1a("*Buff_Flame_002_FlameStrike*");
constexpr uint32_t kFocusRecord = hashFnv1a("*Buff_Flame_005_FocusFire*");
constexpr uint32_t kRageRecord = hashFnv1a("*Buff_Flame_008_Rage*");
constexpr uint32_t kRapidRecord = hashFnv1a("*Buff_Flame_009_RapidFire*");
constexpr uint32_t kIncendiaryRecord = hashFnv1a("*Buff_Flame_010_IncendiaryStrikes*");
constexpr uint32_t kPrecisionRecord = hashFnv1a("*Buff_Flame_011_Precision*");
constexpr uint32_t kTrailblazerRecord = hashFnv1a("*Buff_Flame_013_Trailblazer*");
constexpr uint32_t kStrike = hashFnv1a("Buff_Flame_002_FlameStrike");
constexpr uint32_t kStrikeMark = hashFnv1a("Buff_Flame_002_FlameStrike_TargetSelect");
constexpr uint32_t kRage = hashFnv1a("Buff_Flame_008_Rage");
constexpr uint32_t kRapidPayload = hashFnv1a("Buff_Flame_009_RapidFire_Payload");
constexpr uint32_t kPrecision = hashFnv1a("Buff_Flame_011_Precision");
constexpr uint32_t kTrailblazer = hashFnv1a("Buff_Flame_013_Trailblazer");
constexpr uint32_t kMiniboss = hashFnv1a("Buff_Miniboss");
constexpr uint64_t kIncendiaryDamage = 0x10440000;
constexpr const char* kStrikeSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Flame_Strike";
constexpr const char* kStrikeExplosion =
    "build://Effects/Common/Fire/Fire_Explosion_Unlit/Fire_Explosion_Unlit.pfx";
constexpr const char* kRageGlow =
    "build://Effects/Common/Ninja/Status_Effect_AdrenalineFull/Status_Effect_AdrenalineFull.pfx";
constexpr const char* kRapidStreamer = "build://Effects/Common/Fire/Fire_Streamer/Fire_Streamer.pfx";
// Fire orange (255, 63, 12), red in the low byte.
constexpr uint32_t kFireOrangeRgb = 0x0c3fff;

// The marked enemy of the strike: other teams than the hero's, carrying
// the mark the hero bestowed.
void markedTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    G::ActorReference reference{bearer};
    // Asking for this bearer as the bestower keeps two heroes who strike at the same time from
    // setting off each other's marks.
    query.addRequiredBuff(kStrikeMark, G::actorGuidOf(reference), true);
}

// The explosion around the struck enemy, teams judged from the hero who
// bestowed the effect.
void explosionAroundBearer(G::BlockContextRef context, G::ActorQuery& query)
{
    PowerTools::bestowersEnemiesAround(context, query, DesignRows::powerWord(kStrikeRecord, 4));
}

// The first of three stages. A hit marks the struck enemy and puts the payload on the hero; the
// payload finds the marked enemy and puts the effect on it; the effect blasts those around it. The
// mark has to be applied before the payload, whose search runs as soon as it is applied.
void buildFlameStrike(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kFire, {{Held_::kEffectStrike, true}, {kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x81, 0, 0x40000800));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams mark = applyRecord("Buff_Flame_002_FlameStrike_TargetSelect", 0.2f, kTargetSelection);
    const G::ApplyBuffParams payload = applyRecord("Buff_Flame_002_FlameStrike_Payload", 0.2f, kTargetBearer);
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorOfInterest", &interest},
                                                        {"BB_ApplyBuff", &mark},
                                                        {"BB_ClearSelection", nullptr},
                                                        {"BB_ApplyBuff", &payload}});
}

void buildFlameStrikePayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&markedTargets, 0);
    // Marks last 0.2 seconds, so two quick hits can leave two enemies marked. The limit lets one
    // payload set off one blast, with the sort point deciding where.
    select.setMaxCount(1);
    select.mpfnSortPoint = &negatedBearerPosition;
    const G::ApplyBuffParams effect = applyRecord("Buff_Flame_002_FlameStrike_Effect", 0.2f, kTargetSelection);
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorsFromFilter", &select},
                                                        {"BB_ApplyBuff", &effect},
                                                        {"BB_ClearSelection", nullptr}});
}

// Reads strike words 9, 10 and 11 for levels 1, 2 and 3 while the effect buff is built; the ladder
// in buildFlameStrikeEffect picks one by the bestower's stacks.
BuildingBlockList strikeDamage(int32_t level)
{
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(DesignRows::powerWord(kStrikeRecord, 8 + uint32_t(level)))).setDamageFlags(kFlameDamage);
    damage.mPerSelection = 1;
    return blocks("BB_DealDamage", &damage);
}

// Runs on the struck enemy, so the blast and the search are both placed there. Word 4 sizes the
// drawn blast as well as the search in explosionAroundBearer, which keeps picture and damage
// together.
void buildFlameStrikeEffect(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::SoundParams sound;
    sound.setFMODEventPath(kStrikeSound);
    add(script, "BB_Sound3D", &sound);
    G::PfxParams blast;
    blast.setPath(kStrikeExplosion).setJoint("AttackPowersR").setColor(kFireOrangeRgb).setRadius(DesignRows::powerWord(kStrikeRecord, 4));
    add(script, "BB_PlayPfx", &blast);
    G::SelectActorsParams select;
    select.setCircleFilter(&explosionAroundBearer, 0);
    add(script, "BB_SelectActorsFromFilter", &select);
    // The level-1 branch also serves level 0.
    BuildingBlockList lower = ifBlock(make<BestowerHasBuffCondition>(kStrike, 2, uint8_t(0)), strikeDamage(2),
                                      strikeDamage(1));
    script->addBlocks(ifBlock(make<BestowerHasBuffCondition>(kStrike, 3, uint8_t(0)), strikeDamage(3),
                              std::move(lower)));
}

// ---- focus fire -----------------------------------------------------------------

BuildingBlockList multiplyDamage(ValueWord (*amount)(EvalContext&))
{
    // The shared step behind focus fire, rage and rapid fire. It changes a damage instance from
    // within a pre-damage handler, using what the callback returns for that hit.
    ModifyValueParams params;
    params.mOperation = 2;
    params.mValue.setCallback(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

ValueWord focusBonus(EvalContext& context) { return ValueWord::ofFloat(rowAt(kFocusRecord, 9, ownLevel(context))); }

// The const_cast is there because resolve needs a handle it may change, while the record is const.
// A missing record or a target that is gone leaves target null, and that null is passed on to
// focusFireApplies.
bool focusFireTest(EvalContext& context)
{
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    G::CActor* target = damage ? G::componentAs<G::CActor>(const_cast<G::WeakHandle&>(damage->mTarget).resolve())
                               : nullptr;
    return focusFireApplies(target);
}

void buildFocusFire(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kFireBit, 0, 0, true, false)))
        script->addBlocks(ifBlock(FunctionCondition::create(&focusFireTest), multiplyDamage(&focusBonus), {}));
}

// ---- rage -----------------------------------------------------------------------

bool raging(EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return false;
    const float maximum = ActorHelpers::maxHealth(bearer);
    // Both sides are scaled by maximum health, and reaching the limit counts. With 200 health and
    // a threshold of 0.3 the limit is 60, so a hero at 50 is raging and one at 70 is not.
    return ActorHelpers::healthFraction(bearer) * maximum <= DesignRows::powerWord(kRageRecord, 16) * maximum;
}

// Looks up kRage on the bearer and does not use ownLevel, because the callback runs inside the
// payload buff, whose own stacks are not the power's level.
ValueWord rageBonus(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kRageRecord, 9, levelOf(context.getBearer(), kRage)));
}

// The slot12 argument is the alpha: rage passes 1.0 and the rapid fire streamer 0.6.
G::PfxParams chestEffect(const char* path, float slot12)
{
    G::PfxParams glow;
    glow.setPath(path).setJoint("Chest").setFollow(true).setColor(kFireOrangeRgb).setAlpha(slot12).setRadius(0.6f);
    return glow;
}

// Health is polled twice a second and the payload is given one second, so each passed check renews
// it before it runs out. Once health is back up nothing cancels the payload; it is left to run
// out.
void buildRage(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.5f), 0))) {
        const G::ApplyBuffParams payload = applyRecord("Buff_Flame_008_Rage_Payload", 1.0f, kTargetBearer);
        script->addBlocks(ifBlock(FunctionCondition::create(&raging), blocks("BB_ApplyBuff", &payload), {}));
    }
}

void buildRagePayload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0x800, true, false)))
        script->addBlocks(multiplyDamage(&rageBonus));
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true)) {
        const G::PfxParams glow = chestEffect(kRageGlow, 1.0f);
        add(script, "BB_PlayPfx", &glow);
    }
}

// ---- rapid fire -----------------------------------------------------------------

ValueWord rapidDuration(EvalContext& context)
{
    const int32_t level = ownLevel(context);
    // Trailblazer adds one flat word at whatever level it is held, unlike its per-kill rows. With
    // 6 seconds from word 14 at level 2 and 2 more from Trailblazer, the payload lasts 8.
    const float trail = levelOf(context.getBearer(), kTrailblazer) >= 1 ? DesignRows::powerWord(kTrailblazerRecord, 12) : 0.0f;
    return ValueWord::ofFloat(rowAt(kRapidRecord, 13, level) + trail);
}
ValueWord rapidDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kRapidRecord, 9, ownLevel(context))); }
ValueWord rapidSpeed(EvalContext& context) { return ValueWord::ofFloat(rowAt(kRapidRecord, 17, ownLevel(context))); }
// Reads the payload's current parameter, so what trailblazerBonus adds after a kill counts for the
// hits that follow.
ValueWord payloadBonus(EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return ValueWord::ofFloat(buff ? buff->getFloatParam1() : 0.0f);
}

// Lengthens the running payload, the buff that owns the context, by word 13, 14 or 15. Without
// Trailblazer rowAt gives 0 and the remaining time is written back unchanged.
void trailblazerTime(EvalContext& context)
{
    if (G::CBuff* buff = context.getOwnerBuff())
        buff->setRemaining(buff->getRemaining() +
                           rowAt(kTrailblazerRecord, 13, levelOf(context.getBearer(), kTrailblazer)));
}
// Kills add up: a bonus of 0.2 with 0.05 per kill stands at 0.3 after two. The sum is kept on the
// payload and goes when it does.
void trailblazerBonus(EvalContext& context)
{
    if (G::CBuff* buff = context.getOwnerBuff())
        buff->setFloatParam1(buff->getFloatParam1() +
                             rowAt(kTrailblazerRecord, 9, levelOf(context.getBearer(), kTrailblazer)));
}

// Ties the payload to a room encounter: applied when one starts and cancelled when it ends, even
// with time left. Damage travels in float parameter 1 and speed in 2, and buildRapidFirePayload
// has to read them the same way round.
void buildRapidFire(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_Start"))) {
        G::ApplyBuffParams payload(kRapidPayload);
        payload.mTarget = kTargetBearer;
        payload.mDuration.setCallback(&rapidDuration);
        payload.mFloatParam1.setCallback(&rapidDamage);
        payload.mFloatParam2.setCallback(&rapidSpeed);
        add(script, "BB_ApplyBuff", &payload);
    }
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_End"))) {
        G::CancelBuffParams cancel;
        cancel.mBuff = kRapidPayload;
        cancel.mMode = 1;
        cancel.mTarget = kTargetBearer;
        add(script, "BB_CancelBuff", &cancel);
    }
}

void buildRapidFirePayload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0x800, true, false)))
        script->addBlocks(multiplyDamage(&payloadBonus));
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true)) {
        const G::PfxParams streamer = chestEffect(kRapidStreamer, 0.6f);
        add(script, "BB_PlayPfx", &streamer);
        // Unlike the damage bonus, speed does not grow with kills, as trailblazerBonus writes
        // parameter 1 alone.
        G::ModifyAttributeParams speed;
        speed.mTargets = kTargetBearer;
        speed.mMode = G::ModifyAttributeParams::kModeSlot;
        speed.mAttributeIndex = 2;
        speed.mSlot = 1;
        // The bonus handed over, fixed when the payload is built.
        speed.mValue = G::makeFloatValue(buff ? buff->getFloatParam2() : 0.0f);
        add(script, "BB_ModifyAttribute", &speed);
    }
    // Only kills made by the payload's bearer count. Both callbacks run for each of them whether
    // or not Trailblazer is held, and add 0 when it is not.
    G::DeathTrigger kill;
    kill.requireKillerIsBearer();
    if (G::BuffScript* script = handler(buff, kill)) {
        G::CallbackBlockParams time{&trailblazerTime};
        G::CallbackBlockParams bonus{&trailblazerBonus};
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_Callback", &time}, {"BB_Callback", &bonus}});
    }
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// ---- incendiary strikes and precision -------------------------------------------

ValueWord incendiaryDamage(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kIncendiaryRecord, 9, ownLevel(context)));
}

void buildIncendiaryStrikes(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x100, 0, 0x50000000));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    // The extra damage carries bit 0x10000000, which the trigger's third mask above also names, so
    // the flags and the mask should be changed together.
    const DealDamageParams extra = selectionDamage(&incendiaryDamage, kIncendiaryDamage);
    HeroBlockLists::appendInterestDamageClear(script->mBlocks, &interest, &extra, nullptr);
}

// Follows the pattern of buildFuriousAttacks with a single attribute: words 17, 18 and 19 feed one
// prepared block per level, and the stack tests pick the block.
void buildPrecision(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true);
    if (!script)
        return;
    auto variant = [](int32_t level) {
        G::ModifyAttributeParams params;
        params.mTargets = kTargetBearer;
        params.mMode = G::ModifyAttributeParams::kModeSlot;
        params.mAttributeIndex = 36;
        params.mValue = G::makeFloatValue(DesignRows::powerWord(kPrecisionRecord, 16 + uint32_t(level)));
        return blocks("BB_ModifyAttribute", &params);
    };
    BuildingBlockList lower =
        ifBlock(make<BearerHasBuffCondition>(kPrecision, 2, uint8_t(0)), variant(2), variant(1));
    script->addBlocks(ifBlock(make<BearerHasBuffCondition>(kPrecision, 3, uint8_t(0)), variant(3), std::move(lower)));
}

// These names have to match the strings used in applyRecord and hashFnv1a above; a misspelt one
// still compiles. Payloads and plain marks need entries as much as the powers do. The table is not
// const because linkDefinitions takes a span of mutable records.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Flame_OnHit_Effect_Payload", &buffThunk<&buildBurnPayload>, nullptr},
    {"Buff_Flame_OnHit_Effect_Control", &buffThunk<&buildBurnControl>, nullptr},
    {"BuffMarker_Ability_Flame_001_Fireball", &buffThunk<&buildToolMarker<1>>, nullptr},
    {"Ability_Flame_001_Fireball_Lockout", &buffThunk<&buildNothing>, nullptr},
    {"BuffMarker_Ability_Flame_002_MeteorStorm", &buffThunk<&buildToolMarker<2>>, nullptr},
    {"Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Ability_Flame_002_MeteorStorm_DestroyOnEnd", &buffThunk<&buildMeteorImpact>, nullptr},
    {"Buff_Ability_Flame_002_MeteorStorm_Payload", &buffThunk<&buildMeteorPayload>, nullptr},
    {"Buff_Ability_Flame_002_MeteorStorm_Control", &buffThunk<&buildStormControl>, nullptr},
    {"Buff_Flame_001_FuriousAttacks", &buffThunk<&buildFuriousAttacks>, nullptr},
    {"Buff_Flame_002_FlameStrike", &buffThunk<&buildFlameStrike>, nullptr},
    {"Buff_Flame_002_FlameStrike_TargetSelect", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Flame_002_FlameStrike_Payload", &buffThunk<&buildFlameStrikePayload>, nullptr},
    {"Buff_Flame_002_FlameStrike_Effect", &buffThunk<&buildFlameStrikeEffect>, nullptr},
    {"Buff_Flame_003_FlameDash", &buffThunk<&buildFlameDash>, nullptr},
    {"Buff_Flame_004_FlameAbilities", &buffThunk<&buildFlameAbilities>, nullptr},
    {"Buff_Flame_005_FocusFire", &buffThunk<&buildFocusFire>, nullptr},
    {"Buff_Flame_006_Inferno", &buffThunk<&buildInferno>, nullptr},
    {"Buff_Flame_006_Inferno_DoT", &buffThunk<&buildBurn>, nullptr},
    {"Buff_Flame_007_BlazingInferno", &buffThunk<&trackerOnly>, nullptr},
    {"Buff_Flame_008_Rage", &buffThunk<&buildRage>, nullptr},
    {"Buff_Flame_008_Rage_Payload", &buffThunk<&buildRagePayload>, nullptr},
    {"Buff_Flame_009_RapidFire", &buffThunk<&buildRapidFire>, nullptr},
    {"Buff_Flame_009_RapidFire_Payload", &buffThunk<&buildRapidFirePayload>, nullptr},
    {"Buff_Flame_010_IncendiaryStrikes", &buffThunk<&buildIncendiaryStrikes>, nullptr},
    {"Buff_Flame_011_Precision", &buffThunk<&buildPrecision>, nullptr},
    {"Buff_Flame_012_Preheated", &buffThunk<&trackerOnly>, nullptr},
    {"Buff_Flame_013_Trailblazer", &buffThunk<&trackerOnly>, nullptr},
};
// Both fireball names lead to buildFireball and differ only in its last argument.
G::ShotDefinitionRecord gShots[] = {
    {"Ability_Flame_001_Fireball_Shot_Targeted", &shotThunk<&buildTargetedFireball>, nullptr},
    {"Ability_Flame_001_Fireball_Shot_Untargeted", &shotThunk<&buildUntargetedFireball>, nullptr},
    {"Buff_Flame_002_FlameStrike_Shot", &shotThunk<&buildMeteorShot>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {"Ability_Flame_001_Fireball", &abilityThunk<&buildFireballAbility>, nullptr},
    {"Ability_Flame_002_MeteorStorm", &abilityThunk<&buildMeteorStormAbility>, nullptr},
};

// Does its work in the constructor of the static gLinker, before main. GameStatics is initialised
// first because C++ does not fix the order in which statics of different source files are built,
// so the shared ones might not be ready yet.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Stands after the three tables, since statics within one file are initialised in the order of
// their declaration.
const Linker gLinker;

// Keep this in step with the record constants above: each starred name hashed for a read appears
// here too, including the two from outside the flame family that burnDuration uses.
constexpr const char* kRecordNames[] = {
    "*Ability_Flame_001_Fireball*",
    "*Ability_Flame_002_MeteorStorm*",
    "*Buff_Flame_001_FuriousAttacks*",
    "*Buff_Flame_002_FlameStrike*",
    "*Buff_Flame_003_FlameDash*",
    "*Buff_Flame_004_FlameAbilities*",
    "*Buff_Flame_005_FocusFire*",
    "*Buff_Flame_006_Inferno*",
    "*Buff_Flame_007_BlazingInferno*",
    "*Buff_Flame_008_Rage*",
    "*Buff_Flame_009_RapidFire*",
    "*Buff_Flame_010_IncendiaryStrikes*",
    "*Buff_Flame_011_Precision*",
    "*Buff_Flame_012_Preheated*",
    "*Buff_Flame_013_Trailblazer*",
    "*PermaUpgrade_Combat_015_StickySubstances*",
    "*Buff_Astral_021_EternalDarkness*",
};

} // namespace

// The fan leans to one side, from -10 to 20 in steps of 10. The volley fires one shot per entry,
// so the size of this array also sets its length.
std::array<float, 4> fireballFanAngles() { return {-10.0f, 0.0f, 10.0f, 20.0f}; }

float fireballLifetime()
{
    return PowerValues::guardedQuotient(DesignRows::powerWord(kFireballRecord, 4), DesignRows::powerWord(kFireballRecord, 16), kFireballRecordName);
}

// Extra seconds from Blazing Inferno join the base first, and the shares from the other two
// upgrades then scale the sum. A base of 4 plus 1, with two sticky stacks at 0.1 and a darkness
// value of 0.3, gives (1 + 0.2 + 0.3) x 5 = 7.5 seconds.
float burnDuration(G::CActor* bestower)
{
    const float base = DesignRows::powerWord(kInfernoRecord, 12);
    if (!bestower)
        return base;
    const float added = rowAt(kBlazingRecord, 13, levelOf(bestower, kBlazing));
    const int32_t sticky = levelOf(bestower, kSticky);
    // The record is read only when stacks are held, and 18 * 4 is the byte offset of word 18.
    // Unlike the rowAt values, this one grows with each stack and has no cut-off at 3.
    const float perSticky = sticky != 0 ? DesignRows::anyRecord(0, kStickyRecord).readF32(18 * 4) : 0.0f;
    const float darkness = rowAt(kEternalDarknessRecord, 17, levelOf(bestower, kEternalDarkness));
    return (1.0f + perSticky * float(sticky) + darkness) * (base + added);
}

bool focusFireApplies(G::CActor* target)
{
    // The walk ends true at a tag of kind 2, or at any other tag while the
    // target is a miniboss; an empty list is false.
    if (ActorHelpers::definitionTagCount(target) == 0)
        return false;
    // The list is known to hold a tag by now, so being a miniboss is enough here; placed ahead of
    // the check above, this test would let an untagged miniboss through.
    return ActorHelpers::definitionHasTag(target, 2) || levelOf(target, kMiniboss) > 0;
}

// Levels 1 to 3 read words 13 to 15; a null hero, or one without the marker, gives 0.
float meteorStormDuration(G::CActor* hero)
{
    return rowAt(kStormRecord, 13, levelOf(hero, kStormMarker));
}

std::span<const char* const> recordNames() { return kRecordNames; }

// The spans point into tables with static storage, so callers may keep them for as long as the
// program runs.
UnitLinks links() { return {gBuffs, gShots, gAbilities}; }

} // namespace Kiv::Solvane::FlamePowers
