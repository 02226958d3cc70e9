// The world frame over pooled components:
// - updateWorld over 4 types of 4,096 instances with an empty phase-3
//   handler, against a plain loop calling the same handler on the same
//   instances (expected within 2x);
// - one phase with a handler of about 5 us over 4,096 instances, registered
//   as parallel and run on the 8 "Dispatch" workers, against the same phase
//   on the calling thread (expected at least 4x faster).
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kInstances = 4096;
constexpr uint32_t kWorldBlock = 24u << 20;

template <int N>
struct Item : Component {
    static uint32_t sTypeIndex;
    float mValue[4];
};
template <int N>
uint32_t Item<N>::sTypeIndex = 0;

__attribute__((noinline)) void emptyHandler(Component* component) { benchmark::DoNotOptimize(component); }

void busyHandler(Component*)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(5);
    while (std::chrono::steady_clock::now() < end) {
    }
}

void registerEmpty(ComponentRegistry& registry)
{
    registerComponentClass<Item<0>>(registry, "Item0", kInstances);
    registry.setHandler(3, emptyHandler, false);
    registerComponentClass<Item<1>>(registry, "Item1", kInstances);
    registry.setHandler(3, emptyHandler, false);
    registerComponentClass<Item<2>>(registry, "Item2", kInstances);
    registry.setHandler(3, emptyHandler, false);
    registerComponentClass<Item<3>>(registry, "Item3", kInstances);
    registry.setHandler(3, emptyHandler, false);
}

void registerBusy(ComponentRegistry& registry)
{
    registerComponentClass<Item<0>>(registry, "Parallel", kInstances);
    registry.setHandler(4, busyHandler, true);
    registerComponentClass<Item<1>>(registry, "Inline", kInstances);
    registry.setHandler(4, busyHandler, false);
}

// The options of a host world holding only the benchmark's own types (the
// world frame itself is measured), with or without the worker queues.
Kiv::Testing::RoleWorldOptions ownTypes(ComponentRegistrationCallback registration, bool defaultQueue)
{
    Kiv::Testing::RoleWorldOptions options = Kiv::Bench::worldOptions(nullptr, kWorldBlock, false);
    options.mpComponentTypes = registration;
    options.mbWorkerQueues = defaultQueue;
    return options;
}

// A started host world of the benchmark's own types, each filled to
// capacity, their free lists sorted; torn down on destruction.
class FilledWorld {
public:
    FilledWorld(ComponentRegistrationCallback registration, bool defaultQueue)
        : mWorld(Kiv::Bench::kLocalRole, ownTypes(registration, defaultQueue))
    {
        const ComponentTypeTable table = getComponentTypes();
        for (uint32_t t = 0; t < table.mCount; ++t) {
            for (uint32_t i = 0; i < kInstances; ++i)
                spawnComponent(t, nullptr);
            table.mpTypes[t].sortFreeList();
        }
    }
    FilledWorld(const FilledWorld&) = delete;
    FilledWorld& operator=(const FilledWorld&) = delete;

private:
    Kiv::Testing::RoleWorld mWorld;
};

void BM_UpdateWorldEmptyHandler(benchmark::State& state)
{
    FilledWorld world(registerEmpty, false);
    for (auto _ : state)
        updateWorld();
    state.SetItemsProcessed(state.iterations() * 4 * kInstances);
}
BENCHMARK(BM_UpdateWorldEmptyHandler)->Unit(benchmark::kMicrosecond);

// The phase-3 handler over every instance in a plain loop. kThroughTable:
// called through each type's handler pointer; otherwise bound at compile
// time (which no handler table can do).
template <bool kThroughTable>
void plainLoopEmptyHandler(benchmark::State& state)
{
    FilledWorld world(registerEmpty, false);
    const ComponentTypeTable table = getComponentTypes();
    for (auto _ : state) {
        for (uint32_t t = 0; t < table.mCount; ++t) {
            const ComponentType& type = table.mpTypes[t];
            const InstanceHandler handler = type.mInstanceHandlers[3];
            for (uint32_t p = type.firstUsedPosition(); p < type.capacity(); ++p) {
                Component* component = type.instanceAt(type.mpSlotList[p]);
                if constexpr (kThroughTable)
                    handler(component);
                else
                    emptyHandler(component);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 4 * kInstances);
}

// The reference: the same handler, called through the same pointer, on the
// same instances, with nothing else around it.
void BM_PlainLoopEmptyHandler(benchmark::State& state) { plainLoopEmptyHandler<true>(state); }
BENCHMARK(BM_PlainLoopEmptyHandler)->Unit(benchmark::kMicrosecond);

// For comparison only: the loop with the call bound at compile time.
void BM_PlainLoopDirectCall(benchmark::State& state) { plainLoopEmptyHandler<false>(state); }
BENCHMARK(BM_PlainLoopDirectCall)->Unit(benchmark::kMicrosecond);

// state.range(0): 1 = the parallel type on 8 workers, 0 = the same phase on
// the calling thread.
void BM_BusyPhase(benchmark::State& state)
{
    Kiv::Base::initDispatch(8, 256, nullptr);
    {
        FilledWorld world(registerBusy, true);
        ComponentType* type = getComponentType(state.range(0) ? Item<0>::sTypeIndex : Item<1>::sTypeIndex);
        for (auto _ : state)
            runPhase(type, 4);
        state.SetItemsProcessed(state.iterations() * kInstances);
    }
    Kiv::Base::shutdownDispatch();
}
BENCHMARK(BM_BusyPhase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
