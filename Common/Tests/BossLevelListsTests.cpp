// The boss encounters' list shapes: each appends its blocks in its fixed
// order after what the list already holds, returns the last one, and leaves
// out a kind the registry cannot make.
#include "Common/Behaviors/LevelLogic/BossLevelLists.h"
#include "Common/Tests/BlockRecorder.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Testing::BlockRecorder;
using Testing::createdBlocks;
using Names = std::vector<std::string>;

// Holds a scratch scope open for one test body, since the blocks and lists are built while it is
// open. Declare it before anything that builds, so that it closes last.
class ScratchScope {
public:
    ScratchScope() { G::ScratchArena::open(&mScope, &mArena); }
    ~ScratchScope()
    {
        // The scope closes while its arena still holds the memory, and only then is the arena
        // reset. The other way round the scope would close over memory already given back.
        G::ScratchArena::close(&mScope);
        mArena.reset(false);
    }

private:
    // Declared before mScope, so the arena exists when the constructor opens the scope on it.
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 8000};
    G::ScratchArena mScope{};
};

// Gathers addresses and not names, so a comparison also tells two blocks of one kind apart.
std::vector<const void*> blocksOf(const G::BuildingBlockList& list)
{
    std::vector<const void*> out;
    for (G::BuildingBlock* block = list.mpFirst; block; block = block->mpNext)
        out.push_back(block);
    return out;
}

// Drops every entry of that name, not just the first. The variant branch without LB_ClearSelection
// loses two blocks, and a chain of LB_BehaviorList becomes empty.
Names namesWithout(const Names& names, const std::string& missing)
{
    Names out;
    for (const std::string& name : names)
        if (name != missing)
            out.push_back(name);
    return out;
}

// Runs one shape on a list that already holds a block; the list, and what
// the shape returned.
struct Shape {
    // blocks lists the kinds the shape should create, in order, without the block the list may
    // hold beforehand.
    const char* what;
    Names blocks;
    std::function<G::LevelLogicBlock*(G::LevelLogicCallback& node)> build;
};

// Round brackets pick the vector constructor that takes a count, which gives six equal names.
const Names kChain6(6, "LB_BehaviorList");
const Names kChain5(5, "LB_BehaviorList");

// Some shapes take the node's address and others its block list by reference. The params and lists
// stay mostly at their defaults, as the tests look at kinds and order, and even an empty list gets
// its LB_BehaviorList block.
std::vector<Shape> shapes()
{
    return {
        {"trigger, if, if",
         {"LB_TriggerCustomEvent", "LB_If", "LB_If"},
         [](G::LevelLogicCallback& node) {
             G::CustomLevelEventParams event;
             event.mEvent.setConstant(0x747d18ad);
             G::IfParams first;
             G::IfParams second;
             return BossLevelLists::appendTriggerIfIf(&node, event, first, second);
         }},
        {"close the boss health",
         {"LB_SelectTrackedActors", "LB_CloseBossHUDHealth", "LB_ClearSelection"},
         [](G::LevelLogicCallback& node) {
             return BossLevelLists::closeBossHealthOnEvent(&node, G::ActorNameFilter(0x1234u, 0));
         }},
        {"six lists", kChain6,
         [](G::LevelLogicCallback& node) {
             std::array<G::BuildingBlockList, 6> lists;
             return BossLevelLists::chainBehaviorLists6(node.mBlocks, lists);
         }},
        {"five lists", kChain5,
         [](G::LevelLogicCallback& node) {
             std::array<G::BuildingBlockList, 5> lists;
             return BossLevelLists::chainBehaviorLists5(node.mBlocks, lists);
         }},
        {"variant branch",
         {"LB_SelectActorsFromFilter", "LB_IncPlayerStat", "LB_BehaviorList", "LB_SelectTrackedActors", "LB_ApplyBuff",
          "LB_ModifyInt", "LB_ClearSelection", "LB_ClearSelection", "LB_SelectTrackedActors"},
         [](G::LevelLogicCallback& node) {
             BossLevelLists::VariantBranch branch;
             return BossLevelLists::chainVariantBranch(node.mBlocks, branch);
         }},
        {"select, apply, destroy",
         {"LB_SelectActorsFromFilter", "LB_ApplyBuff", "LB_DestroyThisLevelLogic"},
         [](G::LevelLogicCallback& node) {
             G::SelectActorsParams filter;
             G::ApplyBuffParams buff("Buff_Undying");
             return BossLevelLists::selectApplyDestroy(&node, filter, buff);
         }},
    };
}

TEST(BossLevelLists, EachShapeAppendsItsBlocksInOrderAndReturnsTheLast)
{
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.what);
        ScratchScope scope;
        BlockRecorder recorder;
        G::LevelLogicCallback_Custom node(nullptr, 0x1u);
        // Made through the same registry as the shape's blocks, so the recorder notes it too. That
        // is why createdBlocks is cleared once it has been appended.
        G::LevelLogicBlock* existing = G::LevelLogicBlockRegistry::create(
            Kiv::Base::hashFnv1a("LB_Trace"), "LB_Trace", nullptr);
        ASSERT_NE(existing, nullptr);
        node.mBlocks.append(existing);
        createdBlocks().clear();

        G::LevelLogicBlock* last = shape.build(node);
        EXPECT_EQ(BlockRecorder::names(), shape.blocks);
        // The full list has to be the old block followed by the new ones in the order they were
        // made. For "trigger, if, if" that is four addresses.
        std::vector<const void*> expected{existing};
        for (const Testing::CreatedBlock& created : createdBlocks())
            expected.push_back(created.block);
        EXPECT_EQ(blocksOf(node.mBlocks), expected);
        // Stops here when nothing was made, because back() needs at least one entry.
        ASSERT_FALSE(createdBlocks().empty());
        EXPECT_EQ(last, createdBlocks().back().block);
        // The tail pointer must have moved on as well, or a later append would start from the
        // wrong block.
        EXPECT_EQ(node.mBlocks.mpLast, last);
    }
}

TEST(BossLevelLists, AnUnregisteredKindIsLeftOutAndTheRestKeepTheirOrder)
{
    for (const Shape& shape : shapes()) {
        // A name that occurs several times in a shape is tried several times with the same result.
        for (const std::string& missing : shape.blocks) {
            SCOPED_TRACE(std::string(shape.what) + " without " + missing);
            ScratchScope scope;
            BlockRecorder recorder(missing.c_str());
            G::LevelLogicCallback_Custom node(nullptr, 0x1u);
            G::LevelLogicBlock* last = shape.build(node);
            const Names expected = namesWithout(shape.blocks, missing);
            EXPECT_EQ(BlockRecorder::names(), expected);
            // This node starts empty, so its count is that of the kinds left. Where none is left,
            // as in the chains of one kind, the shape must return null.
            EXPECT_EQ(node.mBlocks.mCount, expected.size());
            EXPECT_EQ(last, createdBlocks().empty() ? nullptr : createdBlocks().back().block);
        }
    }
}

TEST(BossLevelLists, NoNodeAppendsNothing)
{
    ScratchScope scope;
    BlockRecorder recorder;
    G::CustomLevelEventParams event;
    G::IfParams first;
    G::IfParams second;
    // Only the three shapes that take a node pointer can be given null. The chain functions take
    // the list by reference.
    EXPECT_EQ(BossLevelLists::appendTriggerIfIf(nullptr, event, first, second), nullptr);
    EXPECT_EQ(BossLevelLists::closeBossHealthOnEvent(nullptr, G::ActorNameFilter(0x1234u, 0)), nullptr);
    G::SelectActorsParams filter;
    G::ApplyBuffParams buff("Buff_Undying");
    EXPECT_EQ(BossLevelLists::selectApplyDestroy(nullptr, filter, buff), nullptr);
    EXPECT_TRUE(createdBlocks().empty());
}

} // namespace
} // namespace Kiv::Solvane
