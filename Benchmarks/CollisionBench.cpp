// One step of the collision world with 512 resting circles (type 0) against
// 512 resting points (type 1) scattered over a 100 x 100 field, against a
// plain nested loop over the same bounding circles that only counts the
// overlapping pairs (expected within 1.5x: the step's cost is its broad
// phase).
#include "KivGameplay/Common/World/CollisionListener.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;

namespace {

constexpr uint32_t kBodies = 512;
constexpr float kField = 100.0f;
constexpr float kCircleRadius = 0.5f;

struct Scene {
    std::vector<Vector2> circles;
    std::vector<Vector2> points;
};

// The seed is fixed, so both benchmarks get the same circles and points, and their counts and
// times can be compared.
Scene makeScene()
{
    uint32_t seed = 2024;
    auto next = [&seed] {
        // Relies on unsigned arithmetic wrapping at 32 bits. The next line keeps the top 24 bits,
        // which a float holds exactly, and scales them to 0 up to but not including 100: 1 << 23
        // gives 50.
        seed = seed * 1664525u + 1013904223u;
        return kField * float(seed >> 8) / float(1u << 24);
    };
    Scene scene;
    for (uint32_t i = 0; i < kBodies; ++i)
        scene.circles.push_back({next(), next()});
    for (uint32_t i = 0; i < kBodies; ++i)
        scene.points.push_back({next(), next()});
    return scene;
}

class CountingListener final : public CollisionListener {
public:
    // Counts calls, whatever number of contact points each one brings.
    void onContact(const CollisionContactPoint*, uint64_t) override { ++mContacts; }
    uint64_t mContacts = 0;
};

void BM_CollisionWorldStep(benchmark::State& state)
{
    const Scene scene = makeScene();
    auto world = std::make_unique<CollisionWorld2D>();
    CountingListener listener;
    for (uint32_t i = 0; i < kBodies; ++i) {
        // Only the circles get the listener; the points are added without one.
        world->setListener(world->addCircle(i, 0, scene.circles[i], 1, kCircleRadius), &listener);
        world->addPoint(i, 1, scene.points[i], 2);
    }
    for (auto _ : state)
        world->step();
    // The listener counts over the whole run, so dividing by the iterations gives the mean for one
    // step.
    state.counters["contacts/step"] = double(listener.mContacts) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kBodies * kBodies);
}

struct PlainBounds {
    Vector2 centre;
    float radius;
};

// Kept out of line so that the compiler cannot merge the loop into the benchmark's own.
__attribute__((noinline)) uint32_t countOverlaps(const PlainBounds* first, const PlainBounds* second, uint32_t count)
{
    uint32_t overlaps = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PlainBounds a = first[i];
        for (uint32_t j = 0; j < count; ++j) {
            const float dx = second[j].centre.x - a.centre.x;
            const float dy = second[j].centre.y - a.centre.y;
            const float reach = a.radius + second[j].radius;
            // Compares squares to avoid a square root. The test is strict, so circles that just
            // touch do not count: with a reach of 0.5, dx = 0.5 and dy = 0 give 0.25 < 0.25, which
            // is false.
            if (dx * dx + dy * dy < reach * reach)
                ++overlaps;
        }
    }
    return overlaps;
}

void BM_PlainBoundsLoop(benchmark::State& state)
{
    const Scene scene = makeScene();
    std::vector<PlainBounds> circles;
    std::vector<PlainBounds> points;
    for (uint32_t i = 0; i < kBodies; ++i) {
        circles.push_back({scene.circles[i], kCircleRadius});
        // A point is a circle of radius 0, so the reach of each pair is 0.5.
        points.push_back({scene.points[i], 0.0f});
    }
    uint64_t overlaps = 0;
    for (auto _ : state) {
        // Makes the compiler assume that the arrays may be seen elsewhere, so it cannot work the
        // count out once and reuse it for each iteration.
        benchmark::DoNotOptimize(circles.data());
        benchmark::DoNotOptimize(points.data());
        overlaps += countOverlaps(circles.data(), points.data(), kBodies);
    }
    state.counters["overlaps/step"] = double(overlaps) / double(state.iterations());
    // One step covers 512 * 512 = 262144 pairs, the same figure as in the world's benchmark, so
    // the item rates compare directly.
    state.SetItemsProcessed(state.iterations() * kBodies * kBodies);
}

} // namespace

BENCHMARK(BM_CollisionWorldStep);
BENCHMARK(BM_PlainBoundsLoop);
