/*
 * Builds the behaviours of the electric powers: each builder fills a buff, shot or ability with
 * triggers and blocks, and static tables tie the builders to definition names that are linked at
 * start-up. A power's level is the stack count of its buff, and the level picks a word from a
 * design record. A held power reacts to an event such as dealt damage, a dash's end, an ability
 * use or a timer, and often applies short payload buffs that pick targets and hurt them. The
 * damage is worked out where the power's level is known, then travels from payload to payload in
 * the first float parameter. Selections are shared by the blocks of a list, so the order is to
 * select, act and then clear.
 */
#include "Common/Behaviors/Powers/Powers_Zhelk.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"

#include <cstring>
#include <utility>

namespace Kiv::Solvane::ZhelkPowers {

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
constexpr uint32_t kShurikensRecord = hashFnv1a("*Ability_Zhelk_001_ElectricShurikens*");
constexpr uint32_t kRodRecord = hashFnv1a("*Ability_Zhelk_002_LightningRod*");
constexpr uint32_t kStarRecord = hashFnv1a("*Shot_Shuriken*");
constexpr uint32_t kAttackRecord = hashFnv1a("*Buff_Zhelk_001_LightningAttack*");
constexpr uint32_t kStrikeRecord = hashFnv1a("*Buff_Zhelk_002_LightningStrike*");
constexpr uint32_t kDashRecord = hashFnv1a("*Buff_Zhelk_003_LightningDash*");
constexpr uint32_t kAbilitiesRecord = hashFnv1a("*Buff_Zhelk_004_LightningAbilities*");
constexpr uint32_t kBatteryRecord = hashFnv1a("*Buff_Zhelk_005_ZhelkBattery*");
constexpr uint32_t kChargedUpRecord = hashFnv1a("*Buff_Zhelk_006_ChargedUp*");
constexpr uint32_t kElectrifyingRecord = hashFnv1a("*Buff_Zhelk_007_Electrifying*");
constexpr uint32_t kAlternatingRecord = hashFnv1a("*Buff_Zhelk_008_AlternatingCurrent*");
constexpr uint32_t kChainRecord = hashFnv1a("*Buff_Zhelk_009_ChainLightning*");
constexpr uint32_t kStormRecord = hashFnv1a("*Buff_Zhelk_010_StormyWeather*");
constexpr uint32_t kTechnoRecord = hashFnv1a("*Buff_Zhelk_011_TechnoOrganicInterface*");
constexpr uint32_t kRelayRecord = hashFnv1a("*Buff_Zhelk_012_ZhelkRelay*");
constexpr uint32_t kShockingRecord = hashFnv1a("*Buff_Zhelk_006_Shocking*");
constexpr uint32_t kQuickStudyRecord = hashFnv1a("*Buff_Zhelk_005_QuickStudy*");
constexpr uint32_t kAftershockRecord = hashFnv1a("*Buff_Zhelk_013_Aftershock*");
// The second discharge ladder's buff, its payload and its record are known
// by their hashes alone; nothing ships under them.
constexpr uint32_t kSecondLadderBuff = 0x207e5c9b;
constexpr uint32_t kSecondLadderPayload = 0x99a5f4ba;
constexpr uint32_t kSecondLadderRecord = 0x829e308b;

// These hashes are compared with buffs found on actors, while the builders that apply payloads
// through applyRecord spell the name out. A renamed entry in gBuffs therefore needs both its hash
// here and any such string changed, or the level lookups quietly read 0.
constexpr uint32_t kRodMarker = hashFnv1a("BuffMarker_Ability_Zhelk_002_LightningRod");
constexpr uint32_t kRodCharges = hashFnv1a("Buff_Ability_Zhelk_002_LightningRod_SelfPayload");
constexpr uint32_t kRodStrike = hashFnv1a("Buff_Ability_Zhelk_002_LightningRod_Payload");
constexpr uint32_t kStrike = hashFnv1a("Buff_Zhelk_002_LightningStrike");
constexpr uint32_t kDash = hashFnv1a("Buff_Zhelk_003_LightningDash");
constexpr uint32_t kBattery = hashFnv1a("Buff_Zhelk_005_ZhelkBattery");
constexpr uint32_t kChargedUp = hashFnv1a("Buff_Zhelk_006_ChargedUp");
constexpr uint32_t kAlternating = hashFnv1a("Buff_Zhelk_008_AlternatingCurrent");
constexpr uint32_t kChainLockout = hashFnv1a("Buff_Zhelk_009_ChainLightning_Payload_Lockout");
constexpr uint32_t kTechno = hashFnv1a("Buff_Zhelk_011_TechnoOrganicInterface");
constexpr uint32_t kShocking = hashFnv1a("Buff_Zhelk_006_Shocking");
constexpr uint32_t kQuickStudy = hashFnv1a("Buff_Zhelk_005_QuickStudy");
constexpr uint32_t kAftershock = hashFnv1a("Buff_Zhelk_013_Aftershock");
constexpr uint32_t kAftershockPayload = hashFnv1a("Buff_Zhelk_013_Aftershock_Payload");
constexpr uint32_t kAncientScroll = hashFnv1a("Buff_PermaUpgrade_Artifact_024_AncientScroll_Payload");
constexpr uint32_t kAdrenalinePayload = hashFnv1a("Buff_Ninja_011_Adrenaline_Payload");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
constexpr const char* kTracker = "Buff_PowerCountTracker_Zhelk";

constexpr uint32_t kShurikenThrowAnimation = 0x48cf5ceb;
constexpr uint32_t kRodAnimation = 0xf13f267a;
constexpr uint64_t kTargetableOption = 0x20;

constexpr const char* kElectrocute =
    "build://Effects/Prototyping/FromEmberwake/Ability_Electrocute_Debuff/Ability_Electrocute_Debuff.pfx";
constexpr const char* kBoltFromSky = "build://Effects/Common/Energy/Energy_Bolt_FromSky/Energy_Bolt_FromSky.pfx";
constexpr const char* kChargeImpact =
    "build://Effects/Common/Robotics/WirelessCharging/Impact/Robotics_WirelessCharging_Impact.pfx";
constexpr const char* kShurikenSound = "event:/Combat/VONNELS/POWERS/Combat_Power_Zhelk_Shuriken";
constexpr const char* kRodSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Zhelk_LightningRod";
constexpr const char* kStrikeSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Zhelk_Strike";
constexpr const char* kStunSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Zhelk_Stun";
constexpr const char* kEnergyExplosion = "build://Effects/Common/Energy/Energy_Explosion/Energy_Explosion.pfx";
constexpr const char* kAftershockEffect =
    "build://Effects/Common/Energy/Energy_Status_Aftershock/Energy_Status_Aftershock.pfx";

// The shared electric blue (R 25, G 127, B 255).
constexpr uint32_t kElectricRgb = 0xff7f19;
// The same colour as kElectricRgb in another form: there red sits in the lowest byte, so 0x19 is
// 25, 0x7f is 127 and 0xff is 255. Change the two together, or the tether shot and the effects
// drift apart.
constexpr G::ShotColour kElectricColour{25, 127, 255, 255};

constexpr float kMarkDuration = 0.3f;
constexpr float kRodPeriod = 0.5f;

// Reads the word as an integer, for counts such as targets, charges and stacks. Amounts, radii and
// seconds go through powerWord as floats instead. The index isn't checked here, so callers pass a
// fixed word or go through intRowAt.
int32_t intWord(uint32_t record, uint32_t index)
{
    return DesignRows::intEntry(DesignRows::powerStats(0, record), index);
}

// A missing actor counts as level 0, which rowAt and intRowAt turn into 0. Callbacks can therefore
// pass a bearer that may be null without a test of their own.
int32_t levelOn(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// Word (first + level - 1) of the record for levels 1 to 3; 0 otherwise.
float rowAt(uint32_t record, uint32_t first, int32_t level)
{
    // The level is checked before the subtraction because the index is unsigned: level 0 would
    // otherwise wrap round to the word before the first. With first 9, level 2 reads word 10,
    // while levels 0 and 4 give 0.
    return level >= 1 && level <= 3 ? DesignRows::powerWord(record, first + uint32_t(level - 1)) : 0.0f;
}
int32_t intRowAt(uint32_t record, uint32_t first, int32_t level)
{
    return level >= 1 && level <= 3 ? intWord(record, first + uint32_t(level - 1)) : 0;
}

// Finds the actor that applied the running buff, which for a payload sitting on an enemy is a
// different actor from the bearer. The result is null without a context, an owner buff or a
// source, so callers test it before use.
G::CActor* bestowerOf(EvalContext* context)
{
    G::CBuff* buff = context ? context->getOwnerBuff() : nullptr;
    return buff ? G::findBuffSourceActor(buff) : nullptr;
}

// Tests the power on the actor that applied the buff and not on the one carrying it. Payload buffs
// need this, since the power's stacks lie on the hero and not on the payload. The level is a
// minimum, so a higher level passes the tests for the lower ones as well.
G::BlockCondition* bestowerHas(uint32_t power, int32_t minimum)
{
    return make<BestowerHasBuffCondition>(power, minimum, uint8_t(0));
}

// Called first by every builder of a held power and by none of the payload builders, so payloads
// are neither marked as powers nor put in the family category.
void prologue(G::CBuff* buff)
{
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kZhelk);
}

// The amount is fixed when the builder runs, which suits payloads whose damage was handed over as
// a number. Where the amount must follow a level at the moment of the hit, the builders use
// selectionDamage with a callback instead.
DealDamageParams constantDamage(float amount, uint64_t flags)
{
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(amount)).setDamageFlags(flags);
    damage.mPerSelection = 1;
    return damage;
}

// The bolt neither follows nor is parented to the actor, so it stays where it struck for its 2
// seconds, although the payload buffs that play it last a fraction of that. Callers pass word 5 of
// their record, the same word that sets the radius of the victims' circle, so the picture matches
// the area hurt.
G::PfxParams boltFromSky(float size)
{
    G::PfxParams bolt;
    bolt.setPath(kBoltFromSky)
        .setAttachOrigin()
        .setFollow(false)
        .setDuration(2.0f)
        .setParentToActor(false)
        .setColor(kElectricRgb)
        .setRadius(size);
    return bolt;
}

// ---- shapes ---------------------------------------------------------------------

// The bearer's enemies (never itself) in the circle around it; with the
// marker exclusion when asked.
void enemiesAroundBearer(G::BlockContextRef context, G::ActorQuery& query, float radius, bool skipMarked)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    // The three flags stand for the same team, the enemies and the actor itself, all judged from
    // the actor passed last. Here only enemies pass; rodStrikeVictims uses true, false, true to
    // take the bearer's own team and the bearer.
    query.setTeamRelations(false, true, false, bearer);
    query.setCircle(bearer->getPosition(), radius);
    if (skipMarked)
        query.addExcludedBuff(kDoNotTarget, true);
}

void rodTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // Word 4 is how far a charge looks for an enemy to strike. The area the strike then hurts is
    // word 5, measured from the struck actor in rodStrikeVictims.
    enemiesAroundBearer(context, query, DesignRows::powerWord(kRodRecord, 4), true);
}

// One rod strike hurts the actors around its bearer that are of its
// bearer's team, the bearer with them, but never the bestower's own side:
// a strike that fell on the hero (no enemy near) plays its bolt and hurts
// nobody.
void rodStrikeVictims(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    G::CActor* bestower = bestowerOf(running);
    // The strike falls on the hero when no enemy is in reach, and then bearer and bestower share a
    // team. Without this test the same-team query below would hurt the hero and its allies. A
    // missing bestower doesn't stop the strike, as the victims are found from the bearer alone.
    if (!bearer || (bestower && bestower->getTeam() == bearer->getTeam())) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(true, false, true, bearer);
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kRodRecord, 5));
}

void strikeBoltTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    enemiesAroundBearer(context, query, DesignRows::powerWord(kStrikeRecord, 4), true);
}

// The enemies of the bolt's bestower around the struck actor, the struck
// actor with them, within word 5 of the record.
template <const uint32_t* Record>
void boltVictims(G::BlockContextRef context, G::ActorQuery& query)
{
    // Two actors matter here: the circle is centred on the struck bearer, but enemies are judged
    // from the bestower. Judged from the bearer, the query would pick the hero's side. If either
    // actor is gone the bolt hurts nobody. The record is a template argument because the filter is
    // passed as a plain function pointer and can't carry it as state.
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    G::CActor* bestower = bestowerOf(running);
    if (!bearer || !bestower) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bestower);
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(*Record, 5));
}

void dashTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // Unlike the rod, strike, storm and aftershock filters, this one passes false for the marker
    // test, so actors marked "do not target" can still be tethered by a dash.
    enemiesAroundBearer(context, query, DesignRows::powerWord(kDashRecord, 4), false);
}

// ---- the hit mark ---------------------------------------------------------------

void buildHitMarkPayload(G::CBuff* buff)
{
    // The shock effect hangs on the while-active trigger with a duration of -1 and so sets no
    // length of its own; the buff's length comes from kMarkDuration in buildHitMarkControl. A
    // further hit goes to the reapply handler, which expands the running mark.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams shock;
        shock.setPath(kElectrocute).setJoint("Chest").setDuration(-1.0f).setColor(kElectricRgb);
        add(script, "BB_PlayPfx", &shock);
    }
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

void buildHitMarkControl(G::CBuff* buff)
{
    // Listens for dealt damage that carries the electric bit and puts the short mark on the actor
    // of interest. The powers here don't play the mark themselves, so damage sent without that bit
    // leaves the target unmarked.
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, kElectricBit, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams mark = applyRecord("Buff_Zhelk_OnHit_Effect_Payload", kMarkDuration, kTargetSelection);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &mark, nullptr);
}

void buildTether(G::CShot* shot, void* presentation) { PowerTools::buildTetherShot(shot, presentation, kElectricColour); }

// ---- the tool powers ------------------------------------------------------------

template <int Tool>
void buildToolMarker(G::CBuff* buff)
{
    // While the marker is held, the "tool" ability is swapped for the first or the second electric
    // tool, as the template argument says. The marker's stacks also serve as the tool's level:
    // buildLightningRod and buildRodStrike read them through kRodMarker.
    prologue(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
    if (!script)
        return;
    G::AbilityKeyPairParams swap("tool", Tool == 1 ? "tool_zhelk_1" : "tool_zhelk_2");
    Steps::block(script, G::BB_SwapAbilityAlias::kHash, &swap);
}

using PowerTools::ownerPoint;

void fanTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // This filter runs from an ability, so the centre is the ability's owner and not a buff's
    // bearer as in enemiesAroundBearer. The marker exclusion is therefore added here by hand.
    PowerTools::ownersEnemiesAround(query, PowerTools::abilityOwner(context), DesignRows::powerWord(kShurikensRecord, 4));
    query.addExcludedBuff(kDoNotTarget, true);
}

void buildElectricShurikens(G::CAbility* ability)
{
    // The timeline locks abilities first and unlocks them as its last step, with the 0.2 and 0.1
    // second waits between. A step added after the unlock would run while the hero can already
    // start another ability.
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    const float step = DesignRows::powerWord(kStarRecord, 17);
    Steps::lockAbilities(list, true);
    Steps::sound3D(list, kShurikenSound);
    {
        // Facing and animation go into a list of their own so that unlessExclusive can put both
        // under one condition. The sound, the waits and the stars stay outside it and run either
        // way.
        G::Timeline free;
        G::FacingParams facing;
        Steps::add(free, hashFnv1a("AB_SetFacingDirection"), &facing);
        Steps::playAnimation(free, kShurikenThrowAnimation, 0x2);
        PowerTools::unlessExclusive(list, free);
    }
    Steps::wait(list, 0.2f);
    G::SelectActorsParams select;
    select.setCircleFilter(&fanTargets, kTargetableOption);
    // One target is enough, since the fan is aimed as a whole. The sort point at the owner decides
    // which enemy comes first, so the limit of one has to go with it.
    select.setMaxCount(1);
    select.mpfnSortPoint = &ownerPoint;
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    // Both fans are built in advance and the branch picks one when the ability runs: with a target
    // selected the stars aim at it, and with an empty selection they fly along the hero's facing.
    // The tool is never wasted for want of an enemy in range.
    G::Timeline aimed;
    G::Timeline ahead;
    PowerTools::appendStarFan(aimed, step, G::ShootProjectileParams::kAimAtSelectedActors);
    PowerTools::appendStarFan(ahead, step, G::ShootProjectileParams::kAimAlongFacing);
    Steps::branch(list, Steps::selectionCount(0, 0), aimed, ahead);
    Steps::wait(list, 0.1f);
    Steps::lockAbilities(list, false);
}

// The charges are stacks of a buff on the ability's owner. The ability only hands them out; the
// strikes come from that buff's timer in buildRodCharges, so they go on after the ability has
// ended.
void rodChargesOnOwner(G::Timeline& list, int32_t charges)
{
    G::ApplyBuffParams apply(kRodCharges);
    apply.mStacks = G::makeIntValue(charges);
    apply.mTarget = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &apply);
}

void buildLightningRod(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    {
        G::Timeline free;
        Steps::playAnimation(free, kRodAnimation, 0x2);
        PowerTools::unlessExclusive(list, free);
    }
    Tools::appendNotifyAbilityUsed(list);
    Steps::wait(list, 0.3f);
    Steps::sound3D(list, kRodSound);
    // Below level 2 (level 0 included) a use gives word 21.
    G::Timeline three;
    G::Timeline two;
    G::Timeline one;
    G::Timeline lower;
    rodChargesOnOwner(three, rodCharges(3));
    rodChargesOnOwner(two, rodCharges(2));
    rodChargesOnOwner(one, rodCharges(1));
    // The marker tests are minimums, so the test for 3 has to enclose the test for 2. The other
    // way round, a level 3 marker would pass the test for 2 and get the smaller number of charges.
    Steps::branch(lower, OwnerHasBuffCondition::create(kRodMarker, 2, 0), two, one);
    Steps::branch(list, OwnerHasBuffCondition::create(kRodMarker, 3, 0), three, lower);
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    Steps::wait(list, 0.1f);
    Steps::lockAbilities(list, false);
}

// True at exactly one stack, the point where spending another charge would leave the buff with
// none. buildRodCharges then cancels the buff instead of lowering the count.
bool lastCharge(EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return buff && buff->getStackCount() == 1;
}

// Each pulse picks a random enemy, strikes, then spends one stack. With 3 charges and nothing
// added, the strikes fall at 0, 0.5 and 1 second: the first two pulses leave 2 and 1 stacks, and
// the third finds the last charge and cancels the buff. The timer must fire at its start, or the
// first strike would come half a second late.
void buildRodCharges(G::CBuff* buff)
{
    if (G::BuffScript* script =
            handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kRodPeriod), G::kTimerFireAtStart))) {
        G::SelectActorsParams select;
        select.setCircleFilter(&rodTargets, 0);
        select.setMaxCount(1);
        select.setRandomOrder();
        add(script, "BB_SelectActorsFromFilter", &select);
        G::ApplyBuffParams onEnemy(kRodStrike);
        onEnemy.mTarget = kTargetSelection;
        onEnemy.mStacks = G::makeIntValue(1);
        // Copied from the enemy version so that both strikes share the buff and the single stack,
        // and differ in their target alone. Landing on the hero still plays the bolt, and
        // rodStrikeVictims then finds nobody to hurt.
        G::ApplyBuffParams onSelf = onEnemy;
        onSelf.mTarget = kTargetBearer;
        script->addBlocks(
            ifBlock(Steps::selectionCount(0, 0), blocks("BB_ApplyBuff", &onEnemy), blocks("BB_ApplyBuff", &onSelf)));
        // The charge is spent after the strike and whether or not an enemy was found, so a rod
        // used in an empty room runs out at the same pace.
        G::ModifyBuffStacksParams spend;
        spend.mBuff = kRodCharges;
        spend.mAmount = G::makeIntValue(-1);
        spend.mbSet = 0;
        spend.mTarget = kTargetBearer;
        script->addBlocks(ifBlock(FunctionCondition::create(&lastCharge), blocks("BB_CancelThisBuff", nullptr),
                                  blocks("BB_ModifyBuffStacks", &spend)));
    }
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

void buildRodStrike(G::CBuff* buff)
{
    // Everything happens on apply: play the bolt, select the victims, hurt them, and cancel the
    // buff. Cancelling at once means the strike needs no duration and leaves nothing behind on the
    // target.
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    const G::PfxParams bolt = boltFromSky(DesignRows::powerWord(kRodRecord, 5));
    add(script, "BB_PlayPfx", &bolt);
    G::SelectActorsParams select;
    select.setCircleFilter(&rodStrikeVictims, 0);
    add(script, "BB_SelectActorsFromFilter", &select);
    // The ladder tests the hero's rod marker when the strike lands, while each rung's damage is
    // read when the buff is built. The index 8 + level gives words 9, 10 and 11 for levels 1 to 3.
    // With no marker on the bestower no rung applies and the bolt does no damage.
    BuildingBlockList hurt = PowerShapes::appendLevelLadder(
        [](int32_t level) { return bestowerHas(kRodMarker, level); },
        [](int32_t level) {
            const DealDamageParams damage = constantDamage(DesignRows::powerWord(kRodRecord, 8 + uint32_t(level)), kRodStrikeFlags);
            return blocks("BB_DealDamage", &damage);
        });
    add(hurt, "BB_ClearSelection", nullptr);
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(hurt), {}));
    add(script, "BB_CancelThisBuff", nullptr);
}

// ---- the powers 001 to 008 ------------------------------------------------------

namespace Held_ = PowerShapes::HeldBuffs;

// These small callbacks are evaluated when their block runs, so they follow the power's present
// level. Words 9 to 11 hold the damage in each record used here, and words 1 to 3 the chance of
// the attack power. A level outside 1 to 3 gives 0 damage and a chance of 0.
ValueWord attackDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kAttackRecord, 9, ownLevel(context))); }
bool attackRoll(EvalContext& context) { return G::ChanceCondition::roll(rowAt(kAttackRecord, 1, ownLevel(context))); }
ValueWord boltDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kStrikeRecord, 9, ownLevel(context))); }
ValueWord tetherDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kDashRecord, 9, ownLevel(context))); }
ValueWord abilitiesDamage(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kAbilitiesRecord, 9, ownLevel(context)));
}
// Used on the power that applies the regen, so the level is that of Battery or of Charged Up,
// whichever buff is running. The seconds come from Battery's record in both cases.
ValueWord rechargeDuration(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kBatteryRecord, 13, ownLevel(context)));
}
// Runs inside the regen buff, which isn't the power itself, so it looks up both powers on the
// bearer and lets rechargeStep decide which level counts.
ValueWord rechargeAmount(EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    return ValueWord::ofFloat(rechargeStep(levelOn(bearer, kBattery), levelOn(bearer, kChargedUp)));
}
// Outside levels 1 to 3 this falls back to 1 stack where the other callbacks give 0, so the
// payload is still applied with a valid stack count.
ValueWord adrenalineStacks(EvalContext& context)
{
    const int32_t level = levelOn(context.getBearer(), kChargedUp);
    return ValueWord::ofInt(level >= 1 && level <= 3 ? intRowAt(kChargedUpRecord, 21, level) : 1);
}
ValueWord electrifyingStrength(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kElectrifyingRecord, 9, ownLevel(context)));
}

// The roll encloses selection, damage and clearing, so it is made once for a triggering hit, and a
// failed roll leaves the selection untouched. The extra damage strikes the actor of interest, the
// one the hit was about.
void buildLightningAttack(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kZhelk, {{Held_::kEffectPrimary, true}, {kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x1, 0, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const DealDamageParams damage = selectionDamage(&attackDamage, kLightningFlags);
    BuildingBlockList then;
    HeroBlockLists::appendInterestDamageClear(then, &interest, &damage, nullptr);
    script->addBlocks(ifBlock(FunctionCondition::create(&attackRoll), std::move(then), {}));
}

// First of three stages. A matching hit puts a payload on the hero, the payload picks enemies, and
// each of them receives a bolt that hurts the area round it. The damage is worked out here, where
// ownLevel is the power's level, and handed down in mFloatParam1, because the later buffs have
// stacks of their own.
void buildLightningStrike(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kZhelk, {{Held_::kEffectStrike, true}, {kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x80, 0, 0x40000800));
    if (!script)
        return;
    G::ApplyBuffParams payload = applyRecord("Buff_Zhelk_002_LightningStrike_Payload", 0.2f, kTargetBearer);
    payload.mFloatParam1.setCallback(&boltDamage);
    add(script, "BB_ApplyBuff", &payload);
}

void buildStrikePayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // The number of targets can't be a plain own-level callback here, as the running buff is the
    // payload. The ladder asks the bestower for the power instead and reads word 24 + level, so
    // level 1 takes word 25 and level 3 word 27.
    script->addBlocks(PowerShapes::appendLevelLadder(
        [](int32_t level) { return bestowerHas(kStrike, level); },
        [](int32_t level) {
            G::SelectActorsParams select;
            select.setCircleFilter(&strikeBoltTargets, 0);
            select.setMaxCount(intWord(kStrikeRecord, 24 + uint32_t(level)));
            select.setRandomOrder();
            return blocks("BB_SelectActorsFromFilter", &select);
        }));
    G::ApplyBuffParams bolt = applyRecord("Buff_Zhelk_002_LightningStrike_PayloadStrike", 0.1f, kTargetSelection);
    // The value handed over by the power is read once, while this payload is being built, and goes
    // on as a plain number. All bolts of one strike therefore carry the same damage.
    bolt.mFloatParam1 = G::makeFloatValue(Steps::firstFloatOverride(buff));
    add(script, "BB_ApplyBuff", &bolt);
    add(script, "BB_ClearSelection", nullptr);
}

// This buff also serves the relay power, which applies it from buildRelayPayload. A change to its
// sound, radius or flags alters both powers; the damage stays separate because each hands over its
// own.
void buildStrikeBolt(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::SoundParams sound;
    sound.setFMODEventPath(kStrikeSound);
    const G::PfxParams bolt = boltFromSky(DesignRows::powerWord(kStrikeRecord, 5));
    G::SelectActorsParams select;
    select.setCircleFilter(&boltVictims<&kStrikeRecord>, 0);
    const DealDamageParams damage = constantDamage(Steps::firstFloatOverride(buff), kLightningFlags);
    // The blocks run in the order listed. The damage works on the selection made just before it,
    // and the clearing at the end keeps those victims from reaching a later block that also uses
    // the selection.
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_Sound3D", &sound},
                                                        {"BB_PlayPfx", &bolt},
                                                        {"BB_SelectActorsFromFilter", &select},
                                                        {"BB_DealDamage", &damage},
                                                        {"BB_ClearSelection", nullptr}});
}

void buildLightningDash(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kZhelk, {{Held_::kEffectDash, true}, {kTracker}});
    // Reacts to the event sent at the dash's end, so the reach is measured from where the hero
    // stops. The ladder then caps the targets at words 25 to 27 for levels 1 to 3, without asking
    // for a random order.
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashEnd"));
    if (!script)
        return;
    script->addBlocks(PowerShapes::appendLevelLadder(
        [](int32_t level) { return bestowerHas(kDash, level); },
        [](int32_t level) {
            G::SelectActorsParams select;
            select.setCircleFilter(&dashTargets, 0);
            select.setMaxCount(intWord(kDashRecord, 24 + uint32_t(level)));
            return blocks("BB_SelectActorsFromFilter", &select);
        }));
    G::ShootProjectileParams tether(hashFnv1a("Shot_Zhelk_Tether"), hashFnv1a("CenterBody"));
    tether.aimAtSelectedActors();
    G::ApplyBuffParams damage = applyRecord("Buff_Zhelk_003_LightningDash_Damage", 0.1f, kTargetSelection);
    damage.mFloatParam1.setCallback(&tetherDamage);
    // The tether and the damage buff both use the selection, so the clearing has to be last. The
    // whole list sits under the selection test below, and a dash that ends away from enemies
    // shoots nothing.
    BuildingBlockList then;
    HeroBlockLists::appendNamedBlocks(
        then, {{"BB_ShootProjectile", &tether}, {"BB_ApplyBuff", &damage}, {"BB_ClearSelection", nullptr}});
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(then), {}));
}

// Sits on the tethered enemy, so it selects its own bearer as the victim. The amount was set by
// tetherDamage when the dash ended, and the flags are the tether's own, not those of the other
// lightning damage.
void buildDashDamage(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    const DealDamageParams damage = constantDamage(Steps::firstFloatOverride(buff), kDashTetherFlags);
    HeroBlockLists::appendNamedBlocks(
        script->mBlocks, {{"BB_SelectBearer", nullptr}, {"BB_DealDamage", &damage}, {"BB_ClearSelection", nullptr}});
}

void buildLightningAbilities(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kZhelk,
                                 {{Held_::kEffectTool, true}, {Held_::kEffectSpecial, true}, {kTracker}});
    // Works like the attack power but without a roll: each hit that passes the trigger deals words
    // 9 to 11 to the actor of interest. The mask stands in the second place here, where the attack
    // power passes its mask in the first.
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, 0x2c, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const DealDamageParams damage = selectionDamage(&abilitiesDamage, kLightningFlags);
    HeroBlockLists::appendInterestDamageClear(script->mBlocks, &interest, &damage, nullptr);
}

// Shared by Battery and Charged Up, so both refill the tool through the same regen buff. The
// duration is a callback, which lets one function serve either power at its own level.
void appendRechargeOnRoomEnter(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_OnRoomEnter"));
    if (!script)
        return;
    G::ApplyBuffParams regen(hashFnv1a("Buff_Zhelk_005_ZhelkBattery_Regen"));
    regen.mTarget = kTargetBearer;
    regen.mDuration.setCallback(&rechargeDuration);
    add(script, "BB_ApplyBuff", &regen);
}

void buildBattery(G::CBuff* buff)
{
    prologue(buff);
    appendRechargeOnRoomEnter(buff);
}

// Made once and used by both handlers of the regen, so the first step and the repeated ones add
// the same kind of amount. The "tool" key is the one buildToolMarker swaps, and the amount is
// worked out anew at each step.
G::ModifyAbilityChargeParams rechargeBlock()
{
    G::ModifyAbilityChargeParams charge;
    charge.setAbility(hashFnv1a("tool"));
    G::TypedValue32 amount;
    amount.setCallback(&rechargeAmount);
    charge.setAdd(amount);
    charge.setGainedSlot(3);
    return charge;
}

void buildBatteryRegen(G::CBuff* buff)
{
    const G::ModifyAbilityChargeParams charge = rechargeBlock();
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        G::PfxParams impact;
        impact.setPath(kChargeImpact).setJointHash("CenterBody").setFollow(false).setParentToActor(false);
        add(script, "BB_ModifyAbilityCharge", &charge);
        add(script, "BB_PlayPfx", &impact);
    }
    // The first step is given on apply, so this timer doesn't fire at its start. The period lies
    // just under a second so that the last tick falls inside a whole number of seconds: a 3 second
    // regen ticks at 0.999, 1.998 and 2.997, four steps with the first. At a full second the last
    // tick would meet the buff's end.
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.999f), 0)))
        add(script, "BB_ModifyAbilityCharge", &charge);
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

void buildChargedUp(G::CBuff* buff)
{
    prologue(buff);
    appendRechargeOnRoomEnter(buff);
    // The second half of the power, independent of the recharge: using the tool gives the hero
    // adrenaline stacks from words 21 to 23 by level. No duration is set here for that payload.
    if (G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("tool"))) {
        G::ApplyBuffParams boost(kAdrenalinePayload);
        boost.mTarget = kTargetBearer;
        boost.mStacks.setCallback(&adrenalineStacks);
        add(script, "BB_ApplyBuff", &boost);
    }
}

// Puts the damage over time on the actor of interest of an electric hit. Its length, word 12, is
// the same at every level and read at build time; its strength follows the level at the moment of
// the hit.
void buildElectrifying(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kElectricBit, 0, 0x40000000));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    G::ApplyBuffParams dot =
        applyRecord("Buff_Zhelk_007_Electrifying_DoT", DesignRows::powerWord(kElectrifyingRecord, 12), kTargetSelection);
    dot.mFloatParam1.setCallback(&electrifyingStrength);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &dot, nullptr);
}

// With a strength of 10 each tick deals 5, and two ticks a second make that 10 a second for one
// stack; at 3 stacks a tick deals 15. The first tick falls at once. If you change the 0.5 second
// period, change the factor of 0.5 with it, or the strength stops being damage per second.
void buildElectrifyingDoT(G::CBuff* buff)
{
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
    if (G::BuffScript* script =
            handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.5f), G::kTimerFireAtStart))) {
        // Half the strength handed over, fixed when the damage over time is built.
        DealDamageParams tick = constantDamage(0.5f * Steps::firstFloatOverride(buff), kElectrifyingTickFlags);
        tick.mTargetChoice = 1; // times the stacks
        HeroBlockLists::appendNamedBlocks(
            script->mBlocks, {{"BB_SelectBearer", nullptr}, {"BB_DealDamage", &tick}, {"BB_ClearSelection", nullptr}});
    }
    // Alternating Current does its work here and not in its own builder: while this buff is on a
    // target, damage is modified by word 17, 18 or 19 according to the other actor's level of that
    // power. A target without the damage over time gets nothing from it.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0, false, true)))
        script->addBlocks(PowerShapes::appendLevelLadder(
            [](int32_t level) { return OtherActorHasBuffCondition::create(kAlternating, level, 0); },
            [](int32_t level) {
                ModifyValueParams params;
                params.setOp2(G::makeFloatValue(DesignRows::powerWord(kAlternatingRecord, 16 + uint32_t(level))));
                return blocks("BB_ModifyDamageInstance", &params);
            }));
}

// Enough for powers whose effect lives elsewhere. Alternating Current is read in
// buildElectrifyingDoT, Quick Study in shockGain and Aftershock in the discharge of buildShocking;
// their own buffs serve as a level to look up. Other builders call it first and add their handlers
// afterwards.
void buildTrackerPower(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
}

// ---- the powers 009 to 013, Shocking and Quick Study ----------------------------

ValueWord chainDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kChainRecord, 9, ownLevel(context))); }
ValueWord stormCount(EvalContext& context) { return ValueWord::ofInt(intRowAt(kStormRecord, 25, ownLevel(context))); }
ValueWord stormDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kStormRecord, 9, ownLevel(context))); }
ValueWord relayDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kRelayRecord, 9, ownLevel(context))); }
ValueWord shockDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kShockingRecord, 9, ownLevel(context))); }
ValueWord shockStun(EvalContext& context) { return ValueWord::ofFloat(rowAt(kShockingRecord, 13, ownLevel(context))); }
// The payload that deals this damage isn't the power, so the level is looked up on the bearer. It
// is read at each zap, and a level gained while the payload runs counts from the next one.
ValueWord aftershockDamage(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kAftershockRecord, 9, levelOn(context.getBearer(), kAftershock)));
}

// The next chain target: the nearest actor of the struck actor's team
// within word 4 of it (never itself), neither locked out by this chain's
// hero nor marked "do not target". The query admits that actor alone.
void chainTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    G::CBuff* buff = running ? running->getOwnerBuff() : nullptr;
    if (!bearer || !buff) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    // The bearer of a link is an enemy of the hero, so its own team is where the next victims are.
    // The third flag keeps the chain from jumping back onto the actor it starts from.
    query.setTeamRelations(true, false, false, bearer);
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kChainRecord, 4));
    // The lockout is matched by the id of the hero behind the chain. One hero's chain thus can't
    // return to an actor it has just struck, while the chains of two heroes may cross on the same
    // enemy.
    query.addExcludedBuff(kChainLockout, buff->getInstigatorId(), false);
    // A fixed array on the stack bounds the search: the nearest is chosen among at most 64
    // collected actors, and further ones in a larger crowd aren't compared.
    constexpr uint32_t kMostCandidates = 64;
    G::CActor* candidates[kMostCandidates];
    const uint32_t count = G::collectActorsMatching(query, candidates, kMostCandidates, nullptr);
    G::CActor* nearest = nullptr;
    float best = 0.0f;
    const Kiv::Math::Vector3 from = bearer->getPosition();
    for (uint32_t i = 0; i < count; ++i) {
        G::CActor* actor = candidates[i];
        // The marker is tested on each candidate here, where the other filters add it to the query
        // as an excluded buff. Either way a marked actor is passed over even if it is the closest.
        if (levelOn(actor, kDoNotTarget) > 0)
            continue;
        const Kiv::Math::Vector3 at = actor->getPosition();
        const float dx = at.x - from.x;
        const float dy = at.y - from.y;
        const float dz = at.z - from.z;
        // The square of the distance is enough for comparing and saves a root: offsets of (3, 4,
        // 0) give 25 and beat (0, 0, 6) with 36. Equal distances keep the actor found first, since
        // the test below asks for strictly less.
        const float distance = dx * dx + dy * dy + dz * dz;
        if (!nearest || distance < best) {
            nearest = actor;
            best = distance;
        }
    }
    // The search result is handed back through the query itself. Admitting the one actor makes the
    // selection find just that one, and a radius of 0 ends the chain when no candidate is left.
    if (nearest)
        query.setAdmittedActor(nearest);
    else
        query.setRadius(0.0f);
}

void stormTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    enemiesAroundBearer(context, query, DesignRows::powerWord(kStormRecord, 4), true);
}

void shockTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    enemiesAroundBearer(context, query, DesignRows::powerWord(kShockingRecord, 4), false);
}

void aftershockTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    enemiesAroundBearer(context, query, DesignRows::powerWord(kAftershockRecord, 4), true);
}

// Starts the chain on the struck actor, which itself carries link A. The lockout goes on before
// the link because link A looks for its next target as soon as it is applied; its 0.2 seconds also
// outlast the 0.1 of a link.
void buildChainLightning(G::CBuff* buff)
{
    buildTrackerPower(buff);
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kElectricBit, 0, 0x50000000));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    add(script, "BB_SelectActorOfInterest", &interest);
    const G::ApplyBuffParams lockout = applyRecord("Buff_Zhelk_009_ChainLightning_Payload_Lockout", 0.2f, kTargetSelection);
    G::ApplyBuffParams link = applyRecord("Buff_Zhelk_009_ChainLightning_Payload_A", 0.1f, kTargetSelection);
    link.mFloatParam1.setCallback(&chainDamage);
    BuildingBlockList then;
    HeroBlockLists::appendNamedBlocks(
        then, {{"BB_ApplyBuff", &lockout}, {"BB_ApplyBuff", &link}, {"BB_ClearSelection", nullptr}});
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(then), {}));
}

// One link of the chain: it hurts its bearer by the value handed over and,
// but for the last, passes the next link on to the nearest further enemy.
template <int Link>
void buildChainLink(G::CBuff* buff)
{
    // A chain hurts at most three actors, all by the same amount. With 10 handed over, A deals 10
    // to the struck actor, B deals 10 to the nearest one left and C deals 10 to the next, then
    // stops. It ends sooner if chainTargets finds nobody.
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    const float v = Steps::firstFloatOverride(buff);
    const DealDamageParams damage = constantDamage(v, kChainFlags);
    HeroBlockLists::appendNamedBlocks(
        script->mBlocks, {{"BB_SelectBearer", nullptr}, {"BB_DealDamage", &damage}, {"BB_ClearSelection", nullptr}});
    if (Link == 3)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&chainTargets, 0);
    select.setMaxCount(1);
    add(script, "BB_SelectActorsFromFilter", &select);
    const G::ApplyBuffParams lockout = applyRecord("Buff_Zhelk_009_ChainLightning_Payload_Lockout", 0.2f, kTargetSelection);
    G::ApplyBuffParams next = applyRecord(
        Link == 1 ? "Buff_Zhelk_009_ChainLightning_Payload_B" : "Buff_Zhelk_009_ChainLightning_Payload_C", 0.1f,
        kTargetSelection);
    next.mFloatParam1 = G::makeFloatValue(v);
    // Carries the hero's id from link to link. Each link sits on an enemy, and chainTargets
    // compares lockouts with the instigator id of the link that is running.
    next.mSourceId = buff ? buff->getInstigatorId() : 0;
    G::ShootProjectileParams tether(hashFnv1a("Shot_Zhelk_Tether"), hashFnv1a("CenterBody"));
    tether.aimAtSelectedActors();
    BuildingBlockList then;
    // The lockout again comes before the next link, so that the actor just chosen is closed to the
    // links after it. The tether needs the selection to aim at and must come before the clearing.
    HeroBlockLists::appendNamedBlocks(then, {{"BB_ApplyBuff", &lockout},
                                            {"BB_ApplyBuff", &next},
                                            {"BB_ShootProjectile", &tether},
                                            {"BB_ClearSelection", nullptr}});
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(then), {}));
}

void buildStormyWeather(G::CBuff* buff)
{
    buildTrackerPower(buff);
    // The timer doesn't fire at its start, so the first volley comes 2 seconds after the power
    // begins to run. Count and damage are both callbacks on the power's own level, so no ladder is
    // needed as in the strike payload.
    G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(2.0f), 0));
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&stormTargets, 0);
    G::TypedValue32 count;
    count.setCallback(&stormCount);
    select.setMaxCount(count);
    select.setRandomOrder();
    G::ApplyBuffParams bolt = applyRecord("Buff_Zhelk_010_StormyWeather_Payload", 0.1f, kTargetSelection);
    bolt.mFloatParam1.setCallback(&stormDamage);
    BuildingBlockList strike;
    add(strike, "BB_SelectActorsFromFilter", &select);
    BuildingBlockList hit;
    HeroBlockLists::appendNamedBlocks(hit, {{"BB_ApplyBuff", &bolt}, {"BB_ClearSelection", nullptr}});
    BuildingBlockList struck = ifBlock(Steps::selectionCount(0, 0), std::move(hit), {});
    strike.appendList(struck);
    script->addBlocks(ifBlock(levelVariableIs(RoguePortals::kRogueVar_NarrativePaused, 1), std::move(strike), {}));
}

// The storm's counterpart of the strike bolt. It plays no sound of its own, and takes both the
// bolt's size and the victims' radius from word 5 of the storm record.
void buildStormBolt(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    const G::PfxParams bolt = boltFromSky(DesignRows::powerWord(kStormRecord, 5));
    G::SelectActorsParams select;
    select.setCircleFilter(&boltVictims<&kStormRecord>, 0);
    const DealDamageParams damage = constantDamage(Steps::firstFloatOverride(buff), kLightningFlags);
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_PlayPfx", &bolt},
                                                        {"BB_SelectActorsFromFilter", &select},
                                                        {"BB_DealDamage", &damage},
                                                        {"BB_ClearSelection", nullptr}});
}

// Writes two attributes of the bearer, index 2 from the first word and index 1 from the second,
// both in slot 1. Keep the order of the arguments in mind: swapping them would put each value on
// the other attribute without any error.
BuildingBlockList technoModifiers(uint32_t speedWord, uint32_t healthWord)
{
    BuildingBlockList list;
    for (const auto& [attribute, entry] : {std::pair<uint8_t, uint32_t>{2, speedWord}, {1, healthWord}}) {
        G::ModifyAttributeParams params;
        params.mTargets = kTargetBearer;
        params.mMode = G::ModifyAttributeParams::kModeSlot;
        params.mAttributeIndex = attribute;
        params.mSlot = 1;
        params.mValue = G::makeFloatValue(DesignRows::powerWord(kTechnoRecord, entry));
        add(list, "BB_ModifyAttribute", &params);
    }
    return list;
}

void buildTechnoOrganic(G::CBuff* buff)
{
    buildTrackerPower(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true);
    if (!script)
        return;
    // The rungs exclude one another: level 3 uses words 7 and 19, level 2 words 6 and 18, and
    // anything lower words 5 and 17. The values of one level replace those of another and don't
    // add up, so exactly one branch may run.
    BuildingBlockList lower = ifBlock(make<BearerHasBuffCondition>(kTechno, 2, uint8_t(0)), technoModifiers(6, 18),
                                      technoModifiers(5, 17));
    script->addBlocks(
        ifBlock(make<BearerHasBuffCondition>(kTechno, 3, uint8_t(0)), technoModifiers(7, 19), std::move(lower)));
}

void buildRelay(G::CBuff* buff)
{
    buildTrackerPower(buff);
    // Makes one handler for the special and one for the tool, both applying the same payload with
    // the relay's own damage. A slot without a handler is skipped and doesn't stop the other.
    for (const char* slot : {"special", "tool"}) {
        G::BuffScript* script = handler(buff, G::AbilityActivateTrigger(slot));
        if (!script)
            continue;
        G::ApplyBuffParams payload = applyRecord("Buff_Zhelk_012_ZhelkRelay_Payload", 0.2f, kTargetBearer);
        payload.mFloatParam1.setCallback(&relayDamage);
        add(script, "BB_ApplyBuff", &payload);
    }
}

// Borrows from the lightning strike both the target filter and the bolt buff. Search radius, blast
// radius and sound therefore follow the strike's record and builder; the relay's own are the
// damage and the fixed limit of one random target.
void buildRelayPayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&strikeBoltTargets, 0);
    select.setMaxCount(1);
    select.setRandomOrder();
    G::ApplyBuffParams bolt = applyRecord("Buff_Zhelk_002_LightningStrike_PayloadStrike", 0.1f, kTargetSelection);
    bolt.mFloatParam1 = G::makeFloatValue(Steps::firstFloatOverride(buff));
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorsFromFilter", &select},
                                                        {"BB_ApplyBuff", &bolt},
                                                        {"BB_ClearSelection", nullptr}});
}

// Attributes are read as vectors and the x component holds the value used here. A missing actor
// reads as 0.
float attributeOf(G::CActor* actor, uint8_t index) { return actor ? G::getAttributeVector(actor, index).x : 0.0f; }

// Collects the three inputs of shockingGain: the charge stored in this buff, the bearer's Quick
// Study level and the scroll factor. Without the scroll's payload the factor is 1 and changes
// nothing; with it, the payload's first integer parameter multiplies the gain.
ValueWord shockGain(EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    float scroll = 1.0f;
    const G::CBuffSet* buffs = bearer ? G::findBuffSet(bearer) : nullptr;
    if (const G::CBuff* payload = buffs ? buffs->findByTag(kAncientScroll, 0) : nullptr)
        scroll = float(payload->getIntParam1());
    return ValueWord::ofFloat(
        shockingGain(shockingCharge(context.getOwnerBuff()), levelOn(bearer, kQuickStudy), scroll));
}
// The two drains work as a pair and in this order. The variable first loses the meter's value,
// then the meter moves by the difference to the new variable and ends equal to it. With both at 1,
// the variable goes to 0 and the meter changes by 0 - 1, down to 0 as well.
ValueWord shockDrainVariable(EvalContext& context)
{
    return ValueWord::ofFloat(-attributeOf(context.getBearer(), 3));
}
ValueWord shockDrainAttribute(EvalContext& context)
{
    return ValueWord::ofFloat(shockingCharge(context.getOwnerBuff()) - attributeOf(context.getBearer(), 3));
}
// The charge runs from 0 to 1, and shockingGain caps it at the same 1 that is tested here. Raising
// one limit means raising the other and the meter's maximum in buildShocking.
bool shockFull(EvalContext& context) { return shockingCharge(context.getOwnerBuff()) >= 1.0f; }

// The charge is kept twice: as a variable on the power's buff, which decides when a discharge is
// ready, and as attribute 3 of the bearer, handled by meterAdd. Code that changes one has to
// change the other too.
G::BuffModifyVariableParams chargeAdd(ValueWord (*amount)(EvalContext&))
{
    G::BuffModifyVariableParams params(kScriptVar_SecondaryResource);
    G::TypedValue32 value;
    value.setCallback(amount);
    params.targetOwn().add(value);
    return params;
}

G::BuffModifyResourceParams meterAdd(ValueWord (*amount)(EvalContext&))
{
    G::BuffModifyResourceParams params;
    params.mTargets = kTargetBearer;
    params.mAttributeIndex = 3;
    params.mAmount.setCallback(amount);
    return params;
}

// The callback type takes the context and nothing else, so record and word are template arguments.
// Each pair makes a function of its own whose address can be passed.
template <const uint32_t* Record, uint32_t Entry>
ValueWord dischargeDuration(EvalContext&)
{
    return ValueWord::ofFloat(DesignRows::powerWord(*Record, Entry));
}

// One ladder of the discharge: the payload on the bearer for word 13, 14
// or 15 of the record by the bearer's level of the power; nothing below 1.
// The duration is read when its branch runs: the second ladder's record
// ships nowhere (no buff bears its power), so it is never read.
template <const uint32_t* Power, const uint32_t* Payload, const uint32_t* Record>
BuildingBlockList dischargePayload()
{
    auto apply = [](int32_t level) {
        G::ApplyBuffParams params(*Payload);
        params.mTarget = kTargetBearer;
        params.mDuration.setCallback(level == 3   ? &dischargeDuration<Record, 15>
                                     : level == 2 ? &dischargeDuration<Record, 14>
                                                  : &dischargeDuration<Record, 13>);
        return blocks("BB_ApplyBuff", &params);
    };
    // Built from the inside out, so that level 3 is tested first when it runs. A bearer at level 3
    // meets the minimum of every rung, and the nesting makes sure that just one payload is
    // applied.
    BuildingBlockList one = ifBlock(make<BearerHasBuffCondition>(*Power, 1, uint8_t(0)), apply(1), {});
    BuildingBlockList two = ifBlock(make<BearerHasBuffCondition>(*Power, 2, uint8_t(0)), apply(2), std::move(one));
    return ifBlock(make<BearerHasBuffCondition>(*Power, 3, uint8_t(0)), apply(3), std::move(two));
}

void buildShocking(G::CBuff* buff)
{
    prologue(buff);
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{kTracker}})) {
        // Sets attribute 4, the meter's maximum, to 1 for as long as the power is held, matching
        // the 0 to 1 range of the charge.
        G::ModifyAttributeParams maximum;
        maximum.mTargets = kTargetBearer;
        maximum.mMode = G::ModifyAttributeParams::kModeOverride;
        maximum.mAttributeIndex = 4;
        maximum.mSlot = 0;
        maximum.mValue = G::makeFloatValue(1.0f);
        add(script, "BB_ModifyAttribute", &maximum);
    }
    // Electric damage fills the charge. The variable is changed before the meter, and the amount
    // is a callback worked out for each block separately, so the second block already sees the new
    // charge.
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kElectricBit, 0, 0))) {
        const G::BuffModifyVariableParams charge = chargeAdd(&shockGain);
        const G::BuffModifyResourceParams meter = meterAdd(&shockGain);
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_ModifyFloat", &charge}, {"BB_ModifyResource", &meter}});
    }
    G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("special"));
    if (!script)
        return;
    // The discharge list opens with the aftershock payload, so the blast and everything after it
    // are appended behind that. Without Aftershock its ladder adds nothing when it runs and the
    // blast goes ahead by itself.
    BuildingBlockList discharge = dischargePayload<&kAftershock, &kAftershockPayload, &kAftershockRecord>();
    BuildingBlockList second = dischargePayload<&kSecondLadderBuff, &kSecondLadderPayload, &kSecondLadderRecord>();
    discharge.appendList(second);
    G::PfxParams explosion;
    // Word 4 sets the size of the explosion and also the radius of shockTargets, so the effect
    // shows the area that is stunned and hurt.
    explosion.setPath(kEnergyExplosion).setJoint("Chest").setRadius(DesignRows::powerWord(kShockingRecord, 4)).setParentToActor(false);
    G::SelectActorsParams select;
    select.setCircleFilter(&shockTargets, 0);
    G::ApplyBuffParams stun(hashFnv1a("Buff_PlayerFacing_Stun"));
    stun.mTarget = kTargetSelection;
    stun.mDuration.setCallback(&shockStun);
    G::SoundParams sound;
    sound.setFMODEventPath(kStunSound);
    const DealDamageParams damage = selectionDamage(&shockDamage, kLightningFlags);
    const G::BuffModifyVariableParams drain = chargeAdd(&shockDrainVariable);
    const G::BuffModifyResourceParams meter = meterAdd(&shockDrainAttribute);
    // Stun and damage share one selection, which is cleared after both. The two drains come last,
    // with the variable before the meter as shockDrainAttribute expects.
    HeroBlockLists::appendNamedBlocks(discharge, {{"BB_PlayPfx", &explosion},
                                                  {"BB_SelectActorsFromFilter", &select},
                                                  {"BB_ApplyBuff", &stun},
                                                  {"BB_Sound3D", &sound},
                                                  {"BB_DealDamage", &damage},
                                                  {"BB_ClearSelection", nullptr},
                                                  {"BB_ModifyFloat", &drain},
                                                  {"BB_ModifyResource", &meter}});
    // The whole list is under the test for a full charge. A special used at 0.9 stuns nobody,
    // applies no aftershock and keeps the charge it has.
    script->addBlocks(ifBlock(FunctionCondition::create(&shockFull), std::move(discharge), {}));
}

void buildAftershockPayload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams aura;
        aura.setPath(kAftershockEffect).setJoint("Chest").setRadius(1.0f).setColor(kElectricRgb);
        add(script, "BB_PlayPfx", &aura);
    }
    // The first zap comes a second after the discharge, as the timer doesn't fire at its start. It
    // then hits one enemy per second for as long as the payload lasts, with the duration chosen in
    // dischargePayload.
    G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(1.0f), 0));
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&aftershockTargets, 0);
    select.setMaxCount(1);
    add(script, "BB_SelectActorsFromFilter", &select);
    G::ShootProjectileParams tether(hashFnv1a("Shot_Zhelk_Tether"), hashFnv1a("CenterBody"));
    tether.aimAtSelectedActors();
    const DealDamageParams zap = selectionDamage(&aftershockDamage, kChainFlags);
    BuildingBlockList then;
    HeroBlockLists::appendNamedBlocks(then, {{"BB_ShootProjectile", &tether}, {"BB_DealDamage", &zap}});
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(then), {}));
    // Clearing stands outside the condition and so runs on every tick, with or without a target.
    // The tether and the zap must both come before it.
    add(script, "BB_ClearSelection", nullptr);
}

// For buffs that matter by being present. The chain lockout needs no behaviour: chainTargets just
// asks whether an actor carries it.
void buildNothing(G::CBuff*) {}

// Each name must match the string or hash used where the buff is applied or looked up, as nothing
// else ties a builder to its users. Payloads need an entry as much as powers do. The table isn't
// const because linkDefinitions takes a span of mutable records.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Zhelk_OnHit_Effect_Payload", &buffThunk<&buildHitMarkPayload>, nullptr},
    {"Buff_Zhelk_OnHit_Effect_Control", &buffThunk<&buildHitMarkControl>, nullptr},
    {"BuffMarker_Ability_Zhelk_001_ElectricShurikens", &buffThunk<&buildToolMarker<1>>, nullptr},
    {"BuffMarker_Ability_Zhelk_002_LightningRod", &buffThunk<&buildToolMarker<2>>, nullptr},
    {"Buff_Ability_Zhelk_002_LightningRod_SelfPayload", &buffThunk<&buildRodCharges>, nullptr},
    {"Buff_Ability_Zhelk_002_LightningRod_Payload", &buffThunk<&buildRodStrike>, nullptr},
    {"Buff_Zhelk_001_LightningAttack", &buffThunk<&buildLightningAttack>, nullptr},
    {"Buff_Zhelk_002_LightningStrike", &buffThunk<&buildLightningStrike>, nullptr},
    {"Buff_Zhelk_002_LightningStrike_Payload", &buffThunk<&buildStrikePayload>, nullptr},
    {"Buff_Zhelk_002_LightningStrike_PayloadStrike", &buffThunk<&buildStrikeBolt>, nullptr},
    {"Buff_Zhelk_003_LightningDash", &buffThunk<&buildLightningDash>, nullptr},
    {"Buff_Zhelk_003_LightningDash_Damage", &buffThunk<&buildDashDamage>, nullptr},
    {"Buff_Zhelk_004_LightningAbilities", &buffThunk<&buildLightningAbilities>, nullptr},
    {"Buff_Zhelk_005_ZhelkBattery", &buffThunk<&buildBattery>, nullptr},
    {"Buff_Zhelk_005_ZhelkBattery_Regen", &buffThunk<&buildBatteryRegen>, nullptr},
    {"Buff_Zhelk_006_ChargedUp", &buffThunk<&buildChargedUp>, nullptr},
    {"Buff_Zhelk_007_Electrifying", &buffThunk<&buildElectrifying>, nullptr},
    {"Buff_Zhelk_007_Electrifying_DoT", &buffThunk<&buildElectrifyingDoT>, nullptr},
    {"Buff_Zhelk_008_AlternatingCurrent", &buffThunk<&buildTrackerPower>, nullptr},
    {"Buff_Zhelk_009_ChainLightning", &buffThunk<&buildChainLightning>, nullptr},
    {"Buff_Zhelk_009_ChainLightning_Payload_A", &buffThunk<&buildChainLink<1>>, nullptr},
    {"Buff_Zhelk_009_ChainLightning_Payload_B", &buffThunk<&buildChainLink<2>>, nullptr},
    {"Buff_Zhelk_009_ChainLightning_Payload_C", &buffThunk<&buildChainLink<3>>, nullptr},
    {"Buff_Zhelk_009_ChainLightning_Payload_Lockout", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Zhelk_009_ChainLightning_Payload_Effect", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Zhelk_010_StormyWeather", &buffThunk<&buildStormyWeather>, nullptr},
    {"Buff_Zhelk_010_StormyWeather_Payload", &buffThunk<&buildStormBolt>, nullptr},
    {"Buff_Zhelk_011_TechnoOrganicInterface", &buffThunk<&buildTechnoOrganic>, nullptr},
    {"Buff_Zhelk_012_ZhelkRelay", &buffThunk<&buildRelay>, nullptr},
    {"Buff_Zhelk_012_ZhelkRelay_Payload", &buffThunk<&buildRelayPayload>, nullptr},
    {"Buff_Zhelk_006_Shocking", &buffThunk<&buildShocking>, nullptr},
    {"Buff_Zhelk_005_QuickStudy", &buffThunk<&buildTrackerPower>, nullptr},
    {"Buff_Zhelk_013_Aftershock", &buffThunk<&buildTrackerPower>, nullptr},
    {"Buff_Zhelk_013_Aftershock_Payload", &buffThunk<&buildAftershockPayload>, nullptr},
};
// One tether shot serves the dash, the chain links and the aftershock, so a change to it shows in
// all three.
G::ShotDefinitionRecord gShots[] = {
    {"Shot_Zhelk_Tether", &shotThunk<&buildTether>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {"Ability_Zhelk_001_ElectricShurikens", &abilityThunk<&buildElectricShurikens>, nullptr},
    {"Ability_Zhelk_002_LightningRod", &abilityThunk<&buildLightningRod>, nullptr},
};

// The constructor of the static object does the linking before main has use for the definitions.
// The shared statics are initialised first, and the object stands below the three tables because
// objects in one source file are initialised in the order they are defined.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
const Linker gLinker;

// Holds the name behind each record constant that is made from a string. The second ladder's
// record is absent, as it is known by its hash alone. A new record constant needs its name added
// here as well.
constexpr const char* kRecordNames[] = {
    "*Ability_Zhelk_001_ElectricShurikens*",
    "*Ability_Zhelk_002_LightningRod*",
    "*Shot_Shuriken*",
    "*Buff_Zhelk_001_LightningAttack*",
    "*Buff_Zhelk_002_LightningStrike*",
    "*Buff_Zhelk_003_LightningDash*",
    "*Buff_Zhelk_004_LightningAbilities*",
    "*Buff_Zhelk_005_ZhelkBattery*",
    "*Buff_Zhelk_006_ChargedUp*",
    "*Buff_Zhelk_007_Electrifying*",
    "*Buff_Zhelk_008_AlternatingCurrent*",
    "*Buff_Zhelk_009_ChainLightning*",
    "*Buff_Zhelk_010_StormyWeather*",
    "*Buff_Zhelk_011_TechnoOrganicInterface*",
    "*Buff_Zhelk_012_ZhelkRelay*",
    "*Buff_Zhelk_006_Shocking*",
    "*Buff_Zhelk_005_QuickStudy*",
    "*Buff_Zhelk_013_Aftershock*",
};

} // namespace

// Battery decides whenever it is held at all, even if Charged Up is higher: levels 1 and 3 give
// word 17, while 0 and 3 give word 18. Levels 2 and 3 share a word, and a level above 3 gives 0.
// Both powers read Battery's record.
float rechargeStep(int32_t batteryLevel, int32_t chargedUpLevel)
{
    const int32_t level = batteryLevel != 0 ? batteryLevel : chargedUpLevel;
    if (level == 1)
        return DesignRows::powerWord(kBatteryRecord, 17);
    if (level == 2 || level == 3)
        return DesignRows::powerWord(kBatteryRecord, 18);
    return 0.0f;
}

// Unlike rowAt this clamps at both ends and never falls to 0 by level: a marker of 4 gives word 23
// and a marker of 0 word 21. buildLightningRod calls it with 1, 2 and 3 when it builds its
// branches.
int32_t rodCharges(int32_t markerLevel)
{
    if (markerLevel >= 3)
        return intWord(kRodRecord, 23);
    if (markerLevel == 2)
        return intWord(kRodRecord, 22);
    return intWord(kRodRecord, 21);
}

// A null buff or a variable that hasn't been stored reads as an empty charge. The store hands back
// an untyped pointer, and copying the bytes reads them as a float without breaking the aliasing or
// alignment rules.
float shockingCharge(const G::CBuff* buff)
{
    const void* stored = buff ? buff->mVariables.find(kScriptVar_SecondaryResource, false) : nullptr;
    if (!stored)
        return 0.0f;
    float value = 0.0f;
    std::memcpy(&value, stored, sizeof value);
    return value;
}

// Quick Study adds a share to the base gain in word 16, and the scroll multiplies the result. What
// would pass 1 is cut to the room left: with a charge of 0.95, a base of 0.1, a share of 0.5 and a
// scroll of 1, the gain of 0.15 becomes 0.05. At a full charge it is 0.
float shockingGain(float charge, int32_t quickStudyLevel, float scroll)
{
    const float quick = rowAt(kQuickStudyRecord, 17, quickStudyLevel);
    const float gain = (1.0f + quick) * DesignRows::powerWord(kShockingRecord, 16) * scroll;
    return gain + charge > 1.0f ? 1.0f - charge : gain;
}

std::span<const char* const> recordNames() { return kRecordNames; }

// Returns views of the same tables the start-up object links, not copies. They have static
// storage, so the spans stay valid for the whole run.
UnitLinks links() { return {gBuffs, gShots, gAbilities}; }

} // namespace Kiv::Solvane::ZhelkPowers
