// The trigger volumes' batch: 1,024 volumes (circles, boxes and two-triangle
// polygons over 400 x 400 units) and 384 actor bodies, the grid broad phase
// and every volume's occupancy update (updateTriggerShapes), against testing
// every body against every volume with overlapsBody before the same
// occupancy updates. The grid is expected at least 3x faster.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/TriggerVolumeShape.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// Both benchmarks build their own TriggerField from the same fixed seed, so they measure identical
// geometry, and the bodies stay where they are between iterations. One hands the whole field to
// the batch update; the other gathers candidates per volume and then updates the volumes one by
// one. Each reports the final occupant total as a counter, which lets the two results be compared
// for agreement as well as speed.
constexpr uint32_t kVolumes = 1024;
constexpr uint32_t kBodies = 384;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kField = 400.0f;

// Exactly one actor and one physics component per body, with no spare; spawning more in the field
// needs a higher capacity here.
void setRoomForTheBodies(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kBodies);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CPhysicsSimActor"), kBodies);
}

class TriggerField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheBodies, kWorldBlock, false)};

public:
    TriggerField() : mShapes(kVolumes)
    {
        uint32_t state = 777;
        // A linear congruential step that wraps at 32 bits; bits 8 to 23 are scaled to 0 through
        // range, both ends included. The first draw from 777 yields 58425, so x is 58425 / 65535 *
        // 400, about 356.6.
        auto next = [&state](float range) {
            state = state * 1103515245u + 12345u;
            return float((state >> 8) & 0xffff) / 65535.0f * range;
        };
        for (uint32_t i = 0; i < kVolumes; ++i) {
            const float x = next(kField);
            const float z = next(kField);
            const float size = 1.0f + next(3.0f);
            // The shapes take turns, giving 342 circles, 341 boxes and 341 polygons.
            switch (i % 3) {
            case 0:
                mShapes[i].setCircle(CTriggerVolume::kFlagTracked, x, z, size, -1e30f, 1e30f);
                break;
            case 1:
                mShapes[i].setBox(CTriggerVolume::kFlagTracked, {x - size, -10.0f, z - size},
                                  {x + size, 10.0f, z + size});
                break;
            default: {
                // Two triangles sharing a diagonal form a square with its low corner at x, z, not
                // its centre. For x = 10, z = 20, size = 2 they cover 10 to 12 by 20 to 22.
                const Vector2 points[6] = {{x, z}, {x + size, z}, {x, z + size},
                                           {x + size, z}, {x + size, z + size}, {x, z + size}};
                mShapes[i].setPolygon(CTriggerVolume::kFlagTracked, points, 6, -10.0f, 10.0f);
                break;
            }
            }
        }
        // The bodies continue the volumes' random sequence, so changing the number of volumes or
        // their draws also moves the bodies.
        for (uint32_t i = 0; i < kBodies; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor || !createComponent(actor, CPhysicsSimActor::sTypeIndex))
                std::abort();
            // Braces fix the order of the two draws, x before z, which keeps the layout
            // repeatable.
            const Vector3 position{next(kField), 0.0f, next(kField)};
            actor->init(1, position, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
            TriggerBody body;
            body.mHandle.set(actor);
            body.mPosition = position;
            body.mRadius = 0.5f;
            mBodies.push_back(body);
        }
        for (TriggerVolumeShape& shape : mShapes)
            mShapePointers.push_back(&shape);
    }

    // Adds up per volume, so a body inside two volumes counts twice.
    uint32_t occupants() const
    {
        uint32_t count = 0;
        for (const TriggerVolumeShape& shape : mShapes)
            count += uint32_t(shape.occupants().size());
        return count;
    }

    std::vector<TriggerVolumeShape> mShapes;
    // Points into mShapes, which must not be resized once this is filled.
    std::vector<TriggerVolumeShape*> mShapePointers;
    std::vector<TriggerBody> mBodies;
};

void BM_TriggerBatchGrid(benchmark::State& state)
{
    TriggerField field;
    for (auto _ : state)
        updateTriggerShapes(field.mShapePointers.data(), kVolumes, field.mBodies.data(), kBodies);
    state.counters["occupants"] = field.occupants();
}
BENCHMARK(BM_TriggerBatchGrid);

void BM_TriggerBatchEveryPair(benchmark::State& state)
{
    TriggerField field;
    // A flat table with a row of kBodies slots per volume: volume 2 starts at 768. A body adds at
    // most one entry to a row, so no row can spill into the next. It is allocated outside the
    // timed loop.
    std::vector<const WeakHandle*> candidates(size_t(kVolumes) * kBodies);
    std::vector<uint32_t> counts(kVolumes);
    for (auto _ : state) {
        // Resetting the counts is enough; old pointers beyond a row's count are not passed on.
        std::fill(counts.begin(), counts.end(), 0u);
        for (uint32_t b = 0; b < kBodies; ++b) {
            const TriggerBody& body = field.mBodies[b];
            for (uint32_t s = 0; s < kVolumes; ++s) {
                if (field.mShapes[s].overlapsBody(body.mPosition, body.mRadius))
                    candidates[size_t(s) * kBodies + counts[s]++] = &body.mHandle;
            }
        }
        // Volumes without candidates are updated too, with a count of zero.
        for (uint32_t s = 0; s < kVolumes; ++s)
            field.mShapes[s].updateOccupants(&candidates[size_t(s) * kBodies], counts[s]);
    }
    state.counters["occupants"] = field.occupants();
}
BENCHMARK(BM_TriggerBatchEveryPair);

} // namespace
