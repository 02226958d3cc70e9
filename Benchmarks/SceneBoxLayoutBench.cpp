// Arranging a 64-item horizontal box after a change (measure, share, place),
// against a hand-written loop that assigns the same sizes and positions to
// the same nodes (expected within 3x).
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Kiv::Composite;

namespace {

constexpr int kItems = 64;
constexpr float kWidth = 2000.0f;
constexpr float kHeight = 40.0f;

class HintNode : public LayoutNode {
public:
    LayoutSize sizeHint() const override { return {10, 20}; }
};

struct Row {
    Row()
    {
        LayoutPool::create();
        owner.setSize(kWidth, kHeight);
        box = LayoutBox::createHorizontal();
        owner.setLayout(box);
        for (int i = 0; i < kItems; ++i) {
            nodes.push_back(std::make_unique<HintNode>());
            nodes.back()->setLayoutFlags(0x1877);
            box->addNode(nodes.back().get(), 1, ALIGN_TOP_LEFT);
        }
    }
    ~Row()
    {
        owner.releaseLayout();
        owner.detachChildren(false, false);
        nodes.clear();
        LayoutPool::destroy();
    }
    LayoutNode owner;
    LayoutBox* box = nullptr;
    std::vector<std::unique_ptr<HintNode>> nodes;
};

void BM_SceneBoxArrangesSixtyFourItems(benchmark::State& state)
{
    Row row;
    for (auto _ : state) {
        row.owner.arrangeChildren();
        benchmark::DoNotOptimize(row.nodes.back()->mPosition.x);
    }
    // Equal stretch over 2000: the last cell starts at 1969 (31.25 each).
    if (row.nodes.back()->mPosition.x != 1969.0f)
        state.SkipWithError("the box placed the items elsewhere");
}
BENCHMARK(BM_SceneBoxArrangesSixtyFourItems);

void BM_HandWrittenRowOfSixtyFour(benchmark::State& state)
{
    Row row;
    for (auto _ : state) {
        // Measure: what a layout reads of each node (its hints, limits and
        // policy word).
        uint32_t hints = 0, minima = 0, maxima = 0, policies = 0;
        for (const auto& node : row.nodes) {
            hints += node->sizeHint().mWidth + node->minimumSizeHint().mWidth;
            minima += node->minimumSize().mWidth;
            maxima += node->maximumSize().mWidth;
            policies |= node->getLayoutFlags();
        }
        benchmark::DoNotOptimize(hints);
        benchmark::DoNotOptimize(minima);
        benchmark::DoNotOptimize(maxima);
        benchmark::DoNotOptimize(policies);
        // Share by equal stretch with running-total rounding.
        const float share = kWidth / float(kItems);
        float cumulative = 0.0f;
        float granted = 0.0f;
        float x = 0.0f;
        for (const auto& node : row.nodes) {
            cumulative += share;
            const float width = std::round(cumulative - granted);
            granted += width;
            // Place.
            node->setSize(width, kHeight);
            const float placed = node->getSize().x;
            node->setPosition({x, 0.0f});
            x += placed;
        }
        benchmark::DoNotOptimize(row.nodes.back()->mPosition.x);
    }
}
BENCHMARK(BM_HandWrittenRowOfSixtyFour);

} // namespace
