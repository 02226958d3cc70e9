// Phase 5 of 32 animating heroes on a host: each hero's animation graph
// controller turns the hero, measures its movement, writes the graph's
// parameters and playback speed and advances the hero graph. Every hero
// starts and stops moving on a seeded 2 s pattern while its direction
// turns, so the graph runs through run starts, runs, turns, stops and
// idles.
// - BM_HeroAnimationControllers: the 32 controllers' phase-5 updates, a
//   world frame of 1/60 s each.
// - BM_HeroAnimationGraphsBaseline: the same 32 hero graphs in a second
//   world, the same parameters and playback speed written before each
//   graph's update, taken from a recorded controller run; the controllers'
//   own share is the difference. Checked once before timing: every hero's
//   four machines are in the same state in both in every frame.
#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/HeroAnimGraph.h"
#include "Common/Tests/RoleScene.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"
#include "Testing/AnimGraphFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace Keys = Kiv::Solvane::HeroAnimGraph;

constexpr uint32_t kHeroes = 32;
constexpr uint32_t kFrames = 600; // ten seconds
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kPeriod = 120;
constexpr uint32_t kMovingFrames = 70;

// The clips every hero's data names, with distinct lengths.
struct Clip {
    const char* name;
    float length;
    bool loops;
};
const Clip kClips[] = {
    {"dummy", 1.0f, true},           {"idle", 2.5f, true},           {"run_stop", 0.4f, false},
    {"brush_idle", 2.2f, true},      {"brush_run_stop", 0.45f, false}, {"run_start", 0.3f, false},
    {"run", 0.6f, true},             {"run_turn_left", 0.5f, false}, {"run_turn_right", 0.55f, false},
    {"run_turn_back", 0.65f, false}, {"brush_run_start", 0.35f, false}, {"brush_run", 0.7f, true},
    {"spawn", 1.2f, false},          {"death", 1.5f, false},
};
const char* const kMachines[] = {"TopLevelStates", "Movement", "Idle", "Run"};
const uint32_t kParameters[] = {Keys::kMovingTime,       Keys::kAimingTime,       Keys::kNotAimingTime,
                                Keys::kStandingTime,     Keys::kIsAlive,          Keys::kMoveSpeed,
                                Keys::kActualSpeed,      Keys::kMoveOffset,       Keys::kAimOffset,
                                Keys::kStopScriptedAnim, Keys::kHoldingWeapon,    Keys::kPlayScriptedAnim,
                                Keys::kLoopScriptedAnim, Keys::kHoldScriptedAnim, Keys::kInBrush};
constexpr size_t kParameterCount = std::size(kParameters);

Kiv::Testing::TestActor benchHero()
{
    Kiv::Testing::TestActor actor;
    actor.name = "BenchAnimHero";
    return actor;
}

// What one hero's movement answers in a frame, in place of a movement
// component: moving for part of its period, its direction turning.
struct Movement {
    uint8_t mbMoving = 0;
    Vector3 mDirection{1.0f, 0.0f, 0.0f};
    float mSpeed = 4.0f;
    float mBaseSpeed = 4.0f;

    void at(uint32_t frame, uint32_t phase)
    {
        const uint32_t local = (frame + phase) % kPeriod;
        mbMoving = local < kMovingFrames ? 1 : 0;
        const float angle = 0.9f * float((frame + phase) / kPeriod) + 0.02f * float(local);
        mDirection = {std::cos(angle), 0.0f, std::sin(angle)};
    }
    template <class T, T Movement::*Member>
    static void answer(const Kiv::Base::Delegate* self, const void* out, const void*, const void*, const void*)
    {
        *static_cast<T*>(const_cast<void*>(out)) = static_cast<Movement*>(self->mpObject)->*Member;
    }
    template <class T, T Movement::*Member> Kiv::Base::Delegate bind()
    {
        Kiv::Base::Delegate delegate;
        delegate.mpObject = this;
        delegate.mpInvoke = &answer<T, Member>;
        return delegate;
    }
    void install(CHeroAnimGraphController& controller)
    {
        controller.mIsMoving = bind<uint8_t, &Movement::mbMoving>();
        controller.mGetMoveDirection = bind<Vector3, &Movement::mDirection>();
        controller.mGetMoveSpeed = bind<float, &Movement::mSpeed>();
        controller.mGetBaseMoveSpeed = bind<float, &Movement::mBaseSpeed>();
    }
};

// What the baseline writes before a graph's update.
struct Written {
    std::array<float, kParameterCount> mValues{};
    float mSpeed = 1.0f;
};

// A host world of 32 heroes, each with its hero graph: driven by its
// controller, or (baseline) built the same way and then driven directly.
struct Room {
    explicit Room(bool controllers) : mbControllers(controllers)
    {
        float seed = 0.0f;
        for (const Clip& clip : kClips) {
            mClips.addClip(clip.name, clip.length, seed += 0.1f);
            AnimGraphClip entry{};
            entry.mpName = clip.name;
            entry.mpClip = clip.name;
            entry.mPlayMode = clip.loops ? 1 : 0;
            entry.mSyncGroup = -1;
            entry.mSpeedGroup = -1;
            entry.mSpeed = 1.0f;
            entry.mWeight = 1.0f;
            mEntries.push_back(entry);
        }
        for (const AnimGraphClip& entry : mEntries)
            mNodes.push_back(&entry);
        mNodes.push_back(nullptr);
        mTuning = {mParams, mNodes.data()};
        if (!mScene.loaded())
            return;
        mMovements.resize(kHeroes);
        for (uint32_t i = 0; i < kHeroes; ++i) {
            const Vector3 home{-15.0f + 4.0f * float(i % 8), 0.0f, -6.0f + 4.0f * float(i / 8)};
            CActor* hero = mScene.spawnStandard("BenchAnimHero", home, {1.0f, 0.0f, 0.0f});
            if (!hero)
                return;
            freeComponentNow(findChild<CNavAgent>(hero));
            auto* graph = componentAs<CAnimGraph>(createComponent(hero, CAnimGraph::sTypeIndex));
            auto* controller = componentAs<CHeroAnimGraphController>(
                createComponent(hero, CHeroAnimGraphController::sTypeIndex));
            if (!graph || !controller)
                return;
            graph->build(nullptr, &mTuning, hashFnv1a("bench_hero"), 0);
            controller->setGraph(graph);
            sendToChildren(hero, CHeroAnimGraphController::kMsgHeroReady);
            mMovements[i].install(*controller);
            mGraphs.push_back(graph);
            mControllers.push_back(controller);
            mPhases.push_back((i * 37u) % kPeriod);
        }
        mbReady = true;
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    // One frame: the world frame begins, then each hero's phase 5 (or the
    // written parameters and the graph's update).
    void frame(uint32_t number, const std::vector<Written>* written)
    {
        mScene.advance(kFrameTime);
        for (uint32_t i = 0; i < mGraphs.size(); ++i) {
            if (mbControllers) {
                mMovements[i].at(number, mPhases[i]);
                CHeroAnimGraphController::update(mControllers[i]);
            } else {
                const Written& values = (*written)[number * kHeroes + i];
                CAnimGraph* graph = mGraphs[i];
                for (size_t p = 0; p < kParameterCount; ++p)
                    graph->setParameter(kParameters[p], values.mValues[p]);
                graph->setSpeedGroupScale(0, values.mSpeed);
                graph->update(kFrameTime);
            }
        }
    }
    Written written(uint32_t hero) const
    {
        Written out;
        const CAnimGraph* graph = mGraphs[hero];
        for (size_t p = 0; p < kParameterCount; ++p)
            out.mValues[p] = graph->mPlayer.parameters().get(kParameters[p], 0.0f);
        out.mSpeed = graph->mPlayer.speedScales()[0];
        return out;
    }
    std::array<int32_t, 4> states(uint32_t hero) const
    {
        std::array<int32_t, 4> out{};
        for (size_t m = 0; m < 4; ++m) {
            auto* machine =
                static_cast<Kiv::Rasterizer::AnimStateMachineNode*>(mGraphs[hero]->findNode(hashFnv1a(kMachines[m])));
            out[m] = machine ? machine->currentState() : -2;
        }
        return out;
    }

    bool mbControllers;
    Kiv::Testing::AnimGraphFixture mClips{8};
    std::vector<AnimGraphClip> mEntries;
    std::vector<const AnimGraphClip*> mNodes;
    const AnimGraphParam* mParams[1] = {nullptr};
    AnimGraphTuning mTuning{};
    Kiv::Solvane::Testing::RoleScene mScene{{benchHero()}};
    std::vector<Movement> mMovements;
    std::vector<CAnimGraph*> mGraphs;
    std::vector<CHeroAnimGraphController*> mControllers;
    std::vector<uint32_t> mPhases;
    bool mbReady = false;
};

// The parameters a controller run writes, frame by frame; empty when the
// world did not start. Each frame's values are what the graph's update read:
// the flag the controller clears after the update is set again from the
// frame's own request (none in this run).
std::vector<Written> recordControllerRun(std::vector<std::array<int32_t, 4>>* states)
{
    Room room(true);
    if (!room.mbReady)
        return {};
    std::vector<Written> out;
    out.reserve(size_t(kFrames) * kHeroes);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        room.frame(frame, nullptr);
        for (uint32_t i = 0; i < kHeroes; ++i) {
            out.push_back(room.written(i));
            states->push_back(room.states(i));
        }
    }
    return out;
}

// Both ways give the same machine states on every hero in every frame, and
// the heroes do animate (more than one state of the run machine is seen).
bool check(const std::vector<Written>& written, const std::vector<std::array<int32_t, 4>>& states)
{
    Room room(false);
    if (!room.mbReady || written.size() != size_t(kFrames) * kHeroes)
        return false;
    std::vector<int32_t> seen;
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        room.frame(frame, &written);
        for (uint32_t i = 0; i < kHeroes; ++i) {
            if (room.states(i) != states[size_t(frame) * kHeroes + i])
                return false;
            seen.push_back(room.states(i)[3]);
        }
    }
    std::sort(seen.begin(), seen.end());
    return std::unique(seen.begin(), seen.end()) - seen.begin() > 2;
}

const std::vector<Written>& recorded()
{
    static const std::vector<Written> values = [] {
        std::vector<std::array<int32_t, 4>> states;
        std::vector<Written> out = recordControllerRun(&states);
        if (!check(out, states))
            out.clear();
        return out;
    }();
    return values;
}

void BM_HeroAnimationControllers(benchmark::State& state)
{
    if (recorded().empty()) {
        state.SkipWithError("the controllers and the baseline disagree, or the world did not start");
        return;
    }
    Room room(true);
    uint32_t frame = 0;
    for (auto _ : state) {
        room.frame(frame, nullptr);
        frame = (frame + 1) % kFrames;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kHeroes);
}
BENCHMARK(BM_HeroAnimationControllers);

void BM_HeroAnimationGraphsBaseline(benchmark::State& state)
{
    const std::vector<Written>& written = recorded();
    if (written.empty()) {
        state.SkipWithError("the controllers and the baseline disagree, or the world did not start");
        return;
    }
    Room room(false);
    uint32_t frame = 0;
    for (auto _ : state) {
        room.frame(frame, &written);
        frame = (frame + 1) % kFrames;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kHeroes);
}
BENCHMARK(BM_HeroAnimationGraphsBaseline);

} // namespace
