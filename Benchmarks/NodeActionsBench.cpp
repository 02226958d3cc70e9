// A UI frame's animation cost: 4,096 nodes each running a pooled MoveTo,
// updated once per iteration through the nodes' update pass, against two
// baselines in the same run, each checked once to put every node where the
// moves put it:
// - the same work written out: the update pass every node gets each frame
//   (here on nodes without actions) followed by a plain loop doing a move's
//   own work on those nodes ("ratio");
// - the plain loop alone ("ratio_plain"), with a regression bound of 2.7x:
//   the node pass alone costs about 0.7x of the plain loop, so the pooled
//   side cannot come near it.
// A move's own work: elapsed clamped (a negative dt ignored), progress (1
// for a zero duration) through the easing pointer (null, linear), the start
// captured on the first step, target + delta x (1 - e) written through
// setPosition (which writes only a changed value and marks the transform
// dirty), and a finished move dropped.
//
// Two more runs split the pooled side: the same nodes' update pass with no
// actions at all (active test, chain head, onUpdate hook, child walk and
// engine test over three cache lines of the node, paid by every node every
// frame), and the same pooled actions updated directly, without the node
// pass and its chain.
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace Kiv::Composite;

namespace {

constexpr int kNodes = 4096;
constexpr float kDt = 1.0f / 60.0f;
// Long enough that no move finishes while the benchmark runs.
constexpr float kSeconds = 1.0e6f;

struct Nodes {
    Nodes()
    {
        for (int i = 0; i < kNodes; ++i) {
            nodes.push_back(std::make_unique<Node>());
            nodes.back()->setPosition({float(i), 0.0f});
        }
    }
    // Every node where `updates` steps of every move put it.
    bool movedBy(int updates) const
    {
        const float e = std::min(float(updates) * kDt, kSeconds) / kSeconds;
        for (int i = 0; i < kNodes; ++i) {
            if (nodes[i]->mPosition.x != 1000.0f + (float(i) - 1000.0f) * (1.0f - e))
                return false;
        }
        return true;
    }
    std::vector<std::unique_ptr<Node>> nodes;
};

// A move's own work on each node, as a plain loop.
class PlainMoves {
public:
    explicit PlainMoves(Nodes& nodes)
        : mNodes(nodes), mMoves(kNodes, Move{1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, kSeconds, nullptr, false, false})
    {
    }
    void step(float dt)
    {
        for (int i = 0; i < kNodes; ++i) {
            Move& move = mMoves[i];
            if (move.mbDone)
                continue;
            Node& node = *mNodes.nodes[i];
            move.mElapsed = std::min(move.mElapsed + (dt > 0.0f ? dt : 0.0f), move.mDuration);
            if (!move.mbStarted) {
                move.mDeltaX = node.mPosition.x - move.mTargetX;
                move.mDeltaY = node.mPosition.y - move.mTargetY;
                move.mbStarted = true;
            }
            const float t = move.mDuration > 0.0f ? move.mElapsed / move.mDuration : 1.0f;
            const float rest = 1.0f - (move.mpEasing ? move.mpEasing(t, 0.0f, 1.0f, 1.0f) : t);
            node.setPosition({move.mTargetX + move.mDeltaX * rest, move.mTargetY + move.mDeltaY * rest});
            move.mbDone = move.mElapsed == move.mDuration;
        }
    }
    bool anyDone() const { return mMoves.back().mbDone; }

private:
    struct Move {
        float mTargetX, mTargetY, mDeltaX, mDeltaY, mElapsed, mDuration;
        Easing mpEasing;
        bool mbStarted, mbDone;
    };
    Nodes& mNodes;
    std::vector<Move> mMoves;
};

void updatePass(Nodes& nodes)
{
    for (auto& node : nodes.nodes)
        node->update(kDt);
}

void BM_PooledMoveToOn4096Nodes(benchmark::State& state)
{
    Kiv::Composite::initialize(nullptr);
    {
        Nodes pooled, sameNodes, plainNodes;
        for (auto& node : pooled.nodes)
            node->runAction(MoveToAction::create(nullptr, 1000.0f, 0.0f, kSeconds));
        PlainMoves sameMoves(sameNodes), plainMoves(plainNodes);
        const auto sameWork = [&] {
            updatePass(sameNodes);
            sameMoves.step(kDt);
        };
        // Checked once before timing.
        updatePass(pooled);
        sameWork();
        plainMoves.step(kDt);
        if (!pooled.movedBy(1) || !pooled.nodes.back()->hasActions() || !sameNodes.movedBy(1) ||
            !plainNodes.movedBy(1) || sameMoves.anyDone() || plainMoves.anyDone()) {
            state.SkipWithError("the moves went elsewhere");
        } else {
            using Clock = std::chrono::steady_clock;
            double pooledSeconds = 0.0, sameSeconds = 0.0, plainSeconds = 0.0;
            for (auto _ : state) {
                const Clock::time_point start = Clock::now();
                updatePass(pooled);
                benchmark::ClobberMemory();
                const Clock::time_point moved = Clock::now();
                sameWork();
                benchmark::ClobberMemory();
                const Clock::time_point same = Clock::now();
                plainMoves.step(kDt);
                benchmark::ClobberMemory();
                plainSeconds += std::chrono::duration<double>(Clock::now() - same).count();
                sameSeconds += std::chrono::duration<double>(same - moved).count();
                pooledSeconds += std::chrono::duration<double>(moved - start).count();
            }
            const double n = double(state.iterations());
            state.counters["pooled_us"] = 1e6 * pooledSeconds / n;
            state.counters["same_work_us"] = 1e6 * sameSeconds / n;
            state.counters["plain_us"] = 1e6 * plainSeconds / n;
            state.counters["ratio"] = sameSeconds > 0.0 ? pooledSeconds / sameSeconds : 0.0;
            state.counters["ratio_plain"] = plainSeconds > 0.0 ? pooledSeconds / plainSeconds : 0.0;
        }
    }
    Kiv::Composite::shutdown();
}
BENCHMARK(BM_PooledMoveToOn4096Nodes);

void BM_PlainMoveLoopOn4096Nodes(benchmark::State& state)
{
    Nodes nodes;
    PlainMoves moves(nodes);
    moves.step(kDt);
    if (!nodes.movedBy(1) || moves.anyDone())
        state.SkipWithError("the loop went elsewhere");
    for (auto _ : state) {
        moves.step(kDt);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainMoveLoopOn4096Nodes);

void BM_NodeUpdatePassWithoutActionsOn4096Nodes(benchmark::State& state)
{
    Nodes nodes;
    for (auto& node : nodes.nodes)
        node->update(kDt);
    if (!nodes.movedBy(0))
        state.SkipWithError("a node moved");
    for (auto _ : state) {
        for (auto& node : nodes.nodes)
            node->update(kDt);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NodeUpdatePassWithoutActionsOn4096Nodes);

void BM_PooledMoveToUpdatedDirectlyOn4096Nodes(benchmark::State& state)
{
    Kiv::Composite::initialize(nullptr);
    {
        Nodes nodes;
        std::vector<Action*> actions;
        for (int i = 0; i < kNodes; ++i)
            actions.push_back(MoveToAction::create(nullptr, 1000.0f, 0.0f, kSeconds));
        const auto step = [&] {
            for (int i = 0; i < kNodes; ++i)
                actions[i]->update(nodes.nodes[i].get(), kDt);
        };
        step();
        if (!nodes.movedBy(1))
            state.SkipWithError("the moves went elsewhere");
        for (auto _ : state) {
            step();
            benchmark::ClobberMemory();
        }
        for (Action* action : actions)
            Action::release(action);
    }
    Kiv::Composite::shutdown();
}
BENCHMARK(BM_PooledMoveToUpdatedDirectlyOn4096Nodes);

} // namespace
