// The local player's movement input along a wall: one steer of the movement
// controller whose straight look-ahead meets a wall 1 unit ahead (the
// probes at 0.25, 0.5 and 1, then the fan of turns until one is free at 2)
// and the move request it sends, against the same navigation mesh queries
// made directly over the same points (expected within 1.5x). The clock runs
// a quarter second on between steers, so that every steer is due.
#include "Client/Components/PlayerMovementController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionMoveToRequest.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/TimeHooks.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr const char* kFloor = "BenchFloor";
const NavAgentDefinition kAgent{kFloor, {4.0f, 0.0f, 0.0f, 0.0f}, {}, {}};
float fixedSpeed(CActor*, float) { return 4.0f; }
constexpr uint64_t kQuarterSecond = 250000001ull; // nanoseconds, just past the resend interval

// The destination of each move request the world applies.
class RequestWatch : public ActionDispatchObserver {
public:
    RequestWatch() { ActionQueue::setDispatchObserver(this); }
    ~RequestWatch() override { ActionQueue::setDispatchObserver(nullptr); }
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;
    void onApplied(const GameplayAction& action) override
    {
        if (const auto* move = dynamic_cast<const ActionMoveToRequest*>(&action)) {
            mDestination = move->mDestination;
            ++mCount;
        }
    }
    Vector3 mDestination{0.0f, 0.0f, 0.0f};
    uint32_t mCount = 0;
};

// A hero at the origin on a floor 20 x 20 with a wall from z = -1 to -6
// across x = -3 .. 3, its predictive movement on it, the controller under
// a play camera of yaw 0 (screen up is -z, straight at the wall).
class WallRoom {
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, 24u << 20, false)};

public:
    WallRoom()
    {
        NavigationManager* navigation = NavigationManager::create();
        Kiv::Testing::NavMeshBuilder builder;
        builder.setCellSize(0.1f);
        builder.addFloorWithWall(-10.0f, -10.0f, 10.0f, 10.0f, -3.0f, -6.0f, 3.0f, -1.0f);
        const std::vector<uint8_t> blob = builder.buildBlob();
        if (!navigation || blob.empty() || navigation->addNavMesh(0, blob.data(), uint32_t(blob.size())) != 0)
            return;
        auto* mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
        if (!mesh)
            return;
        mesh->mSlot = 0;
        mesh->mNameHash = Kiv::Base::hashFnv1a(kFloor);
        mpHero = Kiv::Bench::spawnPlacedActor({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 1, 0x20000);
        auto* mover = static_cast<CMovementControllerPredictive*>(
            createComponent(mpHero, CMovementControllerPredictive::sTypeIndex));
        if (!mover)
            return;
        mover->init(&kAgent, &fixedSpeed, kFloor);
        mover->setNavMeshSlot(0);
        ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        mpCamera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
        if (!mpCamera)
            return;
        mpCamera->mCurrent.mAngles = {45.0f, 0.0f};
        mView.mCamera.set(mpCamera);
        mpController = std::make_unique<Kiv::Solvane::PlayerMovementController>();
        mpController->attachToActor(mpHero);
        mpController->setWorldView(&mView);
        mbReady = true;
    }
    ~WallRoom()
    {
        mpController.reset();
        ActorHelpers::clearLocalPlayers();
        NavigationManager::destroy();
    }
    WallRoom(const WallRoom&) = delete;
    WallRoom& operator=(const WallRoom&) = delete;

    bool mbReady = false;
    CActor* mpHero = nullptr;
    CCamera* mpCamera = nullptr;
    GameWorldView mView;
    std::unique_ptr<Kiv::Solvane::PlayerMovementController> mpController;
};

const float kFan[] = {15.0f, -15.0f, 30.0f, -30.0f, 45.0f, -45.0f, 60.0f, -60.0f, 75.0f, -75.0f};

bool onMesh(NavigationManager& navigation, const Vector3& point)
{
    return navigation.findNearest(0, point, nullptr, nullptr, &NavigationManager::kDefaultHalfExtents);
}

// The same mesh queries made directly: the look-ahead doubling from 0.25
// to 2 until a point is off the mesh, then each turn of the fan at 2 until
// one is on it. Answers the point the steer would request.
Vector3 directQueries(NavigationManager& navigation, const Vector3& from, const Vector3& direction)
{
    float free = 0.0f;
    for (float step = 0.25f; step <= 2.0f; step *= 2.0f) {
        if (!onMesh(navigation, {from.x + direction.x * step, from.y, from.z + direction.z * step}))
            break;
        free = step;
    }
    Vector3 chosen = direction;
    if (free < 2.0f) {
        for (const float degrees : kFan) {
            const float radians = degrees * 0.017453292f;
            const float c = std::cos(radians);
            const float s = std::sin(radians);
            const Vector3 turned{direction.x * c - direction.z * s, 0.0f, direction.x * s + direction.z * c};
            if (onMesh(navigation, {from.x + turned.x * 2.0f, from.y, from.z + turned.z * 2.0f})) {
                chosen = turned;
                free = 2.0f;
                break;
            }
        }
    }
    return {from.x + chosen.x * free, from.y, from.z + chosen.z * free};
}

void BM_SteerAlongWall(benchmark::State& state)
{
    Kiv::Testing::ScopedTimebase clock(1, 1, true);
    WallRoom room;
    if (!room.mbReady) {
        state.SkipWithError("the room did not build");
        return;
    }
    RequestWatch watch;
    // Checked once before timing: the steer and the direct queries reach the
    // same point, off the straight line.
    clock.advance(kQuarterSecond);
    room.mpController->steer({0.0f, -1.0f});
    const Vector3 direct = directQueries(*NavigationManager::current(), room.mpHero->getPosition(), {0.0f, 0.0f, -1.0f});
    const Vector3 sent = watch.mDestination;
    if (watch.mCount != 1 || std::fabs(sent.x - direct.x) > 1e-3f || std::fabs(sent.z - direct.z) > 1e-3f ||
        std::fabs(sent.x) < 0.1f) {
        state.SkipWithError("the steer and the direct queries disagree");
        return;
    }
    for (auto _ : state) {
        clock.advance(kQuarterSecond);
        room.mpController->steer({0.0f, -1.0f});
        benchmark::DoNotOptimize(watch.mDestination);
    }
    state.counters["requests"] = double(watch.mCount);
}
BENCHMARK(BM_SteerAlongWall);

void BM_SteerAlongWallDirectQueries(benchmark::State& state)
{
    Kiv::Testing::ScopedTimebase clock(1, 1, true);
    WallRoom room;
    if (!room.mbReady) {
        state.SkipWithError("the room did not build");
        return;
    }
    NavigationManager& navigation = *NavigationManager::current();
    const Vector3 from = room.mpHero->getPosition();
    Vector3 point{};
    for (auto _ : state) {
        point = directQueries(navigation, from, {0.0f, 0.0f, -1.0f});
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_SteerAlongWallDirectQueries);

} // namespace
