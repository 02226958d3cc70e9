// BehaviorTree::tick of a 15-node tree for 256 controllers, against a
// hand-written function with the same logic over the same memories
// (expected within 3x). Like the tree's tick, the hand-written tick takes
// the time since its previous call (the delta the move tasks count down
// with). The trees have no owner actor, so nothing is perceived: the
// comparison is the cost of the node protocol itself.
//
// The tree (nodes numbered):
//   1 Selector
//     2 Sequence: 3 health < 30, 4 Inverter(5 fled == 1), 6 set fled := 1
//     7 Sequence: 8 enemies > 0, 9 Succeeder(10 ammo > 0), 11 attacks += 1
//     12 Sequence: 13 idle >= 0, 14 idle += 1, 15 Trace
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/DecoratorNodes.h"
#include "KivGameplay/Common/Behavior/VariableNodes.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Both benchmarks start from the same seeded values under these keys and tick 256 independent
// states per iteration. One side builds a node tree per controller and ticks it through its
// context, the other runs the decisions as plain branches over a memory table. Memories are not
// reset between iterations, so the branch a controller takes can change after its first tick.
constexpr uint32_t kControllers = 256;
constexpr uint32_t kHealth = 0x101;
constexpr uint32_t kFled = 0x102;
constexpr uint32_t kEnemies = 0x103;
constexpr uint32_t kAmmo = 0x104;
constexpr uint32_t kAttacks = 0x105;
constexpr uint32_t kIdle = 0x106;

CompareNode* compare(BehaviorTreeBuilder& builder, uint32_t key, uint32_t op, int32_t value)
{
    // The node is a leaf: it is added under the node currently open and never pushed, so callers
    // need no pop for it.
    auto* node = builder.create<CompareNode>();
    node->setLeftVariable(key)->setRightInt(value);
    node->mOperator = op;
    builder.add(node);
    return node;
}

SetVariableNode* setVariable(BehaviorTreeBuilder& builder, uint32_t key, uint8_t mode, int32_t value)
{
    // The mode is one of the ScriptVariables operations, the same ones the hand-written version
    // passes to applyToTable.
    auto* node = builder.create<SetVariableNode>();
    node->mKey = key;
    node->setInt(makeIntValue(value));
    node->mMode = mode;
    builder.add(node);
    return node;
}

template <class T>
T* open(BehaviorTreeBuilder& builder)
{
    // Adding comes before pushing: the node must first become a child of the currently open node,
    // and only then the parent of what follows. A pop is needed before adding a sibling.
    T* node = builder.create<T>();
    builder.add(node);
    builder.push(node);
    return node;
}

void buildTree(BehaviorTree& tree)
{
    BehaviorTreeBuilder builder(&tree);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    compare(builder, kHealth, CompareNode::kLess, 30);
    open<InverterNode>(builder);
    compare(builder, kFled, CompareNode::kEqual, 1);
    // Closes the inverter, so that the next node joins the sequence rather than becoming a second
    // child of the inverter.
    builder.pop();
    setVariable(builder, kFled, ScriptVariables::kOpSet, 1);
    builder.pop();
    open<SequenceNode>(builder);
    compare(builder, kEnemies, CompareNode::kGreater, 0);
    open<SucceederNode>(builder);
    compare(builder, kAmmo, CompareNode::kGreater, 0);
    builder.pop();
    setVariable(builder, kAttacks, ScriptVariables::kOpAdd, 1);
    builder.pop();
    // This sequence and the selector are left open at the end, as no later node needs another
    // parent.
    open<SequenceNode>(builder);
    compare(builder, kIdle, CompareNode::kGreaterOrEqual, 0);
    setVariable(builder, kIdle, ScriptVariables::kOpAdd, 1);
    builder.add(builder.create<TraceNode>());
}

void setInt(BehaviorMemory& memory, uint32_t key, int32_t value)
{
    // Passing true lets the result be written without a null test, unlike the lookup in readInt.
    // Copying the bytes avoids assuming an int32_t object at that address.
    std::memcpy(memory.find(key, true), &value, sizeof(value));
}

// Health, enemies and ammo vary so that every branch is taken by some.
void seed(BehaviorMemory& memory, uint32_t index)
{
    // Index 1 gets health 7, one enemy and ammo 1, so it flees first and attacks from then on.
    // Index 5 gets health 35 and two enemies and attacks at once; index 6 has health 42 and no
    // enemies and idles. Fled, attacks and idle are left unset.
    setInt(memory, kHealth, static_cast<int32_t>(index * 7 % 100));
    setInt(memory, kEnemies, static_cast<int32_t>(index % 3));
    setInt(memory, kAmmo, static_cast<int32_t>(index % 2));
}

// Tree and context hold pointers to each other, so a controller must stay at one address once
// linked; makeControllers therefore keeps each behind a unique_ptr, and growing the vector moves
// only the pointers.
struct Controller {
    BehaviorTree mTree;
    BehaviorTreeContext mContext;
};

std::vector<std::unique_ptr<Controller>> makeControllers()
{
    std::vector<std::unique_ptr<Controller>> controllers;
    for (uint32_t i = 0; i < kControllers; ++i) {
        auto controller = std::make_unique<Controller>();
        controller->mContext.bind(nullptr, &controller->mTree);
        controller->mTree.mpContext = &controller->mContext;
        buildTree(controller->mTree);
        seed(controller->mContext.mMemory, i);
        controllers.push_back(std::move(controller));
    }
    return controllers;
}

int32_t readInt(BehaviorMemory& memory, uint32_t key)
{
    // A key that was never written reads as 0, which is why an unset fled flag allows the first
    // flight and an unset idle count passes the >= 0 test.
    int32_t value = 0;
    if (const void* stored = memory.find(key, false))
        std::memcpy(&value, stored, sizeof(value));
    return value;
}

// The previous tick count must be set before the first call to handWritten, or the first step
// would be measured from zero.
struct HandWrittenState {
    ScriptMemoryTable mMemory;
    uint64_t mPreviousTicks = 0;
    float mDelta = 0.0f;
};

// The same time step, decisions and writes, written out.
__attribute__((noinline)) int handWritten(HandWrittenState& state)
{
    uint64_t now = 0;
    Kiv::Base::highResTicks(now);
    state.mDelta = static_cast<float>(Kiv::Base::ticksToSeconds(now - state.mPreviousTicks));
    state.mPreviousTicks = now;
    BehaviorMemory& memory = state.mMemory;
    // Fled is read only when health is below 30. Once it is 1 this branch stays closed, and a weak
    // controller falls through to the enemy and idle tests.
    if (readInt(memory, kHealth) < 30 && !(readInt(memory, kFled) == 1)) {
        ScriptVariables::applyToTable(&memory, ScriptVariables::kOpSet, kFled, int32_t(1));
        return 1;
    }
    if (readInt(memory, kEnemies) > 0) {
        // The ammo test decides nothing, just as the succeeder ignores its child's result.
        // DoNotOptimize keeps the lookup from being dropped, so its cost still counts.
        benchmark::DoNotOptimize(readInt(memory, kAmmo) > 0);
        ScriptVariables::applyToTable(&memory, ScriptVariables::kOpAdd, kAttacks, int32_t(1));
        return 1;
    }
    if (readInt(memory, kIdle) >= 0) {
        ScriptVariables::applyToTable(&memory, ScriptVariables::kOpAdd, kIdle, int32_t(1));
        return 1;
    }
    // Reached only when no branch applies, which takes a negative idle count; the branches above
    // return 1.
    return 2;
}

void BM_BehaviorTreeTick(benchmark::State& state)
{
    auto controllers = makeControllers();
    for (auto _ : state) {
        for (auto& controller : controllers)
            benchmark::DoNotOptimize(controller->mTree.tick());
    }
    // One item is one controller's tick, so the rates of the two benchmarks compare directly.
    state.SetItemsProcessed(state.iterations() * kControllers);
}
BENCHMARK(BM_BehaviorTreeTick);

void BM_HandWrittenTreeLogic(benchmark::State& state)
{
    std::vector<std::unique_ptr<HandWrittenState>> states;
    for (uint32_t i = 0; i < kControllers; ++i) {
        states.push_back(std::make_unique<HandWrittenState>());
        // Starts the clock here so that the first delta covers only the time since setup.
        Kiv::Base::highResTicks(states.back()->mPreviousTicks);
        seed(states.back()->mMemory, i);
    }
    for (auto _ : state) {
        for (auto& controller : states)
            benchmark::DoNotOptimize(handWritten(*controller));
    }
    state.SetItemsProcessed(state.iterations() * kControllers);
}
BENCHMARK(BM_HandWrittenTreeLogic);

} // namespace
