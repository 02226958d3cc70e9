// The controller mapping before a local co-op game, on the front end's root
// on the UI bench at 60 frames a second with the input map the client's
// start-up makes: the home screen's co-op entry without a pad (its message),
// then with six gamepads connected through the game controller stand-in;
// OK on gamepads 2, 0 and 5 joins them in that order, BACK on gamepad 0
// makes player 1 leave and gamepad 5 move down, the navigation's back
// request after the leave is used up, the keyboard's Return joins the
// keyboard and a second Return confirms three
// players: the result hook hears (1, 3) once the input map holds the new
// map, and the home screen starts the local co-op game (the controller
// tracker's answer to its count request stands in for the tracker). Opened
// again, BACK on a pad that has not joined cancels: (2, 0) and the screen goes. After
// each step a line gives the stack, the four slots, the next free slot and
// whether the players may continue. Every press goes through the input
// map's menu bindings and the screen's view, as in the game.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/OutOfGame/OutOfGameMC.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/OutOfGameVC.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kCountRequest = hashFnv1a("clientevent_minimumControllerCountRequest");
constexpr uint32_t kCountResult = hashFnv1a("clientevent_controllerCountRequestResult");

// The controller tracker's part (the client's start-up makes it; this bench
// has none): a count request is answered at once, as the tracker does while
// pads are connected.
void onCountRequest(void* trace, uint32_t count)
{
    static_cast<ScenarioTrace*>(trace)->line("  the controller tracker hears a request for %u controllers",
                                             unsigned(count));
    Kiv::Base::gClientEventBus.publish(kCountResult, true);
}

std::string stackOf(S::OutOfGameMC& root)
{
    std::string text;
    C::NavigationNode* stack = root.navigation();
    for (uint32_t i = 0; stack && i < stack->getEntryCount(); ++i) {
        const C::NavigationEntry* entry = stack->getEntry(i);
        const uint32_t id = entry->typeId() ? *entry->typeId() : 0;
        const char* name = id == S::screenTypeId<S::HomeScreenMC>()          ? "home"
                           : id == S::screenTypeId<S::ControllerMappingMC>() ? "controller-mapping"
                           : id == S::screenTypeId<S::SelectCharacterMC>()   ? "select-character"
                                                                             : "?";
        text += std::string(i ? " " : "") + name;
    }
    return text;
}

S::ControllerMappingMC* mapping(S::OutOfGameMC& root)
{
    C::NavigationEntry* entry = root.navigation()->getTopEntry();
    if (!entry || !entry->typeId() || *entry->typeId() != S::screenTypeId<S::ControllerMappingMC>())
        return nullptr;
    return static_cast<S::ControllerMappingMC*>(entry->userObject());
}

std::string slotsOf(const S::LocalPlayerSlots& devices)
{
    std::string text;
    for (uint8_t slot = 0; slot < S::LocalPlayerSlots::kSlotCount; ++slot) {
        const uint8_t device = devices.deviceOfSlot(slot);
        text += std::string(slot ? " " : "") + (device == S::LocalPlayerSlots::kNoDevice ? "-" : std::to_string(device));
    }
    return text;
}

void state(ScenarioTrace& trace, UiHarness& harness, S::OutOfGameMC& root, const char* what)
{
    S::ControllerMappingMC* screen = mapping(root);
    if (!screen) {
        trace.line("frame %u %s: stack %s, popups %u", harness.frame(), what, stackOf(root).c_str(),
                   unsigned(Kiv::UI::PopupManager::get()->popupCount()));
        return;
    }
    trace.line("frame %u %s: stack %s, slots %s, next %u, may continue %d, left since back %d", harness.frame(), what,
               stackOf(root).c_str(), slotsOf(screen->devices()).c_str(), unsigned(screen->nextPlayerSlot()),
               int(screen->canContinue()), int(screen->leftSinceBack()));
}

// The home screen's co-op entry, then the hook that traces what the screen
// reports (and the input map's slots at that moment) before it does what
// the home screen's own hook does.
// The keyboard's Return as a HID usage.
constexpr uint32_t kUsageReturn = 0x28;

// A key's press and release, a frame each.
void keyTap(UiHarness& harness, uint32_t usage)
{
    harness.key(usage, true);
    harness.step(1);
    harness.key(usage, false);
    harness.step(1);
}

// A press and release of a pad's button, a frame each.
void press(UiHarness& harness, uint32_t pad, const char* button)
{
    harness.pad(pad, button, true);
    harness.step(1);
    harness.pad(pad, button, false);
    harness.step(1);
}

void openCoop(ScenarioTrace& trace, UiHarness& harness, S::OutOfGameMC& root)
{
    trace.line("frame %u the co-op entry with %u gamepad(s)", harness.frame(), unsigned(Kiv::Input::getGamepadCount()));
    S::HomeScreenMC* home = root.homeScreen();
    if (!home)
        return;
    home->onCoop();
    if (!Kiv::Input::getGamepadCount())
        return;
    S::ControllerMappingMC::setResultHook([&trace, &harness, home](uint32_t code, uint32_t value) {
        const S::InputMap* input = S::InputMap::get();
        trace.line("frame %u result hook (%u, %u); the input map's slots %s", harness.frame(), unsigned(code),
                   unsigned(value), input ? slotsOf(input->playerDevices()).c_str() : "none");
        if (code == S::ControllerMappingMC::kResultConfirmed)
            home->startLocalCoop(value);
    });
}

} // namespace

void runCoopSetup(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    C::LayoutNode popupHost;
    harness.host(popupHost);
    Kiv::UI::createPopupManager(&popupHost);
    Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
    // The game enables the menus' bindings once the out-of-game flow starts.
    S::InputMap::create()->enableMenuInput();
    Kiv::Base::gClientEventBus.subscribe(&trace, kCountRequest, &onCountRequest, 0, "CoopSetupScenario",
                                         "minimumControllerCountRequest");
    // The bench has no document manager: the root's layout is shown by the
    // game's own start-up.
    trace.expectError("No document manager for the layout build://UI/Layouts/Core/OutOfGameView.xaml");
    trace.expectError("No document manager for the layout build://UI/Layouts/ControllerMenu/ControllerMenu.xaml", 2);
    {
        S::OutOfGameMC root;
        harness.host(*root.view()->getView());
        harness.step(12);
        state(trace, harness, root, "start");

        openCoop(trace, harness, root);
        harness.step(14);
        state(trace, harness, root, "no pad: the message");
        Kiv::UI::PopupManager::get()->dismissAll();
        harness.step(2);

        // Six pads: the input map numbers them 0 to 5 in their order.
        for (uint32_t pad = 0; pad < 6; ++pad)
            trace.line("gamepad %u connects: %d", unsigned(pad), int(harness.connectPad(pad)));
        harness.step(2);
        openCoop(trace, harness, root);
        harness.step(14);
        state(trace, harness, root, "opened");
        if (mapping(root)) {
            for (uint8_t pad : {2, 0, 5}) {
                press(harness, pad, "buttonA");
                char what[32];
                std::snprintf(what, sizeof what, "OK on gamepad %u", unsigned(pad));
                state(trace, harness, root, what);
            }
            press(harness, 0, "buttonA");
            state(trace, harness, root, "OK on gamepad 0 again");
            press(harness, 0, "buttonB");
            state(trace, harness, root, "BACK on gamepad 0 (player 1 leaves)");
            trace.line("frame %u the navigation's back request: used %d", harness.frame(), int(root.onBack()));
            harness.step(14);
            state(trace, harness, root, "after the back request");
            keyTap(harness, kUsageReturn);
            state(trace, harness, root, "Return on the keyboard");
            // Nor does the character selection find its layout on this bench.
            trace.expectError("No document manager for the layout build://UI/Layouts/SelectCharacter/SelectCharacter.xaml");
            keyTap(harness, kUsageReturn);
            harness.step(30);
            state(trace, harness, root, "Return again");
            C::NavigationEntry* top = root.navigation()->getTopEntry();
            if (top && top->typeId() && *top->typeId() == S::screenTypeId<S::SelectCharacterMC>())
                trace.line("  the character selection for %d players, request kind %d",
                           int(static_cast<S::SelectCharacterMC*>(top->userObject())->playerCount()),
                           int(static_cast<S::SelectCharacterMC*>(top->userObject())->playRequestKind()));
        }
        Kiv::UI::PopupManager::get()->dismissAll();
        harness.step(14);
        state(trace, harness, root, "popups dismissed");
        while (root.navigation()->getEntryCount() > 1 && !mapping(root)) {
            root.openScreen(S::OutOfGameScreen::Back, nullptr);
            harness.step(14);
        }
        state(trace, harness, root, "back at the home screen");

        openCoop(trace, harness, root);
        harness.step(14);
        if (mapping(root)) {
            state(trace, harness, root, "opened again");
            press(harness, 3, "buttonB");
            harness.step(14);
            state(trace, harness, root, "BACK on gamepad 3, which has not joined");
        }
        trace.line("the input map's slots %s", slotsOf(S::InputMap::get()->playerDevices()).c_str());
        harness.unhost(*root.view()->getView());
    }
    S::ControllerMappingMC::clearResultHook();
    Kiv::Base::gClientEventBus.unsubscribeAll(&trace);
    S::InputMap::destroy();
    Kiv::UI::PopupManager::get()->dismissAll();
    harness.step(2);
    Kiv::UI::destroyPopupManager();
    harness.unhost(popupHost);
}

} // namespace Kiv::Testing
