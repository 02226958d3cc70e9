// Four portals' reach selection over 384 actors, as the portal logic makes
// it every tenth of a second: a circle of the portal's reach on the portal,
// state flag 0 required and no actor bearing the prevent-usage marker,
// collected by the engine; against a plain loop doing the squared-distance
// and flag test over the same actors. Expected within 1.5x of the plain loop.
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kPortals = 4;
constexpr uint32_t kWorldBlock = 24u << 20;

void setRoomCapacities(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors + kPortals + 1);
}

class Room {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomCapacities, kWorldBlock, false)};

public:
    Room()
    {
        uint32_t state = 4242;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 40.0f;
        };
        for (uint32_t i = 0; i < kPortals; ++i)
            mPortals.push_back(spawnActor({next(), 0.0f, next()}, 0, true));
        // Every third actor lacks state flag 0.
        for (uint32_t i = 0; i < kActors; ++i)
            mActors.push_back(spawnActor({next(), 0.0f, next()}, static_cast<uint8_t>(1 + i % 2), i % 3 != 0));
        mAll = mPortals;
        mAll.insert(mAll.end(), mActors.begin(), mActors.end());
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    std::vector<CActor*> mPortals;
    std::vector<CActor*> mActors;
    std::vector<CActor*> mAll; // portals and actors, as the engine walks them

private:
    static CActor* spawnActor(const Vector3& at, uint8_t team, bool flag0)
    {
        return Kiv::Bench::spawnPlacedActor(
            at, {1.0f, 0.0f, 0.0f}, 0.5f, team, 0x20 | (flag0 ? ActorQuery::kStateFlag0 : 0));
    }
};

float portalReach()
{
    return Kiv::Solvane::RoguePortals::logicReach(3, 0, 1);
}

void BM_PortalReachSelection(benchmark::State& state)
{
    Room room;
    const float radius = portalReach();
    std::vector<CActor*> out(kActors + kPortals);
    uint32_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (CActor* portal : room.mPortals) {
            ActorQuery query;
            query.setCircle(portal->getPosition(), radius);
            query.setRequireStateFlag0(true);
            query.addExcludedBuff(Kiv::Solvane::RoguePortals::kBuffPreventPortalUsage, false);
            found += collectActorsMatching(query, out.data(), kActors + kPortals, nullptr);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_PortalReachSelection);

void BM_PlainPortalReachLoop(benchmark::State& state)
{
    Room room;
    const float radius = portalReach();
    std::vector<CActor*> out(kActors + kPortals);
    uint32_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (CActor* portal : room.mPortals) {
            const Vector3 m = portal->getPosition();
            uint32_t count = 0;
            for (CActor* actor : room.mAll) {
                if ((getWorldFlags(actor) & ActorQuery::kStateFlag0) != 0 &&
                    Kiv::Bench::withinFlatReach(actor->getPosition(), m, radius))
                    out[count++] = actor;
            }
            found += count;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_PlainPortalReachLoop);

} // namespace
