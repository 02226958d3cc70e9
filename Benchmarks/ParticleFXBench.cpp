// Particle effects in a room, headless:
// - BM_ParticleFXRoom: 32 actors walking through a host world with 512
//   effects on them (following the actor, a locator, the tip bone of its
//   representation's skeleton, or a beam aimed at the next actor) and the
//   game camera, made by the level's
//   presentation, following the local player's actor; ten seconds of 1/60 s
//   frames on one core, as a multiple of real time ("xRealTime"; the goal is
//   at least 100);
// - BM_ParticleFXWorkers: the late phase of 2,048 such effects on eight
//   workers against the same handlers called one by one on the frame thread
//   (checked once to place every effect alike); "speedup" is the serial time
//   over the parallel one.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/WorldFrame.h"
#include "Client/App/LocalSessionStart.h"
#include "KivBase/World/WorldQueues.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/DispatchScope.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/SkeletonWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::Gameplay;

constexpr uint32_t kActors = 32;
constexpr uint32_t kFrames = 600;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kLocator = 0x10c;
constexpr const char* kSkeletonUrl = "fxbench://Rigs/arm.skel";
constexpr char kTipBone[] = "Hand_R";
// The representations are raised by this much: the bone effects sit this
// high, the actors and the other effects on the ground.
constexpr float kRigHeight = 0.25f;

struct Particles {
    Particles()
    {
        Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
        std::vector<std::string> parameters = Kiv::Testing::standardEffectParameters();
        parameters.push_back("beam_target");
        Kiv::Testing::registerFakeEffect("bench://Effects/fx.pfx", parameters);
    }
    ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
};

// The actors' representation: a mesh on a two-bone arm, its skeleton read
// from a memory device.
class Rig {
public:
    Rig()
    {
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        // Mounted once a file system: a later rig (the next benchmark) on
        // the same one refills it.
        if (!sDevice) {
            sDevice = new Kiv::Testing::MemoryFileDevice("fxbench");
            if (!Kiv::VFS::getFileSystem()->addDevice(sDevice)) {
                sDevice = nullptr;
                return;
            }
        }
        Kiv::Testing::MemoryFileDevice* device = sDevice;
        Kiv::Base::String hashed;
        if (!Kiv::VFS::hashedPath(kSkeletonUrl, hashed))
            return;
        std::vector<Kiv::Testing::SkeletonBone> bones = Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}});
        bones[1].mName = kTipBone;
        const std::string path = hashed.c_str();
        device->putFile(path.substr(path.find("://") + 3), Kiv::Testing::skeletonFile(bones));
        mDefinition.mpMeshName = "fxbench://Meshes/figure.mesh";
        mDefinition.mpSkeletonName = kSkeletonUrl;
        mDefinition.mpGraphName = "";
        mDefinition.mState = -1.0f;
    }
    ~Rig()
    {
        if (mbMadeFileSystem) {
            Kiv::VFS::destroyFileSystem();
            sDevice = nullptr;
        }
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // The actor's representation from the definition; false without a mesh.
    bool dress(CActor* actor) const
    {
        CActorRep* rep = CActorRep::of(actor);
        if (!rep)
            rep = componentAs<CActorRep>(createComponent(actor, CActorRep::sTypeIndex));
        if (!rep)
            return false;
        rep->init(&mDefinition);
        rep->setHeightOffset(kRigHeight);
        return rep->getMesh() != nullptr;
    }

private:
    static inline Kiv::Testing::MemoryFileDevice* sDevice = nullptr;
    ActorRep mDefinition{};
    bool mbMadeFileSystem = false;
};

Kiv::Testing::RoleWorldOptions roomOptions(bool workers)
{
    Kiv::Testing::TestActor actor;
    actor.name = "EffectActor";
    Kiv::Testing::RoleWorldOptions options;
    options.mbWorkerQueues = workers;
    options.mDefinitionBytes = 1u << 20;
    options.mDefinitionBlob = Kiv::Testing::actorDefinitionBlob({actor});
    return options;
}

// The room's actors with a locator each and their effects, a quarter in
// each placement; false when the world could not hold them.
bool furnish(const Rig& rig, std::vector<CActor*>& actors, uint32_t effects, bool orbits)
{
    for (uint32_t a = 0; a < kActors; ++a) {
        CActor* actor = Kiv::Testing::spawnStandardActor("EffectActor", {float(a), 0.0f, 0.0f}, {0, 0, 1});
        auto* locators = actor ? componentAs<CLocatorSet>(createComponent(actor, CLocatorSet::sTypeIndex)) : nullptr;
        if (!locators || !rig.dress(actor))
            return false;
        locators->setLocator(kLocator, Kiv::Math::Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}}, 0, false);
        actors.push_back(actor);
    }
    for (uint32_t e = 0; e < effects; ++e) {
        CActor* actor = actors[e % kActors];
        auto* fx = componentAs<CParticleFX>(createComponent(actor, CParticleFX::sTypeIndex));
        if (!fx)
            return false;
        fx->setEffect("bench://Effects/fx.pfx", 0);
        fx->setColor(0x80ff8040u);
        fx->setRadius(1.5f);
        switch (e / kActors % 4) {
        case 0: fx->attachToActor(actor, true); break;
        case 1: fx->attachToLocator(actor, kLocator, true); break;
        case 2: fx->attachToBone(actor, kTipBone, true); break;
        case 3: fx->setBeamTarget(actors[(e + 1) % kActors]); break;
        }
        if (orbits && e % 8 == 0)
            fx->setOrbit({0, 1, 0}, 1.0f, 3.0f, 0.0f);
        fx->start();
    }
    return true;
}

// The room's level, whose presentation makes the game camera, set up from
// the room's camera settings and following the first actor as the local
// player's; false when the camera is missing or follows something else.
bool followWithCamera(CActor* local)
{
    const uint32_t levelId = 11;
    ArchetypeRegistry* archetypes = getArchetypeRegistry();
    if (!archetypes || !archetypes->spawn(LevelArchetype, &levelId, nullptr))
        return false;
    CCamera* camera = CCamera::first();
    if (!camera)
        return false;
    CameraSettings settings{};
    settings.mFieldOfView = 40.0f;
    settings.mNearPlane = 1.0f;
    settings.mFarPlane = 300.0f;
    for (uint32_t mode = 0; mode < 3; ++mode) {
        settings.mAngles[mode] = {55.0f, 0.0f};
        settings.mDistances[mode] = 30.0f;
    }
    camera->configure(settings);
    Kiv::Solvane::setUpLocalPlayerActor(local);
    return camera->getFollowedActor() == local;
}

// Checked once after the run: every bone effect sits at its bone, raised
// with the representation (not at the actor, where a missing bone puts it).
bool bonesPlaced(const std::vector<CActor*>& actors)
{
    uint32_t bones = 0;
    for (CActor* actor : actors)
        for (Component* child = actor->firstChild(); child; child = child->nextSibling()) {
            const CParticleFX* fx = componentAs<CParticleFX>(child);
            if (!fx || fx->mAttachMode != CParticleFX::kAttachBone)
                continue;
            if (std::fabs(fx->mTransform.m[13] - kRigHeight) > 1e-4f)
                return false;
            ++bones;
        }
    return bones == 128;
}

void walk(const std::vector<CActor*>& actors, uint32_t frame)
{
    for (uint32_t a = 0; a < actors.size(); ++a) {
        actors[a]->mTransform.m[12] = float(a) + 0.5f * float((frame + a) % 20);
        actors[a]->mTransform.m[14] += kFrameTime;
    }
}

void BM_ParticleFXRoom(benchmark::State& state)
{
    Particles particles;
    setClient(true);
    {
        // The rig's files outlive the world's representations.
        Rig rig;
        Kiv::Testing::RoleWorld world(Kiv::Solvane::GameRole::kHost, roomOptions(false));
        std::vector<CActor*> actors;
        if (!world.ready() || !furnish(rig, actors, 512, true) || !followWithCamera(actors[0])) {
            state.SkipWithError("the room could not be furnished");
        } else {
            float checksum = 0.0f;
            for (auto _ : state) {
                for (uint32_t frame = 0; frame < kFrames; ++frame) {
                    walk(actors, frame);
                    beginWorldFrame(16, 16, getFrameNumber() + 1, kFrameTime, kFrameTime);
                    updateWorld();
                    lateUpdateWorld();
                }
                checksum += actors[0]->mTransform.m[14] + CCamera::first()->getFocusPoint().z;
                benchmark::DoNotOptimize(checksum);
            }
            if (!bonesPlaced(actors))
                state.SkipWithError("the bone effects are not at their bones");
            state.counters["xRealTime"] =
                benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
        }
        ActorHelpers::clearLocalPlayers();
    }
    setClient(false);
}
BENCHMARK(BM_ParticleFXRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

// The late phase as the frame thread alone would run it.
void serialLatePhase(ComponentType* type)
{
    for (uint32_t position = type->firstUsedPosition(); position < type->capacity(); ++position)
        CParticleFX::update(type->instanceAt(type->mpSlotList[position]));
    CParticleFX::updateParticles(type->mpPool, type->mpSlotList + type->firstUsedPosition(), type->used());
}

std::vector<float> placements(ComponentType* type)
{
    std::vector<float> values;
    for (uint32_t position = type->firstUsedPosition(); position < type->capacity(); ++position) {
        const auto* fx = static_cast<const CParticleFX*>(type->instanceAt(type->mpSlotList[position]));
        values.insert(values.end(), fx->mTransform.m, fx->mTransform.m + 16);
    }
    return values;
}

void BM_ParticleFXWorkers(benchmark::State& state)
{
    Kiv::Testing::DispatchScope dispatch(8);
    Particles particles;
    setClient(true);
    {
        // The rig's files outlive the world's representations.
        Rig rig;
        Kiv::Testing::RoleWorld world(Kiv::Solvane::GameRole::kHost, roomOptions(true));
        std::vector<CActor*> actors;
        ComponentType* type = nullptr;
        if (dispatch.mbStarted && world.ready() && getWorldDefaultQueue() && furnish(rig, actors, 2048, false))
            type = getComponentType(CParticleFX::sTypeIndex);
        if (!type || type->used() != 2048) {
            state.SkipWithError("the room of 2,048 effects on eight workers could not be made");
        } else {
            beginWorldFrame(16, 16, getFrameNumber() + 1, kFrameTime, kFrameTime);
            // Checked once: both ways place every effect alike.
            walk(actors, 1);
            serialLatePhase(type);
            const std::vector<float> serial = placements(type);
            runPhase(type, kPhaseLate);
            if (placements(type) != serial)
                state.SkipWithError("the parallel late phase placed the effects differently");
            double serialSeconds = 0.0, parallelSeconds = 0.0;
            constexpr uint32_t kRounds = 60;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                for (uint32_t round = 0; round < kRounds; ++round)
                    serialLatePhase(type);
                const auto middle = std::chrono::steady_clock::now();
                for (uint32_t round = 0; round < kRounds; ++round)
                    runPhase(type, kPhaseLate);
                const auto end = std::chrono::steady_clock::now();
                serialSeconds += std::chrono::duration<double>(middle - start).count();
                parallelSeconds += std::chrono::duration<double>(end - middle).count();
            }
            state.counters["speedup"] = parallelSeconds > 0.0 ? serialSeconds / parallelSeconds : 0.0;
        }
    }
    setClient(false);
}
BENCHMARK(BM_ParticleFXWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
