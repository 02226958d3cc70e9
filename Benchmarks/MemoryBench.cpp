// memAlloc/memFree against the C library's malloc/free on the same sizes:
// each iteration takes a batch of blocks and gives them back.
#include "KivBase/Memory/Memory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kBatch = 64;

// Lets the batch's address escape to the optimiser, so neither the blocks nor
// the stores into the batch can be dropped.
void escape(void** batch)
{
    benchmark::DoNotOptimize(batch);
    benchmark::ClobberMemory();
}

// Calls of a few nanoseconds are sensitive to where their loop lands in the
// code; both loops start on a cache line so placement decides nothing.
__attribute__((optimize("align-loops=64"))) void BM_MemAllocFree(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = Kiv::Base::memAlloc(size);
        escape(blocks);
        for (int i = 0; i < kBatch; ++i)
            Kiv::Base::memFree(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

__attribute__((optimize("align-loops=64"))) void BM_MallocFree(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = std::malloc(size);
        escape(blocks);
        for (int i = 0; i < kBatch; ++i)
            std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

} // namespace

BENCHMARK(BM_MemAllocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(4096)->Arg(65536);
