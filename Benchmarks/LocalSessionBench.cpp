// A local co-op session of two heroes (local slots 0 and 1) on the shipped
// data's sewers mode, started the way the game starts one (the program's
// start-up types, the host role and the game's local co-op session
// delegate), simulated headless on one core for 60 s of game time and
// reported as a multiple of real time ("xRealTime"; the goal is at least
// 100). Checked once before timing: the match is in progress with both
// heroes after the first frames.
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/TimeHooks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr uint32_t kFramesPerSecond = 60;
constexpr float kFrameTime = 1.0f / float(kFramesPerSecond);
constexpr uint32_t kFrames = 60 * kFramesPerSecond;

class LocalSession {
public:
    LocalSession() : mTimebase(1, 1, true)
    {
        S::registerStartupTypes();
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        options.mbSession = false;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(S::GameRole::kHost, options);
        if (!mpWorld->ready() || !G::NavigationManager::create())
            return;
        mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        if (!mpSession)
            return;
        S::GameStateRecord::instance()->resetRun();
        S::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
        Kiv::Testing::seedRunDraws(1);
        G::beginWorldFrame(0, 0, 0, 0.0f, 0.0f);
        mpSession->start(new S::SolvaneClientGameSessionDelegateLocalCoop({0, 1}), "*GameMode_Rogue_Sewers*", "");
        G::ActionQueue::flush();
    }
    ~LocalSession()
    {
        if (mpSession) {
            mpSession->destroy(0);
            G::processPendingDestroys(G::getComponentType(G::CGameSession::sTypeIndex));
        }
        mpWorld.reset();
        G::NavigationManager::destroy();
    }
    LocalSession(const LocalSession&) = delete;
    LocalSession& operator=(const LocalSession&) = delete;

    void frame()
    {
        ++mNumber;
        const auto milliseconds = static_cast<uint64_t>(kFrameTime * 1000.0f);
        G::beginWorldFrame(milliseconds, milliseconds, mNumber, kFrameTime, kFrameTime);
        mTimebase.setTicks(mNumber * 1000000000ull / kFramesPerSecond);
        G::WorldFrameHooks hooks;
        hooks.beforeLate = [](void*) { G::ActionQueue::flush(); };
        G::runWorldFrame(hooks);
    }

    bool playing() const
    {
        return mpSession && mpSession->getMatchState() == G::CGameSession::kMatchStateInProgress &&
               G::ActorHelpers::getLocalPlayerActor(0) && G::ActorHelpers::getLocalPlayerActor(1);
    }

private:
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
    G::CGameSession* mpSession = nullptr;
    uint64_t mNumber = 0;
};

void BM_LocalCoopSession(benchmark::State& state)
{
    LocalSession session;
    for (int n = 0; n < 15; ++n)
        session.frame();
    if (!session.playing()) {
        state.SkipWithError("the local co-op match is not in progress with both heroes");
        return;
    }
    for (auto _ : state) {
        for (uint32_t n = 0; n < kFrames; ++n)
            session.frame();
        benchmark::DoNotOptimize(session.playing());
    }
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LocalCoopSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
