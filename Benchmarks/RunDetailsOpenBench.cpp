// The run details screen's open over the shipped layouts: the screen made
// (its three layouts loaded) and shown for four players, each holding 24
// powers and 12 modifiers of the shipped rewards, against three bare views
// of the same layouts receiving by hand the values the screen shows (its
// first player's first pages, currencies, time, hero and health), in the
// same run. The players are made human player actors by the game's own
// player set-up. Checked once before timing: both show the same texts.
// Counters "screen_ms", "bare_ms" and "screen_over_bare".
#include "Benchmarks/RunDetailsBenchWorld.h"
#include "Client/Views/EndRunVictory/RunSummary.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"
#include "Client/Views/RunDetails/RunDetailsViewRules.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Models/GearItem.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/DesignImage.h"
#include "Testing/RecordingPopup.h"
#include "Testing/RewardRecords.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/StoreWorld.h"
#include "Testing/UiHarness.h"

#include "Benchmarks/ScreenOpenCounters.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

using namespace Kiv::Benchmarks::RunDetailsBench;

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_RunDetailsOpen(benchmark::State& state)
{
    // The program's start: its types registered; the UI bench before the
    // world, so that it outlives the world and the screens.
    S::registerStartupTypes();
    Kiv::Testing::UiHarness harness(1600, 900);
    std::string error;
    {
        Rewards rewards;
        Kiv::Testing::RoleWorld world(S::GameRole::kHost, {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes,
                                                             .mDefinitionBlob = rewardBlob(rewards),
                                                             .mbShippedData = true});
        if (!world.ready()) {
            state.SkipWithError("the world did not start");
            return;
        }
        Kiv::Testing::HudMarkupScope markup;
        Kiv::UI::createPopupManager(&harness.root());
        Kiv::UI::PopupManager::get()->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        std::deque<G::BuffDescriptor> descriptors;
        std::vector<G::CActor*> players;
        for (uint32_t i = 0; i < kPlayers && error.empty(); ++i) {
            G::CActor* player = addPlayer(descriptors, rewards, i,
                                               S::RunDetailsPlayer::kRewardBuffTag | S::RunDetailsPlayer::kNamedBuffTag);
            if (!player)
                error = "player " + std::to_string(i) + " was not made";
            players.push_back(player);
        }
        if (error.empty())
            G::ActorHelpers::setLocalPlayerActor(players[0], 0, 255);
        if (error.empty()) {
            // Checked once: the screen gathers the four players with their
            // pages, and both show the same texts.
            S::RunDetailsMC screen;
            screen.show(false, players[0]);
            const S::RunDetailsPlayer* record = screen.currentRecord();
            if (screen.players().size() != kPlayers || !record)
                error = "the screen gathered " + std::to_string(screen.players().size()) + " players";
            else if (record->mPowers.size() != kPowers || record->mModifiers.size() != kModifiers)
                error = "the first player shows " + std::to_string(record->mPowers.size()) + " powers and " +
                        std::to_string(record->mModifiers.size()) + " modifiers";
            if (error.empty()) {
                BareViews bare;
                bare.show(*record);
                const std::string onScreen = shownTexts(*screen.view());
                const std::string onBare = shownTexts(bare.mMain);
                if (onScreen != onBare || onScreen.find("<none>") != std::string::npos)
                    error = "the screen shows \"" + onScreen + "\", the bare views \"" + onBare + "\"";
            }
            if (error.empty()) {
                const S::RunDetailsPlayer shown = *record;
                double screenSeconds = 0.0, bareSeconds = 0.0;
                for (auto _ : state) {
                    double start = seconds();
                    {
                        S::RunDetailsMC opened;
                        opened.show(false, players[0]);
                        benchmark::DoNotOptimize(opened.currentRecord());
                    }
                    screenSeconds += seconds() - start;
                    start = seconds();
                    {
                        BareViews views;
                        views.show(shown);
                        benchmark::DoNotOptimize(views.mMain.document());
                    }
                    bareSeconds += seconds() - start;
                }
                Kiv::Benchmarks::reportScreenOverBare(state, screenSeconds, bareSeconds);
            }
        }
        G::ActorHelpers::clearLocalPlayers();
        Kiv::UI::PopupManager::get()->dismissAll();
        harness.step(2);
        Kiv::UI::destroyPopupManager();
    }
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_RunDetailsOpen)->Unit(benchmark::kMillisecond);

} // namespace
