// The home screen's way into online play: the online entry's state machine,
// the join offers (a join-match deep link, a remembered PIN), the start-up
// steps that run the in-game flow's tasks, and the entry's error popups.
#include "Client/Views/HomeScreen/HomeScreenMC.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/HostHooks.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Helpers/LegalLinks.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/HomeScreen/OnlineEntryServices.h"
#include "Client/Views/Multiplayer/JoinPinOrigin.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// Hashes a key while compiling, so the ids below are constants and the key strings need no hashing
// at run time. A key must match the name used elsewhere letter for letter, since another spelling
// gives another id and nothing reports the difference.
constexpr uint32_t textId(const char* key) { return Kiv::Base::hashFnv1a(key); }

constexpr uint32_t kButtonOk = textId("UI_BUTTON_OK");
constexpr uint32_t kButtonNotNow = textId("UI_NOT_NOW");
constexpr uint32_t kButtonSignIn = textId("UI_SIGN_IN");
constexpr uint32_t kTextSignInGameCenter = textId("UI_SIGN_IN_GAMECENTER");
constexpr uint32_t kTextRestricted = textId("UI_MULTIPLAYER_RESTRICTED_MESSAGE");
constexpr uint32_t kTextNoInternet = textId("UI_NO_INTERNET_ERROR");
constexpr uint32_t kTextPinStored = textId("UI_MULTIPLAYER_PIN_STORED");
constexpr uint32_t kTextKiosk = 0x4129eedd;
// The tutorial offer of a first play.
constexpr uint32_t kTextSkipTutorialTitle = 0xa8aa734f;
constexpr uint32_t kTextSkipTutorialBody = 0xcbe1c67f;
constexpr uint32_t kTextSkipTutorialPlay = 0xd0588e25;
constexpr uint32_t kTextSkipTutorialSkip = 0x5e9f9b2c;
// "ftue" bits: the first tutorial, the lair's tutorial.
constexpr int32_t kFtueFirstTutorial = 1 << 1;
constexpr int32_t kFtueLairTutorial = 1 << 2;
constexpr uint32_t kTextDataSharing = 0x15002d68;
constexpr uint32_t kButtonAccept = 0xa69a6e96;
constexpr uint32_t kTextNoPlatform = 0xcc638f66;
constexpr uint32_t kTextDeepLinkExpired = 0xeb91ed28;
constexpr uint32_t kTextPinInvalid = 0xa5444025;
constexpr uint32_t kTextCloudNoticeTitle = 0xde9915b8;
constexpr uint32_t kTextCloudNotice = 0x309cb79d;
constexpr uint32_t kTextAnalyticsConsent = 0xb3dce0ec;

// Event ids are the hashes of the event names, so a subscriber is reached when it hashes the same
// name.
constexpr uint32_t kEventDeepLinkCompleted = textId("clientevent_onProcessDeepLinkCompleted");
constexpr uint32_t kEventRequestJoinPin = textId(kEventRequestJoinPinName);
constexpr uint32_t kEventReviewPrompt = textId("gameEvent_AttemptPromptForReview");

// The platform session's failures by code.
struct SessionFailurePopup {
    // Compared with the code that onSessionFailed receives.
    uint32_t mCode;
    // Becomes the popup's identifier and, hashed, its id (showPopup).
    const char* mName;
    uint32_t mText;
    // Handed to showPopup as its closable argument; with false the OK button is the way out that
    // the message offers.
    bool mbClosable;
};
// Searched from front to back by onSessionFailed. The codes differ from one another, so at most
// one entry matches: 1429 gives "Popup_Session_Failure", while 500 matches nothing and falls back
// to kOtherSessionFailure.
constexpr SessionFailurePopup kSessionFailures[] = {
    {401, "Popup_Failed_Session_Locked", 0xc3ee7bf3, false},
    {403, "Popup_Failed_Custom_Provider_Not_Allowed", 0x32fdda74, false},
    {426, "Popup_Failed_Version_Check", 0x4da06fe1, false},
    {1322, "Popup_Session_Failure_Account_Deletion", 0x0d3eb27e, true},
    {1429, "Popup_Session_Failure", 0xf28e1c7f, true},
};
// The popup for a code the table lacks. Its own code 0 is not compared with anything.
constexpr SessionFailurePopup kOtherSessionFailure = {0, "Popup_No_Platform", kTextNoPlatform, true};

std::string localized(uint32_t id) { return Kiv::Base::getLocalizedText(id).str(); }

// Counts the pings' polls of every online entry of the process.
int32_t gPingPolls = 1;
// The cloud-save notice is shown once per process.
bool gbCloudNoticeShown = false;

// Fetched at the point of use, which lets the popup functions below reach the services without
// holding a screen: they capture nothing and may run after the screen is gone.
OnlineEntryServices& services() { return OnlineEntryServices::current(); }

// The home screens that exist: a popup's button outlives the screen that
// showed it only as a call that finds nothing here.
std::vector<HomeScreenMC*>& liveHomes()
{
    static std::vector<HomeScreenMC*> homes;
    return homes;
}

// Compares addresses and does not read through self, so a pointer to a destroyed screen may be
// passed. Null, or a screen no longer in the list, gives null, and the popup functions then leave
// the screen alone.
HomeScreenMC* liveHome(void* self)
{
    for (HomeScreenMC* home : liveHomes())
        if (home == self)
            return home;
    return nullptr;
}

// The callback carries the raw address of the screen, not ownership. A function given here that
// uses the screen must look the address up with liveHome first, because the popup can outlive the
// screen.
Kiv::UI::PopupCallback buttonOf(void (*function)(void*), HomeScreenMC* home)
{
    Kiv::UI::PopupCallback callback;
    callback.mpFunction = function;
    callback.mpUser = home;
    return callback;
}

} // namespace

// The stored-PIN offer's PIN and time, freed by whichever way the offer
// popup goes.
struct HomeScreenMC::OfferRecord {
    // A copy of the stored PIN. offerJoin erases the stored one before the offer appears, so until
    // the player accepts, this record holds it for the screen.
    std::string mPin;
    int64_t mTimestamp = 0;
};

int32_t HomeScreenMC::pingPollCounter() { return gPingPolls; }

void HomeScreenMC::resetPingPollCounterForTest() { gPingPolls = 1; }

void HomeScreenMC::forgetCloudNoticeForTest() { gbCloudNoticeShown = false; }

// Connects the screen to the sources that answer the waiting states: connectivity, the platform
// session, Game Center and the popups' dismissals. The lambdas capture nothing, so they convert to
// plain function pointers and get the screen back through self.
void HomeScreenMC::subscribeOnlineEvents()
{
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.subscribe(
        this, kEventConnectivityUpdated,
        +[](void* self, bool connected) { static_cast<HomeScreenMC*>(self)->onConnectivityUpdated(connected); }, 0,
        kSubscriber, "onConnectivityUpdated");
    bus.subscribe(
        this, kEventSessionFailed,
        +[](void* self, uint32_t code, const char* text) {
            static_cast<HomeScreenMC*>(self)->onSessionFailed(code, text);
        },
        0, kSubscriber, "onSessionFailed");
    bus.subscribe(
        this, kEventSessionStart,
        +[](void* self, const void*) { static_cast<HomeScreenMC*>(self)->onSessionStarted(); }, 0, kSubscriber,
        "onSessionStarted");
    Kiv::Services::serviceGameConnectAddListener(this);
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->addDismissListener(C::Callable::fromFunction(&onPopupDismissed, this));
    // From here on liveHome finds this screen, so buttons of its popups take effect.
    liveHomes().push_back(this);
}

// Takes back the live-list entry, the Game Center listener and the dismiss listener made by
// subscribeOnlineEvents. The dismiss listener is named by a callable built again from the same
// function and object, so both places must use the same pair.
void HomeScreenMC::forgetOnlineEvents()
{
    std::vector<HomeScreenMC*>& homes = liveHomes();
    homes.erase(std::remove(homes.begin(), homes.end(), this), homes.end());
    Kiv::Services::serviceGameConnectForgetListener(this);
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->removeDismissListener(C::Callable::fromFunction(&onPopupDismissed, this));
    // An offer still shown no longer reaches this screen; its record goes.
    mpOfferPopup = nullptr;
    // Once the screen has left the live list, the offer's buttons return before they reach the
    // record, so it has to be freed here. Deleting null is harmless when no offer is open.
    delete mpOfferRecord;
    mpOfferRecord = nullptr;
}

// The text is passed as a plain pointer into reason, valid while the caller's string lives. A
// subscriber that keeps it past the publish call needs its own copy.
void HomeScreenMC::reportError(const std::string& reason)
{
    KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: recoverable error %s", reason.c_str());
    Kiv::Base::gClientEventBus.publish(kEventAnalyticsRecoverableError, reason.c_str());
}

// Shows a message with one OK button. Without a popup manager nothing is shown and null is
// returned, so callers finish their state change and error report without relying on the popup. A
// null name leaves the popup without id and identifier.
Kiv::UI::Popup* HomeScreenMC::showPopup(const char* name, uint32_t text, bool closable,
                                        const Kiv::UI::PopupCallback& button)
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return nullptr;
    Kiv::UI::Popup* popup = popups->showMessage("", localized(text), localized(kButtonOk), button, closable);
    if (popup && name) {
        popup->setId(Kiv::Base::hashFnv1a(name));
        popup->setIdentifier(name);
    }
    KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: popup %s", name ? name : "(unnamed)");
    return popup;
}

// Does nothing without a popup manager. Steps that follow a popup call it again, because the
// overlay was hidden to let the player answer.
void HomeScreenMC::showBusy()
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->showBusy("");
}

void HomeScreenMC::hideBusy()
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
}

// Leaves the next step to a posted task instead of calling it here. The event handler, popup
// button or step that asks for it returns first, so steps do not nest inside one another.
void HomeScreenMC::deferOnlineEntry()
{
    C::postTask(new C::CallableTask(C::Callable::fromFunction(&onDeferredEntry, this)));
}

void HomeScreenMC::onDeferredEntry(void* self, void*) { static_cast<HomeScreenMC*>(self)->advanceOnlineEntry(); }

void HomeScreenMC::onDeferredMultiplayer(void* self, void*) { static_cast<HomeScreenMC*>(self)->onMultiplayer(); }

void HomeScreenMC::onTimeOutCall(void* self, void*) { static_cast<HomeScreenMC*>(self)->onEntryTimeOut(); }

void HomeScreenMC::onPingPoll(void* self, void*) { static_cast<HomeScreenMC*>(self)->advanceOnlineEntry(); }

// Reached from two places: the timer set in kEntryConnectivityStart and the pings' step when its
// polls run out. Both end the attempt in the same way, with the machine back at idle.
void HomeScreenMC::onEntryTimeOut()
{
    enterOnlineEntryState(kEntryIdle);
    reportError("multiplayer_transition_stuck");
    hideBusy();
    showPopup("Popup_MP_TIMEOUT", kTextNoPlatform, true);
}

// Changes the state and nothing else. The caller also has to defer a step, start a request or wait
// for an answer, or the machine stays where it is.
void HomeScreenMC::enterOnlineEntryState(uint32_t state)
{
    if (state != mOnlineEntryState)
        traceLine("online entry state %u", unsigned(state));
    mOnlineEntryState = state;
}

// Runs the step of the current state and returns. With all answers good the path is 0, 2, 3, 4, 6,
// 7, 8, 9, 10, 11 and back to 0. State 1 is added when the network is not ready, state 5 when Game
// Center needs a sign-in, and state 8 is left out when a platform session already exists. States 3
// and 8 do nothing here: onConnectivityUpdated, onSessionStarted and onSessionFailed move them on.
void HomeScreenMC::advanceOnlineEntry()
{
    OnlineEntryServices& online = services();
    // Tested before the state, so in kiosk mode no call gets past this popup.
    if (online.isKioskMode()) {
        showPopup("Popup_Kiosk_No_Multiplayer", kTextKiosk, true);
        return;
    }
    KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: online entry state %u", unsigned(mOnlineEntryState));
    // Built once for both scheduling and cancelling, so that the two name the same call.
    const C::Callable timeOut = C::Callable::fromFunction(&onTimeOutCall, this);
    switch (mOnlineEntryState) {
    case kEntryIdle:
        // The state stays idle, so the entry does not continue by itself after the conflict
        // screen. The next call starts from the beginning.
        if (online.hasSaveConflict()) {
            request(OutOfGameScreen::SaveConflict, nullptr);
            return;
        }
        showBusy();
        // A network that is not ready yet gets one more look on the next frame, in
        // kEntryNetworkStack, before the attempt is given up.
        enterOnlineEntryState(online.isNetworkReady() ? kEntryConnectivityStart : kEntryNetworkStack);
        deferOnlineEntry();
        return;
    case kEntryNetworkStack:
        if (!online.isNetworkReady()) {
            hideBusy();
            enterOnlineEntryState(kEntryIdle);
            reportError("multiplayer_sockets_not_available");
            return;
        }
        enterOnlineEntryState(kEntryConnectivityStart);
        deferOnlineEntry();
        return;
    case kEntryConnectivityStart:
        // The limit of 20 seconds covers the wait for the connectivity answer. It is cancelled in
        // kEntryGameCenter after a good answer and in onConnectivityUpdated after a bad one.
        C::Scheduler::schedule(timeOut, nullptr, false, kEntryTimeOutSeconds);
        // Must come before the test starts. onConnectivityUpdated takes an answer for the entry
        // only in this state; an answer arriving during the call below would otherwise count as
        // the start-up answer.
        enterOnlineEntryState(kEntryConnectivityWait);
        online.startConnectivityTest();
        return;
    case kEntryGameCenter:
        // The connectivity answer has come, and the sign-in that may follow waits on the player,
        // who must not be cut off by the timer.
        C::Scheduler::cancel(timeOut);
        online.refreshSignInState();
        // The sign-in state is read as a level: above 0 is enough to pass Game Center here, and
        // above 1 also lets kEntryPlatformSession skip starting a session.
        if (online.signInState() > 0) {
            enterOnlineEntryState(kEntryConsent);
            deferOnlineEntry();
            return;
        }
        {
            // Set before the popup opens, because onGameCenterSignedIn and
            // onGameCenterSignInFailed ignore an answer in any other state.
            enterOnlineEntryState(kEntryGameCenterWait);
            hideBusy();
            Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
            if (popups) {
                // The function uses the services alone, so it needs no screen. The "not now"
                // button has no callback: declining leaves the machine in kEntryGameCenterWait,
                // and the next call of advanceOnlineEntry picks it up there.
                Kiv::UI::PopupCallback signIn;
                signIn.mpFunction = +[](void*) { services().startGameCenterSignIn(); };
                if (Kiv::UI::Popup* popup =
                        popups->showChoice("", localized(kTextSignInGameCenter), localized(kButtonSignIn),
                                           localized(kButtonNotNow), signIn, {}, {})) {
                    popup->setId(Kiv::Base::hashFnv1a("Popup_Gamecenter_SignIn_Request"));
                    popup->setIdentifier("Popup_Gamecenter_SignIn_Request");
                }
            }
            KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: popup Popup_Gamecenter_SignIn_Request");
            reportError("online_match_need_gamecenter");
        }
        return;
    // Reached when a step is asked for while the sign-in is still unanswered, for instance after
    // "not now". The old attempt is reported and a new one starts from idle on the next frame, so
    // the player can get the sign-in question again.
    case kEntryGameCenterWait:
        enterOnlineEntryState(kEntryIdle);
        reportError("multiplayer_no_gameconnect");
        deferOnlineEntry();
        return;
    case kEntryConsent: {
        showBusy();
        // The state stays kEntryConsent while the restriction is looked at. onMultiplayerAllowed
        // repeats this step, and onMultiplayerRestricted ends the attempt.
        if (online.isMultiplayerRestricted()) {
            online.reportMultiplayerRestriction();
            return;
        }
        StateCounterRecord consent;
        online.dataSharingConsent(consent);
        // State 1 means accepted. Any other value asks, so a player who declined earlier is asked
        // again at the next attempt.
        if (consent.mState == 1) {
            enterOnlineEntryState(kEntryPlatformSession);
            deferOnlineEntry();
            return;
        }
        hideBusy();
        askDataSharingConsent();
        return;
    }
    case kEntryPlatformSession:
        // The consent popup needed the overlay hidden, so it is put up again for the session's
        // start.
        showBusy();
        if (online.signInState() > 1) {
            enterOnlineEntryState(kEntryPlatformIdentity);
            deferOnlineEntry();
            return;
        }
        // Set before the session starts, since onSessionStarted and onSessionFailed act on the
        // entry only in this state.
        enterOnlineEntryState(kEntryPlatformSessionWait);
        online.startPlatformSession();
        return;
    case kEntryPlatformIdentity:
        // A started session alone is not enough: without a user id the attempt ends here, before
        // the pings are looked at.
        if (!online.platformUserId().empty()) {
            enterOnlineEntryState(kEntryPings);
            deferOnlineEntry();
            return;
        }
        hideBusy();
        enterOnlineEntryState(kEntryIdle);
        showPopup("Popup_No_Platform", kTextNoPlatform, true);
        reportError("multiplayer_no_platform");
        return;
    case kEntryPings:
        if (online.hasAnyValidPing()) {
            enterOnlineEntryState(kEntryDone);
            deferOnlineEntry();
            return;
        }
        // The comparison uses the value before the increment. From a counter of 1, the calls that
        // see 1 to 14 each schedule another look 0.2 seconds later, about 2.8 seconds in all, and
        // the call that sees 15 ends the attempt.
        if (gPingPolls++ > kMaxPingPolls) {
            onEntryTimeOut();
            return;
        }
        C::Scheduler::schedule(C::Callable::fromFunction(&onPingPoll, this), nullptr, false, kPingPollSeconds);
        return;
    case kEntryDone:
        // Idle comes first, so whatever the events and the screen request below set off finds the
        // machine ready for a new attempt.
        enterOnlineEntryState(kEntryIdle);
        hideBusy();
        if (mJoinRequest == kJoinUnderWay)
            Kiv::Base::gClientEventBus.publish(kEventDeepLinkCompleted);
        ++mMultiplayerOpens;
        request(OutOfGameScreen::Multiplayer, nullptr);
        // The PIN is published after the lobby has been requested, because the lobby is what takes
        // it. The request is then cleared, which lets handleDeepLink accept another link.
        if (mJoinRequest == kJoinUnderWay) {
            KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: join pin %s origin %u", mJoinPin.c_str(),
                    unsigned(mJoinOrigin));
            Kiv::Base::gClientEventBus.publish(kEventRequestJoinPin, mJoinPin.c_str(), uint32_t(mJoinOrigin));
            mJoinRequest = kJoinNone;
        }
        return;
    default:
        // Waiting for an answer.
        return;
    }
}

// Asks while the machine stays in kEntryConsent; the buttons move it on. Both look the screen up
// first, so an answer given after the screen is gone changes neither the consent nor the entry.
void HomeScreenMC::askDataSharingConsent()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    const auto accept = +[](void* self) {
        HomeScreenMC* home = liveHome(self);
        if (!home)
            return;
        // The record is read again and written back with just its state changed, so its other
        // contents are kept as they are at the moment of the answer.
        StateCounterRecord consent;
        services().dataSharingConsent(consent);
        consent.mState = 1;
        services().setDataSharingConsent(consent);
        home->enterOnlineEntryState(kEntryPlatformSession);
        home->deferOnlineEntry();
    };
    // The overlay was hidden before the question, so declining has only the report and the return
    // to idle to do.
    const auto decline = +[](void* self) {
        HomeScreenMC* home = liveHome(self);
        if (!home)
            return;
        home->reportError("multiplayer_denied_data_sharing");
        home->enterOnlineEntryState(kEntryIdle);
    };
    popups->showChoice("", localized(kTextDataSharing), localized(kButtonAccept), localized(kButtonNotNow),
                       buttonOf(accept, this), buttonOf(decline, this), {});
    KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: popup data sharing consent");
}

// One event serves two askers, and the state tells them apart: in kEntryConnectivityWait the
// answer belongs to the online entry, otherwise to the test started when the screen became
// visible.
void HomeScreenMC::onConnectivityUpdated(bool connected)
{
    if (mOnlineEntryState != kEntryConnectivityWait) {
        // The start-up answer: the cloud-save notice may follow.
        mPendingSteps |= kStepCloudNotice;
        runPendingSteps();
        return;
    }
    if (connected) {
        enterOnlineEntryState(kEntryGameCenter);
        deferOnlineEntry();
        return;
    }
    // Without this the timer would still fire later and show a second popup for an attempt that
    // has already ended.
    C::Scheduler::cancel(C::Callable::fromFunction(&onTimeOutCall, this));
    hideBusy();
    showPopup("Popup_No_Internet", kTextNoInternet, true);
    reportError("multiplayer_no_internet");
    enterOnlineEntryState(kEntryIdle);
}

// A session started outside the entry's wait is ignored, so it cannot push the machine into a step
// out of turn.
void HomeScreenMC::onSessionStarted()
{
    if (mOnlineEntryState != kEntryPlatformSessionWait)
        return;
    enterOnlineEntryState(kEntryPlatformIdentity);
    deferOnlineEntry();
}

// Hides the overlay whatever the state, but shows a popup and reports only when the entry was
// waiting for the session. The text may be null and is used both in the report and, for code 426,
// as the address the OK button opens.
void HomeScreenMC::onSessionFailed(uint32_t code, const char* text)
{
    hideBusy();
    if (mOnlineEntryState != kEntryPlatformSessionWait)
        return;
    enterOnlineEntryState(kEntryIdle);
    const SessionFailurePopup* failure = &kOtherSessionFailure;
    for (const SessionFailurePopup& entry : kSessionFailures)
        if (entry.mCode == code)
            failure = &entry;
    Kiv::UI::PopupCallback button;
    if (code == 426) {
        // Copied into the screen because the button is pressed long after this call, when the
        // event's text may be gone.
        mSessionFailureMessage = text ? text : "";
        button = buttonOf(
            +[](void* self) {
                HomeScreenMC* home = liveHome(self);
                if (!home)
                    return;
                // The text comes from outside the client, so it is opened only when isWebAddress
                // accepts it. Anything else, the empty text included, is logged and not opened.
                const std::string& address = home->mSessionFailureMessage;
                if (isWebAddress(address))
                    services().openUrl(address);
                else
                    KIV_LOG(Kiv::Base::kLogWarning, "HomeScreenMC: the version check names no web address");
            },
            this);
    }
    showPopup(failure->mName, failure->mText, failure->mbClosable, button);
    // The text has no known length; snprintf cuts the reason at 159 characters and always ends it
    // with a zero. Text "busy" with code 1429 gives "platform_session_failed_busy_1429", and a
    // null text gives "platform_session_failed_1429".
    char reason[160];
    if (text)
        std::snprintf(reason, sizeof(reason), "platform_session_failed_%s_%u", text, unsigned(code));
    else
        std::snprintf(reason, sizeof(reason), "platform_session_failed_%u", unsigned(code));
    reportError(reason);
}

void HomeScreenMC::onGameCenterSignedIn()
{
    if (mOnlineEntryState != kEntryGameCenterWait)
        return;
    enterOnlineEntryState(kEntryConsent);
    deferOnlineEntry();
}

void HomeScreenMC::onGameCenterSignInFailed()
{
    if (mOnlineEntryState != kEntryGameCenterWait)
        return;
    // The overlay is already hidden at this point, since kEntryGameCenter took it down before
    // asking for the sign-in.
    enterOnlineEntryState(kEntryIdle);
    reportError("multiplayer_gameconnect_sign_in_failed");
}

// Repeats the step of the current state rather than moving to a new one; in kEntryConsent the
// restriction is then tested again.
void HomeScreenMC::onMultiplayerAllowed() { deferOnlineEntry(); }

void HomeScreenMC::onMultiplayerRestricted()
{
    enterOnlineEntryState(kEntryIdle);
    hideBusy();
    showPopup("Popup_Multiplayer_Restricted", kTextRestricted, true);
    reportError("multiplayer_restricted");
}

void HomeScreenMC::onAuthenticated(const Kiv::Base::String&, const Kiv::Base::WString&, const Kiv::Base::String&,
                                   const Kiv::Services::GameConnectExtras&)
{
    onGameCenterSignedIn();
}

void HomeScreenMC::onAuthenticationFailed() { onGameCenterSignInFailed(); }

// Checks and stores the link, then tries the join at once. When start-up steps are still open,
// offerJoin declines and the request stays at kJoinDeepLink, to be picked up by a later
// runPendingSteps. The result is true in both cases, because the link has been taken over.
bool HomeScreenMC::handleDeepLink(C::DeepLink* link)
{
    ++mDeepLinks;
    if (!link || link->mConsumed || !link->isType(DeepLinkJoinMatch::KIND) || mJoinRequest != kJoinNone)
        return false;
    const auto* join = static_cast<const DeepLinkJoinMatch*>(link);
    // A malformed PIN counts as handled, so true is returned, but the join request stays at
    // kJoinNone and the next link can still be accepted.
    if (join->mMatchPin.size() != 6) {
        showPopup("Popup_Invite_Pin_Invalid", kTextPinInvalid, true);
        return true;
    }
    mJoinPin = join->mMatchPin;
    mJoinTimestamp = join->mTimestamp;
    mJoinRequest = kJoinDeepLink;
    mJoinOrigin = JoinPinOriginDeepLink;
    offerJoin();
    return true;
}

bool HomeScreenMC::offerJoin()
{
    // The three bits add up to 7. Done steps of 3 still lack the analytics consent and hold the
    // join back; 7 or 23 let it through. This keeps a join from starting underneath a notice or a
    // consent question.
    constexpr uint32_t kNeeded = kStepNone | kStepCloudNotice | kStepAnalyticsConsent;
    if (mBlockingStep != 0 || (mDoneSteps & kNeeded) != kNeeded)
        return false;
    OnlineEntryServices& online = services();
    const int64_t now = online.now();
    if (mJoinRequest == kJoinDeepLink) {
        // A fresh link takes the place of a stored-PIN offer still on screen. The pointer is
        // cleared after the dismissal, so that onPopupDismissed can still recognize the popup and
        // free the record.
        if (mpOfferPopup) {
            if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
                popups->dismissPopup(mpOfferPopup->contentNode());
            mpOfferPopup = nullptr;
        }
        // Both ends count: a link stamped 1000 joins at 2800 and is expired at 2801. A stamp later
        // than the present time is treated as expired too.
        if (now >= mJoinTimestamp && now - mJoinTimestamp <= kDeepLinkLifetimeSeconds) {
            C::postTask(new C::CallableTask(C::Callable::fromFunction(&onDeferredMultiplayer, this)));
            mJoinRequest = kJoinUnderWay;
            traceLine("home join of PIN %s from a deep link under way", mJoinPin.c_str());
            return true;
        }
        showPopup("Popup_Joining_Deeplink_Expired", kTextDeepLinkExpired, true);
        reportError("multiplayer_join_cancelled");
        mJoinRequest = kJoinNone;
        return false;
    }
    std::string pin;
    int64_t stamp = 0;
    online.storedPin(pin, stamp);
    // Here the limit itself is excluded: a PIN stamped 1000 is offered at 22599 and no longer at
    // 22600. Unlike a deep link, a PIN stamped later than the present time is still offered.
    if (pin.empty() || !(now < stamp || now - stamp < kStoredPinLifetimeSeconds))
        return false;
    // Erased before the question is put, so a PIN that is declined or dismissed does not come back
    // at the next start-up unless it is stored again.
    online.setStoredPin(std::string(), 0);
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return false;
    // An earlier offer may have left its record behind; it is freed before the pointer is
    // overwritten.
    delete mpOfferRecord;
    mpOfferRecord = new OfferRecord{pin, stamp};
    const auto accept = +[](void* self) {
        HomeScreenMC* home = liveHome(self);
        if (!home)
            return;
        // The posted call runs after this function has returned, so the request, PIN and origin
        // set below are in place when the entry starts.
        C::postTask(new C::CallableTask(C::Callable::fromFunction(&onDeferredMultiplayer, home)));
        home->mJoinRequest = kJoinUnderWay;
        if (home->mpOfferRecord) {
            home->mJoinPin = home->mpOfferRecord->mPin;
            home->mJoinTimestamp = home->mpOfferRecord->mTimestamp;
        }
        home->mJoinOrigin = JoinPinOriginStoredPin;
        // Forgetting the popup here makes onPopupDismissed pass over its closing, since the record
        // is freed by this function itself.
        home->mpOfferPopup = nullptr;
        delete home->mpOfferRecord;
        home->mpOfferRecord = nullptr;
    };
    const auto decline = +[](void* self) {
        HomeScreenMC* home = liveHome(self);
        if (!home)
            return;
        // Withdraws a join that came from a stored PIN. One that came from a deep link is left as
        // it is, because it is not what the player is declining.
        if (home->mJoinRequest != kJoinNone && home->mJoinOrigin == JoinPinOriginStoredPin) {
            home->mJoinRequest = kJoinNone;
            home->mJoinPin.clear();
            home->mJoinTimestamp = 0;
        }
        delete home->mpOfferRecord;
        home->mpOfferRecord = nullptr;
    };
    // The same function serves the "not now" button and the close button, so closing the offer
    // counts as declining it.
    Kiv::UI::Popup* popup = popups->showChoice("", localized(kTextPinStored), localized(kButtonOk),
                                               localized(kButtonNotNow), buttonOf(accept, this),
                                               buttonOf(decline, this), buttonOf(decline, this));
    if (popup) {
        popup->setId(Kiv::Base::hashFnv1a("Popup_Joining_StoredPIn_offered"));
        popup->setIdentifier("Popup_Joining_StoredPIn_offered");
    }
    KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: popup Popup_Joining_StoredPIn_offered");
    mpOfferPopup = popups->topPopupObject();
    return true;
}

// Called for every dismissed popup, so it compares the address with the open offer and ignores the
// rest. The popup is not read, just compared.
void HomeScreenMC::onPopupDismissed(void* self, void* popup)
{
    auto* home = static_cast<HomeScreenMC*>(self);
    if (!popup || popup != home->mpOfferPopup)
        return;
    // Gone another way (a dismiss-all, a deep link replacing it): the
    // offer's record goes with it.
    home->mpOfferPopup = nullptr;
    delete home->mpOfferRecord;
    home->mpOfferRecord = nullptr;
}

// Moves a step from pending to done. With pending 30 and done 1, step 2 leaves 28 pending and 3
// done.
void HomeScreenMC::markStepDone(uint32_t step)
{
    mPendingSteps &= ~step;
    mDoneSteps |= step;
}

// Takes the cloud notice or, for any other value, the analytics consent. There are two functions
// instead of one because the callable takes a plain function pointer, which cannot carry the step
// along.
void HomeScreenMC::onStepPopupAnswered(uint32_t step)
{
    // The step's end waits for the next frame; when the steps were
    // restarted in between, the late answer changes nothing.
    C::Callable::TargetFunction function = nullptr;
    if (step == kStepCloudNotice)
        function = +[](void* self, void*) {
            auto* home = static_cast<HomeScreenMC*>(self);
            if (home->mBlockingStep != kStepCloudNotice)
                return;
            home->markStepDone(kStepCloudNotice);
            home->mBlockingStep = 0;
            home->runPendingSteps();
        };
    else
        function = +[](void* self, void*) {
            auto* home = static_cast<HomeScreenMC*>(self);
            if (home->mBlockingStep != kStepAnalyticsConsent)
                return;
            home->markStepDone(kStepAnalyticsConsent);
            home->mBlockingStep = 0;
            home->runPendingSteps();
        };
    C::postTask(new C::CallableTask(C::Callable::fromFunction(function, this)));
}

// A task may report its end after the screen is gone, so self is looked up before anything is
// posted.
void HomeScreenMC::deferTaskCompletion(void* self)
{
    if (!liveHome(self))
        return;
    C::postTask(new C::CallableTask(C::Callable::fromFunction(&onDeferredTaskCompletion, self)));
}

void HomeScreenMC::onDeferredTaskCompletion(void* self, void*)
{
    auto* home = static_cast<HomeScreenMC*>(self);
    KIV_LOG(Kiv::Base::kLogInfo, "Scheduled Task Completed");
    if (!(home->mBlockingStep & kStepTasks))
        return;
    // The tasks' step is still pending at this point. runPendingSteps therefore takes the next
    // task from the queue, and marks the step done once the queue is empty.
    home->mBlockingStep &= ~kStepTasks;
    home->runPendingSteps();
}

// Goes through the pending steps in a fixed order and stops at the first that has to wait, with
// mBlockingStep naming it. The continuation of that step clears mBlockingStep and calls this
// method again, which resumes with whatever is still pending. A call while a step waits returns at
// once, so callers may call it at any time.
void HomeScreenMC::runPendingSteps()
{
    if (mBlockingStep != 0)
        return;
    OnlineEntryServices& online = services();
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (mPendingSteps & kStepNone)
        markStepDone(kStepNone);
    if (mPendingSteps & kStepCloudNotice) {
        // No longer pending but not done either until the player answers, which is what keeps
        // offerJoin back in the meantime.
        mPendingSteps &= ~kStepCloudNotice;
        // Nothing is shown in kiosk mode, after an earlier notice in this process, or when the
        // network was reachable and the cloud account available. The step then counts as done
        // straight away.
        const bool quiet =
            online.isKioskMode() || gbCloudNoticeShown || (online.wasReachable() && online.isCloudAccountAvailable());
        if (!quiet && popups) {
            gbCloudNoticeShown = true;
            mBlockingStep = kStepCloudNotice;
            popups->showMessage(localized(kTextCloudNoticeTitle), localized(kTextCloudNotice), localized(kButtonOk),
                                buttonOf(+[](void* self) {
                                    if (HomeScreenMC* home = liveHome(self))
                                        home->onStepPopupAnswered(kStepCloudNotice);
                                },
                                         this),
                                true);
            // Its close button runs the same continuation as its button:
            // closed without an answer, it would hold every later step.
            return;
        }
        markStepDone(kStepCloudNotice);
    }
    if (mPendingSteps & kStepAnalyticsConsent) {
        mPendingSteps &= ~kStepAnalyticsConsent;
        StateCounterRecord consent;
        online.analyticsConsent(consent);
        // Asks just when the counter is 2 and the state is still 0; the buttons below write 1 for
        // accepted and 2 for declined, so an answered question is not put again. When the player
        // is under age, the popups are busy or there is no popup manager, the step is marked done
        // without an answer.
        const bool ask = consent.mCounter == 2 && consent.mState == 0 && !online.isKioskMode() &&
                         !online.isPlayerUnderAge() && popups && !popups->isBusy();
        if (ask) {
            mBlockingStep = kStepAnalyticsConsent;
            Kiv::UI::Popup* popup = popups->showStickyChoice(
                "", localized(kTextAnalyticsConsent), localized(kButtonAccept), localized(kButtonNotNow),
                buttonOf(+[](void* self) {
                    // The answer is saved before the screen is looked up, so it counts even when
                    // the screen has gone. The screen is needed only to let the steps go on.
                    StateCounterRecord record;
                    services().analyticsConsent(record);
                    record.mState = 1;
                    services().setAnalyticsConsent(record, true);
                    if (HomeScreenMC* home = liveHome(self))
                        home->onStepPopupAnswered(kStepAnalyticsConsent);
                },
                         this),
                buttonOf(+[](void* self) {
                    StateCounterRecord record;
                    services().analyticsConsent(record);
                    record.mState = 2;
                    services().setAnalyticsConsent(record, false);
                    if (HomeScreenMC* home = liveHome(self))
                        home->onStepPopupAnswered(kStepAnalyticsConsent);
                },
                         this));
            if (popup) {
                popup->setId(Kiv::Base::hashFnv1a("Popup_Analytics_Consent"));
                popup->setIdentifier("Popup_Analytics_Consent");
            }
            return;
        }
        markStepDone(kStepAnalyticsConsent);
    }
    if (mPendingSteps & kStepTasks) {
        // One task is taken per pass. The pointer owns it until the end of this statement, so the
        // task is destroyed soon after run returns, and work that goes on longer must not rely on
        // it. A task that does not lead to deferTaskCompletion holds the steps until they are
        // restarted.
        if (std::unique_ptr<HomeScreenTask> task = HomeScreenTasks::pop()) {
            mExecuted.push_back(task->name());
            // The task may end at once: the steps stay held until it calls
            // back.
            mBlockingStep = kStepTasks;
            task->run(*this);
        } else {
            markStepDone(kStepTasks);
        }
    }
    // When a join is starting or an offer is open, the review prompt stays pending and waits for a
    // later call.
    if (mBlockingStep == 0 && offerJoin())
        return;
    if (mPendingSteps & kStepReview) {
        // Marked done whether or not the prompt is sent. It is sent from the fifth session on: a
        // count of 4 sends nothing, a count of 5 does.
        markStepDone(kStepReview);
        if (online.sessionCount() > 4)
            Kiv::Base::gClientEventBus.publish(kEventReviewPrompt);
    }
}

// The tests run from the most pressing to the least, and the first that applies decides the
// screen: conflict, run in progress, first tutorial, lair tutorial, character selection. Debug
// play passes over all of them, the kiosk's fresh save included.
void HomeScreenMC::runPlayAction(bool debug)
{
    if (debug) {
        requestSelectCharacter(1);
        return;
    }
    OnlineEntryServices& online = services();
    if (online.isKioskMode()) {
        // Every kiosk play starts from a fresh save.
        const uint32_t slot = ProgressionModel::currentSlot();
        // Done before the tests below, so that they look at the reloaded slot and not at the
        // previous player's progress.
        ProgressionModel::deleteSlot(slot);
        ProgressionModel::loadSlot(slot, true);
    }
    if (online.hasSaveConflict()) {
        request(OutOfGameScreen::SaveConflict, nullptr);
        return;
    }
    const GameStateRecord& state = ProgressionModel::currentGameState();
    if (state.hasRunInProgress()) {
        ResumeRunRequest record{1, 0};
        request(OutOfGameScreen::ResumeRun, &record);
        return;
    }
    if (!Flags::test(state.mLifetime, kFtueFirstTutorial)) {
        Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        if (!popups)
            return;
        // Neither button needs the screen for its event: both events are published even when the
        // screen is gone, and only the character selection is requested through it.
        Kiv::UI::Popup* popup = popups->showStickyChoice(
            localized(kTextSkipTutorialTitle), localized(kTextSkipTutorialBody), localized(kTextSkipTutorialPlay),
            localized(kTextSkipTutorialSkip),
            buttonOf(+[](void*) { Kiv::Base::gClientEventBus.publish(kEventRequestTutorial, uint32_t(0)); }, this),
            buttonOf(+[](void* self) {
                if (HomeScreenMC* home = liveHome(self))
                    home->requestSelectCharacter(1);
                Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(SelectCharacterMC::kFullTutorialSkipName));
            },
                     this));
        if (popup) {
            popup->setId(Kiv::Base::hashFnv1a("Popup_Skip_Tutorial"));
            popup->setIdentifier("Popup_Skip_Tutorial");
        }
        KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: popup Popup_Skip_Tutorial");
        return;
    }
    // Tested after the first tutorial, so with flags 0 the offer above is shown, with 2 the lair's
    // tutorial is asked for, and with 6 play goes on to the character selection.
    if (!Flags::test(state.mLifetime, kFtueLairTutorial)) {
        Kiv::Base::gClientEventBus.publish(kEventRequestTutorial, uint32_t(1));
        return;
    }
    requestSelectCharacter(1);
}

} // namespace Kiv::Solvane
