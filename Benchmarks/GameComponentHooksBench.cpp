// Create and destroy of 256 CBotPersonality instances through the create
// and destroy hooks the game registers, against placement new and the
// destructor over a plain array of the same element size. Expected within
// 1.5x.
#include "Common/Components/CBotPersonality.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace Kiv::Gameplay;
using Kiv::Solvane::CBotPersonality;

namespace {

constexpr uint32_t kCount = 256;

struct HookField {
    // First: built before and torn down after everything below (the game's
    // component types; the hooks need no session).
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, 24u << 20, false)};

    HookField()
    {
        mpType = getComponentType(CBotPersonality::sTypeIndex);
        if (!mpType || mpType->mElementSize != sizeof(CBotPersonality))
            std::abort();
    }
    ComponentType* mpType = nullptr;
    alignas(16) uint8_t mSlots[kCount * sizeof(CBotPersonality)] = {};
};

void BM_BotPersonalityRegisteredHooks(benchmark::State& state)
{
    HookField f;
    const uint32_t stride = f.mpType->mElementSize;
    Component* made[kCount];
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCount; ++i)
            made[i] = f.mpType->mpCreate(f.mSlots + size_t(i) * stride);
        benchmark::DoNotOptimize(made);
        for (uint32_t i = 0; i < kCount; ++i)
            f.mpType->mpDestroy(made[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(BM_BotPersonalityRegisteredHooks);

void BM_BotPersonalityPlacementNew(benchmark::State& state)
{
    HookField f;
    CBotPersonality* made[kCount];
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCount; ++i)
            made[i] = new (f.mSlots + size_t(i) * sizeof(CBotPersonality)) CBotPersonality();
        benchmark::DoNotOptimize(made);
        for (uint32_t i = 0; i < kCount; ++i)
            made[i]->~CBotPersonality();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(BM_BotPersonalityPlacementNew);

} // namespace
