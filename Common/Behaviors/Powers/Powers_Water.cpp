/*
 * Builds the buffs and the two tool abilities of the water powers by filling each definition's
 * event handlers with blocks. Amounts come from design records: some words are read while a
 * definition is built, others by callbacks that look up the holder's level when a block runs. The
 * buffs work on each other through names and stack counts, so a power often applies a short-lived
 * helper buff, and other powers then read that helper's stacks. Two tables tie each name to its
 * builder, and a static object links them at start-up. The functions after the unnamed namespace
 * hold the formulas that the callbacks share.
 */
#include "Common/Behaviors/Powers/Powers_Water.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/HeroAbilities.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <utility>

namespace Kiv::Solvane::WaterPowers {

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
constexpr uint32_t kAttacksRecord = hashFnv1a("*Buff_Water_001_WaterAttacks*");
constexpr uint32_t kTorrentRecord = hashFnv1a("*Buff_Water_002_TorrentialStrike*");
constexpr uint32_t kDashRecord = hashFnv1a("*Buff_Water_003_WaterDash*");
constexpr uint32_t kAbilitiesRecord = hashFnv1a("*Buff_Water_004_WaterAbilities*");
constexpr uint32_t kSplashRecord = hashFnv1a("*Buff_Water_005_SplashDamage*");
constexpr uint32_t kDilutionRecord = hashFnv1a("*Buff_Water_006_Dilution*");
// The record's key spells "It" where the buff spells "it".
constexpr uint32_t kRainsRecord = hashFnv1a("*Buff_Water_007_WhenItRains*");
constexpr uint32_t kNozzleRecord = hashFnv1a("*Buff_Water_008_PressureNozzle*");
constexpr uint32_t kFrostRecord = hashFnv1a("*Buff_Water_009_Frost*");
constexpr uint32_t kFreezeRecord = hashFnv1a("*Buff_Water_010_Freeze*");
constexpr uint32_t kStickyRecord = hashFnv1a("*PermaUpgrade_Combat_015_StickySubstances*");
constexpr uint32_t kDarknessRecord = hashFnv1a("*Buff_Astral_021_EternalDarkness*");
constexpr uint32_t kStillRecord = hashFnv1a("*Buff_Water_012_StillWaters*");
constexpr uint32_t kHeavyRainRecord = hashFnv1a("*Buff_Water_013_HeavyRain*");
constexpr uint32_t kTorrentialRainRecord = hashFnv1a("*Buff_Water_014_TorrentialRain*");
constexpr uint32_t kHighTideRecord = hashFnv1a("*Buff_Water_015_HighTide*");
constexpr uint32_t kSweepRecord = hashFnv1a("*Ability_Water_001_WaterSweep*");
constexpr uint32_t kRideRecord = hashFnv1a("*Ability_Water_002_RideTheWave*");
constexpr uint32_t kEternalLightRecord = hashFnv1a("*Buff_Astral_009_EternalLight*");

// Hashes of buff names, used for stack counts, conditions and cancels. The starred hashes above
// find design records instead, so the two kinds can't stand in for each other even where the rest
// of the name is the same.
constexpr uint32_t kTorrent = hashFnv1a("Buff_Water_002_TorrentialStrike");
constexpr uint32_t kTorrentBoost = hashFnv1a("Buff_Water_002_TorrentialStrike_Payload");
constexpr uint32_t kSplash = hashFnv1a("Buff_Water_005_SplashDamage");
constexpr uint32_t kFrost = hashFnv1a("Buff_Water_009_Frost");
constexpr uint32_t kFlashFreeze = hashFnv1a("Buff_Water_011_FlashFreeze");
constexpr uint32_t kFreezeAura = hashFnv1a("Buff_Water_010_Freeze_Aura");
constexpr uint32_t kSticky = hashFnv1a("Buff_PermaUpgrade_Combat_015_StickySubstances");
constexpr uint32_t kDarkness = hashFnv1a("Buff_Astral_021_EternalDarkness");
constexpr uint32_t kMiniboss = hashFnv1a("Buff_Miniboss");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
constexpr uint32_t kStillWaters = hashFnv1a("Buff_Water_012_StillWaters");
constexpr uint32_t kCharge = hashFnv1a("Buff_Water_StillWaters_Payload");
constexpr uint32_t kHighTide = hashFnv1a("Buff_Water_015_HighTide");
constexpr uint32_t kRainVisual = hashFnv1a("Buff_Water_013_HeavyRain_Visual");
constexpr uint32_t kPrimaryAttack = hashFnv1a("Buff_AbilityEffect_PrimaryAttackTrigger");
constexpr uint32_t kSweepMarker = hashFnv1a("BuffMarker_Ability_Water_001_WaterSweep");
constexpr uint32_t kRideMarker = hashFnv1a("BuffMarker_Ability_Water_002_RideTheWave");
constexpr uint32_t kRide = hashFnv1a("Buff_RideTheWave_Active");
constexpr uint32_t kEternalLight = hashFnv1a("Buff_Astral_009_EternalLight");
constexpr const char* kTracker = "Buff_PowerCountTracker_Water";
constexpr const char* kHitEffect = "Buff_Water_DamageFX";

constexpr const char* kImpact = "build://Effects/Common/Water/Water_Impact/Water_Impact.pfx";
constexpr const char* kExplosion = "build://Effects/Common/Water/Water_Explosion/Water_Explosion.pfx";
constexpr const char* kRideEffect =
    "build://Effects/Common/Water/Water_Status_RideTheWave/Water_Status_RideTheWave.pfx";
constexpr const char* kChargeEffect =
    "build://Effects/Common/Ninja/Status_Effect_AdrenalineFull/Status_Effect_AdrenalineFull.pfx";
constexpr const char* kRainEffect = "build://Effects/Common/Water/Water_Status_HeavyRain/Water_Status_HeavyRain.pfx";
constexpr const char* kRainGroundEffect =
    "build://Effects/Common/Water/Water_Status_HeavyRain/Water_Status_HeavyRain_Ground.pfx";
constexpr const char* kSweepSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Water_Sweep";
constexpr const char* kRideSound = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kBoostEffect =
    "build://Effects/Common/Water/Water_Status_TorrentialStrike/Water_Status_TorrentialStrike.pfx";

// Water blue (R 12, G 153, B 255) and wave teal (R 51, G 127, B 153), red
// in the low byte.
constexpr uint32_t kWaterBlueRgb = 0xff990c;
constexpr uint32_t kWaveTealRgb = 0x997f33;

// The tools' casts, by their animation keys.
constexpr uint32_t kSweepAnimation = 0x5cc45b35; // tool_water_001_watersweep
constexpr uint32_t kRideAnimation = 0xd6686b11;  // tool_water_002_ridethewave

// Both tools' damage: water, ability and bit 18, no power bit.
constexpr uint64_t kToolFlags = 0x1040008;
// Serves both as the ride's timer period and as the scale on its per-second damage, so changing it
// alters how often enemies are hit but not the damage per second.
constexpr float kRidePulse = 0.2f;
// Still waters looks for its charge timer, and the charge's canceller for
// the primary attack's end, this often.
constexpr float kStillWatersCheck = 0.1f;
// The flyout over a hero entering a rainy room ("Heavy rain").
constexpr int8_t kRainFlyoutKind = 13;
constexpr float kRideReach = 4.0f;

constexpr uint8_t kAttributeMoveSpeed = 2;
constexpr uint8_t kAttributeMultiHit = 38;
constexpr uint8_t kAttributeAreaPrimary = 28;
constexpr uint8_t kAttributeAreaSpecial = 29;

// For words the record keeps as integers, such as the dash's target count; the float reader would
// give a wrong number for them.
int32_t intWord(uint32_t record, uint32_t index)
{
    return DesignRows::intEntry(DesignRows::powerStats(0, record), index);
}

// For a power or tool marker the stack count is its level; for a helper such as the still waters
// charge it is a plain counter. A null actor counts as zero stacks, so callers need no check of
// their own.
int32_t levelOn(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// Word (first + level - 1) of the record for levels 1 to 3; 0 otherwise.
float rowAt(uint32_t record, uint32_t first, int32_t level)
{
    // With first 9, level 2 reads word 10 and level 3 reads word 11. The range is tested before
    // the subtraction matters, so level 0 never reads the word in front of the row.
    return level >= 1 && level <= 3 ? DesignRows::powerWord(record, first + uint32_t(level - 1)) : 0.0f;
}

// Comes first in the builder of each power and tool marker, directly or through trackerOnly.
// Helper buffs such as payloads, gates and timers leave it out, so they are not marked as powers
// of the water family.
void prologue(G::CBuff* buff)
{
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kWater);
}

namespace Held_ = PowerShapes::HeldBuffs;

// Also the complete builder of Flash freeze, which has no handler of its own: the dash and sweep
// explosions test whether it is held and change their look.
void trackerOnly(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
}

// The damage chain: the damaged actor takes the amount as water damage and
// shows the water hit effect.
void appendDamageChain(BuildingBlockList& list, ValueWord (*amount)(EvalContext&))
{
    // The handler runs on the hero's buff, so the damaged actor has to be selected before anything
    // can be aimed at it. Damage and hit effect both go to that selection, and it is cleared last
    // so that later blocks don't inherit the target.
    G::ActorOfInterestParams interest{0};
    const DealDamageParams damage = selectionDamage(amount, kPowerFlags);
    const G::ApplyBuffParams effect = applyRecord(kHitEffect, -1.0f, kTargetSelection);
    HeroBlockLists::appendNamedBlocks(list, {{"BB_SelectActorOfInterest", &interest},
                                             {"BB_DealDamage", &damage},
                                             {"BB_ApplyBuff", &effect},
                                             {"BB_ClearSelection", nullptr}});
}

BuildingBlockList multiplyDamage(ValueWord (*amount)(EvalContext&))
{
    ModifyValueParams params;
    params.mOperation = 2;
    params.mValue.setCallback(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

// A minimum of 0 is used where merely holding the buff is enough; 2 and 3 are used to tell the
// levels of a power apart.
G::BlockCondition* bearerHas(uint32_t buff, int32_t minimum)
{
    return make<BearerHasBuffCondition>(buff, minimum, uint8_t(0));
}

// The bearer's enemies (never itself) in the circle around it.
void enemiesAround(G::BlockContextRef context, G::ActorQuery& query, float radius, bool skipMarked)
{
    // Without a running buff or a bearer there is neither a centre nor a side to compare with, so
    // the query is closed off with a zero radius instead of being left unfiltered.
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    // The second flag asks for the bearer's enemies; splashVictims sets the first one instead to
    // get the bearer's own side.
    query.setTeamRelations(false, true, false, bearer);
    query.setCircle(bearer->getPosition(), radius);
    if (skipMarked)
        query.addExcludedBuff(kDoNotTarget, true);
}

// ---- the hit effect -------------------------------------------------------------

void buildHitEffect(G::CBuff* buff)
{
    // A one-shot buff: it plays the impact and then cancels itself. It is applied with duration
    // -1, so without the cancel it would stay on the enemy, and the next hit would be a
    // reapplication, which this handler doesn't answer.
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::PfxParams impact;
    impact.setPath(kImpact).setColor(kWaterBlueRgb).setScale(1.0f).setRadius(1.0f);
    add(script, "BB_PlayPfx", &impact);
    add(script, "BB_CancelThisBuff", nullptr);
}

// ---- the powers -----------------------------------------------------------------

ValueWord attacksDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kAttacksRecord, 9, ownLevel(context))); }
// Like its neighbours, this callback looks up the level when the block runs, so a level gained
// later counts from the next hit on without the buff being built again.
ValueWord dashDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kDashRecord, 9, ownLevel(context))); }
ValueWord abilitiesDamage(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kAbilitiesRecord, 9, ownLevel(context)));
}
bool abilitiesRoll(EvalContext& context) { return PowerValues::chanceSucceeds(context, kAbilitiesRecord, 0); }
ValueWord dilutionArea(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kDilutionRecord, 17, ownLevel(context)));
}
ValueWord rainsDamage(EvalContext& context) { return ValueWord::ofFloat(rowAt(kRainsRecord, 9, ownLevel(context))); }
ValueWord nozzleBonus(EvalContext& context) { return ValueWord::ofFloat(rowAt(kNozzleRecord, 9, ownLevel(context))); }
// Runs in the buff that applies the frost, so the bearer here is the hero whose upgrades lengthen
// it, not the enemy being chilled.
ValueWord frostSeconds(EvalContext& context) { return ValueWord::ofFloat(frostDuration(context.getBearer())); }
ValueWord freezePeriod(EvalContext& context) { return ValueWord::ofFloat(rowAt(kFreezeRecord, 13, ownLevel(context))); }

ValueWord splashAmount(EvalContext& context)
{
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    const float amount = damage ? damage->amount() : 0.0f;
    return ValueWord::ofFloat(amount * splashShare(levelOn(context.getBearer(), kSplash)));
}

// The target is held by a weak handle that may no longer resolve. A missing record or a vanished
// target ends up as null, which isElite answers with false, so no bonus is given.
bool nozzleTest(EvalContext& context)
{
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    G::CActor* target = damage ? G::componentAs<G::CActor>(const_cast<G::WeakHandle&>(damage->mTarget).resolve())
                               : nullptr;
    return isElite(target);
}

void buildWaterAttacks(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kWater, {{Held_::kEffectPrimary, true}, {kTracker}});
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x1, 0, 0x4000080c)))
        appendDamageChain(script->mBlocks, &attacksDamage);
}

void buildTorrentialStrike(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kWater, {{Held_::kEffectStrike, true}, {kTracker}});
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x81, 0, 0x40000800))) {
        // The gate merges hits that land close together. If one swing strikes three enemies, the
        // first hit applies the gate and the other two only reapply it within its 0.1 s, so the
        // boost gains one stack and not three.
        const G::ApplyBuffParams gate =
            applyRecord("Buff_Water_002_TorrentialStrike_PayloadTrigger", 0.1f, kTargetBearer);
        add(script, "BB_ApplyBuff", &gate);
    }
    // Differs from the handler above only in bit 0x80, which moves from the first mask to the
    // third; that is what keeps the two kinds of primary hit apart. Hits of this kind add no stack
    // but keep the boost running.
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x1, 0, 0x40000880))) {
        G::ModifyBuffDurationParams renew;
        renew.mBuff = kTorrentBoost;
        // The time is set to the record's word 12 rather than added to what is left, so a quick
        // series of hits can't pile up a long boost.
        renew.mbAbsolute = 1;
        renew.mTime = G::makeFloatValue(DesignRows::powerWord(kTorrentRecord, 12));
        renew.mTarget = kTargetBearer;
        add(script, "BB_ModifyBuffDuration", &renew);
    }
}

void buildStrikeGate(G::CBuff* buff)
{
    // Answers the first application only; a reapplication while the gate is still up does nothing,
    // and the one-stack rule depends on that. Adding a reapply trigger here would give a stack for
    // each enemy hit.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        const G::ApplyBuffParams boost =
            applyRecord("Buff_Water_002_TorrentialStrike_Payload", DesignRows::powerWord(kTorrentRecord, 12), kTargetBearer);
        add(script, "BB_ApplyBuff", &boost);
    }
}

// The value is multiplied by the stacks of the boost itself: a word of 0.1 with three stacks
// counts as 0.3. Since those stacks are not the power's level, the caller has to choose the word
// by testing the power separately.
BuildingBlockList multiHitBy(uint32_t entry)
{
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mMode = G::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = kAttributeMultiHit;
    params.mSlot = 0;
    params.mbMultiplyByStacks = 1;
    params.mValue = G::makeFloatValue(DesignRows::powerWord(kTorrentRecord, entry));
    return blocks("BB_ModifyAttribute", &params);
}

void buildTorrentBoost(G::CBuff* buff)
{
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true)) {
        G::PfxParams glow;
        glow.setPath(kBoostEffect).setJoint("Chest").setColor(kWaveTealRgb).setRadius(1.0f);
        add(script, "BB_PlayPfx", &glow);
        // Below level 2 (level 0 included) the boost takes word 1.
        BuildingBlockList lower = ifBlock(bearerHas(kTorrent, 2), multiHitBy(2), multiHitBy(1));
        // The highest level is tested first because level 3 also passes the test for 2. Level 3
        // takes word 3, level 2 word 2, and the rest word 1. Level 0 does occur: Torrential Rain
        // opens the same gate for a hero who doesn't hold the strike power.
        script->addBlocks(ifBlock(bearerHas(kTorrent, 3), multiHitBy(3), std::move(lower)));
    }
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// The filter callback receives only the context and the query, so the record and its first radius
// word are baked in as template arguments. With 5 and the dash record, levels 1 to 3 read words 5
// to 7; with no running buff the radius is 0.
template <uint32_t Radius, uint32_t Record>
void burstTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    const float radius = running ? rowAt(Record, Radius, ownLevel(*running)) : 0.0f;
    enemiesAround(context, query, radius, false);
}

// Reads the same words as the dash's target filter, so the explosion is drawn as large as the area
// it hits. Change both together.
ValueWord dashRadius(EvalContext& context) { return ValueWord::ofFloat(rowAt(kDashRecord, 5, ownLevel(context))); }

// One water explosion on the bearer, its "Freeze" look by the powers the
// bearer holds: Flash freeze 1.0, else Frost 0.5, else 0.0.
BuildingBlockList explosionChoice(ValueWord (*size)(EvalContext&))
{
    // The "Freeze" value is fixed in each block, while the size comes from a callback at run time.
    // That is why the three looks need three separate blocks and conditions to choose between
    // them.
    auto explosion = [size](float freeze) {
        G::PfxParams pfx;
        G::TypedValue32 radius;
        radius.setCallback(size);
        pfx.setPath(kExplosion).setColor(kWaterBlueRgb).setFloatParameter("Freeze", freeze).setScale(1.0f).setRadius(
            radius);
        return blocks("BB_PlayPfx", &pfx);
    };
    BuildingBlockList lower = ifBlock(bearerHas(kFrost, 0), explosion(0.5f), explosion(0.0f));
    // Flash freeze is the outer test, so it wins when the hero holds Frost as well.
    return ifBlock(bearerHas(kFlashFreeze, 0), explosion(1.0f), std::move(lower));
}

void buildWaterDash(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kWater, {{Held_::kEffectDash, true}, {kTracker}});
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashEnd"));
    if (!script)
        return;
    G::SelectActorsParams select;
    // The selection has to be made before the damage block, which aims at it. The radius is worked
    // out when the dash ends, so it follows the current level.
    select.setCircleFilter(&burstTargets<5, kDashRecord>, 0);
    // The target limit is a single word for all levels, read once when the buff is built.
    select.setMaxCount(intWord(kDashRecord, 24));
    const DealDamageParams damage = selectionDamage(&dashDamage, 0x1040000);
    HeroBlockLists::appendNamedBlocks(script->mBlocks,
                                      {{"BB_SelectActorsFromFilter", &select}, {"BB_DealDamage", &damage}});
    // The explosion depends on the powers held and not on the selection, so it also plays when no
    // enemy was in reach.
    script->addBlocks(explosionChoice(&dashRadius));
    add(script, "BB_ClearSelection", nullptr);
}

void buildWaterAbilities(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kWater,
                                 {{Held_::kEffectTool, true}, {Held_::kEffectSpecial, true}, {kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, 0x2c, 0x40000000));
    if (!script)
        return;
    BuildingBlockList then;
    appendDamageChain(then, &abilitiesDamage);
    // The roll encloses the whole chain, selection and clearing included, so a failed roll leaves
    // the selection as it was.
    script->addBlocks(ifBlock(FunctionCondition::create(&abilitiesRoll), std::move(then), {}));
}

void buildSplashDamage(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kWaterBit, 0, 0x50000000));
    if (!script)
        return;
    // Splash takes two steps. This power puts a payload buff on the enemy that was hit, with the
    // amount in its first float parameter; the payload then looks around that enemy and deals the
    // damage. This makes the struck enemy the centre of the circle.
    G::ActorOfInterestParams interest{0};
    G::ApplyBuffParams splash = applyRecord("Buff_Water_SplashDamage_Payload", 0.1f, kTargetSelection);
    splash.mFloatParam1.setCallback(&splashAmount);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &splash, nullptr);
}

// The enemy hit's own side around it, never the enemy hit itself.
void splashVictims(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    // The bearer here is the enemy that was hit, so its own side means the other enemies of the
    // hero. The third flag stays off to leave out the bearer itself, which has already taken the
    // full hit.
    query.setTeamRelations(true, false, false, bearer);
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kSplashRecord, 4));
}

void buildSplashPayload(G::CBuff* buff)
{
    // Reapplication is answered too, so a second water hit that arrives while a payload is still
    // present splashes as well.
    G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger());
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&splashVictims, 0);
    // The amount of its own hit, fixed when this instance is built.
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(Steps::firstFloatOverride(buff))).setDamageFlags(kSplashFlags);
    damage.mPerSelection = 1;
    // The payload cancels itself as soon as it has dealt its damage; its 0.1 s duration is only an
    // upper limit. The selection is cleared before that, while the script is still running.
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorsFromFilter", &select},
                                                        {"BB_DealDamage", &damage},
                                                        {"BB_ClearSelection", nullptr},
                                                        {"BB_CancelThisBuff", nullptr}});
}

void buildDilution(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true);
    if (!script)
        return;
    // Both area attributes get the same value, read through one callback from words 17 to 19 for
    // levels 1 to 3.
    for (const uint8_t attribute : {kAttributeAreaSpecial, kAttributeAreaPrimary}) {
        G::ModifyAttributeParams params;
        params.mTargets = kTargetBearer;
        params.mMode = G::ModifyAttributeParams::kModeSlot;
        params.mAttributeIndex = attribute;
        params.mSlot = 1;
        params.mValue.setCallback(&dilutionArea);
        add(script, "BB_ModifyAttribute", &params);
    }
}

void buildWhenItRains(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, 0x800, 0x10000000)))
        appendDamageChain(script->mBlocks, &rainsDamage);
}

void buildPressureNozzle(G::CBuff* buff)
{
    trackerOnly(buff);
    // Uses the event before the damage lands, because a bonus on the dealt-damage event would come
    // too late to change the amount. The target is tested for each hit, so one attack can be
    // raised against an elite and unchanged against the others.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0x40000000, true, false)))
        script->addBlocks(ifBlock(FunctionCondition::create(&nozzleTest), multiplyDamage(&nozzleBonus), {}));
}

// Shared by Frost and the Freeze aura, so both chill for the same time and gain from the same
// upgrades. The 0 passed as duration is only a placeholder, replaced by the callback on the next
// line.
G::ApplyBuffParams frostOnSelection()
{
    G::ApplyBuffParams frost = applyRecord("Buff_PlayerFacing_Frost", 0.0f, kTargetSelection);
    frost.mDuration.setCallback(&frostSeconds);
    return frost;
}

void buildFrost(G::CBuff* buff)
{
    trackerOnly(buff);
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kWaterBit, 0, 0x40000000));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams frost = frostOnSelection();
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &frost, nullptr);
}

void buildFreeze(G::CBuff* buff)
{
    prologue(buff);
    // The aura carries its period in its first float parameter. This copy uses a callback, so each
    // encounter start gives an aura with the period of the level held at that moment.
    G::ApplyBuffParams aura = applyRecord("Buff_Water_010_Freeze_Aura", -1.0f, kTargetBearer);
    aura.mFloatParam1.setCallback(&freezePeriod);
    add(handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_Start")), "BB_ApplyBuff", &aura);
    // The first application: the while-held begin, which a new pick does not
    // restart. A first pick is level 1 (its stacks are not counted yet when
    // it begins), so its period is level 1's.
    G::ApplyBuffParams first = applyRecord("Buff_Water_010_Freeze_Aura", -1.0f, kTargetBearer);
    // With a stack count of 0 the clamp gives level 1 and so word 13; without it rowAt would
    // return 0, and the aura's timer would get a period of zero. A count of 2 reads word 14.
    first.mFloatParam1 = G::makeFloatValue(rowAt(kFreezeRecord, 13, std::max(int32_t(buff->getStackCount()), 1)));
    add(handler(buff, G::WhileActiveTrigger()), "BB_ApplyBuff", &first);
    // Its period is fixed in the aura: a new pick ends it until the next
    // encounter starts one at the new level.
    G::CancelBuffParams cancel;
    cancel.mBuff = kFreezeAura;
    cancel.mMode = 1;
    cancel.mTarget = kTargetBearer;
    add(handler(buff, G::OnReapplyTrigger()), "BB_CancelBuff", &cancel);
}

void auraTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // The radius is the same word at all levels, so a higher level only changes how often the aura
    // pulses. Enemies marked as not to be targeted are skipped, which the dash and the ride don't
    // do.
    enemiesAround(context, query, DesignRows::powerWord(kFreezeRecord, 4), true);
}

void buildFreezeAura(G::CBuff* buff)
{
    // Read once while the aura is being built, from the parameter that buildFreeze filled in. A
    // live aura therefore can't change its pace and has to be replaced to follow a new level.
    const float period = Steps::firstFloatOverride(buff);
    G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(period), 0));
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&auraTargets, 0);
    const G::ApplyBuffParams frost = frostOnSelection();
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorsFromFilter", &select},
                                                        {"BB_ApplyBuff", &frost},
                                                        {"BB_ClearSelection", nullptr}});
}


// ---- still waters and rain ------------------------------------------------------

// Each hero's combo step, which a charge tick hands its bearer.
struct ComboStep {
    // The buff that shows which hero the bearer is.
    const char* mpLifetime;
    // The combo tracker applied to that hero at each charge tick.
    const char* mpStep;
};
// A hero without an entry still gains charges but is given no combo step, since the charge is
// applied outside the loop over this table. A new hero needs a line here.
constexpr ComboStep kComboSteps[] = {
    {"Buff_Zevrakin_LifetimeBuff", "Buff_PrimaryComboTracker_2"},
    {"Buff_Praxton_LifetimeBuff", "Buff_PrimaryComboTracker_3"},
    {"Buff_Jexamunde_LifetimeBuff", "Buff_PrimaryComboTracker_3"},
    {"Buff_Yuskavarin_LifetimeBuff", "Buff_PrimaryComboTracker_2"},
    {"Buff_UlveyDorsk_LifetimeBuff", "Buff_PrimaryComboTracker_2"},
    {"Buff_Kettlejaw_LifetimeBuff", "Buff_PrimaryComboTracker_2"},
};

void buildStillWaters(G::CBuff* buff)
{
    trackerOnly(buff);
    // Keeps asking for the charging timer because a primary attack cancels it. The next check, at
    // most about 0.1 s later, puts a new timer in place, and the wait starts from the beginning.
    // The charging buff has no reapply handler, so the repeated requests trigger nothing in it.
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kStillWatersCheck), 0))) {
        const G::ApplyBuffParams timer = applyRecord("Buff_Water_StillWaters_Charging", -1.0f, kTargetBearer);
        add(script, "BB_ApplyBuff", &timer);
    }
}

void buildStillWatersCharging(G::CBuff* buff)
{
    // The wait between charges. With a word of 2 s, standing back from primary attacks for 6 s
    // gives three ticks, and each tick applies the payload once more.
    const float period = DesignRows::powerWord(kStillRecord, 12);
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(period), 0))) {
        // One conditional block is built per hero, and the bearer is tested when the tick runs, so
        // the same definition serves every hero in the table.
        for (const ComboStep& step : kComboSteps) {
            const G::ApplyBuffParams combo = applyRecord(step.mpStep, -1.0f, kTargetBearer);
            script->addBlocks(ifBlock(bearerHas(hashFnv1a(step.mpLifetime), 0), blocks("BB_ApplyBuff", &combo), {}));
        }
        const G::ApplyBuffParams charge = applyRecord("Buff_Water_StillWaters_Payload", -1.0f, kTargetBearer);
        add(script, "BB_ApplyBuff", &charge);
    }
    // Starting a primary attack throws away a wait that is only partly done. Charges already
    // gained are separate buffs and are dealt with by the canceller.
    add(handler(buff, G::AbilityActivateTrigger("primary")), "BB_CancelThisBuff", nullptr);
}

// This runs in the charge buff, so its own level is the number of charges and not the level of
// High Tide.
ValueWord chargeSpeed(EvalContext& context) { return ValueWord::ofFloat(highTideSpeed(ownLevel(context))); }
// The bonus depends on the level of the power, but the callback runs in the charge buff. The level
// is therefore looked up on the bearer, as the charge's own stacks would give the wrong row.
ValueWord stillBonus(EvalContext& context)
{
    return ValueWord::ofFloat(rowAt(kStillRecord, 17, levelOn(context.getBearer(), kStillWaters)));
}

void buildStillWatersCharge(G::CBuff* buff)
{
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true)) {
        G::PfxParams glow;
        glow.setPath(kChargeEffect).setJoint("Chest").setFollow(true).setColor(kWaveTealRgb).setAlpha(1.0f).setRadius(0.8f);
        add(script, "BB_PlayPfx", &glow);
        G::ModifyAttributeParams speed;
        speed.mTargets = kTargetBearer;
        speed.mMode = G::ModifyAttributeParams::kModeSlot;
        speed.mAttributeIndex = kAttributeMoveSpeed;
        speed.mSlot = 1;
        speed.mValue.setCallback(&chargeSpeed);
        // The speed gain belongs to High Tide but is attached to the charge, so it comes and goes
        // with the charges. Without High Tide the charge only raises damage.
        script->addBlocks(ifBlock(bearerHas(kHighTide, 0), blocks("BB_ModifyAttribute", &speed), {}));
    }
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0x800, true, false)))
        script->addBlocks(multiplyDamage(&stillBonus));
    // The charge isn't removed when the attack starts, because the hits of that attack still have
    // to find it for the damage bonus and for High Tide. A canceller is applied instead and waits
    // for the attack to end.
    if (G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("primary"))) {
        const G::ApplyBuffParams spend = applyRecord("Buff_Water_StillWaters_Canceler", -1.0f, kTargetBearer);
        add(script, "BB_ApplyBuff", &spend);
    }
}

void buildStillWatersCanceler(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kStillWatersCheck), 0));
    if (!script)
        return;
    G::CancelBuffParams cancel;
    cancel.mBuff = kCharge;
    cancel.mMode = 1;
    cancel.mTarget = kTargetBearer;
    // The charge goes first and the canceller removes itself second; leaving out the second step
    // would have it strip later charges as well.
    BuildingBlockList over = blocks("BB_CancelBuff", &cancel);
    add(over, "BB_CancelThisBuff", nullptr);
    // The empty first branch is the waiting: while the primary attack's buff is present nothing
    // happens and the next tick looks again. Once it is gone, the other branch runs.
    script->addBlocks(ifBlock(bearerHas(kPrimaryAttack, 0), {}, std::move(over)));
}

// The context is unused, but the condition needs a function of this shape. The weather is read at
// each call and not stored.
bool itRains(EvalContext&) { return isRainy(RoomQueries::currentWeatherState()); }

ValueWord heavyRainBonus(EvalContext& context)
{
    return ValueWord::ofFloat(heavyRainShare(ownLevel(context), RoomQueries::currentWeatherState()));
}

void buildHeavyRain(G::CBuff* buff)
{
    trackerOnly(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_NewRoomEntered"))) {
        G::CancelBuffParams cancel;
        cancel.mBuff = kRainVisual;
        cancel.mMode = 1;
        cancel.mTarget = kTargetBearer;
        // The old visual is cancelled in every new room, before the weather is tested. Walking
        // from a rainy room into a dry one thus removes it, and in a second rainy room it starts
        // afresh; cancelling after the test would remove the one just applied.
        add(script, "BB_CancelBuff", &cancel);
        const G::ApplyBuffParams visual = applyRecord("Buff_Water_013_HeavyRain_Visual", -1.0f, kTargetBearer);
        G::FlyoutTextParams flyout;
        flyout.setKind(kRainFlyoutKind);
        flyout.mAmount = 0;
        flyout.mbLocalPlayerOnly = 1;
        BuildingBlockList rainy;
        HeroBlockLists::appendNamedBlocks(rainy, {{"BB_ApplyBuff", &visual},
                                                  {"BB_SelectBearer", nullptr},
                                                  {"BB_ShowFlyoutText", &flyout},
                                                  {"BB_ClearSelection", nullptr}});
        script->addBlocks(ifBlock(FunctionCondition::create(&itRains), std::move(rainy), {}));
    }
    // The weather is looked up again for each hit, so the bonus follows a change within a room,
    // while the visual is only brought up to date on entering one.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kWaterBit, 0, 0x800, true, false)))
        script->addBlocks(multiplyDamage(&heavyRainBonus));
}

void buildHeavyRainVisual(G::CBuff* buff)
{
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true);
    if (!script)
        return;
    G::PfxParams rain;
    rain.setPath(kRainEffect).setJoint("Chest").setColor(kWaveTealRgb).setRadius(1.0f);
    rain.setKillAtEnd(false).setParentToActor(false);
    // Copied after the shared settings are made, so colour, radius and the two flags stay alike.
    // Only the path and the attachment differ; a setting added to the first effect below this line
    // won't reach the ground effect.
    G::PfxParams ground = rain;
    ground.setPath(kRainGroundEffect).setAttachOrigin();
    add(script, "BB_PlayPfx", &rain);
    add(script, "BB_PlayPfx", &ground);
}

// The level comes from this power and the stacks from the boost: 4 per stack with three stacks
// deals 12. Without the boost the product is 0.
ValueWord torrentialRainDamage(EvalContext& context)
{
    const float perStack = rowAt(kTorrentialRainRecord, 9, ownLevel(context));
    return ValueWord::ofFloat(perStack * float(levelOn(context.getBearer(), kTorrentBoost)));
}

void buildTorrentialRain(G::CBuff* buff)
{
    trackerOnly(buff);
    // A use of either slot opens the strike gate, which adds one boost stack
    // (a second use within the gate's 0.1 s adds none).
    for (const char* slot : {"tool", "special"}) {
        // Both slots use the same gate as the strike power, so the boost grows through one path
        // whichever power started it.
        if (G::BuffScript* script = handler(buff, G::AbilityActivateTrigger(slot))) {
            const G::ApplyBuffParams gate =
                applyRecord("Buff_Water_002_TorrentialStrike_PayloadTrigger", 0.1f, kTargetBearer);
            add(script, "BB_ApplyBuff", &gate);
        }
    }
    // The masks are those of Water Attacks, so the two powers answer the same hits, and a hero
    // holding both deals two separate amounts.
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x1, 0, 0x4000080c)))
        appendDamageChain(script->mBlocks, &torrentialRainDamage);
}

// Counts the still waters charges on the bearer: 5 per stack with two charges gives 10, and none
// gives 0. The charges are still there during the attack because the canceller waits for its end.
ValueWord highTideDamage(EvalContext& context)
{
    const float perStack = rowAt(kHighTideRecord, 9, ownLevel(context));
    return ValueWord::ofFloat(perStack * float(levelOn(context.getBearer(), kCharge)));
}

void buildHighTide(G::CBuff* buff)
{
    trackerOnly(buff);
    // Listens with the same masks as the stacking handler of Torrential Strike, so both react to
    // the same hits.
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x81, 0, 0x40000800)))
        appendDamageChain(script->mBlocks, &highTideDamage);
}

// ---- the tool powers ------------------------------------------------------------

template <int Tool>
void buildToolMarker(G::CBuff* buff)
{
    prologue(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
    if (!script)
        return;
    // Holding the marker points the "tool" slot at one of the two water tools. The marker's stacks
    // also serve as the tool's level, which the ability callbacks look up on the owner.
    G::AbilityKeyPairParams swap("tool", Tool == 1 ? "tool_water_1" : "tool_water_2");
    Steps::block(script, G::BB_SwapAbilityAlias::kHash, &swap);
}

int32_t sweepLevel(G::CActor* owner) { return levelOn(owner, kSweepMarker); }

// Goes through the same function as the target filter, so the explosion is as large as the circle
// that is hit.
ValueWord sweepRadiusOf(G::TimelineContext& context)
{
    return ValueWord::ofFloat(sweepRadius(sweepLevel(context.getOwnerActor())));
}
ValueWord sweepDamageOf(G::TimelineContext& context)
{
    return ValueWord::ofFloat(rowAt(kSweepRecord, 9, sweepLevel(context.getOwnerActor())));
}

// Every enemy of the owner in the sweep's circle; no count limit and no
// exemption.
void sweepTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // A null owner has level 0, which makes the radius 0 as well.
    G::CActor* owner = PowerTools::abilityOwner(context);
    PowerTools::ownersEnemiesAround(query, owner, sweepRadius(sweepLevel(owner)));
}

// The animation is put in a list of its own so that unlessExclusive can decide about it alone. The
// caller's other steps go straight into the main list and don't depend on that decision.
void castUnlessExclusive(G::Timeline& list, uint32_t animation, float speed)
{
    G::Timeline free;
    G::PlayAnimationParams record;
    record.init(animation);
    record.setSpeed(G::makeFloatValue(speed));
    record.mFlags = 0x2;
    Steps::add(free, PresentationKind::kPlayAnimation, &record);
    PowerTools::unlessExclusive(list, free);
}

void sweepExplosion(G::Timeline& list, float freeze)
{
    G::PfxParams pfx;
    G::TypedValue32 radius;
    radius.setCallback(&sweepRadiusOf);
    pfx.setPath(kExplosion).setFollow(false).setFloatParameter("Freeze", freeze).setColor(kWaterBlueRgb);
    pfx.setKillAtEnd(true).setScale(1.0f).setRadius(radius);
    Steps::playPfx(list, pfx);
}

void buildWaterSweep(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Locked here and released by the last step, after the wait. A step that ended the timeline in
    // between would leave the owner's abilities locked.
    Steps::lockAbilities(list, true);
    castUnlessExclusive(list, kSweepAnimation, 1.0f);
    G::SelectActorsParams select;
    select.setCircleFilter(&sweepTargets, 0);
    // Targets are chosen once, before the push. Push, damage and stun all use this selection, so
    // an enemy knocked out of the circle is still damaged and stunned.
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    Tools::appendNotifyAbilityUsed(list);
    Steps::sound3D(list, kSweepSound);
    G::ApplyBuffParams push(kBuff_Knockback_Marker);
    push.mDuration = G::makeFloatValue(1.0f);
    push.mTarget = G::kTargetsSelection;
    push.mIntParam1 = G::makeIntValue(5);
    // The push direction is worked out from the owner's position and is not a fixed value in the
    // parameters.
    push.mpfnAdjustValues = &Knockback::directionFromOwner;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &push);
    DealDamageParams damage;
    damage.init();
    G::TypedValue32 amount;
    amount.setCallback(&sweepDamageOf);
    damage.setAmount(amount).setDamageFlags(kToolFlags);
    damage.mTargetChoice = 1; // every selected enemy
    Steps::add(list, hashFnv1a("AB_DealDamage"), &damage);
    G::ApplyBuffParams stun("Buff_PlayerFacing_Stun");
    // The stun lasts equally long at all levels, since this is a single word; radius and damage do
    // grow with the level.
    stun.mDuration = G::makeFloatValue(DesignRows::powerWord(kSweepRecord, 12));
    stun.mTarget = G::kTargetsSelection;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &stun);
    // The explosion's look: Flash freeze 1.0, else Frost 0.5, else 0.0.
    G::Timeline frozen;
    G::Timeline frosted;
    G::Timeline plain;
    G::Timeline lower;
    sweepExplosion(frozen, 1.0f);
    sweepExplosion(frosted, 0.5f);
    sweepExplosion(plain, 0.0f);
    // Built from the inside out: the Frost choice is filled first, then placed as the second
    // branch of the Flash freeze choice, so Flash freeze wins when both are held.
    Steps::branch(lower, OwnerHasBuffCondition::create(kFrost, 0, 0), frosted, plain);
    Steps::branch(list, OwnerHasBuffCondition::create(kFlashFreeze, 0, 0), frozen, lower);
    // Comes after the last step that aims at the selection.
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    Steps::wait(list, 0.5f);
    Steps::lockAbilities(list, false);
}

ValueWord rideTimeOf(G::TimelineContext& context)
{
    G::CActor* owner = context.getOwnerActor();
    return ValueWord::ofFloat(rideSeconds(levelOn(owner, kRideMarker), levelOn(owner, kEternalLight)));
}

// The ability itself only starts the ride. Speed, damage and the wave effect belong to the buff it
// applies to the owner, so they go on after this short timeline has ended.
void buildRideTheWave(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    castUnlessExclusive(list, kRideAnimation, 1.3f);
    G::ApplyBuffParams ride(kRide);
    ride.mDuration.setCallback(&rideTimeOf);
    ride.mFloatParam1.setCallback(&rideTimeOf);
    ride.mTarget = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &ride);
    Tools::appendNotifyAbilityUsed(list);
    Steps::sound3D(list, kRideSound, true, 1.0f);
    // The lock lasts for this short wait only, so the owner can use other abilities while riding.
    Steps::wait(list, 0.2f);
    Steps::lockAbilities(list, false);
}

// The ride buff's own stacks are not the tool's level, so the level is taken from the marker on
// the bearer. The damage callback below does the same.
ValueWord rideSpeedOf(EvalContext& context)
{
    return ValueWord::ofFloat(rideSpeed(levelOn(context.getBearer(), kRideMarker)));
}
ValueWord rideDamageOf(EvalContext& context)
{
    return ValueWord::ofFloat(ridePerSecond(levelOn(context.getBearer(), kRideMarker)));
}

void rideTargets(G::BlockContextRef context, G::ActorQuery& query) { enemiesAround(context, query, kRideReach, false); }

void buildRide(G::CBuff* buff)
{
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {})) {
        G::PfxParams wave;
        wave.setPath(kRideEffect).setColor(kWaveTealRgb).setRadius(2.0f).setSortValue(3);
        wave.setKillAtEnd(false).setParentToActor(false);
        add(script, "BB_PlayPfx", &wave);
        G::ModifyAttributeParams speed;
        speed.mTargets = kTargetBearer;
        speed.mMode = G::ModifyAttributeParams::kModeSlot;
        speed.mAttributeIndex = kAttributeMoveSpeed;
        speed.mSlot = 1;
        speed.mValue.setCallback(&rideSpeedOf);
        add(script, "BB_ModifyAttribute", &speed);
        G::ApplyBuffParams dash(Held_::kEffectDash);
        dash.mTarget = kTargetBearer;
        dash.mIntParam3 = G::makeIntValue(int32_t(PowerShapes::ElementTag::kWater));
        add(script, "BB_ApplyBuff", &dash);
    }
    // Five pulses a second, each selecting anew, so enemies are hit only while they are within
    // reach of the moving bearer.
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kRidePulse), 0))) {
        G::SelectActorsParams select;
        select.setCircleFilter(&rideTargets, 0);
        DealDamageParams damage = selectionDamage(&rideDamageOf, kToolFlags);
        // The callback gives damage per second, and this scale cuts it down to one pulse: 50 per
        // second becomes 10 per hit.
        damage.setFinalScale(G::makeFloatValue(kRidePulse));
        const G::ApplyBuffParams splash = applyRecord(kHitEffect, -1.0f, kTargetSelection);
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorsFromFilter", &select},
                                                            {"BB_DealDamage", &damage},
                                                            {"BB_ApplyBuff", &splash},
                                                            {"BB_ClearSelection", nullptr}});
    }
    // Using the tool again during a ride extends the time of the running buff.
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// The names must match the strings and hashes used above, letter for letter, since buffs are
// applied, tested and cancelled by name. A helper left out of this table would have no builder
// linked to its name. The table isn't const because linking takes the records as mutable.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Water_DamageFX", &buffThunk<&buildHitEffect>, nullptr},
    {"Buff_Water_001_WaterAttacks", &buffThunk<&buildWaterAttacks>, nullptr},
    {"Buff_Water_002_TorrentialStrike", &buffThunk<&buildTorrentialStrike>, nullptr},
    {"Buff_Water_002_TorrentialStrike_PayloadTrigger", &buffThunk<&buildStrikeGate>, nullptr},
    {"Buff_Water_002_TorrentialStrike_Payload", &buffThunk<&buildTorrentBoost>, nullptr},
    {"Buff_Water_003_WaterDash", &buffThunk<&buildWaterDash>, nullptr},
    {"Buff_Water_004_WaterAbilities", &buffThunk<&buildWaterAbilities>, nullptr},
    {"Buff_Water_005_SplashDamage", &buffThunk<&buildSplashDamage>, nullptr},
    {"Buff_Water_SplashDamage_Payload", &buffThunk<&buildSplashPayload>, nullptr},
    {"Buff_Water_006_Dilution", &buffThunk<&buildDilution>, nullptr},
    {"Buff_Water_007_WhenitRains", &buffThunk<&buildWhenItRains>, nullptr},
    {"Buff_Water_008_PressureNozzle", &buffThunk<&buildPressureNozzle>, nullptr},
    {"Buff_Water_009_Frost", &buffThunk<&buildFrost>, nullptr},
    {"Buff_Water_010_Freeze", &buffThunk<&buildFreeze>, nullptr},
    {"Buff_Water_010_Freeze_Aura", &buffThunk<&buildFreezeAura>, nullptr},
    {"Buff_Water_011_FlashFreeze", &buffThunk<&trackerOnly>, nullptr},
    {"Buff_Water_012_StillWaters", &buffThunk<&buildStillWaters>, nullptr},
    {"Buff_Water_StillWaters_Charging", &buffThunk<&buildStillWatersCharging>, nullptr},
    {"Buff_Water_StillWaters_Payload", &buffThunk<&buildStillWatersCharge>, nullptr},
    {"Buff_Water_StillWaters_Canceler", &buffThunk<&buildStillWatersCanceler>, nullptr},
    {"Buff_Water_013_HeavyRain", &buffThunk<&buildHeavyRain>, nullptr},
    {"Buff_Water_013_HeavyRain_Visual", &buffThunk<&buildHeavyRainVisual>, nullptr},
    {"Buff_Water_014_TorrentialRain", &buffThunk<&buildTorrentialRain>, nullptr},
    {"Buff_Water_015_HighTide", &buffThunk<&buildHighTide>, nullptr},
    {"BuffMarker_Ability_Water_001_WaterSweep", &buffThunk<&buildToolMarker<1>>, nullptr},
    {"BuffMarker_Ability_Water_002_RideTheWave", &buffThunk<&buildToolMarker<2>>, nullptr},
    {"Buff_RideTheWave_Active", &buffThunk<&buildRide>, nullptr},
};

G::AbilityDefinitionRecord gAbilities[] = {
    {"Ability_Water_001_WaterSweep", &abilityThunk<&buildWaterSweep>, nullptr},
    {"Ability_Water_002_RideTheWave", &abilityThunk<&buildRideTheWave>, nullptr},
};

struct Linker {
    Linker()
    {
        // The order in which static objects of different source files are constructed isn't fixed,
        // so the game statics are initialised here explicitly before anything is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Its constructor does the linking. It stands below both tables so that they are ready when it
// runs.
const Linker gLinker;

// Covers the record hashes declared at the top, plus the Flash freeze record, which has no hash
// there. A power that reads a new record needs its name added here too.
constexpr const char* kRecordNames[] = {
    "*Buff_Water_001_WaterAttacks*",
    "*Buff_Water_002_TorrentialStrike*",
    "*Buff_Water_003_WaterDash*",
    "*Buff_Water_004_WaterAbilities*",
    "*Buff_Water_005_SplashDamage*",
    "*Buff_Water_006_Dilution*",
    "*Buff_Water_007_WhenItRains*",
    "*Buff_Water_008_PressureNozzle*",
    "*Buff_Water_009_Frost*",
    "*Buff_Water_010_Freeze*",
    "*Buff_Water_011_FlashFreeze*",
    "*PermaUpgrade_Combat_015_StickySubstances*",
    "*Buff_Astral_021_EternalDarkness*",
    "*Buff_Water_012_StillWaters*",
    "*Buff_Water_013_HeavyRain*",
    "*Buff_Water_014_TorrentialRain*",
    "*Buff_Water_015_HighTide*",
    "*Ability_Water_001_WaterSweep*",
    "*Ability_Water_002_RideTheWave*",
    "*Buff_Astral_009_EternalLight*",
};

} // namespace

float frostDuration(G::CActor* hero)
{
    // Read only for a holder: the upgrade's key also names its price record.
    const int32_t stacks = levelOn(hero, kSticky);
    // The upgrade's record is a permanent upgrade's: its word 18 is the
    // bonus per level, read as the other powers read it.
    const float sticky = stacks > 0 ? DesignRows::anyRecord(0, kStickyRecord).readF32(18 * 4) * float(stacks) : 0.0f;
    // Counts only at levels 1 to 3, whereas the sticky bonus grows with each stack and has no
    // limit here.
    const float darkness = rowAt(kDarknessRecord, 17, levelOn(hero, kDarkness));
    return DesignRows::powerWord(kFrostRecord, 12) * (1.0f + sticky + darkness);
}

// Words 17 to 19 for levels 1 to 3. Outside that range the result is 1.0 and not the 0 that rowAt
// would give, so the hit's amount is passed on unchanged.
float splashShare(int32_t level) { return level >= 1 && level <= 3 ? DesignRows::powerWord(kSplashRecord, 17 + uint32_t(level - 1)) : 1.0f; }

bool isElite(G::CActor* actor)
{
    if (!actor)
        return false;
    // This tag settles the matter alone, without a look at the buffs.
    if (ActorHelpers::definitionHasTag(actor, 2))
        return true;
    // Otherwise two things are needed: at least one definition tag and the miniboss buff. An actor
    // without tags is not elite even while it carries the buff.
    return ActorHelpers::definitionTagCount(actor) > 0 && levelOn(actor, kMiniboss) > 0;
}

bool isRainy(int32_t weatherState) { return weatherState == 2 || weatherState == 3; }

// Rain doubles the level's share: 0.1 in dry weather becomes 0.2. At level 0 the share is 0, and
// doubling changes nothing.
float heavyRainShare(int32_t level, int32_t weatherState)
{
    return rowAt(kHeavyRainRecord, 9, level) * (isRainy(weatherState) ? 2.0f : 1.0f);
}

// Returns a complete factor: a word of 0.15 gives 1.15. With no charge, or with more than three,
// the row gives 0 and the factor is 1.0.
float highTideSpeed(int32_t chargeStacks) { return 1.0f + rowAt(kHighTideRecord, 17, chargeStacks); }

float sweepRadius(int32_t level) { return rowAt(kSweepRecord, 5, level); }

// Unlike rowAt, any level other than 2 or 3 falls back to the word of level 1, so the ride never
// gets a zero base just because the marker is missing. For example, a base of 4 s with an Eternal
// Light bonus of 0.25 gives 5 s.
float rideSeconds(int32_t rideLevel, int32_t eternalLightLevel)
{
    const uint32_t base = rideLevel == 3 ? 15 : rideLevel == 2 ? 14 : 13;
    return DesignRows::powerWord(kRideRecord, base) * (1.0f + rowAt(kEternalLightRecord, 17, eternalLightLevel));
}

// Words 17 to 19, with the same fallback to the first word for levels outside 2 and 3.
float rideSpeed(int32_t level) { return DesignRows::powerWord(kRideRecord, level == 3 ? 19 : level == 2 ? 18 : 17); }

// Words 9 to 11 with that fallback too. The result is per second, so a caller that deals it in
// pulses has to scale it.
float ridePerSecond(int32_t level) { return DesignRows::powerWord(kRideRecord, level == 3 ? 11 : level == 2 ? 10 : 9); }

std::span<const char* const> recordNames() { return kRecordNames; }

// Hands out views of the static tables and not copies, so they stay valid while the program runs
// and show the records as they are after linking.
UnitLinks links() { return {gBuffs, gAbilities}; }

} // namespace Kiv::Solvane::WaterPowers
