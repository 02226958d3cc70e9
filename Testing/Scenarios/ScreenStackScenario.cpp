// The match's screen stack on the UI bench at 60 frames a second: a screen
// pushed over the HUD fades in and only then hides the HUD; a kind third
// from the top brought back to the top; the embedded store's controller
// pushed again after a pop; a back press swallowed by the end-of-run
// screen. Each frame lists every entry's container visibility, its view's
// alpha and the container it sits in; the stack's navigation events and
// the visibility events of the views are lines of their own.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/Screens/FlatScreenView.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
using namespace Kiv::Solvane;

// The HUD's stand-in at the bottom of the stack.
class HudScreen : public Kiv::UI::ScreenModelController {
public:
    HudScreen() { setViewController(makeFlatScreenView(0x20ffffffu)); }
};

// A store's stand-in: a controller the view owns and pushes again.
class StoreScreen : public Kiv::UI::ScreenModelController {
public:
    StoreScreen() { setViewController(makeFlatScreenView(0xff806040u)); }
};

struct Bench {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
    C::NavigationNode* mpStack;
    // The screens by their class's type id.
    std::map<uint32_t, std::string> mTypeNames;
    std::map<const void*, uint32_t> mContainers;
    // The names already given, for screens whose entry has left.
    std::map<const void*, std::string> mKnown;
    uint32_t mNextContainer = 1;
    std::string mLast;
};

// The name of the class of the entry that holds the screen (its object or
// its view).
std::string nameOf(Bench& bench, const void* screen)
{
    for (uint32_t i = bench.mpStack->getEntryCount(); i-- > 0;) {
        C::NavigationEntry* entry = bench.mpStack->getEntry(i);
        if (entry->userObject() == screen || entry->viewNode() == screen) {
            auto found = bench.mTypeNames.find(*entry->typeId());
            const std::string name = found == bench.mTypeNames.end() ? std::string("?") : found->second;
            bench.mKnown[entry->userObject()] = name;
            bench.mKnown[entry->viewNode()] = name;
            return name;
        }
    }
    auto known = bench.mKnown.find(screen);
    return known != bench.mKnown.end() ? known->second : std::string(screen ? "?" : "null");
}

uint32_t containerNumber(Bench& bench, const void* container)
{
    auto found = bench.mContainers.find(container);
    if (found != bench.mContainers.end())
        return found->second;
    return bench.mContainers[container] = bench.mNextContainer++;
}

// One line per frame whose state differs from the last one written.
void state(Bench& bench)
{
    std::string text;
    for (uint32_t i = 0; i < bench.mpStack->getEntryCount(); ++i) {
        C::NavigationEntry* entry = bench.mpStack->getEntry(i);
        char part[96];
        std::snprintf(part, sizeof part, "%s%s[%s a=%u c%u]", i ? " " : "", nameOf(bench, entry->userObject()).c_str(),
                      entry->containerNode()->isVisible() ? "shown" : "hidden", unsigned(entry->viewNode()->getAlpha()),
                      unsigned(containerNumber(bench, entry->containerNode())));
        text += part;
    }
    char pending[48];
    std::snprintf(pending, sizeof pending, " leaving=%u", unsigned(bench.mpStack->getPendingPopCount()));
    text += pending;
    if (text == bench.mLast)
        return;
    bench.mLast = text;
    bench.mpTrace->line("frame %u %s", bench.mpHarness->frame(), text.c_str());
}

void step(Bench& bench, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        bench.mpHarness->step(1);
        state(bench);
    }
}

// The stack hears its own events and, bubbling up, its views' ones.
void onStackEvent(uint64_t stored, C::Event& event, uint64_t)
{
    Bench& bench = *reinterpret_cast<Bench*>(uintptr_t(stored));
    if (event.mId == C::EVENT_VISIBILITY_CHANGED) {
        bench.mpTrace->line("frame %u %s EVENT_VISIBILITY_CHANGED %s", bench.mpHarness->frame(),
                            nameOf(bench, event.mpTarget).c_str(), event.getData() ? "top" : "covered");
        return;
    }
    const char* name = event.mId == C::EVENT_NAVIGATION_WAS_PUSHED ? "EVENT_NAVIGATION_WAS_PUSHED"
                                                                   : "EVENT_NAVIGATION_WAS_POPPED";
    bench.mpTrace->line("frame %u stack %s %s", bench.mpHarness->frame(), name, nameOf(bench, event.getData()).c_str());
}

} // namespace

void runScreenStack(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    // The screens' layouts are not served here: their views stay empty.
    Kiv::UI::UIMLDocumentManager::create();
    C::NavigationNode* stack = createNavigationNode();
    harness.host(*stack);
    Bench bench{&trace, &harness, stack, {}, {}, {}, 1, {}};
    bench.mTypeNames = {{screenTypeId<HudScreen>(), "hud"},
                        {screenTypeId<PlayMenuMC>(), "play-menu"},
                        {screenTypeId<RunDetailsMC>(), "run-details"},
                        {screenTypeId<UpgradeStationMC>(), "station"},
                        {screenTypeId<StoreScreen>(), "store"},
                        {screenTypeId<EndRunVictoryMC>(), "victory"}};
    for (uint32_t id : {C::EVENT_NAVIGATION_WAS_PUSHED, C::EVENT_NAVIGATION_WAS_POPPED, C::EVENT_VISIBILITY_CHANGED})
        stack->addListener(id, C::EventHandler::function(&onStackEvent, uint64_t(uintptr_t(&bench))));

    trace.line("-- the HUD at the bottom, faded in");
    pushScreen<HudScreen>(*stack);
    step(bench, 12);

    trace.line("-- the play menu over the HUD: alpha 0, 0.01 s, a 0.15 s fade, then the HUD hidden");
    pushScreen<PlayMenuMC>(*stack);
    state(bench);
    step(bench, 14);

    trace.line("-- run details and a station above it; the play menu brought back from third place");
    // Opened as the in-game view opens it: pushed, then set up.
    if (RunDetailsMC* details = pushScreen<RunDetailsMC>(*stack))
        details->setup(true, nullptr);
    step(bench, 13);
    pushScreen<UpgradeStationMC>(*stack);
    step(bench, 13);
    PlayMenuMC* menu = bringToFrontOrPush<PlayMenuMC>(*stack);
    trace.line("frame %u brought to front: %s", harness.frame(), nameOf(bench, menu).c_str());
    state(bench);
    step(bench, 14);

    trace.line("-- the embedded store pushed, popped and pushed again");
    StoreScreen store;
    pushScreen(*stack, &store);
    step(bench, 13);
    stack->popTop();
    step(bench, 14);
    trace.line("frame %u store view parent %s", harness.frame(),
               screenViewOf(&store)->hasParent() ? "set" : "none");
    pushScreen(*stack, &store);
    step(bench, 13);
    trace.line("frame %u store controller alive: %s", harness.frame(),
               store.viewController() != nullptr ? "yes" : "no");

    trace.line("-- a back press on the end-of-run victory screen");
    EndRunVictoryMC* victory = pushScreen<EndRunVictoryMC>(*stack);
    step(bench, 13);
    const bool handled = stack->back(nullptr);
    trace.line("frame %u back handled=%d victory back calls=%u", harness.frame(), handled ? 1 : 0,
               victory ? unsigned(victory->backCalls()) : 0u);
    step(bench, 12);

    trace.line("-- everything above the HUD popped");
    stack->popAll();
    step(bench, 14);
    harness.unhost(*stack);
    C::deleteNode(stack);
    // The store's entry went with the stack; its controller is the bench's.
    trace.line("store controller alive after the stack: %s", store.viewController() != nullptr ? "yes" : "no");
    Kiv::UI::UIMLDocumentManager::destroy();
}

} // namespace Kiv::Testing
