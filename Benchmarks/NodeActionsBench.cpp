// A UI frame's animation cost: 4,096 nodes each running a pooled MoveTo,
// updated once per iteration, against a plain loop applying the same
// formula (elapsed, progress, target + delta x (1 - e), position write) to
// the same nodes. Expected within 1.5x; the node's own update pass (its
// hooks, child walk and engine test over three cache lines of the node)
// is part of the pooled side.
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
    std::vector<std::unique_ptr<Node>> nodes;
};

float expectedX(int i, int updates)
{
    const float e = std::min(float(updates) * kDt, kSeconds) / kSeconds;
    return 1000.0f + (float(i) - 1000.0f) * (1.0f - e);
}

void BM_PooledMoveToOn4096Nodes(benchmark::State& state)
{
    Kiv::Composite::initialize(nullptr);
    {
        Nodes nodes;
        for (auto& node : nodes.nodes)
            node->runAction(MoveToAction::create(nullptr, 1000.0f, 0.0f, kSeconds));
        // Checked once before timing.
        for (auto& node : nodes.nodes)
            node->update(kDt);
        for (int i = 0; i < kNodes; ++i) {
            if (!nodes.nodes[i]->hasActions() || nodes.nodes[i]->mPosition.x != expectedX(i, 1)) {
                state.SkipWithError("the moves went elsewhere");
                break;
            }
        }
        for (auto _ : state) {
            for (auto& node : nodes.nodes)
                node->update(kDt);
            benchmark::ClobberMemory();
        }
    }
    Kiv::Composite::shutdown();
}
BENCHMARK(BM_PooledMoveToOn4096Nodes);

void BM_PlainMoveLoopOn4096Nodes(benchmark::State& state)
{
    struct Move {
        float mTargetX, mTargetY, mDeltaX, mDeltaY, mElapsed, mDuration;
        bool mStarted;
    };
    Nodes nodes;
    std::vector<Move> moves(kNodes, Move{1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, kSeconds, false});
    const auto step = [&] {
        for (int i = 0; i < kNodes; ++i) {
            Move& move = moves[i];
            Node& node = *nodes.nodes[i];
            move.mElapsed = std::min(move.mElapsed + kDt, move.mDuration);
            if (!move.mStarted) {
                move.mDeltaX = node.mPosition.x - move.mTargetX;
                move.mDeltaY = node.mPosition.y - move.mTargetY;
                move.mStarted = true;
            }
            const float rest = 1.0f - move.mElapsed / move.mDuration;
            node.setPosition({move.mTargetX + move.mDeltaX * rest, move.mTargetY + move.mDeltaY * rest});
        }
    };
    step();
    for (int i = 0; i < kNodes; ++i) {
        if (nodes.nodes[i]->mPosition.x != expectedX(i, 1)) {
            state.SkipWithError("the loop went elsewhere");
            break;
        }
    }
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainMoveLoopOn4096Nodes);

} // namespace
