// resolveMove against 32 circle blocker zones scattered over 100 x 100,
// against a plain loop that only finds the nearest of the same 32 circles
// (expected within 3x: resolving a free step is two nearest-zone searches
// and a few overlap tests).
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kZones = 32;
constexpr uint32_t kWorldBlock = 24u << 20;
// Used both to build the zones and in the plain loop's distance, so the two rows measure the same
// circles.
constexpr float kZoneRadius = 1.5f;

struct Circle {
    float x;
    float z;
};

// 32 zones on their own actors, and the steps movers ask for.
class ZoneField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, kWorldBlock, false)};

public:
    ZoneField()
    {
        // A fixed seed gives both benchmarks the same field, though each builds its own. The draws
        // share one sequence, so an extra draw shifts all later circles and steps.
        uint32_t state = 4242;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            // Takes 16 bits of the state and scales them to 0 to 100, both ends included: 32768
            // gives about 50.0008.
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f;
        };
        for (uint32_t i = 0; i < kZones; ++i) {
            auto* owner = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            auto* zone = owner ? componentAs<CBlockerZone>(createComponent(owner, CBlockerZone::sTypeIndex)) : nullptr;
            if (!zone)
                break;
            // Braces evaluate left to right, so x is always drawn before z; as function arguments
            // the order would be unspecified.
            const Circle circle{next(), next()};
            owner->init(1, {circle.x, 0.0f, circle.z}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
            zone->initCircle(owner, 4, 1, kZoneRadius, 0.0f, 0.0f);
            // Reached only once the zone exists, so the plain loop searches as many circles as the
            // world was given zones.
            mCircles.push_back(circle);
        }
        for (uint32_t i = 0; i < 64; ++i) {
            const Vector3 from{next(), 0.0f, next()};
            // Each step is about 0.11 long (0.1 in x, 0.05 in z), short beside the zones' 1.5
            // radius.
            mSteps.push_back({from, {from.x + 0.1f, 0.0f, from.z + 0.05f}});
        }
    }

    struct Step {
        Vector3 from;
        Vector3 to;
    };
    std::vector<Circle> mCircles;
    std::vector<Step> mSteps;
};

void BM_BlockerZoneResolveMove(benchmark::State& state)
{
    ZoneField zones;
    size_t index = 0;
    for (auto _ : state) {
        // Cycles through the 64 steps, so the time is an average over the field and not the cost
        // of one spot.
        const ZoneField::Step& step = zones.mSteps[index++ % zones.mSteps.size()];
        Vector3 out;
        // No zones are passed in: the call works on the live world, which the fixture must keep up
        // until the loop ends.
        benchmark::DoNotOptimize(CBlockerZone::resolveMove(step.from, step.to, &out, -1, 0.35f));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BlockerZoneResolveMove);

void BM_BlockerZoneNearestCirclePlainLoop(benchmark::State& state)
{
    ZoneField zones;
    size_t index = 0;
    for (auto _ : state) {
        const ZoneField::Step& step = zones.mSteps[index++ % zones.mSteps.size()];
        // The largest finite float, so the first circle always replaces it.
        float best = 3.4028235e38f;
        uint32_t nearest = 0;
        for (uint32_t i = 0; i < zones.mCircles.size(); ++i) {
            // Distance to the rim, negative inside: a centre 3 away in x and 4 in z gives 5 - 1.5
            // = 3.5.
            const float distance =
                std::hypot(step.to.x - zones.mCircles[i].x, step.to.z - zones.mCircles[i].z) - kZoneRadius;
            // Strictly less, so on a tie the earlier circle stays.
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        benchmark::DoNotOptimize(nearest);
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_BlockerZoneNearestCirclePlainLoop);

} // namespace
