// The visibility pass over 384 actors that all have each other in range,
// without a navigation mesh, against a plain double loop over the same
// positions that computes the pair distances and sets the same seen-by
// bits. After the first pass nothing changes, so no announcement is made:
// this measures the pass's own work. Expected within 2x of the loop.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kField = 40.0f;
constexpr float kRange = 100.0f;

void setRoomForTheActors(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CVisibility"), kActors);
}

class VisibilityField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheActors, kWorldBlock, false)};

public:
    VisibilityField()
    {
        CVisibility::resetGroupAllocator();
        uint32_t state = 4242;
        auto next = [&state](float range) {
            state = state * 1103515245u + 12345u;
            return float((state >> 8) & 0xffff) / 65535.0f * range;
        };
        for (uint32_t i = 0; i < kActors; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            auto* visibility =
                actor ? static_cast<CVisibility*>(createComponent(actor, CVisibility::sTypeIndex)) : nullptr;
            if (!visibility)
                std::abort();
            const Vector3 position{next(kField), 0.0f, next(kField)};
            actor->init(1, position, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
            actor->mTeam = uint8_t(i % 2);
            // The game gives each actor its own group; 384 actors share the
            // 256 groups here, which the pass handles alike.
            visibility->init(int32_t(i % CVisibility::kGroupCount), 0, nullptr, nullptr);
            visibility->mVisionRangeSq = kRange * kRange;
            mInstances.push_back(visibility);
            mX.push_back(position.x);
            mZ.push_back(position.z);
        }
        // The first pass announces everything once.
        CVisibility::updateInstances(mInstances.data(), kActors);
    }
    ~VisibilityField()
    {
        CVisibility::resetGroupAllocator();
    }

    std::vector<CVisibility*> mInstances;
    std::vector<float> mX;
    std::vector<float> mZ;
};

void BM_VisibilityPass(benchmark::State& state)
{
    VisibilityField field;
    for (auto _ : state)
        CVisibility::updateInstances(field.mInstances.data(), kActors);
    benchmark::DoNotOptimize(field.mInstances[0]->mVisibleTo.mWords[0]);
}
BENCHMARK(BM_VisibilityPass);

void BM_VisibilityPlainPairLoop(benchmark::State& state)
{
    VisibilityField field;
    std::vector<CVisibility::GroupSet> seen(kActors);
    std::vector<int32_t> groups(kActors);
    for (uint32_t i = 0; i < kActors; ++i)
        groups[i] = field.mInstances[i]->mGroupIndex;
    const float rangeSq = kRange * kRange;
    for (auto _ : state) {
        for (CVisibility::GroupSet& set : seen)
            set.clear();
        for (uint32_t i = 0; i < kActors; ++i) {
            for (uint32_t j = i + 1; j < kActors; ++j) {
                const float dx = field.mX[i] - field.mX[j];
                const float dz = field.mZ[i] - field.mZ[j];
                const float distanceSq = dx * dx + dz * dz;
                if (distanceSq < rangeSq) {
                    seen[j].add(groups[i]);
                    seen[i].add(groups[j]);
                }
            }
        }
        benchmark::DoNotOptimize(seen.data());
    }
}
BENCHMARK(BM_VisibilityPlainPairLoop);

} // namespace
