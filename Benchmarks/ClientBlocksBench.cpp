// A room of 4 heroes and 60 monsters driving their presentation through the
// client building blocks for 60 s, headless on one core, reported as a
// multiple of real time ("xRealTime"; the goal is at least 100). The blocks
// are made by the factories the session start registered. Every actor has a
// representation with a mesh, its shader parameters and an animation
// controller; hero 0 is the local player.
// A game camera follows the local player.
// - Every actor casts an ability each second, from a phase of its own: a
//   timeline of "AB_PlayAnimation", "AB_ShakeMesh", "AB_HideMesh" (hide,
//   restore at the end), "AB_LockAnimations", "AB_HideMesh" (show),
//   "AB_Haptics" (the owner), "AB_ShakeCamera" (the owner) and
//   "AB_OverrideCamera" (for half a second, following the owner).
// - Every actor carries a buff whose sustained list ("BB_PlayAnimation",
//   "BB_ConfigMesh", "BB_SetShaderParam" by team, "BB_HideMesh" show,
//   "BB_Haptics" every local player, "BB_ShakeCamera" always,
//   "BB_ZoomCamera", "BB_OverrideCamera" following the bearer) begins every
//   2 s and ends 1 s later, and fires once in between. The camera blocks act
//   for the local player's actor only, except the buff's shake, which every
//   bearer near enough gives.
// - World frames of 1/60 s with the world's update phases.
#include "Benchmarks/BlockAppend.h"
#include "Benchmarks/FigureRep.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CameraBlocks.h"
#include "KivGameplay/Client/Presentation/HapticBlocks.h"
#include "KivGameplay/Client/Presentation/MeshBlocks.h"
#include "KivGameplay/Client/Presentation/ShaderParamBlock.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Bench::append;

constexpr uint32_t kHeroes = 4;
constexpr uint32_t kActors = kHeroes + 60;
constexpr uint32_t kFrames = 3600; // sixty seconds of play
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kCastPeriod = 60;
constexpr uint32_t kBuffPeriod = 120;

void speedDivisor(void*, float& divisor, int32_t) { divisor = 2.0f; }

struct Room {
    Room()
    {
        if (!mScene.loaded())
            return;
        ScratchArena::open(&mScope, &mArena);
        for (uint32_t i = 0; i < kActors; ++i) {
            const Kiv::Math::Vector3 home{-16.0f + 2.0f * float(i % 16), 0.0f, -8.0f + 2.0f * float(i / 16)};
            CActor* actor = mScene.spawnStandard("Figure", home, {0.0f, 0.0f, 1.0f});
            if (!actor)
                return;
            actor->mTeam = i < kHeroes ? 1 : 2;
            CActorRep* rep = CActorRep::of(actor);
            if (!rep)
                rep = componentAs<CActorRep>(createComponent(actor, CActorRep::sTypeIndex));
            if (!rep)
                return;
            rep->init(&Kiv::Bench::figureRepresentation());
            if (!createComponent(rep, CAnimController::sTypeIndex))
                return;
            auto* ability = componentAs<CAbility>(createComponent(actor, CAbility::sTypeIndex));
            if (!ability || !buildTimeline(ability->mTimeline))
                return;
            ability->changeState(CAbility::kStateReady);
            auto script = std::make_unique<BuffScript>(actor);
            if (!buildBuff(script->mBlocks))
                return;
            mActors.push_back(actor);
            mAbilities.push_back(ability);
            mScripts.push_back(std::move(script));
        }
        ActorHelpers::setLocalPlayerActor(mActors[0], 0, ActorHelpers::kNoPlayerIndex);
        mpHolder = mScene.spawnStandard("Figure", {0.0f, 0.0f, -20.0f});
        mpCamera = mpHolder ? componentAs<CCamera>(createComponent(mpHolder, CCamera::sTypeIndex)) : nullptr;
        if (!mpCamera)
            return;
        CameraSettings settings{};
        settings.mFieldOfView = 35.0f;
        settings.mNearPlane = 1.0f;
        settings.mFarPlane = 300.0f;
        settings.mAngles[0] = {60.0f, 0.0f};
        settings.mDistances[0] = 30.0f;
        settings.mDistances[1] = 20.0f;
        settings.mDistances[2] = 45.0f;
        mpCamera->configure(settings);
        mpCamera->followActor(mActors[0], true);
        // One frame for the camera to stand over the local player.
        mScene.advance(kFrameTime);
        updateWorld();
        lateUpdateWorld();
        mbReady = true;
    }
    ~Room()
    {
        ActorHelpers::clearLocalPlayers();
        mScripts.clear();
        for (CAbility* ability : mAbilities)
            ability->mTimeline.clear();
        for (CActor* actor : mActors)
            freeComponent(actor->type(), actor);
        if (mpHolder)
            freeComponent(mpHolder->type(), mpHolder);
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    static bool buildTimeline(Timeline& timeline)
    {
        PlayAnimationParams play(makeIntValue(int32_t(Kiv::Base::hashFnv1a("attack"))));
        play.setSpeed(makeFloatValue(1.5f));
        play.mpSpeedCallback = &speedDivisor;
        ShakeMeshParams shake;
        HideMeshParams hide;
        hide.mSecond = 1;
        LockAnimationsParams freeze;
        freeze.mDuration = 0.25f;
        HideMeshParams show;
        show.mFirst = 1;
        HapticsParams haptics;
        ShakeCameraParams camera;
        camera.mValues[0] = 0.3f;
        camera.mValues[2] = 0.2f;
        camera.mValues[3] = 15.0f;
        camera.mFlag = 1;
        OverrideCameraParams view;
        view.setValue(18.0f);
        view.setExtraValue(0.5f);
        view.setFlag0();
        return append(timeline, AB_PlayAnimation::kHash, &play) && append(timeline, AB_ShakeMesh::kHash, &shake) &&
               append(timeline, AB_HideMesh::kHash, &hide) && append(timeline, AB_LockAnimations::kHash, &freeze) &&
               append(timeline, AB_HideMesh::kHash, &show) && append(timeline, AB_Haptics::kHash, &haptics) &&
               append(timeline, AB_ShakeCamera::kHash, &camera) && append(timeline, AB_OverrideCamera::kHash, &view);
    }
    static bool buildBuff(BuildingBlockList& list)
    {
        PlayAnimationParams play(makeIntValue(int32_t(Kiv::Base::hashFnv1a("taunt"))));
        ConfigMeshParams config;
        config.mFlags = 0x03;
        ShaderParamParams tint("u_tint_color", 0.0f);
        tint.mElementIndex = makeIntValue(1);
        tint.setApplyToAll();
        HideMeshParams show;
        show.mFirst = 1;
        HapticsParams haptics;
        haptics.mTargets = 2;
        ShakeCameraParams camera;
        camera.mMode = 2;
        camera.mValues[0] = 0.2f;
        camera.mValues[2] = 0.3f;
        camera.mValues[3] = 20.0f;
        camera.mFlag = 1;
        ZoomCameraParams zoom(40.0f);
        zoom.setBytes(1, 3);
        OverrideCameraParams view;
        view.setValue(25.0f);
        view.mFlags = 2;
        return append(list, BB_PlayAnimation::kHash, &play) && append(list, BB_ConfigMesh::kHash, &config) &&
               append(list, BB_SetShaderParam::kHash, &tint) && append(list, BB_HideMesh::kHash, &show) &&
               append(list, BB_Haptics::kHash, &haptics) && append(list, BB_ShakeCamera::kHash, &camera) &&
               append(list, BB_ZoomCamera::kHash, &zoom) && append(list, BB_OverrideCamera::kHash, &view);
    }

    void frame(uint32_t frame)
    {
        for (uint32_t i = 0; i < kActors; ++i) {
            const uint32_t phase = frame + i * 7u;
            if (phase % kCastPeriod == 0) {
                mAbilities[i]->resetToReady();
                mAbilities[i]->activate(0);
            }
            const uint32_t buffPhase = phase % kBuffPeriod;
            if (buffPhase == 0 || buffPhase == kBuffPeriod / 4 || buffPhase == kBuffPeriod / 2) {
                EvalContext context;
                context.init(mActors[i]);
                if (buffPhase == 0)
                    mScripts[i]->applyBlocks(context);
                else if (buffPhase == kBuffPeriod / 4)
                    mScripts[i]->fire(context);
                else
                    mScripts[i]->removeBlocks(context);
            }
        }
        mScene.advance(kFrameTime);
        updateWorld();
        lateUpdateWorld();
    }

    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{{"Figure", 0.5f, {}, {}, {}}}, Kiv::Testing::SceneRole{}};
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 65536};
    ScratchArena mScope{};
    std::vector<CActor*> mActors;
    std::vector<CAbility*> mAbilities;
    std::vector<std::unique_ptr<BuffScript>> mScripts;
    CActor* mpHolder = nullptr; // carries the game camera
    CCamera* mpCamera = nullptr;
    bool mbReady = false;
};

void BM_ClientBlocksRoom(benchmark::State& state)
{
    Room room;
    if (!room.mbReady) {
        state.SkipWithError("the room did not start");
        return;
    }
    uint32_t frame = 0;
    // The first frame starts the local player's ability and buff: the
    // camera holds their three overrides and the ability's shake runs.
    room.frame(frame++);
    Component* overrides[4] = {};
    if (room.mpCamera->findChildrenOfType(overrides, 4, CCameraOverride::sTypeIndex) != 3 ||
        !room.mpCamera->mRandomShake.mbActive) {
        state.SkipWithError("the camera blocks did not act");
        return;
    }
    uint32_t hidden = 0;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kFrames; ++n, ++frame)
            room.frame(frame);
        hidden += CActorRep::of(room.mActors[1])->isHidden() ? 1u : 0u;
        benchmark::DoNotOptimize(hidden);
    }
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ClientBlocksRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
