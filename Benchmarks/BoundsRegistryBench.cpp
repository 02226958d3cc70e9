// The bounds registry: queryFrustum over 10,240 listed boxes against a plain
// loop over an array of the same boxes with the same plane test (expected
// within 1.5x), and 1,000,000 add/remove pairs against pushing and popping
// indices on a std::vector free list (expected within 2x).
#include "KivBase/Components/BoundsRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Filling the registry to capacity makes both queries test the same number of boxes; ids and
// indices are cast to uint16_t, so this count must stay within 65,536.
constexpr uint32_t kBoxes = BoundsRegistry::kCapacity;
constexpr int kPairs = 1000000;

// Boxes on a 100 x 100 field; about a quarter lie in the view.
std::vector<BoundsBox> fieldBoxes()
{
    std::vector<BoundsBox> boxes;
    // The fixed seed gives both query benchmarks identical boxes, so their times can be compared.
    uint32_t state = 2024;
    for (uint32_t i = 0; i < kBoxes; ++i) {
        state = state * 1103515245u + 12345u;
        // Unsigned wraparound keeps the generator well defined, and the shift skips its low bits,
        // which repeat soonest. The 16 bits kept map 0 to -50 and 65535 to 50, so a box can reach
        // one unit past the field.
        const float x = static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f - 50.0f;
        state = state * 1103515245u + 12345u;
        const float z = static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f - 50.0f;
        boxes.push_back({{x - 1.0f, 0.0f, z - 1.0f}, {x + 1.0f, 2.0f, z + 1.0f}});
    }
    return boxes;
}

// The box [-25, 25] x [-10, 10] x [-25, 25] as six outward planes.
FrustumPlanes view()
{
    FrustumPlanes planes{};
    // A point is outside where normal · p + w is positive: at x = -30 this plane gives 30 - 25 =
    // 5, at x = 0 it gives -25.
    planes.mPlanes[0] = {-1.0f, 0.0f, 0.0f, -25.0f};
    planes.mPlanes[1] = {1.0f, 0.0f, 0.0f, -25.0f};
    planes.mPlanes[2] = {0.0f, -1.0f, 0.0f, -10.0f};
    planes.mPlanes[3] = {0.0f, 1.0f, 0.0f, -10.0f};
    planes.mPlanes[4] = {0.0f, 0.0f, -1.0f, -25.0f};
    planes.mPlanes[5] = {0.0f, 0.0f, 1.0f, -25.0f};
    return planes;
}

void BM_BoundsQueryFrustum(benchmark::State& state)
{
    auto registry = std::make_unique<BoundsRegistry>();
    const std::vector<BoundsBox> boxes = fieldBoxes();
    for (uint32_t i = 0; i < kBoxes; ++i)
        registry->add(boxes[i], 1, static_cast<uint16_t>(i));
    const FrustumPlanes planes = view();
    // One slot per listed box, so even a query that hits everything fits.
    std::vector<uint16_t> out(registry->count());
    for (auto _ : state) {
        const uint32_t found = registry->queryFrustum(out.data(), static_cast<uint32_t>(out.size()), 0, planes, 0);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BoundsQueryFrustum);

void BM_BoundsQueryFrustumPlainLoop(benchmark::State& state)
{
    const std::vector<BoundsBox> boxes = fieldBoxes();
    // Ids are read from an array, so each hit costs a load and a store.
    std::vector<uint16_t> ids(kBoxes);
    for (uint32_t i = 0; i < kBoxes; ++i)
        ids[i] = static_cast<uint16_t>(i);
    const FrustumPlanes planes = view();
    std::vector<uint16_t> out(kBoxes);
    for (auto _ : state) {
        uint32_t found = 0;
        for (uint32_t i = 0; i < kBoxes; ++i) {
            if (!isBoxOutside(boxes[i], planes))
                out[found++] = ids[i];
        }
        benchmark::DoNotOptimize(found);
        // Exposing the buffer keeps the compiler from dropping the id writes, which nothing else
        // reads.
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BoundsQueryFrustumPlainLoop);

void BM_BoundsAddRemovePairs(benchmark::State& state)
{
    auto registry = std::make_unique<BoundsRegistry>();
    const BoundsBox box{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    for (auto _ : state) {
        // One benchmark iteration covers all the pairs, so a reported 1 ms means 1 ns per pair.
        for (int i = 0; i < kPairs; ++i) {
            const uint16_t index = registry->add(box, 1, 7);
            registry->remove(index);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoundsAddRemovePairs)->Unit(benchmark::kMillisecond);

void BM_BoundsAddRemoveVectorFreeList(benchmark::State& state)
{
    std::vector<uint16_t> freeList;
    // Indices go in from highest to lowest, leaving 0 at the back; counting i down to 1 avoids
    // unsigned wraparound.
    for (uint32_t i = kBoxes; i > 0; --i)
        freeList.push_back(static_cast<uint16_t>(i - 1));
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            const uint16_t index = freeList.back();
            freeList.pop_back();
            // Without this the pop and push of the same value could cancel out and leave an empty
            // loop.
            benchmark::DoNotOptimize(index);
            freeList.push_back(index);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoundsAddRemoveVectorFreeList)->Unit(benchmark::kMillisecond);

} // namespace
