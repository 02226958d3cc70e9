/*
 * Keeps a matchmaking search tied to the life of the popup's controller. The constructor builds
 * the view, subscribes to the client event bus, starts the search and schedules the tick; the
 * destructor cancels the ticket and takes the registrations back. In between, bus events dismiss
 * the popup, cancel the ticket or show an error, and the tick moves the view's counter on.
 */
#include "Client/Views/Multiplayer/MultiplayerFindRunPopupMC.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

// Shows a message with an OK button and tags it with the name and the name's hash. The result is
// null when there is no popup manager or it yields no popup.
Kiv::UI::Popup* showNamed(const char* name, const char* textKey, const Kiv::UI::PopupCallback& button)
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return nullptr;
    Kiv::UI::Popup* popup = popups->showMessage("", Kiv::Base::getLocalizedText(hashFnv1a(textKey)).str(),
                                                Kiv::Base::getLocalizedText(hashFnv1a("UI_BUTTON_OK")).str(), button,
                                                true);
    if (popup) {
        popup->setId(hashFnv1a(name));
        popup->setIdentifier(name);
        if (Kiv::UI::PopupContent* content = popup->content())
            content->setButton(2, "", {}, true);
    }
    KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerFindRunPopupMC: popup %s", name);
    return popup;
}

} // namespace

MultiplayerFindRunPopupMC::MultiplayerFindRunPopupMC()
{
    setViewController(std::make_unique<MultiplayerFindRunPopupVC>(this));
    publishScreenEnter(kAnalyticsName);
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.subscribe(
        this, kEventMatchAllocated, +[](void* self) { static_cast<MultiplayerFindRunPopupMC*>(self)->dismiss(); }, 0,
        kSubscriber, "onCloseRequested");
    bus.subscribe(
        this, kEventPreGlobalBackClicked, +[](void*, int32_t) { QueueingModel::cancelTicket(); }, 0, kSubscriber,
        "clientevent_onPreGlobalBackClicked");
    // The unary plus turns the captureless lambda into a plain function pointer, so one handler
    // can serve both failure events; the controller comes back through self.
    const auto errors = +[](void* self, int32_t status) {
        static_cast<MultiplayerFindRunPopupMC*>(self)->handlePlatformQueueErrors(status);
    };
    bus.subscribe(this, kEventMatchTicketCreateFailed, errors, 0, kSubscriber, "handlePlatformQueueErrors");
    bus.subscribe(this, kEventMatchTicketPollFailed, errors, 0, kSubscriber, "handlePlatformQueueErrors");
    // Started after the subscriptions, so an event published during this call already finds its
    // handler.
    QueueingModel::findRun(0);
    C::Scheduler::schedule(C::Callable::fromFunction(&onTick, this), nullptr, true, 0.0f);
}

MultiplayerFindRunPopupMC::~MultiplayerFindRunPopupMC()
{
    // The model may already be gone when the popup is torn down, hence the check before the ticket
    // is cancelled.
    if (QueueingModel::exists())
        QueueingModel::cancelTicket();
    // The bus and the scheduler hold a raw pointer to this object, so both registrations must go
    // before it does. The view holds one too, and with a null model its click handlers do nothing.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    publishScreenClosed(kAnalyticsName);
    C::Scheduler::cancelAllFor(this);
    if (MultiplayerFindRunPopupVC* own = view())
        own->setModel(nullptr);
}

void MultiplayerFindRunPopupMC::onTick(void* self, void* elapsed)
{
    // The scheduler's argument is read as a pointer to seconds in a double; null counts as no time
    // passed.
    const double seconds = elapsed ? *static_cast<const double*>(elapsed) : 0.0;
    static_cast<MultiplayerFindRunPopupMC*>(self)->tick(float(seconds));
}

void MultiplayerFindRunPopupMC::tick(float seconds)
{
    mAccumulator += seconds;
    if (mAccumulator < 1.0f)
        return;
    // Starts again from zero: two ticks of 0.6 s reach 1.2, advance the label once and drop the
    // 0.2. A single tick of 2.5 s is one step as well.
    mAccumulator = 0.0f;
    if (MultiplayerFindRunPopupVC* own = view())
        own->advanceElapsed();
}

void MultiplayerFindRunPopupMC::dismiss()
{
    // Finds the popup by its view's node, so it does nothing once the manager, the view or the
    // node is missing. The ticket is left to the destructor or to cancelSearch.
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    MultiplayerFindRunPopupVC* own = view();
    if (popups && own && own->getView())
        popups->dismissPopup(own->getView());
}

void MultiplayerFindRunPopupMC::cancelSearch()
{
    QueueingModel::cancelTicket();
    dismiss();
}

void MultiplayerFindRunPopupMC::handlePlatformQueueErrors(int32_t status)
{
    if (status == 401) {
        Kiv::UI::PopupCallback home;
        // A plain function that captures nothing, so it asks for the top popup when the button is
        // pressed and sends the screen request from that popup's content node.
        home.mpFunction = +[](void*) {
            Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
            if (Kiv::UI::Popup* top = popups ? popups->topPopupObject() : nullptr)
                requestScreen(top->contentNode(), OutOfGameScreen::MainMenu, nullptr);
        };
        showNamed("Popup_Failed_Session_Expired", "UI_CLIENT_SESSION_EXPIRED", home);
        return;
    }
    showNamed("Popup_Find_Run_Ticket_Error", "UI_MATCH_UNEXPECTED_JOIN_ERROR", {});
    dismiss();
}

} // namespace Kiv::Solvane
