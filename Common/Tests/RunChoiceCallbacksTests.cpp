// The run choices' damage marks, chance and float-compare conditions, the
// shared block sequences and the ability trigger pair.
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/Upgrades/RunChoiceCallbacks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/ContentWorld.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace RunChoices = Kiv::Solvane::RunChoices;
namespace BehaviorList = Kiv::Solvane::BehaviorList;
using Kiv::Base::hashFnv1a;

// Holds a scratch arena scope open for as long as the object lives. A test that creates
// scratch-allocated objects declares one first, because CompareFloatCondition::create returns null
// when no scope is open.
class ScratchScope {
public:
    ScratchScope() { G::ScratchArena::open(&mScope, &mArena); }
    ~ScratchScope()
    {
        // The scope is closed before the arena behind it is reset, so it is never open over memory
        // that has already been given back.
        G::ScratchArena::close(&mScope);
        mArena.reset(false);
    }

private:
    // Declared before mScope, so it is constructed first and destroyed last. The scope is opened
    // on this arena and must not outlive it.
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16000};
    G::ScratchArena mScope{};
};

// ---- damage marks

TEST(RunChoiceCallbacks, MarksAddTheirBitsAndKeepEveryOther)
{
    using Mark = void (*)(G::EvalContext&);
    // Each row gives the flags before and after one mark. The rows fit a bitwise or: chain end
    // sets 0x80, flame 0x440000, water 0x1040000 and electric 0x2040000, with 0x40000 common to
    // the three elements. The repeated chain end tells an or from an addition, since 0x81 stays
    // 0x81 where adding would give 0x101. The last row has bit 63 set, which a mark working in 32
    // bits would lose.
    const struct {
        const char* name;
        Mark mark;
        uint64_t before;
        uint64_t after;
    } cases[] = {
        {"chain end", &RunChoices::markChainEnd, 0x1, 0x81},
        {"chain end already set", &RunChoices::markChainEnd, 0x81, 0x81},
        {"flame", &RunChoices::markFlameDamage, 0x1, 0x440001},
        {"water", &RunChoices::markWaterDamage, 0x1, 0x1040001},
        {"electric", &RunChoices::markElectricDamage, 0x1, 0x2040001},
        {"water keeps flame", &RunChoices::markWaterDamage, 0x440001, 0x1440001},
        {"electric keeps both", &RunChoices::markElectricDamage, 0x1440001, 0x3440001},
        {"high bits stay", &RunChoices::markFlameDamage, 0x8000000000000000ull, 0x8000000000440000ull},
    };
    for (const auto& c : cases) {
        G::DamageRecord damage;
        damage.mFlags = c.before;
        G::EvalContext context;
        context.mpDamageRecord = &damage;
        c.mark(context);
        EXPECT_EQ(damage.mFlags, c.after) << c.name;
    }
    // Without a damage record the marks do nothing.
    G::EvalContext empty;
    // No expectation follows these calls. The check is that they return with mpDamageRecord left
    // as a new context has it.
    RunChoices::markChainEnd(empty);
    RunChoices::markElectricDamage(empty);
}

// ---- conditions

int gDraw = 0;
// The random source is a plain function pointer and can carry no state, so the draw it returns
// travels through gDraw.
int fixedDraw() { return gDraw; }

TEST(RunChoiceCallbacks, RandomChanceDrawsAgainstItsChance)
{
    // The rows fit a pass when the draw is at most chance times 2^31, bound included. For 0.5 that
    // bound is 1 << 30, which passes, and one more fails. Those two draws round to the same float,
    // so the comparison has to keep more precision than a float holds. Chance 0 still passes on a
    // draw of exactly 0.
    const struct {
        float chance;
        int draw;
        bool passes;
    } cases[] = {
        {0.0f, 0, true}, {0.0f, 1, false}, {0.0f, 0x7fffffff, false},
        {1.0f, 0, true}, {1.0f, 0x7fffffff, true}, {0.5f, 1 << 30, true}, {0.5f, (1 << 30) + 1, false},
    };
    // The source is shared state, not part of the condition, so it stays installed until it is
    // replaced. The loop uses EXPECT rather than ASSERT, so a failing row still reaches the reset
    // below.
    Kiv::Base::setRandomSource(&fixedDraw);
    for (const auto& c : cases) {
        RunChoices::RandomChance chance(G::makeFloatValue(c.chance));
        G::EvalContext context;
        gDraw = c.draw;
        EXPECT_EQ(chance.evaluate(context), c.passes) << c.chance << " " << c.draw;
    }
    // Takes fixedDraw out again, so later tests do not draw the last gDraw.
    Kiv::Base::setRandomSource(nullptr);
}

TEST(RunChoiceCallbacks, CompareFloatDecidesByItsCode)
{
    const float nan = std::nanf("");
    // What the rows show for each code: 0 is greater, 1 holds on equality, 2 is less, 3 is less or
    // equal, 4 is nearly equal and 5 its opposite, 6 is inside a range with both ends included,
    // and 7 is outside it. The tolerance of 4 and 5 lies between 0.00005 and 0.001. Other codes,
    // such as 8, -1 and 255, never hold. With NaN on the left, 2 and 3 hold while 0 does not,
    // which fits "less" being decided as "not greater or equal".
    const struct {
        int32_t code;
        float left;
        float right;
        bool hasUpper;
        float upper;
        bool holds;
    } cases[] = {
        {0, 2.0f, 1.0f, false, 0.0f, true},
        {0, 1.0f, 1.0f, false, 0.0f, false},
        {1, 1.0f, 1.0f, false, 0.0f, true},
        {2, 0.5f, 1.0f, false, 0.0f, true},
        {2, 1.0f, 1.0f, false, 0.0f, false},
        {3, 1.0f, 1.0f, false, 0.0f, true},
        {3, 1.5f, 1.0f, false, 0.0f, false},
        {4, 1.00005f, 1.0f, false, 0.0f, true},
        {4, 1.001f, 1.0f, false, 0.0f, false},
        {5, 1.001f, 1.0f, false, 0.0f, true},
        {5, 1.00005f, 1.0f, false, 0.0f, false},
        // Without an upper value the range ends at 0.
        {6, 0.0f, -1.0f, false, 0.0f, true},
        {6, -0.5f, -1.0f, false, 0.0f, true},
        {6, 0.5f, -1.0f, false, 0.0f, false},
        {6, -2.0f, -1.0f, false, 0.0f, false},
        {6, 1.0f, 1.0f, false, 0.0f, false},
        {6, 2.0f, 2.0f, true, 3.0f, true},
        {6, 2.5f, 2.0f, true, 3.0f, true},
        {6, 3.0f, 2.0f, true, 3.0f, true},
        {6, 3.01f, 2.0f, true, 3.0f, false},
        {6, 1.99f, 2.0f, true, 3.0f, false},
        {7, 3.01f, 2.0f, true, 3.0f, true},
        {7, 2.5f, 2.0f, true, 3.0f, false},
        {8, 2.5f, 2.0f, true, 3.0f, false},
        {-1, 2.5f, 2.0f, true, 3.0f, false},
        {255, 2.5f, 2.0f, true, 3.0f, false},
        // A NaN operand: the comparison function decides.
        {0, nan, 1.0f, false, 0.0f, false},
        {2, nan, 1.0f, false, 0.0f, true},
        {3, nan, 1.0f, false, 0.0f, true},
        {6, nan, 1.0f, true, 2.0f, false},
    };
    // Needed by create() in the loop, which returns null without an open scope. It also closes
    // correctly when the ASSERT below leaves the test early.
    ScratchScope scope;
    for (const auto& c : cases) {
        G::CompareFloatCondition* condition =
            G::CompareFloatCondition::create(c.code, G::makeFloatValue(c.left), G::makeFloatValue(c.right));
        ASSERT_NE(condition, nullptr);
        // create() takes only the left and right values, so the upper bound is set afterwards.
        // Rows without one leave the field as created, and then code 6 uses 0 as the end: -0.5
        // lies in the range from -1, while 1.0 from 1.0 does not.
        if (c.hasUpper)
            condition->mUpper = G::makeFloatValue(c.upper);
        G::EvalContext context;
        EXPECT_EQ(condition->evaluate(context), c.holds)
            << "code " << c.code << " left " << c.left << " right " << c.right << " upper " << c.upper;
        condition->~CompareFloatCondition();
        EXPECT_EQ(condition->mLeft.kind(), G::kValueNone);
        EXPECT_EQ(condition->mRight.kind(), G::kValueNone);
        EXPECT_EQ(condition->mUpper.kind(), G::kValueNone);
    }
}

TEST(RunChoiceCallbacks, CompareFloatWithoutAScopeIsNull)
{
    // There is deliberately no ScratchScope in this test. It relies on earlier tests having closed
    // theirs, which the destructor of ScratchScope does.
    EXPECT_EQ(G::CompareFloatCondition::create(0, G::makeFloatValue(1.0f), G::makeFloatValue(0.0f)), nullptr);
}

// ---- shared block sequences

// Every block made records its name and its record, in creation order.
struct Made {
    std::string name;
    // Not owned. It is the pointer the factory was given, so the records a test hands over must
    // live until it has finished looking at made().
    const void* record;
};
// One log shared by all recording factories, which are plain functions and have no object to write
// to. It survives from test to test, so the fixture empties it before and after each one.
std::vector<Made>& made()
{
    static std::vector<Made> blocks;
    return blocks;
}

// The position of a name is the template argument of its factory, and the fixture takes the count
// from std::size, so a name added here is registered without further edits.
constexpr const char* kSequenceNames[] = {
    "BB_ModifyAbilityMaxCharges", "BB_ModifyAttribute", "BB_Sound3D",         "BB_PlayPfx",
    "BB_SelectActorsFromFilter",  "BB_If",              "BB_ClearSelection",  "BB_DealDamage",
    "BB_DestroyActor",            "BB_SpawnActor",      "BB_ApplyBuff",       "BB_ShootProjectile",
    "BB_ModifySolvaneTag",        "BB_SetPlayerStat",   "BB_Callback",        "BB_ModifyFloat",
    "BB_SelectActorOfInterest",   "BB_ModifyAbilityCharge",
};

template <size_t I>
G::BuildingBlock* recordMade(const void* params)
{
    made().push_back({kSequenceNames[I], params});
    return G::makeBuffBlock<G::BuildingBlock>(nullptr);
}

// The fold registers one factory per index. The keys must equal hashFnv1a of the name, because a
// later test unregisters "BB_ModifyFloat" by that hash and expects the block to be gone.
template <size_t... I>
void registerSequenceNames(std::index_sequence<I...>)
{
    (G::registerBuildingBlock(Kiv::Solvane::HeroBlockLists::blockKey(kSequenceNames[I]), &recordMade<I>), ...);
}

class RunChoiceSequences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing first leaves the recording factories as the only ones, so every block an append
        // function gets through the registry shows up in made().
        G::clearBuildingBlockFactories();
        registerSequenceNames(std::make_index_sequence<std::size(kSequenceNames)>());
        made().clear();
    }
    void TearDown() override
    {
        G::clearBuildingBlockFactories();
        made().clear();
    }
    // As a member it is opened before SetUp and closed after TearDown, so the scope covers the
    // whole test body and both fixture steps.
    ScratchScope mScope;
};

std::vector<std::string> repeated(const char* name, size_t count) { return std::vector<std::string>(count, name); }

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(RunChoiceSequences, EachSequenceAppendsItsBlocksInOrderBehindTheList)
{
    // Distinct records, one per block, handed over in argument order.
    static const int kRecords[20] = {};
    const void* r[20];
    for (size_t i = 0; i < 20; ++i)
        r[i] = &kRecords[i];
    const void* const charges[19] = {r[0], r[1], r[2],  r[3],  r[4],  r[5],  r[6],  r[7],  r[8], r[9],
                                     r[10], r[11], r[12], r[13], r[14], r[15], r[16], r[17], r[18]};
    const void* const five[5] = {r[0], r[1], r[2], r[3], r[4]};
    const void* const six[6] = {r[0], r[1], r[2], r[3], r[4], r[5]};
    // Starts at r[2] because r[0] and r[1] go to the callback and the float block of the same
    // sequence. The 2 + 18 records then use all 20 addresses in order, and the record check at the
    // end of the loop works for this case as for the others.
    const void* const ifs[18] = {r[2],  r[3],  r[4],  r[5],  r[6],  r[7],  r[8],  r[9],  r[10],
                                 r[11], r[12], r[13], r[14], r[15], r[16], r[17], r[18], r[19]};

    // The expected names also supply the expected counts, so a case states its sequence only once.
    struct Case {
        const char* name;
        std::function<uint32_t(G::BuildingBlockList&)> append;
        std::vector<std::string> blocks;
    };
    const Case cases[] = {
        {"max charges", [&](G::BuildingBlockList& l) { return BehaviorList::appendMaxCharges19(l, charges); },
         repeated("BB_ModifyAbilityMaxCharges", 19)},
        {"attributes 5", [&](G::BuildingBlockList& l) { return BehaviorList::appendAttributes5(l, five); },
         repeated("BB_ModifyAttribute", 5)},
        {"attributes 6", [&](G::BuildingBlockList& l) { return BehaviorList::appendAttributes6(l, six); },
         repeated("BB_ModifyAttribute", 6)},
        {"sound pfx select if clear",
         [&](G::BuildingBlockList& l) {
             return BehaviorList::appendSoundPfxSelectIfClear(l, r[0], r[1], r[2], r[3], r[4]);
         },
         {"BB_Sound3D", "BB_PlayPfx", "BB_SelectActorsFromFilter", "BB_If", "BB_ClearSelection"}},
        {"select damage pfx clear destroy",
         [&](G::BuildingBlockList& l) {
             return BehaviorList::appendSelectDamagePfxClearDestroy(l, r[0], r[1], r[2], r[3], r[4]);
         },
         {"BB_SelectActorsFromFilter", "BB_DealDamage", "BB_PlayPfx", "BB_ClearSelection", "BB_DestroyActor"}},
        {"spawn apply shoot",
         [&](G::BuildingBlockList& l) { return BehaviorList::appendSpawnApplyShoot(l, r[0], r[1], r[2]); },
         {"BB_SpawnActor", "BB_ApplyBuff", "BB_ShootProjectile"}},
        {"tags and stat",
         [&](G::BuildingBlockList& l) { return BehaviorList::appendTagsAndStat(l, r[0], r[1], r[2]); },
         {"BB_ModifySolvaneTag", "BB_ModifySolvaneTag", "BB_SetPlayerStat"}},
        {"callback float ifs",
         [&](G::BuildingBlockList& l) { return BehaviorList::appendCallbackFloatIfs(l, r[0], r[1], ifs); },
         joined({{"BB_Callback", "BB_ModifyFloat"}, repeated("BB_If", 18)})},
        {"ability charge 19",
         [&](G::BuildingBlockList& l) { return BehaviorList::appendAbilityCharge19(l, charges); },
         repeated("BB_ModifyAbilityCharge", 19)},
        {"sound pfx select shoot destroy",
         [&](G::BuildingBlockList& l) {
             return BehaviorList::appendSoundPfxSelectShootDestroy(l, r[0], r[1], r[2], r[3], r[4]);
         },
         {"BB_Sound3D", "BB_PlayPfx", "BB_SelectActorsFromFilter", "BB_ShootProjectile", "BB_DestroyActor"}},
        {"interest if clear",
         [&](G::BuildingBlockList& l) { return BehaviorList::appendInterestIfClear(l, r[0], r[1], r[2]); },
         {"BB_SelectActorOfInterest", "BB_If", "BB_ClearSelection"}},
    };
    for (const Case& c : cases) {
        // The list already holds two blocks; they stay in front.
        G::BuildingBlockList list;
        // Made directly and not through the registry, so these two blocks never appear in made().
        G::BuildingBlock* first = G::makeBuffBlock<G::BuildingBlock>(nullptr);
        G::BuildingBlock* second = G::makeBuffBlock<G::BuildingBlock>(nullptr);
        list.append(first);
        list.append(second);
        // Drops what the previous case logged. Without it the names would pile up from case to
        // case.
        made().clear();
        // The return value counts only the blocks added by this call. For "callback float ifs" it
        // is 1 + 1 + 18 = 20, while the list then holds 22.
        const uint32_t appended = c.append(list);
        std::vector<std::string> names;
        for (const Made& block : made())
            names.push_back(block.name);
        EXPECT_EQ(names, c.blocks) << c.name;
        EXPECT_EQ(appended, c.blocks.size()) << c.name;
        EXPECT_EQ(list.mCount, c.blocks.size() + 2) << c.name;
        EXPECT_EQ(list.mpFirst, first) << c.name;
        EXPECT_EQ(first->mpNext, second) << c.name;
        size_t walked = 0;
        // Following the links checks the chain independently of mCount: a block counted but not
        // linked, or linked but not counted, makes the two differ.
        for (G::BuildingBlock* block = list.mpFirst; block; block = block->mpNext)
            ++walked;
        EXPECT_EQ(walked, c.blocks.size() + 2) << c.name;
        // The names above prove the order of the blocks. This proves that each block got its own
        // argument, which matters where names repeat, as in the 19 charge blocks.
        for (size_t i = 0; i < made().size(); ++i)
            EXPECT_EQ(made()[i].record, r[i]) << c.name << " record " << i;
    }
}

TEST_F(RunChoiceSequences, TheChargeRefundStartsAtThePlainToolAndEndsAtTheSecondMetalSlot)
{
    // On an empty list, one record per slot in the refund order.
    G::ModifyAbilityChargeParams charges[19];
    const void* records[19];
    for (uint32_t i = 0; i < 19; ++i) {
        // The records are filled from the table itself, so the slots read back below show both the
        // order of the table and that the append function keeps it.
        charges[i].setAbility(hashFnv1a(BehaviorList::kToolChargeSlots[i]));
        records[i] = &charges[i];
    }
    G::BuildingBlockList list;
    EXPECT_EQ(BehaviorList::appendAbilityCharge19(list, records), 19u);
    EXPECT_EQ(list.mCount, 19u);
    ASSERT_EQ(made().size(), 19u);
    // The cast back from const void* holds because every record passed in this test is the address
    // of an element of charges.
    const auto slotOf = [](const Made& block) {
        return static_cast<const G::ModifyAbilityChargeParams*>(block.record)->mAbility;
    };
    EXPECT_EQ(slotOf(made().front()), hashFnv1a("tool"));
    // Index 12 is a spot check in the middle: the plain tool is 0, the six common slots are 1 to
    // 6, flame 7 and 8, ninja 9 and 10, water 11 and 12.
    EXPECT_EQ(slotOf(made()[12]), hashFnv1a("tool_water_2"));
    EXPECT_EQ(slotOf(made().back()), hashFnv1a("tool_metal_2"));
    // Pins the complete table by name, so a swap between the three slots checked above is caught
    // as well.
    const std::vector<std::string> order(BehaviorList::kToolChargeSlots, BehaviorList::kToolChargeSlots + 19);
    EXPECT_EQ(order, (std::vector<std::string>{"tool", "tool_common_1", "tool_common_2", "tool_common_3",
                                               "tool_common_4", "tool_common_5", "tool_common_6", "tool_flame_1",
                                               "tool_flame_2", "tool_ninja_1", "tool_ninja_2", "tool_water_1",
                                               "tool_water_2", "tool_ooze_1", "tool_ooze_2", "tool_zhelk_1",
                                               "tool_zhelk_2", "tool_metal_1", "tool_metal_2"}));
}

TEST_F(RunChoiceSequences, NamesWithoutAFactoryAreLeftOut)
{
    // Removes one of the factories that SetUp registered. The sequence asks for 1 + 1 + 18 blocks
    // and gets 19, and the first "if" moves up directly behind the callback.
    G::unregisterBuildingBlock(hashFnv1a("BB_ModifyFloat"));
    // Null records are enough here, since recordMade stores the pointer without reading through
    // it.
    const void* const ifs[18] = {};
    G::BuildingBlockList list;
    EXPECT_EQ(BehaviorList::appendCallbackFloatIfs(list, nullptr, nullptr, ifs), 19u);
    EXPECT_EQ(list.mCount, 19u);
    ASSERT_FALSE(made().empty());
    EXPECT_EQ(made()[0].name, "BB_Callback");
    EXPECT_EQ(made()[1].name, "BB_If");
}

// ---- the ability trigger pair

int gFirings = 0;

class CountingBlock : public G::BuildingBlock {
public:
    int32_t execute(G::EvalContext&) override
    {
        ++gFirings;
        return 1;
    }
};

// Builds the buff with a single operation that carries both triggers and one counting block. An
// ASSERT in here leaves only this function, not the test that applies the buff, so the test checks
// the result for itself.
void buildPair(G::CBuff* buff)
{
    G::BuffScript* operation = buff->appendOperation();
    ASSERT_NE(RunChoices::addAbilityTriggerPair(operation, G::AbilityActivateTrigger("special"),
                                                G::AbilityActivateTrigger("tool")),
              nullptr);
    // The block is built in place in the current scratch scope. This function opens none, so one
    // must be open whenever the builder runs.
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(CountingBlock), alignof(CountingBlock));
    ASSERT_NE(memory, nullptr);
    G::BuildingBlockList blocks;
    blocks.append(new (memory) CountingBlock());
    operation->addBlocks(std::move(blocks));
}

// "special" and "tool" are the slots the pair listens to. "dash" belongs to no trigger and shows
// that other abilities do not fire the operation.
std::vector<Kiv::Testing::TestActor> pairCast()
{
    Kiv::Testing::TestActor hero;
    hero.name = "PairHero";
    // One ability per slot: a key moves when its ability is bound again.
    hero.abilities = {Kiv::Testing::TestAbility("Ability_Common_000_Empty", "special"),
                      Kiv::Testing::TestAbility("Ability_Common_001_Shuriken", "tool"),
                      Kiv::Testing::TestAbility("Ability_Common_002_Hook", "dash")};
    return {hero};
}

TEST(RunChoiceCallbacks, EachAbilityOfThePairFiresTheOneOperationOnce)
{
    // The name ties three places together: this link to the builder, the list given to the world,
    // and the apply call. Being static, the link outlives the world that uses it.
    static G::BuffDefinitionLink link("Test_RunChoices_TriggerPair", &buildPair);
    Kiv::Solvane::Testing::LifeCycleWorld world(pairCast(), {"Test_RunChoices_TriggerPair"});
    ASSERT_TRUE(world.ready());
    G::CActor* hero = world.spawn("PairHero");
    ASSERT_NE(hero, nullptr);
    G::CBuff* buff = Kiv::Solvane::Testing::LifeCycleWorld::apply(hero, "Test_RunChoices_TriggerPair");
    ASSERT_NE(buff, nullptr);
    // Both triggers share one operation. If each had its own, the count here would be 2.
    ASSERT_EQ(buff->mOperationCount, 1u);
    G::CAbilitySet* set = Kiv::Solvane::Testing::LifeCycleWorld::abilitiesOf(hero);
    ASSERT_NE(set, nullptr);
    const struct {
        const char* slot;
        int firings;
    } cases[] = {{"special", 1}, {"tool", 1}, {"dash", 0}};
    for (const auto& c : cases) {
        G::CAbility* ability = set->findAbility(hashFnv1a(c.slot));
        ASSERT_NE(ability, nullptr) << c.slot;
        // Reset for each row; otherwise "tool" would read 2 after "special" had already fired
        // once.
        gFirings = 0;
        // The event carries the ability pointer as an integer, and the trigger decides from that
        // ability whether it applies.
        buff->raiseEvent(G::BuffEvents::kOnAbilityActivate, reinterpret_cast<uintptr_t>(ability), true);
        EXPECT_EQ(gFirings, c.firings) << c.slot;
    }
    // Without an operation to attach to, the pair is not added and the result is null.
    EXPECT_EQ(RunChoices::addAbilityTriggerPair(nullptr, G::AbilityActivateTrigger("special"),
                                                G::AbilityActivateTrigger("tool")),
              nullptr);
}

} // namespace

// ---- the flame strike query and the photon lance value

namespace {

// Builds the raw bytes of a row in which every entry not named is 0. Entries must lie within the
// row, as the offset is used without a check.
std::string powerRow(std::initializer_list<std::pair<uint32_t, float>> entries)
{
    std::string bytes(Kiv::Solvane::PowerStatsLayout::kSize, '\0');
    for (const auto& [entry, value] : entries)
        std::memcpy(bytes.data() + Kiv::Solvane::PowerStatsLayout::entryOffset(entry), &value, sizeof value);
    return bytes;
}

} // namespace

// The query is a circle of the row's radius around the bearer, relating to
// the bearer's team: never the bearer, never another team. (A circle of
// radius 0 selects nobody at all: the engine's queries treat it as empty.)
TEST(RunChoiceCallbacks, TheFlameStrikeQueryCirclesTheBearerForItsTeamMates)
{
    // Radius 3 is the telling case, because there distance cannot be the reason for a rejection.
    // Each pass has its own world, so the row of one radius does not reach the next.
    for (float radius : {0.0f, 3.0f}) {
        SCOPED_TRACE(radius);
        Kiv::Solvane::Testing::ContentWorld world;
        ASSERT_TRUE(world.ready());
        // Entry 4 is the one the query takes its radius from, as the squared radius below shows.
        ASSERT_TRUE(world.loadRecords({{"*Buff_Flame_002_FlameStrike*", "PowerStats", powerRow({{4, radius}})}}));
        G::CActor* bearer = world.addActor(0, {4.0f, 0.0f, 1.0f}, 2);
        // Half a unit from the bearer, so well inside radius 3. What keeps this actor out there is
        // its team, 1 against the bearer's 2.
        G::CActor* enemy = world.addActor(0, {4.5f, 0.0f, 1.0f}, 1);
        G::CBuff* payload = world.grant(bearer, "Test_RunChoices_FlameHost");
        ASSERT_TRUE(bearer && enemy && payload);
        // Set on both actors, so neither rejection below can come from the flag being missing.
        for (G::CActor* actor : {bearer, enemy})
            G::changeWorldFlags(actor, G::ActorQuery::kStateFlag17, true);
        G::EvalContext context;
        // The query is given no actor directly. It finds the bearer through the buff this context
        // is initialised with.
        context.init(payload);
        G::ActorQuery query;
        RunChoices::flameStrikeQuery(G::BlockContextRef(context), query);
        // The query keeps the square of the radius, so 3 in the row becomes 9 here.
        EXPECT_FLOAT_EQ(query.mRadiusSquared, radius * radius);
        EXPECT_FLOAT_EQ(query.mCenter.x, 4.0f);
        EXPECT_FLOAT_EQ(query.mCenter.z, 1.0f);
        EXPECT_EQ(query.mpReferenceActor, bearer);
        EXPECT_FALSE(query.matches(bearer));
        EXPECT_FALSE(query.matches(enemy));
    }
    // Without the row the radius reads 0.
    Kiv::Solvane::Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    G::CActor* bearer = world.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    G::CBuff* payload = world.grant(bearer, "Test_RunChoices_FlameHost");
    ASSERT_NE(payload, nullptr);
    G::EvalContext context;
    context.init(payload);
    G::ActorQuery query;
    RunChoices::flameStrikeQuery(G::BlockContextRef(context), query);
    EXPECT_FLOAT_EQ(query.mRadiusSquared, 0.0f);
}

TEST(RunChoiceCallbacks, ThePhotonLanceValueFollowsTheEvaluatingBuffsStacks)
{
    Kiv::Solvane::Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    // The value comes from entry 8 + stacks: 1 stack reads entry 9 and gives 10, 3 stacks read
    // entry 11 and give 20. Entry 8 holds 1.0, which no case expects, so an index one too low
    // shows up at once.
    ASSERT_TRUE(world.loadRecords(
        {{"*Buff_Metal_020_PhotonLance*", "PowerStats", powerRow({{8, 1.0f}, {9, 10.0f}, {10, 15.0f}, {11, 20.0f}})}}));
    G::CActor* hero = world.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(hero, nullptr);
    const struct {
        int32_t stacks;
        float value;
    } cases[] = {{1, 10.0f}, {2, 15.0f}, {3, 20.0f}, {4, 0.0f}, {9, 0.0f}};
    for (const auto& c : cases) {
        // All rows share one hero, so each gets a buff name of its own and the value has to follow
        // the buff in the context, not the others the hero carries.
        const std::string name = "Test_RunChoices_Lance" + std::to_string(c.stacks);
        G::CBuff* buff = world.grant(hero, name.c_str(), c.stacks);
        ASSERT_NE(buff, nullptr);
        // Confirms that the grant really produced this many stacks, so a wrong value below points
        // at the lookup and not at the setup.
        ASSERT_EQ(buff->getStackCount(), c.stacks);
        G::EvalContext context;
        context.init(buff);
        EXPECT_FLOAT_EQ(RunChoices::photonLanceValue(context).asFloat(), c.value) << c.stacks << " stacks";
    }
}
