// Moving the root of a 1,000-node tree and reading every world transform
// (the nodes' lazy cached transforms), against a hand-written recursive walk
// with the same formula over plain records (expected within 1.5x). Both
// sides' transforms are checked equal once before timing.
#include "Benchmarks/FrameTiming.h"
#include "KivComposite/Node/Node.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace Kiv::Composite;
using Kiv::Math::Vector2;

namespace {

constexpr int kNodes = 1000;
// The parent of node i is (i - 1) / 4: nodes 1 to 4 hang under the root and node 5 under node 1.
// 1,000 nodes fill five levels (341 nodes) and put 659 in a sixth.
constexpr int kFanOut = 4;

// A fixed, non-zero size gives the anchor an effect on the top left corner.
class BoxNode : public Node {
public:
    Vector2 getSize() const override { return {10.0f, 10.0f}; }
};

struct Tree {
    Tree()
    {
        for (int i = 0; i < kNodes; ++i) {
            nodes.push_back(std::make_unique<BoxNode>());
            BoxNode& node = *nodes.back();
            // Values vary with the index; node 8 gets position (1, 3) and scale 1.02. makePlain
            // must use the same formulas, or agree fails.
            node.mPosition = {float(i % 7), float(i % 5)};
            node.mScale = {1.0f + float(i % 3) * 0.01f, 1.0f};
            node.mAnchor = {0.5f, 0.0f};
            if (i > 0)
                nodes[(i - 1) / kFanOut]->addChild(&node, true);
        }
    }
    ~Tree()
    {
        // Children have higher indices than their parents, so counting down detaches every node
        // after its own children and before any node is destroyed. The root has no parent and is
        // left out.
        for (int i = kNodes - 1; i > 0; --i)
            nodes[i]->removeFromParent(false);
    }
    std::vector<std::unique_ptr<BoxNode>> nodes;
};

// The same placement over plain records, computed by recursion.
struct Plain {
    Vector2 position, scale, anchor, size;
    // Indices into the same vector that holds this record.
    std::vector<int> children;
    WorldTransform world;
    uint8_t alpha;
    bool positionByAnchor;
};

// parent refers to a record inside plain during the recursion, so the vector must not grow or move
// while a walk runs.
void walk(std::vector<Plain>& plain, int index, const WorldTransform& parent)
{
    Plain& p = plain[index];
    const Vector2 anchorPoint{parent.mChildOrigin.x + p.position.x * parent.mScale.x,
                              parent.mChildOrigin.y + p.position.y * parent.mScale.y};
    p.world.mScale = {p.scale.x * parent.mScale.x, p.scale.y * parent.mScale.y};
    // With the root at x = 3, scale 1 and anchor 0.5, the left edge is 3 - 10 * 1 * 0.5 = -2. Node
    // 1, at x = 1 with scale 1.01, then has its anchor point at -2 + 1 = -1 and its left edge at
    // -1 - 5.05 = -6.05.
    p.world.mTopLeft = {anchorPoint.x - p.size.x * p.world.mScale.x * p.anchor.x,
                        anchorPoint.y - p.size.y * p.world.mScale.y * p.anchor.y};
    // makePlain sets positionByAnchor to false throughout, so children are placed from the top
    // left corner here.
    p.world.mChildOrigin = p.positionByAnchor ? anchorPoint : p.world.mTopLeft;
    p.world.mAlpha = std::clamp(float(p.alpha) / 255.0f, 0.0f, 1.0f) * parent.mAlpha;
    for (int i = 0; i < 4; ++i)
        p.world.mClip[i] = parent.mClip[i];
    for (int child : p.children)
        walk(plain, child, p.world);
}

std::vector<Plain> makePlain()
{
    std::vector<Plain> plain(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        plain[i] = {{float(i % 7), float(i % 5)}, {1.0f + float(i % 3) * 0.01f, 1.0f}, {0.5f, 0.0f}, {10, 10}, {},
                    WorldTransform::kIdentity, 255, false};
        if (i > 0)
            plain[(i - 1) / kFanOut].children.push_back(i);
    }
    return plain;
}

bool sameTransform(const WorldTransform& a, const WorldTransform& b)
{
    // Exact float comparison without a tolerance: both sides must round alike, so reordering the
    // arithmetic in walk can make this fail.
    return a.mTopLeft.x == b.mTopLeft.x && a.mTopLeft.y == b.mTopLeft.y && a.mScale.x == b.mScale.x &&
           a.mScale.y == b.mScale.y && a.mChildOrigin.x == b.mChildOrigin.x && a.mChildOrigin.y == b.mChildOrigin.y &&
           a.mAlpha == b.mAlpha && std::equal(a.mClip, a.mClip + 4, b.mClip);
}

// Both sides give every node the same world transform after a move of the
// root.
bool agree(Tree& tree)
{
    std::vector<Plain> plain = makePlain();
    // The root starts at (0, 0) on both sides, so setting x to 3 is a real move. The tree keeps
    // that position after the check.
    tree.nodes[0]->setPosition({3.0f, 0.0f});
    plain[0].position.x = 3.0f;
    walk(plain, 0, WorldTransform::kIdentity);
    for (int i = 0; i < kNodes; ++i) {
        if (!sameTransform(tree.nodes[i]->getWorldTransform(), plain[i].world))
            return false;
    }
    return true;
}

void BM_SceneMoveRootReadAllTransforms(benchmark::State& state)
{
    Tree tree;
    if (!agree(tree)) {
        state.SkipWithError("the nodes' world transforms differ from the walk's");
        return;
    }
    float x = 0.0f;
    for (auto _ : state) {
        // A new x every iteration makes the transforms cached by the previous one stale throughout
        // the tree, since each depends on the root.
        x += 1.0f;
        tree.nodes[0]->setPosition({x, 0.0f});
        float sum = 0.0f;
        // Index order reads a parent before its children.
        for (const auto& node : tree.nodes)
            sum += node->getWorldTransform().mTopLeft.x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SceneMoveRootReadAllTransforms);

void BM_HandWrittenTransformWalk(benchmark::State& state)
{
    std::vector<Plain> plain = makePlain();
    float x = 0.0f;
    for (auto _ : state) {
        x += 1.0f;
        plain[0].position.x = x;
        // Nothing is cached on this side: each walk recomputes all 1,000 records.
        walk(plain, 0, WorldTransform::kIdentity);
        float sum = 0.0f;
        for (const Plain& p : plain)
            sum += p.world.mTopLeft.x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HandWrittenTransformWalk);

// Both sides in one loop, each iteration timing one of each, so a busy
// machine slows both alike; the ratio is a counter.
void BM_SceneTransformsVersusWalk(benchmark::State& state)
{
    Tree tree;
    if (!agree(tree)) {
        state.SkipWithError("the nodes' world transforms differ from the walk's");
        return;
    }
    // These records start with the root at x = 0 while the checked tree stands at 3; both are
    // moved to x before anything is read.
    std::vector<Plain> plain = makePlain();
    float x = 0.0f;
    Kiv::Benchmarks::timeAgainstBaseline(
        state, "scene_ns", "walk_ns", 1e9,
        [&] {
            // Only this callable advances x. The walk below reads the same variable, so it uses
            // the same root position when it runs after this one.
            x += 1.0f;
            tree.nodes[0]->setPosition({x, 0.0f});
            float sum = 0.0f;
            for (const auto& node : tree.nodes)
                sum += node->getWorldTransform().mTopLeft.x;
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            plain[0].position.x = x;
            walk(plain, 0, WorldTransform::kIdentity);
            float plainSum = 0.0f;
            for (const Plain& p : plain)
                plainSum += p.world.mTopLeft.x;
            benchmark::DoNotOptimize(plainSum);
        });
}

BENCHMARK(BM_SceneTransformsVersusWalk);

} // namespace
