/*
 * Builds the permanent combat upgrades as buffs and registers them, with the pizza slice logic and
 * shot, through static tables. A builder runs the shared opening, then attaches handlers whose
 * blocks act when their trigger fires. Numbers reach those blocks in two ways: read from the
 * design record once during the build and multiplied by stacks, or bound as callbacks that are
 * evaluated when the block needs them. The conditions and amounts at the end of the unit are such
 * callbacks. Registration runs from a static initialiser, guarded by a flag.
 */
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Behaviors/Upgrades/PizzaSlices.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::CombatUpgrades {

// The record's plain figure, without any level applied. The callers in this unit bring in the
// level themselves, through the stack multiplier or through ownLevel.
float recordValue(uint32_t record)
{
    return DesignRows::permaUpgrade(0, record).readF32(PermaUpgradeLayout::kBonus);
}

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;

// The asterisks are part of the hashed text of a record key. Buff names are hashed without them,
// so the two kinds of key are not interchangeable.
constexpr uint32_t kHealthRecord = hashFnv1a("*PermaUpgrade_Combat_001_Health*");
constexpr uint32_t kSliceOfLifeRecord = hashFnv1a("*PermaUpgrade_Combat_003_SliceOfLife*");
constexpr uint32_t kOstravelsReviveRecord = hashFnv1a("*PermaUpgrade_Combat_004_OstravelsRevive*");
constexpr uint32_t kShelltasticRecord = hashFnv1a("*PermaUpgrade_Combat_006_Shelltastic*");
constexpr uint32_t kSwiftnessRecord = hashFnv1a("*PermaUpgrade_Combat_007_Swiftness*");
constexpr uint32_t kAttackDamageRecord = hashFnv1a("*PermaUpgrade_Combat_009_AttackDamage*");
constexpr uint32_t kSpecialDamageRecord = hashFnv1a("*PermaUpgrade_Combat_010_SpecialDamage*");
constexpr uint32_t kToolDamageRecord = hashFnv1a("*PermaUpgrade_Combat_011_ToolDamage*");
constexpr uint32_t kCritChanceRecord = hashFnv1a("*PermaUpgrade_Combat_012_CritChance*");
constexpr uint32_t kMechanicalGeniusRecord = hashFnv1a("*PermaUpgrade_Combat_013_MechanicalGenius*");
constexpr uint32_t kFocusedForcesRecord = hashFnv1a("*PermaUpgrade_Combat_014_FocusedForces*");
constexpr uint32_t kPotentSubstancesRecord = hashFnv1a("*PermaUpgrade_Combat_016_PotentSubstances*");

constexpr uint8_t kAttributeHealth = 0;
constexpr uint8_t kAttributeHealthMax = 1;
constexpr uint8_t kAttributeMoveSpeed = 2;
constexpr uint8_t kAttributeBarrier = 18;
constexpr uint8_t kAttributeBarrierMax = 19;
constexpr uint8_t kAttributeCritNonChainEnd = 39;
constexpr uint8_t kAttributeCritChainEnd = 40;
constexpr uint32_t kStatReviveTokens = 229;
constexpr uint64_t kDamagePrimary = 0x1;
constexpr uint64_t kDamageSpecial = 0x4;
constexpr uint64_t kDamageTool = 0x8;
constexpr uint64_t kDamageExcludedFromAttack = 0x800;
// Several bits in one mask, so it belongs in the "any" argument of appendDamageBonus; as "all" it
// would demand every one of these bits on the same hit.
constexpr uint64_t kDamageElemental = 0x7480000;
constexpr uint64_t kDamageStatusEffect = 0x20000000;
constexpr uint32_t kTagThornKeep = 6;

// Comes first in the builders of the upgrades themselves. The slice payload is a helper buff and
// does without it.
void opening(G::CBuff* buff) { O::permanentUpgrade<BuffKind::kCombatUpgrade>(buff); }

// Stores the function and not its result, so level and modifiers are read at the time of use. A
// number placed directly in the parameters would stay as it was when the buff was built.
G::TypedValue32 callbackValue(G::ValueWord (*function)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

// V (read as the buff is built) x L on the attribute's slot, taken again at
// each level change.
void appendLevelAttribute(G::CBuff* buff, std::initializer_list<uint8_t> attributes, uint32_t slot, uint32_t record)
{
    G::WhileActiveTrigger active;
    active.setRestartOnChange();
    G::BuffScript* script = handler(buff, active);
    if (!script)
        return;
    // Read once and shared by all the listed attributes. The stack flag below brings in the level:
    // a record value of 20 at three stacks contributes 60. A changed record reaches the attribute
    // only when the definition is built again.
    const float value = recordValue(record);
    for (uint8_t attribute : attributes) {
        G::ModifyAttributeParams params;
        params.mTargets = kTargetBearer;
        params.mMode = G::ModifyAttributeParams::kModeSlot;
        params.mAttributeIndex = attribute;
        params.mSlot = slot;
        params.mValue = G::makeFloatValue(value);
        params.mbMultiplyByStacks = 1;
        add(script, "BB_ModifyAttribute", &params);
    }
}

// The bearer's hits of the flags (all of `all`, any of `any`, none of
// `excluded`) gain the level value as a bonus fraction.
void appendDamageBonus(G::CBuff* buff, uint64_t all, uint64_t any, uint64_t excluded,
                       G::ValueWord (*amount)(G::EvalContext&))
{
    // The three masks are independent, and callers pass 0 for one they do not use. The attacker
    // test limits the bonus to damage the bearer deals, leaving out damage the bearer takes.
    G::PreDamageTrigger dealt;
    dealt.mFilter.mbAttackerIsBearer = 1;
    dealt.mFilter.mRequiredFlags = all;
    dealt.mFilter.mAnyFlags = any;
    dealt.mFilter.mExcludedFlags = excluded;
    G::BuffScript* script = handler(buff, dealt);
    if (!script)
        return;
    ModifyValueParams bonus;
    bonus.mOperation = 2;
    bonus.mValue = callbackValue(amount);
    add(script, "BB_ModifyDamageInstance", &bonus);
}

// The bearer healed by twice its maximum health: to full.
BuildingBlockList refill()
{
    // The amount is a factor on maximum health, not a number of points: a maximum of 150 asks for
    // 300, which exceeds whatever the bearer can be missing.
    G::BuffModifyResourceParams heal;
    heal.mTargets = kTargetBearer;
    heal.mAttributeIndex = kAttributeHealth;
    heal.mScalingAttributeIndex = kAttributeHealthMax;
    heal.mScaleSource = G::kScaleByBearer;
    heal.mAmount = G::makeFloatValue(2.0f);
    return blocks("BB_ModifyResource", &heal);
}

void buildHealth(G::CBuff* buff)
{
    opening(buff);
    appendLevelAttribute(buff, {kAttributeHealthMax}, 1, kHealthRecord);
    // Three separate events refill the bearer. Only the first application is conditional; a
    // restored progression and a further level refill without a test.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger()))
        script->addBlocks(ifBlock(FunctionCondition::create(&firstLevelRefillCondition), refill(), {}));
    if (G::BuffScript* script = handler(buff, TriggerRelays::onProgressionRestored()))
        script->addBlocks(refill());
    if (G::BuffScript* script = handler(buff, G::OnReapplyTrigger()))
        script->addBlocks(refill());
}

// Must stay equal to the payload's name in gBuffs, where the text is written out a second time.
constexpr const char* kSliceOfLifePayload = "Buff_PermaUpgrade_Combat_003_SliceOfLife_Payload";

void buildSliceOfLife(G::CBuff* buff)
{
    opening(buff);
    G::DeathTrigger kill;
    kill.requireKillerIsBearer();
    G::BuffScript* script = handler(buff, kill);
    if (!script)
        return;
    // The dead actor is made the actor of interest so that the payload, which targets the
    // selection, lands on it and not on the bearer. The list clears that interest again after
    // applying.
    G::ActorOfInterestParams victim{0};
    const G::ApplyBuffParams payload = applyRecord(kSliceOfLifePayload, -1.0f, kTargetSelection);
    BuildingBlockList drop;
    HeroBlockLists::appendInterestApplyClear(drop, &victim, &payload, nullptr);
    // The victim test encloses the chance test, so a random number is drawn only for a victim that
    // qualifies. Swapping them would use up a draw on other kills too and shift the later results
    // of the generator.
    script->addBlocks(ifBlock(FunctionCondition::create(&sliceOfLifeVictimCondition),
                              ifBlock(FunctionCondition::create(&sliceOfLifeChance), std::move(drop), {}), {}));
}

// A pizza slice where the victim died, one of the room's actors.
void buildSliceOfLifePayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // Spawning from a buff on the victim, and not from the bearer's own script, is what puts the
    // slice at the place of death. The spawn callback then adds the slice to the room's actors.
    G::BuffSpawnActorParams spawn;
    spawn.setActor(Archetype::kPickupActor, "*PizzaSliceActor*");
    spawn.setSpawnedCallback(&RoomTransitions::joinRoomActors);
    add(script, "BB_SpawnActor", &spawn);
}

void buildOstravelsRevive(G::CBuff* buff)
{
    opening(buff);
    // This sets the token count outright, so repeated restores end at the same number and do not
    // add up. The purchase handler below increments instead, which keeps the tokens already held
    // and adds one for the new level.
    if (G::BuffScript* script = handler(buff, TriggerRelays::onProgressionRestored())) {
        BuffStatParams tokens;
        tokens.mTargetKind = kTargetBearer;
        tokens.mEntry.make3(kStatReviveTokens, 0, G::TypedValue32())
            .setSecondSource3(callbackValue(&levelValue<kOstravelsReviveRecord>));
        add(script, "BB_SetPlayerStat", &tokens);
    }
    if (G::BuffScript* script = handler(buff, TriggerRelays::onPurchased())) {
        BuffStatParams token;
        token.mTargetKind = kTargetBearer;
        token.mEntry.make(kStatReviveTokens, 0, G::TypedValue32()).setSecondSource(G::makeIntValue(1));
        add(script, "BB_IncPlayerStat", &token);
    }
}

void buildShelltastic(G::CBuff* buff)
{
    opening(buff);
    // The amount is a callback, so each room entry grants barrier for the level held at that
    // moment, independently of when the maximum below was taken.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_NewRoomEntered"))) {
        G::BuffModifyResourceParams barrier;
        barrier.mTargets = kTargetBearer;
        barrier.mAttributeIndex = kAttributeBarrier;
        barrier.mAmount = callbackValue(&levelValue<kShelltasticRecord>);
        add(script, "BB_ModifyResource", &barrier);
    }
    // No refresh: the maximum keeps the amount it had when it was entered.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::ModifyAttributeParams maximum;
        maximum.mTargets = kTargetBearer;
        maximum.mMode = G::ModifyAttributeParams::kModeSlot;
        maximum.mAttributeIndex = kAttributeBarrierMax;
        maximum.mSlot = 0;
        maximum.mValue = callbackValue(&levelValue<kShelltasticRecord>);
        add(script, "BB_ModifyAttribute", &maximum);
    }
}

void buildSwiftness(G::CBuff* buff)
{
    opening(buff);
    appendLevelAttribute(buff, {kAttributeMoveSpeed}, 1, kSwiftnessRecord);
}

BuildingBlockList extraDashes(float amount)
{
    // The amount is added to the maximum number of dash charges, so 2 on top of a maximum of 1
    // allows 3.
    G::ModifyAbilityLimitParams charges;
    charges.setAbilityName("dash");
    charges.setAdd(amount);
    return blocks("BB_ModifyAbilityMaxCharges", &charges);
}

// One, two or three extra dash charges for levels 1, 2 and 3 or more.
void buildDashCharge(G::CBuff* buff)
{
    opening(buff);
    G::WhileActiveTrigger active;
    // The stack tests below choose a branch when the handler is entered. The restart makes a level
    // change choose again; without it a bearer going from level 1 to 2 would keep one extra dash.
    active.setRestartOnChange();
    G::BuffScript* script = handler(buff, active);
    if (!script)
        return;
    const uint32_t self = hashFnv1a("Buff_PermaUpgrade_Combat_008_DashCharge");
    // The highest threshold is tested first because level 3 would also satisfy a test for at least
    // 2. Level 2 fails the first test and passes the second; level 1 fails both and takes the last
    // branch.
    script->addBlocks(ifBlock(BuffStackCondition::create(self, 3, 0), extraDashes(3.0f),
                              ifBlock(BuffStackCondition::create(self, 2, 0), extraDashes(2.0f), extraDashes(1.0f))));
}

void buildAttackDamage(G::CBuff* buff)
{
    opening(buff);
    // A hit with flags 0x1 gains the bonus, while 0x801 does not, because the excluded bit
    // outweighs the primary one. A hit with 0x5 carries both the primary and the special bit and
    // so matches this upgrade and the special damage one.
    appendDamageBonus(buff, kDamagePrimary, 0, kDamageExcludedFromAttack, &levelValue<kAttackDamageRecord>);
}

void buildSpecialDamage(G::CBuff* buff)
{
    opening(buff);
    appendDamageBonus(buff, kDamageSpecial, 0, 0, &levelValue<kSpecialDamageRecord>);
}

void buildToolDamage(G::CBuff* buff)
{
    opening(buff);
    appendDamageBonus(buff, kDamageTool, 0, 0, &levelValue<kToolDamageRecord>);
}

void buildCritChance(G::CBuff* buff)
{
    opening(buff);
    // Both crit attributes receive the same value from one record, so the chance does not depend
    // on whether the hit ends a chain.
    appendLevelAttribute(buff, {kAttributeCritNonChainEnd, kAttributeCritChainEnd}, 0, kCritChanceRecord);
}

void buildMechanicalGenius(G::CBuff* buff)
{
    opening(buff);
    // Listens for an event raised by another buff, so the refill happens when that cooldown
    // instance triggers and not on every attack.
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"));
    if (!script)
        return;
    BuildingBlockList list;
    BehaviorList::appendToolRefills(list, callbackValue(&mechanicalGeniusAmount));
    script->addBlocks(std::move(list));
}

void buildFocusedForces(G::CBuff* buff)
{
    opening(buff);
    appendDamageBonus(buff, 0, kDamageElemental, 0, &levelValue<kFocusedForcesRecord>);
}

void buildPotentSubstances(G::CBuff* buff)
{
    opening(buff);
    // This mask is a single bit, so "any" and "all" would select the same hits.
    appendDamageBonus(buff, 0, kDamageStatusEffect, 0, &levelValue<kPotentSubstancesRecord>);
}

// The names here are the keys by which other code refers to these buffs: the stack tests for
// Health and DashCharge hash the same text, so a rename has to be made in both places. Upgrades
// 002, 005 and 015 run the shared opening alone and attach no handlers of their own here.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PermaUpgrade_Combat_001_Health", &buffThunk<&buildHealth>, nullptr},
    {"Buff_PermaUpgrade_Combat_002_SavorTheFlavor", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_003_SliceOfLife", &buffThunk<&buildSliceOfLife>, nullptr},
    {"Buff_PermaUpgrade_Combat_003_SliceOfLife_Payload", &buffThunk<&buildSliceOfLifePayload>, nullptr},
    {"Buff_PermaUpgrade_Combat_004_OstravelsRevive", &buffThunk<&buildOstravelsRevive>, nullptr},
    {"Buff_PermaUpgrade_Combat_005_AstralRejuvenation", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_006_Shelltastic", &buffThunk<&buildShelltastic>, nullptr},
    {"Buff_PermaUpgrade_Combat_007_Swiftness", &buffThunk<&buildSwiftness>, nullptr},
    {"Buff_PermaUpgrade_Combat_008_DashCharge", &buffThunk<&buildDashCharge>, nullptr},
    {"Buff_PermaUpgrade_Combat_009_AttackDamage", &buffThunk<&buildAttackDamage>, nullptr},
    {"Buff_PermaUpgrade_Combat_010_SpecialDamage", &buffThunk<&buildSpecialDamage>, nullptr},
    {"Buff_PermaUpgrade_Combat_011_ToolDamage", &buffThunk<&buildToolDamage>, nullptr},
    {"Buff_PermaUpgrade_Combat_012_CritChance", &buffThunk<&buildCritChance>, nullptr},
    {"Buff_PermaUpgrade_Combat_013_MechanicalGenius", &buffThunk<&buildMechanicalGenius>, nullptr},
    {"Buff_PermaUpgrade_Combat_014_FocusedForces", &buffThunk<&buildFocusedForces>, nullptr},
    {"Buff_PermaUpgrade_Combat_015_StickySubstances", &buffThunk<&O::permanentUpgrade<BuffKind::kCombatUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Combat_016_PotentSubstances", &buffThunk<&buildPotentSubstances>, nullptr},
    {"Buff_ShootPizzaSlice", &buffThunk<&PizzaSlices::buildShootPizzaSlice>, nullptr},
};
G::DefinitionListNode gLevelLogic[] = {
    {"PizzaSliceActor", &levelLogicThunk<&PizzaSlices::buildSliceLogic>, nullptr},
    {"PizzaSliceActor_Large", &levelLogicThunk<&PizzaSlices::buildLargeLogic>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {"Buff_PizzaSliceActor_Shot", &shotThunk<&PizzaSlices::buildPizzaShot>, nullptr},
};

// Initialised with a constant, so it already reads false before any constructor of a static object
// runs.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Stands after the tables and the flag because dynamic initialisation within one unit follows the
// order of definition, and the constructor hands those tables over.
const Linker gLinker;

} // namespace

// True for a first level gained in room entry 0 or 1. Level 1 in entry 4 gives no refill, and
// neither does a bearer without a buff set. Higher levels are served by the reapply handler in
// buildHealth.
bool firstLevelRefillCondition(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const G::CBuffSet* set = bearer ? G::findChild<G::CBuffSet>(bearer) : nullptr;
    const bool firstLevel = set && set->getStacks(hashFnv1a("Buff_PermaUpgrade_Combat_001_Health")) == 1;
    const int32_t room = LevelVariables::currentRoomSequenceEntry();
    return firstLevel && (room == 0 || room == 1);
}

bool sliceOfLifeVictimCondition(G::EvalContext& context)
{
    // Room entries 5 and 6 never drop a slice, whoever died, so the victim's tag is not looked at
    // there.
    const int32_t room = LevelVariables::currentRoomSequenceEntry();
    if (room == 5 || room == 6)
        return false;
    return ActorHelpers::definitionHasTag(context.mpFirstActor, kTagThornKeep);
}

bool sliceOfLifeChance(G::EvalContext& context)
{
    // The chance grows linearly with the level: a record value of 0.05 at level 3 gives 0.15, so a
    // roll of 0.12 succeeds and 0.2 fails.
    const float roll = GameRandom::unit();
    return roll <= recordValue(kSliceOfLifeRecord) * float(PowerTools::ownLevel(context));
}

G::ValueWord mechanicalGeniusAmount(G::EvalContext& context)
{
    // The utility factor is taken from the bearer at the time of the refill, so changed run
    // modifiers count at once. A record value of 0.5, a factor of 1.2 and level 2 give 1.2.
    const float utility = RunModifiers::utilityFactor(context.getBearer());
    return G::ValueWord::ofFloat(recordValue(kMechanicalGeniusRecord) * utility * float(PowerTools::ownLevel(context)));
}

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, gLevelLogic, gShots};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the tables are handed over, so any later call returns early and no record is
    // linked twice.
    gbLinked = true;
    // The full qualification is needed: inside this namespace the plain name finds the function
    // without parameters, which hides the overloads taking a span.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLevelLogic));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
}

} // namespace Kiv::Solvane::CombatUpgrades
