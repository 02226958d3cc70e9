// The demo end screen in the in-game view on a host: opened by its kind,
// the sound effects and voices silent while it shows, the countdown from the
// first death (a second one does not restart it) down to 0 and the close on
// the next tick, the wishlist button without a store link, the home-hub
// button and its close action's frame, and a second opening taken away by
// the in-game view with the volumes back.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/DemoEnd/DemoEndScreenMC.h"
#include "Common/Actions/HudActions.h"
#include "Common/Components/CGameMode.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Controls/Label.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using namespace Kiv::Solvane;

// The bus hands back the pointer given at subscription, here the trace itself. The same pointer is
// the key for unsubscribing at the end.
void onCloseHudElement(void* trace, uint32_t elementId, G::CActor*)
{
    static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onCloseHUDElement %u", unsigned(elementId));
}

// Compares the entry's type id before casting its user object, since the cast itself checks
// nothing. Null means that the stack is empty or that another screen is on top, which is how the
// scenario tells that the demo end screen has closed.
DemoEndScreenMC* topDemoEnd(InGameView& view)
{
    C::NavigationEntry* entry = view.getStack()->getTopEntry();
    if (!entry || !entry->typeId() || *entry->typeId() != screenTypeId<DemoEndScreenMC>())
        return nullptr;
    return static_cast<DemoEndScreenMC*>(entry->userObject());
}

// Prints the label's visibility, the screen's own number and the label's text side by side, so a
// text that lags behind the number would show.
std::string countdownOf(DemoEndScreenMC& screen)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(screen.view()->findNamedNode(Kiv::Base::hashFnv1a("CountdownText")));
    if (!label)
        return "<none>";
    return std::string(label->isVisible() ? "shown" : "hidden") + " at " + std::to_string(screen.countdown()) + " \"" +
           label->getText().str().c_str() + "\"";
}

void traceVolumes(ScenarioTrace& trace, const char* when)
{
    trace.line("  %s: sound %.2f voice %.2f", when, double(ClientSettings::soundVolume()),
               double(ClientSettings::voiceOverVolume()));
}

// Publishes the death event without any actor, as the scenario needs just the fact of a death. The
// casts matter: a bare nullptr or 0 would be passed with another type than the spelled-out ones.
void death()
{
    Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnActorDeath, static_cast<G::CActor*>(nullptr),
                                     static_cast<G::CActor*>(nullptr), int32_t(0), 0.0f,
                                     static_cast<const void*>(nullptr));
}

// Sends the handler's event straight to the screen's view, so no button has to be found or
// touched.
void click(DemoEndScreenMC& screen, const char* handler)
{
    C::Event event(C::eventIdFromName(handler));
    screen.view()->getView()->sendEvent(event, false);
}

} // namespace

void runDemoEnd(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    InGameViewWorld world(trace, true);
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    world.makeLocal("Praxton", 0);
    G::spawnComponent(CGameMode::sTypeIndex, nullptr);
    RecordingConnection connection;
    world.recordForRemotePeer(trace, connection, "demo-end");
    Kiv::Base::gGameEventBus.subscribe(&trace, kOnCloseHUDElement, &onCloseHudElement, 0, "DemoEndScenario",
                                       "onCloseHUDElement");
    C::Scheduler::create();
    // Two different volumes, neither of them 0, so the trace tells silence from a restored value
    // and would show the two being swapped.
    ClientSettings::setSoundVolume(0.8f);
    ClientSettings::setVoiceOverVolume(0.6f);
    {
        // The block ends the view before the trace is unsubscribed, so a close event published
        // while the view goes away is still printed.
        auto view = std::make_unique<InGameView>();
        world.harness().host(*view);
        G::CActor* praxton = world.hero("Praxton");
        traceVolumes(trace, "before");

        trace.line("open the demo end screen");
        view->openScreen(SCREEN_DEMO_END, praxton, nullptr);
        world.step(2);
        DemoEndScreenMC* screen = topDemoEnd(*view);
        trace.line("  on top: %d, countdown %s", int(screen != nullptr), screen ? countdownOf(*screen).c_str() : "-");
        traceVolumes(trace, "open");
        if (screen) {
            trace.line("an actor dies");
            death();
            trace.line("  %s", countdownOf(*screen).c_str());
            // The countdown is driven by hand, one scheduler tick of a second per round, and the
            // loop ends early once the screen is no longer on top. The second death comes before
            // the fifth tick: had it restarted the countdown, the number would jump back up there.
            for (int second = 1; second <= 31 && topDemoEnd(*view) == screen; ++second) {
                if (second == 5) {
                    trace.line("another actor dies");
                    death();
                }
                C::Scheduler::tick(1.0);
                // The tick may have closed the screen, so it is compared by address first and read
                // only while it is still on top.
                if (topDemoEnd(*view) == screen && screen->isCountdownStarted())
                    trace.line("  tick %d: %s", second, countdownOf(*screen).c_str());
            }
            // Gives the closing time to finish before the stack and the volumes are read.
            world.step(20);
            trace.line("  after the last tick: on top %d", int(topDemoEnd(*view) != nullptr));
            traceVolumes(trace, "closed by the countdown");
        }

        trace.line("open it again: the wishlist and the home-hub buttons");
        view->openScreen(SCREEN_DEMO_END, praxton, nullptr);
        world.step(2);
        // Fetched anew, because the pointer from the first opening belongs to a screen that has
        // been closed.
        screen = topDemoEnd(*view);
        if (screen) {
            // The wishlist button comes first, as the second click closes the screen. The flush
            // after them carries out the queued close action, so that its event and frame appear
            // in the trace.
            click(*screen, "OnWishlistClicked");
            click(*screen, "OnCloseClicked");
            G::ActionQueue::flush();
            world.step(20);
            trace.line("  after the home-hub button: on top %d", int(topDemoEnd(*view) != nullptr));
            traceVolumes(trace, "closed by its button");
        }

        trace.line("open it again and let the in-game view take it away");
        view->openScreen(SCREEN_DEMO_END, praxton, nullptr);
        world.step(2);
        traceVolumes(trace, "open");
        // Closes the screen by its kind from outside, without a countdown or a button, to show
        // that the volumes come back on this path too.
        view->closeScreen(SCREEN_DEMO_END);
        world.step(20);
        trace.line("  on top %d", int(topDemoEnd(*view) != nullptr));
        traceVolumes(trace, "taken away");
        // The view has to leave the harness before the end of the block destroys it.
        world.harness().unhost(*view);
    }
    // The trace belongs to the caller and the bus is global, so the subscription would otherwise
    // outlive this scenario.
    Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
}

} // namespace Kiv::Testing
