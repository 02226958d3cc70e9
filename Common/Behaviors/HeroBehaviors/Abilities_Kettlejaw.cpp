// Kettlejaw, the ranged robot: a three-step shooting chain (shotgun blasts
// with the shotgun mastery), the dash attack's piercing shot, the bullets
// and area shots, and the spinning special that fires twelve volleys at
// marked enemies, near enemies or random locators.
#include "Common/Behaviors/HeroBehaviors/Abilities_Kettlejaw.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/HeroKit.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <span>
#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Solvane::Kettlejaw {

// The actor definitions the unit spawns.
constexpr const char* kMarkerActor = "*GenericActor*";

namespace G = Kiv::Gameplay;
using namespace HeroKit;
using AttackStep::kAreaPrimary;
using AttackStep::kAreaSpecial;
using AttackStep::kAttackChainEnd;
using AttackStep::kAttackPrimary;
using AttackStep::kAttackSpecial;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

// ---- names and tuning -------------------------------------------------------

constexpr const char* kChain = "Kettlejaw_Attack_Chain";
// Indexed by the zero-based step number. buildChainAbility hands them over in this order and
// gSteps binds the same index to each builder, so a reordering has to be made in all three places.
constexpr const char* kSteps[3] = {"Kettlejaw_Attack_Chain1", "Kettlejaw_Attack_Chain2", "Kettlejaw_Attack_Chain3"};
constexpr const char* kDashAttack = "Kettlejaw_DashAttack";
constexpr const char* kTrigger = "Kettlejaw_DashAttack_Trigger";
constexpr const char* kSpecial = "Kettlejaw_Special";
constexpr const char* kPreDashEffect = "Buff_Kettlejaw_PreDashAttack_Effect";
constexpr const char* kMainSlowdown = "Buff_Kettlejaw_MainCombo_MovementSlowdown";
constexpr const char* kSpecialSlowdown = "Buff_Kettlejaw_Special_MovementSlowdown";
constexpr const char* kMarker = "Buff_Kettlejaw_SpecialMarker";
constexpr const char* kPriority = "Buff_Kettlejaw_SpecialMarker_Priority";
constexpr const char* kPriorityAlly = "Buff_Kettlejaw_SpecialMarker_Priority_Ally";
constexpr const char* kLocatorDestroy = "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay";
constexpr const char* kBurst1 = "Kettlejaw_Shot_Bullet_Ability_Burst_1";
constexpr const char* kBurst2 = "Kettlejaw_Shot_Bullet_Ability_Burst_2";
constexpr const char* kAreaShot = "Kettlejaw_Shot_Bullet_Ability_AoE_3";
constexpr const char* kMarkingShot = "Kettlejaw_Shot_Bullet_Ability_Pierce_3";
constexpr const char* kDashShot = "Kettlejaw_DashAttack_Shot";
constexpr const char* kSpecialShot = "Kettlejaw_Special_Shot";
constexpr const char* kLobbedShot = "Kettlejaw_Special_Shot_Lobbed";

constexpr uint32_t kShotgunMastery = hashFnv1a("Buff_Mastery_Kettlejaw_010");
// Each mastery is looked up in two ways. The hash of the plain name asks whether an actor carries
// the buff; the hash of the starred name finds the design row that holds its magnitude. The two
// hashes differ, so swapping them would make the lookup miss.
constexpr uint32_t kAreaMastery = hashFnv1a("Buff_Mastery_Kettlejaw_008");
constexpr const char* kAreaMasteryName = "*Buff_Mastery_Kettlejaw_008*";
constexpr uint32_t kAreaMasteryRecord = hashFnv1a(kAreaMasteryName);
constexpr const char* kSlowMasteryName = "*Buff_Mastery_Kettlejaw_003*";
constexpr uint32_t kSlowMasteryRecord = hashFnv1a(kSlowMasteryName);
constexpr uint32_t kDamageMastery = hashFnv1a("Buff_Mastery_Kettlejaw_007");
constexpr const char* kDamageMasteryName = "*Buff_Mastery_Kettlejaw_007*";
constexpr uint32_t kDamageMasteryRecord = hashFnv1a(kDamageMasteryName);
constexpr uint32_t kMagnitudeField = 16;
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
constexpr uint32_t kPriorityHash = hashFnv1a("Buff_Kettlejaw_SpecialMarker_Priority");
constexpr uint32_t kMarkerHash = hashFnv1a("Buff_Kettlejaw_SpecialMarker");
constexpr uint32_t kMoveSpeed = 2;

// Stored as a positive amount and negated where buildMainSlowdown uses it, whereas
// kSpecialSlowdownAmount is stored already negative. Copying the pattern of one to the other would
// flip the sign.
constexpr float kMainSlowdownAmount = 0.75f;
// Divisors for the waits and speeds for the animations of the three steps. At 1.0 the written
// times hold as they stand; a rate of 2.0 would play a step's animation at double speed and halve
// its waits, keeping the two together.
constexpr float kStepRate[3] = {1.0f, 1.0f, 1.0f};
constexpr float kMasteryRate[3] = {1.0f, 1.0f, 1.0f};
constexpr float kAutoAimReach = 30.0f;
constexpr float kAutoAimAngle = 10.0f;
constexpr float kBurstRadius = 15.0f;
constexpr float kBurstAngle = 180.0f;
constexpr float kShotScale = 2.0f * 0.5f;
constexpr float kShotSpeed = 30.0f;
constexpr float kDashRange = 10.0f;
constexpr float kShotLifetime = 5.0f;
constexpr float kSpread = 9.0f;
// Seconds between bullets for stages 1 and 2, read as stage - 1. There is no entry for stage 3,
// whose salvo is built without a wait and so never reads the table.
constexpr float kBurstInterval[2] = {0.15f, 0.1f};
constexpr float kPriorityMarkSeconds = 7.5f;
// The marking shot divides its speed and multiplies its lifetime by this, so its reach stays that
// of the area shot: 30 x 5 = 150 against 15 x 10 = 150.
constexpr float kMarkingFactor = 2.0f;
constexpr float kTrackerSeconds = 2.0f;

constexpr float kSpecialSlowdownAmount = -0.2f;
constexpr float kSpecialShotScale = 0.5f;
constexpr float kSpecialShotSpeed = 25.0f;
constexpr float kSpecialSpeedSpread = 5.0f;
constexpr float kSpecialTurnRate = 500.0f;
constexpr float kMarkRadius = 200.0f;
// Bounds of the size of the direct special shot's launch angle; specialShotAngleOf picks the sign
// separately, so the angle falls in 90 to 330 or in -330 to -90.
constexpr float kAngleMinimum = 90.0f;
constexpr float kAngleMaximum = 330.0f;
constexpr float kSpecialShotLifetime = 1.5f;
// Sets three things at once: the number of volleys, the wait between them (1.5 / 12 = 0.125 s) and
// the share of damage each shot carries. Raising it gives more and weaker shots in the same time.
constexpr int32_t kShotsPerSpecial = 12;
constexpr float kSpecialDuration = 1.5f;
constexpr int32_t kShotsPerVolley = 1;

// These ids serve twice: as the handle under which a muzzle effect is kept, so that a step can
// release it at its end, and, in their low 24 bits, as the effect's colour. Changing an id
// therefore also changes the colour.
constexpr uint32_t kStepMuzzle = 0xeeafd730;
constexpr uint32_t kLeftMuzzle = 0x174283aa;
constexpr uint32_t kRightMuzzle = 0x194286d0;
constexpr uint32_t kFinisherRight = 0xbe1b001b;
constexpr uint32_t kFinisherLeft = 0xac1ae3c5;
constexpr uint32_t kFinisherCentre = 0x1c3de61e;
constexpr uint32_t kStepAnimations[3] = {0x77fd57e2, 0x0327332b, 0x0962e03c};
constexpr uint32_t kMasteryAnimations[3] = {0x4a54cd27, 0x4b54ceba, 0x4c54d04d};
constexpr uint32_t kFlameColour = 0xff0c3fff;
constexpr uint32_t kShotTint = 0xff00b3ff;

constexpr const char* kSoundA =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/BASIC_ATTACK/Abi_Player_KettleJaw_Basic_Attack";
constexpr const char* kSoundB =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/BASIC_ATTACK/Abi_Player_KettleJaw_Basic_Attack_02";
constexpr const char* kSoundC =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/BASIC_ATTACK/Abi_Player_KettleJaw_Basic_Attack_Shot";
constexpr const char* kSoundL = "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/LOCOMOTION/"
                                "Abi_Player_KettleJaw_Basic_Attack_Loco_360jump";
constexpr const char* kMuzzlePath =
    "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Muzzle/Muzzle_01/Kettlejaw_BasicAttack_Muzzle_01.pfx";

// ---- small pieces -----------------------------------------------------------

G::TypedValue32 value(G::ValueWord (*function)(G::TimelineContext&))
{
    // Wraps a function as a value that is worked out from the timeline context, in place of a
    // number fixed while the ability is being built. Random angles and values that depend on the
    // current selection need this.
    G::TypedValue32 v;
    v.setCallback(function);
    return v;
}

// The elements of a list handed to a nested list element.
G::TimelineElementList takeElements(G::Timeline& list)
{
    // Moves the elements over instead of copying them. The source timeline is emptied first, so
    // that no element belongs to two lists, and an empty timeline gives an empty list.
    G::TimelineElementList nested;
    G::TimelineElement* element = list.mpFirst;
    list.mpFirst = list.mpLast = list.mpCurrent = nullptr;
    list.mCount = 0;
    while (element) {
        // The link is read before the append, since appending puts the element into another list
        // and its mpNext can no longer be relied on to lead through the old one.
        G::TimelineElement* next = element->mpNext;
        nested.append(element);
        element = next;
    }
    return nested;
}

// Adds the whole nested timeline to the list as a single element. The nested timeline is empty
// afterwards, so it has to be filled completely before this call.
void behaviorList(StepList& list, G::Timeline& nested)
{
    G::TimelineElementList elements = takeElements(nested);
    list.element(0x40ae3055, &elements);
}

// Adds a step that sets an integer variable when the timeline reaches it. The callers use scope 1
// for the combo index and the volley parity, which are read back from the ability's script memory,
// and 11 for the special's shot count.
void modifyInt(StepList& list, uint32_t key, int32_t number, uint8_t scope)
{
    G::AbilityModifyVariableParams record(key);
    record.mScope = scope;
    record.set(G::makeIntValue(number));
    list.element(0x53a7c08e, &record);
}

G::BlockCondition* ownerCarries(uint32_t buff) { return BuffStackCondition::create(buff, 0, 0); }

// Builds a muzzle flash that follows its joint and is stored under the given id. The colour is the
// id's low 24 bits, so 0x174283aa gives 0x4283aa; stepOneBody replaces that colour but keeps the
// handle, so the release at the end of the step still finds the effect.
G::PfxParams muzzle(const char* joint, uint32_t id, bool stepOneBody = false)
{
    G::PfxParams pfx;
    pfx.setPath(kMuzzlePath).setJoint(joint).setFollow(true).setHandleVariable(id);
    if (stepOneBody)
        pfx.setColor(0x000001);
    else
        pfx.setColor(id & 0xffffff);
    return pfx;
}

void playAnimation(StepList& list, uint32_t id, float rate, bool secondOption)
{
    G::PlayAnimationParams record;
    record.init(id);
    record.setSpeed(G::makeFloatValue(rate));
    if (secondOption)
        record.mFlags |= 2;
    list.element(AttackStep::kPlayAnimation, &record);
}

G::SelectActorsParams nearestOf(G::SelectActorsParams::CircleFilter filter)
{
    // Selects at most one enemy that passes the filter. The sort point is the hero's position,
    // which makes the one kept the closest; without a hero the distances are taken from the world
    // origin.
    G::SelectActorsParams select;
    select.setCircleFilter(filter, kEnemyFlag).setMaxCount(1);
    select.mpfnSortPoint = [](G::BlockContextRef context, Vector3& point) {
        G::CActor* hero = AttackStep::filterOwner(context);
        point = hero ? hero->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
    };
    return select;
}

G::SelectActorsParams anyOf(G::SelectActorsParams::CircleFilter filter)
{
    // Like nearestOf, but the single target kept is a random one among those the filter lets
    // through. The special uses it so that its volleys spread over several enemies.
    G::SelectActorsParams select;
    select.setCircleFilter(filter, kEnemyFlag).setMaxCount(1).setRandomOrder();
    return select;
}

float designMagnitude(uint32_t record)
{
    // Reads the magnitude column of a mastery's design row. It does not ask whether anybody
    // carries the mastery; that check is up to the caller.
    return DesignRows::entry(DesignRows::anyRecord(0, record), kMagnitudeField);
}

// ---- chain steps ------------------------------------------------------------

// A burst salvo: at the nearest enemy within 15 (spread), else along the
// facing turned by 45 degrees; then the salvo's wait.
void burstSalvo(StepList& list, const char* shot, uint32_t stage, const char* locator, bool wait)
{
    // Both arms are filled first and attached by the branch at the end, directly after the
    // selection the branch tests. The random spread applies only to the arm with a target; the
    // other arm uses a fixed turn.
    G::AbilityIfParams found;
    initOnHit(found);
    G::FacingParams turn;
    turn.setOptionB();
    turn.clearOptionD();
    G::ShootProjectileParams atEnemy(hashFnv1a(shot), hashFnv1a(locator));
    atEnemy.aimAtSelectedActors();
    atEnemy.mAngleA = value(&kettlejawBulletSpread);
    atEnemy.mAngleB = G::makeFloatValue(0.0f);
    StepList(found.mThen).lungeFixed(0.0f, 0.15f).aim(turn).element(AttackStep::kShootProjectile, &atEnemy);
    G::ShootProjectileParams ahead(hashFnv1a(shot), hashFnv1a(locator));
    ahead.aimAlongFacing();
    ahead.setAngleOffsets(45.0f, 0.0f);
    StepList(found.mElse).element(AttackStep::kShootProjectile, &ahead);
    const G::SelectActorsParams nearest = nearestOf(&kettlejawBurstTargetCircle);
    // The selection is cleared before the search so that a target left by an earlier salvo cannot
    // count as found. Each salvo thus searches again and can switch to another enemy when the
    // first one has died.
    list.clearSelection().element(AttackStep::kSelectActorsFromFilter, &nearest).branch(found);
    // A stage of 1 or 2 is required when wait is set, because the tables are read at stage - 1.
    // Stage 1 waits 0.15 / 1.0 = 0.15 s, stage 2 waits 0.1 s.
    if (wait)
        list.wait(kBurstInterval[stage - 1] / kStepRate[stage - 1]);
}

// A shotgun blast: the cone effect, a muzzle flash, the two areas and the
// hit (damage, shake, freeze, pause, wait of the hit time).
void shotgunBlast(StepList& list, bool coneFollows, const char* joint, uint32_t muzzleId, ValueFn damage,
                  uint64_t flags, float hitTime)
{
    G::PfxParams cone;
    cone.setPath("build://Effects/Characters/Vonnels/Kettlejaw/Mastery/Shotgun/Cone/Kettlejaw_Mastery_Shotgun.pfx");
    cone.setJoint("Shot_ChainGun").setFollow(coneFollows).setFloatParameter("Angle", 60.0f).setRadius(5.0f);
    cone.setColor(kFlameColour & 0xffffff);
    // The pause lies inside the hit branch, so a blast that strikes nobody does not hold up the
    // step. On a hit, the freeze, the paused muzzle effect and the wait share one length and end
    // together.
    G::AbilityIfParams onHit;
    initOnHit(onHit);
    StepList(onHit.mThen).damage(damage, flags).shake(0).freeze(hitTime).pausePfx(hitTime, muzzleId).wait(hitTime);
    // Clearing comes before the two selects, which then add up: the cone reaches out to 5, and the
    // front circle covers enemies standing right before the hero. The branch must follow both,
    // since it acts on their joint selection.
    list.pfx(cone).pfx(muzzle(joint, muzzleId)).clearSelection().select(&kettlejawShotgunCone);
    list.select(&kettlejawShotgunFrontCircle).branch(onHit);
}

// The shooting list of a step: auto-aim, then the shotgun or bullet body.
void shootingList(StepList& list, uint32_t step)
{
    // Turns the hero to the closest enemy in a narrow cone and then drops that selection, so the
    // target used for aiming is not taken for one that was hit. The cone is 10 degrees to either
    // side with a reach of 30.
    const G::SelectActorsParams aim = nearestOf(&kettlejawAutoAimCone);
    G::FacingParams face;
    face.mOptionWord = 45;
    list.element(0xa26a612d, nullptr).element(AttackStep::kSelectActorsFromFilter, &aim).aim(face).clearSelection();

    G::AbilityIfParams body;
    // The mastery is a condition in the timeline, not a test made while building: both bodies are
    // always built, and the one that runs depends on the buff the owner carries at that moment.
    body.mpCondition = ownerCarries(kShotgunMastery);
    StepList shotgun(body.mThen);
    StepList bullets(body.mElse);
    switch (step) {
    // Step one fires two bullets, 0.15 s apart, or a single shotgun blast. The muzzle flash is
    // repeated before each bullet under the same handle, so one release at the end of the step
    // covers both.
    case 0:
        shotgunBlast(shotgun, false, "hand_cannon_r", kStepMuzzle, &kettlejawShotgunDamage, 0x4001, 0.1f);
        bullets.shake(0).pfx(muzzle("hand_cannon_l", kStepMuzzle, true));
        burstSalvo(bullets, kBurst1, 1, "Shot_ChainGun", true);
        bullets.pfx(muzzle("hand_cannon_l", kStepMuzzle, true));
        burstSalvo(bullets, kBurst1, 1, "Shot_ChainGun", true);
        break;
    case 1:
        shotgunBlast(shotgun, true, "hand_cannon_l", kLeftMuzzle, &kettlejawShotgunDamage, 0x4001, 0.1f);
        bullets.shake(0);
        // Two pairs make four bullets in the order left, right, left, right, with 0.1 s after
        // each. Each hand has its own muzzle handle and its own launch locator.
        for (int pair = 0; pair < 2; ++pair) {
            bullets.pfx(muzzle("hand_cannon_l", kLeftMuzzle));
            burstSalvo(bullets, kBurst2, 2, "Shot_DualWield_Left", true);
            bullets.pfx(muzzle("hand_cannon_r", kRightMuzzle));
            burstSalvo(bullets, kBurst2, 2, "Shot_DualWield_Right", true);
        }
        break;
    // Step three. The shotgun fires twice, right hand then left, with 0.16 s between the blasts;
    // when both hit, their pauses add 0.1 and 0.15 s. The separate muzzle ids let buildStep
    // release the two flashes independently.
    default: {
        shotgunBlast(shotgun, false, "hand_cannon_r", kFinisherRight, &kettlejawShotgunFinisherDamage, 0x4081, 0.1f);
        shotgun.wait(0.16f / kMasteryRate[2]);
        shotgunBlast(shotgun, false, "hand_cannon_l", kFinisherLeft, &kettlejawShotgunFinisherDamage, 0x4081, 0.15f);
        bullets.pfx(muzzle("hand_cannon_l", kLeftMuzzle)).pfx(muzzle("hand_cannon_r", kRightMuzzle));
        // The shake and the salvo are gathered in a timeline of their own and added as one nested
        // element. Stage 3 passes false for the wait, which also keeps burstSalvo away from the
        // interval table that ends at stage 2.
        G::Timeline finisher;
        StepList salvo(finisher);
        salvo.shake(1);
        burstSalvo(salvo, kAreaShot, 3, "Shot_DualWield_Both", false);
        behaviorList(bullets, finisher);
        break;
    }
    }
    // Attached only after the switch has filled both arms, as they are part of the record being
    // handed over.
    list.branch(body);
}

void buildStep(G::CAbility* ability, uint32_t step)
{
    // The order of a step: opening, wind-up, combo index, shots, recovery, tracker and effect
    // release, unlock. The wind-up comes before the shots because its waits bring the animation to
    // the moment of firing.
    StepList list(ability->mTimeline);
    list.opening();

    // The tempo: the mastery's animation and wait, or the plain ones.
    G::AbilityIfParams tempo;
    // The same mastery test that shootingList makes for the body. The two conditions have to stay
    // alike, or the shotgun's animation could be paired with bullets.
    tempo.mpCondition = ownerCarries(kShotgunMastery);
    StepList fast(tempo.mThen);
    StepList plain(tempo.mElse);
    // Built for every step but applied only by the third, in both arms of its tempo. It sits
    // outside the switch so that the two arms share one record.
    const G::ApplyBuffParams finalStrike = ownerBuff("Buff_AbilityEffect_FinalStrikeTrigger", -1.0f, true);
    switch (step) {
    case 0:
        playAnimation(fast, kMasteryAnimations[0], kMasteryRate[0], false);
        // The mastery shortens the wind-up: 0.2 s against 0.35 s here, 0.25 s against 0.35 s in
        // step two and 0.32 s against 0.2 + 0.5 = 0.7 s in step three.
        fast.wait(0.2f / kMasteryRate[0]).sound(kSoundA);
        playAnimation(plain, kStepAnimations[0], kStepRate[0], false);
        plain.wait(0.35f / kStepRate[0]).sound(kSoundA);
        break;
    case 1:
        playAnimation(fast, kMasteryAnimations[1], kMasteryRate[1], false);
        fast.sound(kSoundL).wait(0.25f / kMasteryRate[1]).sound(kSoundB);
        playAnimation(plain, kStepAnimations[1], kStepRate[1], false);
        plain.sound(kSoundL).wait(0.35f / kStepRate[1]).sound(kSoundB);
        break;
    default: {
        fast.apply(finalStrike);
        playAnimation(fast, kMasteryAnimations[2], kMasteryRate[2], false);
        fast.wait(0.32f / kMasteryRate[2]).sound(kSoundC);
        // Without the mastery the final strike buff comes 0.2 s into the step, right before the
        // animation; with it, the buff is the first thing applied. In both cases it is on the hero
        // before the shots are fired.
        plain.wait(0.2f / kStepRate[2]).apply(finalStrike);
        playAnimation(plain, kStepAnimations[2], kStepRate[2], false);
        G::PfxParams centre;
        centre.setPath("build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Muzzle/Muzzle_03/Center/"
                       "Kettlejaw_BasicAttack_Muzzle_03_Center.pfx")
            .setJoint("Shot_DualWield_Both")
            .setFollow(true)
            .setHandleVariable(kFinisherCentre);
        plain.wait(0.5f / kStepRate[2]).sound(kSoundC).pfx(centre);
        break;
    }
    }
    list.branch(tempo);
    // Stored one-based, so that 0 can mean that no step has been recorded.
    // kettlejawDashShotLocator reads it back and treats 1 to 3 as a chain step; it is written
    // before the shots so it already holds while they run.
    modifyInt(list, kComboStepIndex, int32_t(step + 1), 1);
    G::Timeline shots;
    StepList shooting(shots);
    shootingList(shooting, step);
    behaviorList(list, shots);
    // Recovery after the shots: 0.2 s for steps one and two, 0.35 s for the third, each divided by
    // the step's rate.
    list.wait((step == 2 ? 0.35f : 0.2f) / kStepRate[step]);
    // The first two steps leave a tracker buff for 2 s that records how far the combo has come;
    // the third leaves none. Each branch also releases muzzle effects by the handles given when
    // they were played. In step three these come from both tempo and body arms, so some of them
    // belong to an arm that did not run.
    if (step == 0)
        list.tracker("Buff_PrimaryComboTracker_1", kTrackerSeconds).release(kStepMuzzle);
    else if (step == 1)
        list.tracker("Buff_PrimaryComboTracker_2", kTrackerSeconds).release(kLeftMuzzle).release(kRightMuzzle);
    else
        list.release(kFinisherLeft).release(kFinisherRight).release(kFinisherCentre);
    // Placed last, behind the recovery wait and the releases, so the step gives up its lock only
    // when its own clean-up has been reached.
    list.unlock();
}

void buildChainAbility(G::CAbility* ability)
{
    // The fourth slot is null because this chain has three steps, and the dash attack takes the
    // place after it. The position of an entry carries meaning, so the null cannot simply be
    // dropped.
    buildChain(ability, {kSteps[0], kSteps[1], kSteps[2], nullptr, kDashAttack});
}

void cancelOnOwner(StepList& list, const char* buff)
{
    // The target value 2 stands for the ability's owner. The special's volley uses 1 in the same
    // field to reach the selected actor instead.
    G::CancelBuffParams record;
    record.mBuff = hashFnv1a(buff);
    record.mMode = 1;
    record.mTarget = 2;
    list.element(hashFnv1a("AB_CancelBuff"), &record);
}

void buildDashAttack(G::CAbility* ability)
{
    if (!ability)
        return;
    StepList list(ability->mTimeline);
    list.opening();
    // The dash marker is spent at the start of the attack, ahead of the 0.4 s wind-up, so the
    // marker is gone while the attack is still playing.
    cancelOnOwner(list, "Buff_DashMarker");
    playAnimation(list, 0xbfdab5dc, 1.0f, false);
    list.sound("event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/DASH/Abi_Player_KettleJaw_Dash_Attack");
    list.wait(0.4f);
    G::Timeline shots;
    G::FacingParams current;
    current.initWithMode(3);
    current.setOptionB();
    // The locator is passed as 0 and then supplied by a callback, since the right one depends on
    // the combo index stored in the ability's memory and is not known while the timeline is built.
    G::ShootProjectileParams shot(hashFnv1a(kDashShot), 0);
    shot.mLaunchLocator = value(&kettlejawDashShotLocator);
    shot.aimAlongFacing();
    StepList(shots)
        .pfx(muzzle("hand_cannon_l", kLeftMuzzle))
        .pfx(muzzle("hand_cannon_r", kRightMuzzle))
        .shake(0)
        .aim(current)
        .element(AttackStep::kShootProjectile, &shot);
    behaviorList(list, shots);
    // Leaves the same tracker as the first chain step, for the same 2 s. With regard to that buff,
    // a dash attack counts like having done step one.
    list.wait(0.15f).tracker("Buff_PrimaryComboTracker_1", kTrackerSeconds).unlock();
}

void buildTrigger(G::CAbility* ability)
{
    if (!ability)
        return;
    // The restriction is set on the ability itself, before its timeline is filled; the timeline
    // then only swaps one buff on the owner for another.
    AbilityUse::blockPrimaryWhenFacingLocked(ability);
    StepList list(ability->mTimeline);
    cancelOnOwner(list, "Buff_DashMarker_AttackSwap");
    list.apply(ownerBuff(kPreDashEffect, -1.0f, false));
}

void buildPreDash(G::CBuff* buff) { buildPreDashEffect(buff, 1.0f, 0.827f, 0.0f); }

// A move-speed modifier while the buff lasts.
G::ModifyAttributeParams moveSpeed(float amount)
{
    // Builds a modifier for the move-speed attribute. The sign of the amount decides the
    // direction: both slowdowns pass negative numbers, and a positive one would speed the hero up.
    G::ModifyAttributeParams record;
    record.mMode = G::ModifyAttributeParams::kModeSlot;
    record.mAttributeIndex = kMoveSpeed;
    record.mSlot = 1;
    record.mValue = G::makeFloatValue(amount);
    return record;
}

void buildMainSlowdown(G::CBuff* buff)
{
    using namespace HeroCore::Build;
    if (!buff)
        return;
    const G::ModifyAttributeParams slow = moveSpeed(-kMainSlowdownAmount);
    // Hung on the while-active trigger, so the slowdown lasts exactly as long as the buff and
    // needs no counterpart that takes it off again.
    add(handler(buff, G::WhileActiveTrigger()), "BB_ModifyAttribute", &slow);
}

// ---- shots ------------------------------------------------------------------

DealDamageParams damageRecord(float amount, uint64_t flags, bool onSelection)
{
    // The amount is a plain number, worked out from the owner's attributes when the shot is built.
    // A change to the hero's attack while the shot is in the air does not alter its damage. With
    // onSelection the damage goes to the actors selected before it instead of the default target.
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(amount)).setDamageFlags(flags);
    if (onSelection)
        damage.mTargetChoice = 1;
    return damage;
}

void splash(G::BuildingBlockList& list, float amount, uint64_t flags)
{
    // The select has to come before the damage, which acts on what was selected. The circle is
    // worked out by kettlejawSplashCircle from the shot's position and its stored stage, so a shot
    // that splashes needs writeStage in its builder.
    G::SelectActorsParams select;
    select.setCircleFilter(&kettlejawSplashCircle, 0);
    appendShotBlock(list, "SB_SelectActorsFromFilter", &select);
    const DealDamageParams damage = damageRecord(amount, flags, true);
    appendShotBlock(list, "SB_DealDamage", &damage);
}

float ownerValue(G::CActor* owner, uint32_t attribute)
{
    // A missing owner yields 0, which flows on as zero damage or a zero radius; the callers need
    // no check of their own.
    return owner ? G::getAttributeVector(owner, attribute).x : 0.0f;
}

void writeStage(G::CShot* shot, int32_t stage)
{
    // The slot is raw memory, copied as an int32_t; the reader in kettlejawSplashCircle copies the
    // same type and the two must agree. When no slot is returned nothing is written, and the
    // reader falls back to stage 0, which counts as half the area.
    if (void* slot = shot->mVariables.find(kShotStage, true))
        std::memcpy(slot, &stage, sizeof stage);
}

// The endings: arrived, ended, expired, obstacle; the area shots splash first.
void endings(G::CShot* shot, bool splashes, float amount, uint64_t flags)
{
    // A shot can end in four ways, and each needs its own blocks, or the shot would vanish without
    // its detonation in that case. The amount and flags are read only when splashes is set, which
    // is why plain bullets pass zeros.
    G::ShotTrigger* list[4] = {addShotTrigger<G::ShotTrigger_MotionFinished>(shot),
                               addShotTrigger<G::ShotTrigger_MotionStopped>(shot),
                               addShotTrigger<G::ShotTrigger_Expire>(shot),
                               addShotTrigger<G::ShotTrigger_WorldContact>(shot)};
    for (G::ShotTrigger* end : list) {
        // A trigger that could not be created is skipped alone, so the other endings still work.
        if (!end)
            continue;
        if (splashes)
            splash(end->mBlocks, amount, flags);
        ShotDetonateParams detonate;
        appendShotBlock(end->mBlocks, "SB_Detonate", &detonate);
    }
}

G::ShotTrigger_Hit* hitTrigger(G::CShot* shot)
{
    // The trigger lives in the shot's arena and is not deleted by hand. It returns null when the
    // arena gives no memory, so callers test the result before adding blocks. The shot then still
    // flies and ends, but its hit does nothing.
    auto* hit = inShotArena<G::ShotTrigger_Hit>(shot);
    if (!hit)
        return nullptr;
    G::ShotTrigger::bindComponent(hit, shot, 0);
    // Set before the trigger is added to the shot, so it never takes part while it could still
    // answer to the shooter's own team.
    hit->mbSameTeam = 0;
    shot->addTrigger(hit);
    return hit;
}

void steer(G::CShot* shot, float speed, float turnRate)
{
    // Gives the shot a homing motion that carries straight on once its target is gone. Speed and
    // the lost-target rule are set before launch, which receives the turn rate. If no motion can
    // be created, the shot is left without one.
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->mTurnRate = 0.0f;
        motion->setSpeed(shot, speed);
        motion->flyStraightWhenTargetLost();
        motion->launch(shot, 1, turnRate, 0.0f);
    }
}

void fillBullet(G::ShotVisuals* visuals, bool area)
{
    // The looks are optional: with no record the function returns and the builder goes on to the
    // gameplay part. The builders fill the looks before they test the shot, so a call with looks
    // alone also works.
    if (!visuals)
        return;
    visuals->mpProjectileEffect = "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Attack/Shot/"
                                  "Kettlejaw_Attack_Shot.pfx";
    // The area version differs in its impact effect and in its radius, 0.5 against 0.35; the
    // remaining looks are shared.
    visuals->mpExtraEffects[G::ShotVisuals::kImpact] =
        area ? "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Attack3/Impact/Kettlejaw_Attack3_Impact.pfx"
             : "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Attack/Impact/Kettlejaw_Attack_Impact.pfx";
    visuals->mpExtraEffects[G::ShotVisuals::kExpiry] = "build://Effects/Common/Fire/Fire_Fireball_Ulvey_Fizzle/Fire_Fireball_Ulvey_Fizzle.pfx";
    visuals->setFlagBytes(1, 1);
    visuals->mTint = G::ShotColour::fromPacked(kShotTint);
    visuals->mRadiusOverride = area ? 0.5f : 0.35f;
}

// Both explosion sizes of the area and marking shots.
void setExplosionSizes(G::ShotVisuals* visuals, float size)
{
    if (!visuals)
        return;
    // Two impact effects may be shown, the normal one and the element's, so both sizes are set
    // together to keep the explosions equal.
    visuals->mImpactRadius = size;
    visuals->mElementImpactRadius = size;
}

template <int32_t Stage>
void buildBullet(G::CShot* shot, void* presentation)
{
    // Builds the single-target bullets; the template argument is only the stage stored in the
    // shot. At speed 25 over 5 s a bullet could cover 125, far more than the 15 within which it
    // looks for targets.
    fillBullet(static_cast<G::ShotVisuals*>(presentation), false);
    if (!shot)
        return;
    G::CActor* owner = shot->getOwner();
    shot->setLifetime(kShotLifetime);
    shot->setRadiusScale(kShotScale);
    steer(shot, 25.0f, 50.0f);
    writeStage(shot, Stage);
    addShotTrigger<G::ShotTrigger_Start>(shot);
    if (G::ShotTrigger_Hit* hit = hitTrigger(shot)) {
        // With an attack of 100 each bullet deals 96. Step one fires two and step two fires four,
        // so full salvos come to 192 and 384.
        const DealDamageParams damage = damageRecord(ownerValue(owner, kAttackPrimary) * 0.96f, 0x80004001, false);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &damage);
        // The detonation follows the damage and stops the bullet at its first enemy. The dash shot
        // leaves this block out, and that alone is what lets it pierce.
        ShotDetonateParams detonate;
        appendShotBlock(hit->mBlocks, "SB_Detonate", &detonate);
    }
    endings(shot, false, 0.0f, 0);
    shot->setMarked(1);
}

// The element strikes the area shot shows, first present wins.
struct ElementLook {
    // Each row pairs a buff with the looks shown while the owner carries it.
    const char* mpBuff;
    const char* mpTrail;
    const char* mpImpact;
    uint32_t mColour;
};
// The order is a priority list: an owner with several strikes gets the looks of the row nearest
// the top. Only effects and colours are taken from here, so a new row cannot change damage.
constexpr ElementLook kElementLooks[] = {
    {"Buff_Flame_002_FlameStrike", "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Trails/Fire_Trail/Kettlejaw_Shot_Fire_Trail.pfx",
     "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Impact/Kettlejaw_Impact_Fire.pfx", 0xff0c3fff},
    {"Buff_Astral_002_LightStrike", "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Trails/Astral_Trail/Kettlejaw_Shot_Astral_Trail.pfx",
     "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Impact/Kettlejaw_Impact_Astral_Fire.pfx", 0xff007fcc},
    {"Buff_Astral_014_DarkStrike", "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Trails/Astral_Trail/Kettlejaw_Shot_Astral_Trail.pfx",
     "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Impact/Kettlejaw_Impact_Astral_Fire.pfx", 0xffff1466},
    {"Buff_Ooze_002_OozeStrike", "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Trails/Ooze_Trail/Kettlejaw_Shot_Ooze_Trail.pfx",
     "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Impact/Kettlejaw_Impact_Ooze.pfx", 0xff7f00ff},
    {"Buff_Water_002_TorrentialStrike", "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Trails/Water_Trail/Kettlejaw_Shot_Water_Trail.pfx",
     "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Impact/Kettlejaw_Impact_Water.pfx", 0xff997f33},
    {"Buff_Zhelk_002_LightningStrike", "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Trails/Zhelk_Trail/Kettlejaw_Shot_Zhelk_Trail.pfx",
     "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Impact/Kettlejaw_Impact_Zhelk.pfx", 0xffff7f19},
};

void buildAreaShot(G::CShot* shot, void* presentation)
{
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    fillBullet(visuals, true);
    if (!shot)
        return;
    G::CActor* owner = shot->getOwner();
    // The explosion is drawn at the size of the owner's area attribute. Stage 3, written below,
    // makes splashRadius use the full area as well, so without the area mastery the picture and
    // the hit agree. This needs the owner and therefore comes after the null check.
    setExplosionSizes(visuals, ownerValue(owner, kAreaPrimary));
    if (visuals) {
        for (const ElementLook& look : kElementLooks) {
            // An owner without any of these buffs matches no row, and the trail, element impact
            // and tint keep what fillBullet gave them.
            if (!carries(owner, hashFnv1a(look.mpBuff)))
                continue;
            // The paths are kept by the record: static strings only.
            visuals->mpExtraEffects[G::ShotVisuals::kTrail] = look.mpTrail;
            visuals->mpExtraEffects[G::ShotVisuals::kElementImpact] = look.mpImpact;
            visuals->mTint = G::ShotColour::fromPacked(look.mColour);
            visuals->mSecondColour = G::ShotColour::fromPacked(look.mColour);
            break;
        }
    }
    shot->setLifetime(kShotLifetime);
    shot->setRadiusScale(kShotScale);
    steer(shot, kShotSpeed, 50.0f);
    writeStage(shot, 3);
    addShotTrigger<G::ShotTrigger_Start>(shot);
    // Scaled by the chain-end attack, unlike the plain bullets and the marking shot, which use the
    // primary attack. An attack of 100 gives 204.
    const float amount = ownerValue(owner, kAttackChainEnd) * 2.04f;
    if (G::ShotTrigger_Hit* hit = hitTrigger(shot)) {
        // There is no separate damage block for the actor struck: it takes its damage as one of
        // the actors inside the splash circle.
        splash(hit->mBlocks, amount, 0x4081);
        ShotDetonateParams detonate;
        appendShotBlock(hit->mBlocks, "SB_Detonate", &detonate);
    }
    endings(shot, true, amount, 0x4081);
    shot->setMarked(1);
}

void buildMarkingShot(G::CShot* shot, void* presentation)
{
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    fillBullet(visuals, true);
    if (!shot)
        return;
    G::CActor* owner = shot->getOwner();
    // The size follows the formula splashRadius uses for a mastered splash: an area of 4 and a
    // magnitude of 0.5 give 4 x 1.5 = 6.
    setExplosionSizes(visuals, ownerValue(owner, kAreaPrimary) * (1.0f + designMagnitude(kAreaMasteryRecord)));
    shot->setLifetime(kShotLifetime * kMarkingFactor);
    shot->setRadiusScale(kShotScale);
    // Half the speed of the area shot and twice its turn rate, 15 and 100, so it bends towards its
    // target much more tightly over the same reach.
    steer(shot, kShotSpeed / kMarkingFactor, 100.0f);
    writeStage(shot, 3);
    addShotTrigger<G::ShotTrigger_Start>(shot);
    const float amount = ownerValue(owner, kAttackPrimary) * 2.04f;
    if (G::ShotTrigger_Hit* hit = hitTrigger(shot)) {
        // The actor hit directly is marked for 7.5 s, ahead of the splash; actors caught only by
        // the splash get no mark. This is the mark that the special's volleys look for first.
        G::ApplyBuffParams mark(kPriority);
        mark.mDuration = G::makeFloatValue(kPriorityMarkSeconds);
        mark.mTarget = 1;
        appendShotBlock(hit->mBlocks, "SB_ApplyBuff", &mark);
        splash(hit->mBlocks, amount, 0x4081);
        ShotDetonateParams detonate;
        appendShotBlock(hit->mBlocks, "SB_Detonate", &detonate);
    }
    endings(shot, true, amount, 0x4081);
    shot->setMarked(1);
}

void buildDashShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect =
            "build://Effects/Characters/Vonnels/Kettlejaw/DashAttack/Shot_Core/Kettlejaw_DashAttack_ShotCore.pfx";
        visuals->mpExtraEffects[G::ShotVisuals::kSecondTrail] =
            "build://Effects/Characters/Vonnels/Kettlejaw/DashAttack/Trail/Kettlejaw_DashAttack_Trail.pfx";
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] =
            "build://Effects/Characters/Vonnels/Kettlejaw/BasicAttacks/Attack3/Impact/Kettlejaw_Attack3_Impact.pfx";
        visuals->setFlagBytes(1, 0);
        visuals->mRadiusOverride = 1.0f;
    }
    if (!shot)
        return;
    G::CActor* owner = shot->getOwner();
    shot->setLifetime(kShotLifetime);
    shot->setRadiusScale(kShotScale);
    // Flies straight without homing. At speed 30 a range of 10 is used up after a third of a
    // second, so the motion finishes long before the 5 s lifetime does.
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
        motion->launch(shot, kShotSpeed, kDashRange, 0.0f);
    addShotTrigger<G::ShotTrigger_Start>(shot);
    if (G::ShotTrigger_Hit* hit = hitTrigger(shot)) {
        // No detonation is added behind this damage, so the shot flies on and can strike further
        // enemies for 1.44 x the primary attack each. The detonation comes from the endings.
        const DealDamageParams damage = damageRecord(ownerValue(owner, kAttackPrimary) * 1.44f, 0x4003, false);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &damage);
    }
    endings(shot, false, 0.0f, 0);
    shot->setMarked(1);
}

// ---- special ----------------------------------------------------------------

bool volleyIsEven(G::TimelineContext& context)
{
    // Reads the parity that buildSpecial writes ahead of every volley. When the ability, its
    // memory or the slot is missing, the parity stays 0 and the direct shot is chosen.
    G::BehaviorMemory* memory = context.mpAbility ? context.mpAbility->getScriptMemory() : nullptr;
    int32_t parity = 0;
    if (const void* slot = memory ? memory->find(kSpecialVolleyParity, false) : nullptr)
        std::memcpy(&parity, slot, sizeof parity);
    return parity == 0;
}

// One volley: choose a target (priority mark, mark, near enemy, a new
// random locator) and fire the direct or the lobbed shot at it.
void volley(StepList& list)
{
    playAnimation(list, 0xcbfe68c5, 1.0f, true);
    list.sound(kDebugEvent);
    // Four sources are tried in turn, and each later one runs only when the selection is still
    // empty: priority mark, plain mark, an enemy within 15, a spawned locator. The nesting of the
    // branches below expresses that order.
    const G::SelectActorsParams priority = anyOf(&kettlejawPriorityMarkCircle);
    list.element(AttackStep::kSelectActorsFromFilter, &priority);

    G::AbilityIfParams choose;
    initOnHit(choose);
    G::ApplyBuffParams mark(kMarker);
    mark.mTarget = 1;
    // Turns the priority mark into a plain one that keeps the time left: 4 s of priority become 4
    // s of plain mark. The duration is read from the priority mark, so the apply has to precede
    // the cancel; the other way round it would read 0.
    mark.mDuration = value(&kettlejawPriorityMarkRemaining);
    G::CancelBuffParams unmark;
    unmark.mBuff = kPriorityHash;
    unmark.mMode = 1;
    unmark.mTarget = 1;
    // After this the enemy no longer passes the priority filter, so each priority mark steers one
    // volley; later volleys can still find the enemy by its plain mark.
    StepList(choose.mThen).apply(mark).element(hashFnv1a("AB_CancelBuff"), &unmark);
    StepList otherwise(choose.mElse);
    const G::SelectActorsParams marked = anyOf(&kettlejawMarkedCircle);
    otherwise.element(AttackStep::kSelectActorsFromFilter, &marked);
    // Tests the selection left by the search for marked enemies. Only the else arm is filled: with
    // a marked enemy there is nothing more to choose.
    G::AbilityIfParams near;
    initOnHit(near);
    const G::SelectActorsParams close = anyOf(&kettlejawBurstTargetCircle);
    StepList(near.mElse).element(AttackStep::kSelectActorsFromFilter, &close);
    otherwise.branch(near);
    G::AbilityIfParams locator;
    initOnHit(locator);
    G::AbilitySpawnActorParams spawn;
    spawn.setActor(hashFnv1a(kMarkerActor), kMarkerActor);
    G::TypedVec3 at;
    at.setCallback(&kettlejawRandomLocatorPosition);
    spawn.setPosition(at);
    // The spawned actor joins the set of selected actors, which is why the expiry buff and the
    // firing branch below can treat it like an enemy that was found. Without that flag a volley
    // with no enemies would have no target.
    spawn.mFlags |= G::kSpawnInheritTeam | G::kSpawnAddToActorSet | G::kSpawnUsePositionValue;
    G::ApplyBuffParams expire(kLocatorDestroy);
    expire.mTarget = 1;
    // The locator gets the same 1.5 s as the special shot's lifetime, so it is still there as a
    // target while the shot is in flight.
    expire.mDuration = G::makeFloatValue(kSpecialShotLifetime);
    StepList(locator.mElse).element(0x779f1c3b, &spawn).apply(expire);
    otherwise.branch(locator);
    list.branch(choose);

    // Tests the selection once more, now that all sources have been tried, so that a failed spawn
    // leads to no shot and no launch sound.
    G::AbilityIfParams fire;
    initOnHit(fire);
    G::AbilityIfParams which;
    which.mpCondition = FunctionCondition::create(&volleyIsEven);
    G::ShootProjectileParams direct(hashFnv1a(kSpecialShot), hashFnv1a("Shot_Default"));
    direct.aimAtSelectedActors();
    direct.mAngleA = value(&kettlejawSpecialShotAngle);
    direct.mAngleB = G::makeFloatValue(0.0f);
    StepList(which.mThen).element(AttackStep::kShootProjectile, &direct);
    // The lobbed shot is given a point rather than an actor: it goes to where the target stood
    // when it was fired, while the direct shot keeps homing on the target.
    G::ShootProjectileParams lobbed(hashFnv1a(kLobbedShot), hashFnv1a("Shot_Default"));
    G::TypedVec3 point;
    point.setCallback(&kettlejawFirstSelectedPosition);
    lobbed.aimAtPoint(point);
    StepList(which.mElse).element(AttackStep::kShootProjectile, &lobbed);
    StepList(fire.mThen)
        .sound("event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/SPIN_ATTACK/"
               "Abi_Player_KettleJaw_Spin_Attack_Proj_Launch")
        .branch(which);
    // The target is dropped at the end of the volley. Otherwise the next volley could begin with
    // this one's actor still selected and its first test would succeed without a priority mark.
    list.branch(fire).clearSelection();
}

void buildSpecial(G::CAbility* ability)
{
    if (!ability)
        return;
    AbilityUse::blockSpecialWhenFacingLocked(ability);
    StepList list(ability->mTimeline);
    // Value 1 takes the lock and the matching element with 0 at the end gives it back, so the
    // hero's abilities stay locked for the whole spin.
    G::LockAbilitiesElementParams lock{1};
    list.element(AttackStep::kLockAbilities, &lock);
    modifyInt(list, kSpecialShotCount, kShotsPerSpecial, 11);
    list.apply(ownerBuff("Buff_AbilityEffect_SpecialTrigger", -1.0f, true));
    list.apply(ownerBuff("Buff_PlayingExclusiveAbility", -1.0f, true));
    // The refund buff lasts 0.4 s, a little over the first three volleys' spacing of 0.125 s; it
    // is the one buff in this group with a time limit of its own.
    list.apply(ownerBuff("Buff_RefundSpecialIfCanceledEarly", 0.4f, false));
    list.apply(ownerBuff(kSpecialSlowdown, -1.0f, true));
    playAnimation(list, 0x192fc83b, 1.0f, true);
    list.sound("event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/SPIN_ATTACK/"
               "Abi_Player_KettleJaw_Spin_Attack");
    G::FacingParams face;
    face.mOptionWord = 0;
    face.clearOptionD();
    list.aim(face);
    G::PfxParams blur;
    blur.setPath("build://Effects/Characters/Vonnels/Kettlejaw/Special/MotionBlur/Kettlejaw_MotionBlur.pfx");
    blur.setJoint("shell").setFollow(true).setFloatParameter("Duration", kSpecialDuration);
    list.pfx(blur);
    // Thirds of a full turn in radians, 0, 120 and 240 degrees: the same shell effect is played
    // three times to close the ring around the hero.
    constexpr float kYaws[3] = {0.0f, 2.0943949f, 4.1887898f};
    for (float yaw : kYaws) {
        G::PfxParams shell;
        shell.setPath("build://Effects/Characters/Vonnels/Kettlejaw/Special/ShellFX/Kettlejaw_Special_ShellFX.pfx");
        shell.setAttachOrigin().setFollow(true).setFloatParameter("Duration", kSpecialDuration).setRotation(yaw);
        list.pfx(shell);
    }
    // Twelve passes with one shot and 0.125 s each fill the 1.5 s that the effects are given. The
    // division is in whole numbers, so kShotsPerVolley has to divide kShotsPerSpecial or the
    // remaining shots would be lost.
    for (int32_t pass = 0; pass < kShotsPerSpecial / kShotsPerVolley; ++pass) {
        for (int32_t shot = 0; shot < kShotsPerVolley; ++shot) {
            // Written before the volley, whose condition reads it. Passes 0, 2, 4 and so on fire
            // the direct shot and the odd ones the lobbed shot, six of each.
            modifyInt(list, kSpecialVolleyParity, pass % 2, 1);
            volley(list);
        }
        list.wait(kSpecialDuration * float(kShotsPerVolley) / float(kShotsPerSpecial));
    }
    playAnimation(list, 0xeb05e12f, 1.0f, false);
    G::LockAbilitiesElementParams unlock{0};
    list.element(AttackStep::kLockAbilities, &unlock);
}

void buildSpecialSlowdown(G::CBuff* buff)
{
    using namespace HeroCore::Build;
    if (!buff)
        return;
    // The magnitude is read once, when the buff is built; whether it counts is decided by the
    // condition on the mastery further down.
    const float magnitude = designMagnitude(kSlowMasteryRecord);
    // Dashing is blocked when the buff is applied and allowed again when it ends. The two handlers
    // form a pair and must name the same buff, or the hero would remain unable to dash.
    G::ApplyBuffParams noDash("Buff_PlayerFacing_DisableDash");
    noDash.mDuration = G::makeFloatValue(-1.0f);
    noDash.mTarget = 2;
    add(handler(buff, G::OnApplyTrigger()), "BB_ApplyBuff", &noDash);
    G::CancelBuffParams allowDash;
    allowDash.mBuff = hashFnv1a("Buff_PlayerFacing_DisableDash");
    allowDash.mMode = 1;
    allowDash.mTarget = 2;
    add(handler(buff, G::OnEndTrigger()), "BB_CancelBuff", &allowDash);
    G::IfParams slow;
    slow.mpCondition = carries("Buff_Mastery_Kettlejaw_003");
    // The mastery's magnitude is added to the negative base, so it eases the slowdown: 0.1 gives
    // -0.1, 0.2 cancels it, and anything above would speed the hero up.
    const G::ModifyAttributeParams eased = moveSpeed(magnitude + kSpecialSlowdownAmount);
    const G::ModifyAttributeParams plain = moveSpeed(kSpecialSlowdownAmount);
    add(slow.mThen, "BB_ModifyAttribute", &eased);
    add(slow.mElse, "BB_ModifyAttribute", &plain);
    add(handler(buff, G::WhileActiveTrigger()), "BB_If", &slow);
}

void markHandlers(G::CBuff* buff)
{
    using namespace HeroCore::Build;
    // Shared by both kinds of mark. Applying the mark again goes to the duration handler, and the
    // effect runs from the while-active trigger, so it goes away with the buff. The caller checks
    // the buff for null.
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
    G::PfxParams mark;
    mark.setPath("build://Effects/CombatCommon/Debuffs/Marked/Status_Effect_Marked.pfx").setJoint("Chest");
    mark.setFollow(true).setColorFloat(1.0f, 0.0f, 0.0f).setAlpha(0.75f).setRadius(1.0f);
    add(handler(buff, G::WhileActiveTrigger()), "BB_PlayPfx", &mark);
}

void buildMarker(G::CBuff* buff)
{
    using namespace HeroCore::Build;
    if (!buff)
        return;
    markHandlers(buff);
    // The filter limits the trigger to the death of the marked actor itself; without it, the death
    // of another actor could take the mark off. The priority marks are built without this handler.
    G::DeathTrigger death;
    death.mFilter.mbVictimIsBearer = 1;
    add(handler(buff, death), "BB_CancelThisBuff", nullptr);
}

void buildPriorityMarker(G::CBuff* buff)
{
    // Serves the priority mark and its ally variant alike, so a change here affects both.
    if (buff)
        markHandlers(buff);
}

void buildSpecialShot(G::CShot* shot, void* presentation, bool lobbed)
{
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    // The special's two shots share looks, damage and endings and differ in motion and in the
    // explosion sound. The impact size is not set here, as it depends on the owner and has to wait
    // for the shot check.
    if (visuals) {
        visuals->mpProjectileEffect =
            "build://Effects/Characters/Vonnels/Kettlejaw/Special/Shot/Kettlejaw_Special_Core.pfx";
        visuals->mpExtraEffects[G::ShotVisuals::kSecondTrail] =
            "build://Effects/Characters/Vonnels/Kettlejaw/Special/Trail/Kettlejaw_Special_Trail.pfx";
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] =
            "build://Effects/Characters/Vonnels/Kettlejaw/Special/Explosion/Kettlejaw_Special_Explosion.pfx";
        visuals->setFlagBytes(1, 0);
        visuals->mRadiusOverride = kSpecialShotScale;
        visuals->mElementImpactRadius = 0.0f;
    }
    if (!shot)
        return;
    G::CActor* owner = shot->getOwner();
    if (visuals)
        visuals->mImpactRadius = ownerValue(owner, kAreaSpecial) * 1.5f;
    shot->setRadiusScale(kSpecialShotScale);
    shot->setLifetime(kSpecialShotLifetime);
    if (lobbed) {
        // Two fresh draws shape each arc, so lobbed shots at one target take different paths. The
        // divisor lies between 3.5 and 6.5, which makes the last argument below run from about
        // 0.90 down to 0.48.
        const Arc arc = lobbedArcOf(uint32_t(GameRandom::draw()), uint32_t(GameRandom::draw()));
        if (auto* motion = G::createShotMotion<G::ArcShotMotion>(shot)) {
            motion->setStartBySpeed(shot, kSpecialShotSpeed);
            motion->addControlPoint(shot, 0.5f, arc.mSide, 3.14159265f / arc.mDivisor);
        }
    } else if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->mTurnRate = 0.0f;
        // The start speed is drawn per shot between 20 and 30. Together with the wide launch angle
        // and the high turn rate, this makes the direct shots swing out and then curve in to the
        // target.
        motion->setSpeed(shot, directStartSpeedOf(uint32_t(GameRandom::draw())));
        motion->flyStraightWhenTargetLost();
        motion->launch(shot, 0, kSpecialTurnRate, 0.0f);
        // These three numbers come from the shot's own seed and not from GameRandom, so the same
        // seed gives the same flight. Their order matters for that reason. The ranges for minimum
        // and maximum meet at 15, so the minimum cannot exceed the maximum.
        uint32_t seed = shot->getSeed();
        const float acceleration = Kiv::Base::randomFloat(seed, 0.0f, 10.0f);
        const float minimum = Kiv::Base::randomFloat(seed, 5.0f, 15.0f);
        const float maximum = Kiv::Base::randomFloat(seed, 15.0f, 30.0f);
        motion->setAcceleration(acceleration, minimum, maximum);
    }
    addShotTrigger<G::ShotTrigger_Start>(shot);
    if (G::ShotTrigger_Hit* hit = hitTrigger(shot)) {
        if (lobbed) {
            G::SoundParams boom;
            boom.setFMODEventPath("event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/SPIN_ATTACK/"
                                  "Abi_Player_KettleJaw_Spin_Attack_Proj_Explotion");
            // The sound stays where the shot burst instead of moving along with it.
            boom.setStationary();
            appendShotBlock(hit->mBlocks, "SB_Sound3D", &boom);
        }
        // The design row is read only when the owner carries the damage mastery; otherwise a
        // magnitude of 0 is passed.
        const float amount = specialShotDamage(ownerValue(owner, kAttackSpecial), carries(owner, kDamageMastery),
                                               carries(owner, kDamageMastery) ? designMagnitude(kDamageMasteryRecord)
                                                                              : 0.0f);
        const DealDamageParams damage = damageRecord(amount, 0x4004, false);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &damage);
        ShotDetonateParams detonate;
        appendShotBlock(hit->mBlocks, "SB_Detonate", &detonate);
    }
    endings(shot, false, 0.0f, 0);
    shot->setMarked(1);
}

void buildDirectShot(G::CShot* shot, void* presentation) { buildSpecialShot(shot, presentation, false); }
void buildLobbedShot(G::CShot* shot, void* presentation) { buildSpecialShot(shot, presentation, true); }

// ---- records ----------------------------------------------------------------

G::BuffDefinitionRecord gFirstBuffs[] = {
    {kMainSlowdown, &buffThunk<&buildMainSlowdown>, nullptr},
    {kSpecialSlowdown, &buffThunk<&buildSpecialSlowdown>, nullptr},
    {kMarker, &buffThunk<&buildMarker>, nullptr},
    {kPriority, &buffThunk<&buildPriorityMarker>, nullptr},
    {kPriorityAlly, &buffThunk<&buildPriorityMarker>, nullptr},
};
// The index bound to each builder is zero-based and selects its case in buildStep, which stores it
// one higher as the combo index.
G::AbilityDefinitionRecord gSteps[] = {
    {kChain, &abilityThunk<&buildChainAbility>, nullptr},
    {kSteps[0], &abilityThunk<&AttackStep::stepBuilder<&buildStep, 0>>, nullptr},
    {kSteps[1], &abilityThunk<&AttackStep::stepBuilder<&buildStep, 1>>, nullptr},
    {kSteps[2], &abilityThunk<&AttackStep::stepBuilder<&buildStep, 2>>, nullptr},
    {kDashAttack, &abilityThunk<&buildDashAttack>, nullptr},
};
G::BuffDefinitionRecord gPreDash[] = {{kPreDashEffect, &buffThunk<&buildPreDash>, nullptr}};
G::AbilityDefinitionRecord gTrigger[] = {{kTrigger, &abilityThunk<&buildTrigger>, nullptr}};
// Both bullet stages use one template and both special shots one function, told apart by a stage
// or a flag, so that a tuning change reaches the pair.
G::ShotDefinitionRecord gShots[] = {
    {kBurst1, &shotThunk<&buildBullet<1>>, nullptr},     {kBurst2, &shotThunk<&buildBullet<2>>, nullptr},
    {kAreaShot, &shotThunk<&buildAreaShot>, nullptr},    {kMarkingShot, &shotThunk<&buildMarkingShot>, nullptr},
    {kDashShot, &shotThunk<&buildDashShot>, nullptr},    {kSpecialShot, &shotThunk<&buildDirectShot>, nullptr},
    {kLobbedShot, &shotThunk<&buildLobbedShot>, nullptr},
};
G::AbilityDefinitionRecord gSpecial[] = {{kSpecial, &abilityThunk<&buildSpecial>, nullptr}};

// Makes linking happen once, however often linkDefinitions is called: by the static object below
// or through the declaration in the header.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Its constructor links the definitions during start-up. It stands below the record arrays and the
// flag because objects in one source file are initialised from top to bottom, so these are ready
// when it runs.
const Linker gLinker;

// Other teams than the hero's, not the hero, no "do not target" marker.
void enemiesAround(G::BlockContextRef context, G::ActorQuery& query, float radius, float halfAngle)
{
    // The area is centred without a forward offset. The extra exclusion keeps the automatic
    // targeting away from actors that carry the "do not target" marker.
    configureArea(context, query, {radius, halfAngle, 0.0f, false, 0.0f});
    query.addExcludedBuff(kDoNotTarget, true);
}

void markedAround(G::BlockContextRef context, G::ActorQuery& query, uint32_t mark)
{
    // The radius of 200 is far beyond the 15 used for unmarked enemies, so a mark lets the special
    // reach targets it would not otherwise consider. A half angle of 0 is passed because the
    // search is not a cone.
    enemiesAround(context, query, kMarkRadius, 0.0f);
    query.addRequiredBuff(mark, false);
}

} // namespace

// ---- draws and values -------------------------------------------------------

float bulletSpreadOf(uint32_t r) { return -kSpread + static_cast<float>(r) * kSpread * 0x1p-30f; }

float specialShotAngleOf(uint32_t signDraw, uint32_t r)
{
    // Maps a 31-bit draw onto 90 to 330: 0 gives 90, 2^30 gives 90 + 240 x 0.5 = 210. The sign
    // uses the lowest bit of its own draw, so it does not depend on the size; an odd sign draw
    // turns 210 into -210.
    const float magnitude = kAngleMinimum + (kAngleMaximum - kAngleMinimum) * static_cast<float>(r) * 0x1p-31f;
    return (signDraw & 1u) ? -magnitude : magnitude;
}

Vector3 randomLocatorPositionOf(const Vector3& hero, uint32_t r1, uint32_t r2)
{
    // In x and z the result lies in a square of side 15 centred on the hero: a draw of 0 gives
    // -7.5, 2^30 the hero's own coordinate and the top of the 31-bit range +7.5.
    return {hero.x - 7.5f + static_cast<float>(r1) * 15.0f * 0x1p-31f, hero.y + hero.y,
            hero.z - 7.5f + static_cast<float>(r2) * 15.0f * 0x1p-31f};
}

Arc lobbedArcOf(uint32_t r1, uint32_t r2)
{
    // For 31-bit draws the side runs from -0.785 to +0.785 radians, 45 degrees each way, and the
    // divisor from 3.5 to 6.5. A draw of 2^30 gives the middles, 0 and 5. The divisor never comes
    // near 0, so the caller may divide by it.
    return {-0.7853982f + static_cast<float>(r1) * 7.3145906e-10f, 3.5f + static_cast<float>(r2) * 3.0f * 0x1p-31f};
}

float directStartSpeedOf(uint32_t r)
{
    // The factor 2^-30 on a 31-bit draw spans 0 to 2, so the spread covers both sides: 0 gives 20,
    // 2^30 gives 25 and the top of the range gives 30.
    return kSpecialShotSpeed - kSpecialSpeedSpread + kSpecialSpeedSpread * static_cast<float>(r) * 0x1p-30f;
}

uint32_t dashShotLocatorFor(int32_t stepIndex)
{
    // Indices 1 to 3 are the chain steps recorded by buildStep. Everything else, including the 0
    // read when nothing was recorded, takes the default locator.
    return stepIndex >= 1 && stepIndex <= 3 ? hashFnv1a("Shot_ChainGun") : hashFnv1a("Shot_Default");
}

float splashRadius(float area, int32_t stage, bool mastery, float magnitude)
{
    // The mastery replaces the stage rule instead of adding to it. For an area of 4, stage 1 gives
    // 2 and stage 3 gives 4; with a magnitude of 0.5 the result is 6 at any stage.
    if (mastery)
        return area * (1.0f + magnitude);
    return area * (stage > 1 ? 1.0f : 0.5f);
}

float specialShotDamage(float attackSpecial, bool mastery, float magnitude)
{
    // The special's total is split evenly over its twelve shots. An attack of 100 gives 96 / 12 =
    // 8 per shot; a magnitude of 0.25 raises that to 10, or 120 if all of them hit.
    const float scale = mastery ? 0.96f * (1.0f + magnitude) : 0.96f;
    return attackSpecial * scale / static_cast<float>(kShotsPerSpecial);
}

G::ValueWord kettlejawBulletSpread(G::TimelineContext&)
{
    // A new draw for each evaluation, so bullets of one salvo scatter. The angle lies between -9
    // and +9 degrees; a draw of 2^30 gives 0, a straight shot.
    return G::ValueWord::ofFloat(bulletSpreadOf(uint32_t(GameRandom::draw())));
}

G::ValueWord kettlejawSpecialShotAngle(G::TimelineContext&)
{
    // Two statements fix the order of the draws, sign first and size second. Written as two call
    // arguments, the order would be left to the compiler.
    const uint32_t sign = uint32_t(GameRandom::draw());
    const uint32_t r = uint32_t(GameRandom::draw());
    return G::ValueWord::ofFloat(specialShotAngleOf(sign, r));
}

G::ValueWord kettlejawShotgunDamage(G::TimelineContext& context)
{
    // An attack of 100 gives 204 for the one blast of step one or step two.
    return G::ValueWord::ofFloat(AttackStep::ownerAttribute(context, kAttackPrimary) * 2.04f);
}

G::ValueWord kettlejawShotgunFinisherDamage(G::TimelineContext& context)
{
    // Used by both blasts of step three, so an enemy caught by the two takes 2 x 2.64 = 5.28 times
    // the primary attack.
    return G::ValueWord::ofFloat(AttackStep::ownerAttribute(context, kAttackPrimary) * 2.64f);
}

G::ValueWord kettlejawDashShotLocator(G::TimelineContext& context)
{
    G::BehaviorMemory* memory = context.mpAbility ? context.mpAbility->getScriptMemory() : nullptr;
    // Starts at 0, so that missing memory or an index never written leads to the default locator.
    // The locator's hash is then passed on as a signed integer with its bits unchanged.
    int32_t index = 0;
    if (const void* slot = memory ? memory->find(kComboStepIndex, false) : nullptr)
        std::memcpy(&index, slot, sizeof index);
    return G::ValueWord::ofInt(int32_t(dashShotLocatorFor(index)));
}

G::ValueWord kettlejawPriorityMarkRemaining(G::TimelineContext& context)
{
    // Each link of the chain may be missing: no selection, no buff set or no mark gives 0, and so
    // does a mark without stacks. It has to be evaluated while the priority mark is still on the
    // actor.
    G::CActor* first = context.getSelectedCount() ? context.getSelectedActor(0) : nullptr;
    G::CBuffSet* buffs = first ? G::findBuffSet(first) : nullptr;
    G::CBuff* mark = buffs ? buffs->findByTag(kPriorityHash, 0) : nullptr;
    const float remaining = mark && mark->getStackCount() > 0 ? mark->getRemaining() : 0.0f;
    return G::ValueWord::ofFloat(remaining);
}

Vector3 kettlejawRandomLocatorPosition(G::TimelineContext& context)
{
    // Without a hero the position is taken around the world origin. The draws are stored in turn,
    // so the first one goes to x and the second to z.
    G::CActor* hero = context.getOwnerActor();
    const Vector3 at = hero ? hero->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
    const uint32_t r1 = uint32_t(GameRandom::draw());
    const uint32_t r2 = uint32_t(GameRandom::draw());
    return randomLocatorPositionOf(at, r1, r2);
}

Vector3 kettlejawFirstSelectedPosition(G::TimelineContext& context)
{
    // Yields the origin when nothing is selected. The volley only fires inside the branch that has
    // a selection, so the lobbed shot normally gets a real position.
    G::CActor* first = context.getSelectedCount() ? context.getSelectedActor(0) : nullptr;
    return first ? first->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// ---- filters ----------------------------------------------------------------

void kettlejawAutoAimCone(G::BlockContextRef context, G::ActorQuery& query)
{
    // The angle counts to each side of the facing, so 10 makes a cone 20 degrees wide. It is
    // narrow so that aiming help does not turn the hero to an enemy off to the side.
    enemiesAround(context, query, kAutoAimReach, kAutoAimAngle);
}

void kettlejawBurstTargetCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    // 180 degrees to each side is a full circle. Used by the salvos of the chain and also by the
    // special's third search, so its radius affects both.
    enemiesAround(context, query, kBurstRadius, kBurstAngle);
}

void kettlejawShotgunCone(G::BlockContextRef context, G::ActorQuery& query)
{
    // The two shotgun areas call configureArea directly and do not add the "do not target"
    // exclusion that enemiesAround uses for aiming.
    configureArea(context, query, {5.0f, 45.0f});
}

void kettlejawShotgunFrontCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    // A circle of radius 1.7 whose centre lies 1.2 ahead, so it still reaches 0.5 behind the
    // hero's position and catches enemies standing very close.
    configureArea(context, query, {1.7f, 0.0f, 1.2f});
}

void kettlejawSplashCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    G::ShotContext* shotContext = context.shot();
    G::CShot* shot = shotContext ? shotContext->mpShot : nullptr;
    G::CActor* shooter = shot ? shot->getLauncher() : nullptr;
    G::CActor* owner = shot ? shot->getOwner() : nullptr;
    // Without a shot or a shooter there is no centre and no team to compare with, so the radius is
    // set to 0 and the remaining setup is left out.
    if (!shot || !shooter) {
        query.setRadius(0.0f);
        return;
    }
    int32_t stage = 0;
    if (const void* slot = shot->mVariables.find(kShotStage, false))
        std::memcpy(&stage, slot, sizeof stage);
    // The launcher decides the mastery and the team relation, while the area comes from the shot's
    // owner. A missing owner makes the area 0 and with it the radius.
    const bool mastery = carries(shooter, kAreaMastery);
    const float radius = splashRadius(ownerValue(owner, kAreaPrimary), stage, mastery,
                                      mastery ? designMagnitude(kAreaMasteryRecord) : 0.0f);
    query.setTeamRelations(false, true, false, shooter);
    // Centred on the shot's position when the filter runs, which is where it struck or ended, and
    // not on the target it was fired at.
    query.setCircle(shot->getPosition(), radius);
}

void kettlejawPriorityMarkCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    // First choice of a volley: enemies that the marking shot hit directly.
    markedAround(context, query, kPriorityHash);
}

void kettlejawMarkedCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    // Second choice: enemies whose priority mark an earlier volley has turned into a plain one.
    markedAround(context, query, kMarkerHash);
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the work begins, so that a call arriving while linking is under way returns at
    // once instead of linking the records twice.
    gbLinked = true;
    // Comes before the records are linked, so that the statics are in place by the time any
    // definition is registered.
    GameStatics::initialize();
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gFirstBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gSteps));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gPreDash));
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gTrigger));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    // The random locator's destroy-after-delay buff is linked by the hero
    // core's locator unit.
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gSpecial));
}

std::span<const char* const> masteryRecordNames()
{
    // The three starred names whose hashes designMagnitude looks up. The array is static, so the
    // returned span stays valid after the call.
    static constexpr const char* kNames[] = {kAreaMasteryName, kSlowMasteryName, kDamageMasteryName};
    return kNames;
}

std::span<const char* const> spawnedActors()
{
    // The one actor definition spawned here, by the volley that finds no enemy.
    static constexpr const char* kNames[] = {kMarkerActor};
    return kNames;
}

} // namespace Kiv::Solvane::Kettlejaw
