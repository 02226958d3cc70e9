#pragma once
// The in-game flow: one match, local or online, from its set-up to the way
// back to the menu. It builds the in-game view, starts the game session with
// the delegate the root's factories make, preloads the mode's level groups,
// drives the loading state (views, sound, loading-screen notification),
// turns the input map's back, pause and run-details actions into game
// events, follows the match's states and handles every way out: a close,
// a leave request, a kick, a lost connection, the connection time-out and a
// mode switch. The finished callback (bound to the parent) gets an
// InGameResult. Frame thread only.
#include "Client/Flows/FlowCoordinator.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivServices/AnalyticsValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::Gameplay {
class CActor;
class CGameSession;
class GameSessionDelegate;
} // namespace Kiv::Gameplay

namespace Kiv::UI {
class Popup;
}

namespace Kiv::Solvane {

class InGameCoordinator;
class InGameView;

// What the finished callback is invoked with: the flow, whether the match
// was interrupted, and whether another device signed in for the account.
struct InGameResult {
    InGameCoordinator* mpFlow = nullptr;
    bool mFlag1 = false;
    bool mFlag2 = false;
};

// The match the parent set up.
struct InGameSetUp {
    bool mbOnline = false;
    std::string mSessionText;
    std::string mMatchPin;
    std::string mModeName;
    std::string mServerHost;
    int32_t mServerPort = 0;
    bool mbRejoin = false;
    uint8_t mOption = 0;
    // One input device per local player.
    std::vector<uint32_t> mInputDevices;
    // Online: the hero the local player plays the match with; 0 leaves it
    // to the saved game.
    uint32_t mHeroId = 0;
};

// An online match as its delegate needs it.
struct InGameOnlineMatch {
    std::string mSessionId;
    std::string mSessionPin;
    std::string mHost;
    int32_t mPort = 0;
    uint32_t mInputDevice = 0;
    uint8_t mClientFlag = 0;
    uint8_t mMatchVisible = 0;
    // The hero the player's set-up names to the server; 0: the saved one.
    uint32_t mHeroId = 0;
};

// What the application hands the flow: the two delegate factories, the
// delegate's hand-overs and the analytics sender (the flows sit below the
// application and reach it only through these). A missing factory sets no
// match up; a missing hand-over or sender does nothing.
struct InGameHooks {
    Kiv::Gameplay::GameSessionDelegate* (*mpMakeLocal)(const std::vector<uint32_t>& inputDevices) = nullptr;
    Kiv::Gameplay::GameSessionDelegate* (*mpMakeOnline)(const InGameOnlineMatch& match) = nullptr;
    // The delegate binds the view's world view to the local player.
    void (*mpBindView)(Kiv::Gameplay::GameSessionDelegate* delegate, InGameView* view) = nullptr;
    // The local player leaves the match.
    void (*mpLeave)(Kiv::Gameplay::GameSessionDelegate* delegate) = nullptr;
    // A local player's actor has spawned: its controller sees through the
    // view's world view.
    void (*mpAttachPlayer)(Kiv::Gameplay::CActor* actor, InGameView* view) = nullptr;
    void (*mpAnalytics)(const char* name, const Kiv::Services::AnalyticsParams& params) = nullptr;
};

class InGameCoordinator : public FlowCoordinator {
public:
    static constexpr const char* kSubscriberName = "InGameCoordinator";
    static constexpr const char* kChapterLoaderMode = "*GameMode_Rogue_ChapterLoader*";
    static constexpr uint32_t kAllLevelPreloadGroups = 0x0ec535dbu;
    static constexpr uint32_t kOnPauseClicked = 0x924e5350u;
    static constexpr uint32_t kLoadingStateChanged = 0x1a021bb6u;
    static constexpr float kConnectTimeoutSeconds = 25.0f;
    static constexpr const char* kKickedPopupId = "Popup_Player_Kicked";
    static constexpr const char* kDisconnectedPopupId = "Popup_Player_Disconnected";
    static constexpr uint32_t kDisconnectedBody = 0x8e24f1b7u;
    static constexpr uint32_t kButtonLabel = 0x923b623fu;
    static constexpr uint32_t kConnectFailedBody = 0x89323158u;
    static constexpr const char* kLeaveMatchEvent = "SOLVANE::EVENT_REQUEST_LEAVE_MATCH";
    static constexpr float kMuteRampSeconds = 0.5f;
    static constexpr float kUnmuteRampSeconds = 1.0f;

    InGameCoordinator(Kiv::Composite::LayoutNode* layer, const Kiv::Composite::Callable& finished,
                      const InGameHooks& hooks = {});
    ~InGameCoordinator() override;

    // The parent's set-up, exactly one before start.
    void setUpOnline(const std::string& sessionText, const std::string& matchPin, const std::string& modeName,
                     const std::string& serverHost, int32_t serverPort, bool rejoin, uint8_t option,
                     uint32_t inputDevice);
    void setUpLocal(const std::string& modeName, const std::vector<uint32_t>& inputDevices);
    // After setUpOnline: the hero chosen for the online match.
    void setOnlineHero(uint32_t heroId) { mSetUp.mHeroId = heroId; }
    const InGameSetUp& setUp() const { return mSetUp; }

    // The view and the loading state, the input map's reset, the analytics
    // start.
    void start() override;
    // The preload queue, the match's set-up (retried while refused), the
    // delegate's begin two frames later, a pending local mode switch.
    void onUpdate() override;
    bool handle(Kiv::Composite::DeepLink* request) override;

    // Finishes the flow and reports the flags (the second forced on once
    // another device signed in).
    void endFlow(bool interrupted, bool signedInElsewhere);
    // The teardown: time-out cancelled, set-up guard three frames ahead,
    // views shut down (released unless the chapter loader hands them on),
    // session destroyed, handlers removed. A second call destroys nothing.
    void endMatch();

    // The kick and leave procedure (peer UUID, reason).
    void onPlayerLeave(const char* uuid, uint8_t reason);
    // The connection time-out's work.
    void onConnectTimeout();
    // The view's leave request.
    void onLeaveRequest();

    const std::vector<InGameView*>& views() const { return mViews; }
    Kiv::Gameplay::CGameSession* gameSession() const { return mpGameSession; }
    Kiv::Gameplay::GameSessionDelegate* sessionDelegate() const { return mpSessionDelegate; }
    uint8_t loading() const { return mLoading; }
    bool isPreloadDone() const { return mbPreloadDone; }
    bool isPostMatch() const { return mbPostMatch; }
    bool isKicked() const { return mbKicked; }
    bool isSignedInElsewhere() const { return mbSignedInElsewhere; }
    bool isOnline() const { return mbOnline; }
    bool isFreshState() const { return mbFreshState; }
    bool isSwitchPending() const { return mbSwitchPending; }
    uint64_t delegateStartFrame() const { return mDelegateStartFrame; }
    const std::string& localModeName() const { return mLocalModeName; }
    const std::string& onlineModeName() const { return mOnlineModeName; }
    const std::string& pendingModeName() const { return mPendingModeName; }
    const std::vector<int32_t>& localInputDevices() const { return mLocalInputDevices; }
    // The preload groups the last set-up requested.
    const std::vector<std::string>& requestedGroups() const { return mRequestedGroups; }

    // The process-wide set-up guard: no set-up while the frame number is
    // below it.
    static uint64_t setUpGuard();
    static void resetSetUpGuardForTests();

private:
    void createView();
    // Out of the layer and its layout, released at the next flush.
    static void releaseView(InGameView* view);
    bool setUpMatch();
    bool setUpSession();
    void preloadLevelGroups(const std::string& modeName);
    void setLoading(bool on);
    void onLoadingEnd(Kiv::Gameplay::CActor* actor);
    void saveEndAndFinish(bool interrupted);
    void showKickPopup(uint32_t body);
    void showDisconnectedPopup();
    void sendAnalytics(const char* name, const Kiv::Services::AnalyticsParams& params) const;
    void subscribeGameEvents();
    void dismissOwnPopups();
    uint32_t localPlayers() const { return uint32_t(mLocalInputDevices.size()); }

    // Input-map listeners.
    static void onBackInput(void* self, int32_t value);
    static void onPauseInput(void* self, int32_t value);
    static void onPadMenuInput(void* self, int32_t value);
    static void onRunDetailsInput(void* self, int32_t value);
    // Game-bus handlers.
    static void onIgnored(void* self);
    static void onMatchStateInProgress(void* self);
    static void onMatchStatePost(void* self);
    static void onPlayerLeaveEvent(void* self, const char* uuid, const uint64_t* actorId, uint8_t reason);
    static void onCloseGame(void* self);
    static void onSetPlayerActor(void* self, Kiv::Gameplay::CActor* actor);
    static void onSwitchMode(void* self, const char* modeName);
    static void onMatchDisconnect(void* self);
    static void onMatchDisconnectTimeout(void* self);
    static void onLocalPlayerEnterWorld(void* self, Kiv::Gameplay::CActor* actor);
    // Scheduler, updater and popup calls.
    static void onConnectTimeoutCall(void* self, void* argument);
    static void onLeaveRequestEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t user);
    static void onPopupButton(void* self);
    static bool isLive(const void* self);

    Kiv::Composite::Callable mFinished;
    InGameHooks mHooks;
    InGameSetUp mSetUp;
    Kiv::Gameplay::CGameSession* mpGameSession = nullptr;
    Kiv::Gameplay::GameSessionDelegate* mpSessionDelegate = nullptr;
    std::vector<InGameView*> mViews;
    uint64_t mDelegateStartFrame = 0;
    uint8_t mLoading = 0;
    bool mbPostMatch = false;
    bool mbKicked = false;
    bool mbSignedInElsewhere = false;
    bool mbOnline = false;
    std::string mLocalModeName;
    std::string mPendingModeName;
    std::string mGameSessionId;
    std::string mGameSessionPin;
    std::string mOnlineModeName;
    std::string mHost;
    int32_t mPort = 0;
    uint8_t mClientFlag = 0;
    uint8_t mMatchVisible = 0;
    bool mbSwitchPending = false;
    bool mbFreshState = true;
    std::vector<int32_t> mLocalInputDevices;
    float mStartTime = 0.0f;
    bool mbPreloadDone = true;
    bool mbTimeoutScheduled = false;
    bool mbTornDown = false;
    std::vector<std::string> mRequestedGroups;
    Kiv::UI::Popup* mpKickPopup = nullptr;
    Kiv::UI::Popup* mpDisconnectedPopup = nullptr;
    class LeaveUpdater* mpLeaveUpdater = nullptr;
    friend class LeaveUpdater;
};

} // namespace Kiv::Solvane
