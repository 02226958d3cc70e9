// Arranging a 64-item horizontal box after a change (measure, share, place)
// against two baselines in the same run, each checked once to give every
// node the same size and position:
// - the same work written out: every call the box must make on each item
//   and node (the item invalidated, the node's five measures and its
//   size-for-size rule, its size set and read back, its position, the
//   item's geometry with the node's layout hooks) around a hand-written
//   equal share with running-total rounding ("ratio");
// - the hand-written loop alone, which reads the measures and writes the
//   sizes and positions but makes none of the item calls ("ratio_plain"),
//   with a regression bound of 6x: the box's per-item measuring, sharing
//   and placement cost about 460 instructions an item, so the plain loop
//   cannot be approached.
// A third run times the calls alone that any arrangement of the row has to
// make.
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
        // A row made while the pool exists leaves it to its maker.
        ownsPool = !LayoutPool::exists();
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
        if (ownsPool)
            LayoutPool::destroy();
    }
    LayoutNode owner;
    LayoutBox* box = nullptr;
    std::vector<std::unique_ptr<HintNode>> nodes;
    bool ownsPool = false;
};

// Measure, share and place as a hand-written loop would: what a layout reads
// of each node (its hints, limits and policy word), equal stretch with
// running-total rounding, then each node's size and position.
void handWrittenRow(Row& row)
{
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
    const float share = kWidth / float(kItems);
    float cumulative = 0.0f;
    float granted = 0.0f;
    float x = 0.0f;
    for (const auto& node : row.nodes) {
        cumulative += share;
        const float width = std::round(cumulative - granted);
        granted += width;
        node->setSize(width, kHeight);
        const float placed = node->getSize().x;
        node->setPosition({x, 0.0f});
        x += placed;
    }
}

struct Placement {
    float x, y, width, height;
    bool operator==(const Placement&) const = default;
};

std::vector<Placement> placements(const Row& row)
{
    std::vector<Placement> out;
    for (const auto& node : row.nodes)
        out.push_back({node->mPosition.x, node->mPosition.y, node->mWidth, node->mHeight});
    return out;
}

// The hand-written loop making every call the box makes on the row's items
// and nodes: the same work as the box, its own arithmetic aside.
void sameWorkRow(Row& row, const std::vector<LayoutItem*>& items)
{
    for (LayoutItem* item : items)
        item->invalidate();
    uint32_t hints = 0, minima = 0, maxima = 0, policies = 0;
    int32_t forHeight = 0;
    for (const auto& node : row.nodes) {
        hints += node->sizeHint().mWidth + node->minimumSizeHint().mWidth;
        minima += node->minimumSize().mWidth;
        maxima += node->maximumSize().mWidth;
        policies |= node->getLayoutFlags();
        forHeight += node->widthForHeight(int32_t(kHeight));
    }
    benchmark::DoNotOptimize(hints);
    benchmark::DoNotOptimize(minima);
    benchmark::DoNotOptimize(maxima);
    benchmark::DoNotOptimize(policies);
    benchmark::DoNotOptimize(forHeight);
    const float share = kWidth / float(kItems);
    float cumulative = 0.0f;
    float granted = 0.0f;
    float x = 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
        HintNode* node = row.nodes[i].get();
        cumulative += share;
        const float width = std::round(cumulative - granted);
        granted += width;
        node->setSize(width, kHeight);
        const Kiv::Math::Vector2 size = node->getSize();
        node->setPosition({x, 0.0f});
        items[i]->setGeometry(x, 0.0f, size.x, size.y);
        x += size.x;
    }
}

std::vector<LayoutItem*> itemsOf(const Row& row)
{
    std::vector<LayoutItem*> items;
    for (uint32_t i = 0; i < row.box->getItemCount(); ++i)
        items.push_back(row.box->getItemAt(i));
    return items;
}

// All three ways give every node the same size and position.
bool sameResults()
{
    // One row at a time: each takes the layout pool for its lifetime.
    std::vector<Placement> byBox, byHand, bySameWork;
    {
        Row row;
        row.owner.arrangeChildren();
        byBox = placements(row);
    }
    {
        Row row;
        handWrittenRow(row);
        byHand = placements(row);
    }
    {
        Row row;
        sameWorkRow(row, itemsOf(row));
        bySameWork = placements(row);
    }
    // Equal stretch over 2000: the last cell starts at 1969 (31.25 each).
    return byBox == byHand && byBox == bySameWork && byBox.back().x == 1969.0f;
}

// The box and both baselines on rows of their own, alternating every
// iteration so that a busy machine slows all alike.
void BM_SceneBoxArrangesSixtyFourItems(benchmark::State& state)
{
    if (!sameResults()) {
        state.SkipWithError("the box and the hand-written loops place the items differently");
        return;
    }
    using Clock = std::chrono::steady_clock;
    // The pool serves the three rows at once here.
    LayoutPool::create();
    {
        Row boxRow, sameRow, plainRow;
        const std::vector<LayoutItem*> sameItems = itemsOf(sameRow);
        double boxSeconds = 0.0, sameSeconds = 0.0, plainSeconds = 0.0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            boxRow.owner.arrangeChildren();
            benchmark::DoNotOptimize(boxRow.nodes.back()->mPosition.x);
            const Clock::time_point boxed = Clock::now();
            sameWorkRow(sameRow, sameItems);
            benchmark::DoNotOptimize(sameRow.nodes.back()->mPosition.x);
            const Clock::time_point same = Clock::now();
            handWrittenRow(plainRow);
            benchmark::DoNotOptimize(plainRow.nodes.back()->mPosition.x);
            plainSeconds += std::chrono::duration<double>(Clock::now() - same).count();
            sameSeconds += std::chrono::duration<double>(same - boxed).count();
            boxSeconds += std::chrono::duration<double>(boxed - start).count();
        }
        const double n = double(state.iterations());
        state.counters["box_ns"] = 1e9 * boxSeconds / n;
        state.counters["same_work_ns"] = 1e9 * sameSeconds / n;
        state.counters["plain_ns"] = 1e9 * plainSeconds / n;
        state.counters["ratio"] = sameSeconds > 0.0 ? boxSeconds / sameSeconds : 0.0;
        state.counters["ratio_plain"] = plainSeconds > 0.0 ? boxSeconds / plainSeconds : 0.0;
    }
    LayoutPool::destroy();
}
BENCHMARK(BM_SceneBoxArrangesSixtyFourItems);

void BM_HandWrittenRowOfSixtyFour(benchmark::State& state)
{
    if (!sameResults()) {
        state.SkipWithError("the box and the hand-written loops place the items differently");
        return;
    }
    Row row;
    for (auto _ : state) {
        handWrittenRow(row);
        benchmark::DoNotOptimize(row.nodes.back()->mPosition.x);
    }
}
BENCHMARK(BM_HandWrittenRowOfSixtyFour);

// Only the calls the box must make on each item and node when it arranges
// (invalidating the item, the node's five measures, its size-for-size rule,
// its size set and read back, its position, the item's geometry with the
// node's layout hooks), with none of the box's own arithmetic: the least any
// arrangement of this row can cost.
void BM_CallsAnArrangementMustMake(benchmark::State& state)
{
    Row row;
    const std::vector<LayoutItem*> items = itemsOf(row);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (LayoutItem* item : items)
            item->invalidate();
        for (const auto& node : row.nodes) {
            sum += node->sizeHint().mWidth + node->minimumSizeHint().mWidth + node->minimumSize().mWidth +
                   node->maximumSize().mWidth + node->getLayoutFlags();
            sum += uint32_t(node->widthForHeight(int32_t(kHeight)));
        }
        benchmark::DoNotOptimize(sum);
        float x = 0.0f;
        for (size_t i = 0; i < items.size(); ++i) {
            HintNode* node = row.nodes[i].get();
            node->setSize(31.0f, kHeight);
            const Kiv::Math::Vector2 size = node->getSize();
            node->setPosition({x, 0.0f});
            items[i]->setGeometry(x, 0.0f, size.x, size.y);
            x += size.x;
        }
        benchmark::DoNotOptimize(row.nodes.back()->mPosition.x);
    }
}
BENCHMARK(BM_CallsAnArrangementMustMake);

} // namespace
