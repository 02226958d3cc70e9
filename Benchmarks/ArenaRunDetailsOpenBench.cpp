// The arena's player details opened over the shipped layouts, through the
// frame that lays it out: the screen made (its three layouts loaded) and
// shown for four players, each holding 24 powers and 12 of the arena's
// modifiers of the shipped rewards, against three bare views of the same
// layouts receiving by hand the values the screen shows (its first
// player's first pages, currencies, time, hero, health and arena level),
// in the same run (expected within 1.5x). The players are made human
// player actors by the game's own player set-up in a world started as the
// host's. Checked once before timing: both show the same texts. Counters
// "screen_ms", "bare_ms" and "screen_over_bare".
#include "Benchmarks/RunDetailsBenchWorld.h"
#include "Benchmarks/ScreenOpenValues.h"
#include "Client/Views/ArenaMode/ArenaModifiers.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsMC.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsVC.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/MenuPause.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/UiHarness.h"

#include "Benchmarks/ScreenOpenCounters.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using namespace Kiv::Benchmarks::RunDetailsBench;
using Kiv::Benchmarks::seconds;

// The screen opened on the player, through its frame.
class OpenScreen {
public:
    OpenScreen(Kiv::Testing::UiHarness& harness, G::CActor* player) : mHarness(harness)
    {
        mScreen.show(true, player);
        if (Kiv::Composite::LayoutNode* view = mScreen.view()->getView())
            mHarness.host(*view);
        mHarness.step(1);
    }
    ~OpenScreen()
    {
        if (Kiv::Composite::LayoutNode* view = mScreen.view()->getView())
            mHarness.unhost(*view);
        Kiv::Composite::Scheduler::cancelAllFor(mScreen.view());
        S::MenuPause::leave();
    }
    OpenScreen(const OpenScreen&) = delete;
    OpenScreen& operator=(const OpenScreen&) = delete;

    const S::ArenaRunDetailsMC& screen() const { return mScreen; }

private:
    Kiv::Testing::UiHarness& mHarness;
    S::ArenaRunDetailsMC mScreen;
};

// The bare views given the record's values, through the same frame.
class OpenBare {
public:
    OpenBare(Kiv::Testing::UiHarness& harness, const S::RunDetailsPlayerRecord& record)
        : mHarness(harness), mViews(S::ArenaRunDetailsVC::kLayoutPath)
    {
        mViews.show(record);
        push(mViews.mMain, "Player_Arena_Level", record.mArenaLevel);
        if (Kiv::Composite::LayoutNode* view = mViews.mMain.getView())
            mHarness.host(*view);
        mHarness.step(1);
    }
    ~OpenBare()
    {
        if (Kiv::Composite::LayoutNode* view = mViews.mMain.getView())
            mHarness.unhost(*view);
    }
    OpenBare(const OpenBare&) = delete;
    OpenBare& operator=(const OpenBare&) = delete;

    const BareViews& views() const { return mViews; }

private:
    Kiv::Testing::UiHarness& mHarness;
    BareViews mViews;
};

// The checks' texts, with the arena level.
std::string arenaTexts(const Kiv::UI::ViewController& main)
{
    return shownTexts(main) + " | level " + labelText(main, "Player_Arena_Level");
}

void BM_ArenaRunDetailsOpen(benchmark::State& state)
{
    // The program's start: its types registered; the UI bench before the
    // world, so that it outlives the world and the screens.
    S::registerStartupTypes();
    Kiv::Testing::UiHarness harness(1600, 900);
    Kiv::Composite::Scheduler::create();
    std::string error;
    {
        Rewards rewards;
        Kiv::Testing::RoleWorld world(S::GameRole::kHost, {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes,
                                                             .mDefinitionBlob = rewardBlob(rewards),
                                                             .mbShippedData = true});
        if (!world.ready()) {
            Kiv::Composite::Scheduler::destroy();
            state.SkipWithError("the world did not start");
            return;
        }
        Kiv::Testing::HudMarkupScope markup;
        Kiv::UI::createPopupManager(&harness.root());
        Kiv::UI::PopupManager::get()->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        std::deque<G::BuffDescriptor> descriptors;
        std::vector<G::CActor*> players;
        for (uint32_t i = 0; i < kPlayers && error.empty(); ++i) {
            G::CActor* player = addPlayer(descriptors, rewards, i, S::ArenaModifiers::kFirstFlag);
            if (!player)
                error = "player " + std::to_string(i) + " was not made";
            players.push_back(player);
        }
        if (error.empty())
            G::ActorHelpers::setLocalPlayerActor(players[0], 0, 255);
        S::RunDetailsPlayerRecord shown;
        if (error.empty()) {
            // Checked once: the screen gathers the four players with their
            // pages, and both show the same texts.
            OpenScreen opened(harness, players[0]);
            const S::RunDetailsPlayerRecord* record = opened.screen().current();
            if (opened.screen().records().size() != kPlayers || !record)
                error = "the screen gathered " + std::to_string(opened.screen().records().size()) + " players";
            else if (record->mPowers.size() != kPowers || record->mModifiers.size() != kModifiers)
                error = "the first player shows " + std::to_string(record->mPowers.size()) + " powers and " +
                        std::to_string(record->mModifiers.size()) + " modifiers";
            if (error.empty()) {
                shown = *record;
                const std::string onScreen = arenaTexts(*opened.screen().view());
                std::string onBare;
                {
                    OpenBare bare(harness, shown);
                    onBare = arenaTexts(bare.views().mMain);
                }
                if (onScreen != onBare || onScreen.find("<none>") != std::string::npos)
                    error = "the screen shows \"" + onScreen + "\", the bare views \"" + onBare + "\"";
            }
        }
        if (error.empty()) {
            double screenSeconds = 0.0, bareSeconds = 0.0;
            for (auto _ : state) {
                double start = seconds();
                {
                    OpenScreen opened(harness, players[0]);
                    benchmark::DoNotOptimize(opened.screen().current());
                    screenSeconds += seconds() - start;
                    state.PauseTiming();
                }
                state.ResumeTiming();
                start = seconds();
                {
                    OpenBare bare(harness, shown);
                    benchmark::DoNotOptimize(bare.views().mMain.document());
                    bareSeconds += seconds() - start;
                    state.PauseTiming();
                }
                state.ResumeTiming();
            }
            Kiv::Benchmarks::reportScreenOverBare(state, screenSeconds, bareSeconds);
        }
        G::ActorHelpers::clearLocalPlayers();
        Kiv::UI::PopupManager::get()->dismissAll();
        harness.step(2);
        Kiv::UI::destroyPopupManager();
    }
    Kiv::Composite::Scheduler::destroy();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_ArenaRunDetailsOpen)->Unit(benchmark::kMillisecond);

} // namespace
