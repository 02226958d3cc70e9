// The home screen's open time over the shipped layout: the screen pushed as
// the first entry of a fresh navigation stack (its view and layout, the
// values it pushes, the visibility that runs its first start-up steps) and
// the frame that shows it, against a bare view controller that instantiates
// the same layout and is pushed the same values (prepared beforehand from
// the same inputs), then runs the same frame, in the same run, the two
// taking turns at going first (the first finds the fonts unloaded). The online
// entry's services are the scripted ones (reachable, a cloud account), so
// the steps show no notice. Checked once before timing: both views hold the
// play button and the debug play button hidden, and the screen ran its
// steps. Counters "screen_ms", "bare_ms" and "screen_over_bare".
#include "Benchmarks/ScreenOpenCounters.h"
#include "Benchmarks/ScreenStage.h"
#include "Benchmarks/ScreenOpenValues.h"
#include "Benchmarks/StackedOpening.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/HomeScreen/HomeScreenTasks.h"
#include "Client/Views/HomeScreen/HomeScreenVC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/RecordingPopup.h"
#include "Testing/ScriptedOnlineEntry.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
using Kiv::Benchmarks::steadySeconds;

// The values the screen pushes on a build without news, from the same
// inputs.
void pushBareValues(Kiv::UI::ViewController& view, const S::HomeScreenMC::Values& values)
{
    namespace R = Kiv::RTTI;
    const bool debug = false;
    view.setValue("IsDebug", &debug, R::typeOf<bool>());
    view.setValue("RetailBuild", &values.mbRetailBuild, R::typeOf<bool>());
    view.setValue("GCAccessPointAvailable", &values.mbAccessPointAvailable, R::typeOf<bool>());
    view.setValue("IsDemo", &values.mbDemo, R::typeOf<bool>());
    view.setValue("ShouldControllerSupportedBeVisible", &values.mbControllerSupportedVisible, R::typeOf<bool>());
    view.setValue("PlayerHandle", &values.mPlayerHandle, R::typeOf<Kiv::Base::WString>());
    view.setValue("ShowPlayerHandle", &values.mbShowPlayerHandle, R::typeOf<bool>());
}

using Opened = Kiv::Benchmarks::StackedOpening<S::HomeScreenMC>;

double openBare(Kiv::Testing::UiHarness& harness, Opened& opened, const S::HomeScreenMC::Values& values)
{
    return opened.openBare(harness, S::HomeScreenVC::kLayoutPath,
                           [&](Kiv::UI::ViewController& bare) { pushBareValues(bare, values); });
}

void close(Kiv::Testing::UiHarness& harness, Opened& opened)
{
    // The released entries go with the close's frame's posted tasks.
    opened.close(harness);
    S::HomeScreenTasks::clear();
}

bool debugButtonHidden(const Kiv::UI::ViewController& view)
{
    const C::Node* button = view.findInstanceNode("DebugPlayButton");
    return button && !button->isVisible();
}

void BM_HomeScreenOpen(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world(S::GameRole::kClient,
                                  {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes, .mbShippedData = true});
    if (!world.ready()) {
        state.SkipWithError("the world did not start");
        return;
    }
    Kiv::Testing::ScriptedOnlineEntry services;
    S::OnlineEntryServices::install(&services);
    std::string error;
    {
        Kiv::Benchmarks::ScreenStage stage(1688, 780);
        Kiv::Testing::UiHarness& harness = stage.mHarness;
        const Kiv::Testing::HudMarkupScope& markup = stage.mMarkup;
        const S::HomeScreenMC::Values values = S::HomeScreenMC::valuesFor(S::HomeScreenMC::currentValueInputs());
        {
            Opened opened;
            opened.openScreen(harness);
            openBare(harness, opened, values);
            if (!markup.ok())
                error = "the markup did not start";
            else if (!opened.mpScreen || !opened.mpScreen->view() || !opened.mpScreen->view()->hasPlayButton())
                error = "the screen shows no play button";
            else if (!opened.mpBare->findInstanceNode(S::HomeScreenVC::kPlayButtonName))
                error = "the bare view shows no play button";
            else if (!debugButtonHidden(*opened.mpScreen->view()) || !debugButtonHidden(*opened.mpBare))
                error = "the debug play button shows";
            else if (services.mConnectivityTests == 0)
                error = "the screen ran no start-up steps";
            else if (Kiv::UI::PopupManager::get()->hasPopup())
                error = "the start-up steps showed a popup";
            close(harness, opened);
        }
        if (error.empty())
            Kiv::Benchmarks::timeInTurns<Opened>(
                state, [&](Opened& o) { return o.openScreen(harness); },
                [&](Opened& o) { return openBare(harness, o, values); }, [&](Opened& o) { close(harness, o); });
    }
    S::OnlineEntryServices::install(nullptr);
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_HomeScreenOpen)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace
