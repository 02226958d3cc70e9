// The ability aim's target choice among 384 hostile actors around the
// player (chooseAimTarget: the hostile query within range + 2 that the
// player can see, then the candidate flags, the visibility test, the
// distances and the two cones), against a plain loop over the same actors
// doing the same work: the query's team, circle and visibility tests, then
// the candidate's (expected within 1.5x). Both must choose the same actor,
// checked once before timing.
#include "Client/Components/PlayerAbilityController.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/Visibility.h"

#include "Benchmarks/BenchWorld.h"
#include "Testing/UserSettingsFile.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kHostiles = 384;
constexpr float kRange = 10.0f;
constexpr float kCone = 30.0f;
constexpr float kPriorityCone = 10.0f;
// Spawned, in play and targetable, as the aim requires of a candidate.
constexpr uint64_t kTargetable = 0x20 | 0x400 | 0x20000;
const Vector3 kAim{0.0f, 0.0f, 1.0f};

void setRoomForTheCrowd(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kHostiles + 8);
}

// The player at the origin facing +z, 384 hostiles scattered over 30 x 30
// around it (most within range + 2), the controller on the player.
class Crowd {
    Kiv::Testing::UserSettingsFile mSettings;
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheCrowd, 24u << 20, false)};

public:
    Crowd()
    {
        mpPlayer = Kiv::Bench::spawnPlacedActor({0.0f, 0.0f, 0.0f}, kAim, 0.5f, 1, kTargetable);
        uint32_t seed = 4242;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return float((seed >> 8) & 0xffff) / 65535.0f * 30.0f - 15.0f;
        };
        for (uint32_t i = 0; i < kHostiles; ++i) {
            const float x = next();
            const float z = next();
            mHostiles.push_back(Kiv::Bench::spawnPlacedActor({x, 0.0f, z}, {1.0f, 0.0f, 0.0f}, 0.5f, 2, kTargetable));
        }
        mController.setActor(mpPlayer);
    }

    CActor* mpPlayer = nullptr;
    std::vector<CActor*> mHostiles;
    PlayerAbilityController mController;
};

// The same choice over the same actors: the query's tests (another team
// than the player's, within range + 2, seen by the player), then the
// candidate's (its flags, seen by the player), the distance, the priority
// cone, then the wide cone, the nearest of the first slot that has one.
CActor* plainLoop(const Crowd& crowd)
{
    CActor* player = crowd.mpPlayer;
    const Vector3 from = player->getPosition();
    const float reach = kRange + 2.0f;
    const float cosWide = std::cos(kCone * 0.017453292f);
    const float cosPriority = std::cos(kPriorityCone * 0.017453292f);
    CActor* best[2] = {nullptr, nullptr};
    float bestDistance[2] = {FLT_MAX, FLT_MAX};
    for (CActor* actor : crowd.mHostiles) {
        if (actor->mTeam == player->mTeam)
            continue;
        const Vector3 at = actor->getPosition();
        const float dx = at.x - from.x;
        const float dy = at.y - from.y;
        const float dz = at.z - from.z;
        const float distanceSq = dx * dx + dy * dy + dz * dz;
        if (distanceSq > reach * reach || !canSee(player, actor))
            continue;
        const uint64_t flags = getWorldFlags(actor);
        if ((flags & (kActorFlagDead | 0x4000)) != 0 || (flags & kTargetable) != kTargetable)
            continue;
        if (!canSee(player, actor))
            continue;
        const float distance = std::sqrt(distanceSq);
        if (distance <= 0.0f)
            continue;
        const float cosine = (kAim.x * dx + kAim.y * dy + kAim.z * dz) / distance;
        const int slot = cosine > cosPriority ? 0 : (cosine > cosWide ? 1 : -1);
        if (slot >= 0 && distance < bestDistance[slot]) {
            best[slot] = actor;
            bestDistance[slot] = distance;
        }
    }
    return best[0] ? best[0] : best[1];
}

void BM_ChooseAimTarget(benchmark::State& state)
{
    Crowd crowd;
    CActor* chosen = crowd.mController.chooseAimTarget(true, kAim, kRange, kCone, kPriorityCone, 0.0f);
    if (!chosen || chosen != plainLoop(crowd)) {
        state.SkipWithError("the aim and the plain loop choose differently");
        return;
    }
    for (auto _ : state) {
        chosen = crowd.mController.chooseAimTarget(true, kAim, kRange, kCone, kPriorityCone, 0.0f);
        benchmark::DoNotOptimize(chosen);
    }
}
BENCHMARK(BM_ChooseAimTarget);

void BM_ChooseAimTargetPlainLoop(benchmark::State& state)
{
    Crowd crowd;
    CActor* chosen = nullptr;
    for (auto _ : state) {
        chosen = plainLoop(crowd);
        benchmark::DoNotOptimize(chosen);
    }
}
BENCHMARK(BM_ChooseAimTargetPlainLoop);

} // namespace
