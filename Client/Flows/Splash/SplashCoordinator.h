#pragma once
// The splash flow: the client's start-up road. A fixed list of stages runs
// one after another on one full-screen view (logo videos, the publisher's
// logo, the menu music, the loading screen, the platform session and the
// wait for the player's progression). The coordinator adds up their
// progress and, once the last stage has ended, hands control back to its
// parent.
//
// Every stage start, stage end announcement and the hand-over is a posted
// call aimed at its object (Kiv::Composite::postTask), so no flow change
// happens inside the handler that asks for it. A stage cancels its own
// pending calls when it is destroyed; the coordinator cancels its scheduled
// calls and every posted call aimed at it. Frame thread only.
#include "Client/Flows/FlowCoordinator.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class Event;
class PostedTask;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class ClientSessionInfo;
class SplashCoordinator;

class SplashStage {
public:
    // Told when the stage has ended; {object, 0, function} together name a
    // listener.
    struct Listener {
        void* mpObject = nullptr;
        void* mpReserved = nullptr;
        void (*mpFunction)(void* object, SplashStage* stage) = nullptr;
        bool operator==(const Listener& other) const
        {
            return mpObject == other.mpObject && mpReserved == other.mpReserved && mpFunction == other.mpFunction;
        }
    };

    SplashStage() = default;
    // Cancels the pending start and end announcement.
    virtual ~SplashStage();
    SplashStage(const SplashStage&) = delete;
    SplashStage& operator=(const SplashStage&) = delete;

    // The stage's share of the splash progress.
    virtual float weight() const { return 1.0f; }
    // Begins the stage's work; the stage ends by calling finish.
    virtual void start() = 0;
    // Posts the end announcement (each listener called with its record, over
    // a copy of the list); nothing while one is pending.
    virtual void finish();

    // An equal listener is not added twice; false then.
    bool addListener(const Listener& listener);
    uint32_t listenerCount() const { return mListeners.count(); }
    // Cancels the pending start and end, then posts the start.
    void post(SplashCoordinator* owner);
    void cancelPending();
    bool isStartPending() const { return mPendingStart != nullptr; }
    bool isFinishPending() const { return mPendingFinish != nullptr; }
    SplashCoordinator* owner() const { return mOwner; }
    // The stage's class name, as its log line gives it.
    virtual const char* name() const = 0;

protected:
    Kiv::Base::Array<Listener> mListeners;
    SplashCoordinator* mOwner = nullptr;
    Kiv::Composite::PostedTask* mPendingStart = nullptr;
    Kiv::Composite::PostedTask* mPendingFinish = nullptr;

private:
    static void runStart(void* stage, void* unused);
    static void runFinish(void* stage, void* unused);
};

// Logs its start and ends at once.
class CompatibilityCheckSplashStage : public SplashStage {
public:
    float weight() const override { return 0.0f; }
    void start() override;
    const char* name() const override { return "CompatibilityCheckSplashStage"; }
};

// A stage shown on the splash view with a layout of its own: the layout
// goes into the owner's view, the standard values are pushed, and the stage
// ends when the view raises "OnComplete".
class ShowScreenSplashStage : public SplashStage {
public:
    explicit ShowScreenSplashStage(const char* layoutUrl) : mLayoutUrl(layoutUrl ? layoutUrl : "") {}
    float weight() const override { return 0.0f; }
    void start() override;
    const char* name() const override { return "ShowScreenSplashStage"; }
    const std::string& layoutUrl() const { return mLayoutUrl; }

protected:
    // The screen stage's own log line, the layout and the owner's refresh.
    void showScreen();

    std::string mLayoutUrl;
};

// The loading screen: its bar starts empty, the stage ends after a random
// 0.05 to 0.55 s while the bar fills, and the owner cannot hand over until
// one second after the fill began.
class LoadingSplashStage : public ShowScreenSplashStage {
public:
    static constexpr const char* kProgressBar = "ProgressBar";
    static constexpr float kShortestDelaySeconds = 0.05f;
    static constexpr float kHandOverDelaySeconds = 1.0f;

    explicit LoadingSplashStage(const char* layoutUrl) : ShowScreenSplashStage(layoutUrl) {}
    void start() override;
    const char* name() const override { return "LoadingSplashStage"; }

private:
    // The queued calls: the bar emptied; the bar emptied, its fill animated
    // to full and the stage ended; the owner's screen released.
    static void emptyBar(void* self, void* node);
    static void fillBarAndEnd(void* self, void* node);
    static void releaseScreen(void* owner, void* node);
};

// A video on the splash view. A skippable stage ends early on a touch, a
// click, the back or pause input or a pad button's release.
class VideoSplashStage : public ShowScreenSplashStage {
public:
    static constexpr const char* kVideo = "Video";
    // Answers the video's address when the stage starts; the context is the
    // coordinator.
    struct UrlProvider {
        void* mpContext = nullptr;
        std::string (*mpFunction)(void* context) = nullptr;
    };
    // One row of the intro-video table: width 0 fits any width.
    struct IntroRow {
        float mAspect;
        uint32_t mWidth;
        const char* mpUrl;
    };
    static constexpr uint32_t kIntroRowCount = 9;
    static const IntroRow kIntroRows[kIntroRowCount];

    // The layout is always the coordinator's video layout.
    VideoSplashStage(const char* videoUrl, UrlProvider provider, bool skippable);
    // Leaves the inputs it registered with.
    ~VideoSplashStage() override;
    void start() override;
    // Leaves the inputs, then the protocol's end.
    void finish() override;
    const char* name() const override { return "VideoSplashStage"; }
    const std::string& videoUrl() const { return mVideoUrl; }
    bool isSkippable() const { return mbSkippable; }
    bool hasUrlProvider() const { return mUrlProvider.mpFunction != nullptr; }
    bool isListeningForSkips() const { return mbListening; }

    // The intro video for the platform's screen size in pixels.
    static std::string introVideoUrl(void* coordinator);
    // The table row chosen for a screen of width x height pixels: the
    // nearest aspect, then among equal aspects the nearest width; row 0 when
    // the size gives no aspect.
    static uint32_t introVideoRow(uint32_t width, uint32_t height);

    // Every skip input, whatever its argument: a skippable stage stops the
    // video and ends; otherwise nothing.
    void onSkipInput();

private:
    static void onSkipValue(void* self, int32_t value);
    void onSkipEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void listenForSkips();
    void stopListening();

    std::string mVideoUrl;
    UrlProvider mUrlProvider;
    bool mbSkippable;
    bool mbListening = false;
    // From the start to the end.
    bool mbPlaying = false;
};

// Starts the menu music without a fade-in and ends at once.
class StartAudioStage : public SplashStage {
public:
    explicit StartAudioStage(const char* trackName) : mTrackName(trackName ? trackName : "") {}
    float weight() const override { return 0.0f; }
    void start() override;
    const char* name() const override { return "StartAudioStage"; }
    const std::string& trackName() const { return mTrackName; }

private:
    std::string mTrackName;
};

// Asks for a platform session when a back end is configured and waits for
// its answer. A failure shows a one-button popup; a refusal (403), an
// outage (503) and a required update (426) keep the splash behind it.
class AuthenticateSplashStage : public SplashStage {
public:
    static constexpr const char* kSubscriber = "AuthenticateSplashStage";
    static constexpr const char* kPopupId = "Popup_Failed_Session";
    // Localised texts of the failure popup.
    static constexpr uint32_t kForbiddenText = 0x19E27558;
    static constexpr uint32_t kUpdateText = 0x4DA06FE1;
    static constexpr uint32_t kMaintenanceText = 0xCC638F66;
    static constexpr uint32_t kGenericText = 0xFFE986CD;
    static constexpr uint32_t kSupportLabel = 0x1ADA8578;
    static constexpr uint32_t kContinueLabel = 0x923B623F;
    static constexpr uint32_t kAnalyticsTextSize = 256;

    // Unsubscribes from the client event bus.
    ~AuthenticateSplashStage() override;
    float weight() const override { return 1.0f; }
    void start() override;
    const char* name() const override { return "AuthenticateSplashStage"; }

    static void onSessionStart(void* self, const ClientSessionInfo* session);
    static void onSessionFailed(void* self, uint32_t code, const char* text);
    // The popup button's action: true when the stage goes on (the popup
    // then closes), false when the splash stays stopped behind the popup.
    bool onFailurePopupButton();

    uint32_t failureCode() const { return mFailureCode; }
    const std::string& failureText() const { return mFailureText; }

private:
    static void pressFailureButton(void* self);

    uint32_t mFailureCode = 0;
    std::string mFailureText;
};

// Waits until the player's progression has loaded (never in kiosk display
// mode).
class CheckProgressionSplashStage : public SplashStage {
public:
    static constexpr const char* kSubscriber = "CheckProgressionSplashStage";

    // Unsubscribes from the client event bus.
    ~CheckProgressionSplashStage() override;
    float weight() const override { return 0.0f; }
    void start() override;
    const char* name() const override { return "CheckProgressionSplashStage"; }

    static void onProgressionReady(void* self);
};

class SplashCoordinator : public FlowCoordinator {
public:
    static constexpr const char* kVideoLayout = "build://UI/Layouts/Splash/VideoScreen.xaml";
    static constexpr const char* kLogoLayout = "build://UI/Layouts/Splash/YarvLogoAlt.xaml";
    static constexpr const char* kLoadingLayout = "build://UI/Layouts/Splash/LoadingScreen.xaml";
    static constexpr const char* kMakerLogoVideo = "build://Videos/KIV_AnimatedLogo_Final_Apr_2024.mp4";
    static constexpr const char* kThirdVideo = "build://Videos/v2_-ka_krvo.mp4";
    static constexpr const char* kMenuTrack = "track_menu_main_full";
    static constexpr const char* kCompleteEvent = "OnComplete";
    static constexpr uint32_t kHintTexts[3] = {0x2D357EE7, 0x2E35807A, 0x2F35820D};
    static constexpr uint32_t kMainText = 0x43B010F4;
    static constexpr uint32_t kKioskText = 0x3D985356;
    static constexpr float kMinTimeSeconds = 0.1f;
    static constexpr float kFirstStageDelaySeconds = 1.0f;
    static constexpr float kVolumeFadeSeconds = 0.3f;

    // finished is bound to the parent and invoked with this coordinator
    // once the splash is over; resumed (a splash after a client restart)
    // runs the short stage list. Fills the hints and schedules the two
    // 0.1 s calls.
    SplashCoordinator(Kiv::Composite::LayoutNode* layer, const Kiv::Composite::Callable& finished, bool resumed);
    // Leaves the splash input, unsubscribes, cancels the scheduled and
    // posted calls aimed at it, takes the view off its layer and deletes
    // the stages.
    ~SplashCoordinator() override;

    // Builds the stage list, applies the stored volumes and begins the run
    // one second later. Without a layer nothing can be shown and the flow
    // finishes at once.
    void start() override;
    // Moves to the next stage, or completes the splash after the last.
    void advance();
    // Pushes the standard values into the view when it has a document.
    void refreshScreen();
    // "OnComplete" on the view: before the first stage it advances,
    // otherwise it ends the running stage.
    void onComplete();
    // Tried at the end of the list, when the minimum time has passed and
    // when the loading stage releases the screen.
    void tryHandOver();
    // Reports the end to the parent (once).
    void endFlow();

    bool isResume() const { return mShortSplash != 0; }
    Kiv::UI::ViewController& view() { return mView; }
    const Kiv::Base::Array<SplashStage*>& stages() const { return mStages; }
    const Kiv::Base::Array<Kiv::Base::WString>& hints() const { return mHints; }
    int32_t currentStage() const { return mCurrentStage; }
    SplashStage* runningStage() const;
    float totalWeight() const { return mTotalWeight; }
    float progress() const { return mProgress; }
    bool isHandedOver() const { return mHandedOver != 0; }
    bool isMinTimeElapsed() const { return mMinTimeElapsed != 0; }
    bool isLoadingBusy() const { return mLoadingBusy != 0; }
    void setLoadingBusy(bool busy) { mLoadingBusy = busy ? 1 : 0; }

private:
    void deleteStages();
    void onCompleteEvent(Kiv::Composite::Event& event, uint64_t userValue);
    static void onStageEnded(void* self, SplashStage* stage);
    static void onVolumesDue(void* self, void* elapsed);
    static void onMinTimeDue(void* self, void* elapsed);
    static void onFirstStageDue(void* self, void* elapsed);
    static void runHandOver(void* self, void* unused);

    Kiv::Composite::Callable mOnFinished;
    Kiv::UI::ViewController mView;
    uint8_t mShortSplash;
    Kiv::Base::Array<Kiv::Base::WString> mHints;
    Kiv::Base::Array<SplashStage*> mStages;
    int32_t mCurrentStage = -1;
    float mTotalWeight = 1.0f;
    float mProgress = 0.0f;
    uint8_t mHandedOver = 0;
    uint8_t mMinTimeElapsed = 0;
    uint8_t mLoadingBusy = 0;
    uint8_t mReported = 0;
    Kiv::Composite::LayoutNode* mpLayer = nullptr;
};

} // namespace Kiv::Solvane
