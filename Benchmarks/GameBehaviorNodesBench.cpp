// The game's tree leaves against hand-written loops doing the same tests:
// computeSurroundPoint for 64 attackers over 4 players (the angle sweep, the
// scan for the nearest other attacker's point and the mesh lookup), and the
// world search over 384 actors (team, archetype and range filter, nearest
// kept). Expected within 1.5x each.
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/NavMeshBuilder.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Solvane::CCombatManager;
using Kiv::Solvane::TrackedActor;

namespace {

// Field builds one scene for all four benchmarks: a level actor with a combat manager and a flat
// navigation mesh, four players, 64 attackers and filler actors up to 384. Each benchmark of the
// game's code has a hand-written twin that runs on the same scene and applies matching tests. The
// surround pair depends on the manager's records lining up with mpAttackers, which the constructor
// arranges by calling computeSurroundPoint once per attacker in order. The search pair looks
// outward from attacker 0, the node through its context and the twin over mAll.
constexpr uint32_t kAttackers = 64;
constexpr uint32_t kPlayers = 4;
constexpr uint32_t kWorldActors = 384;
constexpr float kDistance = 2.0f;
constexpr float kSpacing = 1.5f;
constexpr float kMinStep = 0.5f;

struct Field {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, 32u << 20)};

    Field()
    {
        if (!mWorld.ready())
            std::abort();
        mpLevel = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        mpManager = componentAs<CCombatManager>(createComponent(mpLevel, CCombatManager::sTypeIndex));
        mpNavigation = NavigationManager::create();
        if (!mpLevel || !mpManager || !mpNavigation)
            std::abort();
        Kiv::Testing::NavMeshBuilder builder;
        builder.addFloor(-60.0f, -60.0f, 60.0f, 60.0f);
        // The bytes are kept in a member so that they outlive the navigation manager, which the
        // destructor body destroys before any member goes away.
        mBlob = builder.buildBlob();
        auto* mesh = componentAs<CNavMesh>(createComponent(mpLevel, CNavMesh::sTypeIndex));
        if (!mesh)
            std::abort();
        // The mesh component needs its name and slot before resolveNavMesh runs, since the manager
        // gets its own slot from that call. A slot still negative afterwards means that no mesh
        // was found, and the run stops.
        mesh->mNameHash = CCombatManager::kNavMeshName;
        mesh->mSlot = mpNavigation->addNavMesh(NavigationManager::kAnySlot, mBlob.data(), uint32_t(mBlob.size()));
        CCombatManager::resolveNavMesh(mpManager);
        if (mpManager->mNavMeshSlot < 0)
            std::abort();
        // Players stand at x = 0, 10, 20 and 30 on the line z = 0.
        for (uint32_t i = 0; i < kPlayers; ++i)
            mpPlayers[i] = place(float(i) * 10.0f, 0.0f, 2);
        // Attackers form eight columns and eight rows; number 10 stands at x = 2 * 5 - 2 = 8, z =
        // 1 * 3 + 1 = 4. No attacker has z below 1, so none shares a player's position and the
        // hand loop never divides by a zero length.
        for (uint32_t i = 0; i < kAttackers; ++i)
            mpAttackers[i] = place(float(i % 8) * 5.0f - 2.0f, float(i / 8) * 3.0f + 1.0f, 1);
        // Players are announced before any surround point is asked for, because the manager needs
        // them to give an attacker a player.
        for (CActor* player : mpPlayers)
            mpManager->onHeroReady(player);
        // This untimed round gives each attacker its record in array order. The benchmarks then
        // pair mTracked[i] with mpAttackers[i], so changing the order here would break both.
        for (uint32_t i = 0; i < kAttackers; ++i)
            Kiv::Solvane::computeSurroundPoint(mpManager, mpAttackers[i], nullptr, kDistance, kSpacing, kMinStep);
        // The rest of the pool: actors of three teams spread over the field.
        mAll.push_back(mpLevel);
        for (CActor* player : mpPlayers)
            mAll.push_back(player);
        for (CActor* attacker : mpAttackers)
            mAll.push_back(attacker);
        // The level, players and attackers fill places 0 to 68, so the filler starts at i = 69: x
        // = 9 * 3 - 30 = -3, z = 3 * 3 - 30 = -21, team 0. All filler lies well inside the floor's
        // 60 units.
        while (mAll.size() < kWorldActors) {
            const uint32_t i = uint32_t(mAll.size());
            mAll.push_back(place(float(i % 20) * 3.0f - 30.0f, float(i / 20) * 3.0f - 30.0f, int32_t(i % 3)));
        }
    }
    ~Field()
    {
        // The body of a destructor runs before the members are destroyed, so navigation goes while
        // the world and the mesh bytes still exist.
        NavigationManager::destroy();
    }
    CActor* place(float x, float z, int32_t team)
    {
        auto* actor = componentAs<CActor>(createComponent(mpLevel, CActor::sTypeIndex));
        if (!actor)
            std::abort();
        actor->setTransformFromFacing({x, 0.0f, z}, {0.0f, 0.0f, 1.0f});
        actor->mTeam = uint8_t(int8_t(team));
        return actor;
    }

    CActor* mpLevel = nullptr;
    CCombatManager* mpManager = nullptr;
    NavigationManager* mpNavigation = nullptr;
    std::vector<uint8_t> mBlob;
    CActor* mpPlayers[kPlayers] = {};
    CActor* mpAttackers[kAttackers] = {};
    std::vector<CActor*> mAll;
};

// Every attacker's point is reset to where it stands before each pass, in
// both versions.
void BM_SurroundPointSweep(benchmark::State& state)
{
    Field f;
    CCombatManager& manager = *f.mpManager;
    for (auto _ : state) {
        // Without this reset a pass would start from the points the previous pass chose, and its
        // work would differ from the first.
        for (uint32_t i = 0; i < manager.mTrackedCount; ++i) {
            TrackedActor& record = manager.mTracked[i];
            const Vector3 at = f.mpAttackers[i]->getPosition();
            record.mRecordedX = at.x;
            record.mRecordedZ = at.z;
        }
        for (CActor* attacker : f.mpAttackers)
            benchmark::DoNotOptimize(
                Kiv::Solvane::computeSurroundPoint(&manager, attacker, nullptr, kDistance, kSpacing, kMinStep));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAttackers);
}
BENCHMARK(BM_SurroundPointSweep);

void BM_SurroundPointHandLoop(benchmark::State& state)
{
    Field f;
    CCombatManager& manager = *f.mpManager;
    NavigationManager& navigation = *f.mpNavigation;
    const int32_t slot = manager.mNavMeshSlot;
    float recordedX[kAttackers];
    float recordedZ[kAttackers];
    int32_t player[kAttackers];
    // The player choice is copied from the records before timing, so this loop measures the sweep
    // alone. The index is taken to follow the order in which the constructor announced the
    // players.
    for (uint32_t i = 0; i < kAttackers; ++i)
        player[i] = manager.mTracked[i].mPlayer;
    // The sweep goes in steps of 18 degrees up to at most 90, to both sides of the line from the
    // player to the attacker.
    const float step = 0.1f * 3.14159265f;
    const float last = 0.5f * 3.14159265f;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kAttackers; ++i) {
            const Vector3 at = f.mpAttackers[i]->getPosition();
            recordedX[i] = at.x;
            recordedZ[i] = at.z;
        }
        for (uint32_t a = 0; a < kAttackers; ++a) {
            const Vector3 own = f.mpAttackers[a]->getPosition();
            const Vector3 centre = f.mpPlayers[player[a]]->getPosition();
            float ux = own.x - centre.x;
            float uz = own.z - centre.z;
            const float length = std::sqrt(ux * ux + uz * uz);
            // Dividing by the length leaves a unit direction from the player towards the attacker,
            // which the sweep then rotates.
            ux /= length;
            uz /= length;
            bool found = false;
            for (float angle = 0.0f; angle <= last && !found; angle += step) {
                const float c = std::cos(angle);
                const float s = std::sin(angle);
                for (const float sign : {1.0f, -1.0f}) {
                    // Rotates the direction by plus or minus the angle and scales it to the
                    // distance. For direction (1, 0), angle 0 gives the offset (2, 0) for both
                    // signs, and 18 degrees gives about (1.90, 0.62) and (1.90, -0.62).
                    const float x = centre.x + kDistance * (ux * c - sign * uz * s);
                    const float z = centre.z + kDistance * (uz * c + sign * ux * s);
                    const float dx = x - own.x;
                    const float dz = z - own.z;
                    // A point less than 0.5 from where the attacker stands is no real step.
                    // Writing the test as a negated >= also rejects NaN.
                    if (!(dx * dx + dz * dz >= kMinStep * kMinStep))
                        continue;
                    float nearest = 3.4e38f;
                    // Attackers with a lower index have already chosen in this pass, so their new
                    // points count; later ones still count where they stand. The result therefore
                    // depends on the order.
                    for (uint32_t o = 0; o < kAttackers; ++o) {
                        if (o == a)
                            continue;
                        const float ox = recordedX[o] - x;
                        const float oz = recordedZ[o] - z;
                        const float squared = ox * ox + oz * oz;
                        if (squared < nearest)
                            nearest = squared;
                    }
                    // Squares are compared to avoid a root: a neighbour 1.4 away gives 1.96, below
                    // 2.25, and the point is refused.
                    if (!(nearest >= kSpacing * kSpacing))
                        continue;
                    uint32_t polygon = 0;
                    const Vector3 point{x, own.y, z};
                    // The mesh lookup comes last, so it runs only for points that passed both
                    // distance tests.
                    if (!navigation.findNearest(slot, point, &polygon, nullptr, &NavigationManager::kDefaultHalfExtents))
                        continue;
                    recordedX[a] = x;
                    recordedZ[a] = z;
                    // The break leaves just the loop over the two signs; found ends the loop over
                    // the angles.
                    found = true;
                    break;
                }
            }
            if (!found) {
                recordedX[a] = own.x;
                recordedZ[a] = own.z;
            }
        }
        benchmark::DoNotOptimize(recordedX);
        benchmark::DoNotOptimize(recordedZ);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAttackers);
}
BENCHMARK(BM_SurroundPointHandLoop);

void BM_FindWorldActorNode(benchmark::State& state)
{
    Field f;
    BehaviorTree tree;
    BehaviorTreeContext context;
    // The node is updated directly with a bound context, so no tree traversal enters the
    // measurement.
    context.bind(f.mpAttackers[0], &tree);
    Kiv::Solvane::BehaviorTreeFindWorldActor node;
    node.mbAcceptOtherTeams = 1;
    node.mMaxRange = 25.0f;
    BehaviorTreeNode* running = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(node.update(context, running));
    state.SetItemsProcessed(int64_t(state.iterations()) * kWorldActors);
}
BENCHMARK(BM_FindWorldActorNode);

void BM_FindWorldActorPlainLoop(benchmark::State& state)
{
    Field f;
    CActor* self = f.mpAttackers[0];
    const float maxSquared = 25.0f * 25.0f;
    for (auto _ : state) {
        const Vector3 from = self->getPosition();
        const int32_t own = self->getTeam();
        CActor* nearest = nullptr;
        float best = 0.0f;
        for (CActor* candidate : f.mAll) {
            if (candidate->isPendingDestroy())
                continue;
            const int32_t team = candidate->getTeam();
            // Team 0 and the searcher's own team are skipped, which also keeps the searcher from
            // finding itself.
            if (team == 0 || team == own)
                continue;
            const Vector3 at = candidate->getPosition();
            const float dx = at.x - from.x;
            const float dy = at.y - from.y;
            const float dz = at.z - from.z;
            const float distance = dx * dx + dy * dy + dz * dz;
            if (!(distance <= maxSquared))
                continue;
            // The first match is taken whatever best holds, and the strict comparison keeps the
            // earlier actor on a tie. From attacker 0 at (-2, 1), the filler with i = 209 stands
            // at (-3, 0) on team 2 with squared distance 2, and so beats player 0 at 5.
            if (!nearest || distance < best) {
                best = distance;
                nearest = candidate;
            }
        }
        benchmark::DoNotOptimize(nearest);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWorldActors);
}
BENCHMARK(BM_FindWorldActorPlainLoop);

} // namespace
