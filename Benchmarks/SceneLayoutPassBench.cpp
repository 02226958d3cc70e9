// A UI frame's layout pass over a 2,000-node tree of layout nodes in which no
// layout was requested (the lazy path), against a plain recursive walk over
// the same nodes doing the same work: it tests the same flags, clears a
// request it serves, calls the same frame hook and goes on, after each
// child, with that child's successor as it stands then (a child's pass may
// change the list). Both take the frame's time as a run-time value, as the
// game's frame gives it. "ratio" is the pass over that walk (expected
// within 1.2x).
//
// Beside them, in the same iterations, a plainer walk: no successor
// re-read, and the frame time a constant that the compiler folds into the
// walk and then inlines the walk level into level ("ratio_plain"). What it
// saves is call overhead the compiler removes from a local function of
// known arguments, not work the pass could leave out.
#include "KivComposite/Layout/LayoutNode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Kiv::Composite;

namespace {

constexpr int kNodes = 2000;
constexpr int kFanOut = 5;

struct Tree {
    Tree()
    {
        for (int i = 0; i < kNodes; ++i) {
            nodes.push_back(std::make_unique<LayoutNode>());
            if (i > 0)
                nodes[(i - 1) / kFanOut]->addChild(nodes[i].get(), true);
        }
        // The first pass takes the requests made by attaching.
        nodes[0]->runLayoutPass(0.0f);
    }
    ~Tree()
    {
        for (int i = kNodes - 1; i > 0; --i)
            nodes[i]->removeFromParent(false);
    }
    bool anyRequested() const
    {
        for (const auto& node : nodes)
            if (node->isLayoutRequested())
                return true;
        return false;
    }
    std::vector<std::unique_ptr<LayoutNode>> nodes;
};

// The pass's work written out as a recursive walk.
void sameWorkWalk(Node* node, float dt)
{
    if (!node->isActive())
        return;
    if (node->isLayoutRequested()) {
        node->arrangeChildren();
        node->mFlags &= ~kNodeLayoutRequested;
    }
    node->onFrame(dt);
    Node* child = node->mpFirstChild;
    while (child) {
        Node* next = child->mpNextSibling;
        if (child->isActive()) {
            sameWorkWalk(child, dt);
            if (child->mpParent == node)
                next = child->mpNextSibling;
            else if (next && next->mpParent != node)
                next = nullptr;
        }
        child = next;
    }
}

// The frame's time, unknown to the compiler.
float frameTime()
{
    float dt = 0.016f;
    benchmark::DoNotOptimize(dt);
    return dt;
}

void walk(Node* node, float dt)
{
    if (!node->isActive())
        return;
    if (node->isLayoutRequested())
        node->arrangeChildren();
    node->onFrame(dt);
    for (Node* child = node->mpFirstChild; child; child = child->mpNextSibling)
        walk(child, dt);
}

// The pass and the two walks on trees of their own, alternating every
// iteration so that a busy machine slows all alike.
void BM_SceneLayoutPassNothingRequested(benchmark::State& state)
{
    Tree pass, same, plain;
    const float dt = frameTime();
    // Checked once: all leave no request.
    pass.nodes[0]->runLayoutPass(dt);
    sameWorkWalk(same.nodes[0].get(), dt);
    walk(plain.nodes[0].get(), 0.016f);
    if (pass.anyRequested() || same.anyRequested() || plain.anyRequested()) {
        state.SkipWithError("a layout request survived the pass");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double passSeconds = 0.0, sameSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        pass.nodes[0]->runLayoutPass(dt);
        const Clock::time_point passed = Clock::now();
        sameWorkWalk(same.nodes[0].get(), dt);
        const Clock::time_point walked = Clock::now();
        walk(plain.nodes[0].get(), 0.016f);
        plainSeconds += std::chrono::duration<double>(Clock::now() - walked).count();
        sameSeconds += std::chrono::duration<double>(walked - passed).count();
        passSeconds += std::chrono::duration<double>(passed - start).count();
    }
    const double n = double(state.iterations());
    state.counters["pass_us"] = 1e6 * passSeconds / n;
    state.counters["same_work_us"] = 1e6 * sameSeconds / n;
    state.counters["plain_us"] = 1e6 * plainSeconds / n;
    state.counters["ratio"] = sameSeconds > 0.0 ? passSeconds / sameSeconds : 0.0;
    state.counters["ratio_plain"] = plainSeconds > 0.0 ? passSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_SceneLayoutPassNothingRequested);

void BM_PlainRecursiveWalkOfTheSameNodes(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        walk(tree.nodes[0].get(), 0.016f);
}
BENCHMARK(BM_PlainRecursiveWalkOfTheSameNodes);

} // namespace
