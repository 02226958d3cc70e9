// The console bar and the current player's card on a screen of a shared
// game ("widgets-prompts"): the HUD status room's heroes are the two local
// players, Praxton on pad 0 and Kettlejaw (Zevrakin) on pad 1, and the
// input map shows the current player. A screen whose layout places a
// console bar (OK, Back and Top shown and Left hidden in markup, Continue
// hidden by the screen) and a current player card
// is hosted on the UI bench; over 23 frames of 0.05 s the current player
// switches from pad 0 to pad 1 and back, two switches fall in one frame, the
// show flag goes off and on again, Kettlejaw's skin changes, and the screen
// calls the bar's setters (texts, an icon, visibilities, OK disabled and
// enabled again). Every frame prints what the bar's prompts show (shown,
// state, dimmed, icon, texts), what the card shows (active, alpha, scale,
// text, portrait), how many refreshes it ran and the client events it
// published.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;
using S::ConsoleBarElement;

// The two Name values are the keys PromptsScreen looks up by hash. Renaming "CurrentPlayer" here
// without its lookup leaves mpCard null, and the report then loses its card line. Continue has no
// attribute here, so its visibility comes from the setter at the start of the run.
constexpr const char* kScreen =
    "<ContentPage><BoxLayout Direction=\"TOP_TO_BOTTOM\">"
    "<CurrentPlayer Name=\"CurrentPlayer\"/>"
    "<Stretch/>"
    "<ConsoleBar Name=\"ConsoleBar\" OkVisible=\"true\" BackVisible=\"true\" TopButtonVisible=\"true\""
    " LeftButtonVisible=\"false\" OkayIconVisible=\"true\" BackIconVisible=\"true\" TopButtonIconVisible=\"true\" OkayButtonText=\"Accept\""
    " TopButtonText=\"Details\" OkaySecondText=\"hold\" OkayIconSource=\"build://MenuImages.atlas:InteractIcon\"/>"
    "</BoxLayout></ContentPage>";

// The report walks this array in order, so reordering it reorders the lines of every traced frame.
constexpr const char* kPrompts[] = {ConsoleBarElement::kOkayButton, ConsoleBarElement::kBackButton,
                                    ConsoleBarElement::kTopButton, ConsoleBarElement::kLeftButton,
                                    ConsoleBarElement::kContinueButton};

// Returns a string of its own, so callers need not keep alive what str() gave. The copy goes
// through c_str() and so ends at the first null character.
std::string narrow(const WString& text) { return text.str().c_str(); }

// Turns the card's client events into trace lines. The bus is given this object's address as the
// subscriber, so the object must stay where it is: copying is deleted.
struct Events {
    explicit Events(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gClientEventBus.subscribe(this, S::CurrentPlayerWidget::kHiddenEvent, &onHidden);
        Kiv::Base::gClientEventBus.subscribe(this, S::CurrentPlayerWidget::kPlayerShownEvent, &onShown);
    }
    // One call drops both subscriptions by owner. Without it the bus would keep the address of a
    // destroyed object.
    ~Events() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;
    static void onHidden(void* self) { static_cast<Events*>(self)->mTrace.line("  event: card hidden"); }
    static void onShown(void* self, uint32_t slot)
    {
        static_cast<Events*>(self)->mTrace.line("  event: card shows slot %u", slot);
    }
    ScenarioTrace& mTrace;
};

// Owns the document and the screen's controller. mpBar and mpCard are borrowed from the tree the
// screen instantiates and stay null when their lookup fails, so code using them has to allow for
// that.
struct PromptsScreen {
    PromptsScreen(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room)
    {
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string text = kScreen;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        room.harness.host(*mScreen.getView());
        mScreen.instantiate(&mDocument);
        mpBar = mScreen.getView()->existingMember(hashFnv1a(ConsoleBarElement::kBarName));
        // The named node is the view around the widget, not the widget itself, hence two casts:
        // node to ControllerView, then its controller to CurrentPlayerWidget. If either fails,
        // mpCard is null and the trace says "missing".
        auto* cardView =
            dynamic_cast<Kiv::UI::ControllerView*>(mScreen.getView()->existingMember(hashFnv1a("CurrentPlayer")));
        mpCard = cardView ? dynamic_cast<S::CurrentPlayerWidget*>(cardView->controller()) : nullptr;
        trace.line("screen %s, console bar %s, card %s", mDocument.mpRoot ? "read" : "missing",
                   mpBar ? "made" : "missing", mpCard ? "made" : "missing");
        if (mpCard)
            trace.line("card layout %s %s", mpCard->layoutPath().c_str(), mpCard->document() ? "loaded" : "missing");
        // Set last, so a report cannot run before mpBar and mpCard have been looked up. The lambda
        // holds this, which is why the destructor has to clear it.
        room.setReport([this] { report(); });
    }
    ~PromptsScreen()
    {
        // The room outlives the screen, so the callback goes first; a later frame would otherwise
        // call into a destroyed object. The contents are dropped last, while mDocument still
        // exists.
        mRoom.setReport(nullptr);
        mRoom.harness.unhost(*mScreen.getView());
        mScreen.instantiate(nullptr);
    }
    PromptsScreen(const PromptsScreen&) = delete;
    PromptsScreen& operator=(const PromptsScreen&) = delete;

    // A null view gives a null node, and a dynamic_cast of null is null, so label() and image()
    // accept a null view as well.
    C::Node* part(Kiv::UI::ViewController* view, const char* name) const
    {
        return view ? view->getView()->existingMember(hashFnv1a(name)) : nullptr;
    }
    // "-" means there is no such label; a label with empty text gives an empty string, so the two
    // cases differ in the trace.
    std::string label(Kiv::UI::ViewController* view, const char* name) const
    {
        auto* shown = dynamic_cast<Kiv::UI::Label*>(part(view, name));
        return shown ? narrow(shown->getText()) : "-";
    }
    // A missing image and an invisible one both read "hidden". "empty" is a visible image without
    // an asset.
    std::string image(Kiv::UI::ViewController* view, const char* name) const
    {
        auto* shown = dynamic_cast<Kiv::UI::Image*>(part(view, name));
        if (!shown || !shown->isVisible())
            return "hidden";
        return shown->asset() ? "shown" : "empty";
    }

    // Looks the prompts up by name again on each call instead of caching them. Visibility and
    // state come from the Control inside the bar, while icon, texts and dimming come from the face
    // that promptView returns.
    void report()
    {
        mTrace.line("frame %u", mRoom.frameNumber());
        auto* bar = dynamic_cast<Kiv::UI::ControllerView*>(mpBar);
        for (const char* name : kPrompts) {
            auto* prompt = dynamic_cast<Kiv::UI::Control*>(bar ? bar->existingMember(hashFnv1a(name)) : nullptr);
            Kiv::UI::ViewController* face = ConsoleBarElement::promptView(mpBar, name);
            // A prompt lacking either half gets a "missing" line and the loop goes on, so the
            // others are still reported.
            if (!prompt || !face) {
                mTrace.line("  %-14s missing", name);
                continue;
            }
            const C::Node* dim = part(face, "Dim");
            // The strings from image() and label() are temporaries that live until this statement
            // ends, so their c_str() pointers hold during the call. Dimming is read from the "Dim"
            // node, independently of the printed state number.
            mTrace.line("  %-14s %s state %u%s icon %s text \"%s\" second \"%s\"", name,
                        prompt->isVisible() ? "shown " : "hidden", unsigned(prompt->getState()),
                        dim && dim->isVisible() ? " dimmed" : "", image(face, "Icon").c_str(),
                        label(face, "Text").c_str(), label(face, "Second").c_str());
        }
        if (!mpCard)
            return;
        const Kiv::UI::ControllerView* card = mpCard->getView();
        mTrace.line("  card %s alpha %u scale %.3f player %d skin %08x text \"%s\" portrait %s, %u refreshes",
                    card->isActive() ? "active" : "inactive", unsigned(card->getAlpha()), double(card->mScale.x),
                    mpCard->shownPlayer(), mpCard->shownSkin(), label(mpCard, "Message").c_str(),
                    image(mpCard, "Portrait").c_str(), mpCard->refreshes());
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    // Declared before mScreen and so destroyed after it: the controller is given this document's
    // address.
    Kiv::UI::UIMLDocument mDocument;
    Kiv::UI::ViewController mScreen;
    C::Node* mpBar = nullptr;
    S::CurrentPlayerWidget* mpCard = nullptr;
};

} // namespace

void runWidgetsPrompts(ScenarioTrace& trace)
{
    HudStatusRoom room(trace, true, {}, HudRoomScreen{512, 256, false});
    // Leaves before the local players and the input map are set up, so there is nothing to undo
    // here.
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    G::ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    G::ActorHelpers::setLocalPlayerActor(room.cast.find("Kettlejaw"), 1, 1);
    S::InputMap* map = S::InputMap::create();
    S::LocalPlayerSlots slots;
    slots.assign(0, 0);
    slots.assign(1, 1);
    map->setPlayerDevices(slots);
    map->setMultiplePlayers(true);
    {
        // Declared before the screen, so it is destroyed after it and still traces events
        // published while the screen is torn down. The block ends before the input map is
        // destroyed.
        Events events(trace);
        PromptsScreen screen(trace, room);
        // Prints the label, then runs one frame. Changes made ahead of the call all fall into that
        // frame, and anything they trace at once appears above the label.
        auto step = [&](const char* what) {
            trace.line("step: %s", what);
            room.frames(trace, 1);
        };
        // The screen's own start: no Continue prompt.
        ConsoleBarElement::setContinueVisible(screen.mpBar, false);
        room.frames(trace, 2);
        map->pushContext(0);
        step("pad 0 takes control");
        room.frames(trace, 1);
        map->pushContext(1);
        step("pad 1 takes control");
        room.frames(trace, 1);
        // The contexts go from 0, 1 to 0, 1, 0 and back to 0, 1 with no frame between, so the next
        // report sees just the end result: pad 1.
        map->pushContext(0);
        map->popContext();
        step("pad 0 then pad 1 again within one frame");
        Kiv::Base::gClientEventBus.publish(S::CurrentPlayerWidget::kSkinChangedEvent, int32_t(1),
                                           hashFnv1a("*Jexamunde*"));
        step("player 1's skin becomes Jexamunde's");
        // The counterpart of the step before: the same event, but for the player who is not in
        // control.
        Kiv::Base::gClientEventBus.publish(S::CurrentPlayerWidget::kSkinChangedEvent, int32_t(0),
                                           hashFnv1a("*Yuskavarin*"));
        step("player 0's skin changes, not shown");
        map->setMultiplePlayers(false);
        step("the show flag goes off");
        room.frames(trace, 1);
        map->setMultiplePlayers(true);
        step("the show flag comes back");
        room.frames(trace, 1);
        ConsoleBarElement::setButtonText(screen.mpBar, WString("Buy"));
        ConsoleBarElement::setOkaySecondText(screen.mpBar, WString("500 coins"));
        ConsoleBarElement::setTopButtonText(screen.mpBar, WString("Info"));
        ConsoleBarElement::setTopButtonSecondText(screen.mpBar, WString("more"));
        ConsoleBarElement::setTopIconSource(screen.mpBar, "build://MenuImages.atlas:ring");
        // Repeats the source the markup already gave OK, whereas Top had none there.
        ConsoleBarElement::setOkayIconSource(screen.mpBar, "build://MenuImages.atlas:InteractIcon");
        step("the screen sets the OK and Top texts and icons");
        ConsoleBarElement::setOkayEnabled(screen.mpBar, false);
        ConsoleBarElement::setLeftButtonVisible(screen.mpBar, true);
        ConsoleBarElement::setLeftButtonText(screen.mpBar, WString("Swap"));
        ConsoleBarElement::setBackVisible(screen.mpBar, false);
        step("OK disabled, Left shown, Back hidden");
        ConsoleBarElement::setContinueVisible(screen.mpBar, true);
        ConsoleBarElement::setContinueButtonText(screen.mpBar, WString("Continue"));
        ConsoleBarElement::setOkayIconVisible(screen.mpBar, false);
        ConsoleBarElement::setTopButtonIconVisible(screen.mpBar, false);
        step("Continue shown, the OK and Top icons hidden");
        ConsoleBarElement::setOkayEnabled(screen.mpBar, true);
        ConsoleBarElement::setTopButtonEnabled(screen.mpBar, false);
        ConsoleBarElement::setOkVisible(screen.mpBar, false);
        step("OK enabled and hidden, Top disabled");
        // Contexts 0 and 1 are still pushed from the earlier steps, so it takes two pops to leave
        // nobody in control.
        map->popContext();
        map->popContext();
        step("no player in control");
        room.frames(trace, 2);
        // Published once with nobody in control and once after pad 1 takes over, both before the
        // next frame.
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientEvent_onForcedBackToMainMenu"));
        map->pushContext(1);
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientEvent_onForcedBackToMainMenu"));
        step("pad 1 takes control, then the forced return to the main menu");
        room.frames(trace, 2);
    }
    // Pairs with create() above, and comes after the block so that the card and the bar are gone
    // first.
    S::InputMap::destroy();
    G::ActorHelpers::clearLocalPlayers();
    trace.line("end");
}

} // namespace Kiv::Testing
