/*
 * Drives the multiplayer lobby by turning clicks, client bus events and timers into screen
 * requests, popups and view updates. Joining by PIN takes two steps: onRequestJoinPin checks the
 * PIN, stores the origin and asks for match info, and a later event runs
 * onMatchScreenRequestSuccess or onMatchScreenRequestFailed, which read that origin and reset it.
 * Popup buttons are plain functions without a controller pointer, so they reach the lobby through
 * the bus or a file-level pointer. The constructor registers the lobby with the connect service,
 * the bus and the scheduler, and the destructor undoes this.
 */
#include "Client/Views/Multiplayer/MultiplayerMC.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/Models/ClientSessionInfo.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Views/Multiplayer/MultiplayerFindRunPopupMC.h"
#include "Client/Views/Multiplayer/MultiplayerPINPopupMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "Common/Helpers/DataSymbols.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

// Published by the lobby's own popup buttons and answered by the subscriptions in its constructor.
// A button pressed after the lobby is destroyed therefore finds none of its handlers.
constexpr uint32_t kEventBack = hashFnv1a("clientevent_multiplayer_back");
constexpr uint32_t kEventJoinFailed = hashFnv1a("clientevent_multiplayer_join_failed");
constexpr uint32_t kEventJoinRun = hashFnv1a("clientevent_join_multiplayer_run");
constexpr const char* kDefaultSkin = "Skin_Hero_Zevrakin";

void collectPings(std::map<std::string, int>& pings) { ClientNetworkPing::getLatencies(pings); }

// A missing session counts as not expired.
bool sessionExpired()
{
    const ClientSessionInfo* session = MultiPlayerModel::getSession();
    return session && session->isExpired();
}

const MultiplayerMC::Probes kClientProbes{&collectPings, &sessionExpired};

// The lobby that exists, for the buttons of its popups.
MultiplayerMC* gpLobby = nullptr;

// Checks at press time that a lobby with a view still exists, because the popup may outlast the
// lobby that opened it.
void requestMainMenu(void*)
{
    if (gpLobby && gpLobby->view())
        requestScreen(gpLobby->view()->getView(), OutOfGameScreen::MainMenu, nullptr);
}
const MultiplayerMC::Probes* gpProbes = &kClientProbes;

// The payload has exactly the argument types of the call, which is why callers spell them out, as
// with uint32_t(1) or the cast to a const HeroSkinList pointer.
template <typename... Args>
void publishTo(uint32_t event, Args... args)
{
    Kiv::Base::gClientEventBus.publish(event, args...);
}

// The skin name of the saved hero (a symbol's hash); the default without one.
std::string skinOfHero(uint32_t hero)
{
    const DataSymbols::SymbolRecord* record = DataSymbols::findBySymbolHash(hero);
    return record ? record->mpPlainName : kDefaultSkin;
}

} // namespace

// Null brings the client's probes back, so gpProbes can be dereferenced unchecked. A single entry
// may still be null and is tested before its call. Just the pointer is stored, so the record must
// outlive its use here.
void MultiplayerMC::setProbes(const Probes* probes) { gpProbes = probes ? probes : &kClientProbes; }

MultiplayerMC::MultiplayerMC()
{
    // The view has to exist first, since the crossplay and ping updates at the end of this
    // constructor write to it.
    setViewController(std::make_unique<MultiplayerVC>(this));
    gpLobby = this;
    Kiv::Services::serviceGameConnectAddListener(this);
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.subscribe(
        this, hashFnv1a(kEventRequestJoinPinName),
        +[](void* self, const char* pin, uint32_t origin) {
            static_cast<MultiplayerMC*>(self)->onRequestJoinPin(pin, origin);
        },
        0, kSubscriber, "onRequestJoinPin");
    bus.subscribe(
        this, kEventMatchStateUpdated, +[](void* self) { static_cast<MultiplayerMC*>(self)->onMatchScreenRequestSuccess(); },
        0, kSubscriber, "onMatchScreenRequestSuccess");
    bus.subscribe(
        this, kEventMatchStateFailed,
        +[](void* self, int32_t status) { static_cast<MultiplayerMC*>(self)->onMatchScreenRequestFailed(status); }, 0,
        kSubscriber, "onMatchScreenRequestFailed");
    bus.subscribe(
        this, kEventDuplicatedSessionDetected,
        +[](void* self) { static_cast<MultiplayerMC*>(self)->onDuplicatedSessionDetected(); }, 0, kSubscriber,
        "onDuplicatedSessionDetected");
    bus.subscribe(
        this, kEventMatchAllocateFailed,
        +[](void* self, const void*) { static_cast<MultiplayerMC*>(self)->onMatchAllocateFailed(); }, 0, kSubscriber,
        "onMatchAllocateFailed");
    bus.subscribe(
        this, kEventMatchAllocated, +[](void* self) { static_cast<MultiplayerMC*>(self)->onAllocateSuccess(); }, 0,
        kSubscriber, "selectCharacterOnAllocateSuccess");
    bus.subscribe(
        this, kEventBack, +[](void* self) { static_cast<MultiplayerMC*>(self)->onBackClicked(); }, 0, kSubscriber,
        "onBackClicked");
    bus.subscribe(
        this, kEventJoinFailed, +[](void* self) { static_cast<MultiplayerMC*>(self)->showPinPopup(false); }, 0,
        kSubscriber, "onJoinFailed");
    bus.subscribe(
        this, kEventJoinRun, +[](void* self) { static_cast<MultiplayerMC*>(self)->onJoinMultiplayerRun(); }, 0,
        kSubscriber, "onJoinMultiplayerRun");
    // The payload is ignored: the start of a game mode locks the buttons whatever its arguments.
    // The rejoin in onMatchScreenRequestSuccess publishes the same event and so locks them too;
    // onMatchAllocateFailed unlocks them.
    bus.subscribe(
        this, kEventClickPlayGameMode,
        +[](void* self, uint32_t, uint32_t, uint32_t, const HeroSkinList*, uint32_t) {
            if (MultiplayerVC* own = static_cast<MultiplayerMC*>(self)->view())
                own->lockButtons();
        },
        0, kSubscriber, kClickPlayGameModeName);
    publishScreenEnter(kAnalyticsName);
    // Both run once here so that the view need not wait for the first timer interval.
    updateCrossplayStatus();
    pingUpdate();
    C::Scheduler::schedule(C::Callable::fromFunction(&onPingTimer, this), nullptr, true, kPingSeconds);
    C::Scheduler::schedule(C::Callable::fromFunction(&onSessionTimer, this), nullptr, true, kSessionCheckSeconds);
}

MultiplayerMC::~MultiplayerMC()
{
    // If another lobby was built before this one is destroyed, the pointer already names that one
    // and must stay.
    if (gpLobby == this)
        gpLobby = nullptr;
    // The service, the bus and the scheduler hold raw pointers to this object, and so does the
    // view as its listener; each is cleared before the object goes.
    Kiv::Services::serviceGameConnectForgetListener(this);
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    publishScreenClosed(kAnalyticsName);
    C::Scheduler::cancelAllFor(this);
    if (MultiplayerVC* own = view())
        own->setListener(nullptr);
}

// Callers pass the address of a local record, which is valid only until this call returns, so a
// receiver must not keep the pointer.
void MultiplayerMC::request(uint32_t kind, void* record)
{
    if (MultiplayerVC* own = view())
        requestScreen(own->getView(), kind, record);
}

// A null button leaves OK without an action of its own. With closable false the player has just
// OK, as for the session errors whose button leads to the main menu.
void MultiplayerMC::showLobbyPopup(const char* name, const char* textKey, void (*button)(void*), bool closable)
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    Kiv::UI::PopupCallback action;
    action.mpFunction = button;
    Kiv::UI::Popup* popup = popups->showMessage("", Kiv::Base::getLocalizedText(hashFnv1a(textKey)).str(),
                                                Kiv::Base::getLocalizedText(hashFnv1a("UI_BUTTON_OK")).str(), action,
                                                true);
    if (!popup)
        return;
    popup->setId(hashFnv1a(name));
    popup->setIdentifier(name);
    // The close button only closes (or is hidden).
    if (Kiv::UI::PopupContent* content = popup->content())
        content->setButton(2, "", {}, closable);
    KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerMC: popup %s", name);
}

void MultiplayerMC::onCreateMatchClicked()
{
    // The order sets the priority: with both a save conflict and a run in progress, the conflict
    // screen comes up and the run is not offered. Hero selection is reached when neither applies.
    if (ProgressionModel::hasConflict()) {
        request(OutOfGameScreen::SaveConflict, nullptr);
        return;
    }
    if (ProgressionModel::currentGameState().hasRunInProgress()) {
        ResumeRunOnlineRequest record{kPlayModeHost};
        request(OutOfGameScreen::ResumeRunOnline, &record);
        return;
    }
    SelectCharacterOnlineRequest record{kPlayModeHost, 0};
    request(OutOfGameScreen::SelectCharacterOnline, &record);
}

void MultiplayerMC::onBackClicked() { request(OutOfGameScreen::Back, nullptr); }

void MultiplayerMC::onInviteFriendsClicked() { MultiPlayerModel::shareInviteLink(); }

void MultiplayerMC::showPinPopup(bool clear)
{
    if (ProgressionModel::hasConflict()) {
        request(OutOfGameScreen::SaveConflict, nullptr);
        return;
    }
    ScreenPopup<MultiplayerPINPopupMC>* popup = presentScreenPopup<MultiplayerPINPopupMC>(true, true, false);
    if (!popup)
        return;
    // Counts popups that were really presented; a save conflict or a failed presentation returns
    // earlier.
    ++mPinPopups;
    KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerMC: PIN popup (clear %u)", unsigned(clear));
    // The controller comes with the popup, so the clear flag can be passed on only after
    // presenting it.
    popup->controller()->prepare(clear);
}

void MultiplayerMC::showFindRunPopup()
{
    // Checked before presenting, because the popup's controller starts matchmaking in its
    // constructor.
    if (ProgressionModel::hasConflict()) {
        request(OutOfGameScreen::SaveConflict, nullptr);
        return;
    }
    if (presentScreenPopup<MultiplayerFindRunPopupMC>(true, true, false))
        KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerMC: find-run popup");
}

// An open find-run popup subscribes to the same event and dismisses itself, while the lobby moves
// on to hero selection.
void MultiplayerMC::onAllocateSuccess()
{
    SelectCharacterOnlineRequest record{kPlayModeMatchmaking, 0};
    request(OutOfGameScreen::SelectCharacterOnline, &record);
}

void MultiplayerMC::onJoinMultiplayerRun()
{
    KIV_LOG(Kiv::Base::kLogInfo, "[DROPIN] onJoinMultiplayerRun");
    SelectCharacterOnlineRequest record{kPlayModeJoin, 0};
    request(OutOfGameScreen::SelectCharacterOnline, &record);
}

void MultiplayerMC::onRequestJoinPin(const char* pin, JoinPinOrigin origin)
{
    // Null is tested first because a std::string must not be built from it. A null PIN or one of
    // the wrong length, such as "12345", falls through to the popup at the end and leaves the
    // pending origin as it was.
    if (!pin) {
        KIV_LOG(Kiv::Base::kLogWarning, "[DROPIN] PIN is null.");
    } else if (std::string(pin).size() != 6) {
        KIV_LOG(Kiv::Base::kLogWarning, "[DROPIN] Bad PIN '%s'. Expected length == 6", pin);
    } else {
        KIV_LOG(Kiv::Base::kLogInfo, "[DROPIN] Requesting match info for pin '%s'.", pin);
        Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        // A busy display that is already up is left alone.
        if (popups && !popups->isBusy())
            popups->showBusy(Kiv::Base::getLocalizedText(hashFnv1a("UI_MATCH_REQUESTING_INFO")).str());
        // Stored before the request goes out, so an answer that arrives during the call already
        // finds its origin.
        mPendingOrigin = origin;
        traceLine("lobby match info requested for PIN %s, origin %u", pin, unsigned(origin));
        QueueingModel::requestMatchInfoByPin(pin);
        return;
    }
    showLobbyPopup("Request_Math_Info_Bad_Pin", "UI_MATCH_PIN_FAILED", nullptr, true);
}

void MultiplayerMC::onMatchScreenRequestSuccess()
{
    // No origin means that this lobby has no PIN request open, so the state update is not an
    // answer to one and must not change the screen.
    if (mPendingOrigin == JoinPinOriginNone) {
        KIV_LOG(Kiv::Base::kLogWarning, "[DROPIN] onMatchScreenRequestSuccess MatchInfoRequestNone");
        return;
    }
    // Copied and reset before acting, so each return below leaves no request pending and a
    // repeated state update stops at the check above.
    const JoinPinOrigin origin = mPendingOrigin;
    mPendingOrigin = JoinPinOriginNone;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
    const MatchPlayers* players = QueueingModel::getPlayers();
    // Tested before the origin, so a rejoin is turned away from a full match as well. A missing
    // player list does not count as full.
    if (players && players->size() >= kMatchFullPlayers) {
        showLobbyPopup("Popup_Match_Full", "UI_MATCH_FULL", nullptr, true);
        return;
    }
    // A rejoin skips hero selection and starts at once with the skin of the hero in the saved run.
    if (origin == JoinPinOriginStoredPin) {
        HeroSkinList skins;
        skins.add(skinOfHero(ProgressionModel::currentGameState().mRun.mHero));
        KIV_LOG(Kiv::Base::kLogInfo, "[DROPIN] rejoin with %s", skins[0].c_str());
        // The skin list lives on this stack frame, so subscribers may read it only while the event
        // is being published.
        publishTo(kEventClickPlayGameMode, kRejoinGameMode, uint32_t(1), uint32_t(1),
                  static_cast<const HeroSkinList*>(&skins), kPlayModeJoin);
        return;
    }
    const MatchInfo* info = QueueingModel::getMatchInfo();
    if (!info) {
        KIV_LOG(Kiv::Base::kLogError, "[DROPIN] onMatchScreenRequestSuccess missing GameInfo.");
        showLobbyPopup("Popup_Match_Unexpected_Join_Error_Retry", "UI_MATCH_UNEXPECTED_JOIN_ERROR", nullptr, true);
        return;
    }
    // A crossplay match goes straight on to hero selection. Otherwise OK in the warning publishes
    // kEventJoinRun, which leads to the same method, while the close button carries no action and
    // the join goes no further.
    if (info->mCrossPlay) {
        onJoinMultiplayerRun();
        return;
    }
    showLobbyPopup("Popup_Match_With_Crossplay_Disabled", "UI_WARNING_CROSSPLAY_DISABLED",
                   +[](void*) { publishTo(kEventJoinRun); }, true);
}

void MultiplayerMC::onMatchScreenRequestFailed(int32_t status)
{
    if (mPendingOrigin == JoinPinOriginNone)
        return;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
    // The back button leaves the lobby, and retry reopens the PIN popup without clearing it.
    const auto back = +[](void*) { publishTo(kEventBack); };
    const auto retry = +[](void*) { publishTo(kEventJoinFailed); };
    // Specific statuses win over the origin. A 409 blames the host's crossplay setting when the
    // player's own is on, and the player's when it is off. A 404 depends on the origin: a stored
    // PIN or a deep link gets the expired message with a plain OK, a typed PIN gets a retry.
    if (status >= 500)
        showLobbyPopup("Popup_Pin_Client_Incompatible", "UI_MATCH_CLIENT_INCOMPATIBLE", back, true);
    else if (status == 409 && ClientSettings::crossPlatformEnabled())
        showLobbyPopup("Popup_Host_Crossplay_Disabled", "UI_ERROR_HOST_CROSSPLAY_DISABLED", retry, true);
    else if (status == 409)
        showLobbyPopup("Popup_Player_Crossplay_Disabled", "UI_ERROR_CLIENT_CROSSPLAY_DISABLED", retry, true);
    else if (status == 403)
        showLobbyPopup("Popup_Pin_Invalid", "UI_MATCH_INVALID_CLIENT", retry, true);
    else if (mPendingOrigin == JoinPinOriginStoredPin || mPendingOrigin == JoinPinOriginDeepLink)
        showLobbyPopup("Popup_Pin_Deeplink_Expired", "UI_MATCH_PIN_NOT_AVAILABLE", nullptr, true);
    else if (mPendingOrigin == JoinPinOriginPinEntry)
        showLobbyPopup("Popup_Pin_Invalid", "UI_MATCH_PIN_FAILED", retry, true);
    // Reset last, because the branches above still read it.
    mPendingOrigin = JoinPinOriginNone;
}

void MultiplayerMC::onDuplicatedSessionDetected()
{
    // A join may be waiting behind the busy display, which has to go before the message is shown.
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
    showLobbyPopup("Popup_Failed_Session_Duplicated", "UI_SESSION_DUPLICATED", &requestMainMenu, false);
    publishTo(kEventAnalyticsRecoverableError, "multiplayer_duplicated_session_error");
}

void MultiplayerMC::onMatchAllocateFailed()
{
    // Undoes the lock set when the game mode was started, so the player can try again.
    if (MultiplayerVC* own = view())
        own->unlockButtons();
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
    showLobbyPopup("Popup_Match_Allocate_Failed", "UI_MATCH_ALLOCATE_FAILED", nullptr, true);
}

void MultiplayerMC::checkSessionExpired()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // The timer keeps calling this while the session stays expired. The first call shows the
    // popup, and later ones see it and return, so messages do not pile up and the analytics event
    // is not repeated meanwhile.
    if ((popups && popups->hasPopup()) || !gpProbes->mpSessionExpired || !gpProbes->mpSessionExpired())
        return;
    if (popups)
        popups->hideBusy();
    showLobbyPopup("Popup_Failed_Session_Expired", "UI_CLIENT_SESSION_EXPIRED", &requestMainMenu, false);
    publishTo(kEventAnalyticsRecoverableError, "multiplayer_expired_session_error");
}

void MultiplayerMC::updateCrossplayStatus()
{
    KIV_LOG(Kiv::Base::kLogInfo, "[MultiplayerMC::updateCrossplayStatus]");
    const bool available = Kiv::Services::serviceGameConnectIsCrossPlayAvailable();
    // Needs both the platform's privilege and the player's setting: with the privilege granted but
    // the setting off, the view is told false. Availability is passed separately.
    const bool enabled = Kiv::Services::serviceGameConnectHasCrossPlayPrivileges() && ClientSettings::crossPlatformEnabled();
    if (MultiplayerVC* own = view())
        own->setIsCrossplayEnabled(available, enabled);
}

void MultiplayerMC::onEnableCrossplayClicked()
{
    KIV_LOG(Kiv::Base::kLogInfo, "[MultiplayerMC::onEnableCrossplayClicked]");
    // With the privilege the setting is switched on at once. Without it the platform is asked, and
    // the refresh below shows the state as it stands until the answer arrives.
    if (Kiv::Services::serviceGameConnectHasCrossPlayPrivileges())
        ClientSettings::setCrossPlatformEnabled(true);
    else
        Kiv::Services::serviceGameConnectRequestCrossPlayPrivileges();
    updateCrossplayStatus();
}

void MultiplayerMC::onCrossPlayPrivilegesSuccess()
{
    KIV_LOG(Kiv::Base::kLogInfo, "[MultiplayerMC::onCrossPlayPrivilegesSuccess]");
    ClientSettings::setCrossPlatformEnabled(true);
    // The view is refreshed by a single undelayed scheduler call instead of inside this callback.
    // The destructor's cancelAllFor drops that call if the lobby goes first.
    C::Scheduler::schedule(C::Callable::fromFunction(&onDeferredCrossplay, this), nullptr, false, 0.0f);
}

void MultiplayerMC::onCrossPlayPrivilegesFailure()
{
    KIV_LOG(Kiv::Base::kLogWarning, "[MultiplayerMC::onCrossPlayPrivilegesFailure]");
    updateCrossplayStatus();
}

int32_t MultiplayerMC::pingSeverity(uint32_t milliseconds)
{
    // The bounds are exclusive: 99 gives 0, 100 and 250 give 1, and 251 gives 2.
    return milliseconds > 250 ? 2 : milliseconds > 99 ? 1 : 0;
}

void MultiplayerMC::pingUpdate()
{
    std::map<std::string, int> pings;
    if (gpProbes->mpPings)
        gpProbes->mpPings(pings);
    // Without readings the view keeps the ping it last showed.
    if (pings.empty())
        return;
    RegionLatencyMap::mergeBest(pings);
    uint32_t best = 2147483647u;
    // Takes the lowest reading, so 40 and 120 give 40 with severity 0. A negative reading turns
    // into a huge unsigned number and cannot win; if there are no others, best stays at its
    // starting value.
    for (const auto& [region, milliseconds] : pings)
        if (uint32_t(milliseconds) < best)
            best = uint32_t(milliseconds);
    // A rejected value leaves the last shown ping in place.
    if (!ClientNetworkPing::isAcceptableLatency(int(best))) {
        KIV_LOG(Kiv::Base::kLogError,
                "[MultiplayerMC::pingUpdate] We received a bad ping update. Skipping updating visuals.");
        return;
    }
    if (MultiplayerVC* own = view())
        own->setPing(int32_t(best), pingSeverity(best));
}

// The scheduler takes plain functions, so these static methods cast the pointer given to schedule
// back to the lobby and call the member.
void MultiplayerMC::onPingTimer(void* self, void*) { static_cast<MultiplayerMC*>(self)->pingUpdate(); }

void MultiplayerMC::onSessionTimer(void* self, void*) { static_cast<MultiplayerMC*>(self)->checkSessionExpired(); }

void MultiplayerMC::onDeferredCrossplay(void* self, void*) { static_cast<MultiplayerMC*>(self)->updateCrossplayStatus(); }

} // namespace Kiv::Solvane
