/*
 * Runs the client application in one process against a fake platform and checks its start, frames,
 * suspends, resumes, messages, analytics and shutdown. Each test drives it through the GameEntry
 * functions, by ticks or by calling runFrame directly, then reads its getters, the process-wide
 * services and the trace lines it wrote. Many tests suspend the application first: this stops the
 * frame thread, so runFrame can be called from the test's own thread and its results read at once.
 * Where the frame thread stays on, a test has to wait for a trace line or a frame count before it
 * looks. Services, event buses and the trace outlive a test, so each test has to leave them as the
 * next one expects them.
 */
#include "Client/App/ClientDisplayController.h"
#include "Client/App/HostHooks.h"
#include "Client/App/RoleStartup.h"
#include "Client/App/SolvaneClientGame.h"
#include "Client/App/SolvaneClientMain.h"
#include "Client/App/Tests/GameProcessState.h"
#include "Client/Components/HeroAnimTypes.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/MenuPause.h"
#include "FakePlatform.h"
#include "KivBase/DataMgr/JobQueue.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/Device/DeviceInfo.h"
#include "Testing/TempDir.h"
#include "Testing/ScopedEnv.h"
#include "Testing/ProbedDevice.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/Threads/Thread.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldBlock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldQueues.h"
#include "KivBase/World/WorldSetup.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "KivServices/AnalyticsClient.h"
#include "Client/Analytics/Analytics.h"
#include "Client/Analytics/AnalyticsEvents.h"
#include "Client/Models/RewardEntry.h"
#include "Testing/CloudSandbox.h"
#include "Testing/SourceTree.h"
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <fstream>
#include <iterator>
#include <map>
#include "KivServices/DeviceServices.h"
#include "KivServices/Notifications.h"
#include "KivServices/Services.h"
#include "Client/Analytics/AnalyticsNotificationsListener.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "Common/Actions/PingPetActions.h"
#include "Platform/GameKit/GKAccessPoint.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"
#include "KivVFS/FileSystem.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameplay/Common/World/CollisionListener.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameEntry/Application/ApplicationMessage.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "KivGameEntry/Input/PointerQueries.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivVFS/UrlText.h"
#include "Testing/ProgramArguments.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/TimeHooks.h"
#include "KivBase/Events/EventBus.h"
#include "Testing/MeshRecordWriter.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Kiv::Solvane::SolvaneClientMain;
using Kiv::Solvane::Testing::FakePlatform;

namespace {

// Trace lines written by the game, from any thread.
struct TraceSink {
    // The trace hook is a plain function pointer with no context argument, so the sink has to be
    // reachable without one. The local static is built on first use, and the language makes that
    // construction safe when two threads arrive together.
    static TraceSink& instance()
    {
        static TraceSink sink;
        return sink;
    }
    // Static so that its address fits HostHooks::mpTrace. The text is copied into a string under
    // the lock, so the caller's buffer may go as soon as this returns, and every line wakes the
    // waiters to look again.
    static void write(const char* line)
    {
        TraceSink& sink = instance();
        std::lock_guard<std::mutex> lock(sink.mMutex);
        sink.mLines.emplace_back(line);
        sink.mChanged.notify_all();
    }
    // Tests also call this halfway through, so that has and withPrefix then see just what a later
    // step wrote. With the frame thread running, new lines can follow at once, so clear while it
    // is stopped when the exact lines matter.
    void clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }
    // Compares whole lines: after "suspendHard" alone, has("suspend") is false, which the kiosk
    // tests depend on. It looks once and does not wait, so a line from the frame thread needs a
    // waitForPrefix before it.
    bool has(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const std::string& seen : mLines) {
            if (seen == line)
                return true;
        }
        return false;
    }
    // The lines that begin with the prefix, in order.
    std::vector<std::string> withPrefix(const std::string& prefix)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<std::string> found;
        for (const std::string& seen : mLines) {
            // Searching backwards from position 0 can match at the start of the line and nowhere
            // else, so "shutdown 2 frame thread stopped" is not found under the prefix "frame
            // thread stop".
            if (seen.rfind(prefix, 0) == 0)
                found.push_back(seen);
        }
        return found;
    }
    // Returns at once if a matching line is already there, since the condition is tested before
    // the first sleep. There is no time limit: a line that does not come hangs the test. End a
    // numbered prefix with a space, as in "input frame 1 ", or frame 10 would match as well.
    void waitForPrefix(const std::string& prefix)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [&] {
            for (const std::string& seen : mLines) {
                if (seen.rfind(prefix, 0) == 0)
                    return true;
            }
            return false;
        });
    }

    // Guards mLines, which the frame thread and the test's thread both touch. Every method here
    // takes it, and the wait gives it up while sleeping so that write can get in.
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mLines;
};

// A new fixture object is made for each test, so its members start fresh. mCloud and mArguments
// are built before SetUp and destroyed after TearDown, which means the application is gone before
// the cloud folder and the arguments are.
class GameTest : public ::testing::Test {
protected:
    // Puts the hooks, the factory and the device record in place but starts nothing. The start is
    // left to the test, which may first have to set arguments, fix a clock, subscribe to an event
    // or fill in GameKit values that the start-up is to find.
    void SetUp() override
    {
        TraceSink::instance().clear();
        Kiv::Solvane::HostHooks hooks;
        hooks.mpTrace = &TraceSink::write;
        Kiv::Solvane::setHostHooks(hooks);
        Kiv::GameEntry::setApplicationFactory(&SolvaneClientMain::create);
        mpDevice = std::make_unique<Kiv::Testing::ProbedDevice>();
    }
    void TearDown() override
    {
        // The application goes first, while the trace hook, the factory and the device record are
        // still there for its shutdown. For a test that destroyed it already, this is a second
        // call with no application left.
        Kiv::GameEntry::destroyApplication();
        Kiv::GameEntry::setApplicationFactory(nullptr);
        Kiv::Solvane::Testing::forgetGameProcessState();
        Kiv::Solvane::setHostHooks({});
        mpDevice.reset();
    }

    // Call it before start(), as the start-up reads the arguments. A test may call it again for
    // another start, and the new words then stand in place of the old.
    void setArguments(std::vector<std::string> words) { mArguments.set(std::move(words)); }

    // The cloud storage the start creates keeps its account in a folder of the test's.
    Kiv::Testing::CloudSandbox mCloud;

    // Creates and initialises the application as a host would. The cast holds because SetUp
    // installed SolvaneClientMain::create as the factory. A second call within a test needs
    // destroyApplication first, and mpPlatform then points at the newer platform.
    SolvaneClientMain* start(const char* launchUrl = nullptr)
    {
        mpPlatform = new FakePlatform();
        auto* game = static_cast<SolvaneClientMain*>(Kiv::GameEntry::createApplication(mpPlatform));
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so cannot be used in a function that returns one.
        EXPECT_NE(game, nullptr);
        Kiv::GameEntry::initApplication(launchUrl);
        return game;
    }

    // Frames until the host's first match has its hero (its set-up resets
    // the pending input, its loading lays the HUD out), at most 60.
    static void runUntilTheMatchPlays(SolvaneClientMain* game)
    {
        // The trace line is the sign that the match plays, and the count of 60 keeps a broken
        // loading from looping forever. Callers suspend first so that these frames run inline.
        // Clearing the trace after the match began would make this run all 60 frames and then
        // fail.
        for (int i = 0; i < 60 && !TraceSink::instance().has("in-game loading off"); ++i)
            game->runFrame();
        EXPECT_TRUE(TraceSink::instance().has("in-game loading off")) << "the first match never played";
    }

    // Null until start(). It is a plain pointer that the fixture does not delete.
    FakePlatform* mpPlatform = nullptr;
    // The device record as the program has it (a phone, which plays its
    // matches by touch with no pad asked for), for the test's length.
    std::unique_ptr<Kiv::Testing::ProbedDevice> mpDevice;

private:
    Kiv::Testing::ProgramArguments mArguments;
};

TEST_F(GameTest, InitStartsTheServicesTickAndFrameThreadShutdownStopsThem)
{
    SolvaneClientMain* game = start();
    EXPECT_TRUE(Kiv::Base::isDispatchEnabled());
    EXPECT_GE(Kiv::Base::getDispatchThreadCount(), 1u);
    EXPECT_LE(Kiv::Base::getDispatchThreadCount(), 8u);
    EXPECT_TRUE(Kiv::Base::TaskSystem::exists());
    // Fatal, because the next line reads the queue's name through this pointer.
    ASSERT_NE(Kiv::GameEntry::getMainQueue(), nullptr);
    EXPECT_STREQ(Kiv::GameEntry::getMainQueue()->name(), "__Main_OS_Serial_Queue");
    EXPECT_EQ(mpPlatform->mOrientations.load(), 12);
    // No "graphics_target_fps": the display's own rate.
    EXPECT_EQ(mpPlatform->startRates(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(mpPlatform->isTickEnabled());
    EXPECT_TRUE(game->isFrameThreadRunning());
    EXPECT_STREQ(Kiv::Base::gDeviceInfo.mTitleId, "KRVOAX");
    EXPECT_FALSE(game->isKiosk());
    // The graphics context goes to the frame thread and comes back.
    EXPECT_GE(mpPlatform->mReleases.load(), 1);

    // Destroyed here and not left to TearDown, so that what the shutdown took away can be checked.
    // From this line on, game points at an object that is gone.
    Kiv::GameEntry::destroyApplication();
    EXPECT_FALSE(Kiv::Base::isDispatchEnabled());
    EXPECT_FALSE(Kiv::Base::TaskSystem::exists());
    EXPECT_EQ(Kiv::GameEntry::getMainQueue(), nullptr);
    EXPECT_TRUE(TraceSink::instance().has("shutdown"));
}

TEST_F(GameTest, InitStartsTheServicesEveryFrameTicksThemShutdownStopsThem)
{
    // Set before the start so that the services find a signed-in player from the beginning. These
    // values belong to the process, which is why the test ends with a reset.
    Kiv::Platform::GameKitHost::setValue("gc_state", "signed-in");
    Kiv::Platform::GameKitHost::setValue("gc_player", "P1");
    Kiv::Platform::GameKitHost::setValue("gc_alias", "Ada");
    SolvaneClientMain* game = start();
    ASSERT_TRUE(Kiv::Services::serviceGameConnectExists());
    ASSERT_NE(Kiv::Services::serviceCloudStorage(), nullptr);
    EXPECT_TRUE(Kiv::Services::serviceShareAvailable());
    EXPECT_TRUE(Kiv::Services::servicePushNotificationsStarted());
    // The GameKit and cloud replies come asynchronously. Waiting for both before the first tick
    // settles them, so the order of the "services" lines compared below does not depend on thread
    // timing.
    static_cast<Kiv::Services::GameConnectManagerApple*>(Kiv::Services::serviceGameConnect())->helper().waitForCallbacks();
    static_cast<Kiv::Services::CloudStorageApple*>(Kiv::Services::serviceCloudStorage())->helper()->waitForOperations();
    game->tick();
    // The tick hands its frame to the frame thread, so the list may be compared only once that
    // frame has got as far as its input step.
    TraceSink::instance().waitForPrefix("input frame 1 ");
    // The start-up's status notifications reach the hub first, then the
    // home screen's when it is built. The start signs nobody in: a sign-in
    // comes when the game asks for one.
    EXPECT_EQ(TraceSink::instance().withPrefix("services "),
              (std::vector<std::string>{"services status 4", "services status 9 $Startup", "services status 4",
                                        "services status 3 $StatusSolo", "services status 9 $MainMenu"}));
    Kiv::GameEntry::destroyApplication();
    EXPECT_FALSE(Kiv::Services::serviceGameConnectExists());
    EXPECT_EQ(Kiv::Services::serviceCloudStorage(), nullptr);
    EXPECT_FALSE(Kiv::Services::serviceShareAvailable());
    EXPECT_FALSE(Kiv::Services::servicePushNotificationsStarted());

    // Kiosk mode starts no cloud storage.
    setArguments({"--kiosk"});
    // A second start in the same test, which also shows that the shutdown above left the process
    // able to start again. This application is destroyed by TearDown.
    start();
    EXPECT_TRUE(Kiv::Services::serviceGameConnectExists());
    EXPECT_EQ(Kiv::Services::serviceCloudStorage(), nullptr);
    Kiv::Platform::GameKitHost::reset();
}

TEST_F(GameTest, TickRateFromTheCommandLine)
{
    // One command line and the rate it should give. An empty list stands for no "--fps" at all.
    struct Case {
        std::vector<std::string> mWords;
        int32_t mRate;
    };
    // Whole numbers from 0 to 1000 are taken as they are, both ends included. Anything else gives
    // 60: 1001 is over the top, -5 is below zero, "fast" is no number, and the last case has the
    // option without a value.
    const Case cases[] = {
        {{}, 60},
        {{"--fps", "30"}, 30},
        {{"--fps", "0"}, 0},
        {{"--fps", "1000"}, 1000},
        {{"--fps", "1001"}, 60},
        {{"--fps", "fast"}, 60},
        {{"--fps", "-5"}, 60},
        {{"--fps"}, 60},
    };
    for (const Case& entry : cases) {
        setArguments(entry.mWords);
        // A static function that reads the program's arguments, so no application is needed yet.
        // The message names the value after "--fps", and stays empty for the cases that have none.
        EXPECT_EQ(SolvaneClientMain::tickRateFromArguments(), entry.mRate)
            << (entry.mWords.size() > 1 ? entry.mWords[1] : "");
    }
    // The tick itself runs at the player's "graphics_target_fps" (0: the
    // display's rate, which the host's "--fps" sets).
    setArguments({"--fps", "30"});
    start();
    // The single 0 shows two things: the tick was started once, and the 30 given on the command
    // line did not reach it.
    EXPECT_EQ(mpPlatform->startRates(), (std::vector<int32_t>{0}));
}

TEST_F(GameTest, TicksPostTheFrameThreadAndDrainTheMainQueue)
{
    SolvaneClientMain* game = start();
    // Static so that the captureless lambda below can count in it, as the queue takes a plain
    // callback and a context pointer. It is set to 0 again because a static keeps its value if the
    // test is repeated in one process.
    static int gMainJobs = 0;
    gMainJobs = 0;
    // The job is queued from another thread, and the join makes sure that it is in the queue
    // before the tick. The job itself runs inside tick() on this thread, so the counter can be
    // read afterwards without a lock.
    std::thread other([] { Kiv::GameEntry::getMainQueue()->async([](void*) { ++gMainJobs; }, nullptr); });
    other.join();
    game->tick();
    EXPECT_EQ(gMainJobs, 1);
    EXPECT_TRUE(TraceSink::instance().has("drain 1"));
    // The frame runs on the frame thread.
    TraceSink::instance().waitForPrefix("input frame 1 ");
    // step() drains the main queue just as tick() does, and the number in the trace line counts
    // the drains.
    game->step();
    EXPECT_TRUE(TraceSink::instance().has("drain 2"));
}

TEST_F(GameTest, SuspendStopsTickAndFrameThreadResumeRestartsThem)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    EXPECT_TRUE(TraceSink::instance().has("suspend"));
    EXPECT_FALSE(game->isFrameThreadRunning());
    EXPECT_FALSE(mpPlatform->isTickEnabled());
    EXPECT_TRUE(game->isSuspended());

    // Without the frame thread a tick runs its frame inline.
    uint64_t frames = game->framesRun();
    game->tick();
    EXPECT_EQ(game->framesRun(), frames + 1);

    Kiv::GameEntry::resumeApplication();
    EXPECT_TRUE(game->isFrameThreadRunning());
    EXPECT_TRUE(mpPlatform->isTickEnabled());
    EXPECT_FALSE(game->isSuspended());

    // The hard suspend has entry points of its own, and each suspend is undone here by the resume
    // of its own kind.
    Kiv::GameEntry::suspendApplicationHard();
    EXPECT_FALSE(game->isFrameThreadRunning());
    Kiv::GameEntry::resumeApplicationFromHard();
    EXPECT_TRUE(game->isFrameThreadRunning());
}

TEST_F(GameTest, KioskSuspendIsHard)
{
    setArguments({"--kiosk"});
    SolvaneClientMain* game = start();
    EXPECT_TRUE(game->isKiosk());
    // The host makes the ordinary suspend call, and kiosk mode turns it into the hard one. The
    // exact comparison of has tells the two trace lines apart.
    Kiv::GameEntry::suspendApplication();
    EXPECT_TRUE(TraceSink::instance().has("suspendHard"));
    EXPECT_FALSE(TraceSink::instance().has("suspend"));
    EXPECT_FALSE(game->isFrameThreadRunning());
}

TEST_F(GameTest, MessagesQueueCallsForTheFrameAndHandUrlsToTheClient)
{
    // The launch URL reaches the client during the start, so it is the first of the two URLs
    // checked at the end.
    SolvaneClientMain* game = start("solvane://launch");
    Kiv::GameEntry::suspendApplication();
    ASSERT_FALSE(game->isFrameThreadRunning());
    // Eight kinds are posted and three of them are started calls. The 2 in this list adds nothing
    // to the result: the expected 2s below are the code that each started call queues for the
    // frame, not the kind that was posted.
    for (int32_t code : {9, 12, 0, 10, 2, 3, 4, 11})
        Kiv::GameEntry::postApplicationMessage(Kiv::GameEntry::ApplicationMessage(code), nullptr);
    // A URL too long for the message is not handed on; the longest that
    // fits goes whole.
    EXPECT_FALSE(Kiv::GameEntry::postOpenUrl(std::string(600, 'u').c_str()));
    EXPECT_TRUE(Kiv::GameEntry::postOpenUrl(std::string(511, 'u').c_str()));
    // Posting does no more than queue the codes. They are handled by the next frame, and the
    // second runFrame below adds none because the first emptied the queue.
    EXPECT_TRUE(game->handledFrameMessages().empty());
    game->runFrame();
    // Each of the three call kinds queues the one code of a started call.
    EXPECT_EQ(game->handledFrameMessages(), (std::vector<int32_t>{2, 2, 2}));
    game->runFrame();
    EXPECT_EQ(game->handledFrameMessages().size(), 3u);
    // The start and the 511-character URL make two. The refused one of 600 characters was dropped
    // whole and not cut to fit.
    ASSERT_EQ(game->clientUrls().size(), 2u);
    EXPECT_EQ(game->clientUrls()[0], "solvane://launch");
    EXPECT_EQ(game->clientUrls()[1], std::string(511, 'u'));
}

TEST_F(GameTest, ResizeIsHandledByTheNextFrameOnce)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    // Presents made before this point are not the test's concern, so the check below counts from
    // here: two frames, two presents.
    int presents = mpPlatform->mPresents.load();
    // The game view's margins are the client's again after a resize (0:
    // no safe area asks for more).
    Kiv::Gameplay::setGameViewMargins({5, 6, 7, 8});
    // Two resizes before one frame are handled as one, so resizesHandled() is 1 after both frames.
    // The margins were set to 5, 6, 7 and 8 beforehand so that a sum of 0 proves they were
    // written.
    game->onResize(1920.0f, 1080.0f);
    game->onResize(1280.0f, 720.0f);
    game->runFrame();
    game->runFrame();
    EXPECT_EQ(game->resizesHandled(), 1u);
    EXPECT_EQ(mpPlatform->mPresents.load(), presents + 2);
    const Kiv::Gameplay::GameViewMargins& margins = Kiv::Gameplay::getGameViewMargins();
    EXPECT_EQ(margins.mLeft + margins.mTop + margins.mRight + margins.mBottom, 0u);
}

// The client's frame runs the scene graph: a resize reaches the root, a
// posted task runs in the frame's update, and the root is laid out and
// recorded.
TEST_F(GameTest, EveryFrameRunsTheCompositePasses)
{
    // Counts its runs through a pointer to the test's own variable, because the test keeps no
    // pointer to the task once it is posted. It holds no node, so refersTo can answer false for
    // every node.
    struct Count : Kiv::Composite::PostedTask {
        explicit Count(int* runs) : mpRuns(runs) {}
        void run() override { ++*mpRuns; }
        bool refersTo(const Kiv::Composite::Node*) const override { return false; }
        int* mpRuns;
    };
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    // The match has to be playing first: its loading also lays out the interface and would
    // otherwise mix with the layout checked below.
    runUntilTheMatchPlays(game);
    ASSERT_TRUE(Kiv::Composite::isRunning());
    Kiv::Composite::Root* root = Kiv::Composite::getRoot();
    ASSERT_NE(root, nullptr);
    int runs = 0;
    ASSERT_NE(Kiv::Composite::postTask(new Count(&runs)), nullptr);
    mpPlatform->onResize(1280.0f, 960.0f);
    game->runFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Kiv::Composite::getScreenSize().x, 1280.0f);
    // The game's display controller lays the interface out for the new
    // size in the same frame: the design width of 2424 kept, the height
    // made 4:3. The root rescales the tree at its next update.
    EXPECT_EQ(Kiv::Composite::getDesignSize().x, 2424.0f);
    // The window of 1280 by 960 is 4:3, so a design width of 2424 gives a height of 2424 × 3 / 4 =
    // 1818. The second frame then sets the scale to 960 / 1818, about 0.528.
    EXPECT_EQ(Kiv::Composite::getDesignSize().y, 1818.0f);
    game->runFrame();
    EXPECT_FLOAT_EQ(Kiv::Composite::getRootScale().y, 960.0f / 1818.0f);
    EXPECT_FALSE(root->mbResizePending);
    EXPECT_EQ(root->getScaledSize().x, 1280.0f);
    EXPECT_FALSE(root->isLayoutRequested());
    // Still one after a second frame: a posted task runs once and is not kept for later frames.
    EXPECT_EQ(runs, 1);
}

// The client game opens its view through its display controller, which
// follows the window: a resize is laid out in the game's update of the
// same frame.
TEST_F(GameTest, TheDisplayControllerFollowsTheWindow)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    ASSERT_NE(game->game(), nullptr);
    Kiv::Solvane::ClientDisplayController* display = game->game()->displayController();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->config().title, "Ashveil");
    EXPECT_EQ(display->config().designWidth, 2424u);
    EXPECT_EQ(display->width(), 1920u) << "the size the window took";
    // A baseline to count from. The controller's construction leaves one layout request open,
    // which the first frame answers; the second frame finds none and adds nothing.
    const uint32_t layouts = display->layouts();
    game->runFrame();
    EXPECT_EQ(display->layouts(), layouts + 1) << "the request of construction";
    game->runFrame();
    EXPECT_EQ(display->layouts(), layouts + 1);
    mpPlatform->onResize(2400.0f, 1000.0f);
    game->runFrame();
    EXPECT_EQ(display->layouts(), layouts + 2);
    EXPECT_EQ(display->width(), 2400u);
    // The window of 2400 by 1000 is 2.4 times as wide as high, and so is the design size: 1200 ×
    // 2.4 = 2880. Here the width grows past 2424, while the 4:3 window of the test above keeps
    // 2424 and grows in height.
    EXPECT_EQ(Kiv::Composite::getDesignSize().x, 2880.0f);
    EXPECT_EQ(Kiv::Composite::getDesignSize().y, 1200.0f);
    ASSERT_NE(game->game()->rootNode(), nullptr);
    EXPECT_EQ(game->game()->rootNode()->getSize().x, 2880.0f);
}

TEST_F(GameTest, FrameMessagesFromTheMainThreadReachTheFrameThread)
{
    SolvaneClientMain* game = start();
    ASSERT_TRUE(game->isFrameThreadRunning());
    // Posted before the tick, so that the frame which the tick starts finds it in the queue.
    Kiv::GameEntry::postApplicationMessage(Kiv::GameEntry::kMessageCallIncoming, nullptr);
    game->tick();
    TraceSink::instance().waitForPrefix("input frame 1 ");
    // has() does not wait, so this relies on a frame handling its messages before its input step,
    // whose line was awaited just above.
    EXPECT_TRUE(TraceSink::instance().has("frame 1 message 2"));
}

// The application's start-up event and the started calls reach the client
// event bus's subscribers.
struct EventCounter {
    std::atomic<int> mCount{0};
    static void count(void* self) { ++static_cast<EventCounter*>(self)->mCount; }
};

TEST_F(GameTest, StartupEventAndStartedCallsReachTheirSubscribers)
{
    EventCounter started;
    EventCounter calls;
    // Subscribed ahead of start(), because the start-up event is published during it and a later
    // subscriber would miss it.
    Kiv::Base::gClientEventBus.subscribe(&started, SolvaneClientMain::kClientStartupEvent, &EventCounter::count);
    Kiv::Base::gClientEventBus.subscribe(&calls, SolvaneClientMain::kPhoneCallStartedEvent, &EventCounter::count);
    SolvaneClientMain* game = start();
    EXPECT_EQ(started.mCount.load(), 1);
    EXPECT_NE(game->game(), nullptr);
    Kiv::GameEntry::suspendApplication();
    // Ringing, dialling and connected calls are started calls; an ended
    // call, unknown kinds and the other messages notify nothing.
    for (int32_t kind : {9, 10, 11, 12, 0, 3, 4, 77, -1})
        game->onMessage(Kiv::GameEntry::ApplicationMessage(kind), nullptr);
    // Still 0, because onMessage queues the call and the event is published by the frame that
    // handles it. Of the nine kinds sent, three count as started calls.
    EXPECT_EQ(calls.mCount.load(), 0);
    game->runFrame();
    EXPECT_EQ(calls.mCount.load(), 3);
    game->runFrame();
    EXPECT_EQ(calls.mCount.load(), 3);
    // The counters live on the stack and the bus lives as long as the process, so both have to be
    // taken off before the test returns or the bus would keep pointers to dead objects.
    Kiv::Base::gClientEventBus.unsubscribeAll(&started);
    Kiv::Base::gClientEventBus.unsubscribeAll(&calls);
}

TEST_F(GameTest, AnUnterminatedUrlFieldReadsAsAtMost511Characters)
{
    SolvaneClientMain* game = start();
    // A field of 512 bytes with no terminator: ASan sees any read past it.
    std::vector<char> field(Kiv::GameEntry::kOpenUrlSize, 'u');
    game->onMessage(Kiv::GameEntry::kMessageOpenUrl, field.data());
    ASSERT_FALSE(game->clientUrls().empty());
    EXPECT_EQ(game->clientUrls().back(), std::string(511, 'u'));
    // A null payload is no URL.
    const size_t before = game->clientUrls().size();
    game->onMessage(Kiv::GameEntry::kMessageOpenUrl, nullptr);
    EXPECT_EQ(game->clientUrls().size(), before);
}

TEST_F(GameTest, TheDashboardHoldsTheInputBack)
{
    // The player signs in to the GameKit stand-in, then opens its dashboard
    // from the access point.
    Kiv::Platform::GameKitHost::setValue("gc_state", "signed-in");
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    auto* manager = static_cast<Kiv::Services::GameConnectManagerApple*>(Kiv::Services::serviceGameConnect());
    ASSERT_NE(manager, nullptr);
    // Asks for the sign-in that the start leaves to the game. The answer arrives later, so the
    // loop below takes turns between waiting for the callbacks and running a frame, at most 20
    // times.
    ASSERT_TRUE(Kiv::Services::serviceGameConnectAuthenticate(true, false));
    for (int i = 0; i < 20 && !Kiv::Platform::GKLocalPlayer::local().isAuthenticated(); ++i) {
        manager->helper().waitForCallbacks();
        game->runFrame();
    }
    ASSERT_TRUE(Kiv::Platform::GKLocalPlayer::local().isAuthenticated());
    Kiv::Platform::GKAccessPoint::shared().setPresentingGameCenter(true);
    ASSERT_TRUE(Kiv::Services::serviceGameConnectIsShowingDashboard());
    // Earlier frames wrote their own "step 9 input" lines, so the trace has to be emptied before
    // the frame under test.
    TraceSink::instance().clear();
    game->runFrame();
    EXPECT_FALSE(TraceSink::instance().has("step 9 input"));
    // The frame leaves out its input step and still goes on to the steps after it, so the
    // interface keeps updating under the dashboard.
    EXPECT_TRUE(TraceSink::instance().has("step 10 composite update"));
    manager->helper().gameCenterViewControllerDidFinish();
    EXPECT_FALSE(Kiv::Services::serviceGameConnectIsShowingDashboard());
    game->runFrame();
    EXPECT_TRUE(TraceSink::instance().has("step 9 input"));
    // The application goes before the GameKit objects are reset, as its services still use them.
    // All three objects belong to the process, so a signed-in player or an open dashboard would
    // otherwise carry over into the next test.
    Kiv::GameEntry::destroyApplication();
    Kiv::Platform::GKAccessPoint::shared().reset();
    Kiv::Platform::GKLocalPlayer::local().reset();
    Kiv::Platform::GameKitHost::reset();
}

TEST_F(GameTest, AStallGivesAClampedGameDeltaAndTheFullRawDelta)
{
    // 125/3 ns per tick: 3 s are 72,000,000 ticks.
    Kiv::Testing::ScopedTimebase timebase(125, 3);
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    // One frame first, so that the next delta spans the advance below and not the time since the
    // start.
    game->runFrame();
    struct Case {
        bool mbPaused;
        double mGameDelta;
    };
    // The same 3 s stall is tried twice. Running, the game delta is cut to 0.25 s; paused, it is
    // 0. The raw delta stays 3 s in both. The pause is left again within its round, so none is
    // left over.
    for (const Case& entry : {Case{false, 0.25}, Case{true, 0.0}}) {
        if (entry.mbPaused)
            Kiv::Solvane::MenuPause::enter();
        timebase.advance(72000000);
        game->runFrame();
        EXPECT_NEAR(game->frameClock().rawDelta(), 3.0, 1e-6) << entry.mbPaused;
        EXPECT_NEAR(game->frameClock().scaledDelta(), entry.mGameDelta, 1e-6) << entry.mbPaused;
        EXPECT_NEAR(Kiv::Gameplay::getFrameDelta(), entry.mGameDelta, 1e-6) << entry.mbPaused;
        if (entry.mbPaused)
            Kiv::Solvane::MenuPause::leave();
    }
}

TEST_F(GameTest, SuspendsAndResumesFollowTheirFlags)
{
    SolvaneClientMain* game = start();
    ASSERT_TRUE(game->isFrameThreadRunning());
    // A suspend, then the hard suspend: the thread stops once.
    Kiv::GameEntry::suspendApplication();
    Kiv::GameEntry::suspendApplication();
    EXPECT_TRUE(game->isSuspended());
    Kiv::GameEntry::suspendApplicationHard();
    // Two soft suspends and a hard one give a single stop, because the thread was already down
    // after the first. The hard suspend takes over the state, so isSuspended() turns false as
    // isHardSuspended() turns true.
    EXPECT_EQ(game->frameThreadStops(), 1u);
    EXPECT_TRUE(game->isHardSuspended());
    EXPECT_FALSE(game->isSuspended());
    EXPECT_TRUE(Kiv::Sound::isSuspended());
    // The hard resume starts it again; a resume after it does nothing.
    Kiv::GameEntry::resumeApplicationFromHard();
    EXPECT_TRUE(game->isFrameThreadRunning());
    EXPECT_FALSE(Kiv::Sound::isSuspended());
    // Each start of the tick adds an entry to startRates(), so an unchanged size shows that a
    // resume did nothing.
    const size_t ticksStarted = mpPlatform->startRates().size();
    Kiv::GameEntry::resumeApplication();
    EXPECT_EQ(mpPlatform->startRates().size(), ticksStarted);
    EXPECT_EQ(game->frameThreadStops(), 1u);
    // A hard resume without a hard suspend does nothing either.
    Kiv::GameEntry::resumeApplicationFromHard();
    EXPECT_EQ(mpPlatform->startRates().size(), ticksStarted);

    // Shutting down while hard-suspended stops no thread.
    Kiv::GameEntry::suspendApplicationHard();
    EXPECT_EQ(game->frameThreadStops(), 2u);
    TraceSink::instance().clear();
    Kiv::GameEntry::destroyApplication();
    EXPECT_TRUE(TraceSink::instance().has("shutdown 2 frame thread stopped"));
    // The shutdown's step 2 still reports the thread as stopped, but that line begins with
    // "shutdown". A stop that really took place would have written a line beginning with "frame
    // thread stop".
    EXPECT_EQ(TraceSink::instance().withPrefix("frame thread stop").size(), 0u);
}

// Only the return from a hard suspend starts the input devices afresh: a
// touch held when the background came is no longer down after it, while a
// soft suspend and resume keep it.
TEST_F(GameTest, TheReturnFromAHardSuspendLeavesNoTouchDown)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    runUntilTheMatchPlays(game);
    const Kiv::Input::TouchCallback touch = Kiv::Input::getTouchCallback();
    ASSERT_NE(touch, nullptr);
    // The address of sFinger tells the touch apart from others, so it has to stay the same for as
    // long as the touch is down. No end is sent for this touch: whatever removes it must come from
    // the suspends below.
    static const int sFinger = 0;
    const Kiv::Input::PlatformTouch began{&sFinger, Kiv::Input::TouchPhase::Began, 40.0f, 30.0f, 1};
    touch(&began, 1, 1.0f);
    game->runFrame();
    ASSERT_EQ(Kiv::Input::getTouchCount(), 1u);

    // The resume starts the frame thread again, so a suspend follows to let runFrame be called
    // from here. The touch has to survive that pair.
    Kiv::GameEntry::resumeApplication();
    Kiv::GameEntry::suspendApplication();
    game->runFrame();
    EXPECT_EQ(Kiv::Input::getTouchCount(), 1u);

    Kiv::GameEntry::suspendApplicationHard();
    Kiv::GameEntry::resumeApplicationFromHard();
    // This soft suspend just stops the thread for the frame below. The round above showed that it
    // leaves a touch alone, so the count of 0 is the work of the hard suspend and resume.
    Kiv::GameEntry::suspendApplication();
    game->runFrame();
    EXPECT_EQ(Kiv::Input::getTouchCount(), 0u);
}

// The game stopped while in the background, with its music mid-fade, and a
// second one started in the same process, as a switch between the game's
// modes does: the second hears its sound move on from its own start.
TEST_F(GameTest, AGameStoppedWhileSuspendedLeavesTheNextItsOwnSound)
{
    start();
    // Kept to compare with the second game, which has to begin with the same number of tracks and
    // without the credits track added below.
    const size_t tracks = Kiv::Sound::musicTracks().size();
    ASSERT_GT(tracks, 0u);
    Kiv::GameEntry::suspendApplication();
    ASSERT_TRUE(Kiv::Sound::isSuspended());
    // A long fade and a track, both still going when the game goes.
    Kiv::Base::gGameEventBus.publish(Kiv::Solvane::kOnControlMusic, uint8_t(2), 0.1f, 30.0f, (const char*)nullptr,
                                     int8_t(0));
    Kiv::Base::gGameEventBus.publish(Kiv::Solvane::kOnControlMusic, uint8_t(3), -1.0f, 0.0f, "track_credits",
                                     int8_t(0));
    Kiv::Sound::updateMusic(1.0f);
    Kiv::GameEntry::destroyApplication();
    EXPECT_FALSE(Kiv::Sound::isSuspended());
    // Destroying the application has to clear the sound's own state as well: the suspended flag,
    // the fade, the tracks and the clock all belong to the process and would otherwise reach the
    // next game.
    EXPECT_FLOAT_EQ(Kiv::Sound::getMusicMasterVolume(), 1.0f) << "no fade is left over";
    EXPECT_TRUE(Kiv::Sound::musicTracks().empty());
    EXPECT_EQ(Kiv::Sound::musicClock(), 0u);

    SolvaneClientMain* next = start();
    EXPECT_FALSE(Kiv::Sound::isSuspended());
    EXPECT_EQ(Kiv::Sound::musicTracks().size(), tracks);
    // Its frames move the music on.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The frame thread is running here, so the music moves on at some point after a tick. The loop
    // polls every 5 ms, and its limit of 10 s turns a silent game into a failed check and not a
    // hang.
    while (Kiv::Sound::musicClock() == 0 && std::chrono::steady_clock::now() < end) {
        next->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(Kiv::Sound::musicClock(), 0u);
}

TEST_F(GameTest, KioskResumesAreHardResumes)
{
    setArguments({"--kiosk"});
    SolvaneClientMain* game = start();
    // Both calls are the ordinary ones, and in kiosk mode both take the hard path. The trace has
    // to show "resumeFromHard" and no plain "resume" line.
    Kiv::GameEntry::suspendApplication();
    EXPECT_TRUE(game->isHardSuspended());
    Kiv::GameEntry::resumeApplication();
    EXPECT_TRUE(TraceSink::instance().has("resumeFromHard"));
    EXPECT_FALSE(TraceSink::instance().has("resume"));
    EXPECT_FALSE(game->isHardSuspended());
    EXPECT_TRUE(game->isFrameThreadRunning());
}

namespace {

// The analytics cache files of a test in a folder of its own: the upload
// client takes up every file younger than a day that it finds.
struct AnalyticsCacheHome {
    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ScopedEnv mDataHome{"XDG_DATA_HOME", mDir.path().c_str()};
};

} // namespace

TEST_F(GameTest, AnalyticsSessionsFollowTheLifecycle)
{
    const AnalyticsCacheHome cacheHome;
    start();
    EXPECT_TRUE(TraceSink::instance().has("startup 20 analytics on"));
    EXPECT_EQ(TraceSink::instance().withPrefix("analytics "),
              (std::vector<std::string>{"analytics start 0x10", "analytics listener create", "analytics session start"}));
    EXPECT_TRUE(Kiv::Services::serviceAnalyticsExists());
    EXPECT_NE(Kiv::Solvane::AnalyticsNotificationsListener::instance(), nullptr);
    // The start-up's own records go, so that the single cached event after the suspend can only be
    // "session_end".
    Kiv::Services::serviceAnalyticsClearRecords();
    TraceSink::instance().clear();
    // The hard suspend ends the session and stops the analytics client; the hard resume sets up
    // the endpoint and begins a new session. The full list of lines is compared each time, so the
    // order of the steps is fixed too.
    Kiv::GameEntry::suspendApplicationHard();
    EXPECT_EQ(TraceSink::instance().withPrefix("analytics "),
              (std::vector<std::string>{"analytics session end", "analytics end session 0x10", "analytics flush",
                                        "analytics shutdown uploader 0x10"}));
    // "session_end" went into the cache before the client went.
    EXPECT_FALSE(Kiv::Services::serviceAnalyticsExists());
    ASSERT_EQ(Kiv::Services::serviceAnalyticsCachedEvents().size(), 1u);
    EXPECT_NE(Kiv::Services::serviceAnalyticsCachedEvents()[0].find("\"event_name\":\"session_end\""),
              std::string::npos);
    TraceSink::instance().clear();
    Kiv::GameEntry::resumeApplicationFromHard();
    EXPECT_EQ(TraceSink::instance().withPrefix("analytics "),
              (std::vector<std::string>{"analytics configure endpoint 0x10", "analytics session start"}));
    EXPECT_TRUE(Kiv::Services::serviceAnalyticsExists());
    TraceSink::instance().clear();
    Kiv::GameEntry::destroyApplication();
    std::vector<std::string> steps;
    // "shutdown " is 9 characters long, so the search from 9 finds the space after the step's
    // number: "shutdown 8 analytics listener destroy" becomes "shutdown 8". A line that ends with
    // its number is kept whole. The space in the prefix leaves out the plain "shutdown" line.
    for (const std::string& line : TraceSink::instance().withPrefix("shutdown "))
        steps.push_back(line.substr(0, line.find(' ', 9)));
    EXPECT_EQ(steps, (std::vector<std::string>{"shutdown 1", "shutdown 2", "shutdown 3", "shutdown 4", "shutdown 5",
                                               "shutdown 6", "shutdown 7", "shutdown 8", "shutdown 9", "shutdown 10",
                                               "shutdown 11"}));
    EXPECT_FALSE(Kiv::Services::serviceAnalyticsExists());
    EXPECT_EQ(Kiv::Solvane::AnalyticsNotificationsListener::instance(), nullptr);
    // The resume rebuilt the menus' documents: the home screen was left and
    // entered again, besides the two records cached before.
    EXPECT_EQ(Kiv::Services::serviceAnalyticsCachedEvents().size(), 4u);
    // The cached records can still be read after the client has gone, so they have to be cleared
    // by hand or the next analytics test would count them.
    Kiv::Services::serviceAnalyticsClearRecords();
}

namespace {

// The records of a run as the golden holds them: the uploaded ones, then
// those still cached. Event ids become "E", session ids "S1", "S2", ... in
// order of appearance, and durations (real time in this run) 0.
std::string analyticsRunListing()
{
    // Shared by both lists, so a session that has records in the uploaded and in the cached list
    // gets the same name in each.
    std::map<std::string, std::string> sessions;
    rapidjson::Document listing(rapidjson::kObjectType);
    auto& allocator = listing.GetAllocator();
    // Works on one list of JSON texts. Text that does not parse to an object is left out, while an
    // object has to hold "event_id", "event_data" and a "session_id" within it, as rapidjson
    // asserts on a missing member.
    auto add = [&](const char* name, const std::vector<std::string>& records) {
        rapidjson::Value list(rapidjson::kArrayType);
        for (const std::string& text : records) {
            rapidjson::Document record;
            record.Parse(text.c_str());
            if (!record.IsObject())
                continue;
            record["event_id"].SetString("E");
            rapidjson::Value& data = record["event_data"];
            const std::string session = data["session_id"].GetString();
            if (!sessions.count(session))
                sessions[session] = "S" + std::to_string(sessions.size() + 1);
            data["session_id"].SetString(sessions[session].c_str(), allocator);
            for (const char* duration : {"startup_duration", "session_duration"}) {
                if (data.HasMember(duration))
                    data[duration].SetDouble(0.0);
            }
            // record and its memory end with this turn of the loop, so the value is copied into
            // memory of the listing's own allocator before it goes into the list.
            rapidjson::Value copy(record, allocator);
            list.PushBack(copy, allocator);
        }
        // StringRef keeps a pointer and copies nothing, which is enough here because both names
        // are string literals.
        listing.AddMember(rapidjson::StringRef(name), list, allocator);
    };
    add("uploaded", Kiv::Services::serviceAnalyticsUploadedEvents());
    add("cached", Kiv::Services::serviceAnalyticsCachedEvents());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    listing.Accept(writer);
    // The closing line break is part of the comparison, so the golden file has to end with one.
    return std::string(buffer.GetString()) + "\n";
}

} // namespace

TEST_F(GameTest, AnAnalyticsRunMatchesItsGolden)
{
    const AnalyticsCacheHome cacheHome;
    // Set before the start so that the times in the records come from a clock that moves by the
    // advances below and nothing else. The comparison with a fixed file depends on that.
    Kiv::Testing::ScopedWallClock wall(1700000000.0);
    start();
    Kiv::Services::serviceAnalyticsClearRecords();
    // Sign-in with consent, as the session driver reports it.
    Kiv::Solvane::Analytics::setCollectionEnabled(true, Kiv::Solvane::Analytics::kProviderUploader);
    // Both times lie before the clock's 1,700,000,000: the first by 10,000 s and the second by
    // 100,000 s.
    Kiv::Solvane::AnalyticsEvents::sessionStart(true, 1699990000, 1699900000);
    wall.advance(60.0);
    const Kiv::Solvane::RewardEntry pack{"pack_entry", Kiv::Solvane::RewardEntry::kKindEnhancementPack};
    const Kiv::Solvane::RewardEntry power{"Reward_Power_Fire", 3};
    // A typed null pointer, so that the event's last two arguments have the same type as the two
    // entries before them. A bare nullptr has a type of its own.
    const Kiv::Solvane::RewardEntry* none = nullptr;
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_AnalyticsRoomRewardsOffered"), &pack, &power,
                                       none, none);
    wall.advance(60.0);
    Kiv::Solvane::AnalyticsCoinTally tally;
    tally.mCounts[Kiv::Solvane::AnalyticsCoinTally::kCoins][Kiv::Solvane::AnalyticsCoinTally::kEnemy] = 12;
    tally.mCounts[Kiv::Solvane::AnalyticsCoinTally::kDarkCoins][Kiv::Solvane::AnalyticsCoinTally::kBoss] = 3;
    Kiv::Solvane::AnalyticsEvents::playerDied(2, 1, 1, tally, 3);
    wall.advance(60.0);
    // The hard suspend, its 600 s and the resume split the run in two sessions, so the listing
    // holds records from both.
    Kiv::GameEntry::suspendApplicationHard();
    wall.advance(600.0);
    Kiv::GameEntry::resumeApplicationFromHard();
    wall.advance(60.0);
    Kiv::GameEntry::destroyApplication();

    // Taken after the application has gone, so that the records written by its shutdown are
    // included, and before the clear that empties both lists.
    const std::string listing = analyticsRunListing();
    Kiv::Services::serviceAnalyticsClearRecords();
    const std::string path = Kiv::Testing::sourcePath("Client/App/Tests/Golden/analytics_run.json");
    std::ifstream file(path);
    // The extra brackets around the first iterator keep the line from being read as a function
    // declaration. A file that cannot be opened gives an empty string, and the comparison then
    // fails.
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Written on a mismatch alone, so that the new listing can be compared with the golden file or
    // put in its place.
    if (listing != golden)
        std::ofstream(Kiv::Testing::buildPath("analytics_run.actual.json")) << listing;
    EXPECT_EQ(listing, golden) << "listing written to " << Kiv::Testing::buildPath("analytics_run.actual.json");
}

TEST_F(GameTest, EveryStartUpRunsAnalyticsAndTheServicesStopEndsIt)
{
    const AnalyticsCacheHome cacheHome;
    // The services' start flags carry the analytics bit in kiosk mode too;
    // the listener follows the client events while the game runs.
    for (bool kiosk : {false, true}) {
        SCOPED_TRACE(kiosk);
        TraceSink::instance().clear();
        // Set in both rounds, so that neither depends on what the other one left in the arguments.
        setArguments(kiosk ? std::vector<std::string>{"--kiosk"} : std::vector<std::string>{});
        start();
        EXPECT_TRUE(TraceSink::instance().has("startup 20 analytics on"));
        EXPECT_TRUE(Kiv::Services::serviceAnalyticsSwitchIsStarted());
        Kiv::Services::serviceAnalyticsClearRecords();
        Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter"), "Home");
        EXPECT_EQ(Kiv::Services::serviceAnalyticsCachedEvents().size(), 1u);
        Kiv::GameEntry::destroyApplication();
        EXPECT_FALSE(Kiv::Services::serviceAnalyticsSwitchIsStarted());
        EXPECT_TRUE(TraceSink::instance().has("shutdown 8 analytics listener destroy"));
        // With the listener destroyed, this second event reaches nobody. The count of 2 is made up
        // of the "Home" event from before and the record that the shutdown added.
        Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter"), "Home");
        EXPECT_EQ(Kiv::Services::serviceAnalyticsCachedEvents().size(), 2u) << "session_end only";
        Kiv::Services::serviceAnalyticsClearRecords();
    }
}

// The cases where the frame thread and the main thread meet.
using GameConcurrency = GameTest;

// Asks whether the calling thread owns the queue. A null queue gives false, so check for null
// first wherever false is the expected answer, or a missing queue would pass.
bool ownedByThisThread(const Kiv::Base::DispatchQueue* queue)
{
    Kiv::Base::Thread self;
    Kiv::Base::Thread::current(&self);
    return queue && Kiv::Base::Thread::equal(queue->owner(), self);
}

TEST_F(GameTest, InitStartsTheEngineModulesShutdownEndsThemBackwards)
{
    SolvaneClientMain* game = start();
    TraceSink& trace = TraceSink::instance();
    // The numbers are module kinds, in the order they are started: 1, 5, 4, 3, 0. Kind 2 has no
    // module, which gives five lines per phase. The shutdown below has to run through the same
    // list backwards.
    EXPECT_EQ(trace.withPrefix("module init "), (std::vector<std::string>{"module init 1", "module init 5",
                                                                          "module init 4", "module init 3",
                                                                          "module init 0"}));
    EXPECT_EQ(trace.withPrefix("module connect ").size(), 5u);
    EXPECT_EQ(trace.withPrefix("module start ").size(), 5u);
    EXPECT_TRUE(trace.has("stores bundleData animData meshData shaderData texData defData responseData"));
    EXPECT_TRUE(trace.has("module 2 none"));

    // The modules kept, with the sizes start-up gives them.
    ASSERT_NE(game->worldModule(), nullptr);
    EXPECT_EQ(game->worldModule()->kind(), 3u);
    ASSERT_NE(game->presentationModule(), nullptr);
    EXPECT_EQ(game->presentationModule()->kind(), 4u);
    EXPECT_EQ(game->dataCoreModule(), Kiv::DataMgr::findDataCoreModule());
    EXPECT_EQ(game->unusedModule(), nullptr);
    ASSERT_NE(Kiv::Gameplay::getWorldBlock(), nullptr);
    // The sizes are whole multiples of 1,048,576: 37 for the world block, 12 for the definition
    // pools below and 55 for the sound system.
    EXPECT_EQ(Kiv::Gameplay::getWorldBlock()->capacity(), 38797312u);
    ASSERT_NE(Kiv::Gameplay::getDefinitionPools(), nullptr);
    EXPECT_EQ(Kiv::Gameplay::getDefinitionPools()->capacityBytes(), 12582912u);
    ASSERT_NE(Kiv::Sound::getSoundSystem(), nullptr);
    EXPECT_EQ(Kiv::Sound::getSoundSystem()->mMemorySize, 57671680u);
    EXPECT_EQ(Kiv::Sound::getSoundSystem()->mFlags, 0u);
    // World flag 1: the default concurrent queue exists.
    EXPECT_NE(Kiv::Gameplay::getWorldDefaultQueue(), nullptr);
    EXPECT_DOUBLE_EQ(game->frameClock().maxDelta(), 0.25);

    // Both mounts: appdata and build.
    Kiv::Base::String path;
    EXPECT_TRUE(Kiv::VFS::resolvePath("appdata://settings.ini", path));
    EXPECT_TRUE(Kiv::VFS::resolvePath("build://ROOT.bundle", path));

    Kiv::GameEntry::destroyApplication();
    EXPECT_EQ(trace.withPrefix("module shutdown "),
              (std::vector<std::string>{"module shutdown 0", "module shutdown 3", "module shutdown 4",
                                        "module shutdown 5", "module shutdown 1"}));
    EXPECT_EQ(trace.withPrefix("module stop ").size(), 5u);
    EXPECT_EQ(trace.withPrefix("module disconnect ").size(), 5u);
    // The lookups give null after the shutdown, not a pointer to something already freed.
    EXPECT_EQ(Kiv::Base::findModule(Kiv::Base::kModuleDataCore), nullptr);
    EXPECT_EQ(Kiv::Gameplay::getWorldBlock(), nullptr);
    EXPECT_FALSE(Kiv::VFS::fileSystemExists());
}

TEST_F(GameTest, StartUpRegistersTheGamesTypesAheadOfTheEngines)
{
    start();
    // The definitions have loaded by now. The hero animation records,
    // registered before main, open the registry; the game's design types
    // follow them, then the weapon type, then the engine's types.
    EXPECT_EQ(Kiv::RTTI::firstType(), &Kiv::Solvane::gAnimAliasType.value);
    EXPECT_EQ(Kiv::Solvane::gHeroAnimGraphTuningType.list.next, &Kiv::Solvane::DesignTypes::gAOE.value);
    EXPECT_EQ(Kiv::Solvane::DesignTypes::gGameModes.list.next, &Kiv::Solvane::gWeaponType);
    EXPECT_EQ(Kiv::Solvane::gWeaponType.next, &Kiv::RTTI::Engine::gAbilityFloatVariable.value);
    Kiv::GameEntry::destroyApplication();
}

TEST_F(GameTest, EveryFrameRunsTheWorldWithAllFivePhaseCallbacks)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    ASSERT_FALSE(game->isFrameThreadRunning());
    const uint64_t frames = game->framesRun();
    game->runFrame();
    game->runFrame();
    std::vector<std::string> worldFrames = TraceSink::instance().withPrefix("world frame ");
    // Fatal, because the erase below steps back two places from the end and needs at least that
    // many lines. It drops the lines of earlier frames and keeps those of the two frames run here.
    ASSERT_GE(worldFrames.size(), 2u);
    worldFrames.erase(worldFrames.begin(), worldFrames.end() - 2);
    // The numbers follow on from the frames run before. The digits name the five callbacks in the
    // order they ran, so a missing or misplaced one changes the line.
    EXPECT_EQ(worldFrames, (std::vector<std::string>{"world frame " + std::to_string(frames + 1) + " callbacks 01234",
                                                     "world frame " + std::to_string(frames + 2) + " callbacks 01234"}));
    // The world sees the clock's frame count and deltas of at most 0.25 s.
    EXPECT_EQ(Kiv::Gameplay::getFrameNumber(), game->frameClock().frameCount());
    EXPECT_LE(Kiv::Gameplay::getFrameDelta(), 0.25f);
}

TEST_F(GameTest, EveryFrameStepsTheCollisionWorldBeforeTheWorld)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    // The local game's world, as the client game's start-up makes it.
    Kiv::Gameplay::CollisionWorld2D* collision = Kiv::Gameplay::currentCollisionWorld();
    ASSERT_NE(collision, nullptr);
    // A body and a shot that overlap touch once per frame.
    struct Touches final : Kiv::Gameplay::CollisionListener {
        void onContact(const Kiv::Gameplay::CollisionContactPoint*, uint64_t) override { ++mCount; }
        int mCount = 0;
    } touches;
    uint32_t body = collision->addCircle(1, 0, {0.0f, 0.0f}, 1, 1.0f);
    uint32_t shot = collision->addCircle(2, 1, {0.5f, 0.0f}, 2, 1.0f);
    ASSERT_NE(body, Kiv::Gameplay::CollisionWorld2D::kNoBody);
    collision->setListener(body, &touches);
    game->runFrame();
    game->runFrame();
    EXPECT_EQ(touches.mCount, 2);
    collision->remove(&body);
    collision->remove(&shot);
}

TEST_F(GameTest, TheMenuPauseStopsGameTime)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    // Entering the pause does not touch the clock by itself. The next frame takes it over, so a
    // frame is run after each change before the scale is read.
    Kiv::Solvane::MenuPause::enter();
    game->runFrame();
    EXPECT_EQ(game->frameClock().timeScale(), 0.0);
    EXPECT_EQ(Kiv::Gameplay::getFrameDelta(), 0.0f);
    Kiv::Solvane::MenuPause::leave();
    game->runFrame();
    EXPECT_EQ(game->frameClock().timeScale(), 1.0);
}

TEST_F(GameTest, TheRendererStartMakesTheFrontEnd)
{
    start();
    Kiv::GameEntry::suspendApplication();
    for (uint32_t pass = 0; pass < Kiv::Rasterizer::kRenderPassCount; ++pass)
        EXPECT_NE(Kiv::Rasterizer::getRenderPass(pass), nullptr) << pass;
    const uint32_t deferred = Kiv::Rasterizer::kPassDeferredGeometry;
    // The lookup takes a list of passes and its length, here a list of one.
    EXPECT_EQ(Kiv::Rasterizer::findPassIndex(&deferred, 1), 5);
    // The shader list exists, with the data manager's loader.
    Kiv::Rasterizer::ResourceList* shaders = Kiv::Rasterizer::getShaderResourceList();
    ASSERT_NE(shaders, nullptr);
    EXPECT_NE(shaders->getLoader(), nullptr);
}

TEST_F(GameTest, TheShadersClockFollowsGameTime)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    // The renderer start built the global shader parameters.
    Kiv::Rasterizer::GlobalShaderParams* globals = Kiv::Rasterizer::getGlobalShaderParams();
    ASSERT_NE(globals, nullptr);
    // These point into the parameters' own storage, so reading them again after a frame gives the
    // new value without another lookup.
    const float* time = globals->floatPointer("World.Time", 0);
    const float* raw = globals->floatPointer("World.RawTime", 0);
    ASSERT_NE(time, nullptr);
    Kiv::Solvane::MenuPause::enter();
    const float paused = *time;
    game->runFrame();
    EXPECT_EQ(*time, paused);
    Kiv::Solvane::MenuPause::leave();
    const float before = *raw;
    game->runFrame();
    EXPECT_GT(Kiv::Gameplay::getFrameDelta(), 0.0f);
    // RawTime has to grow by exactly the delta the world was given for this frame. World.Time,
    // checked above, stands still while the menu pause is on.
    EXPECT_FLOAT_EQ(*raw, before + Kiv::Gameplay::getFrameDelta());
}

// The client's start-up installs the mesh loading (manager, "meshData"
// store, the back end for the GPU buffers) and the light binder over the
// global shader parameters.
TEST_F(GameTest, TheClientStartLoadsMeshesIntoGpuBuffersAndBindsLights)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    // A mesh on a device of its own, read through the start-up's store.
    auto* device = new Kiv::Testing::MemoryFileDevice("meshtest");
    ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
    const char* url = "meshtest://Meshes/start.mesh";
    Kiv::Base::String hashed;
    ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
    Kiv::Testing::MeshRecordSource source = Kiv::Testing::fixtureMesh(4);
    source.mNames = {"/Materials/Start"};
    device->putFile(std::string(hashed.c_str()).substr(std::strlen("meshtest://")),
                    Kiv::Testing::meshResource(source));
    ASSERT_NE(Kiv::Rasterizer::getMeshManager(), nullptr);
    Kiv::Rasterizer::MeshBinding binding;
    Kiv::Rasterizer::acquireMesh(binding, url, nullptr);
    ASSERT_NE(binding.mpEntry, nullptr);
    // Loading goes on over several frames, and three have to be enough. The state is read
    // atomically, and the loop ends early once the mesh is there.
    for (int frame = 0; frame < 3 && binding.mpEntry->mState.load() != Kiv::Rasterizer::kMeshLoaded; ++frame)
        game->runFrame();
    EXPECT_EQ(binding.mpEntry->mState.load(), Kiv::Rasterizer::kMeshLoaded);
    ASSERT_NE(binding.mpEntry->mpData, nullptr);
    EXPECT_EQ(binding.mpEntry->mpData->mVertexLayout.getVertexCount(), 4u);
    EXPECT_NE(binding.mpEntry->mpData->mVertexLayout.mBuffers[0].mpBuffer, nullptr);
    EXPECT_NE(binding.mpEntry->mpData->mIndexBuffer.mpBuffer, nullptr);
    // Its material is a handle of the start-up's shader list.
    Kiv::Rasterizer::ResourceList* materials = Kiv::Rasterizer::getShaderResourceList();
    ASSERT_NE(materials, nullptr);
    const Kiv::Rasterizer::ShaderHandle* material = binding.mpEntry->mpData->mpFirstSubMesh->mpMaterial;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->mpRecord, materials->findRecord("build://Materials/Start"));
    // Counted before the release: the mesh holds one handle on its material and has to give it
    // back, so one fewer is in use afterwards.
    const uint32_t handles = materials->handlesInUse();
    Kiv::Rasterizer::releaseMesh(binding);
    EXPECT_EQ(materials->handlesInUse(), handles - 1);

    // With no light in the groups the one directional slot is neutral.
    Kiv::Rasterizer::GlobalShaderParams* globals = Kiv::Rasterizer::getGlobalShaderParams();
    ASSERT_NE(globals, nullptr);
    float* direction = globals->floatPointer("DirLight.Dir", 0);
    float* sample = globals->floatPointer("Probe.Samples", 5);
    ASSERT_TRUE(direction && sample);
    // Both are set to 0 first, so that the values of 1 read below can only have been written by
    // the binding.
    direction[0] = 0;
    sample[3] = 0;
    Kiv::Rasterizer::bindLightParams(0x8000, nullptr, nullptr);
    EXPECT_EQ(direction[0], 1.0f);
    EXPECT_EQ(sample[3], 1.0f);
}

TEST_F(GameConcurrency, UnpacedTicksRunOneFrameEach)
{
    setArguments({"--fps", "0"});
    SolvaneClientMain* game = start();
    ASSERT_TRUE(game->isFrameThreadRunning());
    const uint64_t before = game->frameThread().framesRun();
    for (int i = 0; i < 5; ++i)
        game->tick();
    // Each tick waited for its frame: none was swallowed.
    EXPECT_EQ(game->frameThread().framesRun(), before + 5);
    EXPECT_EQ(TraceSink::instance().withPrefix("world frame ").size(), 5u);
}

TEST_F(GameConcurrency, FrameThreadOwnsUpdateQueueAndSchedulerUntilSuspend)
{
    SolvaneClientMain* game = start();
    Kiv::DataMgr::Scheduler* scheduler = game->dataCoreModule()->scheduler();
    Kiv::Base::DispatchQueue* update = Kiv::Gameplay::getWorldUpdateQueue();
    ASSERT_NE(update, nullptr);
    game->tick();
    // The frame thread takes the queue and the scheduler over on its own side, so the test has to
    // see its first world frame before asking who owns them.
    TraceSink::instance().waitForPrefix("world frame 1 ");
    EXPECT_FALSE(ownedByThisThread(update));
    EXPECT_FALSE(scheduler->jobQueue().isOwnerThread());

    Kiv::GameEntry::suspendApplication();
    // The suspend hands both to the thread that called it, which is what lets a suspended
    // application run its frames inline. The resume gives them back to the frame thread.
    EXPECT_TRUE(ownedByThisThread(update));
    EXPECT_TRUE(scheduler->jobQueue().isOwnerThread());

    Kiv::GameEntry::resumeApplication();
    game->tick();
    TraceSink::instance().waitForPrefix("world frame 2 ");
    EXPECT_FALSE(ownedByThisThread(update));
    EXPECT_FALSE(scheduler->jobQueue().isOwnerThread());
}

// A frame held on the frame thread while ten ticks post: one more frame
// follows, no more.
struct HeldFrame {
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mbEntered = false;
    bool mbReleased = false;
    // Called by the event bus in the middle of a frame, and keeps that frame from going on until
    // the test sets mbReleased. The wait gives up the mutex, so the test can take it to read or
    // set the flags. Once released, a later call would pass straight through.
    static void hold(void* self)
    {
        auto* held = static_cast<HeldFrame*>(self);
        std::unique_lock<std::mutex> lock(held->mMutex);
        held->mbEntered = true;
        held->mChanged.notify_all();
        held->mChanged.wait(lock, [held] { return held->mbReleased; });
    }
};

TEST_F(GameConcurrency, TenTicksDuringOneFrameGiveOneMoreFrame)
{
    HeldFrame held;
    Kiv::Base::gClientEventBus.subscribe(&held, SolvaneClientMain::kPhoneCallStartedEvent, &HeldFrame::hold);
    SolvaneClientMain* game = start();
    ASSERT_TRUE(game->isFrameThreadRunning());
    const uint64_t before = game->frameThread().framesRun();
    // The message makes the next frame publish the call event, and this is how that frame ends up
    // inside hold.
    game->onMessage(Kiv::GameEntry::kMessageCallIncoming, nullptr);
    game->tick();
    {
        std::unique_lock<std::mutex> lock(held.mMutex);
        // The ten ticks may come only once the frame is held. Sent earlier, some of them could be
        // met by the frame that is still to begin.
        held.mChanged.wait(lock, [&held] { return held.mbEntered; });
    }
    // None of these waits for its frame, or the loop would block for good on the held one. They
    // leave a single request behind, so the total is the held frame plus one.
    for (int i = 0; i < 10; ++i)
        game->tick();
    {
        // The block ends the lock before the wait for frames below. hold needs the mutex back to
        // return, and would stay stuck if it were kept.
        std::lock_guard<std::mutex> lock(held.mMutex);
        held.mbReleased = true;
        held.mChanged.notify_all();
    }
    game->frameThread().waitForFrames(before + 2);
    // waitForFrames returns as soon as the second frame is done. The pause gives a third one time
    // to show up, so that the exact count means something.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(game->frameThread().framesRun(), before + 2);
    // The application goes first, so that no frame can still call into held when it is
    // unsubscribed and then leaves the stack.
    Kiv::GameEntry::destroyApplication();
    Kiv::Base::gClientEventBus.unsubscribeAll(&held);
}

TEST_F(GameConcurrency, SuspendAndResumeAroundRunningFrames)
{
    SolvaneClientMain* game = start();
    for (int round = 0; round < 3; ++round) {
        game->tick();
        Kiv::GameEntry::suspendApplication();
        // This tick falls in the suspended stretch and runs its frame on this thread, between
        // frames that the frame thread runs.
        game->tick();
        Kiv::GameEntry::suspendApplicationHard();
        Kiv::GameEntry::resumeApplicationFromHard();
        game->tick();
        Kiv::GameEntry::suspendApplication();
        Kiv::GameEntry::resumeApplication();
    }
    EXPECT_TRUE(game->isFrameThreadRunning());
    // Each round stops the thread twice, at its first and its last suspend. The hard suspend finds
    // it already stopped and adds none, so three rounds give 3 × 2 = 6.
    EXPECT_EQ(game->frameThreadStops(), 6u);
}

} // namespace
