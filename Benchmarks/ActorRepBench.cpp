// A room of 128 actors with their representations and the free camera,
// headless on one core, reported as a multiple of real time ("xRealTime";
// the goal is at least 100). Every representation has a mesh and its
// shader parameters; every second one is attached to the one before it.
// Each actor repeats a 4 s pattern from a phase of its own: a forced flash
// of 1 s, then 1 s later a shake of 0.5 s (12 offsets per second), so
// flashes and shakes run all the time somewhere in the room.
// - BM_ActorRepRoom: world frames of 1/60 s, the representations' flash
//   (phase 4) and placement (phase 6) and the camera (phase 4) run by the
//   world.
// - BM_ActorRepRoomBaseline: the same room and events, the same flashes,
//   shakes and placements done by a plain loop over plain records after
//   each world clock step. Checked once before timing, both run side by side
//   on one clock with the same random draws: both give every mesh the same
//   transform and the same flash value in every frame.
#include "Benchmarks/FigureRep.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Camera/RandomShake2D.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

constexpr uint32_t kActors = 128;
constexpr uint32_t kFrames = 600; // ten seconds of play
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kPeriod = 240;
constexpr uint32_t kShakeAt = 60;
constexpr float kFlashTime = 1.0f;
constexpr float kShakeAmplitude = 0.2f;
constexpr float kShakeTime = 0.5f;
constexpr float kShakeRate = 12.0f;

uint32_t gDraw = 0;
int countedDraw() { return int((++gDraw * 2654435761u) & 0x7fffffffu); }

float heightOf(uint32_t i) { return 0.1f * float(i % 4); }
float scaleOf(uint32_t i) { return 1.0f + 0.01f * float(i % 8); }
uint32_t phaseOf(uint32_t i) { return (i * 37u) % kPeriod; }

// What a mesh shows in a frame.
struct Shown {
    float translation[3];
    float axis;
    float flash;
    bool operator==(const Shown&) const = default;
};

struct Room {
    explicit Room(bool components)
    {
        gDraw = 0;
        Kiv::Base::setPresentationRandomSource(&countedDraw);
        if (!mScene.loaded())
            return;
        for (uint32_t i = 0; i < kActors; ++i) {
            const Vector3 home{-16.0f + 2.0f * float(i % 16), 0.0f, -8.0f + 2.0f * float(i / 16)};
            CActor* actor = mScene.spawnStandard("Figure", home, {0.0f, 0.0f, 1.0f});
            if (!actor)
                return;
            mActors.push_back(actor);
        }
        mpCamera = componentAs<CCamera3D>(createComponent(mActors[0], CCamera3D::sTypeIndex));
        if (!mpCamera)
            return;
        mpCamera->setPosition({0.0f, 20.0f, 20.0f});
        mpCamera->setRotationDegrees({45.0f, 0.0f, 0.0f});
        mpCamera->setAspectRatio(16.0f / 9.0f);
        if (components) {
            for (uint32_t i = 0; i < kActors; ++i) {
                CActorRep* rep = CActorRep::of(mActors[i]);
                if (!rep)
                    rep = componentAs<CActorRep>(createComponent(mActors[i], CActorRep::sTypeIndex));
                if (!rep)
                    return;
                rep->init(&Kiv::Bench::figureRepresentation());
                if (!rep->getMesh())
                    return;
                rep->setHeightOffset(heightOf(i));
                rep->setScale(scaleOf(i));
                if (i % 2 == 1)
                    rep->attachTo(mReps.back(), "hand");
                mReps.push_back(rep);
            }
        } else {
            // The plain form needs no representations at all.
            for (CActor* actor : mActors)
                if (CActorRep* rep = CActorRep::of(actor))
                    freeComponent(rep->type(), rep);
        }
        mbReady = true;
    }
    ~Room()
    {
        for (CActor* actor : mActors)
            freeComponent(actor->type(), actor);
        Kiv::Base::setPresentationRandomSource(nullptr);
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    template <class Flash, class Shake> void events(uint32_t frame, Flash flash, Shake shake)
    {
        for (uint32_t i = 0; i < kActors; ++i) {
            const uint32_t local = (frame + phaseOf(i)) % kPeriod;
            if (local == 0)
                flash(i);
            else if (local == kShakeAt)
                shake(i);
        }
    }
    // The frame's flashes and shakes on the representations.
    void repEvents(uint32_t frame)
    {
        events(
            frame,
            [&](uint32_t i) {
                mReps[i]->startFlash(1, true, kFlashTime, 1.0f, 0.0f, {255.0f, 255.0f, 255.0f},
                                     {255.0f, 255.0f, 255.0f});
            },
            [&](uint32_t i) { mReps[i]->shake(kShakeAmplitude, kShakeTime, kShakeRate); });
    }

    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{{"Figure", 0.5f, {}, {}, {}}}, Kiv::Testing::SceneRole{}};
    std::vector<CActor*> mActors;
    std::vector<CActorRep*> mReps;
    CCamera3D* mpCamera = nullptr;
    bool mbReady = false;
};

// The plain form of one representation.
struct PlainRep {
    float mMesh[16];
    int32_t mParent = -1;
    float mHeight = 0.0f;
    float mScale = 1.0f;
    uint8_t mbFlashing = 0;
    float mFlashStart = 0.0f;
    float mFlashDuration = 0.0f; // 0 until the first flash
    float mFlashValue = 0.0f;
    RandomShake2D mShake;
};

Vector3 unitOrAsIs(const Vector3& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    const float length = std::sqrt(squared);
    if (squared < 1e-4f || length < 1.1920929e-7f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

struct PlainRoom {
    explicit PlainRoom(Room& room)
    {
        mReps.resize(kActors);
        for (uint32_t i = 0; i < kActors; ++i) {
            mReps[i].mHeight = heightOf(i);
            mReps[i].mScale = scaleOf(i);
            mReps[i].mParent = i % 2 == 1 ? int32_t(i - 1) : -1;
        }
        mRight = unitOrAsIs(room.mpCamera->getRight());
        mUp = unitOrAsIs(room.mpCamera->getUp());
    }
    void flash(uint32_t i)
    {
        mReps[i].mbFlashing = 1;
        mReps[i].mFlashStart = getWorldTime();
        mReps[i].mFlashDuration = kFlashTime;
        mReps[i].mFlashValue = 1.0f;
    }
    void shake(uint32_t i) { mReps[i].mShake.start(kShakeAmplitude, kShakeTime, kShakeRate); }
    void frame(Room& room)
    {
        const float now = getWorldTime();
        for (PlainRep& rep : mReps) {
            const float t = (now - rep.mFlashStart) / rep.mFlashDuration;
            if (!(rep.mFlashDuration > 0.0f) || !(t < 1.0f)) {
                rep.mFlashValue = 0.0f;
                rep.mbFlashing = 0;
            } else {
                rep.mFlashValue = 1.0f + t * (0.0f - 1.0f);
            }
        }
        for (uint32_t i = 0; i < kActors; ++i) {
            PlainRep& rep = mReps[i];
            const CActor* source = room.mActors[rep.mParent >= 0 ? uint32_t(rep.mParent) : i];
            std::memcpy(rep.mMesh, source->mTransform.m, sizeof rep.mMesh);
            for (int a = 0; a < 3; ++a)
                for (int c = 0; c < 4; ++c)
                    rep.mMesh[4 * a + c] *= rep.mScale;
            rep.mMesh[13] += rep.mHeight;
            if (rep.mShake.mbActive) {
                const Kiv::Math::Vector2 offset = rep.mShake.evaluate();
                rep.mMesh[12] += offset.x * mRight.x + offset.y * mUp.x;
                rep.mMesh[13] += offset.x * mRight.y + offset.y * mUp.y;
                rep.mMesh[14] += offset.x * mRight.z + offset.y * mUp.z;
            }
        }
    }

    std::vector<PlainRep> mReps;
    Vector3 mRight{1.0f, 0.0f, 0.0f};
    Vector3 mUp{0.0f, 1.0f, 0.0f};
};

void frameOf(Room& room, PlainRoom* plain, uint32_t frame)
{
    if (plain) {
        room.events(frame, [&](uint32_t i) { plain->flash(i); }, [&](uint32_t i) { plain->shake(i); });
        room.mScene.advance(kFrameTime);
        plain->frame(room);
        return;
    }
    room.repEvents(frame);
    room.mScene.advance(kFrameTime);
    updateWorld();
    lateUpdateWorld();
}

Shown shownOf(const float* mesh, float flash) { return {{mesh[12], mesh[13], mesh[14]}, mesh[0], flash}; }

// Both forms side by side on one clock, the plain one drawing the same
// numbers: whether every mesh shows the same in every frame (once).
bool sameWork()
{
    static const bool same = [] {
        Room room(true);
        if (!room.mbReady)
            return false;
        PlainRoom plain(room);
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            const uint32_t draws = gDraw;
            room.repEvents(frame);
            gDraw = draws;
            room.events(frame, [&](uint32_t i) { plain.flash(i); }, [&](uint32_t i) { plain.shake(i); });
            room.mScene.advance(kFrameTime);
            updateWorld();
            lateUpdateWorld();
            plain.frame(room);
            for (uint32_t i = 0; i < kActors; ++i) {
                float flash = -1.0f;
                room.mReps[i]->getShaderParam("u_flash_value", 1, &flash);
                if (!(shownOf(room.mReps[i]->getMesh()->getWorldTransform(), flash) ==
                      shownOf(plain.mReps[i].mMesh, plain.mReps[i].mFlashValue)))
                    return false;
            }
        }
        return true;
    }();
    return same;
}

template <bool kComponents> void runRoom(benchmark::State& state)
{
    if (!sameWork()) {
        state.SkipWithError("the plain loop does not show what the representations show");
        return;
    }
    Room room(kComponents);
    if (!room.mbReady) {
        state.SkipWithError("the room did not start");
        return;
    }
    std::unique_ptr<PlainRoom> plain = kComponents ? nullptr : std::make_unique<PlainRoom>(room);
    uint32_t frame = 0;
    float checksum = 0.0f;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kFrames; ++n, ++frame)
            frameOf(room, plain.get(), frame);
        checksum += kComponents ? room.mReps[1]->getMesh()->getWorldTransform()[12] : plain->mReps[1].mMesh[12];
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ActorRepRoom(benchmark::State& state) { runRoom<true>(state); }
void BM_ActorRepRoomBaseline(benchmark::State& state) { runRoom<false>(state); }
BENCHMARK(BM_ActorRepRoom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ActorRepRoomBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
