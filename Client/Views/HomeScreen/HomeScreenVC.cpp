/*
 * Turns events from the home screen's layout, the gamepad and the client event bus into calls on
 * one listener, and owns the co-op selector laid over the view. The constructor attaches the
 * timer, the bus subscription and the view's listeners, and the destructor takes them off again.
 * Two jobs are put off on purpose: closing the selector only marks it until the next layout
 * deletes it, and a language change registers an updater that reloads later. The top state kept by
 * the visibility handler decides whether Play and the gamepad's news button act.
 */
#include "Client/Views/HomeScreen/HomeScreenVC.h"

#include "Client/App/HostHooks.h"
#include "Client/Views/CoopSelector/CoopSelector.h"
#include "Client/Views/Screens/FlatScreenView.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Control.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivServices/Services.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cstdint>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// The handlers bound by event name on the view.
enum Handler : uint64_t {
    kDebugPlay,
    kCoop,
    kMultiplayer,
    kSaveSlots,
    kNews,
    kArtBook,
    kSettings,
    kStats,
    kGameCenter,
    kDiscord,
    kQuitGame,
    kLocalCoop,
    kOnlineCoop,
    kWishlist,
    kLetMeIn,
    kLetMeInSelect,
};

struct HandlerName {
    const char* mpName;
    Handler mHandler;
};

// The constructor and destructor both walk this table, so an entry added here is attached and
// removed without further code, but needs its own case in onHandler. The enum value travels as the
// listener's user value: "OnNewsClicked" arrives as 4, which is kNews, and opens the news.
constexpr HandlerName kHandlers[] = {
    {"OnDebugPlayClicked", kDebugPlay}, {"OnCoopClicked", kCoop},   {"OnMultiplayerClicked", kMultiplayer},
    {"OnSaveSlotsClicked", kSaveSlots}, {"OnNewsClicked", kNews}, {"OnArtBookDLCClicked", kArtBook},
    {"OnSettingsClicked", kSettings},   {"OnStatsClicked", kStats},
    {"OnGameCenterClicked", kGameCenter}, {"OnDiscordClicked", kDiscord}, {"OnQuitGameClicked", kQuitGame},
    {"OnLocalCoopClicked", kLocalCoop}, {"OnOnlineCoopClicked", kOnlineCoop},
    {"OnWishlistClicked", kWishlist},   {"OnLetMeInClicked", kLetMeIn}, {"OnLetMeInSelectClicked", kLetMeInSelect},
};

} // namespace

HomeScreenVC::HomeScreenVC(Listener* listener) : mpListener(listener)
{
    if (Kiv::UI::UIMLDocumentManager::get())
        setLayout(kLayoutPath);
    // Tests the document rather than the manager, so the flat rectangle also covers a layout that
    // did not load.
    if (!document())
        fillFlatScreenView(*this, kColour);
    bindPlay();
    pushDebugFlag();
    C::Scheduler::schedule(C::Callable::fromFunction(&HomeScreenVC::onFirstFocusDue, this), nullptr, false,
                           kFirstFocusSeconds);
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a("clientevent_onLanguageChanged"),
                                         &HomeScreenVC::onLanguageChanged, 0, "HomeScreenVC", "onLanguageChanged");
    if (Kiv::UI::ControllerView* view = getView()) {
        // These listeners sit on the view itself, not on nodes of the document, which is why
        // onAfterReload binds only the Play button again.
        view->addListener(C::EVENT_VISIBILITY_CHANGED, C::EventHandler::member<&HomeScreenVC::onVisibility>(this));
        view->addListener(Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED,
                          C::EventHandler::member<&HomeScreenVC::onGamepadButton>(this));
        for (const HandlerName& handler : kHandlers)
            view->addListener(C::eventIdFromName(handler.mpName),
                              C::EventHandler::member<&HomeScreenVC::onHandler>(this), uint64_t(handler.mHandler));
    }
    // The platform's status: slot 4 cleared, then playing solo in the main
    // menu.
    Kiv::Services::serviceGameConnectPostCode(kStatusClearedSlot);
    Kiv::Services::serviceGameConnectPost(kStatusModeSlot, "$StatusSolo");
    Kiv::Services::serviceGameConnectPost(kStatusPlaceSlot, "$MainMenu");
}

HomeScreenVC::~HomeScreenVC()
{
    // The same function and object pair as in the constructor names the timer to cancel. Without
    // this, a view destroyed within its first half second could still be called.
    C::Scheduler::cancel(C::Callable::fromFunction(&HomeScreenVC::onFirstFocusDue, this));
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // Drops a language reload that is registered but has not run yet.
    C::cancelUpdatersFor(this);
    // Deletes at once instead of marking, since this view gets no later layout to finish the
    // removal.
    deleteCoopSelector();
    if (Kiv::UI::ControllerView* view = getView()) {
        view->removeListeners(C::EVENT_VISIBILITY_CHANGED);
        view->removeListeners(Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED);
        for (const HandlerName& handler : kHandlers)
            view->removeListeners(C::eventIdFromName(handler.mpName));
    }
}

void HomeScreenVC::onAfterReload()
{
    bindPlay();
    pushDebugFlag();
    // Before the first focus has run, the timer is still due and will apply it to the new
    // document, so nothing is done early here.
    if (mbFocusApplied)
        applyFirstFocus();
    if (mpListener)
        mpListener->refreshValues();
}

void HomeScreenVC::onLanguageChanged(void* self)
{
    auto* view = static_cast<HomeScreenVC*>(self);
    // Several language changes before the reload runs end in a single reload.
    if (view->mbReloadPending)
        return;
    // The flag is set only when the updater was accepted; otherwise the next language change can
    // try again.
    if (C::registerUpdater(new C::OnceUpdater<HomeScreenVC, &HomeScreenVC::reloadForLanguage>(view)))
        view->mbReloadPending = true;
}

void HomeScreenVC::reloadForLanguage()
{
    // Cleared before the reload, so a language change arriving during it can register another one.
    mbReloadPending = false;
    reload();
}

void HomeScreenVC::pushDebugFlag()
{
    const bool debug = false;
    setValue("IsDebug", &debug, Kiv::RTTI::typeOf<bool>());
}

void HomeScreenVC::onFirstFocusDue(void* self, void*) { static_cast<HomeScreenVC*>(self)->applyFirstFocus(); }

bool HomeScreenVC::applyFirstFocus()
{
    if (!document())
        return false;
    if (auto* button = dynamic_cast<Kiv::UI::Control*>(findNamedNode(kMultiplayerButtonHash)))
        button->setState(Kiv::UI::kStateSelectedUp, 0);
    if (C::LayoutNode* indicator = findNamedNode(kActivityIndicatorHash)) {
        Kiv::UI::setNodeVisible(indicator, false);
        indicator->stopAllActions();
    }
    // Set once a document exists, even if neither element was found in it; from then on each
    // reload applies the focus again.
    mbFocusApplied = true;
    return true;
}

bool HomeScreenVC::hasPlayButton() const
{
    // A node of that name that is not a push button counts as missing, the same test bindPlay
    // makes.
    return dynamic_cast<Kiv::UI::PushButton*>(findNamedNode(Kiv::Base::hashFnv1a(kPlayButtonName))) != nullptr;
}

void HomeScreenVC::bindPlay()
{
    if (auto* button = dynamic_cast<Kiv::UI::PushButton*>(findNamedNode(Kiv::Base::hashFnv1a(kPlayButtonName))))
        button->addListener(Kiv::UI::EVENT_COMMAND_CLICK, C::EventHandler::member<&HomeScreenVC::onPlayClicked>(this));
}

bool HomeScreenVC::clickPlay()
{
    if (!mpListener || !mbIsTop)
        return false;
    mpListener->onPlay(false);
    return true;
}

void HomeScreenVC::onPlayClicked(C::Event&, uint64_t) { clickPlay(); }

void HomeScreenVC::onVisibility(C::Event& event, uint64_t)
{
    // The event's data pointer is not an address here: its lowest bit is the flag. Data of 1 means
    // visible, 0 means hidden.
    const bool visible = (reinterpret_cast<uintptr_t>(event.getData()) & 1u) != 0;
    setValue("IsTop", &visible, Kiv::RTTI::typeOf<bool>());
    // Stored before the listener is told, so a listener that asks isTop() during the call gets the
    // new state.
    mbIsTop = visible;
    if (!visible)
        closeCoopSelector();
    if (mpListener)
        mpListener->onVisibilityChanged(visible);
}

} // namespace Kiv::Solvane

namespace Kiv::Solvane {

void HomeScreenVC::onHandler(C::Event&, uint64_t handler)
{
    if (!mpListener)
        return;
    switch (Handler(handler)) {
    case kDebugPlay:
        // Goes straight to the listener, so the top-screen test in clickPlay does not apply to
        // this event.
        mpListener->onPlay(true);
        break;
    case kCoop:
        showCoopSelector();
        break;
    case kLocalCoop:
        // The close succeeds only for a selector that is open and not yet marked, so a second
        // click before the next layout does not start co-op twice.
        if (closeCoopSelector())
            mpListener->onCoop();
        break;
    case kOnlineCoop:
        if (closeCoopSelector())
            mpListener->onMultiplayer();
        break;
    case kMultiplayer:
        mpListener->onMultiplayer();
        break;
    case kSaveSlots:
        mpListener->openSaveSlots();
        break;
    case kNews:
        mpListener->openNews();
        break;
    case kArtBook:
        mpListener->openArtBook();
        break;
    case kSettings:
        mpListener->openSettings();
        break;
    case kStats:
        mpListener->openStats();
        break;
    case kGameCenter:
        mpListener->openGameCenter();
        break;
    case kDiscord:
        mpListener->openCommunityLink();
        break;
    case kQuitGame:
        mpListener->quitGame();
        break;
    case kWishlist:
        mpListener->onWishlist();
        break;
    case kLetMeIn:
        mpListener->onLetMeIn();
        break;
    case kLetMeInSelect:
        mpListener->onLetMeInSelect();
        break;
    }
}

void HomeScreenVC::onGamepadButton(C::Event& event, uint64_t)
{
    // The type test has to come before the cast below, which is unchecked.
    if (!mpListener || !mbIsTop || !event.isType(Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED))
        return;
    if (static_cast<const Kiv::UI::InputButtonEvent&>(event).mButton != Kiv::Input::GAMEPAD_BUTTON_TOP)
        return;
    const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // While a popup is up, the button press is left without effect here.
    if (popups && popups->hasPopup())
        return;
    mpListener->openNews();
}

} // namespace Kiv::Solvane

namespace Kiv::Solvane {

bool HomeScreenVC::showCoopSelector()
{
    C::LayoutNode* view = getView();
    if (!view)
        return false;
    if (mpCoopSelector) {
        // A selector still waiting for removal is taken back by clearing its mark; its backdrop
        // listener and place in the view are still there, so nothing is built again. One that is
        // open and unmarked gives false.
        if (!mbCoopSelectorClosing)
            return false;
        mbCoopSelectorClosing = false;
        return true;
    }
    mpCoopSelector = new CoopSelector();
    if (C::RectNode* backdrop = mpCoopSelector->backdrop())
        backdrop->addListener(Kiv::UI::EVENT_TOUCH_RELEASED,
                              C::EventHandler::member<&HomeScreenVC::onCoopBackdrop>(this));
    mpCoopSelector->setSizePair(view->getSize());
    view->addChild(mpCoopSelector, true);
    // Asks for a layout pass, because the panel gets its position in onAfterLayout and not here.
    view->invalidateLayout(false);
    traceLine("menus co-op selector shown");
    return true;
}

bool HomeScreenVC::closeCoopSelector()
{
    if (!mpCoopSelector || mbCoopSelectorClosing)
        return false;
    // Only marks, because the call can come from the selector's own backdrop; deleting now would
    // destroy the node whose event is still being handled.
    mbCoopSelectorClosing = true;
    if (C::LayoutNode* view = getView())
        view->invalidateLayout(false);
    return true;
}

void HomeScreenVC::onCoopBackdrop(C::Event&, uint64_t) { closeCoopSelector(); }

void HomeScreenVC::deleteCoopSelector()
{
    if (!mpCoopSelector)
        return;
    // Detached before the delete, so the view is not left with a pointer to a dead child.
    if (mpCoopSelector->mpParent)
        mpCoopSelector->removeFromParent(false);
    delete mpCoopSelector;
    // Null and unmarked is the state showCoopSelector needs to build a new selector.
    mpCoopSelector = nullptr;
    mbCoopSelectorClosing = false;
    traceLine("menus co-op selector removed");
}

void HomeScreenVC::onAfterLayout()
{
    if (!mpCoopSelector)
        return;
    // Removal comes first, so a marked selector is never placed again.
    if (mbCoopSelectorClosing) {
        deleteCoopSelector();
        return;
    }
    C::LayoutNode* view = getView();
    if (!view)
        return;
    // Over everything the view holds, a reloaded document included.
    if (mpCoopSelector->mpParent != view || mpCoopSelector->mpNextSibling) {
        // A next sibling means another child was added after the selector. Taking it out and
        // adding it again makes it the last child; when it is already last, the tree is left
        // alone.
        if (mpCoopSelector->mpParent)
            mpCoopSelector->removeFromParent(false);
        view->addChild(mpCoopSelector, true);
    }
    mpCoopSelector->setSizePair(view->getSize());
    mpCoopSelector->invalidateLayout(false);
    auto* button = dynamic_cast<C::LayoutNode*>(findNamedNode(Kiv::Base::hashFnv1a(kCoopButtonName)));
    // Without the button, the panel keeps the spacing it had before.
    if (!button || !button->mpParent)
        return;
    // The button's top left corner is first expressed in its parent's space, then converted to the
    // view's, so containers nested in between are accounted for.
    const Kiv::Math::Vector2 topLeft =
        C::Node::convertPoint(button->normalizedToParent({0.0f, 0.0f}), button->mpParent, view);
    // A button at x 100 and y 40 with a width of 60 gives 100 + 20 + 30, so the panel starts at
    // 150, 40.
    mpCoopSelector->setSpacing(topLeft.x + kCoopSelectorGap + button->getSize().x / 2.0f, topLeft.y);
}

} // namespace Kiv::Solvane
