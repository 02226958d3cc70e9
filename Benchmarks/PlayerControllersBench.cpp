// The local player's movement input along a wall: one steer of the movement
// controller whose straight look-ahead meets a wall 1 unit ahead (the
// probes at 0.25, 0.5 and 1, then the fan of turns until one is free at 2)
// and the move request it sends, against the same navigation mesh queries
// made directly over the same points (expected within 1.5x). The clock runs
// a quarter second on between steers, so that every steer is due.
//
// A frame of four local players on the shipped data's sewers mode, started
// as the game starts a local co-op session (each hero with its client player
// controller on its own pad): each pad steers its hero with a turning stick
// and holds the repeating attack every other second, and each camera
// controller eases the look toward the input; against the same frames (the
// same input raised, the same session) with the controllers taken off the
// heroes and the move and ability requests they made in the first run
// issued again, frame by frame, straight to the heroes (expected within
// 1.1x): both runs play the same game, the first with the controllers' own
// work on top.
#include "Client/App/LocalPlayerSlots.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionMoveToRequest.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/TimeHooks.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
            CActor* actor = const_cast<ActionMoveToRequest*>(move)->mpActor.resolve();
            if (actor && std::find(mActors.begin(), mActors.end(), actor) == mActors.end())
                mActors.push_back(actor);
        }
    }
    Vector3 mDestination{0.0f, 0.0f, 0.0f};
    uint32_t mCount = 0;
    std::vector<CActor*> mActors; // each actor that requested, once
};

// A local player's move or ability request as the controllers issued it,
// with the frame it was applied in and the player's slot.
struct PlayerRequest {
    uint64_t mFrame = 0;
    uint8_t mSlot = 0;
    bool mbAbility = false;
    Vector3 mPoint{0.0f, 0.0f, 0.0f}; // the destination or the aim point
    int32_t mSequence = -1;
    uint64_t mTarget = 0; // the ability's target actor's world id, 0 for none
    int32_t mAbilityId = 0;
    int8_t mTargetType = 0;
    uint8_t mPositionFlag = 0;
    uint8_t mExtraFlag = 0;
};

// Records the local players' move requests and the ability plays issued
// for them on this side, as the world applies them.
class RequestRecorder : public ActionDispatchObserver {
public:
    RequestRecorder(std::vector<PlayerRequest>& requests, const uint64_t& frame)
        : mRequests(requests), mFrame(frame)
    {
        ActionQueue::setDispatchObserver(this);
    }
    ~RequestRecorder() override { ActionQueue::setDispatchObserver(nullptr); }
    RequestRecorder(const RequestRecorder&) = delete;
    RequestRecorder& operator=(const RequestRecorder&) = delete;
    void onApplied(const GameplayAction& action) override
    {
        PlayerRequest request;
        request.mFrame = mFrame;
        CActor* actor = nullptr;
        if (const auto* move = dynamic_cast<const ActionMoveToRequest*>(&action)) {
            actor = const_cast<ActionMoveToRequest*>(move)->mpActor.resolve();
            request.mPoint = move->mDestination;
            request.mSequence = move->mMoveSequence;
        } else if (const auto* play = dynamic_cast<const ActionPlayAbility*>(&action)) {
            if (!play->mbIssuedLocally)
                return;
            auto* mutablePlay = const_cast<ActionPlayAbility*>(play);
            actor = mutablePlay->mpActor.resolve();
            CActor* target = mutablePlay->mpTargetActor.resolve();
            request.mbAbility = true;
            request.mPoint = play->mTargetPosition;
            request.mTarget = target ? getWorldId(target) : 0;
            request.mAbilityId = play->mAbilityId;
            request.mTargetType = play->mTargetType;
            request.mPositionFlag = play->mbPositionFlag;
            request.mExtraFlag = play->mExtraFlag;
        } else {
            return;
        }
        const uint8_t slot = actor ? ActorHelpers::getLocalSlotOfActor(actor) : ActorHelpers::kLocalPlayerSlots;
        if (slot >= ActorHelpers::kLocalPlayerSlots)
            return;
        request.mSlot = slot;
        mRequests.push_back(request);
        if (!request.mbAbility)
            mMovers |= 1u << slot;
    }
    // How many slots requested a move so far.
    uint32_t movers() const { return uint32_t(__builtin_popcount(mMovers)); }

private:
    std::vector<PlayerRequest>& mRequests;
    const uint64_t& mFrame;
    uint32_t mMovers = 0;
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

// Four local players of a co-op session on the shipped sewers mode, each on
// its own pad (devices 0 to 3), the heroes' client player controllers under
// the play camera's look (a world view each). Without controllers, they are
// taken off the heroes once the match runs.
class FourPlayerRoom {
public:
    static constexpr uint32_t kPlayers = 4;
    static constexpr uint32_t kFramesPerSecond = 60;

    explicit FourPlayerRoom(bool controllers) : mTimebase(1, 1, true)
    {
        Kiv::Solvane::registerStartupTypes();
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        options.mbSession = false;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(Kiv::Solvane::GameRole::kHost, options);
        if (!mpWorld->ready() || !NavigationManager::create())
            return;
        if (!Kiv::Solvane::InputMap::instance()) {
            mbOwnInputMap = Kiv::Solvane::InputMap::create() != nullptr;
            if (!mbOwnInputMap)
                return;
        }
        Kiv::Solvane::LocalPlayerSlots devices;
        for (uint8_t slot = 0; slot < kPlayers; ++slot)
            devices.assign(slot, slot);
        Kiv::Solvane::InputMap::instance()->setPlayerDevices(devices);
        mpSession = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        if (!mpSession)
            return;
        Kiv::Solvane::GameStateRecord::instance()->resetRun();
        Kiv::Solvane::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
        Kiv::Testing::seedRunDraws(1);
        beginWorldFrame(0, 0, 0, 0.0f, 0.0f);
        mpSession->start(new Kiv::Solvane::SolvaneClientGameSessionDelegateLocalCoop({0, 1, 2, 3}),
                         "*GameMode_Rogue_Sewers*", "");
        ActionQueue::flush();
        for (int n = 0; n < 15; ++n)
            frame();
        if (!playing())
            return;
        CCamera* camera = CCamera::first();
        for (uint32_t slot = 0; slot < kPlayers; ++slot) {
            CActor* hero = ActorHelpers::getLocalPlayerActor(slot);
            auto* controller = static_cast<CClientPlayerController*>(
                findChildOfType(hero, CClientPlayerController::sTypeIndex));
            if (!controller || controller->mInputDevice != slot || !camera)
                return;
            mStarts[slot] = hero->getPosition();
            if (controllers) {
                mViews[slot].mCamera.set(camera);
                controller->attachToWorldView(&mViews[slot]);
            } else {
                freeComponentNow(controller);
            }
        }
        mbReady = true;
    }
    ~FourPlayerRoom()
    {
        for (uint32_t slot = 0; slot < kPlayers; ++slot)
            if (CActor* hero = ActorHelpers::getLocalPlayerActor(slot))
                if (auto* controller = static_cast<CClientPlayerController*>(
                        findChildOfType(hero, CClientPlayerController::sTypeIndex)))
                    controller->detachFromGameView();
        if (mpSession) {
            mpSession->destroy(0);
            processPendingDestroys(getComponentType(CGameSession::sTypeIndex));
        }
        mpWorld.reset();
        NavigationManager::destroy();
        if (mbOwnInputMap)
            Kiv::Solvane::InputMap::destroy();
    }
    FourPlayerRoom(const FourPlayerRoom&) = delete;
    FourPlayerRoom& operator=(const FourPlayerRoom&) = delete;

    // Once the room is ready, the pads' input of the frame (each stick a
    // quarter turn further every second, each attack button held every
    // other second), then the world's frame.
    void frame()
    {
        ++mNumber;
        replayRequests();
        Kiv::Solvane::InputMap* map = mbReady ? Kiv::Solvane::InputMap::instance() : nullptr;
        if (map) {
            for (uint8_t device = 0; device < kPlayers; ++device) {
                const float turn = (float(mNumber) / float(kFramesPerSecond) + float(device)) * 1.5707964f;
                const Kiv::Math::Vector2 stick{std::cos(turn), std::sin(turn)};
                map->mOnGamepadStickLeftHeld.raise(&device, &stick);
                if ((mNumber / kFramesPerSecond) % 2 == 1)
                    map->mOnGamepadFaceXHeld.raise(&device);
            }
        }
        const float frameTime = 1.0f / float(kFramesPerSecond);
        const auto milliseconds = static_cast<uint64_t>(frameTime * 1000.0f);
        beginWorldFrame(milliseconds, milliseconds, mNumber, frameTime, frameTime);
        mTimebase.setTicks(mNumber * 1000000000ull / kFramesPerSecond);
        WorldFrameHooks hooks;
        hooks.beforeLate = [](void*) { ActionQueue::flush(); };
        runWorldFrame(hooks);
    }

    // Without controllers: the recorded requests of this frame, issued as
    // the controllers issue them (the move request action; the play with
    // the issued-locally flag of this side).
    void replayRequests()
    {
        if (!mpReplay)
            return;
        while (mReplayNext < mpReplay->size() && (*mpReplay)[mReplayNext].mFrame <= mNumber) {
            const PlayerRequest& request = (*mpReplay)[mReplayNext++];
            if (request.mFrame != mNumber)
                continue;
            CActor* hero = ActorHelpers::getLocalPlayerActor(request.mSlot);
            if (!hero)
                continue;
            if (!request.mbAbility) {
                ActionMoveToRequest(hero, request.mPoint, request.mSequence).execute(false);
                continue;
            }
            ActionPlayAbility play(ActorReference(hero),
                                   request.mTarget ? ActorReference::fromGuid(request.mTarget)
                                                   : ActorReference::fromGuid(0),
                                   request.mPoint, request.mAbilityId, request.mTargetType);
            play.mbIssuedLocally = 1;
            play.mbPositionFlag = request.mPositionFlag;
            play.mExtraFlag = request.mExtraFlag;
            play.execute(false);
        }
    }
    // The requests to issue again, from frame 1 of the room's own count.
    void replay(const std::vector<PlayerRequest>* requests)
    {
        mpReplay = requests;
        mReplayNext = 0;
    }
    const uint64_t& frameNumber() const { return mNumber; }

    bool playing() const
    {
        if (!mpSession || mpSession->getMatchState() != CGameSession::kMatchStateInProgress)
            return false;
        for (uint32_t slot = 0; slot < kPlayers; ++slot)
            if (!ActorHelpers::getLocalPlayerActor(slot))
                return false;
        return true;
    }
    // How many heroes stand more than half a unit from where they stood.
    uint32_t heroesMoved() const
    {
        uint32_t moved = 0;
        for (uint32_t slot = 0; slot < kPlayers; ++slot) {
            const CActor* hero = ActorHelpers::getLocalPlayerActor(slot);
            if (!hero)
                continue;
            const Vector3 at = hero->getPosition();
            const float dx = at.x - mStarts[slot].x;
            const float dz = at.z - mStarts[slot].z;
            if (dx * dx + dz * dz > 0.25f)
                ++moved;
        }
        return moved;
    }

    bool mbReady = false;

private:
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
    CGameSession* mpSession = nullptr;
    bool mbOwnInputMap = false;
    uint64_t mNumber = 0;
    const std::vector<PlayerRequest>* mpReplay = nullptr;
    size_t mReplayNext = 0;
    GameWorldView mViews[kPlayers];
    Vector3 mStarts[kPlayers] = {};
};

uint32_t gActivations = 0;
void countActivation(void*, CActor*, CAbility*) { ++gActivations; }

constexpr uint32_t kRoomFrames = 10 * FourPlayerRoom::kFramesPerSecond;

// The requests the controllers made in their run, and the activations of
// its first two seconds: what the run without controllers issues again.
std::vector<PlayerRequest> gControllerRequests;
uint32_t gControllerActivations = 0;

// Checked once before timing, over the first two seconds: every player's
// steering requests moves, every hero walks and an attack starts; without
// controllers the same happens from the issued-again requests, with as many
// activations. Both runs record what is requested (the second into a list
// it drops), so the recording costs both the same.
void runFourPlayerFrames(benchmark::State& state, bool controllers)
{
    if (!controllers && gControllerRequests.empty()) {
        state.SkipWithError("the run without controllers issues the requests of the run with them: run that first");
        return;
    }
    FourPlayerRoom room(controllers);
    if (!room.mbReady) {
        state.SkipWithError("the four players' match did not start with their controllers");
        return;
    }
    std::vector<PlayerRequest> recorded;
    if (!controllers)
        room.replay(&gControllerRequests);
    RequestRecorder recorder(recorded, room.frameNumber());
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &countActivation);
    gActivations = 0;
    for (uint32_t n = 0; n < 2 * FourPlayerRoom::kFramesPerSecond; ++n)
        room.frame();
    const uint32_t movers = recorder.movers();
    const bool acted = movers == FourPlayerRoom::kPlayers && room.heroesMoved() == FourPlayerRoom::kPlayers &&
                       gActivations >= 1 && (controllers || gActivations == gControllerActivations);
    if (!acted) {
        Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
        static char why[256];
        std::snprintf(why, sizeof(why), "%s (%u walked, %u requested moves, %u activations, %u with controllers)",
                      controllers ? "the players did not all steer, walk and attack"
                                  : "the issued-again requests did not play the same game",
                      room.heroesMoved(), movers, gActivations, gControllerActivations);
        state.SkipWithError(why);
        return;
    }
    if (controllers)
        gControllerActivations = gActivations;
    gActivations = 0;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kRoomFrames; ++n)
            room.frame();
        benchmark::DoNotOptimize(room.heroesMoved());
    }
    state.counters["activations"] = double(gActivations);
    state.counters["requests"] = double(recorded.size());
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    if (controllers)
        gControllerRequests = std::move(recorded);
}

void BM_FourPlayersWithControllers(benchmark::State& state) { runFourPlayerFrames(state, true); }
BENCHMARK(BM_FourPlayersWithControllers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FourPlayersWithoutControllers(benchmark::State& state) { runFourPlayerFrames(state, false); }
BENCHMARK(BM_FourPlayersWithoutControllers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
