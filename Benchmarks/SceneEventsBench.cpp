// A user-interface event bubbling up 10 levels of nodes with 4 listeners per
// level (each lets the event go on), against a plain loop calling the same
// 40 handlers (expected within 2x).
#include "KivComposite/Events/Event.h"
#include "KivComposite/Node/Node.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Kiv::Composite;

namespace {

constexpr int kLevels = 10;
constexpr int kListenersPerLevel = 4;
constexpr uint32_t kEventId = 0x4242;

// stored carries the address of a uint64_t counter as an integer, so that counter must outlive
// every call. userValue is the amount added.
void passOn(uint64_t stored, Event& event, uint64_t userValue)
{
    *reinterpret_cast<uint64_t*>(stored) += userValue;
    // Leaves the event unhandled, so it goes on to the remaining listeners and levels.
    event.clearHandled();
}

void BM_SceneEventBubblesTenLevels(benchmark::State& state)
{
    uint64_t sum = 0;
    std::vector<std::unique_ptr<Node>> chain;
    for (int level = 0; level < kLevels; ++level) {
        chain.push_back(std::make_unique<Node>());
        // Each node hangs under the one before it, which makes chain[0] the root and the last node
        // the leaf.
        if (level > 0)
            chain[level - 1]->addChild(chain[level].get(), true);
        // Registered with a user value of 1, so sum counts handler calls.
        for (int i = 0; i < kListenersPerLevel; ++i)
            chain[level]->addListener(kEventId, EventHandler::function(&passOn, uint64_t(uintptr_t(&sum))), 1);
    }
    Node* leaf = chain.back().get();
    for (auto _ : state) {
        Event event(kEventId);
        leaf->sendEvent(event, true);
        benchmark::DoNotOptimize(event.mHandled);
    }
    benchmark::DoNotOptimize(sum);
    // Each send must add 10 * 4 = 40; after 1,000 iterations sum has to be 40,000.
    if (sum != uint64_t(state.iterations()) * kLevels * kListenersPerLevel)
        state.SkipWithError("the event did not reach every listener");
    // Detaches from the leaf upward while all nodes are still alive, because the vector then
    // destroys them in an order the code does not control.
    for (int level = kLevels - 1; level > 0; --level)
        chain[level]->removeFromParent(false);
}
BENCHMARK(BM_SceneEventBubblesTenLevels);

void BM_PlainLoopOfTheSameHandlers(benchmark::State& state)
{
    uint64_t sum = 0;
    struct Entry {
        EventHandler::Function function;
        uint64_t stored;
        uint64_t user;
    };
    std::vector<Entry> entries(kLevels * kListenersPerLevel, Entry{&passOn, uint64_t(uintptr_t(&sum)), 1});
    for (auto _ : state) {
        Event event(kEventId);
        for (const Entry& entry : entries) {
            // Makes the entry observable, which hinders the compiler from folding the known
            // function pointer into an inlined call.
            benchmark::DoNotOptimize(entry);
            entry.function(entry.stored, event, entry.user);
        }
        benchmark::DoNotOptimize(event.mHandled);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlainLoopOfTheSameHandlers);

} // namespace
