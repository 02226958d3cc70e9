/*
 * Builds the buffs of the powers that join two families and registers them with the engine at
 * start-up. A builder runs once per definition and only lays out triggers with their block lists;
 * the value callbacks it hands over run later, when a block needs an amount or a test in the live
 * context. Numbers come from design records by word index, so a word read in a builder is set when
 * the buff is built, while one read in a callback is read again at each use. Powers with a payload
 * put a second buff on the hero, and that buff carries the effect. Hits dealt here carry flag bits
 * that the triggers filter on, and this is what stops an answer from setting off another answer.
 * The arithmetic that needs no context sits in plain functions at the end, which the callbacks
 * call.
 */
#include "Common/Behaviors/Powers/Powers_Mixed.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Behaviors/Powers/Powers_Metal.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <utility>

namespace Kiv::Solvane::MixedPowers {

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
constexpr uint32_t kDarkFlameRecord = hashFnv1a("*Buff_Mixed_001_ADark_Flame_DarkFlame*");
// The asterisks belong to the hashed key: a design record is looked up by its name with them, a
// buff by its bare name, so the two kinds of hash are not interchangeable.
constexpr uint32_t kFinisherRecord = hashFnv1a("*Buff_Mixed_002_ADark_Ninja_Finisher*");
constexpr uint32_t kLightHammerRecord = hashFnv1a("*Buff_Mixed_003_ALight_Zhelk_LightHammer*");
constexpr uint32_t kBrightSpringRecord = hashFnv1a("*Buff_Mixed_004_ALight_Water_BrightSpring*");
constexpr uint32_t kFrostfireRecord = hashFnv1a("*Buff_Mixed_007_Flame_Water_Frostfire*");
constexpr uint32_t kSlipperyRecord = hashFnv1a("*Buff_Mixed_008_Ninja_Ooze_Slippery*");
constexpr uint32_t kRevolutionRecord = hashFnv1a("*Buff_Mixed_009_Ninja_Zhelk_Revolution*");
constexpr uint32_t kHushRecord = hashFnv1a("*Buff_Mixed_010_Ooze_Zhelk_HushOfTheMarrow*");
constexpr uint32_t kShatterRecord = hashFnv1a("*Buff_Mixed_012_Zhelk_Water_Shatter*");
constexpr uint32_t kShockingRecord = hashFnv1a("*Buff_Mixed_013_Metal_Zhelk_Shocking*");
constexpr uint32_t kCriticalFlowRecord = hashFnv1a("*Buff_Mixed_014_Metal_Flame_CriticalFlow*");
constexpr uint32_t kCascadeDriveRecord = hashFnv1a("*Buff_Mixed_015_Metal_Water_CascadeDrive*");
constexpr uint32_t kSavorRecord = hashFnv1a("*PermaUpgrade_Combat_002_SavorTheFlavor*");

// Buffs this code tests for, applies or cancels by hash. The Critical Flow and Cascade Drive ones
// are also passed by address as template arguments, so they have to stay objects at namespace
// scope.
constexpr uint32_t kDarkness = hashFnv1a("Buff_PlayerFacing_Darkness");
constexpr uint32_t kAdrenalinePayload = hashFnv1a("Buff_Ninja_011_Adrenaline_Payload");
constexpr uint32_t kSavor = hashFnv1a("Buff_PermaUpgrade_Combat_002_SavorTheFlavor");
constexpr uint32_t kCriticalFlow = hashFnv1a("Buff_Mixed_014_Metal_Flame_CriticalFlow");
constexpr uint32_t kCascadeDrive = hashFnv1a("Buff_Mixed_015_Metal_Water_CascadeDrive");
constexpr uint32_t kCriticalFlowStack = hashFnv1a("Buff_Mixed_014_Metal_Flame_CriticalFlow_Stack");
constexpr uint32_t kCascadeDriveStack = hashFnv1a("Buff_Mixed_015_Metal_Water_CascadeDrive_Stack");

// Trackers are kept as names rather than hashes because the prologue and the charge power shape
// both take strings.
constexpr const char* kAstral = "Buff_PowerCountTracker_Astral";
constexpr const char* kFlame = "Buff_PowerCountTracker_Flame";
constexpr const char* kNinja = "Buff_PowerCountTracker_Ninja";
constexpr const char* kOoze = "Buff_PowerCountTracker_Ooze";
constexpr const char* kZhelk = "Buff_PowerCountTracker_Zhelk";
constexpr const char* kWater = "Buff_PowerCountTracker_Water";
constexpr const char* kRobotics = "Buff_PowerCountTracker_Robotics";

// Element bits of the damage flags. The triggers below filter on them, and the hits dealt here
// carry them too: Frostfire's flame answer 0x10440000 contains 0x400000, and Shocking's hit
// 0x2040000 contains 0x2000000.
constexpr uint64_t kFlameBit = 0x400000;
constexpr uint64_t kWaterBit = 0x1000000;
constexpr uint64_t kElectricBit = 0x2000000;
// The answers' bits: a trigger that excludes them never answers an answer.
constexpr uint64_t kAnswerBits = 0x50000000;

constexpr const char* kShockEffect = "build://Effects/Common/Energy/Energy_Explosion/Energy_Explosion.pfx";
constexpr const char* kShockSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Zhelk_Stun";

// The tool slots Slippery's payload refills, behind "special" and "tool".
constexpr const char* kToolAliases[] = {
    "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4", "tool_common_5", "tool_common_6",
    "tool_flame_1",  "tool_flame_2",  "tool_ninja_1",  "tool_ninja_2",  "tool_water_1",  "tool_water_2",
    "tool_ooze_1",   "tool_ooze_2",   "tool_zhelk_1",  "tool_zhelk_2",  "tool_metal_1",  "tool_metal_2",
};

// Reads the row at the moment of the call. Called from a builder, the number is baked into the
// block; called from a value callback, it is looked up each time.
float word(uint32_t record, uint32_t index) { return DesignRows::powerWord(record, index); }

// Word (first + level - 1) of the record for levels 1 to 3; 0 otherwise.
float rowAt(uint32_t record, uint32_t first, int32_t level)
{
    // With first at 9, level 2 reads word 10 and level 3 word 11. The range test comes before the
    // cast, so a level of 0 or less cannot wrap to a huge unsigned index.
    return level >= 1 && level <= 3 ? word(record, first + uint32_t(level - 1)) : 0.0f;
}

// A missing actor reads as 0, which lets the bonus callbacks skip their own null checks: their
// product simply becomes 0. Tests that would pass on zeros must still check the actor themselves.
float attribute(G::CActor* actor, uint32_t index) { return actor ? G::getAttributeVector(actor, index).x : 0.0f; }

// The damaged actor of a damage context: its first actor of interest, or
// the target of its damage record.
G::CActor* damagedActor(EvalContext& context)
{
    // The first actor of interest wins; the damage record is only the fallback. The result can be
    // null, when there is neither an actor nor a record.
    if (context.mpFirstActor)
        return context.mpFirstActor;
    // The const_cast is there because the handle is resolved through a non-const reference while
    // the record is viewed as const; the record itself is not meant to change here.
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    return damage ? G::componentAs<G::CActor>(const_cast<G::WeakHandle&>(damage->mTarget).resolve()) : nullptr;
}

// Called first by the main powers' builders, before they add triggers of their own. Payload and
// stack buffs leave it out, so they neither count as powers nor hold trackers. Shocking leaves it
// out as well, because the charge power shape brings its own prologue.
void mainPrologue(G::CBuff* buff, uint32_t category, std::initializer_list<PowerShapes::Held> trackers)
{
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, category);
    PowerShapes::appendWhileHeld(buff, 0, trackers);
}

// Two operations are in use here: 0 takes a flat amount computed from health, 2 takes a bare
// record word, negated for a reduction. Swapping them would turn a fraction into a flat amount or
// the reverse.
BuildingBlockList modifyDamage(int32_t operation, const G::TypedValue32& amount)
{
    ModifyValueParams params;
    params.mOperation = operation;
    params.mValue = amount;
    return blocks("BB_ModifyDamageInstance", &params);
}

// Wraps a function so that the amount is worked out in the context of the running block instead of
// being settled at build time. Needed wherever the value depends on the bearer, the target or the
// level.
G::TypedValue32 callback(ValueWord (*function)(EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

// The damage on the actor of interest, cleared behind.
BuildingBlockList answerOnDamaged(ValueWord (*amount)(EvalContext&), uint64_t flags)
{
    // The damage goes to whatever is selected, so the selection has to come first. The clear at
    // the end keeps later blocks from acting on the same actor.
    G::ActorOfInterestParams interest{0};
    const DealDamageParams damage = selectionDamage(amount, flags);
    BuildingBlockList list;
    HeroBlockLists::appendNamedBlocks(list, {{"BB_SelectActorOfInterest", &interest},
                                             {"BB_DealDamage", &damage},
                                             {"BB_ClearSelection", nullptr}});
    return list;
}

// ---- damage modifiers and answers ---------------------------------------------

void buildDarkFlame(G::CBuff* buff)
{
    // Dark Flame raises flame hits on a target that has Darkness. The trigger excludes no bits, so
    // Frostfire's flame answer, which carries the flame bit, matches this filter too.
    mainPrologue(buff, BuffCategory::kMixed, {{kAstral}, {kFlame}});
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kFlameBit, 0, 0, true, false)))
        script->addBlocks(ifBlock(OtherActorHasBuffCondition::create(kDarkness, 0, 0),
                                  modifyDamage(2, G::makeFloatValue(word(kDarkFlameRecord, 17))), {}));
}

bool finisherTest(EvalContext& context)
{
    G::CActor* target = damagedActor(context);
    // This check cannot be dropped: without a target every attribute would read 0, and finisherDue
    // would compare 0 >= 0 and report true.
    if (!target)
        return false;
    return finisherDue(attribute(target, kAttributeHealth), attribute(target, kAttributeBarrier),
                       attribute(target, kAttributeHealthMax), attribute(target, kAttributeBarrierMax));
}

ValueWord finisherAmount(EvalContext& context)
{
    // Finds the target and reads its attributes again rather than reusing what the test saw, so
    // the amount follows the health and barrier at the moment the damage is dealt.
    G::CActor* target = damagedActor(context);
    return ValueWord::ofFloat(target ? finisherDamage(attribute(target, kAttributeHealth),
                                                      attribute(target, kAttributeBarrier),
                                                      attribute(target, kAttributeHiddenArmorAdditive))
                                     : 0.0f);
}

void buildFinisher(G::CBuff* buff)
{
    mainPrologue(buff, BuffCategory::kMixed, {{kAstral}, {kNinja}});
    // The excluded bit is the one the finishing hit itself carries. Without it, a finishing hit
    // that leaves the target under the threshold could trigger the next one.
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, 0x2004, kFinisherFlags)))
        script->addBlocks(ifBlock(FunctionCondition::create(&finisherTest),
                                  answerOnDamaged(&finisherAmount, kFinisherFlags), {}));
}

ValueWord lightHammerBonus(EvalContext& context)
{
    // Scales with the hero's own maximum health, not the target's: a word of 0.05 and 200 maximum
    // health add a flat 10 to the hit.
    return ValueWord::ofFloat(word(kLightHammerRecord, 17) * attribute(context.getBearer(), kAttributeHealthMax));
}

void buildLightHammer(G::CBuff* buff)
{
    mainPrologue(buff, BuffCategory::kMixed, {{kAstral}, {kZhelk}});
    // Filters on the electric bit alone and excludes nothing, so the Shocking and Shatter payload
    // hits, which both carry that bit, match as well.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kElectricBit, 0, 0, true, false)))
        script->addBlocks(modifyDamage(0, callback(&lightHammerBonus)));
}

ValueWord revolutionBonus(EvalContext& context)
{
    // Here the target's size counts, barrier included: a word of 0.02 against 300 maximum health
    // and 100 maximum barrier adds a flat 8. Without a target both reads give 0, and so does the
    // bonus.
    G::CActor* target = damagedActor(context);
    return ValueWord::ofFloat(word(kRevolutionRecord, 17) *
                              (attribute(target, kAttributeHealthMax) + attribute(target, kAttributeBarrierMax)));
}

void buildRevolution(G::CBuff* buff)
{
    mainPrologue(buff, BuffCategory::kMixed, {{kNinja}, {kZhelk}});
    // The excluded mask 0x40000800 contains Finisher's bit 0x40000000, so a finishing hit gets no
    // Revolution bonus on top.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0x2, 0, 0x40000800, true, false)))
        script->addBlocks(modifyDamage(0, callback(&revolutionBonus)));
}

void buildHushOfTheMarrow(G::CBuff* buff)
{
    mainPrologue(buff, BuffCategory::kMixed, {{kOoze}, {kZhelk}});
    // The only modifier here that passes the last two trigger arguments the other way round and
    // negates its word: a word of 0.15 goes in as -0.15.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0, false, true)))
        script->addBlocks(modifyDamage(2, G::makeFloatValue(-word(kHushRecord, 17))));
}

// Word 17 of the triggering damage's final amount; 0 without a damage.
ValueWord frostfireAmount(EvalContext& context)
{
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    return ValueWord::ofFloat(damage ? word(kFrostfireRecord, 17) * damage->amount() : 0.0f);
}

void buildFrostfire(G::CBuff* buff)
{
    mainPrologue(buff, BuffCategory::kMixed, {{kFlame}, {kWater}});
    // Each element is answered with the other, and the flame answer carries the very bit the
    // second trigger listens for. Only the exclusion of the answer bits stops the two from
    // answering each other without end. With a word of 0.3, a water hit of 50 draws a flame hit of
    // 15; a hit carrying both element bits draws both answers.
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kWaterBit, 0, kAnswerBits)))
        script->addBlocks(answerOnDamaged(&frostfireAmount, kFrostfireFlameFlags));
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kFlameBit, 0, kAnswerBits)))
        script->addBlocks(answerOnDamaged(&frostfireAmount, kFrostfireWaterFlags));
}

// ---- helpers ------------------------------------------------------------------

void buildBrightSpring(G::CBuff* buff)
{
    mainPrologue(buff, BuffCategory::kMixed, {{kAstral}, {kWater}});
    // Each matching hit puts the payload on the hero, and the heal happens in the payload's apply
    // handler, not here.
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x1, 0, 0))) {
        const G::ApplyBuffParams payload =
            applyRecord("Buff_Mixed_004_ALight_Water_BrightSpring_Payload", 0.1f, kTargetBearer);
        add(script, "BB_ApplyBuff", &payload);
    }
}

ValueWord brightSpringHeal(EvalContext& context)
{
    // The permanent upgrade's record read by its word, as the hero's perks
    // read it.
    const float savor = DesignRows::anyRecord(0, kSavorRecord).readF32(18 * 4) *
                        float(UpgradeValues::stacksOf(context.getBearer(), kSavor));
    return ValueWord::ofFloat(word(kBrightSpringRecord, 17) * (1.0f + savor));
}

ValueWord healMultiplier(EvalContext& context) { return ValueWord::ofFloat(RunModifiers::plunderedPizzaFactor(context)); }

void buildBrightSpringPayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // The amount and the run modifier go in as two separate callbacks, so both are evaluated when
    // the heal is given.
    G::BuffModifyResourceParams heal;
    heal.mTargets = kTargetBearer;
    heal.mAttributeIndex = kAttributeHealth;
    heal.mAmount.setCallback(&brightSpringHeal);
    heal.mFactor.setCallback(&healMultiplier);
    add(script, "BB_ModifyResource", &heal);
}

void buildSlippery(G::CBuff* buff)
{
    mainPrologue(buff, BuffCategory::kMixed, {{kNinja}, {kOoze}});
    // Polls the adrenaline every 0.2 s instead of listening for a change. This also brings the
    // payload back after a hit has cancelled it: if the adrenaline condition still holds, the next
    // tick applies it again.
    G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.2f), 0));
    if (!script)
        return;
    G::ApplyBuffParams payload("Buff_Mixed_008_Ninja_Ooze_Slippery_Payload");
    payload.mTarget = kTargetBearer;
    script->addBlocks(ifBlock(make<BearerHasBuffCondition>(kAdrenalinePayload, -1, uint8_t(0)),
                              blocks("BB_ApplyBuff", &payload), {}));
}

ValueWord slipperySpecialRefill(EvalContext& context)
{
    // Special and tool refills share word 17 but are scaled by different run modifiers, which is
    // why there are two callbacks.
    return ValueWord::ofFloat(word(kSlipperyRecord, 17) * RunModifiers::specialsFactor(context.getBearer()));
}

ValueWord slipperyToolRefill(EvalContext& context)
{
    return ValueWord::ofFloat(word(kSlipperyRecord, 17) * RunModifiers::utilityFactor(context.getBearer()));
}

// The amount is passed as a callback, so the run modifiers count as they stand when the refill
// happens. The charge index is 3 for the special, 5 for the tool and -1 for the numbered tool
// aliases.
G::ModifyAbilityChargeParams refill(const char* ability, ValueWord (*amount)(EvalContext&), int32_t chargeIndex)
{
    G::ModifyAbilityChargeParams charge;
    charge.setAbility(hashFnv1a(ability));
    charge.setRefills(callback(amount));
    charge.setGainedSlot(chargeIndex);
    return charge;
}

void buildSlipperyPayload(G::CBuff* buff)
{
    // The speed and cooldown changes last as long as the payload does, so cancelling the payload
    // is enough to take them back; nothing here undoes them by hand.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::ModifyAttributeParams speed;
        speed.mTargets = kTargetBearer;
        speed.mMode = G::ModifyAttributeParams::kModeSlot;
        speed.mAttributeIndex = kAttributeMoveSpeed;
        speed.mSlot = 1;
        speed.mValue = G::makeFloatValue(word(kSlipperyRecord, 16));
        add(script, "BB_ModifyAttribute", &speed);
        for (const char* ability : {"dash", "primary"}) {
            G::ModifyAbilityLimitParams cooldowns = G::ModifyAbilityLimitParams::cooldowns();
            cooldowns.setAbilityName(ability);
            // Negated because the word is a reduction: a word of 0.2 lowers the maximum cooldown
            // of dash and primary by that fraction.
            cooldowns.setFractionOfMaximum(G::makeFloatValue(-word(kSlipperyRecord, 18)));
            add(script, "BB_ModifyAbilityMaxCooldowns", &cooldowns);
        }
    }
    // The refills hang on this event while the payload is held. The name is matched as text, so it
    // must stay equal to the one the sender uses.
    if (G::BuffScript* script =
            handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"))) {
        const G::ModifyAbilityChargeParams special = refill("special", &slipperySpecialRefill, 3);
        const G::ModifyAbilityChargeParams tool = refill("tool", &slipperyToolRefill, 5);
        add(script, "BB_ModifyAbilityCharge", &special);
        add(script, "BB_ModifyAbilityCharge", &tool);
        // The aliases get the same tool amount as "tool" itself, so the refill does not depend on
        // which alias a tool goes by.
        for (const char* alias : kToolAliases) {
            const G::ModifyAbilityChargeParams charge = refill(alias, &slipperyToolRefill, -1);
            add(script, "BB_ModifyAbilityCharge", &charge);
        }
    }
    // A hit taken while guarded (state 0x2000 or 0x4000) keeps it.
    if (G::BuffScript* script = handler(buff, G::ReceiveDamageTrigger())) {
        // Built from the inside out, with the empty branch on the side where a flag is set. With
        // 0x2000 set the outer block does nothing; with only 0x4000 set the inner one does
        // nothing; with neither, the payload is cancelled.
        BuildingBlockList unguarded =
            ifBlock(make<G::ActorFlagsCondition>(uint64_t(0x4000)), {}, blocks("BB_CancelThisBuff", nullptr));
        script->addBlocks(ifBlock(make<G::ActorFlagsCondition>(uint64_t(0x2000)), {}, std::move(unguarded)));
    }
}

// ---- markers --------------------------------------------------------------------

template <const char* const* First, const char* const* Second>
void buildMarker(G::CBuff* buff)
{
    // The power does nothing beyond being held and counted. The trackers arrive as addresses of
    // pointers because a string literal cannot itself be a template argument.
    mainPrologue(buff, BuffCategory::kMixed, {{*First}, {*Second}});
}

void buildShatterPayload(G::CBuff* buff)
{
    // Answers a reapplication as well, unlike the Bright Spring and Shocking payloads, so applying
    // it again while it is still present hits again.
    G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger());
    if (!script)
        return;
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(word(kShatterRecord, 9))).setDamageFlags(kShatterFlags);
    // The struck actor is the one carrying the payload: the bearer is selected, hit and released.
    // The amount is word 9, read when the buff is built.
    damage.mPerSelection = 1;
    HeroBlockLists::appendNamedBlocks(
        script->mBlocks, {{"BB_SelectBearer", nullptr}, {"BB_DealDamage", &damage}, {"BB_ClearSelection", nullptr}});
}

// ---- the metal charge powers ----------------------------------------------------

ValueWord shockingRate(EvalContext& context)
{
    // The amount added to the charge meter at each 0.1 s step while the meter is below full.
    return ValueWord::ofFloat(PowerValues::metalScaledValue(context, kShockingRecord).mValue);
}

void buildShocking(G::CBuff* buff)
{
    const G::ApplyBuffParams payload =
        applyRecord("Buff_Mixed_013_Metal_Zhelk_Shocking_Payload", 0.2f, kTargetBearer);
    // The shape adds the metal prologue, the trackers and the meter handling; this power supplies
    // only its rate and the discharge. The last argument asks for the charge reset behind the
    // payload, so firing spends the full meter.
    MetalPowers::buildChargePowerShape(buff, {kRobotics, kZhelk}, &shockingRate, blocks("BB_ApplyBuff", &payload),
                                       true);
}

// The bearer's enemies (never itself) within the shock's radius.
void shockTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // Both the running buff and its bearer may be missing, and there is then no centre to search
    // around.
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    // The centre is the bearer's position when the filter runs. The radius is the same word 4 that
    // sizes the visual effect, so what is shown and what is hit stay in step.
    query.setCircle(bearer->getPosition(), word(kShockingRecord, 4));
}

// Both callbacks go through the level table, so a level outside 1 to 3 gives a stun of 0 seconds
// and a damage of 0.
ValueWord shockStunSeconds(EvalContext& context) { return ValueWord::ofFloat(shockStun(ownLevel(context))); }
ValueWord shockHit(EvalContext& context) { return ValueWord::ofFloat(shockDamage(ownLevel(context))); }

// One selection serves both the stun and the damage, so the order matters: the selection must
// precede them and the clear must follow. The stun is applied before the damage, so the targets
// are already stunned when the hit lands.
void buildShockingPayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::PfxParams shock;
    shock.setPath(kShockEffect)
        .setJoint("Chest")
        .setRadius(word(kShockingRecord, 4))
        .setKillAtEnd(true)
        .setParentToActor(false);
    G::SelectActorsParams select;
    select.setCircleFilter(&shockTargets, 0);
    G::ApplyBuffParams stun("Buff_PlayerFacing_Stun");
    stun.mTarget = kTargetSelection;
    stun.mDuration.setCallback(&shockStunSeconds);
    G::SoundParams sound;
    sound.setFMODEventPath(kShockSound);
    const DealDamageParams damage = selectionDamage(&shockHit, kShockFlags);
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_PlayPfx", &shock},
                                                        {"BB_SelectActorsFromFilter", &select},
                                                        {"BB_ApplyBuff", &stun},
                                                        {"BB_Sound3D", &sound},
                                                        {"BB_DealDamage", &damage},
                                                        {"BB_ClearSelection", nullptr}});
}

// Critical Flow and Cascade Drive: a stack per charge effect, all cleared on
// entering a room.
template <const uint32_t* Stack>
void buildChargeStacker(G::CBuff* buff)
{
    mainPrologue(buff, BuffCategory::kMetal, {{kRobotics}});
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("ChargeEffectTriggered"))) {
        // The stack buff comes in as a template argument, so both powers share this builder and
        // differ only in the hash they apply and cancel.
        G::ApplyBuffParams stack(*Stack);
        stack.mTarget = kTargetBearer;
        add(script, "BB_ApplyBuff", &stack);
    }
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_OnRoomEnter"))) {
        G::CancelBuffParams cancel;
        // Must name the same buff as the handler above; otherwise stacks would carry over from
        // room to room.
        cancel.mBuff = *Stack;
        cancel.mMode = 1;
        cancel.mTarget = kTargetBearer;
        add(script, "BB_CancelBuff", &cancel);
    }
}

BuildingBlockList stackModifiers(std::initializer_list<uint8_t> attributes, float amount)
{
    // One modifier per attribute, each scaled by the stacks of the buff it sits in: an amount of
    // 0.02 at five stacks gives 0.1 on every attribute listed.
    BuildingBlockList list;
    for (uint8_t index : attributes) {
        G::ModifyAttributeParams modifier;
        modifier.mTargets = kTargetBearer;
        modifier.mMode = G::ModifyAttributeParams::kModeSlot;
        modifier.mAttributeIndex = index;
        modifier.mSlot = 0;
        modifier.mValue = G::makeFloatValue(amount);
        modifier.mbMultiplyByStacks = 1;
        add(list, "BB_ModifyAttribute", &modifier);
    }
    return list;
}

// The stack buff's modifiers, begun again with every new stack: the step
// at the main power's level (as it is when the stack comes), times the
// stacks.
template <const uint32_t* Main, float (*Step)(int32_t)>
void buildStackBuff(G::CBuff* buff, std::initializer_list<uint8_t> attributes)
{
    G::WhileActiveTrigger held;
    // The level is only tested when the while-active script starts, so the restart is what lets an
    // upgrade count. Three stacks at a step of 0.02 give 0.06; if the power then rises to a step
    // of 0.03, the fourth stack gives 4 x 0.03 = 0.12, the older stacks included.
    held.setRestartOnChange();
    G::BuffScript* script = handler(buff, held);
    if (!script)
        return;
    // Level 3 is asked first and level 2 only in its else branch, so a single set of modifiers
    // applies. Level 1's set is also what remains when neither test passes. The three steps are
    // read at build time, which is why the level is chosen by conditions and not by a callback.
    BuildingBlockList lower = ifBlock(make<BearerHasBuffCondition>(*Main, 2, uint8_t(0)),
                                      stackModifiers(attributes, Step(2)), stackModifiers(attributes, Step(1)));
    script->addBlocks(ifBlock(make<BearerHasBuffCondition>(*Main, 3, uint8_t(0)), stackModifiers(attributes, Step(3)),
                              std::move(lower)));
}

void buildCriticalFlowStack(G::CBuff* buff)
{
    // The same step goes to each of these attributes. The primary attack has separate chances for
    // the end of a chain and for its other hits, so both are listed to cover it whole.
    buildStackBuff<&kCriticalFlow, &criticalFlowStep>(
        buff, {kAttributePrimaryNonChainEndCritChance, kAttributePrimaryChainEndCritChance, kAttributeSpecialCritChance,
               kAttributeToolCritChance, kAttributeDashCritChance});
}

void buildCascadeDriveStack(G::CBuff* buff)
{
    buildStackBuff<&kCascadeDrive, &cascadeDriveStep>(buff, {kAttributeMultiHitChance});
}

// Named objects whose addresses are handed to buildMarker as template arguments.
constexpr const char* const kTrackerAstral = kAstral;
constexpr const char* const kTrackerFlame = kFlame;
constexpr const char* const kTrackerNinja = kNinja;
constexpr const char* const kTrackerOoze = kOoze;
constexpr const char* const kTrackerZhelk = kZhelk;
constexpr const char* const kTrackerWater = kWater;

// Payload and stack buffs need entries just as the main powers do. They are applied by name or by
// its hash, so renaming an entry means changing the string at the place that applies it too. The
// table is not const because it is handed to the linking step as a writable span.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mixed_001_ADark_Flame_DarkFlame", &buffThunk<&buildDarkFlame>, nullptr},
    {"Buff_Mixed_002_ADark_Ninja_Finisher", &buffThunk<&buildFinisher>, nullptr},
    {"Buff_Mixed_003_ALight_Zhelk_LightHammer", &buffThunk<&buildLightHammer>, nullptr},
    {"Buff_Mixed_004_ALight_Water_BrightSpring_Payload", &buffThunk<&buildBrightSpringPayload>, nullptr},
    {"Buff_Mixed_004_ALight_Water_BrightSpring", &buffThunk<&buildBrightSpring>, nullptr},
    {"Buff_Mixed_005_Flame_Ninja_TemperedShurikens", &buffThunk<&buildMarker<&kTrackerFlame, &kTrackerNinja>>,
     nullptr},
    {"Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion", &buffThunk<&buildMarker<&kTrackerFlame, &kTrackerOoze>>,
     nullptr},
    {"Buff_Mixed_007_Flame_Water_Frostfire", &buffThunk<&buildFrostfire>, nullptr},
    {"Buff_Mixed_008_Ninja_Ooze_Slippery_Payload", &buffThunk<&buildSlipperyPayload>, nullptr},
    {"Buff_Mixed_008_Ninja_Ooze_Slippery", &buffThunk<&buildSlippery>, nullptr},
    {"Buff_Mixed_009_Ninja_Zhelk_Revolution", &buffThunk<&buildRevolution>, nullptr},
    {"Buff_Mixed_010_Ooze_Zhelk_HushOfTheMarrow", &buffThunk<&buildHushOfTheMarrow>, nullptr},
    {"Buff_Mixed_011_Ooze_Water_SolutionToPollution", &buffThunk<&buildMarker<&kTrackerOoze, &kTrackerWater>>,
     nullptr},
    {"Buff_Mixed_012_Zhelk_Water_Shatter_Payload", &buffThunk<&buildShatterPayload>, nullptr},
    {"Buff_Mixed_012_Zhelk_Water_Shatter", &buffThunk<&buildMarker<&kTrackerZhelk, &kTrackerWater>>, nullptr},
    {"Buff_Mixed_013_Metal_Zhelk_Shocking_Payload", &buffThunk<&buildShockingPayload>, nullptr},
    {"Buff_Mixed_013_Metal_Zhelk_Shocking", &buffThunk<&buildShocking>, nullptr},
    {"Buff_Mixed_014_Metal_Flame_CriticalFlow_Stack", &buffThunk<&buildCriticalFlowStack>, nullptr},
    {"Buff_Mixed_014_Metal_Flame_CriticalFlow", &buffThunk<&buildChargeStacker<&kCriticalFlowStack>>, nullptr},
    {"Buff_Mixed_015_Metal_Water_CascadeDrive_Stack", &buffThunk<&buildCascadeDriveStack>, nullptr},
    {"Buff_Mixed_015_Metal_Water_CascadeDrive", &buffThunk<&buildChargeStacker<&kCascadeDriveStack>>, nullptr},
};

// Does its work in the constructor so that registration happens during static initialisation. The
// game statics are brought up explicitly first, since C++ gives no fixed order between statics of
// different source files. Its one instance must stay below the table it registers.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};
const Linker gLinker;

// The spelling, asterisks included, has to match the strings hashed for the record constants
// above, so a renamed record must be changed in both places.
constexpr const char* kRecordNames[] = {
    "*Buff_Mixed_001_ADark_Flame_DarkFlame*",
    "*Buff_Mixed_002_ADark_Ninja_Finisher*",
    "*Buff_Mixed_003_ALight_Zhelk_LightHammer*",
    "*Buff_Mixed_004_ALight_Water_BrightSpring*",
    "*Buff_Mixed_005_Flame_Ninja_TemperedShurikens*",
    "*Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion*",
    "*Buff_Mixed_007_Flame_Water_Frostfire*",
    "*Buff_Mixed_008_Ninja_Ooze_Slippery*",
    "*Buff_Mixed_009_Ninja_Zhelk_Revolution*",
    "*Buff_Mixed_010_Ooze_Zhelk_HushOfTheMarrow*",
    "*Buff_Mixed_011_Ooze_Water_SolutionToPollution*",
    "*Buff_Mixed_012_Zhelk_Water_Shatter*",
    "*Buff_Mixed_013_Metal_Zhelk_Shocking*",
    "*Buff_Mixed_014_Metal_Flame_CriticalFlow*",
    "*Buff_Mixed_015_Metal_Water_CascadeDrive*",
};

} // namespace

bool finisherDue(float health, float barrier, float maximumHealth, float maximumBarrier)
{
    // The maximums set the bar and the current values are held against it: with a word of 0.1,
    // maximums of 100 and 20 give 12, so a target at 9 health and 3 barrier is due and one at 10
    // and 3 is not.
    return word(kFinisherRecord, 17) * (maximumHealth + maximumBarrier) >= health + barrier;
}

float finisherDamage(float health, float barrier, float hiddenArmour)
{
    // Hidden armour counts in percent: 10 health, 2 barrier and 50 hidden armour give 12 x 1.5 =
    // 18.
    return (health + barrier) * (1.0f + 0.01f * hiddenArmour);
}

float shockDamage(int32_t level) { return rowAt(kShockingRecord, 9, level); }
float shockStun(int32_t level) { return rowAt(kShockingRecord, 13, level); }

float criticalFlowStep(int32_t powerLevel)
{
    // Unlike the shock tables, a level out of range does not give 0 here: level 0 falls to word 17
    // and level 5 to word 19. The stack builder passes only 1, 2 and 3.
    return word(kCriticalFlowRecord, powerLevel >= 3 ? 19 : powerLevel == 2 ? 18 : 17);
}

float cascadeDriveStep(int32_t powerLevel)
{
    return word(kCascadeDriveRecord, powerLevel >= 3 ? 19 : powerLevel == 2 ? 18 : 17);
}

// The returned span points into a static array, so it stays valid for the whole run and the caller
// owns nothing.
std::span<const char* const> recordNames() { return kRecordNames; }

// Exposes the same table the start-up linker registered, not a copy of it.
UnitLinks links() { return {gBuffs}; }

} // namespace Kiv::Solvane::MixedPowers
