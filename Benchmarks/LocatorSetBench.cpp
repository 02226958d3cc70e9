// The nearest member of a 256-locator alias group (CLocatorSet::
// findNearestByAlias), against a plain loop over an array of the same 256
// positions (expected within 1.5x).
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kMembers = 256;
const uint32_t kAlias = Kiv::Base::hashFnv1a("SpawnPoints");

struct Group {
    Group() : set(std::make_unique<CLocatorSet>())
    {
        // The fixed seed gives the same members and probes on every run, so timings from different
        // runs compare the same searches.
        std::mt19937 random(2026);
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        for (uint32_t i = 0; i < kMembers; ++i) {
            const Vector3 position{coordinate(random), 0.0f, coordinate(random)};
            positions.push_back(position);
            char name[32];
            std::snprintf(name, sizeof(name), "Spawn_%u", i);
            const uint32_t hash = Kiv::Base::hashFnv1a(name);
            // The position goes into elements 12 to 14, the translation; the rest is an identity
            // matrix. The set therefore holds the same points as the plain array, under one shared
            // alias.
            Matrix4 transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1}};
            set->setLocator(hash, transform, 0, true);
            set->addAlias(hash, kAlias);
        }
        for (int i = 0; i < 64; ++i)
            probes.push_back({coordinate(random), 0.0f, coordinate(random)});
    }

    std::unique_ptr<CLocatorSet> set;
    std::vector<Vector3> positions;
    std::vector<Vector3> probes;
};

// Built on the first call, which both benchmarks make before their loops, so set-up is not timed
// and both search the same points.
const Group& group()
{
    static const Group instance;
    return instance;
}

void BM_LocatorNearestByAlias(benchmark::State& state)
{
    const Group& g = group();
    size_t probe = 0;
    Matrix4 out;
    for (auto _ : state) {
        // The mask wraps the index over the 64 probes: count 63 reads the last one, count 64 reads
        // probe 0 again. It works only while the number of probes is a power of two and matches
        // the mask.
        const Vector3& point = g.probes[probe++ & 63];
        benchmark::DoNotOptimize(g.set->findNearestByAlias(kAlias, point, out, true));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LocatorNearestByAlias);

void BM_PlainNearestLoop(benchmark::State& state)
{
    const Group& g = group();
    size_t probe = 0;
    for (auto _ : state) {
        const Vector3& point = g.probes[probe++ & 63];
        size_t best = 0;
        float bestDistance = 0.0f;
        for (size_t i = 0; i < g.positions.size(); ++i) {
            const Vector3& p = g.positions[i];
            const float dx = p.x - point.x, dy = p.y - point.y, dz = p.z - point.z;
            const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            // The i == 0 test seeds the search, since the initial distance of 0 would beat every
            // member. The strict comparison keeps the earlier member on a tie.
            if (i == 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_PlainNearestLoop);

} // namespace
