// The input-to-node latency of a user-interface frame.
// - hitTest over a 1,000-node tree under the composite root, against a
//   hand-written recursive loop over plain records of the same nodes doing
//   the same rectangle work per test: each node's pixel rectangle from its
//   world corner, scale and size (corner and extent rounded, halves away
//   from zero), widened by its hit margins, cut to the screen and to its
//   clip rectangle, then the point tested. Expected within 1.5x.
// - postTask (the spin-locked posted-task list) against a plain spin-locked
//   std::vector push of the same task objects, with the same drain every
//   1,024 posts. Expected within 2x.
#include "Benchmarks/FrameTiming.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivBase/Math/Rounding.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Composite;

namespace {

constexpr int kGroups = 10;
constexpr int kLeaves = 99; // 10 groups of 1 + 99: 1,000 nodes

class Box : public Node {
public:
    explicit Box(Kiv::Math::Vector2 size) : mSize(size) { setFlag(kNodeHittable, true); }
    Kiv::Math::Vector2 getSize() const override { return mSize; }
    Kiv::Math::Vector2 mSize;
};

// The same tree as plain records: what a node's rectangle is made of (its
// world corner and scale, its size, hit margins and clip rectangle), its
// flags and its children.
struct PlainNode {
    Kiv::Math::Vector2 mTopLeft, mScale, mSize;
    uint8_t mMargins[4];
    int16_t mClip[4];
    bool mbShown, mbHittable;
    std::vector<int> mChildren;
    Node* mpNode;
};

PlainNode plainOf(Node* node)
{
    const WorldTransform& world = node->getWorldTransform();
    PlainNode plain{world.mTopLeft, world.mScale, node->getSize(), {}, {}, node->isShown(),
                    node->hasFlag(kNodeHittable), {}, node};
    std::memcpy(plain.mMargins, node->mHitMargins, sizeof plain.mMargins);
    std::memcpy(plain.mClip, world.mClip, sizeof plain.mClip);
    return plain;
}

// One axis of a rectangle cut to the screen and to the clip, then the
// point's coordinate on it.
bool within(float value, float low, float high, float screenEdge, int16_t clipLow, int16_t clipHigh)
{
    low = std::clamp(low, 0.0f, screenEdge);
    high = std::clamp(high, 0.0f, screenEdge);
    low = std::min(std::max(low, float(clipLow)), float(clipHigh));
    high = std::min(std::max(high, float(clipLow)), float(clipHigh));
    return low <= value && value <= high;
}

int plainHit(const std::vector<PlainNode>& nodes, int index, float x, float y, Kiv::Math::Vector2 screen)
{
    const PlainNode& node = nodes[size_t(index)];
    if (!node.mbShown)
        return -1;
    int found = -1;
    for (int child : node.mChildren) {
        const int hit = plainHit(nodes, child, x, y, screen);
        if (hit >= 0)
            found = hit;
    }
    if (found >= 0)
        return found;
    if (!node.mbHittable)
        return -1;
    float rect[4] = {node.mTopLeft.x, node.mTopLeft.y, node.mScale.x * node.mSize.x, node.mScale.y * node.mSize.y};
    Kiv::Math::roundHalfAway4(rect);
    const float left = rect[0] - float(node.mMargins[0]) * node.mScale.x;
    const float top = rect[1] - float(node.mMargins[1]) * node.mScale.y;
    const float right = rect[0] + rect[2] + float(node.mMargins[2]) * node.mScale.x;
    const float bottom = rect[1] + rect[3] + float(node.mMargins[3]) * node.mScale.y;
    return within(x, left, right, screen.x, node.mClip[0], node.mClip[2]) &&
                   within(y, top, bottom, screen.y, node.mClip[1], node.mClip[3])
               ? index
               : -1;
}

struct HitTree {
    HitTree()
    {
        initialize(nullptr);
        update(0.0f);
        std::vector<int> parents{-1};
        std::vector<Node*> order{getRoot()};
        for (int g = 0; g < kGroups; ++g) {
            const float gx = float(g % 5) * 128.0f, gy = float(g / 5) * 240.0f;
            mNodes.push_back(std::make_unique<Box>(Kiv::Math::Vector2{128.0f, 240.0f}));
            Box* group = mNodes.back().get();
            group->setPosition({gx, gy});
            group->attachTo(getRoot(), true);
            const int groupIndex = int(order.size());
            order.push_back(group);
            parents.push_back(0);
            for (int i = 0; i < kLeaves; ++i) {
                const float lx = float(i % 9) * 14.0f, ly = float(i / 9) * 21.0f;
                mNodes.push_back(std::make_unique<Box>(Kiv::Math::Vector2{12.0f, 18.0f}));
                Box* leaf = mNodes.back().get();
                leaf->setPosition({lx, ly});
                leaf->attachTo(group, true);
                order.push_back(leaf);
                parents.push_back(groupIndex);
            }
        }
        // The records of the nodes as their world transforms stand.
        for (size_t i = 0; i < order.size(); ++i) {
            mPlain.push_back(plainOf(order[i]));
            if (parents[i] >= 0)
                mPlain[size_t(parents[i])].mChildren.push_back(int(i));
        }
        for (int i = 0; i < 64; ++i)
            mPoints.push_back({float((i * 97) % 640) + 0.5f, float((i * 53) % 480) + 0.5f});
    }
    int plainHitAt(Kiv::Math::Vector2 p) const { return plainHit(mPlain, 0, p.x, p.y, getScaledDesignSize()); }
    ~HitTree()
    {
        for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
            (*it)->detach(false, false);
        shutdown();
    }
    // Both answer the same node for every point, and most points hit one.
    bool agree()
    {
        size_t hits = 0;
        for (const Kiv::Math::Vector2& p : mPoints) {
            Node* composite = getRoot()->hitTest(p, true);
            const int plain = plainHitAt(p);
            Node* expected = plain >= 0 ? mPlain[size_t(plain)].mpNode : nullptr;
            if (composite != expected)
                return false;
            hits += composite ? 1 : 0;
        }
        return hits > mPoints.size() / 2;
    }
    std::vector<std::unique_ptr<Box>> mNodes;
    std::vector<PlainNode> mPlain;
    std::vector<Kiv::Math::Vector2> mPoints;
};

void BM_RootHitTest1000(benchmark::State& state)
{
    HitTree tree;
    if (!tree.agree())
        state.SkipWithError("the hit tests disagree with the baseline");
    Root* root = getRoot();
    for (auto _ : state)
        for (const Kiv::Math::Vector2& p : tree.mPoints)
            benchmark::DoNotOptimize(root->hitTest(p, true));
}
BENCHMARK(BM_RootHitTest1000);

void BM_PlainRecursiveHitTest1000(benchmark::State& state)
{
    HitTree tree;
    for (auto _ : state)
        for (const Kiv::Math::Vector2& p : tree.mPoints)
            benchmark::DoNotOptimize(tree.plainHitAt(p));
}
BENCHMARK(BM_PlainRecursiveHitTest1000);

// Both sides in one loop, each iteration timing one of each, so a busy
// machine slows both alike; the ratio is a counter.
void BM_RootHitTestVersusPlain(benchmark::State& state)
{
    HitTree tree;
    if (!tree.agree()) {
        state.SkipWithError("the hit tests disagree with the baseline");
        return;
    }
    Root* root = getRoot();
    Kiv::Benchmarks::timeAgainstBaseline(
        state, "root_us", "plain_us", 1e6,
        [&] {
            for (const Kiv::Math::Vector2& p : tree.mPoints)
                benchmark::DoNotOptimize(root->hitTest(p, true));
        },
        [&] {
            for (const Kiv::Math::Vector2& p : tree.mPoints)
                benchmark::DoNotOptimize(tree.plainHitAt(p));
        });
}
BENCHMARK(BM_RootHitTestVersusPlain);

struct Nop : PostedTask {
    void run() override {}
    bool refersTo(const Node*) const override { return false; }
};

constexpr int kDrainEvery = 1024;

void BM_PostTask(benchmark::State& state)
{
    initialize(nullptr);
    // Checked once: 100 posts give 100 pending tasks, and a run empties them.
    for (int i = 0; i < 100; ++i)
        postTask(new Nop);
    if (getPostedTaskCount() != 100)
        state.SkipWithError("posts were lost");
    runPostedTasks();
    int posted = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(postTask(new Nop));
        if (++posted == kDrainEvery) {
            posted = 0;
            runPostedTasks(); // five passes at most: one is enough here
        }
    }
    shutdown();
}
BENCHMARK(BM_PostTask);

void BM_SpinLockedVectorPush(benchmark::State& state)
{
    std::atomic<uint32_t> lock{0};
    std::vector<PostedTask*> list;
    const auto push = [&](PostedTask* task) {
        uint32_t expected = 0;
        while (!lock.compare_exchange_weak(expected, 100, std::memory_order_acquire))
            expected = 0;
        list.push_back(task);
        lock.store(0, std::memory_order_release);
    };
    const auto drain = [&] {
        std::vector<PostedTask*> batch;
        uint32_t expected = 0;
        while (!lock.compare_exchange_weak(expected, 100, std::memory_order_acquire))
            expected = 0;
        batch.swap(list);
        lock.store(0, std::memory_order_release);
        for (PostedTask* task : batch)
            task->run();
        for (PostedTask* task : batch)
            delete task;
    };
    int posted = 0;
    for (auto _ : state) {
        push(new Nop);
        benchmark::DoNotOptimize(list.data());
        if (++posted == kDrainEvery) {
            posted = 0;
            drain();
        }
    }
    drain();
}
BENCHMARK(BM_SpinLockedVectorPush);

} // namespace
