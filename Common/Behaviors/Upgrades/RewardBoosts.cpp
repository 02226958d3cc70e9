// The run reward boosts: the room lifetime every boost shares, the boosts'
// value callbacks and the thirteen builders.
#include "Common/Behaviors/Upgrades/RewardBoosts.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ContentHelpers.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane::RewardBoosts {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;

// Gives every boost the same life in rooms and then its own effect. A builder calls opening, which
// runs the family's steps and addRoomLifetime, and afterwards adds its damage, attribute, heal or
// charge blocks. The shared state is the buff variable kBuffVar_RoomsLeft: it is set on apply,
// raised by reapplies and by the shelf life and pizza box events, and lowered at encounter ends
// until the buff cancels itself. Effect sizes are callbacks that read the boost's design record
// and scale it by the bearer's upgrades.
constexpr int32_t kDesignPool = 0;
// The keys with asterisks around the name address design rows; the plain names further down
// address buffs on an actor. The two hashes differ, so one cannot stand in for the other.
constexpr uint32_t kShelfLifeRow = hashFnv1a("*Buff_Ooze_008_ShelfLife*");
constexpr uint32_t kSpecialSpiceRow = hashFnv1a("*Buff_Ooze_013_SpecialSpice*");
constexpr uint32_t kPizzaBoxRecord = ArtifactSymbols::kInsulatedPizzaBox;
constexpr uint32_t kSavorTheFlavorRecord = hashFnv1a("*PermaUpgrade_Combat_002_SavorTheFlavor*");
constexpr uint32_t kShelfLife = hashFnv1a("Buff_Ooze_008_ShelfLife");
constexpr uint32_t kSpecialSpice = hashFnv1a("Buff_Ooze_013_SpecialSpice");
constexpr uint32_t kPizzaBox = hashFnv1a("Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox");
constexpr uint32_t kNoNarrative = hashFnv1a("Buff_IJustSpawnedNoNarrative");
constexpr uint8_t kAttributeBarrier = 18;
// Damage that is not the hero's own (excluded by most damage boosts).
constexpr uint64_t kNotOwnDamage = 0x800;

namespace Rows = DesignRows;

// Entry 20 plus the level holds the rooms, so level 2 reads entry 22. Level 0 gives no rooms. The
// entries are totals for the level, not steps, which is why addRoomLifetime works with their
// differences.
int32_t shelfLifeRooms(G::CActor* actor, const DesignRecord& shelf)
{
    const uint32_t level = UpgradeValues::levelIndex(UpgradeValues::stacksOf(actor, kShelfLife));
    return level ? Rows::intEntry(shelf, 20 + level) : 0;
}

// The rooms of the box at a level above the plain count s.
int32_t boxRooms(const DesignRecord& box, int32_t level, int32_t plain)
{
    if (level < 1)
        return plain;
    // The sum is cut to a whole number here and again below, before and after the further levels.
    // With a first bonus of 2.5, a further bonus of 1.5 and a plain count of 1, level 1 gives 3
    // and level 3 gives 1.5 * 2 + 3 = 6.
    int32_t rooms = Rows::truncToInt(box.readF32(CarryCapacityLayout::kFirstBonus) + float(plain));
    if (level > 1)
        rooms = Rows::truncToInt(box.readF32(CarryCapacityLayout::kFurtherBonus) * float(level - 1) + float(rooms));
    return rooms;
}

DesignRecord pizzaBoxRecord() { return Rows::anyRecord(kDesignPool, kPizzaBoxRecord); }

// The box level this boost has noted in its own variable, which can differ from the stacks on the
// bearer. It is 0 without a buff or a stored value. The storage is untyped, hence the memcpy.
int32_t countedBoxLevel(G::CBuff* buff)
{
    const void* stored = buff ? buff->mVariables.find(kBuffVar_PizzaBoxLevel, false) : nullptr;
    int32_t level = 0;
    if (stored)
        std::memcpy(&level, stored, sizeof level);
    return level;
}

// A fraction on top of the base, not a full factor: callers add the 1 themselves.
float spice(G::EvalContext& context) { return Tuning::floatByGrade(context, kSpecialSpiceRow, kSpecialSpice); }

G::ValueWord pizzaHealFactor(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(RunModifiers::plunderedPizzaFactor(context));
}

G::BuffModifyVariableParams roomsSet(const G::TypedValue32& value)
{
    G::BuffModifyVariableParams params(kBuffVar_RoomsLeft);
    params.targetOwn().set(value);
    return params;
}

G::BuffModifyVariableParams variableAdd(uint32_t variable, const G::TypedValue32& value)
{
    G::BuffModifyVariableParams params(variable);
    params.targetOwn().add(value);
    return params;
}

G::TypedValue32 callbackValue(G::ValueWord (*callback)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

void addRooms(BuildingBlockList& list, const G::TypedValue32& value)
{
    const G::BuffModifyVariableParams add = variableAdd(kBuffVar_RoomsLeft, value);
    // The qualified name is needed because the local variable add hides the function.
    HeroCore::Build::add(list, "BB_ModifyInt", &add);
}

BuildingBlockList roomsAdded(const G::TypedValue32& value)
{
    BuildingBlockList list;
    addRooms(list, value);
    return list;
}

// Step 1: one voice event for the bearer's own hero, unless it was spawned
// without narrative.
void appendVoiceLine(G::CBuff* buff, G::CActor* bearer)
{
    // Checked while the buff is being built, so a hero who has the marker at that time gets no
    // voice blocks at all.
    if (!bearer || G::hasBuffStacks(bearer, kNoNarrative, 1))
        return;
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // The voice table's hero order.
    using HeroPredicates::Hero;
    // Runs in step with kBoostVoiceEvents: the same index picks the hero and the event, so a
    // change of order here needs the same change there.
    constexpr Hero kOrder[6] = {Hero::kZevrakin,   Hero::kPraxton,    Hero::kYuskavarin,
                                Hero::kJexamunde, Hero::kUlveyDorsk, Hero::kKettlejaw};
    // Taken once at build time and compared as a constant in all six conditions below.
    const int32_t symbol = int32_t(bearer->mDefinitionId);
    for (uint32_t i = 0; i < 6; ++i) {
        G::CustomLevelEventParams event;
        event.mEvent = G::makeIntValue(int32_t(kBoostVoiceEvents[i]));
        event.mActorAKind = 1;
        event.mActorBKind = 0;
        const int32_t hero = int32_t(HeroPredicates::symbolsOf(kOrder[i]).mPrimary);
        // Six separate conditions, not a chain; since the heroes' symbols differ, one event at
        // most is sent.
        script->addBlocks(ifBlock(CompareValueCondition::create(symbol, hero, CompareValueCondition::kEqual),
                                  blocks("BB_TriggerCustomLevelEvent", &event), {}));
    }
}

// Step 8's count down: one room less, cancelled at 0 or below.
BuildingBlockList countDown()
{
    // The room is taken off before the comparison, so a boost with 1 room left reaches 0 and is
    // cancelled in the same run, while one with 2 goes on with 1.
    BuildingBlockList list = roomsAdded(G::makeIntValue(-1));
    G::CompareCondition* over = G::CompareCondition::create();
    if (over) {
        // Reads the variable in the owner's scope, the same one that roomsAdded has just lowered.
        over->mValue.setVariable(kBuffVar_RoomsLeft, G::kScopeOwnerVariables);
        over->mReference = G::makeIntValue(0);
        over->mOp = 5; // left <= right
    }
    BuildingBlockList cancel = ifBlock(over, blocks("BB_CancelThisBuff", nullptr), {});
    list.appendList(cancel);
    return list;
}

G::TypedValue32 boostStatsRooms(uint32_t statsKey)
{
    // Entry 20 of the boost's own stats is its base number of rooms, fixed when the definition is
    // built.
    return G::makeIntValue(Rows::intEntry(Rows::powerStats(kDesignPool, statsKey), 20));
}

} // namespace

// Position n - 1 belongs to boost n. The names also produce the design keys, so they must agree
// letter for letter with those in gBuffs, or a boost would read another record.
const char* const kBoostNames[13] = {
    "Buff_Reward_Boost_001_HealAtStartOfRoom",      "Buff_Reward_Boost_002_BonusDamage",
    "Buff_Reward_Boost_003_BonusCritChance",        "Buff_Reward_Boost_004_BonusCritDamage",
    "Buff_Reward_Boost_005_BonusElementalDamage",   "Buff_Reward_Boost_006_BonusMovespeed",
    "Buff_Reward_Boost_007_BonusDamageToBarrier",   "Buff_Reward_Boost_008_BonusSpecialDamage",
    "Buff_Reward_Boost_009_BonusToolDamage",        "Buff_Reward_Boost_010_BonusAttackDamage",
    "Buff_Reward_Boost_011_BonusDashAttackDamage",  "Buff_Reward_Boost_012_BonusSpecialCharge",
    "Buff_Reward_Boost_013_BonusToolCharge",
};

uint32_t statsKeyOf(const char* name)
{
    // 32-bit FNV-1a over the name between two asterisks, fed character by character so that no
    // joined string has to be built. A null name hashes just the two asterisks. The cast to
    // uint8_t keeps characters above 127 from being sign-extended into the upper bits.
    uint32_t hash = 0x811c9dc5u;
    auto mix = [&hash](char c) { hash = (hash ^ uint8_t(c)) * 0x01000193u; };
    mix('*');
    for (const char* c = name; c && *c; ++c)
        mix(*c);
    mix('*');
    return hash;
}

// Rooms owed to the box alone, with a plain count of 0. Below level 1 the record is not read.
int32_t pizzaBoxRoomsAt(int32_t level) { return level < 1 ? 0 : boxRooms(pizzaBoxRecord(), level, 0); }

int32_t bonusRooms(G::CActor* actor)
{
    // Both records are read whatever the levels.
    const DesignRecord shelf = Rows::powerStats(kDesignPool, kShelfLifeRow);
    const DesignRecord box = pizzaBoxRecord();
    // The shelf life rooms serve as the plain count on which the box builds, so they are part of
    // the sum that gets truncated.
    return boxRooms(box, UpgradeValues::stacksOf(actor, kPizzaBox), shelfLifeRooms(actor, shelf));
}

// The form with the signature of a value callback; the overload above does the work.
G::ValueWord bonusRooms(G::EvalContext& context) { return G::ValueWord::ofInt(bonusRooms(context.getBearer())); }

G::ValueWord pizzaBoxRooms(G::EvalContext& context)
{
    return G::ValueWord::ofInt(pizzaBoxRoomsAt(UpgradeValues::stacksOf(context.getBearer(), kPizzaBox)));
}

G::ValueWord removedPizzaBoxRooms(G::EvalContext& context)
{
    // Uses the noted level and not the stacks, because this runs for the loss of the box, when the
    // bearer's stacks need no longer show it. The minus sign turns the added rooms into removed
    // ones.
    return G::ValueWord::ofInt(-pizzaBoxRoomsAt(countedBoxLevel(context.getOwnerBuff())));
}

G::ValueWord pizzaBoxLevel(G::EvalContext& context)
{
    return G::ValueWord::ofInt(UpgradeValues::stacksOf(context.getBearer(), kPizzaBox));
}

G::ValueWord boostValueOf(G::EvalContext& context, uint32_t boost)
{
    // A number outside 1 to 13 falls back to the first boost and so stays within the table: 12
    // gives index 11, 0 and 14 give index 0.
    const uint32_t index = boost >= 1 && boost <= 13 ? boost - 1 : 0;
    const float base = Rows::entry(Rows::powerStats(kDesignPool, statsKeyOf(kBoostNames[index])), 16);
    // Works out spice * base + base with a single rounding: a base of 0.2 and a spice of 0.5 give
    // 0.3.
    return G::ValueWord::ofFloat(std::fmaf(spice(context), base, base));
}

G::ValueWord healAtStartOfRoomAmount(G::EvalContext& context)
{
    const float base = Rows::entry(Rows::powerStats(kDesignPool, statsKeyOf(kBoostNames[0])), 16);
    const float savor =
        UpgradeValues::bonusTimesStacks(Rows::permaUpgrade(kDesignPool, kSavorTheFlavorRecord), context.getBearer());
    // Both bonuses are added before the multiplication and do not compound: base 10, spice 0.5 and
    // savor 0.2 give 17, not 18.
    return G::ValueWord::ofFloat((spice(context) + 1.0f + savor) * base);
}

G::ValueWord specialChargeAmount(G::EvalContext& context)
{
    // The spice is already inside boostValueOf; the specials' factor multiplies the result once
    // more.
    return G::ValueWord::ofFloat(boostValueOf(context, 12).asFloat() * RunModifiers::specialsFactor(context.getBearer()));
}

G::ValueWord toolChargeAmount(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(boostValueOf(context, 13).asFloat() * RunModifiers::utilityFactor(context.getBearer()));
}

bool targetHasBarrier(G::EvalContext& context)
{
    // Without a first actor, or with one that has no attribute set, the answer is false, so the
    // bonus is left out.
    const auto* attributes =
        context.mpFirstActor ? G::findChild<G::CAttributeSet>(context.mpFirstActor) : nullptr;
    return attributes && attributes->getValue(kAttributeBarrier) > 0.0f;
}

// Registers the handlers that keep the room count; the numbered steps are the order in which they
// are attached. It does nothing for a null buff. The base rooms are constants of the build, while
// the bonus is evaluated whenever a handler runs and so follows the upgrades held at that time.
void addRoomLifetime(G::CBuff* buff, uint32_t statsKey, bool countsEveryRoom)
{
    if (!buff)
        return;
    G::CActor* bearer = buff->getBearer();
    const G::TypedValue32 baseRooms = boostStatsRooms(statsKey);
    // The name is overloaded; the parameter type of callbackValue selects the version that takes
    // an EvalContext.
    const G::TypedValue32 bonus = callbackValue(&bonusRooms);
    appendVoiceLine(buff, bearer);
    // 2, 3: a full lifetime on apply and again on each reapply.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        // Set first, add second: in the other order the set would wipe out the bonus. A base of 3
        // with a bonus of 2 starts at 5.
        const G::BuffModifyVariableParams set = roomsSet(baseRooms);
        add(script, "BB_ModifyInt", &set);
        BuildingBlockList more = roomsAdded(bonus);
        script->addBlocks(std::move(more));
    }
    if (G::BuffScript* script = handler(buff, G::OnReapplyTrigger())) {
        // Adds to what is left and does not reset it: with 4 rooms remaining, a base of 3 and a
        // bonus of 2 bring the count to 9.
        BuildingBlockList more = roomsAdded(baseRooms);
        BuildingBlockList bonusAdded = roomsAdded(bonus);
        more.appendList(bonusAdded);
        script->addBlocks(std::move(more));
    }
    // 4: the shelf life's new level adds its difference (built now).
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_ShelfLifeObtained"))) {
        const DesignRecord shelf = Rows::powerStats(kDesignPool, kShelfLifeRow);
        // With totals of 1, 2 and 4 the levels add 1, then 1, then 2, so a boost that lived
        // through all three has gained 4.
        const int32_t s1 = Rows::intEntry(shelf, 21);
        const int32_t s2 = Rows::intEntry(shelf, 22);
        const int32_t s3 = Rows::intEntry(shelf, 23);
        BuildingBlockList first = ifBlock(BuffStackCondition::create(kShelfLife, 1, 0),
                                          roomsAdded(G::makeIntValue(s1)), {});
        BuildingBlockList second = ifBlock(BuffStackCondition::create(kShelfLife, 2, 0),
                                           roomsAdded(G::makeIntValue(s2 - s1)), std::move(first));
        // The outermost test is for 3 stacks, with 2 in its else branch and 1 in the next, so one
        // event adds one difference at most.
        script->addBlocks(ifBlock(BuffStackCondition::create(kShelfLife, 3, 0), roomsAdded(G::makeIntValue(s3 - s2)),
                                  std::move(second)));
    }
    // 5-7: the pizza box obtained, levelled up (2 and 2) and lost.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_InsulatedPizzaBoxObtained"))) {
        G::BuffModifyVariableParams level(kBuffVar_PizzaBoxLevel);
        // Notes the level so that a later loss can be worked out from it; the rooms added below
        // read the bearer's stacks directly.
        level.targetOwn().set(callbackValue(&pizzaBoxLevel));
        add(script, "BB_ModifyInt", &level);
        script->addBlocks(roomsAdded(callbackValue(&pizzaBoxRooms)));
    }
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_InsulatedPizzaBoxLeveledUp"))) {
        // The noted level rises together with the rooms, from 1 to 3 for example, so that a loss
        // is then calculated at the raised level.
        const G::BuffModifyVariableParams level = variableAdd(kBuffVar_PizzaBoxLevel, G::makeIntValue(2));
        add(script, "BB_ModifyInt", &level);
        script->addBlocks(roomsAdded(G::makeIntValue(2)));
    }
    // Takes rooms off without testing for the end: that test sits in countDown, so a boost brought
    // to 0 here is cancelled at the next encounter end that counts.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_InsulatedPizzaBoxLost")))
        script->addBlocks(roomsAdded(callbackValue(&removedPizzaBoxRooms)));
    // 8: the count down at the encounter end, not in rooms of type 2 or 4
    // unless the boost counts every room.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_End"))) {
        if (countsEveryRoom) {
            script->addBlocks(countDown());
        } else {
            // The count down sits in the else branches: a room that passes either test runs the
            // empty list and costs nothing. The casts pick the overloads that take an EvalContext.
            BuildingBlockList notBreak = ifBlock(FunctionCondition::create(
                                                     static_cast<bool (*)(G::EvalContext&)>(&RoomQueries::isBreakRoom)),
                                                 {}, countDown());
            script->addBlocks(ifBlock(FunctionCondition::create(
                                          static_cast<bool (*)(G::EvalContext&)>(&RoomQueries::isType2)),
                                      {}, std::move(notBreak)));
        }
    }
}

namespace {

// ---- the thirteen builders

void opening(G::CBuff* buff, uint32_t boost)
{
    O::rewardBoost(buff);
    // The number is used as an index without a check, so it must lie between 1 and 13. Boost 1
    // alone counts every room, as its heal is tied to entering rooms.
    addRoomLifetime(buff, statsKeyOf(kBoostNames[boost - 1]), boost == 1);
}

// A mask of 0 demands no flag, so bearerDamage(0, 0x800) takes any hit by the bearer without that
// bit.
G::PreDamageTrigger bearerDamage(uint64_t all, uint64_t excluded)
{
    G::PreDamageTrigger trigger;
    trigger.mFilter.mbAttackerIsBearer = 1;
    trigger.mFilter.mRequiredFlags = all;
    trigger.mFilter.mExcludedFlags = excluded;
    return trigger;
}

template <uint32_t Boost>
BuildingBlockList damageBonus()
{
    ModifyValueParams params;
    // Comes before setOp2, which would otherwise have its value cleared again.
    params.clear();
    params.setOp2(callbackValue(&boostValue<Boost>));
    return blocks("BB_ModifyDamageInstance", &params);
}

// The masks are part of the type, so each table entry gets its own thunk. The elemental, special
// and tool boosts exclude nothing and thus also raise damage that is not the hero's own.
template <uint32_t Boost, uint64_t All, uint64_t Excluded>
void buildDamageBoost(G::CBuff* buff)
{
    opening(buff, Boost);
    if (G::BuffScript* script = handler(buff, bearerDamage(All, Excluded)))
        script->addBlocks(damageBonus<Boost>());
}

template <uint32_t Boost>
G::ModifyAttributeParams attributeBonus(uint8_t attribute, uint32_t slot)
{
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mAttributeIndex = attribute;
    params.mSlot = slot;
    params.mValue = callbackValue(&boostValue<Boost>);
    return params;
}

template <uint32_t Boost, uint8_t Attribute, uint32_t Slot>
void buildAttributeBoost(G::CBuff* buff)
{
    opening(buff, Boost);
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        // The amount stays a callback, so the design value and the spice are read when the block
        // is evaluated, not here.
        const G::ModifyAttributeParams params = attributeBonus<Boost>(Attribute, Slot);
        add(script, "BB_ModifyAttribute", &params);
    }
}

void buildHealAtStartOfRoom(G::CBuff* buff)
{
    opening(buff, 1);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_NewRoomEntered"))) {
        G::BuffModifyResourceParams heal;
        heal.mTargets = kTargetBearer;
        heal.mAttributeIndex = 0;
        heal.mAmount = callbackValue(&healAtStartOfRoomAmount);
        // Kept apart from the amount: the amount holds the boost's own bonuses, the factor a run
        // modifier on pizza healing.
        heal.mFactor = callbackValue(&pizzaHealFactor);
        add(script, "BB_ModifyResource", &heal);
    }
}

void buildCritChance(G::CBuff* buff)
{
    opening(buff, 3);
    G::BuffScript* script = handler(buff, G::WhileActiveTrigger());
    if (!script)
        return;
    G::ModifyAttributeParams params[5];
    const void* records[5];
    for (uint32_t i = 0; i < 5; ++i) {
        // Covers attributes 39 to 43, all with the same callback in slot 0.
        params[i] = attributeBonus<3>(uint8_t(39 + i), 0);
        // Just a pointer into params, so both arrays must stay alive and in place until
        // appendAttributes5 has used them.
        records[i] = &params[i];
    }
    BuildingBlockList list;
    BehaviorList::appendAttributes5(list, records);
    script->addBlocks(std::move(list));
}

void buildDamageToBarrier(G::CBuff* buff)
{
    opening(buff, 7);
    if (G::BuffScript* script = handler(buff, bearerDamage(0, kNotOwnDamage)))
        script->addBlocks(ifBlock(FunctionCondition::create(&targetHasBarrier), damageBonus<7>(), {}));
}

void buildSpecialCharge(G::CBuff* buff)
{
    opening(buff, 12);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"))) {
        G::ModifyAbilityChargeParams charge;
        charge.setAbility(hashFnv1a("special"));
        charge.setRefills(callbackValue(&specialChargeAmount));
        charge.setGainedSlot(3);
        add(script, "BB_ModifyAbilityCharge", &charge);
    }
}

void buildToolCharge(G::CBuff* buff)
{
    opening(buff, 13);
    // The same event as in buildSpecialCharge; with both boosts active, one trigger refills the
    // special and the tool.
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"));
    if (!script)
        return;
    BuildingBlockList list;
    BehaviorList::appendToolRefills(list, callbackValue(&toolChargeAmount));
    script->addBlocks(std::move(list));
}

// The template arguments are the boost number and then the masks, or the attribute and slot: 4,
// 36, 0 is boost 4 on attribute 36 in slot 0. The boost number must match the one in the name,
// since it selects the design record.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Reward_Boost_001_HealAtStartOfRoom", &buffThunk<&buildHealAtStartOfRoom>, nullptr},
    {"Buff_Reward_Boost_002_BonusDamage", &buffThunk<&buildDamageBoost<2, 0, kNotOwnDamage>>, nullptr},
    {"Buff_Reward_Boost_003_BonusCritChance", &buffThunk<&buildCritChance>, nullptr},
    {"Buff_Reward_Boost_004_BonusCritDamage", &buffThunk<&buildAttributeBoost<4, 36, 0>>, nullptr},
    {"Buff_Reward_Boost_005_BonusElementalDamage", &buffThunk<&buildDamageBoost<5, 0x40000, 0>>, nullptr},
    {"Buff_Reward_Boost_006_BonusMovespeed", &buffThunk<&buildAttributeBoost<6, 2, 1>>, nullptr},
    {"Buff_Reward_Boost_007_BonusDamageToBarrier", &buffThunk<&buildDamageToBarrier>, nullptr},
    {"Buff_Reward_Boost_008_BonusSpecialDamage", &buffThunk<&buildDamageBoost<8, 0x4, 0>>, nullptr},
    {"Buff_Reward_Boost_009_BonusToolDamage", &buffThunk<&buildDamageBoost<9, 0x8, 0>>, nullptr},
    {"Buff_Reward_Boost_010_BonusAttackDamage", &buffThunk<&buildDamageBoost<10, 0x1, kNotOwnDamage>>, nullptr},
    {"Buff_Reward_Boost_011_BonusDashAttackDamage", &buffThunk<&buildDamageBoost<11, 0x2, kNotOwnDamage>>, nullptr},
    {"Buff_Reward_Boost_012_BonusSpecialCharge", &buffThunk<&buildSpecialCharge>, nullptr},
    {"Buff_Reward_Boost_013_BonusToolCharge", &buffThunk<&buildToolCharge>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Placed after the table and the flag that its constructor works with.
const Linker gLinker;

} // namespace

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before linking, so that any further call returns early and the table is linked once.
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::RewardBoosts
