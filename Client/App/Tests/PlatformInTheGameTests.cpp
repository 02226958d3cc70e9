// The platform in the running game, configured as a new user would: a
// Startup.ini whose [Backend] names the local test backend. A status
// request sent at frame 10 goes out from the game's own kernel thread and
// its reply reaches the listener in a later frame; with the backend gone
// the failure is the game's error line and analytics event, and the game
// plays on.
#include "Client/Analytics/Tests/AnalyticsRecords.h"
#include "Client/App/BootConfig.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformKernel.h"
#include "Testing/TempDir.h"
#include "Tools/kivbackend/FakeBackend.h"
#include "Tools/kivbackend/GameApiAuth.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct StatusListener : Kiv::Platform::Auth::Listener {
    void onStatus(bool available) override
    {
        mHeard.push_back(available);
        mFrames.push_back(mFrame);
    }
    std::vector<bool> mHeard;
    std::vector<int> mFrames;
    int mFrame = 0;
};

class PlatformInTheGame : public Kiv::Solvane::Testing::GameInTheTest {
protected:
    void SetUp() override
    {
        GameInTheTest::SetUp();
        ASSERT_TRUE(mBackend.start());
        ASSERT_TRUE(mDir.write("Startup.ini", "[Backend]\nbase_url=" + mBackend.url("") +
                                                  "\nplayfab_title_id=1A2B3\n"));
        mArguments.set({"--config", mDir.file("Startup.ini")});
        Kiv::Solvane::releaseBootConfigPaths();
        mpGame = startRunningFramesHere();
        ASSERT_NE(mpGame, nullptr);
    }
    void TearDown() override
    {
        Kiv::Platform::Auth::removeListener(&mListener);
        GameInTheTest::TearDown();
        mBackend.stop();
        Kiv::Solvane::releaseBootConfigPaths();
    }

    // Frames until the listener heard something (real time: the kernel
    // polls every 100 ms), at most about 10 s.
    void framesUntilHeard(size_t count)
    {
        for (int i = 0; i < 2000 && mListener.mHeard.size() < count; ++i) {
            ++mListener.mFrame;
            mpGame->runFrame();
            Kiv::Base::sleepMs(5);
        }
    }

    // As the sign-in's endpoint step does: the game's endpoint, then the
    // request.
    void sendStatusAtFrame10()
    {
        for (; mListener.mFrame < 10; ++mListener.mFrame)
            mpGame->runFrame();
        ASSERT_TRUE(Kiv::Platform::Auth::isAvailable());
        Kiv::Platform::Auth::configureGameApi(Kiv::Platform::createEndpoint("game_api", "json_rest"), mBackend.url(""),
                                              "krvo");
        Kiv::Platform::Auth::addListener(&mListener);
        Kiv::Platform::Auth::requestStatus();
    }

    Kiv::Testing::TempDir mDir;
    Kiv::Backend::FakeBackend mBackend;
    Kiv::Backend::GameApiAuth mAuth{mBackend};
    Kiv::Solvane::SolvaneClientMain* mpGame = nullptr;
    StatusListener mListener;
};

TEST_F(PlatformInTheGame, AStatusRequestFromTheRunningGameReachesTheListenerInALaterFrame)
{
    ASSERT_EQ(Kiv::Platform::kernelCount(), 1u);
    EXPECT_STREQ(Kiv::Platform::kernelAt(0)->name(), "PlatformKernel_cURLPost");
    sendStatusAtFrame10();
    framesUntilHeard(1);
    ASSERT_EQ(mListener.mHeard, (std::vector<bool>{true}));
    EXPECT_GT(mListener.mFrames[0], 10);
    const std::vector<std::string> lines = mBackend.requestLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"method\":\"GET\",\"path\":\"/auth/0/status\""), std::string::npos) << lines[0];
}

TEST_F(PlatformInTheGame, WithTheBackendGoneTheGameReportsAndPlaysOn)
{
    const std::string url = mBackend.url("/auth/0/status");
    mBackend.stop();
    Kiv::Testing::LogCapture log;
    Kiv::Services::serviceAnalyticsClearRecords();
    sendStatusAtFrame10();
    framesUntilHeard(1);
    ASSERT_EQ(mListener.mHeard, (std::vector<bool>{false}));
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "Platform 'KERNEL' [" + url +
                                                       "] error (7): 'Couldn't connect to server (" + url + ")'"),
              1u);
    const std::vector<std::string> names = Kiv::Solvane::Testing::cachedNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "recoverable_error"), names.end());
    for (int i = 0; i < 10; ++i)
        mpGame->runFrame();
}

} // namespace
