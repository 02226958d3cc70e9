// The shared block-list helpers content builders call, and the integer
// compare condition.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/PickupBlocks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Gameplay::BuffScript;
using Kiv::Gameplay::BuildingBlock;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::CompareCondition;

namespace {

// The position of a name is the template argument of its recorder: index 4 is the shoot block and
// index 5 the destroy block. Reordering this list breaks the parameter casts in recordPlain.
constexpr const char* kNames[] = {"BB_ExpandDuration", "BB_SelectActorsFromFilter", "BB_ApplyBuff",
                                  "BB_ClearSelection", "BB_ShootProjectile", "BB_DestroyActor"};
// The aim mode and the destroy selector the last shoot and destroy blocks
// were made from.
int gShotAim = -1;
int gDestroySelector = -1;
// Ties each block to the name its factory was registered under, because the plain blocks made here
// don't tell their kind. The pointers are not owned.
std::vector<std::pair<std::string, const BuildingBlock*>> gCreated;

template <size_t I>
BuildingBlock* recordPlain(const void* params)
{
    if (I == 4 && params)
        gShotAim = static_cast<const Kiv::Gameplay::ShootProjectileParams*>(params)->mAimMode;
    if (I == 5 && params)
        gDestroySelector = *static_cast<const int32_t*>(params);
    // The bare block receives no parameters, so whatever was not copied above is lost to the
    // tests.
    BuildingBlock* block = Kiv::Gameplay::makeBuffBlock<BuildingBlock>(nullptr);
    gCreated.emplace_back(kNames[I], block);
    return block;
}

// Makes a real BB_If rather than a bare block, because the chain test reads the condition and the
// list back from its parameters.
BuildingBlock* recordIf(const void* params)
{
    BuildingBlock* block = Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BB_If, Kiv::Gameplay::IfParams>(params);
    gCreated.emplace_back("BB_If", block);
    return block;
}

// Starts from an empty registry and an empty record, then registers a recorder for each name but
// the missing one. Tests call it again midway to see how a builder copes without one factory.
// Names recorded earlier are gone after that, so namesOf can no longer resolve older blocks.
void registerRecorders(const std::string& missing)
{
    Kiv::Gameplay::clearBuildingBlockFactories();
    gCreated.clear();
    BuildingBlock* (*const plain[])(const void*) = {&recordPlain<0>, &recordPlain<1>, &recordPlain<2>,
                                                    &recordPlain<3>, &recordPlain<4>, &recordPlain<5>};
    // One index picks both the name and the recorder, so the two arrays must keep the same order
    // and length.
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (missing != kNames[i])
            Kiv::Gameplay::registerBuildingBlock(Kiv::Base::hashFnv1a(kNames[i]), plain[i]);
    if (missing != "BB_If")
        Kiv::Gameplay::registerBuildingBlock(Kiv::Base::hashFnv1a("BB_If"), &recordIf);
}

// Follows the list from its first block and finds each name by address. A block that no recorder
// made is left out without a sign, so this shows order and kind, while mCount shows the true
// length.
std::vector<std::string> namesOf(const Kiv::Gameplay::BuildingBlockList& list)
{
    std::vector<std::string> names;
    for (BuildingBlock* block = list.mpFirst; block; block = block->mpNext)
        for (const auto& [name, created] : gCreated)
            if (created == block)
                names.push_back(name);
    return names;
}

// What the builders under test leave behind.
BuffScript* gOperation = nullptr;
// The operation the helper returned, kept apart from gOperation, which is the one the builder made
// itself. Comparing the two shows that a helper hands back the operation it was given.
BuffScript* gAnswered = nullptr;
Kiv::Gameplay::BlockCondition* gConditions[6] = {};
// This and gWithDelegate are inputs: a test sets them before apply(), and buildTrigger reads them
// while the buff is being built.
uint8_t gRestart = 0;
bool gWithDelegate = false;

void buildTrigger(CBuff* buff)
{
    gOperation = buff->appendOperation();
    Kiv::Gameplay::WhileActiveTrigger active;
    active.mbRestartOnChange = gRestart;
    Kiv::Gameplay::EveryFrameTrigger frame;
    if (gWithDelegate)
        frame.mDelegate.set(buff);
    gAnswered = BehaviorList::appendTrigger(gOperation, active, frame);
}

// The helper appends an operation of its own here, so its return value is the one handle the test
// gets and gOperation stays untouched.
void buildExpand(CBuff* buff) { gAnswered = BehaviorList::appendExpandDuration(buff); }

// Builds six records, each with its own condition, and keeps the condition pointers so the test
// can match each finished branch to the argument it came from.
void buildIfChain(CBuff* buff)
{
    gOperation = buff->appendOperation();
    Kiv::Gameplay::IfParams records[6];
    for (int i = 0; i < 6; ++i) {
        gConditions[i] = Kiv::Solvane::PositiveValueCondition::makeFlag(true);
        records[i].mpCondition = gConditions[i];
        // The third record has empty lists.
        if (i != 2)
            records[i].mThen.append(Kiv::Gameplay::makeBuffBlock<BuildingBlock>(nullptr));
    }
    BehaviorList::appendIfChain6(gOperation->mBlocks, records[0], records[1], records[2], records[3], records[4],
                                 records[5]);
}

// This helper works on a block list and not on an operation, so the builder keeps the operation
// for the test to read its blocks.
void buildSelectApply(CBuff* buff)
{
    gOperation = buff->appendOperation();
    Kiv::Gameplay::SelectActorsParams select;
    Kiv::Gameplay::ApplyBuffParams apply("Buff_Whatever");
    BehaviorList::appendSelectApplyClear(gOperation->mBlocks, select, apply);
}

void buildSelectShootDestroy(CBuff* buff)
{
    gOperation = buff->appendOperation();
    Kiv::Gameplay::SelectActorsParams select;
    Kiv::Gameplay::ShootProjectileParams shoot(Kiv::Base::hashFnv1a("Shot_Whatever"), 0u);
    // Sets the aim mode that recordPlain copies into gShotAim, which shows whether the helper
    // passes the shoot parameters through.
    shoot.aimAtSelectedActors();
    // The final 0 is the destroy selector, which comes back through gDestroySelector.
    gAnswered = PickupBlocks::appendSelectShootDestroy(gOperation, select, shoot, 0);
}

// Maps the names passed to apply() to the builders above. The array has static storage, so the
// linked records stay valid across all tests of the fixture.
Kiv::Gameplay::BuffDefinitionRecord gRecords[] = {
    {"Test_Lists_Trigger", &buffThunk<&buildTrigger>, nullptr},
    {"Test_Lists_Expand", &buffThunk<&buildExpand>, nullptr},
    {"Test_Lists_IfChain", &buffThunk<&buildIfChain>, nullptr},
    {"Test_Lists_SelectApply", &buffThunk<&buildSelectApply>, nullptr},
    {"Test_Lists_SelectShootDestroy", &buffThunk<&buildSelectShootDestroy>, nullptr},
};

// Gives each test a fresh world with one actor and a full set of recorders. A test sets its
// inputs, applies a definition by name so that its builder runs, then inspects what the builder
// left in the globals.
class SharedBlockListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // Linking happens once per process because the tests share gRecords, whereas the fold
        // below runs before each test.
        static bool linked = false;
        if (!linked) {
            linked = true;
            linkDefinitions(gRecords);
        }
        Kiv::Gameplay::foldBuffDefinitions();
        mpActor = mWorld.addActor();
        ASSERT_NE(mpActor, nullptr);
        // Drops whatever factories are registered at this point, so the builders reach the
        // recorders alone.
        registerRecorders("");
        // A pointer left from an earlier test would pass the null checks while pointing into a
        // world that is gone.
        gOperation = gAnswered = nullptr;
        gRestart = 0;
        gWithDelegate = false;
    }
    // The registry is global and would otherwise carry the recorders into tests outside this
    // fixture.
    void TearDown() override { Kiv::Gameplay::clearBuildingBlockFactories(); }

    CBuff* apply(const char* name)
    {
        Kiv::Gameplay::BuffApplication application;
        return Kiv::Gameplay::applyBuffByName(mpActor, name, application);
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpActor = nullptr;
};

} // namespace

TEST_F(SharedBlockListsTest, AppendTriggerMakesALastingOperationWithBothTriggers)
{
    // The restart flag flips on each of the four passes, so an operation left over from the pass
    // before would fail the flag check below.
    for (const bool withDelegate : {false, true})
        for (const uint8_t restart : {uint8_t(0), uint8_t(1)}) {
            SCOPED_TRACE(std::to_string(withDelegate) + "/" + std::to_string(restart));
            gWithDelegate = withDelegate;
            gRestart = restart;
            ASSERT_NE(apply("Test_Lists_Trigger"), nullptr);
            ASSERT_NE(gOperation, nullptr);
            EXPECT_EQ(gAnswered, gOperation);
            EXPECT_TRUE(gOperation->mbLasting);
            EXPECT_EQ(gOperation->mTriggerCount, 2u);
            // The while-active trigger must come first and the every-frame trigger second, linked
            // through mpNext, and both must point back to the operation that holds them.
            auto* active = dynamic_cast<Kiv::Gameplay::WhileActiveTrigger*>(gOperation->mpFirstTrigger);
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(active->mbRestartOnChange, restart);
            EXPECT_EQ(active->mpScript, gOperation);
            auto* frame = dynamic_cast<Kiv::Gameplay::EveryFrameTrigger*>(active->mpNext);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->mpScript, gOperation);
        }
    // Without an operation the helper answers null and has nothing to append to.
    EXPECT_EQ(BehaviorList::appendTrigger(nullptr, {}, {}), nullptr);
}

TEST_F(SharedBlockListsTest, AppendExpandDurationAddsAReapplyOperation)
{
    CBuff* buff = apply("Test_Lists_Expand");
    ASSERT_NE(buff, nullptr);
    ASSERT_NE(gAnswered, nullptr);
    // The answer is the operation just appended, so it must be the last one of the buff.
    EXPECT_EQ(buff->mpLastOperation, gAnswered);
    EXPECT_FALSE(gAnswered->mbLasting);
    EXPECT_NE(dynamic_cast<Kiv::Gameplay::OnReapplyTrigger*>(gAnswered->mpFirstTrigger), nullptr);
    EXPECT_EQ(namesOf(gAnswered->mBlocks), std::vector<std::string>{"BB_ExpandDuration"});

    // Without the block the operation still stands, empty.
    registerRecorders("BB_ExpandDuration");
    ASSERT_NE(apply("Test_Lists_Expand"), nullptr);
    ASSERT_NE(gAnswered, nullptr);
    EXPECT_EQ(gAnswered->mBlocks.mCount, 0u);
    EXPECT_EQ(BehaviorList::appendExpandDuration(nullptr), nullptr);
}

TEST_F(SharedBlockListsTest, IfChainKeepsAnEmptyRecordAndTheArgumentOrder)
{
    ASSERT_NE(apply("Test_Lists_IfChain"), nullptr);
    ASSERT_EQ(gOperation->mBlocks.mCount, 6u);
    int i = 0;
    // The count was asserted to be six first, which keeps i within gConditions. The record at
    // index 2 still yields a branch, with zero blocks in its list.
    for (BuildingBlock* block = gOperation->mBlocks.mpFirst; block; block = block->mpNext, ++i) {
        auto* branch = dynamic_cast<Kiv::Gameplay::BB_If*>(block);
        ASSERT_NE(branch, nullptr);
        EXPECT_EQ(branch->mParams.mpCondition, gConditions[i]);
        EXPECT_EQ(branch->mParams.mThen.mCount, i == 2 ? 0u : 1u);
    }

    // Without the block nothing is appended.
    registerRecorders("BB_If");
    ASSERT_NE(apply("Test_Lists_IfChain"), nullptr);
    EXPECT_EQ(gOperation->mBlocks.mCount, 0u);
}

TEST_F(SharedBlockListsTest, SelectApplyClearAppendsInOrderAndSkipsMissingBlocks)
{
    ASSERT_NE(apply("Test_Lists_SelectApply"), nullptr);
    EXPECT_EQ(namesOf(gOperation->mBlocks),
              (std::vector<std::string>{"BB_SelectActorsFromFilter", "BB_ApplyBuff", "BB_ClearSelection"}));
    // Removing the middle block shows that the helper skips a failed creation and goes on, rather
    // than stopping there.
    registerRecorders("BB_ApplyBuff");
    ASSERT_NE(apply("Test_Lists_SelectApply"), nullptr);
    EXPECT_EQ(namesOf(gOperation->mBlocks),
              (std::vector<std::string>{"BB_SelectActorsFromFilter", "BB_ClearSelection"}));
}

TEST_F(SharedBlockListsTest, SelectShootDestroyAppendsBehindWhatTheOperationHolds)
{
    // SetUp does not reset these two. Starting from -1 makes the expected selector 0 proof that
    // the destroy recorder ran and read its parameter.
    gShotAim = gDestroySelector = -1;
    ASSERT_NE(apply("Test_Lists_SelectShootDestroy"), nullptr);
    EXPECT_EQ(gAnswered, gOperation);
    EXPECT_EQ(namesOf(gOperation->mBlocks),
              (std::vector<std::string>{"BB_SelectActorsFromFilter", "BB_ShootProjectile", "BB_DestroyActor"}));
    EXPECT_EQ(gShotAim, Kiv::Gameplay::ShootProjectileParams::kAimAtSelectedActors);
    EXPECT_EQ(gDestroySelector, 0);

    // A block without a factory leaves the other two in their order.
    registerRecorders("BB_ShootProjectile");
    ASSERT_NE(apply("Test_Lists_SelectShootDestroy"), nullptr);
    EXPECT_EQ(namesOf(gOperation->mBlocks), (std::vector<std::string>{"BB_SelectActorsFromFilter", "BB_DestroyActor"}));
    EXPECT_EQ(PickupBlocks::appendSelectShootDestroy(nullptr, {}, {}, 0), nullptr);
}

// Codes 0 and 1 differ at equality: 3 against 3 fails for 0 and passes for 1. Code 6 takes both
// ends of its range, so 3, 4 and 5 pass for 3 to 5. Code 7 is its reverse: 2 and 6 pass, while 3
// and 5 fail. Codes 8 and 255 give false.
TEST(CompareCondition, OperatorsOnSignedIntegers)
{
    struct Case {
        uint8_t op;
        int32_t value;
        int32_t reference;
        // Matters for the range codes 6 and 7; the rows for the codes below them leave it at 0.
        int32_t upper;
        bool expected;
    };
    const Case cases[] = {
        {0, 4, 3, 0, true},    {0, 3, 3, 0, false},   {1, 3, 3, 0, true},    {1, 2, 3, 0, false},
        {2, -5, -5, 0, true},  {2, 4, 5, 0, false},   {3, 4, 5, 0, true},    {3, 5, 5, 0, false},
        {4, -1, 0, 0, true},   {4, 0, 0, 0, false},   {5, 0, 0, 0, true},    {5, 1, 0, 0, false},
        {6, 3, 3, 5, true},    {6, 4, 3, 5, true},    {6, 5, 3, 5, true},    {6, 2, 3, 5, false},
        {6, 6, 3, 5, false},   {7, 2, 3, 5, true},    {7, 6, 3, 5, true},    {7, 3, 3, 5, false},
        {7, 5, 3, 5, false},   {8, 4, 3, 5, false},   {255, 0, 0, 0, false},
        // Without an upper bound it reads 0: only 3 <= v <= 0, never.
        {6, 3, 3, 0, false},   {6, 0, 3, 0, false},   {6, -1, -2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.op) + ": " + std::to_string(c.value));
        EXPECT_EQ(CompareCondition::compare(c.op, c.value, c.reference, c.upper), c.expected);
    }
}

TEST(CompareCondition, EvaluatesItsValuesInTheContextAndForgetsThemWhenDestroyed)
{
    Kiv::Gameplay::EvalContext context;
    context.init(nullptr);
    // Placement new lets the test run the destructor itself, without a second run at the end of
    // the scope.
    alignas(CompareCondition) unsigned char storage[sizeof(CompareCondition)];
    auto* condition = new (storage) CompareCondition();
    condition->mOp = 6;
    condition->mReference = Kiv::Gameplay::makeIntValue(3);
    condition->mValue = Kiv::Gameplay::makeIntValue(4);
    EXPECT_FALSE(condition->evaluate(context)) << "upper not given reads 0";
    condition->mUpper = Kiv::Gameplay::makeIntValue(5);
    EXPECT_TRUE(condition->evaluate(context));
    // -7 lies below the range 3 to 5, so code 6 rejects it and code 7, set next, accepts it. The
    // condition reads its fields afresh on each call.
    condition->mValue = Kiv::Gameplay::makeIntValue(-7);
    EXPECT_FALSE(condition->evaluate(context));
    condition->mOp = 7;
    EXPECT_TRUE(condition->evaluate(context));
    condition->~CompareCondition();
    EXPECT_FALSE(condition->mReference.isSet());
    EXPECT_FALSE(condition->mUpper.isSet());
    EXPECT_FALSE(condition->mValue.isSet());
    // Outside a build there is nowhere to make one.
    EXPECT_EQ(CompareCondition::create(), nullptr);
}
