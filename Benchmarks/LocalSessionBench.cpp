// A local co-op session of two heroes (local slots 0 and 1) on the shipped
// data's sewers mode, started the way the game starts one (the program's
// start-up types, the host role and the game's local co-op session
// delegate), simulated headless on one core for 60 s of game time and
// reported as a multiple of real time ("xRealTime"; the goal is at least
// 100). Checked once before timing: the match is in progress with both
// heroes after the first frames.
#include "Benchmarks/LocalSessionWorld.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <benchmark/benchmark.h>

namespace {

namespace G = Kiv::Gameplay;
constexpr uint32_t kFrames = 60 * Kiv::Bench::LocalSessionWorld::kFramesPerSecond;
constexpr float kFrameTime = Kiv::Bench::LocalSessionWorld::kFrameTime;

// The session's two heroes in play.
bool playing(const Kiv::Bench::LocalSessionWorld& world)
{
    const G::CGameSession* session = world.session();
    return session && session->getMatchState() == G::CGameSession::kMatchStateInProgress &&
           G::ActorHelpers::getLocalPlayerActor(0) && G::ActorHelpers::getLocalPlayerActor(1);
}

void BM_LocalCoopSession(benchmark::State& state)
{
    Kiv::Bench::LocalSessionWorld session("*GameMode_Rogue_Sewers*", {0, 1});
    for (int n = 0; n < 15; ++n)
        session.frame();
    if (!playing(session)) {
        state.SkipWithError("the local co-op match is not in progress with both heroes");
        return;
    }
    for (auto _ : state) {
        for (uint32_t n = 0; n < kFrames; ++n)
            session.frame();
        benchmark::DoNotOptimize(playing(session));
    }
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LocalCoopSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
