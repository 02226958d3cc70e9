// A room of 64 runners animated by their animation sets and locomotion
// controllers, headless on one core, reported as a multiple of real time
// ("xRealTime"; the goal is at least 100). Every runner repeats a seeded
// 4 s pattern: a move order 6 units along the floor, a stop order 1.5 s
// later (before it arrives), a taunt at 2.5 s; cross-fades and chain rules
// join run_start, run, run_stop, idle and taunt.
// - BM_AnimSetRoom: world frames of 1/60 s of the host world, the movement,
//   the sets (phase 4) and the controllers (phase 5) run by the world.
// - BM_AnimSetRoomBaseline: the same world and orders, the same animation
//   done on bare clip lists by a plain loop after each world frame: the
//   same starts, fades, chains and advances, without components. Checked
//   once before timing: both play the same clip with the same weight and
//   time on every runner in every frame.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionStopAt.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/MovableActor.h"
#include "Testing/TimeHooks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Kiv::Rasterizer::AnimClipInstance;
using Kiv::Rasterizer::AnimClipList;
using Kiv::Rasterizer::AnimClipResource;
using Kiv::Rasterizer::AnimationManager;

constexpr uint32_t kRunners = 64;
constexpr uint32_t kFrames = 600; // ten seconds of play
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kPeriod = 240;
constexpr uint32_t kStopAt = 90;
constexpr uint32_t kTauntAt = 150;
const NavAgentDefinition kAgent{Kiv::Testing::kFloorMesh, {3.0f, 5.0f, 0.0f, 0.0f}, {0, 1, 0}, {}};

struct Clip {
    const char* name;
    float duration;
    float fade;
};
enum ClipIndex { kIdle, kRunStart, kRun, kRunStop, kTaunt, kClipCount };
const Clip kClips[kClipCount] = {{"bench_idle", 1.2f, 0.2f},
                                 {"bench_run_start", 0.4f, 0.1f},
                                 {"bench_run", 0.6f, 0.1f},
                                 {"bench_run_stop", 0.5f, 0.1f},
                                 {"bench_taunt", 1.3f, 0.2f}};
const char* const kSlots[kClipCount] = {"idle", "run_start", "run", "run_stop", "taunt"};
constexpr float kChainTime = -0.1f;
constexpr float kToRunFade = 0.1f;
constexpr float kToIdleFade = 0.2f;

// What a runner shows in a frame: the current clip, its weight and time.
struct Shown {
    uint32_t clip;
    float weight;
    float time;
    bool operator==(const Shown&) const = default;
};

// The world, the clips and the runners with their seeded phases.
struct Room {
    explicit Room(bool components) : mClips(8)
    {
        for (const Clip& clip : kClips)
            mClips.addClip(clip.name, clip.duration, 0.3f);
        if (!mScene.loaded())
            return;
        for (uint32_t i = 0; i < kRunners; ++i) {
            const Vector3 home{-15.0f + 4.0f * float(i % 8), 0.0f, -14.0f + 4.0f * float(i / 8)};
            CActor* actor = mScene.spawnStandard("Runner", home, {1.0f, 0.0f, 0.0f});
            if (!actor || !Kiv::Testing::makeMovable(actor, &kAgent))
                return;
            changeWorldFlags(actor, 0x20000, true);
            mRunners.push_back({actor, home, (i * 37u) % kPeriod});
            if (components && !animate(actor))
                return;
        }
        mbReady = true;
    }
    ~Room()
    {
        for (const Runner& runner : mRunners)
            freeComponent(runner.mpActor->type(), runner.mpActor);
        NavigationManager::destroy();
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    // The representation's mesh, set and controller, as a definition fills
    // them.
    bool animate(CActor* actor)
    {
        Component* rep = createComponent(actor, CActorRep::sTypeIndex);
        if (!rep || !createComponent(rep, CMesh::sTypeIndex))
            return false;
        auto* set = componentAs<CAnimSet>(createComponent(rep, CAnimSet::sTypeIndex));
        if (!set)
            return false;
        set->attach();
        for (uint32_t c = 0; c < kClipCount; ++c)
            set->addSlot(kSlots[c], kClips[c].name, true, 1.0f, kClips[c].fade, 1.0f);
        set->addChainRule("idle_to_run", hashFnv1a("run"), kChainTime, kToRunFade);
        set->addChainRule("run_to_idle", hashFnv1a("idle"), kChainTime, kToIdleFade);
        auto* controller = componentAs<CAnimController>(createComponent(rep, CAnimController::sTypeIndex));
        if (!controller)
            return false;
        controller->attach();
        mSets.push_back(set);
        return true;
    }

    // The orders and the taunts of the frame, before it runs.
    template <class Taunt> void orders(uint32_t frame, Taunt taunt)
    {
        for (uint32_t i = 0; i < mRunners.size(); ++i) {
            const Runner& runner = mRunners[i];
            const uint32_t local = (frame + runner.mPhase) % kPeriod;
            const bool out = ((frame + runner.mPhase) / kPeriod) % 2 == 0;
            if (local == 0) {
                const Vector3 goal{runner.mHome.x + (out ? 1.5f : 0.0f), 0.0f, runner.mHome.z + (out ? 1.5f : 0.0f)};
                const Vector3 target{goal.x + (out ? 3.0f : -3.0f), 0.0f, goal.z};
                requestMoveToPoint(runner.mpActor, runner.mpActor->getPosition(), target, nextMoveSequence());
            } else if (local == kStopAt) {
                const Vector3 at = runner.mpActor->getPosition();
                ActionStopAt(runner.mpActor, at, {at.x + 1.0f, at.y, at.z}, nextMoveSequence()).execute(false);
            } else if (local == kTauntAt) {
                taunt(i);
            }
        }
    }
    void frame()
    {
        mScene.advance(kFrameTime);
        updateWorld();
        ActionQueue::flush();
    }

    struct Runner {
        CActor* mpActor;
        Vector3 mHome;
        uint32_t mPhase;
    };
    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::AnimGraphFixture mClips;
    Kiv::Testing::ActorScene mScene{{{"Runner", 0.5f, {}, {}, Kiv::Testing::kFloorMesh}}, Kiv::Testing::SceneRole{}};
    std::vector<Runner> mRunners;
    std::vector<CAnimSet*> mSets;
    bool mbReady = false;
};

// The plain form of one runner's animation: the same starts, cross-fades,
// chain rules and locomotion choices on a bare clip list.
struct BareRunner {
    enum Rule { kNone, kToRun, kToIdle };

    AnimClipList mList{};
    AnimClipInstance* mpCurrent = nullptr;
    AnimClipInstance* mpFading = nullptr;
    int mClip = -1;
    float mFadeDuration = 0.0f;
    float mFadeElapsed = 0.0f;
    Rule mRule = kNone;

    BareRunner() { AnimClipList::init(&mList); }
    ~BareRunner() { AnimClipList::clear(&mList); }
    BareRunner(const BareRunner&) = delete;
    BareRunner& operator=(const BareRunner&) = delete;

    void start(AnimClipResource* const* clips, int clip, uint32_t mode, float fade)
    {
        AnimClipInstance* instance = AnimationManager::getInstance()->createInstance(clips[clip]);
        if (mpFading)
            AnimClipList::remove(&mList, mpFading);
        mpFading = nullptr;
        mFadeElapsed = mFadeDuration = 0.0f;
        float weight = 1.0f;
        if (mpCurrent) {
            if (fade >= 1e-4f) {
                mpFading = mpCurrent;
                mpFading->mWeight = 1.0f;
                mFadeDuration = fade;
                weight = 0.0f;
            } else {
                AnimClipList::remove(&mList, mpCurrent);
            }
        }
        instance->mPlayMode = mode;
        instance->mWeight = weight;
        AnimClipList::append(&mList, instance);
        mpCurrent = instance;
        mClip = clip;
    }
    void play(AnimClipResource* const* clips, int clip, Rule rule)
    {
        start(clips, clip, 0, kClips[clip].fade);
        mRule = rule;
    }
    // The set's frame.
    void advance(AnimClipResource* const* clips, float dt)
    {
        AnimClipList::advance(&mList, nullptr, dt);
        if (mpFading) {
            const float t = std::fmin(std::fmax(mFadeElapsed / mFadeDuration, 0.0f), 1.0f);
            mpCurrent->mWeight = t;
            mpFading->mWeight = 1.0f - t;
            if (1.0f - t < 0.01f) {
                AnimClipList::remove(&mList, mpFading);
                mpFading = nullptr;
                mFadeElapsed = mFadeDuration = 0.0f;
            } else {
                mFadeElapsed += dt;
            }
        }
        if (mRule != kNone && mpCurrent->mPlayMode == 0 &&
            mpCurrent->mTime >= mpCurrent->mpResource->mDuration + kChainTime)
            start(clips, mRule == kToRun ? kRun : kIdle, 1, mRule == kToRun ? kToRunFade : kToIdleFade);
    }
    // The controller's frame.
    void choose(AnimClipResource* const* clips, bool moving)
    {
        const bool busy = (mpCurrent && !mpCurrent->mbFinished) || (mpFading && !mpFading->mbFinished);
        const bool running = mClip == kRunStart || mClip == kRun;
        const bool taunting = mClip == kTaunt;
        if (moving && !running && !taunting)
            play(clips, kRunStart, kToRun);
        else if (!moving && running && !taunting)
            play(clips, kRunStop, kToIdle);
        else if (!busy)
            play(clips, kIdle, kNone);
    }
};

struct BareRoom {
    explicit BareRoom(Room& room)
    {
        for (uint32_t c = 0; c < kClipCount; ++c)
            mClips[c] = room.mClips.acquire(kClips[c].name);
        mRunners.resize(room.mRunners.size());
        for (auto& runner : mRunners) {
            runner = std::make_unique<BareRunner>();
            // The controller's attach: idle, looping.
            runner->start(mClips, kIdle, 1, kClips[kIdle].fade);
        }
    }
    void frame(Room& room)
    {
        for (auto& runner : mRunners)
            runner->advance(mClips, kFrameTime);
        for (uint32_t i = 0; i < mRunners.size(); ++i)
            mRunners[i]->choose(mClips, ActorHelpers::isMoving(room.mRunners[i].mpActor));
    }

    AnimClipResource* mClips[kClipCount] = {};
    std::vector<std::unique_ptr<BareRunner>> mRunners;
};

Shown shownOf(const AnimClipInstance* instance)
{
    return instance ? Shown{instance->mpResource->mNameHash, instance->mWeight, instance->mTime} : Shown{0, 0, 0};
}

// Every runner's shown clip in every frame of one run of either form.
std::vector<Shown> play(bool components)
{
    std::vector<Shown> shown;
    Room room(components);
    if (!room.mbReady)
        return shown;
    std::unique_ptr<BareRoom> bare = components ? nullptr : std::make_unique<BareRoom>(room);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        room.orders(frame, [&](uint32_t i) {
            if (components)
                room.mSets[i]->play(hashFnv1a("taunt"), 0, 0, 0, 1.0f);
            else
                bare->mRunners[i]->play(bare->mClips, kTaunt, BareRunner::kNone);
        });
        room.frame();
        if (!components)
            bare->frame(room);
        for (uint32_t i = 0; i < kRunners; ++i)
            shown.push_back(shownOf(components ? room.mSets[i]->mpCurrent : bare->mRunners[i]->mpCurrent));
    }
    return shown;
}

// Whether both forms show the same on every runner in every frame (once).
bool sameWork()
{
    static const bool same = [] {
        const std::vector<Shown> sets = play(true);
        return !sets.empty() && sets == play(false);
    }();
    return same;
}

template <bool kComponents> void runRoom(benchmark::State& state)
{
    if (!sameWork()) {
        state.SkipWithError("the plain loop does not show what the animation sets show");
        return;
    }
    Room room(kComponents);
    if (!room.mbReady) {
        state.SkipWithError("the room did not start");
        return;
    }
    std::unique_ptr<BareRoom> bare = kComponents ? nullptr : std::make_unique<BareRoom>(room);
    uint32_t frame = 0;
    float checksum = 0.0f;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kFrames; ++n, ++frame) {
            room.orders(frame, [&](uint32_t i) {
                if constexpr (kComponents)
                    room.mSets[i]->play(hashFnv1a("taunt"), 0, 0, 0, 1.0f);
                else
                    bare->mRunners[i]->play(bare->mClips, kTaunt, BareRunner::kNone);
            });
            room.frame();
            if constexpr (!kComponents)
                bare->frame(room);
        }
        checksum += kComponents ? room.mSets[0]->mpCurrent->mTime : bare->mRunners[0]->mpCurrent->mTime;
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AnimSetRoom(benchmark::State& state) { runRoom<true>(state); }
void BM_AnimSetRoomBaseline(benchmark::State& state) { runRoom<false>(state); }
BENCHMARK(BM_AnimSetRoom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnimSetRoomBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
