// The input-to-node latency of a user-interface frame.
// - hitTest over a 1,000-node tree under the composite root, against a
//   hand-written recursive loop doing the same rectangle tests over plain
//   rectangles. Expected within 1.5x.
// - postTask (the spin-locked posted-task list) against a plain spin-locked
//   std::vector push of the same task objects, with the same drain every
//   1,024 posts. Expected within 2x.
#include "Benchmarks/FrameTiming.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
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

// The same tree as plain rectangles in world pixels.
struct PlainNode {
    float mRect[4];
    std::vector<int> mChildren;
    Node* mpNode;
};

int plainHit(const std::vector<PlainNode>& nodes, int index, float x, float y)
{
    int found = -1;
    for (int child : nodes[size_t(index)].mChildren) {
        const int hit = plainHit(nodes, child, x, y);
        if (hit >= 0)
            found = hit;
    }
    if (found >= 0)
        return found;
    const float* r = nodes[size_t(index)].mRect;
    return (r[0] <= x && x <= r[2] && r[1] <= y && y <= r[3]) ? index : -1;
}

struct HitTree {
    HitTree()
    {
        initialize(nullptr);
        update(0.0f);
        mPlain.push_back({{0, 0, 640, 480}, {}, getRoot()});
        for (int g = 0; g < kGroups; ++g) {
            const float gx = float(g % 5) * 128.0f, gy = float(g / 5) * 240.0f;
            mNodes.push_back(std::make_unique<Box>(Kiv::Math::Vector2{128.0f, 240.0f}));
            Box* group = mNodes.back().get();
            group->setPosition({gx, gy});
            group->attachTo(getRoot(), true);
            const int groupIndex = int(mPlain.size());
            mPlain[0].mChildren.push_back(groupIndex);
            mPlain.push_back({{gx, gy, gx + 128.0f, gy + 240.0f}, {}, group});
            for (int i = 0; i < kLeaves; ++i) {
                const float lx = float(i % 9) * 14.0f, ly = float(i / 9) * 21.0f;
                mNodes.push_back(std::make_unique<Box>(Kiv::Math::Vector2{12.0f, 18.0f}));
                Box* leaf = mNodes.back().get();
                leaf->setPosition({lx, ly});
                leaf->attachTo(group, true);
                mPlain[size_t(groupIndex)].mChildren.push_back(int(mPlain.size()));
                mPlain.push_back({{gx + lx, gy + ly, gx + lx + 12.0f, gy + ly + 18.0f}, {}, leaf});
            }
        }
        for (int i = 0; i < 64; ++i)
            mPoints.push_back({float((i * 97) % 640) + 0.5f, float((i * 53) % 480) + 0.5f});
    }
    ~HitTree()
    {
        for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
            (*it)->detach(false, false);
        shutdown();
    }
    // Both answer the same node for every point.
    bool agree()
    {
        for (const Kiv::Math::Vector2& p : mPoints) {
            Node* composite = getRoot()->hitTest(p, true);
            const int plain = plainHit(mPlain, 0, p.x, p.y);
            Node* expected = plain > 0 ? mPlain[size_t(plain)].mpNode : nullptr;
            if (composite != expected && !(plain == 0 && composite == nullptr))
                return false;
        }
        return true;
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
            benchmark::DoNotOptimize(plainHit(tree.mPlain, 0, p.x, p.y));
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
                benchmark::DoNotOptimize(plainHit(tree.mPlain, 0, p.x, p.y));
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
