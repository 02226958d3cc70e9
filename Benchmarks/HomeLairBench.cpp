// The home lair as the game starts it (the program's start-up types, the
// host role, the shipped data, the game's local co-op session delegate for
// four players), simulated headless on one core: four heroes, every station
// the set-up places, the lair characters of the NPC layouts and the set-up's
// 0.2 s safety timer, for 30 s of game time from the moment the lair stands
// furnished with all four heroes in it. The baseline is the same level and
// the same actors with the lair's rule-set logics taken out (the rule set,
// the set-up with its safety timer and the characters' spawn logic
// stopped). The goal is at most 1.2 times the baseline, and at least 100
// times real time at 60 Hz.
// Checked once before timing: the lair runs its three logics and the
// baseline none, both hold the same actors, four heroes among them, and the
// stations stand.
#include "Benchmarks/LiveCensus.h"
#include "Benchmarks/LocalSessionWorld.h"
#include "Benchmarks/RoomTiming.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kFramesPerSecond = Kiv::Bench::LocalSessionWorld::kFramesPerSecond;
constexpr float kFrameTime = Kiv::Bench::LocalSessionWorld::kFrameTime;
constexpr uint32_t kLairFrames = 30 * kFramesPerSecond;
// The lair is furnished and its heroes in within a few seconds; this bounds
// the wait.
constexpr uint32_t kStartFramesAtMost = 20 * kFramesPerSecond;
// The frames the lair is given once furnished, for the welcome to end and
// the characters to stand, before it is timed.
constexpr uint32_t kSettleFrames = 2 * kFramesPerSecond;
constexpr char kLairMode[] = "*GameMode_HomeLair_0*";
constexpr uint32_t kHeroes = 4;

constexpr const char* kLairLogics[] = {S::LairRuleSet::kDefinitionName, S::LairSetup::kDefinitionName,
                                       "HomeLair_RuleSet_ActorSpawn"};

bool isLairLogic(uint32_t definition)
{
    for (const char* name : kLairLogics)
        if (hashFnv1a(name) == definition)
            return true;
    return false;
}

class HomeLair {
public:
    explicit HomeLair(bool baseline) : mWorld(kLairMode, {0, 1, 2, 3})
    {
        if (!mWorld.session())
            return;
        for (uint32_t n = 0; n < kStartFramesAtMost && !(heroes() == kHeroes && countOf(S::LairSetup::kCombatStation));
             ++n)
            frame();
        if (heroes() != kHeroes || countOf(S::LairSetup::kCombatStation) == 0)
            return;
        for (uint32_t n = 0; n < kSettleFrames; ++n)
            frame();
        if (baseline)
            takeTheLairLogicsOut();
        mbReady = true;
    }
    HomeLair(const HomeLair&) = delete;
    HomeLair& operator=(const HomeLair&) = delete;

    bool ready() const { return mbReady; }

    void run()
    {
        for (uint32_t n = 0; n < kLairFrames; ++n)
            frame();
    }

    // The lair's rule-set logics that run.
    static uint32_t lairLogics() { return Kiv::Bench::LiveCensus::countLogics(isLairLogic); }
    // The local players' heroes.
    static uint32_t heroes()
    {
        uint32_t count = 0;
        for (uint32_t slot = 0; slot < kHeroes; ++slot)
            count += G::ActorHelpers::getLocalPlayerActor(slot) ? 1 : 0;
        return count;
    }
    // The definitions of the live actors, sorted.
    static std::vector<uint32_t> actors() { return Kiv::Bench::LiveCensus::actorDefinitions(); }
    static uint32_t countOf(const char* definition) { return Kiv::Bench::LiveCensus::countActors(hashFnv1a(definition)); }

private:
    void frame() { mWorld.frame(); }
    void takeTheLairLogicsOut()
    {
        Kiv::Bench::LiveCensus::stopLogics(isLairLogic);
        frame();
    }

    Kiv::Bench::LocalSessionWorld mWorld;
    bool mbReady = false;
};

// Once: both lairs built and compared before any is timed.
bool checkedLairs()
{
    static int checked = -1;
    if (checked >= 0)
        return checked == 1;
    checked = 0;
    std::vector<uint32_t> lairActors;
    {
        HomeLair lair(false);
        if (!lair.ready()) {
            std::fprintf(stderr, "home lair: not built\n");
            return false;
        }
        const uint32_t logics = HomeLair::lairLogics();
        lairActors = HomeLair::actors();
        if (logics != 3 || HomeLair::countOf(S::LairSetup::kFortuneStation) == 0 ||
            HomeLair::countOf(S::LairSetup::kArtifactStation) == 0) {
            std::fprintf(stderr, "home lair: %u lair logics, stations %u %u\n", logics,
                         HomeLair::countOf(S::LairSetup::kFortuneStation),
                         HomeLair::countOf(S::LairSetup::kArtifactStation));
            return false;
        }
        lair.run();
        if (HomeLair::heroes() != kHeroes || HomeLair::actors() != lairActors) {
            std::fprintf(stderr, "home lair: after its run %u heroes, %zu actors of %zu\n", HomeLair::heroes(),
                         HomeLair::actors().size(), lairActors.size());
            return false;
        }
    }
    {
        HomeLair baseline(true);
        if (!baseline.ready()) {
            std::fprintf(stderr, "home lair baseline: not built\n");
            return false;
        }
        const uint32_t logics = HomeLair::lairLogics();
        if (logics != 0 || HomeLair::actors() != lairActors) {
            std::fprintf(stderr, "home lair baseline: %u lair logics, %zu actors of %zu\n", logics,
                         HomeLair::actors().size(), lairActors.size());
            return false;
        }
    }
    checked = 1;
    return true;
}

void runHomeLair(benchmark::State& state, bool baseline)
{
    if (!checkedLairs()) {
        state.SkipWithError("the home lair's check failed");
        return;
    }
    Kiv::Bench::timeRoomRuns(
        state, double(kLairFrames) * double(kFrameTime), baseline ? "home lair baseline" : "home lair",
        [baseline] { return HomeLair(baseline); },
        [](HomeLair& lair) -> const char* {
            lair.run();
            return nullptr;
        });
}

void BM_HomeLair(benchmark::State& state) { runHomeLair(state, false); }
BENCHMARK(BM_HomeLair)->Unit(benchmark::kMillisecond);

void BM_HomeLairBaseline(benchmark::State& state) { runHomeLair(state, true); }
BENCHMARK(BM_HomeLairBaseline)->Unit(benchmark::kMillisecond);

} // namespace
