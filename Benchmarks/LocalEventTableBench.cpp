// The local event table's lookup over 64 random event hashes, against
// std::lower_bound on the same sorted hashes (expected within 1.5x).
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kEvents = 64;

void noHandler(LocalEventHandler*, Component*, uint32_t*, void*) {}

struct EventKeys {
    EventKeys()
    {
        std::mt19937 random(2026);
        // Runs until the size is reached, not a fixed number of draws, because a repeated draw is
        // dropped; the result is exactly 64 distinct hashes, the same on every run.
        while (sorted.size() < kEvents) {
            const uint32_t hash = static_cast<uint32_t>(random());
            if (std::find(sorted.begin(), sorted.end(), hash) == sorted.end())
                sorted.push_back(hash);
        }
        // Must be copied before the sort, or both benchmarks would probe in ascending order.
        probes = sorted; // looked up in an unrelated order
        std::sort(sorted.begin(), sorted.end());
        for (uint32_t hash : probes)
            table.subscribe(hash, LocalEventHandler::make(nullptr, 0, &noHandler));
    }

    std::vector<uint32_t> sorted;
    std::vector<uint32_t> probes;
    LocalEventTable table;
};

// Built on the first call and shared, so both benchmarks look up the same hashes in the same
// order. Each calls it before its loop, which keeps construction out of the timing.
const EventKeys& keys()
{
    static const EventKeys instance;
    return instance;
}

void BM_LocalEventTableLookup(benchmark::State& state)
{
    const EventKeys& events = keys();
    for (auto _ : state) {
        // The sum depends on all 64 results, so the compiler cannot drop a lookup.
        uint32_t sum = 0;
        for (uint32_t hash : events.probes)
            sum += events.table.lowerBound(hash);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_LocalEventTableLookup);

void BM_StdLowerBoundLookup(benchmark::State& state)
{
    const EventKeys& events = keys();
    for (auto _ : state) {
        uint32_t sum = 0;
        // Subtracting begin() turns the iterator into an index: the smallest hash adds 0, the
        // largest 63.
        for (uint32_t hash : events.probes)
            sum += uint32_t(std::lower_bound(events.sorted.begin(), events.sorted.end(), hash) - events.sorted.begin());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_StdLowerBoundLookup);

} // namespace
