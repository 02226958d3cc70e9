/*
 * Builds the metal family's powers as scripts: each builder hangs triggers on a buff, shot or
 * ability and fills them with blocks that run later in play. The charge powers share one meter on
 * the hero: a timer fills it, the primary ability at a full meter runs the discharge, and a reset
 * buff spends it and raises ChargeEffectTriggered, to which several other powers answer. Laser and
 * drone chains move by payload buffs that each pick one more enemy. Amounts come mostly from
 * design records, by word and level. Tables near the end tie names to builders, and a static
 * object links them at start-up.
 */
#include "Common/Behaviors/Powers/Powers_Metal.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/AttributeCompareCondition.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/PowerSelections.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <utility>

namespace Kiv::Solvane::MetalPowers {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using G::EvalContext;
using G::ValueWord;
using Kiv::Base::hashFnv1a;

namespace {

using PowerTools::ownLevel;
using PowerTools::selectionDamage;

// The design records.
constexpr uint32_t kLaserRecord = hashFnv1a("*Buff_Metal_002_LaserStrike*");
constexpr uint32_t kBladeRecord = hashFnv1a("*Buff_Metal_001_BladeMatrix*");
constexpr uint32_t kOverdriveRecord = hashFnv1a("*Buff_Metal_003_Overdrive*");
constexpr uint32_t kLanceRecord = hashFnv1a("*Buff_Metal_020_PhotonLance*");
constexpr uint32_t kWirelessRecord = hashFnv1a("*Buff_Metal_004_WirelessCharging*");
constexpr uint32_t kSurvivalRecord = hashFnv1a("*Buff_Metal_005_SurvivalMatrix*");
constexpr uint32_t kChargeAttacksRecord = hashFnv1a("*Buff_Metal_011_ChargeAttacks*");
constexpr uint32_t kSurgeRecord = hashFnv1a("*Buff_Metal_013_PowerSurge*");
constexpr uint32_t kRushRecord = hashFnv1a("*Buff_Metal_014_SyntheticRush*");
constexpr uint32_t kChallengeRecord = hashFnv1a("*Buff_Metal_006_ChallengeSeeker*");
constexpr uint32_t kCustomerRecord = hashFnv1a("*Buff_Metal_008_RegularCustomer*");
constexpr uint32_t kBiomechRecord = hashFnv1a("*Buff_Metal_015_BiomechanicalSpeed*");
constexpr uint32_t kEmpowermentRecord = hashFnv1a("*Buff_Metal_016_Empowerment*");
constexpr uint32_t kInterestRecord = hashFnv1a("*Buff_Metal_017_CompoundInterest*");
constexpr uint32_t kSavingsRecord = hashFnv1a("*Buff_Metal_018_AggressiveSavings*");
constexpr uint32_t kAscendancyRecord = hashFnv1a("*Buff_Metal_019_Ascendancy*");

constexpr uint32_t kAttackDroneRecord = hashFnv1a("*Ability_Metal_001_AttackDrone*");
constexpr uint32_t kZhelkDroneRecord = hashFnv1a("*Ability_Metal_002_ZhelkDrone*");

// These keys hash the bare buff name, while the record keys above hash the name with its
// asterisks, so kBlade and kBladeRecord are different numbers. The first finds stacks on an actor,
// the second finds design words. Both are plain uint32_t, so the compiler does not notice when one
// is passed for the other.
constexpr uint32_t kBlade = hashFnv1a("Buff_Metal_001_BladeMatrix");
constexpr uint32_t kOverdrive = hashFnv1a("Buff_Metal_003_Overdrive");
constexpr uint32_t kLaser = hashFnv1a("Buff_Metal_002_LaserStrike");
constexpr uint32_t kLaserLockout = hashFnv1a("Buff_Metal_002_LaserStrike_Payload_Lockout");
constexpr uint32_t kFirstCharge = hashFnv1a("Buff_Power_Metal_FirstCharge");
constexpr uint32_t kCalibrationStacks = hashFnv1a("Buff_Metal_010_SystemCalibration_ChargeStacks");
constexpr uint32_t kSurvival = hashFnv1a("Buff_Metal_005_SurvivalMatrix");
constexpr uint32_t kWireless = hashFnv1a("Buff_Metal_004_WirelessCharging");
constexpr uint32_t kRush = hashFnv1a("Buff_Metal_014_SyntheticRush");
constexpr uint32_t kAncientScroll = hashFnv1a("Buff_PermaUpgrade_Artifact_024_AncientScroll_Payload");
constexpr uint32_t kEmpowermentStacks = hashFnv1a("Buff_Metal_016_Empowerment_ChargeStacks");
constexpr uint32_t kAscendancyStacks = hashFnv1a("Buff_Metal_019_Ascendancy_OstravelTriggeredStacks");
constexpr uint32_t kZhelkDroneLockout = hashFnv1a("Buff_Metal_002_ZhelkDrone_Payload_Lockout");
constexpr uint32_t kAttackDroneMarker = hashFnv1a("BuffMarker_Ability_Metal_001_AttackDrone");
constexpr uint32_t kZhelkDroneMarker = hashFnv1a("BuffMarker_Ability_Metal_002_ZhelkDrone");
constexpr uint32_t kDroneTarget = hashFnv1a("Buff_Drone_Target");
constexpr uint32_t kAttackDroneActive = hashFnv1a("Buff_Drone_Attack_Active");
constexpr uint32_t kZhelkDroneActive = hashFnv1a("Buff_Drone_Zhelk_Active");
constexpr uint32_t kChargeEffectEvent = hashFnv1a("ChargeEffectTriggered");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
// Kept as text and not as a hash, because it is handed on by name: buildChargePowerShape takes a
// list of const char* and makes the buff parameters from each entry.
constexpr const char* kTracker = "Buff_PowerCountTracker_Robotics";

// Attribute indices on the hero. Index 3 holds the charge and 4 its maximum, which
// buildChargePowerShape overrides with kFull; index 1 is the health maximum, the same one
// healthLow reads. The meter therefore runs from 0.0 to 1.0, and a full charge is exactly kFull.
constexpr uint8_t kMeter = 3;
constexpr uint8_t kMeterMaximum = 4;
constexpr uint8_t kHealthMaximum = 1;
constexpr float kFull = 1.0f;
// Seconds between two refills of the meter. A charge rate is an amount for one such tick, not for
// a second: a rate of 0.02 would fill an empty meter in 50 ticks, about 5 seconds. Changing the
// period changes the filling speed of the powers built on buildChargePowerShape.
constexpr float kRefillPeriod = 0.1f;
// A laser's collision radius (ours: the lasers carry none of their own).
constexpr float kLaserRadius = 0.3f;

constexpr const char* kBladeSound =
    "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/Abi_Shared_Robotic_Power_BladeMatrix";
constexpr const char* kOverdriveSound =
    "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/Abi_Shared_Robotic_Power_Overdrive";
constexpr const char* kLanceSound =
    "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/Abi_Shared_Robotic_Power_PhotonLance";
constexpr const char* kLaserSound =
    "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/Abi_Shared_Robotic_Power_LaserStrike";
constexpr const char* kLaserImpactSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Fire_Impact_01";
constexpr const char* kLaserCore = "build://Effects/Common/Robotics/LaserStrike/Core/Robotics_LaserStrike_Core.pfx";
constexpr const char* kLaserTrail = "build://Effects/Common/Robotics/LaserStrike/Trail/Robotics_LaserStrike_Trail.pfx";
constexpr const char* kLaserImpact =
    "build://Effects/Common/Robotics/LaserStrike/Impact/Robotics_LaserStrike_Impact.pfx";
constexpr const char* kLaserFizzle =
    "build://Effects/Common/Robotics/LaserStrike/Fizzle/Robotics_LaserStrike_Fizzle.pfx";
constexpr const char* kWirelessTrail =
    "build://Effects/Common/Robotics/WirelessCharging/Trail/Robotics_WirelessCharging_Trail.pfx";
constexpr const char* kWirelessImpact =
    "build://Effects/Common/Robotics/WirelessCharging/Impact/Robotics_WirelessCharging_Impact.pfx";
constexpr const char* kAttackDroneCore = "build://Effects/Characters/Vonnels/Tools/AttackDrone/Core/Tools_AttackDrone_Core.pfx";
constexpr const char* kAttackDroneTrail =
    "build://Effects/Characters/Vonnels/Tools/AttackDrone/Trail/Tools_AttackDrone_Trail.pfx";
constexpr const char* kAttackDroneExplosion =
    "build://Effects/Characters/Vonnels/Tools/AttackDrone/Explosion/Tools_AttackDrone_Explosion.pfx";
constexpr const char* kAttackDroneImpactSound = "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/"
                                                "Ability_Metal_001_AttackDrone/Tool_Metal_Drone_Impact";
constexpr const char* kZhelkDroneCore = "build://Effects/Common/Energy/Energy_Attack/Energy_Attack.pfx";
constexpr const char* kZhelkDroneImpactSound = "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/"
                                               "Ability_ZhelkDrone_AttackDrone/Tool_ZhelkDrone_Impact";
constexpr const char* kDroneMuzzle =
    "build://Effects/Characters/Vonnels/Tools/AttackDrone/Muzzle/Tools_AttackDrone_Muzzle.pfx";
constexpr const char* kAttackDroneShootSound = "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/"
                                               "Ability_Metal_001_AttackDrone/Tool_Metal_Drone_Shoot";
constexpr const char* kZhelkDroneShootSound = "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/"
                                              "Ability_ZhelkDrone_AttackDrone/Tool_ZhelkDrone_Shoot";
constexpr const char* kBladeEffect = "build://Effects/Common/Robotics/BladeMatrix/Robotics_BladeMatrix.pfx";
constexpr const char* kOverdriveEffect = "build://Effects/Common/Robotics/Overdrive/Robotics_Overdrive.pfx";
constexpr const char* kLanceCharacterEffect =
    "build://Effects/Common/Robotics/PhotonLance/CharacterFX/Robotics_PhotonLance_CharacterFX.pfx";
constexpr const char* kLanceBeamEffect = "build://Effects/Common/Robotics/PhotonLance/Beam/Robotics_PhotonLance_Beam.pfx";

// Colours, red in the low byte: the electric blue (25, 127, 255) and the
// beam's green (0, 255, 0).
constexpr uint32_t kElectricRgb = 0xff7f19;
constexpr uint32_t kBeamGreenRgb = 0x00ff00;
// The attack drone's muzzle flash (255, 63, 12).
constexpr uint32_t kDroneFireRgb = 0x0c3fff;

// Word (first + level - 1) of the record for levels 1 to 3; 0 otherwise.
float rowAt(uint32_t record, uint32_t first, int32_t level)
{
    // The range test has to come before the cast. With first = 9, level 3 reads word 11, but level
    // 0 would wrap round in the unsigned sum and read word 8, which belongs to something else.
    // Returning 0 means that a power not held adds nothing.
    return level >= 1 && level <= 3 ? DesignRows::powerWord(record, first + uint32_t(level - 1)) : 0.0f;
}

// Counts the stacks of a named buff on an actor, for callbacks that run in a payload or companion
// buff, where the running buff's own stacks are not the power's level. Callbacks running in the
// power itself use ownLevel. No actor counts as level 0.
int32_t levelOn(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// Common opening of the held powers. trackerOnly and buildChargePowerShape call it themselves, so
// a builder that starts with one of those must not call it too, or the marking and the standard
// behaviours are asked for twice.
void prologue(G::CBuff* buff)
{
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kMetal);
}

G::SoundParams sound(const char* event)
{
    G::SoundParams params;
    params.setFMODEventPath(event);
    return params;
}

// The comparison is decided by op, not by the name: the timer refill passes kBelow and the
// discharge kAtLeast. The two exclude each other, so at a meter of exactly 1.0 the refill rests
// and the discharge may run.
G::BlockCondition* meterAtLeast(uint8_t op)
{
    return AttributeCompareCondition::create(kMeter, op, G::makeFloatValue(kFull));
}

// ---- shapes ---------------------------------------------------------------------

// The bearer's enemies (never itself) in the circle of the radius around it.
void enemiesWithin(G::BlockContextRef context, G::ActorQuery& query, float radius, bool skipMarked)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    // Without a bearer there is neither a team to judge by nor a centre for the circle. A bare
    // return would leave the query as it came in, so the radius is set to 0 first. markedTargets
    // and activeTargets do the same.
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    query.setCircle(bearer->getPosition(), radius);
    if (skipMarked)
        query.addExcludedBuff(kDoNotTarget, true);
}

// The radius is word 4, the word buildBladePayload also gives its effect, so the blades drawn and
// the enemies hurt cover the same circle. Enemies marked "do not target" stay in: the burst still
// hurts them, whereas the lance cannot pick them.
void bladeTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    enemiesWithin(context, query, DesignRows::powerWord(kBladeRecord, 4), false);
}

void lanceTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    enemiesWithin(context, query, DesignRows::powerWord(kLanceRecord, 4), true);
}

// The beam hurts the enemies of the lance's bestower around the struck
// enemy (that enemy with them, the bestower never).
void beamVictims(G::BlockContextRef context, G::ActorQuery& query)
{
    // Word 5 is the beam's own reach around the struck enemy; word 4, used by lanceTargets, is how
    // far from the hero that enemy may be. buildLanceStrike draws its effect with word 5 as well.
    // The helper's result can be ignored here because nothing is added to the query afterwards.
    PowerTools::bestowersEnemiesAround(context, query, DesignRows::powerWord(kLanceRecord, 5));
}

// ---- the charge meter -----------------------------------------------------------

// Takes one full charge and tells the other metal powers a charge effect
// fired.
void buildChargeReset(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // In this unit the event is answered by System Calibration, Empowerment, Biomechanical Speed
    // and Synthetic Rush. A discharge that spends charge without going through this buff would
    // leave them without their trigger, so spending and announcing are kept together.
    G::CustomBuffEventParams announce;
    announce.mEvent = kChargeEffectEvent;
    announce.mTarget = kTargetBearer;
    G::BuffModifyResourceParams spend;
    spend.mTargets = kTargetBearer;
    spend.mAttributeIndex = kMeter;
    // The block adds its amount, so spending is a negative gain: a meter at 1.0 goes back to 0.0.
    spend.mAmount = G::makeFloatValue(-kFull);
    HeroBlockLists::appendNamedBlocks(script->mBlocks,
                                      {{"BB_CustomBuffEvent", &announce}, {"BB_ModifyResource", &spend}});
}

// The record is a template argument because a value callback is a plain function pointer with no
// room for data. Each record thus gets its own function, and the template takes the address of the
// constant rather than its value.
template <const uint32_t* Record>
ValueWord chargeRate(EvalContext& context)
{
    return ValueWord::ofFloat(PowerValues::metalScaledValue(context, *Record).mValue);
}

// The reset does its whole work in its apply trigger, so 0.1 seconds of life are enough. Laser
// Strike places it by hand; the other charge powers let buildChargePowerShape append it.
G::ApplyBuffParams chargeReset()
{
    return applyRecord("Buff_Power_Metal_ChargeReset", 0.1f, kTargetBearer);
}

// The metal powers' own charge powers: the shape below with the family
// tracker and the record's rate.
template <const uint32_t* Record>
void buildChargePower(G::CBuff* buff, BuildingBlockList discharge, bool withReset)
{
    buildChargePowerShape(buff, {kTracker}, &chargeRate<Record>, std::move(discharge), withReset);
}

// ---- Blade Matrix -----------------------------------------------------------------

ValueWord bladeDamage(EvalContext& context)
{
    // Runs in the payload buff, so the level is looked up on the bearer under the power's own
    // name. At level 2 this reads word 10; if the power has gone by the time the payload runs, the
    // level is 0 and so is the damage.
    return ValueWord::ofFloat(rowAt(kBladeRecord, 9, levelOn(context.getBearer(), kBlade)));
}

void buildBladeMatrix(G::CBuff* buff)
{
    // The payload lands on the hero and the reset follows without any test for enemies, so a
    // primary use at a full meter spends the charge even when the burst finds nobody. Laser Strike
    // handles this differently.
    const G::ApplyBuffParams payload = applyRecord("Buff_Metal_001_BladeMatrix_Payload", 0.2f, kTargetBearer);
    buildChargePower<&kBladeRecord>(buff, blocks("BB_ApplyBuff", &payload), true);
}

void buildBladePayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    const G::SoundParams burst = sound(kBladeSound);
    // The effect neither follows the hero nor is parented to it, and its 1.5 seconds are longer
    // than the payload's 0.2, so the blades stay where the burst went off and are not tied to the
    // payload's life.
    G::PfxParams blades;
    blades.setPath(kBladeEffect)
        .setAttachOrigin()
        .setFollow(false)
        .setParentToActor(false)
        .setDuration(1.5f)
        .setRadius(DesignRows::powerWord(kBladeRecord, 4))
        .setColorFloat(0.24f, 0.75f, 0.06f);
    // The damage block acts on the current selection, so the filter must run before it. The clear
    // at the end keeps the enemies chosen here from being picked up by a later block.
    G::SelectActorsParams select;
    select.setCircleFilter(&bladeTargets, 0);
    const DealDamageParams damage = selectionDamage(&bladeDamage, kChargeBurstFlags);
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_Sound3D", &burst},
                                                        {"BB_PlayPfx", &blades},
                                                        {"BB_SelectActorsFromFilter", &select},
                                                        {"BB_DealDamage", &damage},
                                                        {"BB_ClearSelection", nullptr}});
}

// ---- Laser Strike -------------------------------------------------------------------

// The nearest enemy within word 4 of the bearer that no laser of this
// discharge struck yet (any source's lockout) and that is not marked. The
// enemies are the hero's, the laser's bestower: a link borne by an enemy
// jumps to that enemy's allies, never back to the heroes.
void laserTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // When the shared helper returns false the exclusions are left out and the query stays as the
    // helper left it.
    if (!PowerTools::bestowersEnemiesAround(context, query, DesignRows::powerWord(kLaserRecord, 4)))
        return;
    query.addExcludedBuff(kDoNotTarget, true);
    // The lockout is put on by the laser's hit and lasts 0.2 seconds from then. It takes effect
    // whoever applied it, unlike the drone chain's, which is matched to one hero. The lockout's
    // time and the laser's flight time together decide how far back along the chain the exclusion
    // reaches.
    query.addExcludedBuff(kLaserLockout, true);
}

// Sort point for the chains. Combined with a maximum count of 1 it turns a filter into "the one
// enemy nearest the bearer". Without a bearer the point is left as the caller passed it.
void bearerPoint(G::BlockContextRef context, Kiv::Math::Vector3& point)
{
    G::EvalContext* running = context.buff();
    if (G::CActor* bearer = running ? running->getBearer() : nullptr)
        point = bearer->getPosition();
}

void buildLaserStrike(G::CBuff* buff)
{
    // Any enemy within 8.0 of the hero, or nothing is spent.
    G::SelectActorsParams select;
    // This selection serves only as a test for the gate below: payload A goes to the hero and then
    // picks its own target, by word 4 and the exclusions in laserTargets. The 8.0 here and that
    // word are separate reaches, and changing one does not move the other.
    select.setCircleFilter(&enemiesAroundBearer, 0x20).setRadius(8.0f);
    G::ApplyBuffParams payload = applyRecord("Buff_Metal_002_LaserStrike_Payload_A", 0.2f, kTargetBearer);
    BuildingBlockList fire = blocks("BB_ApplyBuff", &payload);
    const G::ApplyBuffParams reset = chargeReset();
    add(fire, "BB_ApplyBuff", &reset);
    BuildingBlockList discharge = blocks("BB_SelectActorsFromFilter", &select);
    // Payload and reset both sit inside the condition. With no enemy near, neither runs, the meter
    // stays full and the next primary use tries again. The clear stands outside, so the selection
    // is dropped in either case.
    BuildingBlockList spend = ifBlock(Steps::selectionCount(0, 0), std::move(fire), {});
    discharge.appendList(spend);
    add(discharge, "BB_ClearSelection", nullptr);
    // The last argument is false because the reset is already in the conditional list. With true,
    // the shape would append a second reset after the condition and spend the charge even when no
    // enemy was near.
    buildChargePower<&kLaserRecord>(buff, std::move(discharge), false);
}

// Payload A on the hero, B and C on the enemy just struck: the next laser
// at the nearest enemy not yet struck, from the bearer's launch point.
template <int Link>
void buildLaserPayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // The sound stands before the selection and outside the condition, so it is heard for each
    // link that starts, also when that link finds no enemy left to strike.
    const G::SoundParams zap = sound(kLaserSound);
    G::SelectActorsParams select;
    select.setCircleFilter(&laserTargets, 0x20);
    select.setMaxCount(1);
    select.mpfnSortPoint = &bearerPoint;
    // The chain runs in step with gShots: A on the hero fires the shot with two ricochets left,
    // whose hit applies B; B fires the one with a single ricochet, whose hit applies C; C fires
    // the one with none. One discharge therefore strikes at most three times. Adding a link means
    // a new payload, a new shot entry and a new case here.
    const char* shot = Link == 1   ? "Buff_Metal_001_LaserStrike_Shot_Targeted"
                       : Link == 2 ? "Buff_Metal_001_LaserStrike_Shot_Targeted_Ricochet1"
                                   : "Buff_Metal_001_LaserStrike_Shot_Targeted_Ricochet2";
    // The first laser leaves from the hero's launch joint. The later links are borne by struck
    // enemies, so they use the body's centre instead.
    G::ShootProjectileParams laser(hashFnv1a(shot), hashFnv1a(Link == 1 ? "Shot_Default" : "CenterBody"));
    laser.aimAtSelectedActors();
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_Sound3D", &zap}, {"BB_SelectActorsFromFilter", &select}});
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), blocks("BB_ShootProjectile", &laser), {}));
    add(script, "BB_ClearSelection", nullptr);
}

// Shot-side counterpart of ifBlock: triggers on shots take SB_ blocks where buffs take BB_ blocks.
// The two lists are moved in, so a caller must not use them again.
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

// The amount is a number read when the shot is built, not a callback, so it cannot follow the
// owner's level by itself. The caller therefore builds one list for each level and lets conditions
// choose among them when the shot hits.
BuildingBlockList laserDamage(uint32_t entry)
{
    DealDamageParams damage;
    damage.initClearingBothChoices().setAmount(G::makeFloatValue(DesignRows::powerWord(kLaserRecord, entry)));
    damage.setDamageFlags(kLaserFlags);
    BuildingBlockList list;
    appendShotBlock(list, "SB_DealDamage", &damage);
    return list;
}

// The target is the actor the shot has just touched, so whatever buff is applied here starts its
// script with that enemy as bearer. The 0.2 seconds serve both the lockout, which has to last a
// while, and the next link, which acts on applying.
BuildingBlockList applyToTouched(const char* buff)
{
    G::ApplyBuffParams apply = G::ApplyBuffParams::forShot(hashFnv1a(buff));
    apply.mDuration = G::makeFloatValue(0.2f);
    apply.mTarget = G::kShotTargetContextActor;
    BuildingBlockList list;
    appendShotBlock(list, "SB_ApplyBuff", &apply);
    return list;
}


// One laser: it steers at its target at word 0's speed for word 4 ÷ word 0
// seconds; a hit deals the owner's level of damage, locks the enemy out and
// hands it the next link while ricochets remain.
template <bool Targeted, int Ricochets>
void buildLaserShot(G::CShot* shot, void* presentation)
{
    // The two arguments are independent. Visuals are filled in if there is a presentation, and
    // everything after them is skipped without a shot, so a call with only one of the two still
    // does its part. The drone and dash shots are laid out the same way.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kLaserCore;
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kLaserTrail;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kLaserImpact;
        visuals->mpExtraEffects[G::ShotVisuals::kExpiry] = kLaserFizzle;
        visuals->setFlagBytes(1, 0);
        visuals->mEffectScale = 0.5f;
    }
    if (!shot)
        return;
    const float speed = DesignRows::powerWord(kLaserRecord, 0);
    // Lifetime is reach over speed, so the laser can cover just the distance within which
    // laserTargets picks enemies. With word 4 at 12 and word 0 at 30, for instance, it would live
    // 0.4 seconds. The guarded division deals with an unusable speed, and the record name is
    // passed along for it.
    shot->setLifetime(PowerValues::guardedQuotient(DesignRows::powerWord(kLaserRecord, 4), speed,
                                                   "*Buff_Metal_002_LaserStrike*"));
    shot->setRadius(kLaserRadius);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->setSpeed(shot, speed);
        motion->launch(shot, 0, 0.0f, 0.0f);
        // Of the table's laser entries only the untargeted one is built with Targeted false; it
        // carries on in a straight line when it has no target to steer at.
        if (!Targeted)
            motion->flyStraightWhenTargetLost();
    }
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        shot->addTrigger(hit);
        // The conditions are nested from the inside out, so at the hit level 3 is asked first,
        // then 2. Level 3 deals word 11, level 2 word 10, and anything else word 9, including an
        // owner who no longer has the power. The drone shots differ here: they deal 0 without
        // their marker.
        BuildingBlockList lower = shotIf(ShotOwnerHasBuffCondition::create(kLaser, 2, 0), laserDamage(10), laserDamage(9));
        BuildingBlockList damage =
            shotIf(ShotOwnerHasBuffCondition::create(kLaser, 3, 0), laserDamage(11), std::move(lower));
        hit->mBlocks.appendList(damage);
        // The lockout has to be on the enemy before the next link is. That link looks for the
        // enemy nearest to its bearer, and the bearer stands at distance 0 from itself; the
        // lockout is what keeps it from being chosen again. Swapping the two lists would let a
        // laser turn on the enemy it has just struck.
        BuildingBlockList lockout = applyToTouched("Buff_Metal_002_LaserStrike_Payload_Lockout");
        hit->mBlocks.appendList(lockout);
        if (Ricochets > 0) {
            // Two ricochets left lead to payload B, one leads to C. With none left nothing is
            // applied, and that is what ends the chain.
            BuildingBlockList next = applyToTouched(Ricochets == 2 ? "Buff_Metal_002_LaserStrike_Payload_B"
                                                                   : "Buff_Metal_002_LaserStrike_Payload_C");
            hit->mBlocks.appendList(next);
        }
        G::SoundParams impact;
        impact.setFMODEventPath(kLaserImpactSound);
        appendShotBlock(hit->mBlocks, "SB_Sound3D", &impact);
        // Detonation comes last in the hit list, after the damage, the lockout and the next link
        // have used the touched enemy.
        ShotDetonateParams detonate;
        appendShotBlock(hit->mBlocks, "SB_Detonate", &detonate);
    }
    // The other ways a laser can end: its motion stops, its lifetime runs out, or it meets the
    // world. Each one detonates the shot without handing on a link, so a laser that misses breaks
    // the chain.
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), false);
    shot->setMarked(1);
}

// ---- the Zhelk drone's chain -----------------------------------------------------

// The next link: the nearest enemy of the hero (the chain's bestower)
// within word 4 of the enemy just reached, never that enemy, neither locked
// out by this hero's chain nor marked "do not target".
void droneChainTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    if (!PowerTools::bestowersEnemiesAround(context, query, DesignRows::powerWord(kZhelkDroneRecord, 4)))
        return;
    // The running buff is used without a null test, relying on the helper having just succeeded
    // with the same context, so this must stay behind that check. The instigator's id limits the
    // lockout to one hero's chain: the chains of two heroes may strike the same enemy without
    // blocking each other.
    G::CBuff* buff = context.buff()->getOwnerBuff();
    query.addExcludedBuff(kDoNotTarget, true);
    query.addExcludedBuff(kZhelkDroneLockout, buff->getInstigatorId(), true);
}

// Payload A and B jump to one more enemy: its lockout, the next payload and
// a bolt from the enemy just reached; C ends the chain.
template <int Link>
void buildDroneChainPayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    // Link is fixed at compile time. For payload C the builder stops here with an empty apply
    // trigger. The first enemy gets the drone's own shot, A and B each add one bolt, so a chain
    // reaches up to three enemies.
    if (!script || Link == 3)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&droneChainTargets, 0x20);
    select.setMaxCount(1);
    select.mpfnSortPoint = &bearerPoint;
    add(script, "BB_SelectActorsFromFilter", &select);
    const G::ApplyBuffParams lockout =
        applyRecord("Buff_Metal_002_ZhelkDrone_Payload_Lockout", 0.2f, kTargetSelection);
    const G::ApplyBuffParams next = applyRecord(
        Link == 1 ? "Buff_Ability_Metal_002_ZhelkDrone_Payload_B" : "Buff_Ability_Metal_002_ZhelkDrone_Payload_C",
        0.1f, kTargetSelection);
    G::ShootProjectileParams bolt(hashFnv1a("ZhelkDrone_Shot"), hashFnv1a("CenterBody"));
    bolt.aimAtSelectedActors();
    // The lockout goes on before the next payload, because that payload searches around its new
    // bearer as soon as it is applied and would otherwise find the bearer itself. Unlike the
    // laser's links, the payload is handed over as the bolt is fired and not when it lands, so the
    // chain does not wait for the bolts and goes on even if one misses.
    BuildingBlockList jump = blocks("BB_ApplyBuff", &lockout);
    add(jump, "BB_ApplyBuff", &next);
    add(jump, "BB_ShootProjectile", &bolt);
    add(jump, "BB_ClearSelection", nullptr);
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(jump), {}));
}

// The drone's shot: the owner's marker level of damage (words 9 to 11, 0
// without the marker), ended by its first actor, its flight's end, the
// world or its lifetime.
BuildingBlockList droneShotDamage(uint32_t record, uint32_t entry, uint64_t flags, const char* impactSound)
{
    // Entry 0 stands for "no marker" and gives an amount of 0; word 0 of the record is not read.
    // Such a shot still plays its impact sound and detonates as usual.
    DealDamageParams damage;
    damage.initClearingBothChoices().setAmount(
        G::makeFloatValue(entry == 0 ? 0.0f : DesignRows::powerWord(record, entry)));
    damage.setDamageFlags(flags);
    BuildingBlockList list;
    ShotList::appendSoundDamageDetonate(list, sound(impactSound), damage, ShotDetonateParams());
    return list;
}

// The drone's shell or bolt by the owner's marker level: the attack drone's
// shell steers at 15 turning up to 750 degrees a second, the Zhelk drone's
// bolt reaches its target in 0.1 s.
template <bool Zhelk>
void buildDroneShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        if (Zhelk) {
            visuals->mpProjectileEffect = kZhelkDroneCore;
            // The colour constant fills only the three low bytes, with red lowest. The high byte
            // is added here to make the tint fully opaque.
            visuals->mTint = G::ShotColour::fromPacked(0xff000000u | kElectricRgb);
            visuals->setFlagBytes(0, 0);
        } else {
            visuals->mpProjectileEffect = kAttackDroneCore;
            visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kAttackDroneTrail;
            visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kAttackDroneExplosion;
            visuals->setFlagBytes(1, 0);
            visuals->mEffectScale = 0.4f;
        }
    }
    if (!shot)
        return;
    addShotTrigger<G::ShotTrigger_Start>(shot);
    // The bolt's flight time of 0.1 seconds, set below, has to stay under its lifetime of 0.3, or
    // the bolt would expire before it reaches its target.
    shot->setLifetime(Zhelk ? 0.3f : 1.5f);
    shot->setRadius(Zhelk ? 0.15f : 1.0f);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        if (Zhelk) {
            motion->setFlightTime(shot, 0, 0.1f);
        } else {
            motion->setSpeed(shot, 15.0f);
            motion->launch(shot, 0, 750.0f, 0.0f);
            motion->setAcceleration(1.0f, 1.0f, 50.0f);
        }
    }
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        shot->addTrigger(hit);
        const uint32_t record = Zhelk ? kZhelkDroneRecord : kAttackDroneRecord;
        const uint32_t marker = Zhelk ? kZhelkDroneMarker : kAttackDroneMarker;
        const uint64_t flags = Zhelk ? kZhelkDroneShotFlags : kAttackDroneShotFlags;
        const char* impact = Zhelk ? kZhelkDroneImpactSound : kAttackDroneImpactSound;
        // Built from the lowest case up, asked from the highest down: marker level 3 deals word
        // 11, level 2 word 10, level 1 word 9, and no marker 0. The test is made on the shot's
        // owner at the moment of the hit, so a level gained while the shot is in flight counts.
        BuildingBlockList belowTwo = shotIf(ShotOwnerHasBuffCondition::create(marker, 1, 0),
                                            droneShotDamage(record, 9, flags, impact),
                                            droneShotDamage(record, 0, flags, impact));
        BuildingBlockList belowThree = shotIf(ShotOwnerHasBuffCondition::create(marker, 2, 0),
                                              droneShotDamage(record, 10, flags, impact), std::move(belowTwo));
        BuildingBlockList damage = shotIf(ShotOwnerHasBuffCondition::create(marker, 3, 0),
                                          droneShotDamage(record, 11, flags, impact), std::move(belowThree));
        hit->mBlocks.appendList(damage);
    }
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), false);
    shot->setMarked(1);
}

// ---- the drones' passive volleys ------------------------------------------------

// Every enemy of the bearer (the drone) carrying the mark its hero left.
void markedTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    // Both are needed: the bearer decides who is an enemy, and the buff supplies the id of the
    // hero whose marks count. Matching that id keeps one hero's drone from firing at enemies
    // marked for another.
    G::CBuff* buff = running ? running->getOwnerBuff() : nullptr;
    if (!bearer || !buff) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    query.addRequiredBuff(kDroneTarget, buff->getInstigatorId(), false);
}

G::PfxParams droneMuzzle(bool zhelk)
{
    G::PfxParams muzzle;
    muzzle.setPath(kDroneMuzzle).setJoint("gun").setFollow(true).setParentToActor(false);
    muzzle.setColor(zhelk ? kElectricRgb : kDroneFireRgb).setFloatParameter("ColorPalette", zhelk ? 1.0f : 0.0f);
    return muzzle;
}

G::PlayAnimationParams droneShoot()
{
    G::PlayAnimationParams shoot;
    shoot.init(hashFnv1a("shoot"));
    shoot.mFlags |= 2;
    return shoot;
}

// One volley at every marked enemy, the marks taken; while the drone's
// active fire runs it only takes the marks. Its 1.5 s tick ends it.
template <bool Zhelk>
void buildPassiveVolley(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        G::SelectActorsParams select;
        // markedTargets sets no circle of its own when it has a bearer, so the reach of the volley
        // is this radius. The mark does the real choosing.
        select.setCircleFilter(&markedTargets, 0x20).setRadius(1000.0f);
        G::CancelBuffParams take;
        take.mBuff = kDroneTarget;
        take.mMode = 1;
        take.mTarget = kTargetSelection;
        // The marks are taken before the choice between firing and cancelling, so they do not pile
        // up while the active fire runs and set off a late volley afterwards. Taking a mark does
        // not clear the selection, which the fire list still needs for aiming.
        HeroBlockLists::appendNamedBlocks(script->mBlocks,
                                          {{"BB_SelectActorsFromFilter", &select}, {"BB_CancelBuff", &take}});
        const G::PfxParams muzzle = droneMuzzle(Zhelk);
        const G::SoundParams shootSound = sound(Zhelk ? kZhelkDroneShootSound : kAttackDroneShootSound);
        const G::PlayAnimationParams shoot = droneShoot();
        const G::ApplyBuffParams lockout =
            applyRecord("Buff_Metal_002_ZhelkDrone_Payload_Lockout", 0.2f, kTargetSelection);
        const G::ApplyBuffParams chain = applyRecord("Buff_Ability_Metal_002_ZhelkDrone_Payload_A", 0.1f, kTargetSelection);
        G::ShootProjectileParams shells(hashFnv1a(Zhelk ? "ZhelkDrone_Shot" : "AttackDrone_Shot"),
                                        hashFnv1a("Shot_Default"));
        shells.aimAtSelectedActors();
        BuildingBlockList fire = blocks("BB_PlayPfx", &muzzle);
        add(fire, "BB_Sound3D", &shootSound);
        add(fire, "BB_PlayAnimation", &shoot);
        if (Zhelk) {
            // The whole selection is locked out before any chain starts. A chain beginning at one
            // marked enemy thus cannot jump to another marked enemy, which already gets a shot of
            // its own from this volley.
            add(fire, "BB_ApplyBuff", &lockout);
            add(fire, "BB_ApplyBuff", &chain);
        }
        add(fire, "BB_ShootProjectile", &shells);
        const uint32_t active = Zhelk ? kZhelkDroneActive : kAttackDroneActive;
        // The first list is for a drone whose active fire is running: the volley removes itself at
        // once instead of waiting for its timer. The second list is the actual fire.
        script->addBlocks(ifBlock(make<BearerHasBuffCondition>(active, 0, uint8_t(0)),
                                  blocks("BB_CancelThisBuff", nullptr), std::move(fire)));
    }
    // The listener applies the volley with a duration of -1, so no lifetime of its own ends it and
    // this timer has to. Without it the volley buff would stay on the drone.
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(1.5f), 0)))
        add(script, "BB_CancelThisBuff", nullptr);
}


// ---- the drone tools -------------------------------------------------------------

// The drones' actor definitions and the records naming their fire-rate buffs,
// known by their keys alone.
constexpr uint32_t kAttackDroneActor = 0xdc0226ef;
constexpr uint32_t kZhelkDroneActor = 0x324814f6;
constexpr uint32_t kAttackFireRateRecord = 0xbdc27364;
constexpr uint32_t kZhelkFireRateRecord = 0x7fc0bba4;
constexpr uint32_t kDroneToolAnimation = 0x5cc45b35;
constexpr const char* kDroneDeploySound = "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/"
                                          "Ability_Metal_001_AttackDrone/Tool_Metal_Drone_Idle";
constexpr const char* kZhelkDroneIdleSound = "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/"
                                             "Ability_ZhelkDrone_AttackDrone/Tool_ZhelkDrone_Idle";
constexpr const char* kAttackDroneSpecialSound = "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/"
                                                 "Ability_Metal_001_AttackDrone/Tool_Metal_Drone_Shoot_Special";
constexpr const char* kZhelkDroneSpecialSound = "event:/Combat/Abilities/Abilities_Player/Abi_Shared_Robotic_Power/"
                                                "Ability_ZhelkDrone_AttackDrone/Tool_ZhelkDrone_Shoot_Special";
constexpr const char* kDronePropeller =
    "build://Effects/Characters/Vonnels/Tools/AttackDrone/Propeller/Tools_AttackDrone_Propeller.pfx";

template <bool Zhelk>
void deployOwnDrone(EvalContext& context)
{
    PetHelpers::deployDrone(context.getBearer(), Zhelk ? kZhelkDroneActor : kAttackDroneActor);
}

void dismissOwnDrone(EvalContext& context) { PetHelpers::dismissPet(context.getBearer()); }

// Being on the hero is what gives the drone: applying deploys it, ending dismisses it, and while
// held the marker redirects the tool slot and puts on the listener that sets off the passive
// volleys.
template <bool Zhelk>
void buildDroneMarker(G::CBuff* buff)
{
    prologue(buff);
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        G::CallbackBlockParams deploy{&deployOwnDrone<Zhelk>};
        add(script, "BB_Callback", &deploy);
    }
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger())) {
        G::CallbackBlockParams dismiss{&dismissOwnDrone};
        add(script, "BB_Callback", &dismiss);
    }
    const char* passive =
        Zhelk ? "BuffMarker_Ability_Metal_002_ZhelkDrone_Passive" : "BuffMarker_Ability_Metal_001_AttackDrone_Passive";
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{kTracker}})) {
        if (Zhelk) {
            const G::SoundParams idle = sound(kZhelkDroneIdleSound);
            add(script, "BB_Sound3D", &idle);
        }
        // Points the general "tool" alias at this drone's own one. tool_metal_1 and tool_metal_2
        // also stand in kToolSlots, which is how Survival Matrix's refill names these tools, so a
        // renamed alias has to be changed in both places.
        G::AbilityKeyPairParams swap("tool", Zhelk ? "tool_metal_2" : "tool_metal_1");
        Steps::block(script, G::BB_SwapAbilityAlias::kHash, &swap);
        const G::ApplyBuffParams listener = applyRecord(passive, -1.0f, kTargetBearer);
        add(script, "BB_ApplyBuff", &listener);
    }
    // The listener was applied with a duration of -1, so it has to be cancelled by hand when the
    // marker goes. Both blocks take the name from the same local, so the buff cancelled is the
    // buff applied.
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger())) {
        G::CancelBuffParams cancel;
        cancel.mBuff = hashFnv1a(passive);
        cancel.mMode = 1;
        cancel.mTarget = kTargetBearer;
        add(script, "BB_CancelBuff", &cancel);
    }
}

// Passes the listener's own level on as the number of stacks of the volley it hands to the drone.
ValueWord ownStacks(EvalContext& context) { return ValueWord::ofInt(ownLevel(context)); }

// A strike of the hero marks the enemy struck and hands the drone one
// passive volley.
template <bool Zhelk>
void buildDroneListener(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0x80, 0, true, false));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams mark = applyRecord("Buff_Drone_Target", -1.0f, kTargetSelection);
    G::ApplyBuffParams volley =
        applyRecord(Zhelk ? "Buff_Drone_Zhelk_Passive" : "Buff_Drone_Attack_Passive", -1.0f, kTargetSelection);
    volley.mStacks.setCallback(&ownStacks);
    // The enemy must carry its mark before the drone gets the volley, because the volley searches
    // for marks as it is applied. The clear between the two halves matters as well: without it the
    // struck enemy would still be selected when the volley is handed out.
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorOfInterest", &interest},
                                                        {"BB_ApplyBuff", &mark},
                                                        {"BB_ClearSelection", nullptr},
                                                        {"BB_SelectBearerPet", nullptr},
                                                        {"BB_ApplyBuff", &volley},
                                                        {"BB_ClearSelection", nullptr}});
}

void buildDroneDeploy(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        G::PlayAnimationParams deploy;
        deploy.init(hashFnv1a("deploy"));
        deploy.mFlags |= 2;
        const G::SoundParams idle = sound(kDroneDeploySound);
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_PlayAnimation", &deploy}, {"BB_Sound3D", &idle}});
    }
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams propeller;
        propeller.setPath(kDronePropeller).setJoint("casing_upper").setFollow(true).setKillAtEnd(false);
        add(script, "BB_PlayPfx", &propeller);
    }
}

// The stacks, on the active fire's source (the hero), of the buff the
// drone's fire-rate record names; 0 without the record, the name or the
// source.
template <bool Zhelk>
int32_t fireRateStacks(EvalContext& context)
{
    // The buff to count is not named in code: the record holds its name as text, which is hashed
    // and counted on the hero. The marker's level plays no part. When something is missing the
    // result is 0, which droneFirePeriod treats as no speed-up.
    const DesignRecord record = ArchetypeParts::findRecord(Zhelk ? kZhelkFireRateRecord : kAttackFireRateRecord,
                                           Kiv::RTTI::Engine::gStringEntry.value);
    const char* name = record.readText(StringEntryLayout::kText);
    G::CBuff* buff = context.getOwnerBuff();
    G::CActor* source = buff ? G::findBuffSourceActor(buff) : nullptr;
    return name && name[0] && source ? UpgradeValues::stacksOf(source, hashFnv1a(name)) : 0;
}

template <bool Zhelk>
ValueWord activeFirePeriod(EvalContext& context)
{
    return ValueWord::ofFloat(droneFirePeriod(Zhelk, fireRateStacks<Zhelk>(context)));
}

// The drone's enemies around it (never one marked not to be targeted).
void activeTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    // Both drones take the reach of their active fire from the attack drone's record. Word 4 of
    // the Zhelk drone's record is something else, the length of a chain's jump, so changing it
    // does not move this circle.
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kAttackDroneRecord, 4));
    query.addExcludedBuff(kDoNotTarget, true);
}

// One shot of the active fire: at a random enemy around the drone.
template <bool Zhelk>
BuildingBlockList activeShot()
{
    // Each shot makes its own selection, so a burst spreads over the enemies around the drone
    // instead of staying on one. The list starts with a clear because the same buff runs it again
    // and again.
    G::SelectActorsParams select;
    select.setCircleFilter(&activeTargets, 0);
    select.setMaxCount(1);
    select.setRandomOrder();
    const G::PlayAnimationParams shoot = droneShoot();
    const G::ApplyBuffParams lockout = applyRecord("Buff_Metal_002_ZhelkDrone_Payload_Lockout", 0.2f, kTargetSelection);
    const G::ApplyBuffParams chain = applyRecord("Buff_Ability_Metal_002_ZhelkDrone_Payload_A", 0.1f, kTargetSelection);
    G::ShootProjectileParams shells(hashFnv1a(Zhelk ? "ZhelkDrone_Shot" : "AttackDrone_Shot"), hashFnv1a("Shot_Default"));
    shells.aimAtSelectedActors();
    const G::PfxParams muzzle = droneMuzzle(Zhelk);
    // Both drones' active fire plays the Zhelk drone's shoot sound.
    const G::SoundParams shootSound = sound(kZhelkDroneShootSound);
    BuildingBlockList list;
    HeroBlockLists::appendNamedBlocks(list, {{"BB_ClearSelection", nullptr},
                                             {"BB_SelectActorsFromFilter", &select},
                                             {"BB_PlayAnimation", &shoot}});
    // These two must stand between the selection and the shot, while the enemy is still the only
    // thing selected. The lockout comes first so that the chain started by payload A cannot return
    // to its first enemy.
    if (Zhelk)
        HeroBlockLists::appendNamedBlocks(list, {{"BB_ApplyBuff", &lockout}, {"BB_ApplyBuff", &chain}});
    HeroBlockLists::appendNamedBlocks(list, {{"BB_ShootProjectile", &shells},
                                             {"BB_SelectBearerPet", nullptr},
                                             {"BB_PlayPfx", &muzzle},
                                             {"BB_Sound3D", &shootSound},
                                             {"BB_ClearSelection", nullptr}});
    return list;
}

// The timer's start and period fires carry the period as their event
// value, so they always pass; its end fire carries the time into the
// current period and passes when the period runs out within this frame.
// The buff's time runs out in its own phase, before its timer's, so the
// last period's shot (due at the buff's last frame) is fired at the end.
template <bool Zhelk>
bool shotDue(EvalContext& context)
{
    // The frame time is added because the end fire may come just short of the period. With a
    // period of 0.2 and frames of 0.016 seconds, 0.19 at the end gives 0.206 and the shot is
    // fired; 0.1 gives 0.116 and it is not, since that period was far from over.
    return context.mEventFloat + G::getFrameDelta() >= activeFirePeriod<Zhelk>(context).asFloat();
}

template <bool Zhelk>
void buildActiveFire(G::CBuff* buff)
{
    // The period is a callback and not a number, so it comes from the fire-rate stacks on the
    // hero. shotDue calls the same function, which keeps the timer and the test in agreement.
    G::TypedValue32 period;
    period.setCallback(&activeFirePeriod<Zhelk>);
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(period, G::kTimerFireAtStart, true)))
        script->addBlocks(ifBlock(FunctionCondition::create(&shotDue<Zhelk>), activeShot<Zhelk>(), {}));
    // Each of these events adds one shot at once. It skips the shotDue test and leaves the timer's
    // rhythm alone, so these shots come on top of the regular ones.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered")))
        script->addBlocks(activeShot<Zhelk>());
}

template <bool Zhelk>
void buildDroneTool(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // The lock is lifted by the last step of the same timeline, half a second after the buff is
    // handed out. A step that has to run while other abilities are locked belongs between the two.
    Steps::lockAbilities(list, true);
    Steps::sound3D(list, Zhelk ? kZhelkDroneSpecialSound : kAttackDroneSpecialSound);
    {
        G::Timeline free;
        Steps::playAnimation(free, kDroneToolAnimation, 0x2);
        PowerTools::unlessExclusive(list, free);
    }
    Tools::appendNotifyAbilityUsed(list);
    // The active buff goes to the selection, so the pet has to be selected first. That makes the
    // drone the bearer, which is why activeTargets draws its circle around the drone and not
    // around the hero.
    Steps::add(list, hashFnv1a("AB_SelectMyPet"), nullptr);
    G::ApplyBuffParams active(Zhelk ? kZhelkDroneActive : kAttackDroneActive);
    // Word 12 is the length of the active fire and also the base that droneFirePeriod divides, so
    // a longer burst spreads its shots further apart instead of adding more.
    active.mDuration = G::makeFloatValue(DesignRows::powerWord(Zhelk ? kZhelkDroneRecord : kAttackDroneRecord, 12));
    active.mTarget = G::kTargetsSelection;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &active);
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    Steps::wait(list, 0.5f);
    Steps::lockAbilities(list, false);
}

// ---- Overdrive --------------------------------------------------------------------

ValueWord overdriveHit(EvalContext& context)
{
    return ValueWord::ofFloat(overdriveDamage(levelOn(context.getBearer(), kOverdrive)));
}

void buildOverdrive(G::CBuff* buff)
{
    // The discharge itself deals no damage. It opens a window of word 16 seconds on the hero,
    // during which buildOverdriveActive answers the hero's hits with extra damage. The length is
    // read when the power is built and does not depend on its level.
    const G::ApplyBuffParams active =
        applyRecord("Buff_Metal_003_Overdrive_Active", DesignRows::powerWord(kOverdriveRecord, 16), kTargetBearer);
    buildChargePower<&kOverdriveRecord>(buff, blocks("BB_ApplyBuff", &active), true);
}

void buildOverdriveActive(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        const G::SoundParams hum = sound(kOverdriveSound);
        G::PfxParams glow;
        glow.setPath(kOverdriveEffect)
            .setJoint("Chest")
            .setParentToActor(false)
            .setKillAtEnd(false)
            .setFollow(true)
            .setRadius(1.0f)
            .setColor(kElectricRgb)
            .setDuration(buff ? buff->getDuration() : 0.0f);
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_Sound3D", &hum}, {"BB_PlayPfx", &glow}});
    }
    // The extra hit is itself damage dealt by the hero. kOverdriveHitFlags must therefore stay
    // outside what this trigger answers, or each extra hit would call for another.
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, kOverdriveAnsweredFlags, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const DealDamageParams extra = selectionDamage(&overdriveHit, kOverdriveHitFlags);
    HeroBlockLists::appendInterestDamageClear(script->mBlocks, &interest, &extra, nullptr);
}

// ---- Quick Study, System Calibration, Last Stand Protocol --------------------------

void trackerOnly(G::CBuff* buff)
{
    // Opening for powers that do not use the charge shape: it marks the buff and counts it in the
    // family's tracker while held. For Quick Study this is the entire builder.
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
}

void buildSystemCalibration(G::CBuff* buff)
{
    trackerOnly(buff);
    // One stack is added for each charge effect, and all of them are cancelled on entering a room.
    // The counter's own builder is empty, so its stack number is all that it carries.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("ChargeEffectTriggered"))) {
        G::ApplyBuffParams stack(kCalibrationStacks);
        stack.mTarget = kTargetBearer;
        add(script, "BB_ApplyBuff", &stack);
    }
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_OnRoomEnter"))) {
        G::CancelBuffParams cancel;
        cancel.mBuff = kCalibrationStacks;
        cancel.mMode = 1;
        cancel.mTarget = kTargetBearer;
        add(script, "BB_CancelBuff", &cancel);
    }
}

void buildLastStand(G::CBuff* buff)
{
    trackerOnly(buff);
    G::WhileActiveTrigger held;
    G::BuffScript* script = handler(buff, held);
    if (!script)
        return;
    G::ModifyAttributeParams health;
    health.mTargets = kTargetBearer;
    health.mMode = G::ModifyAttributeParams::kModeSlot;
    health.mAttributeIndex = kHealthMaximum;
    health.mSlot = 1;
    // A fixed number, not a design word, and no level is looked up for it. It is written to slot 1
    // of the health maximum in slot mode, whereas the charge meter's maximum is set in override
    // mode. The block sits in a while-active trigger, tying it to the time the power is held.
    health.mValue = G::makeFloatValue(0.1f);
    add(script, "BB_ModifyAttribute", &health);
}

// ---- Photon Lance -----------------------------------------------------------------

ValueWord lanceDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kLanceRecord, 9, ownLevel(context))); }

void buildPhotonLance(G::CBuff* buff)
{
    G::ApplyBuffParams payload = applyRecord("Buff_Metal_020_PhotonLance_Payload", 0.2f, kTargetBearer);
    // The damage is worked out here, where ownLevel is the lance's level, and then travels as a
    // float parameter: from this buff to the payload, on to the strike, and into its damage block.
    // The strike is borne by an enemy that does not have the power, so a level lookup on its
    // bearer would find nothing. At level 3 the value carried is word 11.
    payload.mFloatParam1.setCallback(&lanceDamage);
    buildChargePower<&kLanceRecord>(buff, blocks("BB_ApplyBuff", &payload), true);
}

// The lance picks one enemy near the hero at random and hands it the
// beam with the damage the payload was given.
void buildLancePayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::PfxParams charge;
    charge.setPath(kLanceCharacterEffect).setAttachOrigin().setFollow(true).setColor(kElectricRgb);
    G::SelectActorsParams select;
    select.setCircleFilter(&lanceTargets, 0);
    select.setMaxCount(1);
    // Random order with a maximum of 1 makes the pick a draw among the enemies in range. The laser
    // instead sorts by distance and takes the nearest.
    select.setRandomOrder();
    G::ApplyBuffParams strike = applyRecord("Buff_Metal_020_PhotonLance_PayloadStrike", 0.1f, kTargetSelection);
    // Read while the builder runs, not when the block does, so the parameter must already be on
    // this buff by then. buildLanceStrike reads its amount in the same way.
    strike.mFloatParam1 = G::makeFloatValue(Steps::firstFloatOverride(buff));
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_PlayPfx", &charge},
                                                        {"BB_SelectActorsFromFilter", &select},
                                                        {"BB_ApplyBuff", &strike},
                                                        {"BB_ClearSelection", nullptr}});
}

void buildLanceStrike(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    const G::SoundParams zap = sound(kLanceSound);
    G::PfxParams beam;
    beam.setPath(kLanceBeamEffect)
        .setAttachOrigin()
        .setFollow(false)
        .setParentToActor(false)
        .setKillAtEnd(false)
        .setDuration(2.0f)
        .setRadius(DesignRows::powerWord(kLanceRecord, 5))
        .setAlpha(1.0f)
        .setColor(kBeamGreenRgb);
    // The strike is borne by the chosen enemy, so beamVictims gathers the group around that enemy,
    // and each one selected takes the full amount.
    G::SelectActorsParams select;
    select.setCircleFilter(&beamVictims, 0);
    DealDamageParams damage;
    // Filled in by hand because the amount is a number already known here; selectionDamage, used
    // for the blades and Overdrive, takes a callback.
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(Steps::firstFloatOverride(buff))).setDamageFlags(kChargeBurstFlags);
    damage.mPerSelection = 1;
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_Sound3D", &zap},
                                                        {"BB_PlayPfx", &beam},
                                                        {"BB_SelectActorsFromFilter", &select},
                                                        {"BB_DealDamage", &damage},
                                                        {"BB_ClearSelection", nullptr}});
}

// ---- the charge-effect and currency powers ------------------------------------

// A counter of the charge effects until the next room: one stack per
// effect, all cancelled on room entry.
void countChargeEffectsPerRoom(G::CBuff* buff, uint32_t counter)
{
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("ChargeEffectTriggered"))) {
        G::ApplyBuffParams stack(counter);
        stack.mTarget = kTargetBearer;
        add(script, "BB_ApplyBuff", &stack);
    }
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_OnRoomEnter"))) {
        G::CancelBuffParams cancel;
        cancel.mBuff = counter;
        cancel.mMode = 1;
        cancel.mTarget = kTargetBearer;
        add(script, "BB_CancelBuff", &cancel);
    }
}

// The amount is a callback, so it is worked out when damage is being dealt and not when the power
// is built. The bonuses using it therefore follow the current stacks or coins from hit to hit.
BuildingBlockList multiplyDamage(ValueWord (*amount)(EvalContext&))
{
    ModifyValueParams params;
    params.mOperation = 2;
    params.mValue.setCallback(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

// The currency buff on the bearer, its amount the callback's.
G::ApplyBuffParams currencyGain(ValueWord (*amount)(EvalContext&))
{
    G::ApplyBuffParams gain = applyRecord("Buff_Currency_Gained_FromMisc", 0.1f, kTargetBearer);
    // The stacks stay at 1 and the number of coins goes in the integer parameter. A gain of 50
    // coins is one buff carrying 50, not 50 stacks.
    gain.mStacks = G::makeIntValue(1);
    gain.mIntParam1.setCallback(amount);
    return gain;
}

ValueWord challengeCoins(EvalContext& context)
{
    // Words 17 to 19 by level, cut to whole coins: 25.9 pays 25. A level outside 1 to 3 pays 0.
    return ValueWord::ofInt(DesignRows::truncToInt(rowAt(kChallengeRecord, 17, ownLevel(context))));
}

void buildChallengeSeeker(G::CBuff* buff)
{
    trackerOnly(buff);
    // Either kind of challenge pays the same amount. The events are already hashes, so they go
    // through fromHash; the text constructor used elsewhere hashes its argument itself.
    for (uint32_t event : {RoguePortals::Rogue_Room_ShimmeringChallengeStarted, RoguePortals::Rogue_Room_HardChallengeStarted})
        if (G::BuffScript* script = handler(buff, G::CustomEventTrigger::fromHash(event))) {
            const G::ApplyBuffParams gain = currencyGain(&challengeCoins);
            add(script, "BB_ApplyBuff", &gain);
        }
}

ValueWord customerCoins(EvalContext& context)
{
    return ValueWord::ofInt(DesignRows::truncToInt(rowAt(kCustomerRecord, 17, ownLevel(context))));
}

void buildRegularCustomer(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("RogueEvent_OnShopEntered"));
    if (!script)
        return;
    const G::ApplyBuffParams gain = currencyGain(&customerCoins);
    BuffStatParams visit;
    visit.mTargetKind = kTargetBearer;
    visit.mEntry.make(29, 2, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_ApplyBuff", &gain}, {"BB_IncPlayerStat", &visit}});
}

ValueWord biomechRefill(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kBiomechRecord, 17, ownLevel(context)));
}

void buildBiomechanicalSpeed(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("ChargeEffectTriggered"));
    if (!script)
        return;
    G::ModifyAbilityChargeParams charge;
    charge.setAbility(hashFnv1a("special"));
    G::TypedValue32 amount;
    amount.setCallback(&biomechRefill);
    charge.setAdd(amount);
    // Slot 3 goes with "special" and slot 5 with "tool" wherever charge is added in this unit:
    // here, in Ascendancy, in Wireless Charging's regeneration and in Survival Matrix's payload.
    // The ability name and the slot number have to change together.
    charge.setGainedSlot(3);
    add(script, "BB_ModifyAbilityCharge", &charge);
}

ValueWord empowermentBonus(EvalContext& context)
{
    return ValueWord::ofFloat(empowermentFactor(ownLevel(context), levelOn(context.getBearer(), kEmpowermentStacks)));
}

void buildEmpowerment(G::CBuff* buff)
{
    trackerOnly(buff);
    countChargeEffectsPerRoom(buff, kEmpowermentStacks);
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0x40000, 0, 0x800, true, false)))
        script->addBlocks(multiplyDamage(&empowermentBonus));
}

// Without an actor the balance counts as 0, so interest and savings come out as nothing.
int32_t balanceOf(G::CActor* actor) { return actor ? PlayerInfo::coinBalance(actor) : 0; }

ValueWord interestCoins(EvalContext& context)
{
    return ValueWord::ofInt(compoundInterest(ownLevel(context), balanceOf(context.getBearer())));
}

void buildCompoundInterest(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_OnRoomEnter"))) {
        const G::ApplyBuffParams gain = currencyGain(&interestCoins);
        add(script, "BB_ApplyBuff", &gain);
    }
}

ValueWord savingsBonus(EvalContext& context)
{
    return ValueWord::ofFloat(aggressiveSavings(ownLevel(context), balanceOf(context.getBearer())));
}

void buildAggressiveSavings(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0, true, false)))
        script->addBlocks(multiplyDamage(&savingsBonus));
}

ValueWord ascendancyBonus(EvalContext& context)
{
    // Words 9 to 11 by level, multiplied by the revives counted so far: a word of 0.1 and 3 stacks
    // give 0.3, and before the first revive the result is 0. Unlike the charge effect counters,
    // these stacks are not cancelled by the power on room entry.
    return ValueWord::ofFloat(rowAt(kAscendancyRecord, 9, ownLevel(context)) *
                              float(levelOn(context.getBearer(), kAscendancyStacks)));
}

G::ModifyAbilityChargeParams refillOne(const char* ability, int32_t chargeIndex)
{
    G::ModifyAbilityChargeParams charge;
    charge.setAbility(hashFnv1a(ability));
    charge.setAdd(G::makeFloatValue(1.0f));
    charge.setGainedSlot(chargeIndex);
    return charge;
}

void buildAscendancy(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_OstravelReviveTriggered"))) {
        // A revive gives back one full charge of the special and one of the tool and adds one
        // stack. The stack raises the bonus applied by the damage trigger below.
        const G::ModifyAbilityChargeParams special = refillOne("special", 3);
        const G::ModifyAbilityChargeParams tool = refillOne("tool", 5);
        G::ApplyBuffParams stack(kAscendancyStacks);
        stack.mTarget = kTargetBearer;
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_ModifyAbilityCharge", &special},
                                                            {"BB_ModifyAbilityCharge", &tool},
                                                            {"BB_ApplyBuff", &stack}});
    }
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0x40000, 0, 0x800, true, false)))
        script->addBlocks(multiplyDamage(&ascendancyBonus));
}

// ---- Wireless Charging ------------------------------------------------------------

void buildWirelessCharging(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kMetal,
                                 {{PowerShapes::HeldBuffs::kEffectDash, true}, {kTracker}});
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashStart"));
    if (!script)
        return;
    // No enemy is selected at the start of a dash, so the shot is aimed along the hero's facing.
    // buildWirelessShot then attaches it to the hero, so it sweeps along the dash's path.
    G::ShootProjectileParams shot(hashFnv1a("Shot_Metal_WirelessCharging"), hashFnv1a("Shot_Default"));
    shot.mAimMode = G::ShootProjectileParams::kAimAlongFacing;
    add(script, "BB_ShootProjectile", &shot);
}

BuildingBlockList regenForOwner(uint32_t entry)
{
    // The regeneration goes to the shot's owner, not to the enemy touched. Its duration is the
    // word that wirelessRefillStep divides by, 13 to 15 for levels 1 to 3; if the two came from
    // different words, the steps would no longer add up to the intended refill.
    G::ApplyBuffParams regen = G::ApplyBuffParams::forShot(hashFnv1a("Buff_Metal_004_WirelessCharging_ToolRegen"));
    regen.mDuration = G::makeFloatValue(DesignRows::powerWord(kWirelessRecord, entry));
    regen.mTarget = G::kShotTargetOwner;
    BuildingBlockList list;
    appendShotBlock(list, "SB_ApplyBuff", &regen);
    return list;
}

// The dash shot rides on its owner through the dash; the first enemy it
// touches hands the owner the special's refill for word 13 to 15 by level.
void buildWirelessShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kWirelessTrail;
        visuals->mTint.r = 50;
        visuals->mTint.g = 200;
        visuals->mTint.b = 0;
    }
    if (!shot)
        return;
    // Without an owner there is nothing to ride on. The shot then gets no motion, but it still has
    // its radius and ends after its 0.3 seconds.
    if (G::CActor* owner = shot->getOwner())
        if (auto* motion = G::createShotMotion<G::AttachedShotMotion>(shot))
            motion->attach(shot, owner, "CenterBody");
    shot->setRadius(DesignRows::powerWord(kWirelessRecord, 4));
    shot->setLifetime(0.3f);
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        shot->addTrigger(hit);
        // Level 3 is asked first, then 2, and anything else falls to word 13. Each list holds the
        // same buff and differs only in how long it lasts.
        BuildingBlockList lower = shotIf(ShotOwnerHasBuffCondition::create(kWireless, 2, 0), regenForOwner(14),
                                         regenForOwner(13));
        BuildingBlockList regen =
            shotIf(ShotOwnerHasBuffCondition::create(kWireless, 3, 0), regenForOwner(15), std::move(lower));
        hit->mBlocks.appendList(regen);
    }
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), false);
    shot->setMarked(1);
}

ValueWord wirelessRefill(EvalContext& context)
{
    return ValueWord::ofFloat(wirelessRefillStep(levelOn(context.getBearer(), kWireless)));
}

void buildWirelessRegen(G::CBuff* buff)
{
    G::ModifyAbilityChargeParams charge;
    charge.setAbility(hashFnv1a("special"));
    G::TypedValue32 amount;
    amount.setCallback(&wirelessRefill);
    charge.setAdd(amount);
    charge.setGainedSlot(3);
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        G::PfxParams impact;
        impact.setPath(kWirelessImpact).setJointHash("CenterBody").setFollow(true).setParentToActor(true);
        add(script, "BB_ModifyAbilityCharge", &charge);
        add(script, "BB_PlayPfx", &impact);
    }
    // The 0.2 second period is the other half of the 5.0 in wirelessRefillStep, five ticks a
    // second. Changing one without the other changes how much the special gets back. The apply
    // trigger adds one more step straight away.
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.2f), 0)))
        add(script, "BB_ModifyAbilityCharge", &charge);
    // A further touch while the regeneration is still running lengthens it, and its timer keeps
    // ticking at the same rate.
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// ---- Survival Matrix ----------------------------------------------------------------

// The tool slots the payload refills (nineteen aliases), whichever tool the
// hero has slotted.
constexpr const char* kToolSlots[] = {
    "tool",         "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4",
    "tool_common_5", "tool_common_6", "tool_flame_1", "tool_flame_2",  "tool_ninja_1",
    "tool_ninja_2", "tool_water_1",  "tool_water_2",  "tool_ooze_1",   "tool_ooze_2",
    "tool_zhelk_1", "tool_zhelk_2",  "tool_metal_1",  "tool_metal_2",
};

bool healthLow(EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    // Attribute 0 is the current health and 1 its maximum. Without a bearer the answer is false,
    // so no payload is handed out.
    return bearer && survivalHealthLow(G::getAttributeVector(bearer, 0).x, G::getAttributeVector(bearer, 1).x);
}

void buildSurvivalMatrix(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.5f), 0));
    if (!script)
        return;
    // The payload lasts 1.0 second while the health is looked at every 0.5, so it does not lapse
    // between two looks as long as the health stays low. After the hero recovers it runs on until
    // its time is up.
    const G::ApplyBuffParams payload = applyRecord("Buff_Metal_005_SurvivalMatrix_Payload", 1.0f, kTargetBearer);
    script->addBlocks(ifBlock(FunctionCondition::create(&healthLow), blocks("BB_ApplyBuff", &payload), {}));
}

ValueWord survivalRefill(EvalContext& context)
{
    return ValueWord::ofFloat(PowerValues::group4ByLevel(context, kSurvivalRecord, kSurvival));
}

void buildSurvivalPayload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"))) {
        G::TypedValue32 amount;
        amount.setCallback(&survivalRefill);
        // The refill is offered under each alias because the one in use depends on the tool the
        // hero holds. A new tool needs its alias in kToolSlots, or this power will not name it.
        for (const char* slot : kToolSlots) {
            G::ModifyAbilityChargeParams charge;
            charge.setAbility(hashFnv1a(slot));
            charge.setRefills(amount);
            // This compares pointers, not text, and works because slot is copied from that very
            // array. Only the general "tool" entry gets the gained slot, so it is set once and not
            // nineteen times.
            if (slot == kToolSlots[0])
                charge.setGainedSlot(5);
            add(script, "BB_ModifyAbilityCharge", &charge);
        }
    }
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// ---- the powers that add charge ----------------------------------------------------

// The ancient scroll's factor on the meter's gains (1.0 without it), read
// as the charge rate reads it.
float scrollFactor(G::CActor* bearer)
{
    // The scroll's integer parameter is the factor itself: 2 doubles the gains and 0 would stop
    // them. Both a missing bearer and a missing scroll leave the factor at 1.0.
    const G::CBuffSet* buffs = bearer ? G::findBuffSet(bearer) : nullptr;
    const G::CBuff* scroll = buffs ? buffs->findByTag(kAncientScroll, 0) : nullptr;
    return scroll ? float(scroll->getIntParam1()) : 1.0f;
}

template <const uint32_t* Record>
ValueWord chargeGain(EvalContext& context)
{
    // Words 17 to 19 by level, times the scroll's factor: a word of 0.05 with a scroll of 2 fills
    // a tenth of the meter. The power itself is the running buff here, so ownLevel is the right
    // count.
    return ValueWord::ofFloat(rowAt(*Record, 17, ownLevel(context)) * scrollFactor(context.getBearer()));
}

// The meter's gain on the bearer, the hit actor marked with the water
// family's hit effect.
template <const uint32_t* Record>
void appendChargeGain(BuildingBlockList& list)
{
    G::ActorOfInterestParams interest{0};
    G::BuffModifyResourceParams gain;
    gain.mTargets = kTargetBearer;
    gain.mAttributeIndex = kMeter;
    gain.mAmount.setCallback(&chargeGain<Record>);
    G::ApplyBuffParams mark("Buff_Water_DamageFX");
    mark.mTarget = kTargetSelection;
    HeroBlockLists::appendNamedBlocks(list, {{"BB_SelectActorOfInterest", &interest},
                                             {"BB_ModifyResource", &gain},
                                             {"BB_ApplyBuff", &mark},
                                             {"BB_ClearSelection", nullptr}});
}

void buildChargeAttacks(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kMetal,
                                 {{PowerShapes::HeldBuffs::kEffectPrimary, true}, {kTracker}});
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x1, 0, 0x5000080c)))
        appendChargeGain<&kChargeAttacksRecord>(script->mBlocks);
}

void buildPowerSurge(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kMetal,
                                 {{PowerShapes::HeldBuffs::kEffectTool, true},
                                  {PowerShapes::HeldBuffs::kEffectSpecial, true},
                                  {kTracker}});
    // A trigger listens to one ability, so each slot gets a script of its own, and using the
    // special or the tool adds the same gain. The primary is left out; at a full meter it is the
    // ability that discharges.
    for (const char* slot : {"special", "tool"})
        if (G::BuffScript* script = handler(buff, G::AbilityActivateTrigger(slot)))
            appendChargeGain<&kSurgeRecord>(script->mBlocks);
}

// ---- Synthetic Rush -----------------------------------------------------------------

ValueWord rushStacks(EvalContext& context)
{
    // Evaluated in the payload, whose own stacks say nothing about the level, so the power is
    // looked up on the bearer. The result becomes the number of adrenaline stacks that one charge
    // effect gives.
    return ValueWord::ofInt(syntheticRushStacks(levelOn(context.getBearer(), kRush)));
}

void buildSyntheticRush(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("ChargeEffectTriggered"))) {
        const G::ApplyBuffParams payload = applyRecord("Buff_Metal_014_SyntheticRush_Payload", 0.2f, kTargetBearer);
        add(script, "BB_ApplyBuff", &payload);
    }
}

void buildRushPayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::ApplyBuffParams adrenaline("Buff_Ninja_011_Adrenaline_Payload");
    adrenaline.mTarget = kTargetBearer;
    adrenaline.mStacks.setCallback(&rushStacks);
    add(script, "BB_ApplyBuff", &adrenaline);
}

// Builder for buffs that matter only by being there: the drone's target mark, the two lockouts and
// the stack counters. Queries, conditions and callbacks look them up, and they run no blocks of
// their own.
void buildNothing(G::CBuff*) {}

// The names must match, letter for letter, those given to applyRecord and to the hash constants
// above. They meet as hashes, so a misspelt name is no build error; the buff is simply not found
// under that key. The template arguments fix which drone or which link of a chain an entry builds.
G::BuffDefinitionRecord gBuffs[] = {
    {"BuffMarker_Ability_Metal_001_AttackDrone", &buffThunk<&buildDroneMarker<false>>, nullptr},
    {"BuffMarker_Ability_Metal_001_AttackDrone_Passive", &buffThunk<&buildDroneListener<false>>, nullptr},
    {"Buff_Drone_Deploy", &buffThunk<&buildDroneDeploy>, nullptr},
    {"Buff_Drone_Attack_Passive", &buffThunk<&buildPassiveVolley<false>>, nullptr},
    {"Buff_Drone_Target", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Drone_Attack_Active", &buffThunk<&buildActiveFire<false>>, nullptr},
    {"BuffMarker_Ability_Metal_002_ZhelkDrone", &buffThunk<&buildDroneMarker<true>>, nullptr},
    {"Buff_Metal_002_ZhelkDrone_Payload_Lockout", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Ability_Metal_002_ZhelkDrone_Payload_A", &buffThunk<&buildDroneChainPayload<1>>, nullptr},
    {"Buff_Ability_Metal_002_ZhelkDrone_Payload_B", &buffThunk<&buildDroneChainPayload<2>>, nullptr},
    {"Buff_Ability_Metal_002_ZhelkDrone_Payload_C", &buffThunk<&buildDroneChainPayload<3>>, nullptr},
    {"BuffMarker_Ability_Metal_002_ZhelkDrone_Passive", &buffThunk<&buildDroneListener<true>>, nullptr},
    {"Buff_Drone_Zhelk_Passive", &buffThunk<&buildPassiveVolley<true>>, nullptr},
    {"Buff_Drone_Zhelk_Active", &buffThunk<&buildActiveFire<true>>, nullptr},
    {"Buff_Power_Metal_ChargeReset", &buffThunk<&buildChargeReset>, nullptr},
    {"Buff_Metal_001_BladeMatrix_Payload", &buffThunk<&buildBladePayload>, nullptr},
    {"Buff_Metal_001_BladeMatrix", &buffThunk<&buildBladeMatrix>, nullptr},
    {"Buff_Metal_002_LaserStrike_Payload_Lockout", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Metal_002_LaserStrike_Payload_A", &buffThunk<&buildLaserPayload<1>>, nullptr},
    {"Buff_Metal_002_LaserStrike_Payload_B", &buffThunk<&buildLaserPayload<2>>, nullptr},
    {"Buff_Metal_002_LaserStrike_Payload_C", &buffThunk<&buildLaserPayload<3>>, nullptr},
    {"Buff_Metal_002_LaserStrike", &buffThunk<&buildLaserStrike>, nullptr},
    {"Buff_Metal_003_Overdrive_Active", &buffThunk<&buildOverdriveActive>, nullptr},
    {"Buff_Metal_003_Overdrive", &buffThunk<&buildOverdrive>, nullptr},
    {"Buff_Metal_004_WirelessCharging_ToolRegen", &buffThunk<&buildWirelessRegen>, nullptr},
    {"Buff_Metal_004_WirelessCharging", &buffThunk<&buildWirelessCharging>, nullptr},
    {"Buff_Metal_005_SurvivalMatrix_Payload", &buffThunk<&buildSurvivalPayload>, nullptr},
    {"Buff_Metal_005_SurvivalMatrix", &buffThunk<&buildSurvivalMatrix>, nullptr},
    {"Buff_Metal_006_ChallengeSeeker", &buffThunk<&buildChallengeSeeker>, nullptr},
    {"Buff_Metal_008_RegularCustomer", &buffThunk<&buildRegularCustomer>, nullptr},
    {"Buff_Metal_009_QuickStudy", &buffThunk<&trackerOnly>, nullptr},
    {"Buff_Metal_010_SystemCalibration_ChargeStacks", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Metal_010_SystemCalibration", &buffThunk<&buildSystemCalibration>, nullptr},
    {"Buff_Metal_011_ChargeAttacks", &buffThunk<&buildChargeAttacks>, nullptr},
    {"Buff_Metal_013_PowerSurge", &buffThunk<&buildPowerSurge>, nullptr},
    {"Buff_Metal_014_SyntheticRush_Payload", &buffThunk<&buildRushPayload>, nullptr},
    {"Buff_Metal_014_SyntheticRush", &buffThunk<&buildSyntheticRush>, nullptr},
    {"Buff_Metal_015_BiomechanicalSpeed", &buffThunk<&buildBiomechanicalSpeed>, nullptr},
    {"Buff_Metal_016_Empowerment_ChargeStacks", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Metal_016_Empowerment", &buffThunk<&buildEmpowerment>, nullptr},
    {"Buff_Metal_017_CompoundInterest", &buffThunk<&buildCompoundInterest>, nullptr},
    {"Buff_Metal_018_AggressiveSavings", &buffThunk<&buildAggressiveSavings>, nullptr},
    {"Buff_Metal_019_Ascendancy_OstravelTriggeredStacks", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Metal_019_Ascendancy", &buffThunk<&buildAscendancy>, nullptr},
    {"Buff_Metal_020_PhotonLance_PayloadStrike", &buffThunk<&buildLanceStrike>, nullptr},
    {"Buff_Metal_020_PhotonLance_Payload", &buffThunk<&buildLancePayload>, nullptr},
    {"Buff_Metal_020_PhotonLance", &buffThunk<&buildPhotonLance>, nullptr},
    {"Buff_Metal_021_LastStandProtocol", &buffThunk<&buildLastStand>, nullptr},
};

// The laser's two template arguments are whether it needs a target and how many ricochets are
// left. The laser shots are numbered 001 although their buffs are 002; buildLaserPayload spells
// them in the same way, so a rename has to touch both.
G::ShotDefinitionRecord gShots[] = {
    {"AttackDrone_Shot", &shotThunk<&buildDroneShot<false>>, nullptr},
    {"ZhelkDrone_Shot", &shotThunk<&buildDroneShot<true>>, nullptr},
    {"Buff_Metal_001_LaserStrike_Shot_Targeted", &shotThunk<&buildLaserShot<true, 2>>, nullptr},
    {"Buff_Metal_001_LaserStrike_Shot_Untargeted", &shotThunk<&buildLaserShot<false, 2>>, nullptr},
    {"Buff_Metal_001_LaserStrike_Shot_Targeted_Ricochet1", &shotThunk<&buildLaserShot<true, 1>>, nullptr},
    {"Buff_Metal_001_LaserStrike_Shot_Targeted_Ricochet2", &shotThunk<&buildLaserShot<true, 0>>, nullptr},
    {"Shot_Metal_WirelessCharging", &shotThunk<&buildWirelessShot>, nullptr},
};

G::AbilityDefinitionRecord gAbilities[] = {
    {"Ability_Metal_001_AttackDrone", &abilityThunk<&buildDroneTool<false>>, nullptr},
    {"Ability_Metal_002_ZhelkDrone", &abilityThunk<&buildDroneTool<true>>, nullptr},
};

// Links the three tables from a static object's constructor. The order in which separate source
// files run their static initialisers is not fixed by the language, so the game's statics are
// initialised here explicitly before anything is linked.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Must stay below the tables: within one source file statics are initialised in the order of their
// definition, and the constructor uses all three arrays.
const Linker gLinker;

// Holds the name behind each named record constant above, and also those of Quick Study, System
// Calibration and Last Stand, which have none. The drones' fire-rate records are known only by
// their keys and so cannot be listed. A new record constant needs its name added here.
constexpr const char* kRecordNames[] = {
    "*Buff_Metal_001_BladeMatrix*",
    "*Buff_Metal_002_LaserStrike*",
    "*Buff_Metal_003_Overdrive*",
    "*Buff_Metal_004_WirelessCharging*",
    "*Buff_Metal_005_SurvivalMatrix*",
    "*Buff_Metal_006_ChallengeSeeker*",
    "*Buff_Metal_008_RegularCustomer*",
    "*Buff_Metal_009_QuickStudy*",
    "*Buff_Metal_010_SystemCalibration*",
    "*Buff_Metal_011_ChargeAttacks*",
    "*Buff_Metal_013_PowerSurge*",
    "*Buff_Metal_014_SyntheticRush*",
    "*Buff_Metal_015_BiomechanicalSpeed*",
    "*Buff_Metal_016_Empowerment*",
    "*Buff_Metal_017_CompoundInterest*",
    "*Buff_Metal_018_AggressiveSavings*",
    "*Buff_Metal_019_Ascendancy*",
    "*Buff_Metal_020_PhotonLance*",
    "*Buff_Metal_021_LastStandProtocol*",
    "*Ability_Metal_001_AttackDrone*",
    "*Ability_Metal_002_ZhelkDrone*",
};

} // namespace

// Installs the meter, keeps it filling and spends it on the primary ability. Trackers and rate are
// parameters, so the shape is not bound to the metal tracker or to a metal record. The discharge
// list is taken by value and consumed.
void buildChargePowerShape(G::CBuff* buff, std::initializer_list<const char*> trackers,
                           ValueWord (*rate)(EvalContext&), BuildingBlockList discharge, bool withReset)
{
    prologue(buff);
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        for (const char* tracker : trackers) {
            G::ApplyBuffParams count(tracker);
            count.mTarget = kTargetBearer;
            add(script, "BB_ApplyBuff", &count);
        }
        G::ApplyBuffParams first(kFirstCharge);
        first.mTarget = kTargetBearer;
        G::ModifyAttributeParams maximum;
        maximum.mTargets = kTargetBearer;
        maximum.mMode = G::ModifyAttributeParams::kModeOverride;
        maximum.mAttributeIndex = kMeterMaximum;
        maximum.mSlot = 0;
        maximum.mValue = G::makeFloatValue(kFull);
        BuildingBlockList install;
        HeroBlockLists::appendNamedBlocks(install, {{"BB_ApplyBuff", &first}, {"BB_ModifyAttribute", &maximum}});
        // The work is in the second list: a bearer who already has the first-charge buff gets
        // nothing, and one without it gets that buff and a meter maximum of 1.0. A second charge
        // power on the same hero therefore does not install the meter again.
        script->addBlocks(ifBlock(make<BearerHasBuffCondition>(kFirstCharge, 0, uint8_t(0)), {}, std::move(install)));
    }
    if (G::BuffScript* script =
            handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kRefillPeriod), 0))) {
        // The timer belongs to this buff but the meter belongs to the hero. Two charge powers held
        // together each run their own timer on the one meter, so their amounts add up: 0.01 and
        // 0.02 for each tick fill it as 0.03 would.
        G::BuffModifyResourceParams refill;
        refill.mTargets = kTargetBearer;
        refill.mAttributeIndex = kMeter;
        refill.mAmount.setCallback(rate);
        script->addBlocks(
            ifBlock(meterAtLeast(AttributeCompareCondition::kBelow), blocks("BB_ModifyResource", &refill), {}));
    }
    G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("primary"));
    if (!script)
        return;
    // The reset is appended after the caller's blocks, so the payload is handed out before the
    // charge goes. A caller that spends only under a condition passes false and places the reset
    // itself.
    if (withReset) {
        const G::ApplyBuffParams reset = chargeReset();
        add(discharge, "BB_ApplyBuff", &reset);
    }
    script->addBlocks(ifBlock(meterAtLeast(AttributeCompareCondition::kAtLeast), std::move(discharge), {}));
}

float overdriveDamage(int32_t level)
{
    // Any level other than 2 or 3 reads word 9, including 0. If the power is lost while its active
    // window still runs, the extra hits go on at the first level's damage instead of dropping to 0
    // as rowAt would.
    if (level == 3)
        return DesignRows::powerWord(kOverdriveRecord, 11);
    if (level == 2)
        return DesignRows::powerWord(kOverdriveRecord, 10);
    return DesignRows::powerWord(kOverdriveRecord, 9);
}

float wirelessRefillStep(int32_t level)
{
    if (level < 1 || level > 3)
        return 0.0f;
    // The amount for one tick: the total refill, word 17 at level 1 and word 18 at levels 2 and 3,
    // spread over five ticks a second for the duration in word 13, 14 or 15. A total of 1 over 4
    // seconds gives 1 / (5 x 4) = 0.05 for each tick.
    const float numerator = DesignRows::powerWord(kWirelessRecord, level == 1 ? 17 : 18);
    const float divisor = 5.0f * DesignRows::powerWord(kWirelessRecord, uint32_t(12 + level));
    return PowerValues::guardedQuotient(numerator, divisor, "*Buff_Metal_004_WirelessCharging*");
}

bool survivalHealthLow(float health, float maximumHealth)
{
    // Written as "not above", so health exactly at the threshold counts as low. With word 12 at
    // 0.3 and a maximum of 200 the threshold is 60: 60 is low and 61 is not. A value that is not a
    // number also counts as low, since its comparison is false.
    return !(health > DesignRows::powerWord(kSurvivalRecord, 12) * maximumHealth);
}

int32_t syntheticRushStacks(int32_t level)
{
    // Outside levels 1 to 3 the answer is 1, not 0, so a payload that outlives its power still
    // gives one stack. Within the range it reads integer entries 21 to 23.
    if (level < 1 || level > 3)
        return 1;
    return DesignRows::intEntry(DesignRows::powerStats(0, kRushRecord), uint32_t(20 + level));
}

float empowermentFactor(int32_t level, int32_t chargeStacks)
{
    // Grows in a straight line with the charge effects counted in the room: a word of 0.05 and 4
    // stacks give 0.2. It returns to 0 when room entry cancels the stacks.
    return rowAt(kEmpowermentRecord, 9, level) * float(chargeStacks);
}

int32_t compoundInterest(int32_t level, int32_t balance)
{
    // The fraction is dropped, not rounded: a word of 0.1 on 57 coins is 5.7 and pays 5, and on 9
    // coins it pays nothing.
    return DesignRows::truncToInt(rowAt(kInterestRecord, 17, level) * float(balance));
}

float aggressiveSavings(int32_t level, int32_t balance)
{
    const float full = DesignRows::powerWord(kSavingsRecord, 16);
    // The bonus rises with the balance until word 16 and then stays level. With word 16 at 1000, a
    // balance of 250 gives a quarter of the level's word and 3000 gives the whole. A full mark of
    // 0 or less gives a share of 0 and avoids the division; a negative balance is clamped to 0.
    const float share = full > 0.0f ? std::clamp(float(balance) / full, 0.0f, 1.0f) : 0.0f;
    return rowAt(kSavingsRecord, 9, level) * share;
}

float droneFirePeriod(bool zhelk, int32_t fireRateStacks)
{
    const uint32_t record = zhelk ? kZhelkDroneRecord : kAttackDroneRecord;
    float divisor = 1.0f;
    // The stack count is itself the word index, so 2 stacks read word 2 as the divisor. With 0
    // stacks, or more than 3, the divisor stays at 1.0 and no word is read.
    if (fireRateStacks >= 1 && fireRateStacks <= 3) {
        divisor = DesignRows::powerWord(record, uint32_t(fireRateStacks));
        // The negated comparison also catches a value that is not a number, as well as 0 and
        // below. Such a divisor is logged and replaced, so the period cannot become infinite or
        // negative through the division.
        if (!(divisor > 0.0f)) {
            KIV_LOG(Kiv::Base::kLogError, "Metal drones: fire-rate divisor %g counts as 1", double(divisor));
            divisor = 1.0f;
        }
    }
    // The divisor is the number of periods fitted into the active fire, whose length is the same
    // word 12. With 6 seconds and a divisor of 10 the period is 0.598, so ten periods end at 5.98,
    // just inside the buff's time, and with the shot at the start eleven are fired. Without the
    // 0.002 the last one would fall exactly on the buff's end.
    return DesignRows::powerWord(record, 12) / divisor - 0.002f;
}

std::span<const char* const> recordNames() { return kRecordNames; }

// The spans look straight into the static tables, so they stay valid for the whole run and own
// nothing. Callers see the records as const, while the linker object works on the same arrays
// through writable spans.
UnitLinks links() { return {gBuffs, gShots, gAbilities}; }

} // namespace Kiv::Solvane::MetalPowers
