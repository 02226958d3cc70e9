#include "Client/App/HostHooks.h"
#include "Client/App/SolvaneClientMain.h"
#include "FakePlatform.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationMessage.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Input/PointerQueries.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Kiv::Solvane::SolvaneClientMain;
using Kiv::Solvane::Testing::FakePlatform;

namespace {

// Trace lines written by the game, from any thread.
struct TraceSink {
    static TraceSink& instance()
    {
        static TraceSink sink;
        return sink;
    }
    static void write(const char* line)
    {
        TraceSink& sink = instance();
        std::lock_guard<std::mutex> lock(sink.mMutex);
        sink.mLines.emplace_back(line);
        sink.mChanged.notify_all();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }
    bool has(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const std::string& seen : mLines) {
            if (seen == line)
                return true;
        }
        return false;
    }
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

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mLines;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSavedCount = Kiv::Base::gDeviceInfo.mArgumentCount;
        mSavedArguments = Kiv::Base::gDeviceInfo.mppArguments;
        TraceSink::instance().clear();
        Kiv::Solvane::HostHooks hooks;
        hooks.mpTrace = &TraceSink::write;
        Kiv::Solvane::setHostHooks(hooks);
        Kiv::GameEntry::setApplicationFactory(&SolvaneClientMain::create);
    }
    void TearDown() override
    {
        Kiv::GameEntry::destroyApplication();
        Kiv::GameEntry::setApplicationFactory(nullptr);
        Kiv::Solvane::setHostHooks({});
        Kiv::Base::gDeviceInfo.mArgumentCount = mSavedCount;
        Kiv::Base::gDeviceInfo.mppArguments = mSavedArguments;
    }

    void setArguments(std::vector<std::string> words)
    {
        mWords = std::move(words);
        mWords.insert(mWords.begin(), "solvane");
        mArgv.clear();
        for (std::string& word : mWords)
            mArgv.push_back(word.data());
        Kiv::Base::gDeviceInfo.mArgumentCount = int32_t(mArgv.size());
        Kiv::Base::gDeviceInfo.mppArguments = mArgv.data();
    }

    SolvaneClientMain* start(const char* launchUrl = nullptr)
    {
        mpPlatform = new FakePlatform();
        auto* game = static_cast<SolvaneClientMain*>(Kiv::GameEntry::createApplication(mpPlatform));
        EXPECT_NE(game, nullptr);
        Kiv::GameEntry::initApplication(launchUrl);
        return game;
    }

    FakePlatform* mpPlatform = nullptr;

private:
    int32_t mSavedCount = 0;
    char** mSavedArguments = nullptr;
    std::vector<std::string> mWords;
    std::vector<char*> mArgv;
};

TEST_F(GameTest, InitStartsTheServicesTickAndFrameThreadShutdownStopsThem)
{
    SolvaneClientMain* game = start();
    EXPECT_TRUE(Kiv::Base::isDispatchEnabled());
    EXPECT_GE(Kiv::Base::getDispatchThreadCount(), 1u);
    EXPECT_LE(Kiv::Base::getDispatchThreadCount(), 8u);
    EXPECT_TRUE(Kiv::Base::TaskSystem::exists());
    ASSERT_NE(Kiv::GameEntry::getMainQueue(), nullptr);
    EXPECT_STREQ(Kiv::GameEntry::getMainQueue()->name(), "__Main_OS_Serial_Queue");
    EXPECT_EQ(mpPlatform->mOrientations.load(), 12);
    EXPECT_EQ(mpPlatform->startRates(), (std::vector<int32_t>{60}));
    EXPECT_TRUE(mpPlatform->isTickEnabled());
    EXPECT_TRUE(game->isFrameThreadRunning());
    EXPECT_STREQ(Kiv::Base::gDeviceInfo.mTitleId, "Solvane");
    EXPECT_FALSE(game->isKiosk());
    // The graphics context goes to the frame thread and comes back.
    EXPECT_GE(mpPlatform->mReleases.load(), 1);

    Kiv::GameEntry::destroyApplication();
    EXPECT_FALSE(Kiv::Base::isDispatchEnabled());
    EXPECT_FALSE(Kiv::Base::TaskSystem::exists());
    EXPECT_EQ(Kiv::GameEntry::getMainQueue(), nullptr);
    EXPECT_TRUE(TraceSink::instance().has("shutdown"));
}

TEST_F(GameTest, TickRateFromTheCommandLine)
{
    struct Case {
        std::vector<std::string> mWords;
        int32_t mRate;
    };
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
        EXPECT_EQ(SolvaneClientMain::tickRateFromArguments(), entry.mRate)
            << (entry.mWords.size() > 1 ? entry.mWords[1] : "");
    }
    setArguments({"--fps", "30"});
    start();
    EXPECT_EQ(mpPlatform->startRates(), (std::vector<int32_t>{30}));
}

TEST_F(GameTest, TicksPostTheFrameThreadAndDrainTheMainQueue)
{
    SolvaneClientMain* game = start();
    static int gMainJobs = 0;
    gMainJobs = 0;
    std::thread other([] { Kiv::GameEntry::getMainQueue()->async([](void*) { ++gMainJobs; }, nullptr); });
    other.join();
    game->tick();
    EXPECT_EQ(gMainJobs, 1);
    EXPECT_TRUE(TraceSink::instance().has("drain 1"));
    // The frame runs on the frame thread.
    TraceSink::instance().waitForPrefix("input frame 1 ");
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
    Kiv::GameEntry::suspendApplication();
    EXPECT_TRUE(TraceSink::instance().has("suspendHard"));
    EXPECT_FALSE(TraceSink::instance().has("suspend"));
    EXPECT_FALSE(game->isFrameThreadRunning());
}

TEST_F(GameTest, MessagesQueueCallsForTheFrameAndHandUrlsToTheClient)
{
    SolvaneClientMain* game = start("solvane://launch");
    Kiv::GameEntry::suspendApplication();
    ASSERT_FALSE(game->isFrameThreadRunning());
    for (int32_t code : {9, 12, 0, 10, 2, 3, 4, 11})
        Kiv::GameEntry::postApplicationMessage(Kiv::GameEntry::ApplicationMessage(code), nullptr);
    std::string longUrl(600, 'u');
    Kiv::GameEntry::postOpenUrl(longUrl.c_str());
    EXPECT_TRUE(game->handledFrameMessages().empty());
    game->runFrame();
    EXPECT_EQ(game->handledFrameMessages(), (std::vector<int32_t>{9, 10, 11}));
    game->runFrame();
    EXPECT_EQ(game->handledFrameMessages().size(), 3u);
    ASSERT_EQ(game->clientUrls().size(), 2u);
    EXPECT_EQ(game->clientUrls()[0], "solvane://launch");
    EXPECT_EQ(game->clientUrls()[1], std::string(511, 'u'));
}

TEST_F(GameTest, ResizeIsHandledByTheNextFrameOnce)
{
    SolvaneClientMain* game = start();
    Kiv::GameEntry::suspendApplication();
    int presents = mpPlatform->mPresents.load();
    game->onResize(1920.0f, 1080.0f);
    game->onResize(1280.0f, 720.0f);
    game->runFrame();
    game->runFrame();
    EXPECT_EQ(game->resizesHandled(), 1u);
    EXPECT_EQ(mpPlatform->mPresents.load(), presents + 2);
}

TEST_F(GameTest, FrameMessagesFromTheMainThreadReachTheFrameThread)
{
    SolvaneClientMain* game = start();
    ASSERT_TRUE(game->isFrameThreadRunning());
    Kiv::GameEntry::postApplicationMessage(Kiv::GameEntry::kMessageCallIncoming, nullptr);
    game->tick();
    TraceSink::instance().waitForPrefix("input frame 1 ");
    EXPECT_TRUE(TraceSink::instance().has("frame 1 message 9"));
}

} // namespace
