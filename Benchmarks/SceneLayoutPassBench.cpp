// A UI frame's layout pass over a 2,000-node tree of layout nodes in which no
// layout was requested (the lazy path), against a plain recursive walk over
// the same nodes that tests the same flags and calls the same frame hook
// (expected within 1.2x).
#include "KivComposite/Layout/LayoutNode.h"

#include <benchmark/benchmark.h>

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
    std::vector<std::unique_ptr<LayoutNode>> nodes;
};

void BM_SceneLayoutPassNothingRequested(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        tree.nodes[0]->runLayoutPass(0.016f);
    for (const auto& node : tree.nodes) {
        if (node->isLayoutRequested())
            state.SkipWithError("a layout request survived the pass");
    }
}
BENCHMARK(BM_SceneLayoutPassNothingRequested);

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

void BM_PlainRecursiveWalkOfTheSameNodes(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        walk(tree.nodes[0].get(), 0.016f);
}
BENCHMARK(BM_PlainRecursiveWalkOfTheSameNodes);

} // namespace
