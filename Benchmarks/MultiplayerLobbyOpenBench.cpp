// The multiplayer lobby's open time over the shipped layout: the lobby
// pushed as the first entry of a fresh navigation stack (its view and
// layout, the console bar bound, the crossplay state and the first ping
// update its opening runs) and the frame that shows it, against a bare view
// controller that instantiates the same layout and is pushed the same
// values (the crossplay flags and texts and the ping the lobby showed),
// then runs the same frame, in the same run, the two taking turns at going
// first (expected within 1.5x). The pings are scripted: one region at
// 120 ms (severity 1). Checked once before timing: both views hold the four
// lobby buttons, and the lobby showed the ping and crossplay values pushed
// to the bare one. Counters "screen_ms", "bare_ms" and "screen_over_bare".
#include "Benchmarks/ScreenOpenCounters.h"
#include "Benchmarks/ScreenStage.h"
#include "Benchmarks/ScreenOpenValues.h"
#include "Benchmarks/StackedOpening.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Multiplayer/MultiplayerVC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
using Kiv::Benchmarks::Push;
using Kiv::Benchmarks::push;
using Kiv::Benchmarks::steadySeconds;

constexpr int kPingMilliseconds = 120;

const S::MultiplayerMC::Probes kProbes{+[](std::map<std::string, int>& pings) { pings["eu-west-1"] = kPingMilliseconds; },
                                       +[]() { return false; }};

// The values the lobby pushed, as its view holds them.
std::vector<Push> valuesOf(const S::MultiplayerVC& view)
{
    const bool available = view.isCrossplayAvailable();
    const bool enabled = view.isCrossplayEnabled();
    const int32_t severity = S::MultiplayerMC::pingSeverity(kPingMilliseconds);
    return {push("IsCrossplayAvailable", available),
            push("IsCrossplayEnabled", enabled),
            push("IsCrossplayDisabled", !enabled),
            push("CrossplayTitleText", view.crossplayText(enabled ? 0 : 2)),
            push("CrossplayMessageText", view.crossplayText(enabled ? 1 : 3)),
            push("HasAnyPingValue", true),
            push("PingValue", int32_t(kPingMilliseconds)),
            push("PingSeverity", severity),
            push("PingTextColor", Kiv::Base::Color{S::MultiplayerVC::pingColour(severity)})};
}

using Opened = Kiv::Benchmarks::StackedOpening<S::MultiplayerMC>;

double openBare(Kiv::Testing::UiHarness& harness, Opened& opened, const std::vector<Push>& values)
{
    return opened.openBare(harness, S::MultiplayerVC::kLayoutPath, [&](Kiv::UI::ViewController& bare) {
        for (const Push& value : values)
            value(bare);
    });
}

bool holdsButtons(const Kiv::UI::ViewController& view)
{
    for (const char* name : S::MultiplayerVC::kButtonNames)
        if (!view.findInstanceNode(name))
            return false;
    return true;
}

std::string shownValues(const Kiv::UI::ViewController& view)
{
    const C::Node* ping = view.findInstanceNode("Ping");
    return std::string(ping && ping->isVisible() ? "ping shown" : "no ping") + " | " +
           Kiv::Benchmarks::labelText(view, "CrossplayTitle") + " | " +
           Kiv::Benchmarks::labelText(view, "CrossplayMessage");
}

void BM_MultiplayerLobbyOpen(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world(S::GameRole::kClient,
                                  {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes, .mbShippedData = true});
    if (!world.ready()) {
        state.SkipWithError("the world did not start");
        return;
    }
    Kiv::Testing::UserSettingsFile user;
    S::MultiplayerMC::setProbes(&kProbes);
    std::string error;
    {
        Kiv::Benchmarks::ScreenStage stage(1688, 780);
        Kiv::Testing::UiHarness& harness = stage.mHarness;
        const Kiv::Testing::HudMarkupScope& markup = stage.mMarkup;
        std::vector<Push> values;
        {
            Opened opened;
            opened.openScreen(harness);
            if (!markup.ok())
                error = "the markup did not start";
            else if (!opened.mpScreen || !opened.mpScreen->view() || !holdsButtons(*opened.mpScreen->view()))
                error = "the lobby shows no lobby buttons";
            else if (!opened.mpScreen->view()->consoleBar())
                error = "the lobby found no console bar";
            if (error.empty()) {
                values = valuesOf(*opened.mpScreen->view());
                openBare(harness, opened, values);
                const std::string onLobby = shownValues(*opened.mpScreen->view());
                const std::string onBare = shownValues(*opened.mpBare);
                if (!holdsButtons(*opened.mpBare))
                    error = "the bare view shows no lobby buttons";
                else if (onLobby.rfind("ping shown", 0) != 0 || onLobby.find("<none>") != std::string::npos)
                    error = "the lobby shows " + onLobby;
                else if (onLobby != onBare)
                    error = "the lobby shows " + onLobby + ", the bare view " + onBare;
                else if (Kiv::UI::PopupManager::get()->hasPopup())
                    error = "the lobby's opening showed a popup";
            }
            opened.close(harness);
        }
        if (error.empty())
            Kiv::Benchmarks::timeInTurns<Opened>(
                state, [&](Opened& o) { return o.openScreen(harness); },
                [&](Opened& o) { return openBare(harness, o, values); }, [&](Opened& o) { o.close(harness); });
    }
    S::MultiplayerMC::setProbes(nullptr);
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_MultiplayerLobbyOpen)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
