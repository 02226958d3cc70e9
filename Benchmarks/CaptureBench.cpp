// One capture update of 32 capture points among 384 actors (the points'
// own actors included), against a plain loop doing, per point, the same
// two passes over the same actors: the squared distance to the point
// against 3 x radius and radius, and the same team tests. The players stand
// in mixed teams, so points see no capturer, one team, or a contest. Both
// read positions, flags and teams from the world. Expected within 2x.
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Kiv::Gameplay;
using Kiv::Solvane::CCapturePoint;

namespace {

constexpr uint32_t kPoints = 32;
constexpr uint32_t kActors = 384;
constexpr float kRadius = 4.0f;

struct CaptureField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, 32u << 20)};

    CaptureField()
    {
        if (!mWorld.ready())
            std::abort();
        float radius = kRadius;
        float amount = 1.0e9f; // never full: no capture during the run
        std::memcpy(mDefinition + Kiv::Solvane::CapturePointLayout::kRadius, &radius, sizeof radius);
        std::memcpy(mDefinition + Kiv::Solvane::CapturePointLayout::kAmountToCapture, &amount, sizeof amount);
        for (uint32_t i = 0; i < kPoints; ++i) {
            CActor* actor = place(float(i % 8) * 20.0f, float(i / 8) * 20.0f, 1, 0);
            mpPoints[i] = componentAs<CCapturePoint>(createComponent(actor, CCapturePoint::sTypeIndex));
            if (!mpPoints[i])
                std::abort();
            mpPoints[i]->mpDefinition = mDefinition;
        }
        std::srand(5);
        for (uint32_t i = kPoints; i < kActors; ++i) {
            const float x = float(std::rand() % 1600) / 10.0f - 4.0f;
            const float z = float(std::rand() % 800) / 10.0f - 4.0f;
            const bool hero = i % 3 != 0;
            place(x, z, uint8_t(1 + std::rand() % 3), hero ? 1 : 0);
        }
    }
    CActor* place(float x, float z, uint8_t team, uint64_t flags)
    {
        auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        if (!actor)
            std::abort();
        actor->setTransformFromFacing({x, 0.0f, z}, {0.0f, 0.0f, 1.0f});
        actor->mTeam = team;
        changeWorldFlags(actor, flags | 0x20000 | 0x20, true);
        mpActors[mActorCount++] = actor;
        return actor;
    }

    alignas(8) uint8_t mDefinition[Kiv::Solvane::CapturePointLayout::kSize] = {};
    CCapturePoint* mpPoints[kPoints] = {};
    CActor* mpActors[kActors] = {};
    uint32_t mActorCount = 0;
};

void BM_CaptureUpdate(benchmark::State& state)
{
    CaptureField f;
    for (auto _ : state) {
        for (CCapturePoint* point : f.mpPoints) {
            point->mProgress = 0.0f;
            point->mCapturingTeam = CCapturePoint::kNoTeam;
            point->updateCapture(0.1f);
        }
        benchmark::DoNotOptimize(f.mpPoints[0]->mProgress);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_CaptureUpdate);

// The same two passes per point over the world's actors, with the flags,
// teams and squared distances the capture reads and no query object.
void BM_CapturePlainLoop(benchmark::State& state)
{
    CaptureField f;
    float progress[kPoints] = {};
    for (auto _ : state) {
        for (uint32_t p = 0; p < kPoints; ++p) {
            const CActor* pointActor = f.mpPoints[p]->getActor();
            const Kiv::Math::Vector3 centre = pointActor->getPosition();
            const float outer = 9.0f * kRadius * kRadius;
            const float inner = kRadius * kRadius;
            int32_t holding = -1;
            uint32_t count = 0;
            for (const CActor* actor : f.mpActors) {
                const Kiv::Math::Vector3 at = actor->getPosition();
                const float dx = at.x - centre.x;
                const float dz = at.z - centre.z;
                if (actor->mTeam != 0 && dx * dx + dz * dz <= outer && (getWorldFlags(actor) & 0x20000))
                    benchmark::DoNotOptimize(holding);
            }
            bool contested = false;
            for (const CActor* actor : f.mpActors) {
                const Kiv::Math::Vector3 at = actor->getPosition();
                const float dx = at.x - centre.x;
                const float dz = at.z - centre.z;
                const uint64_t flags = getWorldFlags(actor);
                if (actor->mTeam == 0 || dx * dx + dz * dz > inner || !(flags & 0x20000) || !(flags & 1))
                    continue;
                if (holding < 0) {
                    holding = actor->mTeam;
                } else if (actor->mTeam == holding) {
                    ++count;
                } else {
                    contested = true;
                    break;
                }
            }
            if (!contested && holding >= 0 && holding != pointActor->mTeam)
                progress[p] = 0.1f * (1.0f + 0.5f * float(count < 2 ? count : 2));
        }
        benchmark::DoNotOptimize(progress);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_CapturePlainLoop);

} // namespace
