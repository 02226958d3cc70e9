// A client room of 200 moving actors with their representations and meshes
// and three placed lights (a sun, a point light and a spot light), started
// as the client starts (the client role: its component types, decorators
// and capacities), simulated headless on one core and reported as a
// multiple of real time ("xRealTime"; the goal is at least 100).
// Every actor walks its own circle, facing along it; each world frame (1/60
// s) runs the whole simulation frame, so every representation places its
// mesh and every mesh moves its scene entry. Checked once before timing:
// every actor has its representation and mesh in the scene, the three
// lights exist, and after a frame every mesh stands where its actor walked.
#include "Benchmarks/FigureRep.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CLight.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/LightPlacement.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

constexpr uint32_t kActors = 200;
constexpr uint32_t kFrames = 600; // ten seconds of play
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kRadius = 1.5f;

LightPlacement lightPlacement(int32_t type, float x, float z)
{
    LightPlacement p;
    std::memset(&p, 0, sizeof p);
    p.mTransform.mScale[0] = p.mTransform.mScale[1] = p.mTransform.mScale[2] = 1.0f;
    p.mTransform.mPosition[0] = x;
    p.mTransform.mPosition[1] = 4.0f;
    p.mTransform.mPosition[2] = z;
    p.mTransform.mRotation[0] = type == 0 ? 0.0f : -60.0f;
    p.mColour = {1.0f, 0.9f, 0.8f, 1.0f};
    p.mIntensity = 1.5f;
    p.mType = type;
    p.mFalloff = 2.0f;
    p.mRange = 12.0f;
    p.mConeAngle = 45.0f;
    return p;
}

// Where actor i walks at frame n: its own circle about its home, at its
// own pace.
Vector3 homeOf(uint32_t i) { return {-30.0f + 3.0f * float(i % 20), 0.0f, -15.0f + 3.0f * float(i / 20)}; }
float angleOf(uint32_t i, uint32_t frame) { return 0.37f * float(i) + (0.5f + 0.01f * float(i % 7)) * kFrameTime * float(frame); }

struct ClientRoom {
    ClientRoom()
    {
        if (!mScene.loaded())
            return;
        // The light manager as the presentation module makes it (headless:
        // no back end, no frame).
        mbLightManager = !Kiv::Rasterizer::getLightManager();
        if (mbLightManager)
            Kiv::Rasterizer::createLightManager();
        for (uint32_t i = 0; i < kActors; ++i) {
            CActor* actor = mScene.spawnStandard("Walker", homeOf(i), {0.0f, 0.0f, 1.0f});
            if (!actor)
                return;
            mActors.push_back(actor);
            CActorRep* rep = CActorRep::of(actor);
            if (!rep)
                return;
            rep->init(&Kiv::Bench::figureRepresentation());
            if (!rep->getMesh())
                return;
            mReps.push_back(rep);
        }
        const LightPlacement lights[3] = {lightPlacement(2, 0.0f, 0.0f), lightPlacement(0, -10.0f, 0.0f),
                                          lightPlacement(1, 10.0f, 5.0f)};
        for (const LightPlacement& light : lights) {
            LightPlacement copy = light;
            CLight::createFromPlacement(getTypeHandlerMap(), nullptr, &copy);
        }
        Component* all[8];
        const uint32_t count = enumerateComponents(all, 8, CLight::sTypeIndex, false);
        for (uint32_t i = 0; i < count; ++i)
            mLights.push_back(static_cast<CLight*>(all[i]));
        mbReady = mLights.size() == 3;
    }
    ~ClientRoom()
    {
        for (CLight* light : mLights)
            detachAndFree(light);
        for (CActor* actor : mActors)
            freeComponent(actor->type(), actor);
        if (mbLightManager)
            Kiv::Rasterizer::destroyLightManager();
    }
    ClientRoom(const ClientRoom&) = delete;
    ClientRoom& operator=(const ClientRoom&) = delete;

    Vector3 positionOf(uint32_t i, uint32_t frame) const
    {
        const Vector3 home = homeOf(i);
        const float a = angleOf(i, frame);
        return {home.x + kRadius * std::cos(a), 0.0f, home.z + kRadius * std::sin(a)};
    }
    // One client frame: the actors step along their circles, then the
    // world frame runs.
    void frame(uint32_t n)
    {
        for (uint32_t i = 0; i < kActors; ++i) {
            const float a = angleOf(i, n);
            const Vector3 at = positionOf(i, n);
            mActors[i]->setTransformFromFacing(at, {-std::sin(a), 0.0f, std::cos(a)});
            // The actor's agent takes its new place, as on a teleport, so
            // that its update does not put the actor back.
            if (CNavAgent* agent = findChild<CNavAgent>(mActors[i]))
                agent->setPosition(at);
        }
        mScene.advance(kFrameTime);
        runWorldFrame();
    }

    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, {}}}, Kiv::Testing::SceneRole{}};
    std::vector<CActor*> mActors;
    std::vector<CActorRep*> mReps;
    std::vector<CLight*> mLights;
    bool mbLightManager = false;
    bool mbReady = false;
};

// The room is what it claims (once): meshes in the scene, lights made, and
// after frames every mesh where its actor walked.
const char* roomProblem()
{
    static const char* problem = []() -> const char* {
        ClientRoom room;
        if (!room.mbReady)
            return "the room did not start (actors, representations or lights missing)";
        for (CLight* light : room.mLights)
            if (!light->mpLight)
                return "a light placement made no light";
        for (uint32_t n = 0; n < 3; ++n)
            room.frame(n);
        for (uint32_t i = 0; i < kActors; ++i) {
            CMesh* mesh = room.mReps[i]->getMesh();
            if (mesh->sceneEntry() == CMesh::kNoEntry)
                return "a mesh has no scene entry";
            const Vector3 at = room.mActors[i]->getPosition();
            const Vector3 walked = room.positionOf(i, 2);
            if (std::fabs(walked.x - at.x) > 1e-3f || std::fabs(walked.z - at.z) > 1e-3f)
                return "an actor is not where it walked";
            const float* shown = mesh->getWorldTransform();
            if (std::fabs(shown[12] - at.x) > 1e-3f || std::fabs(shown[14] - at.z) > 1e-3f)
                return "a mesh does not follow its actor";
        }
        return nullptr;
    }();
    return problem;
}

void BM_ClientRoom(benchmark::State& state)
{
    if (const char* problem = roomProblem()) {
        state.SkipWithError(problem);
        return;
    }
    ClientRoom room;
    if (!room.mbReady) {
        state.SkipWithError("the room did not start");
        return;
    }
    uint32_t frame = 0;
    float checksum = 0.0f;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kFrames; ++n, ++frame)
            room.frame(frame);
        checksum += room.mReps[1]->getMesh()->getWorldTransform()[12];
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ClientRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
