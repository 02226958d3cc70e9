// A room of 16 enemies keeping 256 shots in flight with their
// presentation, headless on one core, reported as a multiple of real time
// ("xRealTime"; the goal is at least 100), with a shake of the free camera
// every second. Every shot has two flying effects, a beam to the next enemy,
// a ground shadow, a hit effect and a hit sound; each flies for one second
// from its enemy, hits where it is (its hit effect and sound there), is
// released and destroyed, and a new one takes its place, the launches
// spread over the second.
// - BM_ShotRepRoom: world frames of 1/60 s with the shots' presentations
//   (phase 6), their effects and the camera run by the world.
// - BM_ShotRepRoomBaseline: the same room, shots, effects and shakes, the
//   presentation's work (spawning, following, hits, releases) done by a
//   plain loop over plain records. Checked once before timing: both rooms
//   place every shot's effects at the same points in every frame.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Camera/CameraShakeController.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"
#include "KivGameplay/Client/Presentation/CShotRep.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivParticles/ParticleSystem.h"
#include "KivSound/SoundLayer.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

// Enough for 16 shots per enemy once the room is full, since launch() gives shot i to enemy i %
// kEnemies.
constexpr uint32_t kEnemies = 16;
constexpr uint32_t kShots = 256;
constexpr uint32_t kFlight = 60; // frames
// One benchmark iteration: 600 frames of 1/60 s, so 10 simulated seconds or ten flights per shot
// slot.
constexpr uint32_t kFrames = 600;
constexpr float kFrameTime = 1.0f / 60.0f;
// Units per second: 12 / 60 moves a shot 0.2 a frame, 12 units over its 60 frames.
constexpr float kSpeed = 12.0f;
constexpr const char* kEffect = "bench://Effects/shot.pfx";
constexpr const char* kSound = "event:/Bench/ShotHit";

// Keeps the particle system up for as long as the object lives. It must exist before any Room
// spawns kEffect, and outlive that Room.
struct Particles {
    Particles()
    {
        Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
        std::vector<std::string> parameters = Kiv::Testing::standardEffectParameters();
        // The beam needs this parameter on top of the standard ones; all five uses of the effect
        // share the one registration.
        parameters.push_back("beam_target");
        Kiv::Testing::registerFakeEffect(kEffect, parameters);
    }
    ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
};

// The blob holds the one actor definition the room needs; its name must match the "Enemy" that
// Room spawns.
Kiv::Testing::RoleWorldOptions roomOptions()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Enemy";
    Kiv::Testing::RoleWorldOptions options;
    options.mDefinitionBytes = 1u << 20;
    options.mDefinitionBlob = Kiv::Testing::actorDefinitionBlob({actor});
    return options;
}

// Static, so the address handed to every CShotRep stays valid across all rooms and both
// benchmarks.
const ShotVisuals& record()
{
    static const ShotVisuals visuals = [] {
        ShotVisuals v;
        v.mpProjectileEffect = kEffect;
        v.mpExtraEffects[ShotVisuals::kTrail] = kEffect;
        v.mpExtraEffects[ShotVisuals::kImpact] = kEffect;
        v.mpExtraEffects[ShotVisuals::kShadow] = kEffect;
        v.mpExtraEffects[ShotVisuals::kBeam] = kEffect;
        v.mpBeamLocator = "";
        v.mpHitSounds[0] = kSound;
        v.mReleaseModes[0] = 1;
        // The same 0.5 that the plain room passes to plainEffect(); change both together or the
        // two rooms no longer do the same work.
        v.mRadiusOverride = 0.5f;
        return v;
    }();
    return visuals;
}

// Odd shots fly along +x, even ones along +z. launch() takes the heading from here and frame() the
// movement, so the two agree.
Vector3 direction(uint32_t i) { return i % 2 ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{0.0f, 0.0f, 1.0f}; }

// The plain form of one shot's presentation.
struct PlainShot {
    // Null means not spawned or already let go. Slots 0 to 3 last the flight; slot 4 is filled
    // only at the hit.
    CParticleFX* mpEffects[5] = {}; // flying, trail, beam, shadow, hit
};

// One room in either form: with mbPresented the shots carry a CShotRep that does the effect work,
// otherwise launch(), follow() and land() do it through mPlain. The constructor returns early on a
// failure, so callers must check mbReady before calling frame().
struct Room {
    explicit Room(bool presented) : mbPresented(presented)
    {
        if (!mWorld.ready())
            return;
        for (uint32_t e = 0; e < kEnemies; ++e) {
            CActor* enemy = Kiv::Testing::spawnStandardActor("Enemy", {4.0f * float(e), 0.0f, 0.0f}, {0, 0, 1});
            if (!enemy)
                return;
            mEnemies.push_back(enemy);
        }
        mpCamera = componentAs<CCamera3D>(createComponent(mEnemies[0], CCamera3D::sTypeIndex));
        if (!mpCamera)
            return;
        auto shake = std::make_unique<CameraShakeController>();
        // The camera takes ownership of the controller in the next step; this raw pointer is kept
        // only so that frame() can start shakes.
        mpShake = shake.get();
        mpCamera->addController(std::move(shake));
        // Empty slots let land() do nothing in the first round, before a slot has had its first
        // launch.
        mShots.assign(kShots, nullptr);
        mPlain.assign(kShots, PlainShot{});
        mbReady = true;
    }
    ~Room()
    {
        // Only shots still in flight are left here, as land() clears the slot of each one it
        // destroys. This runs before mWorld is torn down.
        for (CShot* shot : mShots)
            if (shot)
                freeComponent(shot->type(), shot);
    }
    // A copy would hold the same raw shot pointers and free them a second time.
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    // Spawns and starts one effect, or returns null when none can be made. A null colour skips
    // setColor(), as for the beam and the shadow. The settings are made before start().
    CParticleFX* plainEffect(const Matrix4& at, const uint32_t* colour, float radius)
    {
        auto* fx = componentAs<CParticleFX>(spawnComponent(CParticleFX::sTypeIndex, nullptr));
        if (!fx)
            return nullptr;
        fx->setEffect(kEffect, 0);
        fx->setTransform(at);
        if (colour)
            fx->setColor(*colour);
        fx->setScale(1.0f);
        fx->setEnemy(true);
        fx->setRadius(radius);
        fx->start();
        return fx;
    }

    // Overwrites slot i, so land(i) must have run first or the old shot would be lost. If the
    // spawn fails the slot stays null, and land(), frame() and follow() skip it.
    void launch(uint32_t i)
    {
        CShot* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
        mShots[i] = shot;
        if (!shot)
            return;
        shot->mTeam = 7;
        shot->mLifetime = 100.0f;
        // The next enemy, wrapping from 15 back to 0. The plain beam below aims at the same one.
        shot->mTarget.set(mEnemies[(i + 1) % kEnemies]);
        shot->setHeading(direction(i));
        shot->setPosition({4.0f * float(i % kEnemies), 1.0f, 0.0f});
        if (mbPresented) {
            if (auto* rep = componentAs<CShotRep>(createComponent(shot, CShotRep::sTypeIndex)))
                rep->init(&record());
            return;
        }
        const uint32_t white = 0xffffffffu;
        PlainShot& plain = mPlain[i];
        plain.mpEffects[0] = plainEffect(shot->getTransform(), &white, 0.5f);
        plain.mpEffects[1] = plainEffect(shot->getTransform(), &white, 0.5f);
        plain.mpEffects[2] = plainEffect(shot->getTransform(), nullptr, 0.5f);
        if (plain.mpEffects[2])
            plain.mpEffects[2]->setBeamTargetLocator(mEnemies[(i + 1) % kEnemies], 0);
        // An identity matrix with its translation in elements 12 to 14: the shot's x and z, but a
        // fixed height.
        Matrix4 shadow{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        shadow.m[12] = shot->getPosition().x;
        shadow.m[13] = CShotRep::kShadowHeight;
        shadow.m[14] = shot->getPosition().z;
        plain.mpEffects[3] = plainEffect(shadow, nullptr, 0.5f);
    }

    // The shot hits where it is and goes.
    void land(uint32_t i)
    {
        CShot* shot = mShots[i];
        if (!shot)
            return;
        CShot::DetonationRecord hit;
        std::memcpy(hit.mTransform, shot->mTransform.m, sizeof(hit.mTransform));
        hit.mEndPosition = shot->getPosition();
        if (mbPresented) {
            // The hit goes out before the finish, while the shot and its presentation still exist;
            // destroy() comes last.
            sendToChildren(shot, CShot::kMsgShotDetonatedFlagged, static_cast<const CShot::DetonationRecord*>(&hit),
                           1);
            sendToChildren(shot, CShot::kMsgShotFinished);
        } else {
            PlainShot& plain = mPlain[i];
            Matrix4 frame = shot->getTransform();
            const uint32_t white = 0xffffffffu;
            plain.mpEffects[4] = plainEffect(frame, &white, 0.5f);
            if (plain.mpEffects[4])
                plain.mpEffects[4]->setDuration(0.0f);
            if (auto* sound = componentAs<CSound3D>(spawnComponent(CSound3D::sTypeIndex, nullptr))) {
                sound->setEvent(kSound, false, false, true, 0, 1.0f);
                // setEvent() can leave the sound pending destruction, in which case it is neither
                // placed nor played.
                if (!sound->isPendingDestroy()) {
                    sound->setPosition(hit.mEndPosition);
                    sound->play();
                }
            }
            // Lets go of the four flight effects: the flying one is killed, the others stopped.
            // The hit effect in slot 4 is not touched, having just been started.
            for (uint32_t e = 0; e < 4; ++e)
                if (CParticleFX* fx = plain.mpEffects[e]) {
                    fx->setDuration(0.0f);
                    e == 0 ? fx->kill() : fx->stop();
                }
            // Forgets the released effects, so follow() cannot move them once the slot is launched
            // again.
            plain = PlainShot{};
        }
        shot->destroy(0);
        mShots[i] = nullptr;
    }

    void frame(uint32_t frame)
    {
        if (frame % 60 == 0)
            mpShake->start(0.3f, 0.5f, 12.0f);
        for (uint32_t i = 0; i < kShots; ++i) {
            // Spreads the launches: shot i runs i * 60 / 256 frames ahead, rounded down. Shots 0
            // to 4 have offset 0 and launch at frame 0; shot 255 has offset 59 and launches at
            // frame 1. Four or five shots turn over each frame, and by frame 59 every slot has
            // been launched.
            const uint32_t local = (frame + i * kFlight / kShots) % kFlight;
            if (local == 0) {
                land(i);
                launch(i);
            }
            if (CShot* shot = mShots[i]) {
                const Vector3 d = direction(i);
                const Vector3 p = shot->getPosition();
                // A shot launched this frame moves at once, so it has made 60 steps when it lands.
                shot->setPosition({p.x + d.x * kSpeed * kFrameTime, p.y, p.z + d.z * kSpeed * kFrameTime});
            }
        }
        beginWorldFrame(16, 16, getFrameNumber() + 1, kFrameTime, kFrameTime);
        // Must come after the shots have moved and before the world update, so the plain effects
        // have this frame's positions when the world runs them.
        if (!mbPresented)
            follow();
        updateWorld();
        lateUpdateWorld();
    }

    // The plain presentation's frame: the flying effects and the beam on
    // the shot, the shadow under it.
    void follow()
    {
        for (uint32_t i = 0; i < kShots; ++i) {
            CShot* shot = mShots[i];
            if (!shot)
                continue;
            const PlainShot& plain = mPlain[i];
            for (uint32_t e = 0; e < 3; ++e)
                if (plain.mpEffects[e])
                    plain.mpEffects[e]->setTransform(shot->getTransform());
            if (plain.mpEffects[3]) {
                // Starts from the shadow's own matrix and changes only x and z, which keeps the
                // height set at launch.
                Matrix4 shadow = plain.mpEffects[3]->mTransform;
                shadow.m[12] = shot->getPosition().x;
                shadow.m[14] = shot->getPosition().z;
                plain.mpEffects[3]->setTransform(shadow);
            }
        }
    }

    // Where every shot's flying effect and shadow stand.
    std::vector<float> placements()
    {
        // Six floats per shot, 1536 in all, in slot order. A missing effect gives -1 three times,
        // so the lists keep the same length and can be compared whole.
        std::vector<float> out;
        for (uint32_t i = 0; i < kShots; ++i) {
            CParticleFX* flying = nullptr;
            CParticleFX* shadow = nullptr;
            if (mbPresented) {
                CShotRep* rep = mShots[i] ? findChild<CShotRep>(mShots[i]) : nullptr;
                flying = rep ? rep->effect(CShotRep::kFlyingA) : nullptr;
                shadow = rep ? rep->effect(CShotRep::kShadow) : nullptr;
            } else {
                flying = mPlain[i].mpEffects[0];
                shadow = mPlain[i].mpEffects[3];
            }
            for (CParticleFX* fx : {flying, shadow})
                for (int k = 12; k < 15; ++k)
                    out.push_back(fx ? fx->mTransform.m[k] : -1.0f);
        }
        return out;
    }

    // Declared first among the data members, so it is built before the constructor body spawns
    // into it and destroyed after the rest.
    Kiv::Testing::RoleWorld mWorld{Kiv::Solvane::GameRole::kHost, roomOptions()};
    bool mbPresented;
    std::vector<CActor*> mEnemies;
    std::vector<CShot*> mShots;
    std::vector<PlainShot> mPlain;
    CCamera3D* mpCamera = nullptr;
    CameraShakeController* mpShake = nullptr;
    bool mbReady = false;
};

// Both rooms from the same start: whether their effects stand at the same
// points after every frame (once).
bool sameWork()
{
    // Static, so the check runs once and the second benchmark reuses its answer. The caller must
    // have the particle system and the client role set up, because rooms are built here.
    static const bool same = [] {
        std::vector<std::vector<float>> presented;
        // The presented room has to run first: the plain one is compared with the frames it
        // stored.
        for (bool form : {true, false}) {
            Room room(form);
            if (!room.mbReady)
                return false;
            // Two flights: the first fills all 256 slots, the second lands and relaunches each of
            // them once.
            for (uint32_t frame = 0; frame < 2 * kFlight; ++frame) {
                room.frame(frame);
                if (form)
                    presented.push_back(room.placements());
                else if (room.placements() != presented[frame])
                    return false;
            }
        }
        return true;
    }();
    return same;
}

// Sets up the process-wide state, checks the two forms against each other, then times one of them.
// Each way out sets the client role back to false.
template <bool kPresented> void runRoom(benchmark::State& state)
{
    Particles particles;
    setClient(true);
    if (!sameWork()) {
        state.SkipWithError("the plain loop does not place what the presentations place");
        setClient(false);
        return;
    }
    {
        // The inner block destroys the room while the client role is still set and the particle
        // system is still up.
        Room room(kPresented);
        if (!room.mbReady) {
            state.SkipWithError("the room did not start");
        } else {
            // Runs on across iterations, so the launch pattern continues; only the first iteration
            // starts from an empty room.
            uint32_t frame = 0;
            float checksum = 0.0f;
            for (auto _ : state) {
                for (uint32_t n = 0; n < kFrames; ++n, ++frame)
                    room.frame(frame);
                checksum += room.mpCamera->getPosition().x;
                benchmark::DoNotOptimize(checksum);
            }
            // Simulated seconds per iteration, multiplied by the iterations and divided by the
            // elapsed time. With 10 s simulated, an iteration of 50 ms gives 200. UseRealTime()
            // below makes that elapsed time wall time.
            state.counters["xRealTime"] =
                benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
        }
    }
    setClient(false);
}

void BM_ShotRepRoom(benchmark::State& state) { runRoom<true>(state); }
void BM_ShotRepRoomBaseline(benchmark::State& state) { runRoom<false>(state); }
BENCHMARK(BM_ShotRepRoom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShotRepRoomBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
