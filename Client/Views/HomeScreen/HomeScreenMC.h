#pragma once
// The home screen's model controller: the bottom screen of the out-of-game
// root's stack, over its view HomeScreenVC. It reports itself to analytics
// as "Home_Screen". Play (while on top), local co-op and the multiplayer
// entry first ask for a controller count
// ("clientevent_minimumControllerCountRequest") and run once
// "clientevent_controllerCountRequestResult" answers true: play leads to the
// save conflict, the resume-run screen, the tutorial offer or the character
// selection {1, 4, 0} (runPlayAction); a co-op start requests the character
// selection {players, 4, 0}.
// Co-op without a connected controller shows the controller message
// instead; with one it opens the controller mapping, whose confirmation
// (1, players) starts the local co-op. The save slots, the news and the art
// book are requested from the view; the settings and the statistics open
// in popups. The Game Center button opens its dashboard (the mouse in its
// menu state first), the community button the configured community page
// (Startup.ini [Backend] "community_url"; none opens nothing), and quitting
// leaves the application's main loop.
//
// While visible it runs its start-up steps, among them the tasks the
// in-game flow left (HomeScreenTasks) and the offer to rejoin a match. The
// multiplayer entry is a state machine of one step per call, every step
// deferred or answered by an event, a Game Center notification, a timer or
// a popup button: kiosk mode, a save conflict, the socket layer, internet
// connectivity, the Game Center sign-in, the multiplayer restriction, the
// data-sharing consent, the platform session and identity, and the server
// pings; then the lobby opens and a pending join is handed to it
// ("clientevent_request_join_pin"). Each failure hides the busy overlay,
// shows its named popup, reports its reason
// ("clientevent_AnalyticsRecoverableError") and returns the machine to
// idle. Frame thread only.
#include "Client/Views/HomeScreen/HomeScreenTasks.h"
#include "Client/Views/HomeScreen/HomeScreenVC.h"
#include "KivBase/Text/WString.h"
#include "KivServices/GameConnectListener.h"
#include "KivUI/Popups/Popup.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Composite {
class DeepLink;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class HomeScreenMC : public Kiv::UI::ScreenModelController,
                     public HomeScreenVC::Listener,
                     public Kiv::Services::GameConnectListener {
public:
    static constexpr const char* kAnalyticsName = "Home_Screen";
    static constexpr const char* kSubscriber = "HomeScreenMC";
    // The message shown for co-op without a controller.
    static constexpr uint32_t kNoControllerText = 0x5aa0db3f;
    // What waits for the controller-count answer.
    static constexpr uint32_t kDeferredNone = 0;
    static constexpr uint32_t kDeferredPlay = 1;
    static constexpr uint32_t kDeferredCoop = 2;
    static constexpr uint32_t kDeferredOnline = 3;

    // Tasks the in-game flow leaves for the home screen (HomeScreenTasks).
    using ScheduledTask = HomeScreenTask;
    using ShowErrorPopupTask = Kiv::Solvane::ShowErrorPopupTask;
    using OpenMPScreenTask = Kiv::Solvane::OpenMPScreenTask;

    // The online entry's states.
    enum OnlineEntryState : uint32_t {
        kEntryIdle = 0,
        kEntryNetworkStack = 1,
        kEntryConnectivityStart = 2,
        kEntryConnectivityWait = 3,
        kEntryGameCenter = 4,
        kEntryGameCenterWait = 5,
        kEntryConsent = 6,
        kEntryPlatformSession = 7,
        kEntryPlatformSessionWait = 8,
        kEntryPlatformIdentity = 9,
        kEntryPings = 10,
        kEntryDone = 11,
    };
    // The join request: none, a deep link accepted, a join under way.
    static constexpr uint32_t kJoinNone = 0;
    static constexpr uint32_t kJoinDeepLink = 1;
    static constexpr uint32_t kJoinUnderWay = 2;
    // Start-up step bits.
    static constexpr uint32_t kStepNone = 1;
    static constexpr uint32_t kStepCloudNotice = 2;
    static constexpr uint32_t kStepAnalyticsConsent = 4;
    static constexpr uint32_t kStepReview = 8;
    static constexpr uint32_t kStepTasks = 16;
    static constexpr float kEntryTimeOutSeconds = 20.0f;
    static constexpr float kPingPollSeconds = 0.2f;
    static constexpr int32_t kMaxPingPolls = 14;
    static constexpr int64_t kDeepLinkLifetimeSeconds = 1800;
    static constexpr int64_t kStoredPinLifetimeSeconds = 21600;

    // Makes the view and reports the screen entered.
    HomeScreenMC();
    // Cancels an opening still posted and reports the screen closed.
    ~HomeScreenMC() override;

    // What the values pushed to the layout are made from.
    struct ValueInputs {
        bool mbKiosk = false;
        // The Game Center service exists and can show its access point.
        bool mbAccessPoint = false;
        // 1 phone, 2 tablet, 4 media player.
        uint32_t mDeviceFamily = 0;
        Kiv::Base::WString mPlayerName;
    };
    // The layout's values besides "NewsItem", "IsDebug" and "IsTop":
    // "RetailBuild" (not kiosk), "GCAccessPointAvailable" (not kiosk and the
    // access point available), "IsDemo" (false),
    // "ShouldControllerSupportedBeVisible" (a phone or a tablet),
    // "PlayerHandle" (the Game Center player's name) and "ShowPlayerHandle"
    // (false).
    struct Values {
        bool mbRetailBuild = true;
        bool mbAccessPointAvailable = false;
        bool mbDemo = false;
        bool mbControllerSupportedVisible = false;
        Kiv::Base::WString mPlayerHandle;
        bool mbShowPlayerHandle = false;
    };
    static Values valuesFor(const ValueInputs& inputs);
    // This client's inputs now.
    static ValueInputs currentValueInputs();

    HomeScreenVC* view() const { return static_cast<HomeScreenVC*>(viewController()); }
    // The news line of an item: its title alone when the summary is empty,
    // else "title - summary".
    static Kiv::Base::WString newsHeadline(const Kiv::Base::WString& title, const Kiv::Base::WString& summary);
    // At construction (which then pushes "PlayerHandle" and
    // "ShowPlayerHandle") and after every reload of the view's document:
    // an offline build, which no sign-in gives a save slot, loads the
    // active (else the most recent) slot when none is current; pushes
    // "NewsItem" (the first news entry's line; not pushed without news),
    // "RetailBuild", "GCAccessPointAvailable", "IsDemo" and
    // "ShouldControllerSupportedBeVisible" (valuesFor); applies the saved
    // music (a kMusicFadeSeconds fade), sound and voice volumes again; then
    // runs the start-up steps still pending.
    static constexpr float kMusicFadeSeconds = 0.3f;
    void refreshValues() override;
    // The last "NewsItem" pushed; empty when none was.
    const Kiv::Base::WString& pushedNewsItem() const { return mPushedNewsItem; }
    void onPlay(bool debug) override;
    void onVisibilityChanged(bool visible) override;
    void onCoop() override;
    void onMultiplayer() override;
    void openSaveSlots() override;
    void openNews() override;
    void openArtBook() override;
    // The settings (every option set) and the statistics in popups that
    // the close button dismisses, may be dismissed and do not stay on an
    // unnamed dismiss.
    void openSettings() override;
    void openStats() override;
    void openGameCenter() override;
    void openCommunityLink() override;
    void quitGame() override;
    void startLocalCoop(uint32_t players);
    // The play action, once the controller count is met. With debug the
    // character selection {1, 4, 0} at once. Otherwise (a kiosk play first
    // deletes the active slot and loads it again, notifying a conflict): a
    // save conflict requests "SaveConflict"; a run in progress the resume
    // run {1, 0}; a first tutorial not yet done or skipped (bit 1 of the
    // lifetime's "ftue") shows "Popup_Skip_Tutorial", whose first button
    // asks for the first tutorial ("clientevent_request_tutorial" 0) and
    // whose second requests the character selection {1, 4, 0} and then a
    // full tutorial skip ("clientevent_request_full_tutorial_skip"); the
    // lair's tutorial not yet done (bit 2) asks for it
    // ("clientevent_request_tutorial" 1); else the character selection
    // {1, 4, 0}.
    void runPlayAction(bool debug);
    // "clientevent_controllerCountRequestResult": with ok, the deferred
    // action runs and is cleared.
    static void onControllerCountRequestResult(void* self, bool ok);
    uint32_t deferredAction() const { return mDeferredAction; }
    uint32_t requiredControllers() const { return mRequiredControllers; }
    // The start-up steps (cloud-save notice, analytics consent, the
    // scheduled tasks, the join offer, the review prompt), held while a
    // step's popup or task waits. A visibility change to visible first ends
    // a platform session (its pending matchmaking ticket cancelled first)
    // and resets the matchmaking queue, then restarts the steps and, except
    // in kiosk mode, starts a connectivity test, whose answer brings the
    // cloud-save notice's step.
    void runPendingSteps();
    // The task's end: on the next frame, when the tasks' step holds the
    // steps, it lets them go on.
    static void deferTaskCompletion(void* self);

    // One step of the online entry.
    void advanceOnlineEntry();
    // Moves the online entry to the state, traced when it changes.
    void enterOnlineEntryState(uint32_t state);
    // advanceOnlineEntry on the next frame.
    void deferOnlineEntry();
    // "clientevent_onConnectivityUpdated": the entry's answer in state 3,
    // else the start-up answer (the cloud-save notice runs).
    void onConnectivityUpdated(bool connected);
    // "clientevent_onSessionFailed" (text may be null).
    void onSessionFailed(uint32_t code, const char* text);
    // "clientevent_onSessionStarted".
    void onSessionStarted();
    // The Game Center listener's notifications.
    void onGameCenterSignedIn();
    void onGameCenterSignInFailed();
    void onMultiplayerAllowed() override;
    void onMultiplayerRestricted() override;
    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                         const Kiv::Base::String& token, const Kiv::Services::GameConnectExtras& extras) override;
    void onAuthenticationFailed() override;
    // A join-match link with a 6-character PIN waits for the join offer; any
    // other PIN shows "Popup_Invite_Pin_Invalid". False for a handled link,
    // another kind, or while a join is pending. Every link offered is
    // counted.
    bool handleDeepLink(Kiv::Composite::DeepLink* link);
    // The join step of the start-up steps: a waiting deep link joins or
    // expires; else a remembered PIN younger than six hours is offered.
    // True when it started a join or showed an offer.
    bool offerJoin();

    uint32_t onlineEntryState() const { return mOnlineEntryState; }
    void setOnlineEntryState(uint32_t state) { mOnlineEntryState = state; }
    uint32_t joinRequest() const { return mJoinRequest; }
    const std::string& joinPin() const { return mJoinPin; }
    int64_t joinTimestamp() const { return mJoinTimestamp; }
    uint32_t joinOrigin() const { return mJoinOrigin; }
    Kiv::UI::Popup* offerPopup() const { return mpOfferPopup; }
    uint32_t blockingStep() const { return mBlockingStep; }
    uint32_t pendingSteps() const { return mPendingSteps; }
    uint32_t doneSteps() const { return mDoneSteps; }
    // The process-wide poll counter of the pings' state.
    static int32_t pingPollCounter();
    static void resetPingPollCounterForTest();
    // The cloud-save notice is shown once per process.
    static void forgetCloudNoticeForTest();

    // Recorded calls.
    const std::vector<std::string>& executedTasks() const { return mExecuted; }
    uint32_t multiplayerScreenOpens() const { return mMultiplayerOpens; }
    uint32_t playRequests() const { return mPlayRequests; }
    uint32_t deepLinks() const { return mDeepLinks; }
    uint32_t visibilityChanges() const { return mVisibilityChanges; }

private:
    struct OfferRecord;
    void defer(uint32_t action, uint32_t controllers, bool debug);
    void request(uint32_t kind, void* record);
    void requestSelectCharacter(uint32_t players);
    void subscribeOnlineEvents();
    void forgetOnlineEvents();
    void pushPlayerHandle();
    void reportError(const std::string& reason);
    Kiv::UI::Popup* showPopup(const char* name, uint32_t text, bool closable,
                              const Kiv::UI::PopupCallback& button = Kiv::UI::PopupCallback());
    void showBusy();
    void hideBusy();
    void onEntryTimeOut();
    void askDataSharingConsent();
    void markStepDone(uint32_t step);
    void onStepPopupAnswered(uint32_t step);
    static void onDeferredEntry(void* self, void* argument);
    static void onDeferredMultiplayer(void* self, void* argument);
    static void onDeferredTaskCompletion(void* self, void* argument);
    static void onTimeOutCall(void* self, void* argument);
    static void onPingPoll(void* self, void* argument);
    static void onPopupDismissed(void* self, void* popup);

    uint32_t mOnlineEntryState = kEntryIdle;
    uint32_t mJoinRequest = kJoinNone;
    std::string mJoinPin;
    int64_t mJoinTimestamp = 0;
    uint32_t mJoinOrigin = 0;
    Kiv::UI::Popup* mpOfferPopup = nullptr;
    OfferRecord* mpOfferRecord = nullptr;
    std::string mSessionFailureMessage;
    uint32_t mBlockingStep = 0;
    uint32_t mPendingSteps = 0;
    uint32_t mDoneSteps = 0;
    std::vector<std::string> mExecuted;
    uint32_t mMultiplayerOpens = 0;
    uint32_t mPlayRequests = 0;
    uint32_t mDeepLinks = 0;
    uint32_t mVisibilityChanges = 0;
    uint32_t mRequiredControllers = 0;
    uint32_t mDeferredAction = kDeferredNone;
    bool mbDebugPlay = false;
    Kiv::Base::WString mPushedNewsItem;
};

} // namespace Kiv::Solvane
