// The splash flow: its stage lists, the stage protocol on a fake 60 fps
// clock (posted starts and ends, the progress, the hand-over and its
// waits), the service stages with their failure popup, and the lifetime of
// the posted and scheduled calls.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/Splash/SplashCoordinator.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/ClientSessionInfo.h"
#include "Client/Models/SessionDriver.h"
#include "Testing/WaitingGameCenter.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Video/VideoPlaybackNode.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/FindMember.h"
#include "Platform/UIKit/UIApplication.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

constexpr float kFrame = 1.0f / 60.0f;
// Frames enough for a short splash over the shipped screens: the first
// second, the loading stage's end (at most 0.55 s) and the hand-over one
// second after the bar's fill began. A full splash adds its three videos
// (1 s each) and the logo screen (2 s).
constexpr int kShortSplashFrames = 60 + 33 + 60 + 7;
constexpr int kFullSplashFrames = kShortSplashFrames + 5 * 60 + 20;

using RecordedContent = Kiv::Testing::RecordedPopupContent;

// The host's trace lines of the splash.
std::vector<std::string> gTraced;
void traceToList(const char* line)
{
    if (std::string(line).rfind("[SPLASH] ", 0) == 0)
        gTraced.emplace_back(line);
}

struct Heard {
    std::vector<std::string> mAnalytics;
    uint32_t mSplashExits = 0;
    static void onAnalytics(void* self, const char* text)
    {
        static_cast<Heard*>(self)->mAnalytics.push_back(text ? text : "(null)");
    }
    static void onSplashExit(void* self) { ++static_cast<Heard*>(self)->mSplashExits; }
};

// Told when a sign-in starts (a start listener of the driver): it only
// counts; the test answers.
struct Answerer {
    uint32_t mAsked = 0;
    static void answer(void* self, void*) { ++static_cast<Answerer*>(self)->mAsked; }
};

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpScreens = std::make_unique<Kiv::Testing::SplashScreens>();
        ASSERT_TRUE(mpScreens->ok());
        mSavedHooks = getHostHooks();
        HostHooks hooks = mSavedHooks;
        hooks.mpTrace = &traceToList;
        setHostHooks(hooks);
        gTraced.clear();
        C::initialize(nullptr);
        mpLayer = new C::LayoutNode();
        C::getRoot()->addChild(mpLayer, true);
        mpPopupHost = new C::LayoutNode();
        C::getRoot()->addChild(mpPopupHost, true);
        Kiv::UI::createPopupManager(mpPopupHost);
        Kiv::UI::PopupManager::get()->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        InputMap::create();
        SessionDriver::create();
        ConsentModel::create(ConsentModel::DataCollection);
        ProgressionModel::create();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kEventAnalyticsRecoverableError, &Heard::onAnalytics);
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kEventSplashExit, &Heard::onSplashExit);
    }
    void TearDown() override
    {
        delete mpSplash;
        mpSplash = nullptr;
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        ProgressionModel::destroy();
        ConsentModel::destroy(ConsentModel::DataCollection);
        SessionDriver::destroy();
        mGameCenter.reset();
        InputMap::destroy();
        Kiv::UI::destroyPopupManager();
        C::deleteNode(mpPopupHost);
        C::deleteNode(mpLayer);
        C::shutdown();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        mpScreens.reset();
        setHostHooks(mSavedHooks);
    }

    void online(const char* extra = "")
    {
        ASSERT_TRUE(mUser.writeBeside("Startup.ini", std::string("[Backend]\nbase_url=https://api.example/\n") +
                                                         extra));
        mUser.use({"--config", mUser.fileBeside("Startup.ini")});
        // The light sign-in waits at the Game Center screen.
        mGameCenter.emplace();
        listen();
    }
    void listen() { SessionDriver::get()->addListener(C::Callable::fromFunction(&Answerer::answer, &mAnswerer)); }
    // A failed sign-in as the driver reports it while the network answers.
    static void failSession(uint32_t code, const char* text)
    {
        Kiv::Base::gClientEventBus.publish(kEventSessionFailed, code, text);
    }

    SplashCoordinator* make(bool resumed)
    {
        mpSplash = new SplashCoordinator(mpLayer, C::Callable::fromFunction(&onFinished, this), resumed);
        return mpSplash;
    }
    static void onFinished(void* self, void* splash)
    {
        auto* test = static_cast<SplashTest*>(self);
        ++test->mFinished;
        EXPECT_EQ(splash, test->mpSplash);
    }

    // Frames of the fake clock; the progress after each is noted when it
    // changes.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            mpScreens->advance(kFrame);
            C::update(kFrame);
            if (mpSplash && (mProgress.empty() || mProgress.back() != mpSplash->progress()))
                mProgress.push_back(mpSplash->progress());
        }
    }
    // The "[SPLASH] " lines, cut before " starts at".
    std::vector<std::string> stageLines() const
    {
        std::vector<std::string> lines;
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages()) {
            if (message.text.rfind("[SPLASH] ", 0) != 0 || message.level != Kiv::Base::kLogInfo)
                continue;
            const size_t at = message.text.find(" starts at ");
            lines.push_back(message.text.substr(9, at == std::string::npos ? std::string::npos : at - 9));
        }
        return lines;
    }
    AuthenticateSplashStage* authenticationStage() const
    {
        for (SplashStage* stage : mpSplash->stages()) {
            if (auto* found = dynamic_cast<AuthenticateSplashStage*>(stage))
                return found;
        }
        return nullptr;
    }
    static RecordedContent* topContent() { return Kiv::Testing::RecordingPopup::top(); }
    // Runs until the authentication stage has started.
    void runToAuthentication()
    {
        for (int i = 0; i < 120 && mAnswerer.mAsked == 0; ++i)
            frames(1);
        ASSERT_EQ(mAnswerer.mAsked, 1u);
    }

    std::unique_ptr<Kiv::Testing::SplashScreens> mpScreens;
    HostHooks mSavedHooks;
    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Testing::LogCapture mLog{Kiv::Testing::LogCapture::kAllLevels};
    Kiv::Testing::RecordingAudioEngine mAudio;
    C::LayoutNode* mpLayer = nullptr;
    C::LayoutNode* mpPopupHost = nullptr;
    SplashCoordinator* mpSplash = nullptr;
    uint32_t mFinished = 0;
    std::vector<float> mProgress;
    Heard mHeard;
    Answerer mAnswerer;
    std::optional<Kiv::Testing::WaitingGameCenter> mGameCenter;
};

const std::vector<std::string> kFullRun = {
    "CompatibilityCheckSplashStage",
    "VideoSplashStage ,",
    "ShowScreenSplashStage build://UI/Layouts/Splash/VideoScreen.xaml,",
    "ShowScreenSplashStage build://UI/Layouts/Splash/YarvLogoAlt.xaml,",
    "VideoSplashStage build://Videos/KIV_AnimatedLogo_Final_Apr_2024.mp4,",
    "ShowScreenSplashStage build://UI/Layouts/Splash/VideoScreen.xaml,",
    "StartAudioStage track_menu_main_full,",
    "VideoSplashStage build://Videos/v2_-ka_krvo.mp4,",
    "ShowScreenSplashStage build://UI/Layouts/Splash/VideoScreen.xaml,",
    "LoadingSplashStage",
    "ShowScreenSplashStage build://UI/Layouts/Splash/LoadingScreen.xaml,",
    "AuthenticateSplashStage",
    "CheckProgressionSplashStage",
};

// First run, second run and a short splash: the stages in order with the
// videos' skippable flags, the music, the progress jump at the
// authentication stage, one hand-over, and the first-run flag cleared.
TEST_F(SplashTest, RunsItsStagesInOrderAndHandsOverOnce)
{
    struct Case {
        const char* mpWhat;
        bool mbResumed;
        size_t mStageCount;
        std::vector<bool> mSkippable;
        std::vector<std::string> mLines;
        std::vector<std::string> mAudio;
    };
    const std::vector<std::string> shortRun = {"CompatibilityCheckSplashStage", "LoadingSplashStage",
                                               "ShowScreenSplashStage build://UI/Layouts/Splash/LoadingScreen.xaml,",
                                               "AuthenticateSplashStage", "CheckProgressionSplashStage"};
    const Case cases[] = {
        {"first run", false, 9, {false, false, true}, kFullRun, {"play track_menu_main_full -1.00"}},
        {"second run", false, 9, {true, true, true}, kFullRun, {"play track_menu_main_full -1.00"}},
        {"short splash", true, 4, {}, shortRun, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        mLog.clear();
        gTraced.clear();
        mAudio.mMusic.clear();
        mProgress.clear();
        mFinished = 0;
        const bool firstRun = ClientSettings::isFirstRunSolvane();
        EXPECT_EQ(firstRun, std::string(c.mpWhat) == "first run");
        SplashCoordinator* splash = make(c.mbResumed);
        splash->start();
        ASSERT_EQ(splash->stages().count(), c.mStageCount);
        EXPECT_EQ(splash->totalWeight(), 1.0f);
        std::vector<bool> skippable;
        for (SplashStage* stage : splash->stages()) {
            if (auto* video = dynamic_cast<VideoSplashStage*>(stage))
                skippable.push_back(video->isSkippable());
        }
        EXPECT_EQ(skippable, c.mSkippable);
        EXPECT_TRUE(InputMap::get()->isSplashInputOn());
        // Nothing starts within the first second.
        frames(59);
        EXPECT_EQ(splash->currentStage(), -1);
        EXPECT_TRUE(stageLines().empty());
        frames(kFullSplashFrames - 59);
        EXPECT_EQ(stageLines(), c.mLines);
        // The host's trace has each start line without its time, and the
        // "OnComplete" that ended each of the four screens of a full run
        // (the three videos and the logo).
        std::vector<std::string> traced;
        for (const std::string& line : c.mLines)
            traced.push_back("[SPLASH] " + line + " starts");
        std::vector<std::string> heard = gTraced;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "[SPLASH] OnComplete"), c.mbResumed ? 0 : 4);
        heard.erase(std::remove(heard.begin(), heard.end(), "[SPLASH] OnComplete"), heard.end());
        EXPECT_EQ(heard, traced);
        EXPECT_EQ(mAudio.mMusic, c.mAudio);
        EXPECT_EQ(mProgress, (std::vector<float>{0.0f, 1.0f}));
        EXPECT_TRUE(splash->isHandedOver());
        EXPECT_EQ(mFinished, 1u);
        EXPECT_FALSE(ClientSettings::isFirstRunSolvane());
        // Later ends and minimum-time calls change nothing.
        splash->advance();
        splash->tryHandOver();
        splash->onComplete();
        frames(30);
        EXPECT_EQ(mFinished, 1u);
        delete mpSplash;
        mpSplash = nullptr;
        EXPECT_FALSE(InputMap::get()->isSplashInputOn());
    }
}

// Every stage ended within 0.1 s of construction (the loading screen ended
// by its "OnComplete" at once): the hand-over waits for the minimum-time
// call; with the loading stage's screen still busy it waits for that as
// well. The loading sequence's own end later changes nothing: the stage
// that ended is not ended again.
TEST_F(SplashTest, TheHandOverWaitsForTheMinimumTimeAndTheLoadingScreen)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        mFinished = 0;
        SplashCoordinator* splash = make(true);
        splash->start();
        splash->onComplete(); // before the first stage: the run begins now
        C::update(0.01f);
        ASSERT_NE(dynamic_cast<LoadingSplashStage*>(splash->runningStage()), nullptr);
        EXPECT_TRUE(splash->isLoadingBusy());
        splash->onComplete();
        splash->setLoadingBusy(busy);
        C::update(0.01f);
        C::update(0.01f);
        EXPECT_EQ(splash->currentStage(), int32_t(splash->stages().count()));
        EXPECT_EQ(splash->progress(), 1.0f);
        EXPECT_FALSE(splash->isMinTimeElapsed());
        EXPECT_FALSE(splash->isHandedOver());
        C::update(0.08f);
        EXPECT_TRUE(splash->isMinTimeElapsed());
        C::update(0.01f);
        EXPECT_EQ(splash->isHandedOver(), !busy);
        EXPECT_EQ(mFinished, busy ? 0u : 1u);
        // The sequence ends the loading stage (again) within 0.55 s and
        // releases the screen a second later.
        frames(kShortSplashFrames);
        EXPECT_EQ(mFinished, 1u);
        EXPECT_FALSE(splash->isLoadingBusy());
        EXPECT_EQ(splash->currentStage(), int32_t(splash->stages().count()));
        delete mpSplash;
        mpSplash = nullptr;
    }
}

// The stage protocol: a second finish before the announcement ran is
// ignored, a listener is not added twice, and a stage started again has its
// pending calls cancelled first.
TEST_F(SplashTest, StageEndsAreAnnouncedOnceAndRestartsCancelThePendingCalls)
{
    struct Counter {
        uint32_t mHeard = 0;
        static void call(void* self, SplashStage*) { ++static_cast<Counter*>(self)->mHeard; }
    };
    Counter counter;
    CompatibilityCheckSplashStage stage;
    const SplashStage::Listener listener{&counter, nullptr, &Counter::call};
    EXPECT_TRUE(stage.addListener(listener));
    EXPECT_FALSE(stage.addListener(listener));
    EXPECT_EQ(stage.listenerCount(), 1u);
    stage.finish();
    stage.finish();
    EXPECT_TRUE(stage.isFinishPending());
    EXPECT_EQ(C::getPostedTaskCount(), 1u);
    C::update(kFrame);
    EXPECT_EQ(counter.mHeard, 1u);
    EXPECT_FALSE(stage.isFinishPending());

    // Posted twice: one start runs, and its end is announced once.
    stage.post(nullptr);
    stage.post(nullptr);
    EXPECT_EQ(C::getPostedTaskCount(), 1u);
    C::update(kFrame);
    EXPECT_EQ(counter.mHeard, 2u);
    // A start and an end pending when the stage is posted again: both go.
    stage.finish();
    stage.post(nullptr);
    stage.post(nullptr);
    EXPECT_EQ(C::getPostedTaskCount(), 1u);
    C::update(kFrame);
    EXPECT_EQ(counter.mHeard, 3u);
}

// A coordinator destroyed within its first second runs none of its three
// scheduled calls; destroyed with a stage's start or end pending, it runs
// neither. The splash input is off afterwards.
TEST_F(SplashTest, DestroyedEarlyItRunsNothingItPosted)
{
    enum class When { BeforeTheMinimumTime, BeforeTheFirstStage, StartPending, EndPending };
    for (When when : {When::BeforeTheMinimumTime, When::BeforeTheFirstStage, When::StartPending, When::EndPending}) {
        SCOPED_TRACE(int(when));
        mLog.clear();
        SplashCoordinator* splash = make(false);
        splash->start();
        EXPECT_TRUE(C::Scheduler::isScheduled(splash));
        switch (when) {
        case When::BeforeTheMinimumTime:
            break;
        case When::BeforeTheFirstStage:
            frames(30);
            EXPECT_TRUE(splash->isMinTimeElapsed());
            break;
        case When::StartPending:
            splash->onComplete();
            EXPECT_TRUE(splash->stages()[0]->isStartPending());
            break;
        case When::EndPending:
            splash->onComplete();
            C::update(0.0f);
            EXPECT_GE(splash->currentStage(), 0);
            break;
        }
        const size_t lines = stageLines().size();
        delete mpSplash;
        mpSplash = nullptr;
        EXPECT_FALSE(C::Scheduler::isScheduled(splash));
        EXPECT_EQ(C::getPostedTaskCount(), 0u);
        EXPECT_FALSE(InputMap::get()->isSplashInputOn());
        frames(120);
        EXPECT_EQ(stageLines().size(), lines);
        EXPECT_EQ(mFinished, 0u);
    }
}

// "OnComplete" raised on the view while the authentication stage waits for
// its answer ends that stage.
TEST_F(SplashTest, OnCompleteOnTheViewEndsTheRunningStage)
{
    online();
    SplashCoordinator* splash = make(true);
    splash->start();
    runToAuthentication();
    EXPECT_EQ(splash->progress(), 0.0f);
    C::Event complete(C::eventIdFromName(SplashCoordinator::kCompleteEvent));
    splash->view().getView()->dispatch(complete, false);
    frames(2);
    EXPECT_EQ(splash->progress(), 1.0f);
    // The hand-over waits for the loading screen's bar.
    frames(kShortSplashFrames);
    EXPECT_EQ(mFinished, 1u);
}

// The session answers: started, and the failures by status code with the
// popup's texts, its button's action and what stays of the splash.
TEST_F(SplashTest, SessionFailuresShowThePopupAndItsButtonActsByStatus)
{
    struct Case {
        const char* mpWhat;
        uint32_t mCode;
        const char* mpText;
        uint32_t mMessage;
        uint32_t mLabel;
        // Opened addresses after two presses, and whether the stage ended.
        std::vector<std::string> mOpened;
        bool mbEnds;
        size_t mWarnings;
    };
    const Case cases[] = {
        {"outage", 503, "whatever", 0xCC638F66, 0x1ADA8578, {"https://help.example/", "https://help.example/"}, false, 0},
        {"refused", 403, "", 0x19E27558, 0x1ADA8578, {"https://help.example/", "https://help.example/"}, false, 0},
        {"update", 426, "https://example.invalid/update", 0x4DA06FE1, 0x923B623F,
         {"https://example.invalid/update", "https://example.invalid/update"}, false, 0},
        {"update to a file", 426, "file:///x", 0x4DA06FE1, 0x923B623F, {}, false, 2},
        {"other", 500, "nope", 0xFFE986CD, 0x923B623F, {}, true, 0},
        {"maintenance text", 500, "maintenance", 0xCC638F66, 0x923B623F, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        TearDown();
        SetUp();
        mLog.clear();
        mHeard = Heard();
        mAnswerer = Answerer();
        mFinished = 0;
        online("support_url=https://help.example/\n");
        SplashCoordinator* splash = make(true);
        splash->start();
        runToAuthentication();
        failSession(c.mCode, c.mpText);
        Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        ASSERT_EQ(popups->popupCount(), 1u);
        Kiv::UI::Popup* popup = popups->topPopupObject();
        EXPECT_EQ(popup->id(), Kiv::Base::hashFnv1a("Popup_Failed_Session"));
        RecordedContent* content = topContent();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->mMessage, Kiv::Base::getLocalizedText(c.mMessage).str());
        EXPECT_EQ(content->mButtons[0].mLabel, Kiv::Base::getLocalizedText(c.mLabel).str());
        EXPECT_TRUE(content->mButtons[0].mbShown);
        EXPECT_FALSE(content->mButtons[2].mbShown);
        EXPECT_EQ(content->mButtons[2].mLabel, "");
        EXPECT_EQ(mHeard.mAnalytics, (std::vector<std::string>{std::string("platform_splash_session_failed_") +
                                                                c.mpText + "_" + std::to_string(c.mCode)}));
        AuthenticateSplashStage* stage = authenticationStage();
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->failureCode(), c.mCode);
        // A second failure finds the stage unsubscribed.
        failSession(999, "again");
        EXPECT_EQ(stage->failureCode(), c.mCode);
        EXPECT_EQ(mHeard.mAnalytics.size(), 1u);

        const Kiv::UI::PopupCallback press = content->mButtons[0].mAction;
        press();
        if (!c.mbEnds)
            press();
        frames(kShortSplashFrames);
        EXPECT_EQ(Kiv::Platform::UIApplication::sharedApplication().openedUrls(), c.mOpened);
        EXPECT_EQ(mFinished, c.mbEnds ? 1u : 0u);
        EXPECT_EQ(splash->progress(), c.mbEnds ? 1.0f : 0.0f);
        EXPECT_EQ(popups->popupCount(), c.mbEnds ? 0u : 1u);
        EXPECT_EQ(mLog.countExact(Kiv::Base::kLogWarning,
                                  "[SPLASH] status 426 names no web address; nothing opened"),
                  c.mWarnings);
        EXPECT_FALSE(stage->onFailurePopupButton() && !c.mbEnds);
    }
}

TEST_F(SplashTest, SessionStartGoesOnAndNoBackEndMakesNoRequest)
{
    for (const bool withBackEnd : {true, false}) {
        SCOPED_TRACE(withBackEnd);
        TearDown();
        SetUp();
        mFinished = 0;
        mAnswerer = Answerer();
        if (withBackEnd) {
            online();
        } else {
            mUser.use({});
            listen();
        }
        SplashCoordinator* splash = make(true);
        splash->start();
        frames(kShortSplashFrames);
        if (withBackEnd) {
            EXPECT_EQ(mAnswerer.mAsked, 1u);
            EXPECT_EQ(mFinished, 0u);
            SessionDriver::onLightSignInFinished();
            frames(2);
        }
        EXPECT_EQ(mAnswerer.mAsked, withBackEnd ? 1u : 0u);
        EXPECT_EQ(splash->progress(), 1.0f);
        EXPECT_EQ(mFinished, 1u);
        EXPECT_EQ(Kiv::UI::PopupManager::get()->popupCount(), 0u);
    }
}

// Without the network the driver reports a failed sign-in as the splash
// exit: no popup, and once the splash is gone no handler of it remains on
// the bus.
TEST_F(SplashTest, AFailureWithoutTheNetworkExitsTheSplashWithoutAPopup)
{
    online();
    SplashCoordinator* splash = make(true);
    splash->start();
    runToAuthentication();
    ASSERT_NE(SessionDriver::get()->flow(), nullptr) << "the light sign-in runs";
    Kiv::Platform::AuthFlow::Failure failure;
    failure.mMessage = "Native Auth Failed";
    failure.mCode = "nope";
    failure.mErrorCode = 500;
    SessionDriver::onSignInFailed(failure);
    EXPECT_EQ(mHeard.mSplashExits, 1u);
    EXPECT_EQ(Kiv::UI::PopupManager::get()->popupCount(), 0u);
    EXPECT_EQ(splash->progress(), 0.0f);
    delete mpSplash;
    mpSplash = nullptr;
    // Events after the splash went reach nobody of it (ASan would see a
    // handler left behind).
    Kiv::Base::gClientEventBus.publish(kEventSessionStart, static_cast<const ClientSessionInfo*>(nullptr));
    Kiv::Base::gClientEventBus.publish(kEventSessionFailed, uint32_t(500), "late");
    Kiv::Base::gClientEventBus.publish(kEventProgressionReady);
    EXPECT_EQ(mHeard.mAnalytics, (std::vector<std::string>{}));
}

// The progression wait: never in kiosk display mode, at once when already
// ready, otherwise on the ready event.
TEST_F(SplashTest, TheProgressionStageWaitsOnlyForAProgressionNotYetLoaded)
{
    enum class Setup { Kiosk, Ready, Waiting };
    for (Setup setup : {Setup::Kiosk, Setup::Ready, Setup::Waiting}) {
        SCOPED_TRACE(int(setup));
        TearDown();
        SetUp();
        mFinished = 0;
        if (setup == Setup::Kiosk) {
            mUser.use({"--kiosk"});
            ClientSettings::initKiosk();
        }
        if (setup != Setup::Ready)
            ProgressionModel::setLoadState(0);
        SplashCoordinator* splash = make(true);
        splash->start();
        frames(kShortSplashFrames);
        EXPECT_EQ(mFinished, setup == Setup::Waiting ? 0u : 1u);
        if (setup == Setup::Waiting) {
            ProgressionModel::setLoadState(3);
            frames(2);
            EXPECT_EQ(mFinished, 0u);
            ProgressionModel::setLoadState(4);
            frames(2);
            EXPECT_EQ(mFinished, 1u);
        }
        (void)splash;
        if (setup == Setup::Kiosk) {
            ClientSettings::releaseKiosk();
            mUser.use({});
        }
    }
}

// The analytics text is cut at 255 characters.
TEST_F(SplashTest, ALongErrorTextIsCutInTheAnalyticsText)
{
    online();
    make(true)->start();
    runToAuthentication();
    const std::string text(300, 'x');
    failSession(500, text.c_str());
    ASSERT_EQ(mHeard.mAnalytics.size(), 1u);
    EXPECT_EQ(mHeard.mAnalytics[0].size(), 255u);
    EXPECT_EQ(mHeard.mAnalytics[0].rfind("platform_splash_session_failed_xxx", 0), 0u);
}


// The loading stage over the shipped screen, with the delay's draw at both
// ends of its range: the bar starts empty, the stage ends 0.05 to 0.55 s
// after its start, the bar fills to full, and the hand-over comes one
// second after the fill began.
TEST_F(SplashTest, TheLoadingStageEndsAfterItsDelayAndHoldsTheHandOverWhileTheBarFills)
{
    struct Case {
        int mDraw;
        float mDelay;
    };
    static int sDraw = 0;
    const Case cases[] = {{0, 0.05f}, {0x7fffffff, 0.55f}, {0x40000000, 0.30f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDraw);
        sDraw = c.mDraw;
        Kiv::Base::setPresentationRandomSource([] { return sDraw; });
        mFinished = 0;
        SplashCoordinator* splash = make(true);
        splash->start();
        int frame = 0;
        int loadingStart = -1, loadingEnd = -1, fillStart = -1, handOver = -1;
        float lastFill = 0.0f;
        Kiv::UI::ProgressBar* bar = nullptr;
        for (; frame < 300 && handOver < 0; ++frame) {
            frames(1);
            SplashStage* running = splash->runningStage();
            const bool loading = dynamic_cast<LoadingSplashStage*>(running) != nullptr;
            if (loading && loadingStart < 0) {
                loadingStart = frame;
                bar = dynamic_cast<Kiv::UI::ProgressBar*>(Kiv::UI::findMemberByHash(
                    splash->view().getView(), Kiv::Base::hashFnv1a(LoadingSplashStage::kProgressBar)));
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->progress(), 0.0f);
                EXPECT_EQ(bar->gain(), 0.0f);
                EXPECT_TRUE(splash->isLoadingBusy());
            }
            if (loadingStart >= 0 && loadingEnd < 0 && !loading)
                loadingEnd = frame;
            if (bar && fillStart < 0 && bar->gain() > 0.0f)
                fillStart = frame;
            if (bar) {
                EXPECT_GE(bar->gain(), lastFill);
                lastFill = bar->gain();
            }
            if (mFinished > 0)
                handOver = frame;
        }
        ASSERT_GE(loadingStart, 0);
        ASSERT_GE(loadingEnd, 0);
        ASSERT_GE(handOver, 0);
        // In frames of 1/60 s, each within one frame either way.
        EXPECT_NEAR((loadingEnd - loadingStart) * kFrame, c.mDelay, 2.5f * kFrame);
        EXPECT_NEAR((handOver - fillStart) * kFrame, 1.0f, 2.5f * kFrame);
        // The fill runs 1 s (the bar's style) and ends full.
        EXPECT_EQ(bar->progress() + bar->gain(), 1.0f);
        EXPECT_FALSE(splash->isLoadingBusy());
        delete mpSplash;
        mpSplash = nullptr;
    }
    Kiv::Base::setPresentationRandomSource(nullptr);
}

// The loading delay and every shown screen's hint are presentation: a full
// and a short splash draw them from the presentation's sequence (one for
// the delay, one per shown screen) and leave the simulation's next draw
// where it was, so a splash never moves the draws a dedicated server makes.
TEST_F(SplashTest, TheDelayAndTheHintsLeaveTheSimulationsNextDrawWhereItWas)
{
    static uint32_t sPresentationDraws = 0;
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "short splash" : "full splash");
        mLog.clear();
        mFinished = 0;
        sPresentationDraws = 0;
        Kiv::Base::setRandomSource(nullptr);
        Kiv::Base::setPresentationRandomSource([] { return int(++sPresentationDraws); });
        std::srand(4242);
        const int expected = Kiv::Base::drawRandom();
        std::srand(4242);
        SplashCoordinator* splash = make(resumed);
        splash->start();
        frames(kFullSplashFrames);
        ASSERT_EQ(mFinished, 1u);
        const std::vector<std::string> lines = stageLines();
        const auto shown = uint32_t(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("ShowScreenSplashStage ", 0) == 0;
        }));
        EXPECT_EQ(shown, resumed ? 1u : 5u);
        // The delay and one hint per shown screen.
        EXPECT_EQ(sPresentationDraws, shown + 1);
        EXPECT_EQ(Kiv::Base::drawRandom(), expected);
        Kiv::Base::setPresentationRandomSource(nullptr);
        delete mpSplash;
        mpSplash = nullptr;
    }
}

// A loading screen ended early by its "OnComplete" while the session is
// asked for: the loading sequence's end later leaves the waiting
// authentication stage running.
TEST_F(SplashTest, TheLoadingSequenceDoesNotEndTheStageAfterIt)
{
    online();
    SplashCoordinator* splash = make(true);
    splash->start();
    for (int i = 0; i < 90 && !dynamic_cast<LoadingSplashStage*>(splash->runningStage()); ++i)
        frames(1);
    ASSERT_NE(dynamic_cast<LoadingSplashStage*>(splash->runningStage()), nullptr);
    splash->onComplete();
    runToAuthentication();
    frames(kShortSplashFrames);
    EXPECT_NE(dynamic_cast<AuthenticateSplashStage*>(splash->runningStage()), nullptr);
    EXPECT_EQ(mFinished, 0u);
    EXPECT_FALSE(splash->isLoadingBusy());
}

// A video stage on its own over the shipped video screen, owned by a
// coordinator whose running stage it is.
class SplashVideoTest : public SplashTest {
protected:
    // Starts a full splash and runs until the stage of that index runs.
    VideoSplashStage* runTo(uint32_t index)
    {
        SplashCoordinator* splash = make(false);
        splash->start();
        for (int i = 0; i < 600 && splash->currentStage() < int32_t(index); ++i) {
            frames(1);
            // Screens end as their layouts would.
            if (splash->currentStage() >= 0 && splash->currentStage() < int32_t(index) &&
                !splash->runningStage()->isFinishPending() &&
                !splash->runningStage()->isStartPending())
                splash->onComplete();
        }
        frames(1);
        return dynamic_cast<VideoSplashStage*>(splash->runningStage());
    }
    Kiv::UI::VideoPlaybackNode* video() const
    {
        return dynamic_cast<Kiv::UI::VideoPlaybackNode*>(Kiv::UI::findMemberByHash(
            mpSplash->view().getView(), Kiv::Base::hashFnv1a(VideoSplashStage::kVideo)));
    }
    static void tap(C::LayoutNode* node)
    {
        C::Event touch(Kiv::UI::EVENT_TOUCH_TRIGGERED);
        node->dispatch(touch, false);
    }
    uint32_t backListeners() const { return InputMap::get()->inputListenerCount(InputMap::kListBack); }
};

// First run: a tap, the back or pause input or a pad's A release during
// the intro does nothing; it ends on its video's end. Second run: each of
// them skips the intro: the video stops and the stage ends at the next
// posted pass; a second skip before that changes nothing, and the skips
// are no longer heard.
TEST_F(SplashVideoTest, SkipsEndOnlyASkippableVideoAndOnlyOnce)
{
    enum class Skip { Tap, Back, Pause, PadARelease, All };
    struct Case {
        bool mbFirstRun;
        Skip mSkip;
    };
    const Case cases[] = {{true, Skip::All}, {false, Skip::Tap}, {false, Skip::Back}, {false, Skip::Pause},
                          {false, Skip::PadARelease}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mbFirstRun) + " " + std::to_string(int(c.mSkip)));
        if (c.mbFirstRun)
            mUser.use({});
        else
            ClientSettings::clearFirstRunSolvane();
        EXPECT_EQ(ClientSettings::isFirstRunSolvane(), c.mbFirstRun);
        VideoSplashStage* intro = runTo(1);
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->isSkippable(), !c.mbFirstRun);
        EXPECT_TRUE(intro->isListeningForSkips());
        EXPECT_EQ(backListeners(), 1u);
        for (uint32_t button : {0u, 9u, 15u}) {
            for (uint32_t pad : {0u, 7u})
                EXPECT_EQ(InputMap::get()->inputListenerCount(InputMap::releasedList(button, pad)), 1u);
        }
        Kiv::UI::VideoPlaybackNode* node = video();
        ASSERT_NE(node, nullptr);
        // The platform's screen size chooses it (none here: the first row).
        EXPECT_EQ(node->video().getURL(), VideoSplashStage::introVideoUrl(mpSplash));
        frames(6);
        const auto skip = [&](Skip kind) {
            if (kind == Skip::Tap || kind == Skip::All)
                tap(node);
            if (kind == Skip::Back || kind == Skip::All)
                InputMap::get()->notify(InputMap::kListBack, 1);
            if (kind == Skip::Pause || kind == Skip::All)
                InputMap::get()->notify(InputMap::kListPause, 0);
            // Pad 3's A button released.
            if (kind == Skip::PadARelease || kind == Skip::All)
                InputMap::get()->notify(InputMap::releasedList(9, 3), 3);
        };
        skip(c.mSkip);
        if (c.mbFirstRun) {
            frames(2);
            EXPECT_EQ(mpSplash->runningStage(), intro);
            // The video's end raises "OnComplete".
            frames(70);
            EXPECT_NE(mpSplash->runningStage(), intro);
        } else {
            EXPECT_TRUE(intro->isFinishPending());
            EXPECT_FALSE(intro->isListeningForSkips());
            EXPECT_EQ(backListeners(), 0u);
            skip(Skip::All);
            EXPECT_EQ(mpSplash->runningStage(), intro);
            frames(1);
            // The next stage, the logo screen, runs.
            EXPECT_EQ(mpSplash->currentStage(), 2);
            EXPECT_EQ(mpSplash->view().layoutPath(), SplashCoordinator::kLogoLayout);
        }
        EXPECT_EQ(backListeners(), 0u);
        EXPECT_EQ(InputMap::get()->inputListenerCount(InputMap::releasedList(9, 3)), 0u);
        delete mpSplash;
        mpSplash = nullptr;
    }
}

// Keys and pads reach the skip through the input system: the splash keeps
// the menu bindings on while it runs, so Escape raises the back input that
// ends a skippable video; once the splash is gone Escape raises nothing.
TEST_F(SplashVideoTest, EscapeSkipsThroughTheMenuBindingsWhileTheSplashRuns)
{
    InputMap::destroy();
    Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
    Kiv::Testing::ScriptedKeyboard* keys = Kiv::Testing::ScriptedKeyboard::install();
    keys->setAvailable(true);
    InputMap::create();
    struct Backs {
        uint32_t mHeard = 0;
        static void back(void* self, int32_t) { ++static_cast<Backs*>(self)->mHeard; }
    };
    Backs backs;
    const InputMap::InputListener counter{&backs, nullptr, &Backs::back};
    ASSERT_TRUE(InputMap::get()->addInputListener(InputMap::kListBack, counter));
    const auto escape = [&] {
        keys->press(Kiv::Input::KEY_ESCAPE);
        Kiv::Input::updateInput();
        keys->release(Kiv::Input::KEY_ESCAPE);
        Kiv::Input::updateInput();
    };
    ClientSettings::clearFirstRunSolvane();
    VideoSplashStage* intro = runTo(1);
    ASSERT_NE(intro, nullptr);
    escape();
    EXPECT_EQ(backs.mHeard, 1u);
    EXPECT_TRUE(intro->isFinishPending());
    delete mpSplash;
    mpSplash = nullptr;
    escape();
    EXPECT_EQ(backs.mHeard, 1u);
    InputMap::get()->removeInputListener(InputMap::kListBack, counter);
    InputMap::destroy();
    Kiv::Input::shutdownInput();
    InputMap::create();
}

// A tap on the third video (always skippable) ends it: the loading stage
// follows at the next posted pass.
TEST_F(SplashVideoTest, ATapEndsTheThirdVideo)
{
    ClientSettings::clearFirstRunSolvane();
    VideoSplashStage* third = runTo(5);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->videoUrl(), SplashCoordinator::kThirdVideo);
    tap(video());
    frames(1);
    EXPECT_EQ(mpSplash->currentStage(), 6);
    EXPECT_NE(dynamic_cast<LoadingSplashStage*>(mpSplash->runningStage()), nullptr);
}

// A skippable stage whose video is missing plays nothing and leaves on a
// skip, once; a stage destroyed while listening leaves the input map.
TEST_F(SplashVideoTest, AMissingVideoLeavesOnASkipAndADestroyedStageIsNotHeard)
{
    SplashCoordinator* splash = make(false);
    for (const bool skipped : {true, false}) {
        SCOPED_TRACE(skipped);
        auto* missing = new VideoSplashStage("build://Videos/Missing.mp4", {}, true);
        missing->post(splash);
        frames(1);
        EXPECT_TRUE(missing->isListeningForSkips());
        EXPECT_EQ(backListeners(), 1u);
        ASSERT_NE(video(), nullptr);
        frames(120);
        EXPECT_FALSE(missing->isFinishPending());
        if (skipped) {
            InputMap::get()->notify(InputMap::kListBack, 1);
            EXPECT_TRUE(missing->isFinishPending());
            EXPECT_EQ(backListeners(), 0u);
            frames(1);
            tap(video());
            EXPECT_FALSE(missing->isFinishPending());
        }
        delete missing;
        EXPECT_EQ(backListeners(), 0u);
        InputMap::get()->notify(InputMap::kListBack, 1);
        frames(1);
    }
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The intro video by screen size in pixels: the nearest aspect, and among
// the rows of one aspect the nearest width.
TEST(SplashIntroVideo, TheScreenSizeChoosesTheRow)
{
    struct Case {
        uint32_t mWidth;
        uint32_t mHeight;
        uint32_t mRow;
    };
    const Case cases[] = {
        {2732, 2048, 1}, // a 4:3 tablet, aspect 1.334
        {2532, 1170, 8}, // a phone, aspect 2.164
        {1920, 1080, 2},
        {2560, 1600, 7}, // the 16:10 rows tie in aspect; 2880 is nearer
        {1024, 768, 1},  // exactly 4:3, beside the 4.3:3 row
        {2048, 1536, 1},
        {1434, 1000, 0},
        {3840, 2160, 4}, // 16:9, 4096 the nearest width
        {6000, 3375, 5},
        {1280, 800, 6},
        {1700, 1000, 2}, // 1.70: nearer 16:9 than 16:10
        {1660, 1000, 6}, // 1.66: nearer 16:10
        {3000, 1000, 8},
        {0, 0, 0}, // no aspect: the first row
        {1920, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mWidth) + " x " + std::to_string(c.mHeight));
        EXPECT_EQ(VideoSplashStage::introVideoRow(c.mWidth, c.mHeight), c.mRow);
    }
    EXPECT_STREQ(VideoSplashStage::kIntroRows[8].mpUrl, "build://Videos/19.5x9_Landscape.mp4");
}

} // namespace
} // namespace Kiv::Solvane
