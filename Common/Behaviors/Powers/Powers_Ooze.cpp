/*
 * Defines the ooze poison, the power buffs that apply or strengthen it, two shots and two tool
 * abilities, as builder functions entered by name in three tables. Power buffs sit on the hero and
 * react to hits or to a dash by putting Buff_Ooze_DoT on a target. The poison then looks back at
 * its bestower to decide its cap, extra stacks, death burst, spread and duration, so many power
 * buffs hold almost no logic themselves. Its death and time-out handlers both raise one end event,
 * whose handler spreads the poison and cancels it. Builders copy fixed design words into blocks,
 * while callbacks and conditions are evaluated when the blocks run. A static object links the
 * tables during start-up.
 */
#include "Common/Behaviors/Powers/Powers_Ooze.h"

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
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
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
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::OozePowers {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using G::EvalContext;
using G::ValueWord;
using Kiv::Base::hashFnv1a;

namespace {

using PowerTools::ownLevel;

// The design records.
constexpr uint32_t kDoTRecord = hashFnv1a("*Buff_Ooze_DoT*");
// Names between asterisks hash to design records, which hold numbers. They are not interchangeable
// with the plain names further down, which hash to buffs that actors carry.
constexpr uint32_t kChunkyRecord = hashFnv1a("*Buff_Ooze_005_ChunkyMixture*");
constexpr uint32_t kLivingRecord = hashFnv1a("*Buff_Ooze_006_LivingIngredients*");
constexpr uint32_t kPotencyRecord = hashFnv1a("*Buff_Ooze_007_Potency*");
constexpr uint32_t kGoodbyeRecord = hashFnv1a("*Buff_Ooze_010_Goodbye*");
constexpr uint32_t kOdorRecord = hashFnv1a("*Buff_Ooze_012_UnfortunateOdor*");
constexpr uint32_t kCombustionRecord = hashFnv1a("*Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion*");
constexpr uint32_t kSolutionRecord = hashFnv1a("*Buff_Mixed_011_Ooze_Water_SolutionToPollution*");
constexpr uint32_t kStickyRecord = hashFnv1a("*PermaUpgrade_Combat_015_StickySubstances*");
constexpr uint32_t kEternalDarknessRecord = hashFnv1a("*Buff_Astral_021_EternalDarkness*");
constexpr uint32_t kAttackRecord = hashFnv1a("*Buff_Ooze_001_OozeAttack*");
constexpr uint32_t kStrikeRecord = hashFnv1a("*Buff_Ooze_002_OozeStrike*");
constexpr uint32_t kDashRecord = hashFnv1a("*Buff_Ooze_003_OozeDash*");
constexpr uint32_t kAbilitiesRecord = hashFnv1a("*Buff_Ooze_004_OozeAbilities*");
constexpr uint32_t kGooRecord = hashFnv1a("*Buff_Ooze_009_Goo*");
constexpr uint32_t kCatalyticRecord = hashFnv1a("*Buff_Ooze_011_CatalyticConsequence*");
constexpr uint32_t kOozeShurikensRecord = hashFnv1a("*Ability_Ooze_001_OozeShurikens*");
constexpr uint32_t kCanisterRecord = hashFnv1a("*Ability_Ooze_002_UnstableCanister*");
constexpr uint32_t kStarRecord = hashFnv1a("*Shot_Shuriken*");

// The powers the poison reads on its bestower.
constexpr uint32_t kDoT = hashFnv1a("Buff_Ooze_DoT");
// These are looked up on actors, and the stack count found is used as the power's level. Sticky
// Substances differs from its record in more than the asterisks: the buff name has a "Buff_"
// prefix that the record name lacks, so neither can be derived from the other.
constexpr uint32_t kChunky = hashFnv1a("Buff_Ooze_005_ChunkyMixture");
constexpr uint32_t kLiving = hashFnv1a("Buff_Ooze_006_LivingIngredients");
constexpr uint32_t kPotency = hashFnv1a("Buff_Ooze_007_Potency");
constexpr uint32_t kGoodbye = hashFnv1a("Buff_Ooze_010_Goodbye");
constexpr uint32_t kOdor = hashFnv1a("Buff_Ooze_012_UnfortunateOdor");
constexpr uint32_t kCombustion = hashFnv1a("Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion");
constexpr uint32_t kSolution = hashFnv1a("Buff_Mixed_011_Ooze_Water_SolutionToPollution");
constexpr uint32_t kSticky = hashFnv1a("Buff_PermaUpgrade_Combat_015_StickySubstances");
constexpr uint32_t kEternalDarkness = hashFnv1a("Buff_Astral_021_EternalDarkness");
constexpr uint32_t kDash = hashFnv1a("Buff_Ooze_003_OozeDash");
constexpr uint32_t kGoo = hashFnv1a("Buff_Ooze_009_Goo");
constexpr uint32_t kCatalytic = hashFnv1a("Buff_Ooze_011_CatalyticConsequence");
constexpr const char* kTracker = "Buff_PowerCountTracker_Ooze";
constexpr uint32_t kCanisterMarker = hashFnv1a("BuffMarker_Ability_Ooze_002_UnstableCanister");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
constexpr uint32_t kShurikenThrowAnimation = 0x6ae3bae5;
constexpr uint32_t kCanisterAnimation = 0xffce26ae;
constexpr uint64_t kCanisterFlags = 0x4040008;
constexpr uint64_t kTargetableOption = 32;
constexpr const char* kOozeShurikenSound = "event:/Combat/VONNELS/POWERS/Combat_Power_Ooze_Shuriken";
constexpr const char* kCanisterSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Ooze_Canister";
constexpr const char* kWaterExplosion = "build://Effects/Common/Water/Water_Explosion/Water_Explosion.pfx";
constexpr const char* kStrikeSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Ooze_Strike";

// Raised by the poison's death and time-out handlers and caught by its end handler. Both sides use
// this constant, so that the raised hash and the awaited name stay the same.
constexpr const char* kEndEvent = "Ooze_LivingIngredients_EndTrigger";
constexpr const char* kAcidDebuff = "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Debuff/Acid_Debuff.pfx";
constexpr const char* kAcidExplosion =
    "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Explosion/Acid_Explosion.pfx";
// One tint shared by the hit mark, the death explosion and the canister's splash.
constexpr float kAcidR = 0.9f;
constexpr float kAcidG = 0.2f;
constexpr float kAcidB = 0.4f;
// The shared pink of the game's colours (R 255, G 0, B 127).
constexpr G::ShotColour kTetherColour{255, 0, 127, 255};

// Period and scale belong together: five ticks a second at a fifth of the damage make word 8 the
// damage per second and stack. With word 8 at 5 and 3 stacks, a tick deals 5 x 0.2 x 3 = 3, or 15
// a second. Changing one without the other changes the damage rate.
constexpr float kTickPeriod = 0.2f;
constexpr float kTickScale = 0.2f;
constexpr float kSolutionPeriod = 1.0f;
constexpr float kMarkDuration = 1.1f;

// Stack counts and target limits are stored as integers, so they are read through here. powerWord
// hands out floats and serves damage, radii, chances and durations.
int32_t intWord(uint32_t record, uint32_t index)
{
    return DesignRows::intEntry(DesignRows::powerStats(0, record), index);
}

// A missing actor counts as level 0, so callers can pass a null bestower, hero or target without
// testing it first.
int32_t levelOn(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// The bestower is the actor that applied the running buff, not the one that bears it. The result
// is null when the context has no owner buff or the source cannot be found.
G::CActor* bestowerOf(EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return buff ? G::findBuffSourceActor(buff) : nullptr;
}

// Tests the poisoner's powers from inside the poison. Callers pass a level as the minimum, or 0
// where they do not ask for a particular level.
G::BlockCondition* bestowerHas(uint32_t power, int32_t minimum)
{
    return make<BestowerHasBuffCondition>(power, minimum, uint8_t(0));
}

// ---- value callbacks ----------------------------------------------------------

ValueWord ownStacks(EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return ValueWord::ofInt(buff ? int32_t(buff->getStackCount()) : 0);
}

// Guards the tick. A bearer whose attribute 0 has run down to zero, or a context without a bearer,
// takes no further poison damage.
bool bearerAlive(EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    return bearer && G::getAttributeVector(bearer, 0).x > 0.0f;
}

// The spread and the death burst: the bearer's allies around it (never the
// bearer); the spread also leaves out those this bestower poisons already.
void alliesAround(G::ActorQuery& query, G::CActor* bearer, float radius)
{
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    // The relation is measured from the poisoned bearer, not from the hero, so "allies" here are
    // the bearer's own side.
    query.setTeamRelations(true, false, false, bearer);
    query.setCircle(bearer->getPosition(), radius);
}

// Uses word 4 as its radius, the same word that sizes the explosion effect in buildPoison, so the
// picture and the reach agree.
void goodbyeTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    alliesAround(query, buff ? buff->getBearer() : nullptr, DesignRows::powerWord(kGoodbyeRecord, 4));
}

// The exclusion is tied to this poison's instigator, so a target poisoned by someone else can
// still be chosen. Without it, the limited number of picks could go to actors that already carry
// this bestower's poison.
void spreadTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    alliesAround(query, running ? running->getBearer() : nullptr, DesignRows::powerWord(kLivingRecord, 4));
    G::CBuff* buff = running ? running->getOwnerBuff() : nullptr;
    if (buff)
        query.addExcludedBuff(kDoT, buff->getInstigatorId(), false);
}

// Supplies the point that the spread's candidates are sorted around before the maximum count cuts
// the list. Without a bearer the given point is left as it was.
void bearerPoint(G::BlockContextRef context, Kiv::Math::Vector3& point)
{
    G::EvalContext* running = context.buff();
    if (G::CActor* bearer = running ? running->getBearer() : nullptr)
        point = bearer->getPosition();
}

// ---- block makers -------------------------------------------------------------

DealDamageParams damageOf(float amount, uint64_t flags, bool onSelection)
{
    // The amount is fixed when the block is built. Damage that depends on a level or a stack count
    // at the time of the hit sets a callback instead, as buildCatalytic and the canister do.
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(amount)).setDamageFlags(flags);
    damage.mPerSelection = onSelection ? 1 : 0;
    return damage;
}

// With set true the amount replaces the stack count, as the cap needs; with set false it is added,
// as Potency and Solution to Pollution need.
G::ModifyBuffStacksParams poisonStacks(int32_t amount, bool set)
{
    G::ModifyBuffStacksParams params;
    params.mBuff = kDoT;
    params.mAmount = G::makeIntValue(amount);
    params.mbSet = set ? 1 : 0;
    params.mTarget = kTargetBearer;
    return params;
}

G::CustomBuffEventParams endEventOnBearer()
{
    G::CustomBuffEventParams params;
    params.mEvent = hashFnv1a(kEndEvent);
    params.mTarget = kTargetBearer;
    return params;
}

// Odor's stun of word 12 and its damage of the level.
BuildingBlockList odorVariant(int32_t level)
{
    // The stun is the same for each level and only the damage word moves: level 1 reads word 9,
    // level 2 word 10. The damage goes to the selection, so the caller must select the bearer
    // first.
    G::ApplyBuffParams stun = applyRecord("Buff_PlayerFacing_Stun", DesignRows::powerWord(kOdorRecord, 12), kTargetBearer);
    const DealDamageParams damage = damageOf(DesignRows::powerWord(kOdorRecord, 8 + uint32_t(level)), kBurstFlags, true);
    BuildingBlockList list;
    add(list, "BB_ApplyBuff", &stun);
    add(list, "BB_DealDamage", &damage);
    return list;
}

// The cap of one Chunky level: at or above it, the count is set back to it.
// A cap of 0 or less (a missing record) sets nothing: "at least 0 stacks"
// holds for any poison, which would be wiped at its first tick.
BuildingBlockList capAt(int32_t cap)
{
    if (cap <= 0)
        return {};
    // With a cap of 5, a poison at 7 stacks is set back to 5, one at 5 is set to the value it
    // already has, and one at 4 is left alone.
    const G::ModifyBuffStacksParams set = poisonStacks(cap, true);
    return ifBlock(make<BearerHasBuffCondition>(kDoT, cap, uint8_t(0)), blocks("BB_ModifyBuffStacks", &set), {});
}

// Levels are tested from the top because each condition means "at least": a level 2 bestower would
// also pass the level 1 test and get the smaller step's cap. Level 3 has an empty branch and so no
// cap. The caps are read at build time, but the branch is chosen at each tick, so a level gained
// while the poison runs takes effect.
BuildingBlockList capLadder()
{
    BuildingBlockList levelOne = ifBlock(bestowerHas(kChunky, 1), capAt(stackCap(1)), capAt(stackCap(0)));
    BuildingBlockList levelTwo = ifBlock(bestowerHas(kChunky, 2), capAt(stackCap(2)), std::move(levelOne));
    return ifBlock(bestowerHas(kChunky, 3), {}, std::move(levelTwo));
}

// ---- builders -----------------------------------------------------------------

void buildHitMarkPayload(G::CBuff* buff)
{
    // This buff only shows the effect on the struck actor and deals no damage. Repeated hits
    // extend the running mark.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams acid;
        acid.setPath(kAcidDebuff).setJoint("Chest").setDuration(-1.0f).setColorFloat(kAcidR, kAcidG, kAcidB);
        add(script, "BB_PlayPfx", &acid);
    }
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// The counterpart of the payload, borne by the one who deals the damage: each matching hit selects
// the actor concerned, marks it for a short time and clears the selection again.
void buildHitMarkControl(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kMarkFlags, 0, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams mark = applyRecord("Buff_Ooze_OnHit_Effect_Payload", kMarkDuration, kTargetSelection);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &mark, nullptr);
}

// The powers tested below are the bestower's, while stacks, duration and damage belong to the
// bearer. Cap, growth, death and time-out are separate handlers on the same buff, and they meet
// only through its stack count and the end event.
void buildPoison(G::CBuff* buff)
{
    // 1. A re-application never shortens what is left.
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);

    // 2. The first poisoning: Unfortunate Odor's stun and damage.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        // The ladder's damage works on the selection, so the bearer has to be selected before it
        // and released after it. The stun needs no selection, since it targets the bearer
        // directly.
        add(script, "BB_SelectBearer", nullptr);
        script->addBlocks(PowerShapes::appendLevelLadder([](int32_t level) { return bestowerHas(kOdor, level); },
                                                         &odorVariant));
        add(script, "BB_ClearSelection", nullptr);
    }

    // 3. Every application: the combustion roll, Potency's stacks, the
    // duration.
    if (G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger())) {
        // The chance is word 1 and the damage word 9. The roll sits inside the test for the power,
        // so bestowers without it never roll, and each re-application gives a new chance.
        const DealDamageParams combustion = damageOf(DesignRows::powerWord(kCombustionRecord, 9), kCombustionFlags, true);
        BuildingBlockList burst;
        HeroBlockLists::appendNamedBlocks(
            burst, {{"BB_SelectBearer", nullptr}, {"BB_DealDamage", &combustion}, {"BB_ClearSelection", nullptr}});
        G::BlockCondition* roll = make<G::ChanceCondition>(G::makeFloatValue(DesignRows::powerWord(kCombustionRecord, 1)));
        script->addBlocks(ifBlock(bestowerHas(kCombustion, 0), ifBlock(roll, std::move(burst), {}), {}));
        script->addBlocks(PowerShapes::appendLevelLadder(
            [](int32_t level) { return bestowerHas(kPotency, level); },
            [](int32_t level) {
                // Level 1 adds word 21, level 2 word 22. With word 21 at 2, an application of one
                // stack leaves three. The sum may exceed the cap for a moment, because the cap is
                // enforced by the tick.
                const G::ModifyBuffStacksParams extra = poisonStacks(intWord(kPotencyRecord, 20 + uint32_t(level)), false);
                return blocks("BB_ModifyBuffStacks", &extra);
            }));
        // The duration is set as an absolute value, not added. It comes from a callback because it
        // depends on the powers of whoever bestowed this poison, which are not known at build
        // time.
        G::ModifyBuffDurationParams duration;
        duration.mBuff = kDoT;
        duration.mTarget = kTargetBearer;
        duration.mbAbsolute = 1;
        duration.mTime.setCallback(&poisonDurationValue);
        add(script, "BB_ModifyBuffDuration", &duration);
    }

    // 4. The bearer's death: Goodbye's burst on its allies, then the end.
    G::DeathTrigger death;
    // Limits the trigger to the bearer's own death; the deaths of other actors must not end this
    // poison.
    death.mFilter.mbVictimIsBearer = 1;
    if (G::BuffScript* script = handler(buff, death)) {
        G::SelectActorsParams select;
        select.setCircleFilter(&goodbyeTargets, 0);
        G::PfxParams explosion;
        explosion.setPath(kAcidExplosion)
            .setJoint("Chest")
            .setFollow(false)
            .setParentToActor(false)
            .setDuration(0.5f)
            .setColorFloat(kAcidR, kAcidG, kAcidB)
            .setRadius(DesignRows::powerWord(kGoodbyeRecord, 4));
        // The order matters: select the neighbours, show the explosion, deal the damage for the
        // level, release the selection. The whole list is wrapped in a test for the power below,
        // so nothing is shown or selected without Goodbye.
        BuildingBlockList burst;
        HeroBlockLists::appendNamedBlocks(burst, {{"BB_SelectActorsFromFilter", &select}, {"BB_PlayPfx", &explosion}});
        BuildingBlockList damage = PowerShapes::appendLevelLadder(
            [](int32_t level) { return bestowerHas(kGoodbye, level); },
            [](int32_t level) {
                const DealDamageParams hurt = damageOf(DesignRows::powerWord(kGoodbyeRecord, 8 + uint32_t(level)), kBurstFlags, true);
                return blocks("BB_DealDamage", &hurt);
            });
        burst.appendList(damage);
        add(burst, "BB_ClearSelection", nullptr);
        script->addBlocks(ifBlock(bestowerHas(kGoodbye, 0), std::move(burst), {}));
        // Raised whether or not Goodbye is held, so that a death can spread the poison too. It
        // comes after the burst because the end handler cancels this buff.
        const G::CustomBuffEventParams end = endEventOnBearer();
        add(script, "BB_CustomBuffEvent", &end);
    }

    // 5. Solution to Pollution: more stacks every second.
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kSolutionPeriod), 0))) {
        // The timer has no start flag, so the first growth comes after one second. With word 21 at
        // 2, three seconds add 6 stacks; growth past the cap is set back by the next tick.
        const G::ModifyBuffStacksParams grow = poisonStacks(intWord(kSolutionRecord, 21), false);
        script->addBlocks(ifBlock(bestowerHas(kSolution, 0), blocks("BB_ModifyBuffStacks", &grow), {}));
    }

    // 6. The tick, at once and five times a second: the cap, then the
    // damage of word 8 x 0.2 x stacks.
    if (G::BuffScript* script =
            handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kTickPeriod), G::kTimerFireAtStart))) {
        // The cap goes first in the list, so that stacks added since the last tick are cut before
        // the damage is multiplied by them.
        BuildingBlockList tick = capLadder();
        G::ActorOfInterestParams interest{0};
        DealDamageParams damage = damageOf(DesignRows::powerWord(kDoTRecord, 8), kTickFlags, false);
        damage.setFinalScale(G::makeFloatValue(kTickScale));
        damage.mTargetChoice = 1; // times the stacks
        HeroBlockLists::appendInterestDamageClear(tick, &interest, &damage, nullptr);
        script->addBlocks(ifBlock(FunctionCondition::create(&bearerAlive), std::move(tick), {}));
    }

    // 7. Running out raises the end.
    if (G::BuffScript* script = handler(buff, G::OnTimeOutTrigger())) {
        // Raises the event instead of spreading here, so that running out and dying share one path
        // through the spread and the cancel.
        const G::CustomBuffEventParams end = endEventOnBearer();
        add(script, "BB_CustomBuffEvent", &end);
    }

    // 8. The end: Living Ingredients passes the poison on, then it ends.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger(kEndEvent))) {
        script->addBlocks(PowerShapes::appendLevelLadder(
            [](int32_t level) { return bestowerHas(kLiving, level); },
            [](int32_t level) {
                // The maximum count grows with the level, from word 25 at level 1. The selection
                // is deliberately left standing, as the apply and tether blocks that follow work
                // on it.
                G::SelectActorsParams select;
                select.setCircleFilter(&spreadTargets, 0);
                select.mpfnSortPoint = &bearerPoint;
                select.setMaxCount(intWord(kLivingRecord, 24 + uint32_t(level)));
                return blocks("BB_SelectActorsFromFilter", &select);
            }));
        // The duration given here is the plain word 12; the new poison's own application handler
        // then sets the duration from its bestower's powers.
        G::ApplyBuffParams pass = applyRecord("Buff_Ooze_DoT", DesignRows::powerWord(kDoTRecord, 12), kTargetSelection);
        pass.mStacks.setCallback(&ownStacks);
        G::ShootProjectileParams tether(hashFnv1a("Shot_Ooze_Tether"), hashFnv1a("CenterBody"));
        tether.aimAtSelectedActors();
        BuildingBlockList spread;
        HeroBlockLists::appendNamedBlocks(spread, {{"BB_ApplyBuff", &pass}, {"BB_ShootProjectile", &tether}});
        script->addBlocks(ifBlock(bestowerHas(kLiving, 0), std::move(spread), {}));
        // Must stay last: the stack count and the bestower are read from this buff while the
        // spread runs. It lies outside the Living Ingredients test, so the poison also ends when
        // nothing is spread.
        add(script, "BB_CancelThisBuff", nullptr);
    }
}

void buildTether(G::CShot* shot, void* presentation)
{
    PowerTools::buildTetherShot(shot, presentation, kTetherColour);
}

// ---- the power buffs ------------------------------------------------------------

namespace Held_ = PowerShapes::HeldBuffs;

// The shared start of the power buffs, tool markers included. The hit mark and the poison do not
// use it, since they are effects and not powers a player holds.
void prologue(G::CBuff* buff)
{
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kOoze);
}

// Word (first + level - 1) of the record for levels 1 to 3; 0 otherwise.
float rowAt(uint32_t record, uint32_t first, int32_t level)
{
    // The range test matters at level 0, where the sum would otherwise point at the word before
    // the row. For a row starting at word 9, level 2 reads word 10 and level 0 gives 0.
    return level >= 1 && level <= 3 ? DesignRows::powerWord(record, first + uint32_t(level - 1)) : 0.0f;
}
int32_t intRowAt(uint32_t record, uint32_t first, int32_t level)
{
    return level >= 1 && level <= 3 ? intWord(record, first + uint32_t(level - 1)) : 0;
}

// Read through a callback at the moment of the hit, so a level gained later counts without
// rebuilding the buff. Level 1 gives word 21, level 3 word 23.
ValueWord strikeStacks(EvalContext& context) { return ValueWord::ofInt(intRowAt(kStrikeRecord, 21, ownLevel(context))); }
ValueWord abilitiesStacks(EvalContext& context)
{
    return ValueWord::ofInt(intRowAt(kAbilitiesRecord, 21, ownLevel(context)));
}
// Words 1 to 3 hold the chance for levels 1 to 3. An owner without a valid level rolls with a
// chance of 0.
bool attackRoll(EvalContext& context)
{
    return G::ChanceCondition::roll(rowAt(kAttackRecord, 1, ownLevel(context)));
}

// Apply the poison to the selection with the stacks (null: 1).
G::ApplyBuffParams poisonOnSelection(ValueWord (*stacks)(EvalContext&))
{
    // Word 12 is only the starting duration, which the poison's application handler replaces with
    // poisonDuration. The poison lands on the current selection, so callers must select the struck
    // actor first and clear it afterwards.
    G::ApplyBuffParams poison = applyRecord("Buff_Ooze_DoT", DesignRows::powerWord(kDoTRecord, 12), kTargetSelection);
    if (stacks)
        poison.mStacks.setCallback(stacks);
    return poison;
}

// Chunky Mixture, Living Ingredients, Potency, Goodbye and Unfortunate Odor need no triggers of
// their own: the poison finds this buff on its bestower and acts on its stack count. The buff
// therefore has to be present with the right count, even though it does nothing visible here.
void buildMarkerPower(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
}

void buildShelfLife(G::CBuff* buff) { prologue(buff); }

void buildOozeAttack(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kOoze, {{Held_::kEffectPrimary, true}, {kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x1, 0, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams poison = poisonOnSelection(nullptr);
    BuildingBlockList then;
    HeroBlockLists::appendInterestApplyClear(then, &interest, &poison, nullptr);
    // The roll encloses the whole list, so a failed roll selects nobody and applies nothing.
    script->addBlocks(ifBlock(FunctionCondition::create(&attackRoll), std::move(then), {}));
}

// Unlike the attack power there is no roll: each hit that passes the filter poisons, and the level
// decides how many stacks it brings.
void buildOozeStrike(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kOoze, {{Held_::kEffectStrike, true}, {kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x81, 0, 0x40000800));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    G::SoundParams sound;
    sound.setFMODEventPath(kStrikeSound);
    const G::ApplyBuffParams poison = poisonOnSelection(&strikeStacks);
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorOfInterest", &interest},
                                                        {"BB_Sound3D", &sound},
                                                        {"BB_ApplyBuff", &poison},
                                                        {"BB_ClearSelection", nullptr}});
}

void buildOozeDash(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kOoze, {{Held_::kEffectDash, true}, {kTracker}});
    // The buff only launches the shot when the dash starts. The poison itself is applied by the
    // shot's hit trigger in buildDashShot, which reads the dash level from the shot's owner.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashStart"))) {
        G::ShootProjectileParams shoot(hashFnv1a("Shot_Ooze_OozeDash"), hashFnv1a("Shot_Default"));
        shoot.aimAlongFacing();
        add(script, "BB_ShootProjectile", &shoot);
    }
}

void buildOozeAbilities(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kOoze,
                                 {{Held_::kEffectTool, true}, {Held_::kEffectSpecial, true}, {kTracker}});
    // No roll here either. The filter mask goes in the second argument, while the attack and
    // strike powers pass theirs in the first.
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, 0x2c, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams poison = poisonOnSelection(&abilitiesStacks);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &poison, nullptr);
}

// Raises the hero's poison ticks before they land, by filtering on the same flags the tick deals
// with. The bearer tested here is the hero holding Goo, not the poisoned actor.
void buildGoo(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
    G::BuffScript* script = handler(buff, PowerShapes::preDamage(kTickFlags, 0, 0, true, false));
    if (!script)
        return;
    auto bonus = [](uint32_t wordIndex) {
        ModifyValueParams params;
        params.setOp2(G::makeFloatValue(DesignRows::powerWord(kGooRecord, wordIndex)));
        return blocks("BB_ModifyDamageInstance", &params);
    };
    // Tested from level 3 downwards, since each test means "at least". The last branch needs no
    // test of its own: the bearer holds this very buff, so what is left is level 1 with word 9.
    BuildingBlockList lower = ifBlock(make<BearerHasBuffCondition>(kGoo, 2, uint8_t(0)), bonus(10), bonus(9));
    script->addBlocks(ifBlock(make<BearerHasBuffCondition>(kGoo, 3, uint8_t(0)), bonus(11), std::move(lower)));
}

ValueWord catalyticDamage(EvalContext& context) { return ValueWord::ofFloat(catalyticAmount(context)); }

void buildCatalytic(G::CBuff* buff)
{
    prologue(buff);
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x2, 0, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    DealDamageParams damage;
    damage.initClearingBothChoices();
    G::TypedValue32 amount;
    amount.setCallback(&catalyticDamage);
    damage.setAmount(amount).setDamageFlags(kBurstFlags);
    damage.mPerSelection = 1;
    G::CancelBuffParams consume;
    consume.mBuff = kDoT;
    consume.mMode = 1;
    consume.mTarget = kTargetSelection;
    BuildingBlockList then;
    // The damage must come before the cancel, because its amount is computed from the poison
    // stacks still on the selected actor. With the two swapped the count would be 0 and so would
    // the damage.
    HeroBlockLists::appendNamedBlocks(then, {{"BB_SelectActorOfInterest", &interest},
                                            {"BB_DealDamage", &damage},
                                            {"BB_CancelBuff", &consume},
                                            {"BB_ClearSelection", nullptr}});
    script->addBlocks(ifBlock(OtherActorHasBuffCondition::create(kDoT, 0, 0), std::move(then), {}));
}

// The dash shot's poison at the owner's level of the dash power.
BuildingBlockList dashPoison(int32_t stacksWord)
{
    // The parameter is the index of a design word, not a number of stacks: 22 means "as many
    // stacks as word 22 says". The poison goes to the actor the shot's trigger is handling.
    G::ApplyBuffParams poison = G::ApplyBuffParams::forShot(kDoT);
    poison.mDuration = G::makeFloatValue(DesignRows::powerWord(kDoTRecord, 12));
    poison.mStacks = G::makeIntValue(intWord(kDashRecord, uint32_t(stacksWord)));
    poison.mTarget = G::kShotTargetContextActor;
    BuildingBlockList list;
    appendShotBlock(list, "SB_ApplyBuff", &poison);
    return list;
}

// The shot counterpart of ifBlock. Shot triggers run their own family of blocks, so the choice has
// to be built as "SB_If". Both lists are moved in, and an empty else list does nothing.
BuildingBlockList shotChoice(G::BlockCondition* condition, BuildingBlockList thenList, BuildingBlockList elseList)
{
    G::IfParams choice;
    choice.mpCondition = condition;
    choice.mThen = std::move(thenList);
    choice.mElse = std::move(elseList);
    BuildingBlockList list;
    appendShotBlock(list, "SB_If", &choice);
    return list;
}

void buildDashShot(G::CShot* shot, void* presentation)
{
    // The presentation is optional and handled apart from the shot, so either may be null without
    // stopping the other.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = "";
        visuals->mTint.r = 50;
        visuals->mTint.g = 200;
        visuals->mTint.b = 0;
    }
    if (!shot)
        return;
    // The shot is attached to its owner's body, so the poisoning area moves along with the dash
    // instead of flying off. Without an owner it gets no motion, but still has its radius,
    // lifetime and triggers.
    if (G::CActor* owner = shot->getOwner()) {
        if (auto* motion = G::createShotMotion<G::AttachedShotMotion>(shot))
            motion->attach(shot, owner, "CenterBody");
    }
    shot->setRadius(DesignRows::powerWord(kDashRecord, 4));
    shot->setLifetime(0.3f);
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        shot->addTrigger(hit);
        // Highest level first, as the conditions mean "at least": an owner at level 2 fails the
        // test for 3, passes the test for 2 and poisons with word 22. Whatever remains uses word
        // 21.
        BuildingBlockList lower =
            shotChoice(ShotOwnerHasBuffCondition::create(kDash, 2, 0), dashPoison(22), dashPoison(21));
        BuildingBlockList ladder =
            shotChoice(ShotOwnerHasBuffCondition::create(kDash, 3, 0), dashPoison(23), std::move(lower));
        hit->mBlocks.appendList(ladder);
    }
    // Reaching the end of the 0.3 second lifetime detonates the shot.
    if (auto* expire = addShotTrigger<G::ShotTrigger_Expire>(shot)) {
        ShotDetonateParams detonate;
        appendShotBlock(expire->mBlocks, "SB_Detonate", &detonate);
    }
    shot->setMarked(1);
}

// ---- the tool powers ------------------------------------------------------------

template <int Tool>
void buildToolMarker(G::CBuff* buff)
{
    // The template argument chooses the tool at compile time: 1 gives the shurikens' alias, any
    // other value the canister's. The swap is added to the while-held script, so it is tied to
    // holding the marker. For the canister the marker's stack count is also the tool's level.
    prologue(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
    if (!script)
        return;
    G::AbilityKeyPairParams swap("tool", Tool == 1 ? "tool_ooze_1" : "tool_ooze_2");
    Steps::block(script, G::BB_SwapAbilityAlias::kHash, &swap);
}

using PowerTools::abilityOwner;
using PowerTools::ownerPoint;

// Actors with the do-not-target marker are left out because this query chooses whom to aim at. The
// canister's query has no such exclusion and takes in everyone in its circle.
void fanTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    PowerTools::ownersEnemiesAround(query, abilityOwner(context), DesignRows::powerWord(kOozeShurikensRecord, 4));
    query.addExcludedBuff(kDoNotTarget, true);
}

void canisterTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    PowerTools::ownersEnemiesAround(query, abilityOwner(context), DesignRows::powerWord(kCanisterRecord, 4));
}

// The level comes from the marker on the ability's owner, read when the ability runs. Without an
// owner it is 0, and both the stacks and the damage below become 0.
int32_t canisterLevel(G::TimelineContext& context)
{
    return levelOn(context.getOwnerActor(), kCanisterMarker);
}
ValueWord canisterStacks(G::TimelineContext& context)
{
    return ValueWord::ofInt(intRowAt(kCanisterRecord, 21, canisterLevel(context)));
}
ValueWord canisterDamage(G::TimelineContext& context)
{
    return ValueWord::ofFloat(rowAt(kCanisterRecord, 9, canisterLevel(context)));
}

} // namespace

std::array<float, 7> oozeFanAngles(float step) { return PowerTools::starFanAngles(step); }

namespace {

// A timeline that runs from top to bottom: lock, wind up, choose a target, throw, unlock. The two
// waits add up to 0.3 seconds of locked abilities, and the lock at the top needs its matching
// release at the end.
void buildOozeShurikens(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    Steps::sound3D(list, kOozeShurikenSound);
    {
        G::Timeline free;
        G::FacingParams facing;
        Steps::add(free, hashFnv1a("AB_SetFacingDirection"), &facing);
        Steps::playAnimation(free, kShurikenThrowAnimation, 0x2);
        PowerTools::unlessExclusive(list, free);
    }
    Steps::wait(list, 0.2f);
    // The target is chosen after the wind-up, so it reflects where enemies stand when the stars
    // leave. One target is enough, as the fan is aimed as a whole.
    G::SelectActorsParams select;
    select.setCircleFilter(&fanTargets, kTargetableOption);
    select.setMaxCount(1);
    select.mpfnSortPoint = &ownerPoint;
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    // The angle step comes from the common star record, not from this tool's own, so changing it
    // there changes this fan as well.
    const float step = DesignRows::powerWord(kStarRecord, 17);
    G::Timeline aimed;
    G::Timeline ahead;
    PowerTools::appendStarFan(aimed, step, G::ShootProjectileParams::kAimAtSelectedActors);
    PowerTools::appendStarFan(ahead, step, G::ShootProjectileParams::kAimAlongFacing);
    // Both fans are built in advance and the selection count picks one at run time: aimed at the
    // selected enemy, or along the owner's facing when there is none.
    Steps::branch(list, Steps::selectionCount(0, 0), aimed, ahead);
    Steps::wait(list, 0.1f);
    Steps::lockAbilities(list, false);
}

void buildUnstableCanister(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    Steps::sound3D(list, kCanisterSound);
    {
        G::Timeline free;
        Steps::playAnimation(free, kCanisterAnimation, 0x2);
        PowerTools::unlessExclusive(list, free);
    }
    Steps::wait(list, 0.2f);
    // The splash uses word 4 as its radius, as canisterTargets does, so what is seen matches what
    // is hit. It stays where it started and does not follow the owner.
    G::PfxParams splash;
    splash.setPath(kWaterExplosion)
        .setAttachOrigin()
        .setDuration(1.5f)
        .setColorFloat(kAcidR, kAcidG, kAcidB)
        .setRadius(DesignRows::powerWord(kCanisterRecord, 4))
        .setFollow(false)
        .setParentToActor(false);
    Steps::playPfx(list, splash);
    Tools::appendNotifyAbilityUsed(list);
    // No maximum count is set, so the poison and the damage reach the whole circle. Both blocks
    // share this one selection, which is cleared after them.
    G::SelectActorsParams select;
    select.setCircleFilter(&canisterTargets, 0);
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    // The poison first: the burst's own damage finds it.
    G::ApplyBuffParams poison(kDoT);
    poison.mDuration = G::makeFloatValue(DesignRows::powerWord(kDoTRecord, 12));
    poison.mStacks.setCallback(&canisterStacks);
    poison.mTarget = G::kTargetsSelection;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &poison);
    DealDamageParams damage;
    damage.init();
    G::TypedValue32 amount;
    // The damage is looked up by level when the block runs: words 9 to 11 for levels 1 to 3.
    amount.setCallback(&canisterDamage);
    damage.setAmount(amount).setDamageFlags(kCanisterFlags);
    damage.mTargetChoice = 1;
    Steps::add(list, hashFnv1a("AB_DealDamage"), &damage);
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    Steps::wait(list, 0.1f);
    Steps::lockAbilities(list, false);
}

// Gives the line effect buff a definition without behaviour, so that its name still has an entry
// in the table.
void buildNothing(G::CBuff*) {}

// Shots, abilities and buffs refer to each other by name or by its hash, so a name changed here
// must also change in the constants and calls above. Several powers may share one builder. The
// table is not const because linking takes a mutable span.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Ooze_OnHit_Effect_Payload", &buffThunk<&buildHitMarkPayload>, nullptr},
    {"Buff_Ooze_OnHit_Effect_Control", &buffThunk<&buildHitMarkControl>, nullptr},
    {"Buff_Ooze_DoT", &buffThunk<&buildPoison>, nullptr},
    {"Buff_Ooze_006_LivingIngredients_LineEffect", &buffThunk<&buildNothing>, nullptr},
    {"Buff_Ooze_001_OozeAttack", &buffThunk<&buildOozeAttack>, nullptr},
    {"Buff_Ooze_002_OozeStrike", &buffThunk<&buildOozeStrike>, nullptr},
    {"Buff_Ooze_003_OozeDash", &buffThunk<&buildOozeDash>, nullptr},
    {"Buff_Ooze_004_OozeAbilities", &buffThunk<&buildOozeAbilities>, nullptr},
    {"Buff_Ooze_005_ChunkyMixture", &buffThunk<&buildMarkerPower>, nullptr},
    {"Buff_Ooze_006_LivingIngredients", &buffThunk<&buildMarkerPower>, nullptr},
    {"Buff_Ooze_007_Potency", &buffThunk<&buildMarkerPower>, nullptr},
    {"Buff_Ooze_008_ShelfLife", &buffThunk<&buildShelfLife>, nullptr},
    {"Buff_Ooze_009_Goo", &buffThunk<&buildGoo>, nullptr},
    {"Buff_Ooze_010_Goodbye", &buffThunk<&buildMarkerPower>, nullptr},
    {"Buff_Ooze_011_CatalyticConsequence", &buffThunk<&buildCatalytic>, nullptr},
    {"Buff_Ooze_012_UnfortunateOdor", &buffThunk<&buildMarkerPower>, nullptr},
    {"Buff_Ooze_013_SpecialSpice", &buffThunk<&buildMarkerPower>, nullptr},
    {"BuffMarker_Ability_Ooze_001_OozeShurikens", &buffThunk<&buildToolMarker<1>>, nullptr},
    {"BuffMarker_Ability_Ooze_002_UnstableCanister", &buffThunk<&buildToolMarker<2>>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {"Shot_Ooze_Tether", &shotThunk<&buildTether>, nullptr},
    {"Shot_Ooze_OozeDash", &shotThunk<&buildDashShot>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {"Ability_Ooze_001_OozeShurikens", &abilityThunk<&buildOozeShurikens>, nullptr},
    {"Ability_Ooze_002_UnstableCanister", &abilityThunk<&buildUnstableCanister>, nullptr},
};

// Links the three tables from a constructor, so it happens during static initialisation. The order
// of that between source files is not fixed, which is why the statics are initialised here first
// and not assumed to be ready.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Keep this below the tables: objects in one source file are initialised from top to bottom, and
// the constructor uses all three.
const Linker gLinker;

// Lists the same records as the hashed constants at the top, in the same order. A hash cannot be
// turned back into its name, so a record added there has to be added here as well.
constexpr const char* kRecordNames[] = {
    "*Buff_Ooze_DoT*",
    "*Buff_Ooze_005_ChunkyMixture*",
    "*Buff_Ooze_006_LivingIngredients*",
    "*Buff_Ooze_007_Potency*",
    "*Buff_Ooze_010_Goodbye*",
    "*Buff_Ooze_012_UnfortunateOdor*",
    "*Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion*",
    "*Buff_Mixed_011_Ooze_Water_SolutionToPollution*",
    "*PermaUpgrade_Combat_015_StickySubstances*",
    "*Buff_Astral_021_EternalDarkness*",
    "*Buff_Ooze_001_OozeAttack*",
    "*Buff_Ooze_002_OozeStrike*",
    "*Buff_Ooze_003_OozeDash*",
    "*Buff_Ooze_004_OozeAbilities*",
    "*Buff_Ooze_009_Goo*",
    "*Buff_Ooze_011_CatalyticConsequence*",
    "*Ability_Ooze_001_OozeShurikens*",
    "*Ability_Ooze_002_UnstableCanister*",
    "*Shot_Shuriken*",
};

} // namespace

float poisonDuration(G::CActor* bestower)
{
    // The extra seconds apply at exactly one stack of Solution to Pollution, not at one or more.
    const float solution = levelOn(bestower, kSolution) == 1 ? DesignRows::powerWord(kSolutionRecord, 13) : 0.0f;
    const float base = DesignRows::powerWord(kDoTRecord, 12) + solution;
    const int32_t sticky = levelOn(bestower, kSticky);
    // readF32 takes a byte offset, so word 18 is written as 18 x 4 = 72. This bonus is multiplied
    // by the level, while Eternal Darkness below picks a separate word for each level, 17 to 19.
    const float perSticky =
        sticky != 0 ? DesignRows::anyRecord(0, kStickyRecord).readF32(18 * 4) : 0.0f;
    const int32_t eternal = levelOn(bestower, kEternalDarkness);
    const float darkness = eternal >= 1 && eternal <= 3 ? DesignRows::powerWord(kEternalDarknessRecord, 16 + uint32_t(eternal)) : 0.0f;
    return (1.0f + float(sticky) * perSticky + darkness) * base;
}

// Runs in the poison's own context, so the powers that count are those of the actor who applied
// it, not those of the bearer.
ValueWord poisonDurationValue(EvalContext& context) { return ValueWord::ofFloat(poisonDuration(bestowerOf(context))); }

// Multiplies the hero's per-stack damage by the target's stacks, limited by the Chunky Mixture
// cap. At 10 per stack, 8 stacks and a cap of 5 it gives 50. With nothing selected the target is
// null, its stacks are 0 and so is the result.
float catalyticAmount(EvalContext& context)
{
    G::CActor* hero = context.getBearer();
    const float perStack = rowAt(kCatalyticRecord, 9, levelOn(hero, kCatalytic));
    G::CActor* target =
        context.mSelection.count() > 0 ? G::componentAs<G::CActor>(context.mSelection.actorAt(0)) : nullptr;
    const int32_t stacks = levelOn(target, kDoT);
    const int32_t chunky = levelOn(hero, kChunky);
    // Here level 3 has a limit too, word 23, although stackCap reports none for it: the poison may
    // grow beyond that number, but the payout counts no more stacks than this. Levels outside 1 to
    // 3 use word 20.
    const int32_t cap = intWord(kChunkyRecord, chunky >= 1 && chunky <= 3 ? 20 + uint32_t(chunky) : 20);
    return perStack * float(stacks < cap ? stacks : cap);
}

// Level 0 is a valid input, the cap without Chunky Mixture, and reads word 20. Level 3 returns -1
// for "no cap", which capAt turns into an empty list, as it does any value of 0 or less.
int32_t stackCap(int32_t chunkyLevel)
{
    if (chunkyLevel < 0 || chunkyLevel > 2)
        return -1;
    return intWord(kChunkyRecord, 20 + uint32_t(chunkyLevel));
}

std::span<const char* const> recordNames() { return kRecordNames; }

// The spans point into the static tables above, so they stay valid for the whole run and copy
// nothing.
UnitLinks links() { return {gBuffs, gShots, gAbilities}; }

} // namespace Kiv::Solvane::OozePowers
