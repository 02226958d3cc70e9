// The splash flow: its stage lists, the stage protocol on a fake 60 fps
// clock (posted starts and ends, the progress, the hand-over and its
// waits), the service stages with their failure popup, and the lifetime of
// the posted and scheduled calls.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/Splash/SplashCoordinator.h"
#include "Client/Helpers/InputMap.h"
#include "Client/Models/ClientAuthenticator.h"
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
#include "KivUI/Popups/PopupManager.h"
#include "Platform/UIKit/UIApplication.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/RecordingPopup.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

constexpr float kFrame = 1.0f / 60.0f;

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

// A scripted session answerer: it only counts; the test answers.
struct Answerer {
    uint32_t mAsked = 0;
    static void answer(ClientAuthenticator*, void* self) { ++static_cast<Answerer*>(self)->mAsked; }
};

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        ClientAuthenticator::create();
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
        ClientAuthenticator::destroy();
        InputMap::destroy();
        Kiv::UI::destroyPopupManager();
        C::deleteNode(mpPopupHost);
        C::deleteNode(mpLayer);
        C::shutdown();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        setHostHooks(mSavedHooks);
    }

    void online(const char* extra = "")
    {
        ASSERT_TRUE(mUser.writeBeside("Startup.ini", std::string("[Backend]\nbase_url=https://api.example/\n") +
                                                         extra));
        mUser.use({"--config", mUser.fileBeside("Startup.ini")});
        ClientAuthenticator::get()->setSessionAnswerer(&Answerer::answer, &mAnswerer);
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
        frames(10);
        EXPECT_EQ(stageLines(), c.mLines);
        // The host's trace has each start line without its time.
        std::vector<std::string> traced;
        for (const std::string& line : c.mLines)
            traced.push_back("[SPLASH] " + line + " starts");
        EXPECT_EQ(gTraced, traced);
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

// Every stage ended within 0.1 s of construction: the hand-over waits for
// the minimum-time call; with the loading stage's screen busy it waits for
// that as well.
TEST_F(SplashTest, TheHandOverWaitsForTheMinimumTimeAndTheLoadingScreen)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        mFinished = 0;
        SplashCoordinator* splash = make(true);
        splash->start();
        splash->setLoadingBusy(busy);
        splash->onComplete(); // before the first stage: the run begins now
        C::update(0.01f);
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
        if (busy) {
            splash->setLoadingBusy(false);
            splash->tryHandOver();
            C::update(0.01f);
            EXPECT_EQ(mFinished, 1u);
        }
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
        ClientAuthenticator::get()->reportSessionFailed(c.mCode, c.mpText);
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
        ClientAuthenticator::get()->reportSessionFailed(999, "again");
        EXPECT_EQ(stage->failureCode(), c.mCode);
        EXPECT_EQ(mHeard.mAnalytics.size(), 1u);

        const Kiv::UI::PopupCallback press = content->mButtons[0].mAction;
        press();
        if (!c.mbEnds)
            press();
        frames(3);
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
            ClientAuthenticator::get()->setSessionAnswerer(&Answerer::answer, &mAnswerer);
        }
        SplashCoordinator* splash = make(true);
        splash->start();
        frames(70);
        if (withBackEnd) {
            EXPECT_EQ(mAnswerer.mAsked, 1u);
            EXPECT_EQ(mFinished, 0u);
            ClientAuthenticator::get()->reportSessionStarted();
            frames(2);
        }
        EXPECT_EQ(mAnswerer.mAsked, withBackEnd ? 1u : 0u);
        EXPECT_EQ(splash->progress(), 1.0f);
        EXPECT_EQ(mFinished, 1u);
        EXPECT_EQ(Kiv::UI::PopupManager::get()->popupCount(), 0u);
    }
}

// With the consent flag clear a failure becomes the splash exit: no popup,
// and once the splash is gone no handler of it remains on the bus.
TEST_F(SplashTest, AFailureWithoutConsentExitsTheSplashWithoutAPopup)
{
    online();
    ConsentModel::get(ConsentModel::DataCollection)->setGranted(false);
    SplashCoordinator* splash = make(true);
    splash->start();
    runToAuthentication();
    ClientAuthenticator::get()->reportSessionFailed(500, "nope");
    EXPECT_EQ(mHeard.mSplashExits, 1u);
    EXPECT_EQ(Kiv::UI::PopupManager::get()->popupCount(), 0u);
    EXPECT_EQ(splash->progress(), 0.0f);
    delete mpSplash;
    mpSplash = nullptr;
    // Events after the splash went reach nobody of it (ASan would see a
    // handler left behind).
    Kiv::Base::gClientEventBus.publish(kEventSessionStart);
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
        frames(70);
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
    ClientAuthenticator::get()->reportSessionFailed(500, text.c_str());
    ASSERT_EQ(mHeard.mAnalytics.size(), 1u);
    EXPECT_EQ(mHeard.mAnalytics[0].size(), 255u);
    EXPECT_EQ(mHeard.mAnalytics[0].rfind("platform_splash_session_failed_xxx", 0), 0u);
}

} // namespace
} // namespace Kiv::Solvane
