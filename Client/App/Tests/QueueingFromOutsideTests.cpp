// One player of an online run found through matchmaking, the whole client
// as a new user starts it: Testing/solvane_queueing.sh runs this program
// twice at once against a kivbackend process that places sessions on a
// `solvane --server 0` game server. The game signs in fully (its Game
// Center stand-in signed in, data collection agreed to), finds a run with
// a hero, and the coordinator starts the online session on the match it is
// handed. It prints "queue match pin=P host=H port=N" for the script to
// compare with the other player's. Without the script's environment it has
// nothing to talk to and is skipped.
#include "Client/App/LocalSessionStart.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Models/SessionDriver.h"
#include "KivBase/Time/Clock.h"
#include "Platform/GameKit/GameKitHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace Kiv::Solvane {
namespace {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

class QueueingFromOutside : public Testing::GameRunningHere {
protected:
    void SetUp() override
    {
        mBackend = env("KIV_QUEUE_BACKEND_URL");
        if (mBackend.empty())
            GTEST_SKIP() << "needs the backend and game server of Testing/solvane_queueing.sh";
        GameRunningHere::SetUp();
    }
    void beforeTheStart() override
    {
        ASSERT_TRUE(mDir.write("Startup.ini", "[Backend]\nbase_url=" + mBackend + "\nplayfab_title_id=KIVT\n"
                                              "[PlayFab]\napi_url=" + mBackend + "%s/\n"));
        mArguments.set({"--config", mDir.file("Startup.ini")});
        releaseBootConfigPaths();
        mDataHome = mDir.file("share");
        const std::pair<const char*, std::string> values[] = {
            {"gc_state", "signed-in"},
            {"gc_player", env("KIV_QUEUE_PLAYER")},
            {"gc_alias", env("KIV_QUEUE_PLAYER")},
            {"gc_key", env("KIV_QUEUE_GC_KEY")},
            {"gc_public_key_url", env("KIV_QUEUE_KEY_URL")},
        };
        for (const auto& [key, value] : values)
            ASSERT_TRUE(Kiv::Platform::GameKitHost::setValue(key, value)) << key << "=" << value;
    }
    void TearDown() override
    {
        if (mBackend.empty())
            return;
        Kiv::Base::gClientEventBus.unsubscribeAll(this);
        GameRunningHere::TearDown();
        Kiv::Platform::GameKitHost::reset();
        releaseBootConfigPaths();
    }

    // Frames in real time until done() holds, at most the given seconds.
    bool framesUntil(const std::function<bool()>& done, int seconds)
    {
        for (int waited = 0; waited < seconds * 1000; waited += 5) {
            if (done())
                return true;
            mpApplication->tick();
            Kiv::Base::sleepMs(5);
        }
        return done();
    }

    static void onStart(void* self, const MatchInfo* match)
    {
        if (match)
            static_cast<QueueingFromOutside*>(self)->mStarted = *match;
    }

    // What the game logged, for a run that went wrong.
    std::string logTail() const
    {
        std::string text;
        const std::vector<Kiv::Testing::LoggedMessage> messages = mLog.messages();
        for (size_t i = messages.size() > 200 ? messages.size() - 200 : 0; i < messages.size(); ++i)
            text += messages[i].text + "\n";
        return text;
    }

    Kiv::Testing::LogCapture mLog{Kiv::Testing::LogCapture::kAllLevels};
    Kiv::Testing::TempDir mDir;
    std::string mBackend;
    MatchInfo mStarted;
};

TEST_F(QueueingFromOutside, APlayerFindsARunAndTheOnlineSessionStarts)
{
    ASSERT_TRUE(QueueingModel::exists());
    const SolvaneClientGame* game = SolvaneClientGame::current();
    ASSERT_NE(game, nullptr);
    SolvaneClientCoordinator* coordinator = game->coordinator();
    ASSERT_NE(coordinator, nullptr);
    // The splash plays and signs in lightly, then the menus come, where the
    // player agrees to data collection and signs in fully.
    ASSERT_TRUE(framesUntil([&] { return coordinator->flowState() == ClientFlowState::OutOfGame; }, 60))
        << "the splash never ended:\n" << logTail();
    storeDataCollectionConsent(1);
    mpApplication->tick();
    SessionDriver::startFullSignIn();
    ASSERT_TRUE(framesUntil([] { return SessionDriver::hasBackendSession(); }, 30))
        << "the sign-in never finished:\n" << logTail();

    Kiv::Base::gClientEventBus.subscribe(this, kEventStartOnlineGameRequested, &QueueingFromOutside::onStart);
    const uint32_t hero = LocalSessionStart::localHero();
    ASSERT_NE(hero, 0u);
    QueueingModel::findRun(hero);
    ASSERT_TRUE(framesUntil([&] { return mStarted.mHeroHash != 0; }, 60)) << "no match came:\n" << logTail();
    EXPECT_EQ(mStarted.mHeroHash, hero);
    EXPECT_FALSE(mStarted.mGameSessionPin.empty());
    EXPECT_GT(mStarted.mPort, 0);
    std::printf("queue match pin=%s host=%s port=%d\n", mStarted.mGameSessionPin.c_str(), mStarted.mHost.c_str(),
                int(mStarted.mPort));
    std::fflush(stdout);

    // The coordinator took the match and runs the online game on it.
    ASSERT_TRUE(framesUntil([&] { return coordinator->flowState() == ClientFlowState::InGame; }, 10));
    EXPECT_EQ(coordinator->onlineMatch().mGameSessionPin, mStarted.mGameSessionPin);
    EXPECT_EQ(coordinator->onlineMatch().mHost, mStarted.mHost);
    // Long enough for the game server to see this player join.
    framesUntil([] { return false; }, 5);
}

} // namespace
} // namespace Kiv::Solvane
