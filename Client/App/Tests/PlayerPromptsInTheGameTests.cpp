// The running game's review prompt and achievements: the model list makes
// the review manager, which answers the review event on the client bus
// (the home screen's event, published here) and keeps its stored numbers,
// but in kiosk mode touches none; a player signed in to Game Center has the
// platform's achievements loaded after the sign-in (asked for here as the
// splash's light flow asks), and a save that finished a run reports the
// first achievement into the GameKit stand-in's file; a run played to the
// Rooftops' completion saves a finished run and reports it.
#include "Client/App/HostHooks.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/PromptForReviewManager.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Models/GameStateRecord.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivServices/DeviceServices.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "KivServices/Services.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/GameKit/GKAchievement.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

std::mutex gTraceMutex;
std::vector<std::string> gTrace;

void collect(const char* line)
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    gTrace.emplace_back(line);
}

bool traced(const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    for (const std::string& line : gTrace)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

std::vector<std::string> tracedWith(const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    std::vector<std::string> lines;
    for (const std::string& line : gTrace)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

class PlayerPromptsInTheGame : public Testing::GameInTheTest {
protected:
    void SetUp() override
    {
        GameInTheTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(gTraceMutex);
            gTrace.clear();
        }
        mSavedHooks = getHostHooks();
        HostHooks hooks = mSavedHooks;
        hooks.mpTrace = &collect;
        setHostHooks(hooks);
        ASSERT_TRUE(Kiv::Platform::HostProfile::current().setCloudRoot(mCloud.path()));
        Kiv::Platform::GameKitHost::reset();
        Kiv::Platform::GKLocalPlayer::local().reset();
    }
    void TearDown() override
    {
        GameInTheTest::TearDown();
        setHostHooks(mSavedHooks);
        Kiv::Platform::GameKitHost::reset();
        Kiv::Platform::GKLocalPlayer::local().reset();
        Kiv::Platform::HostProfile::current().reset();
    }
    void start(std::vector<std::string> words)
    {
        mArguments.set(std::move(words));
        mpGame = startRunningFramesHere();
        ASSERT_NE(mpGame, nullptr);
        frames(5);
    }
    // Frames with GameKit's answers let in between.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (auto* manager = static_cast<Kiv::Services::GameConnectManagerApple*>(Kiv::Services::serviceGameConnect()))
                manager->helper().waitForCallbacks();
            mpGame->runFrame();
        }
    }
    bool framesUntil(const std::function<bool()>& condition, int most)
    {
        for (int i = 0; i < most && !condition(); ++i)
            frames(1);
        return condition();
    }
    static void attemptReview()
    {
        Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_AttemptPromptForReview"));
    }
    static std::string defaultsFile()
    {
        std::ifstream file(Kiv::Platform::NSUserDefaults::filePath(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    Kiv::Testing::TempDir mCloud;
    SolvaneClientMain* mpGame = nullptr;
    HostHooks mSavedHooks;
};

TEST_F(PlayerPromptsInTheGame, TheReviewEventPromptsOnceAWeekAtMost)
{
    start({});
    ASSERT_TRUE(PromptForReviewManager::exists());
    attemptReview();
    EXPECT_EQ(Kiv::Services::serviceGetStoredNumber(PromptForReviewManager::kShownCountKey, 0), 1u);
    EXPECT_NE(Kiv::Services::serviceGetStoredNumber(PromptForReviewManager::kShownTimeKey, 0), 0u);
    attemptReview();
    EXPECT_EQ(Kiv::Services::serviceGetStoredNumber(PromptForReviewManager::kShownCountKey, 0), 1u);
}

// The Sewers boss's end scene asks for the prompt through its own callback
// (in a local game only, which the encounter's tests show): the running
// game's manager hears it on the client bus.
TEST_F(PlayerPromptsInTheGame, TheSewersBossVictoryReachesTheReviewManager)
{
    start({});
    ASSERT_TRUE(PromptForReviewManager::exists());
    EXPECT_EQ(Kiv::Services::serviceGetStoredNumber(PromptForReviewManager::kShownCountKey, 0), 0u);
    Mirefang::requestReviewPrompt();
    EXPECT_EQ(Kiv::Services::serviceGetStoredNumber(PromptForReviewManager::kShownCountKey, 0), 1u);
}

TEST_F(PlayerPromptsInTheGame, InKioskModeTheReviewEventChangesNoStoredNumber)
{
    start({"--kiosk"});
    ASSERT_TRUE(PromptForReviewManager::exists());
    const std::string before = defaultsFile();
    attemptReview();
    frames(2);
    EXPECT_EQ(defaultsFile(), before);
    EXPECT_EQ(Kiv::Services::serviceGetStoredNumber(PromptForReviewManager::kShownCountKey, 0), 0u);
}

TEST_F(PlayerPromptsInTheGame, ASignedInPlayersFinishedRunIsReportedToGameCenter)
{
    Kiv::Platform::GameKitHost::setValue("gc_state", "signed-in");
    Kiv::Platform::GameKitHost::setValue("gc_player", "T:5");
    start({});
    // The sign-in as the splash's light flow asks for it.
    ASSERT_TRUE(Kiv::Services::serviceGameConnectAuthenticate(false, false));
    ASSERT_TRUE(framesUntil([] { return traced("achievements loaded "); }, 600))
        << "the platform's achievements were never loaded: " << [] {
               std::string text;
               for (const std::string& line : tracedWith("s"))
                   if (line.rfind("session", 0) == 0 || line.rfind("services", 0) == 0 || line.rfind("[SPLASH]", 0) == 0)
                       text += line + "\n";
               return text;
           }();
    EXPECT_EQ(tracedWith("achievements loaded "), std::vector<std::string>{"achievements loaded 0"});

    GameStateRecord finished;
    finished.assign(ProgressionModel::currentGameState());
    // The clears (attribute 11) of the run's last chapter, the Rooftops (5).
    finished.mLifetime.mStats.setValue(11, 5, 1.0f);
    ProgressionModel::saveGameState(finished, false);
    frames(3);
    const std::vector<std::string> reported = tracedWith("achievement reported ");
    EXPECT_EQ(reported, (std::vector<std::string>{"achievement reported com.kiv.solvane.FirstRunFinished 1.000",
                                                  "achievement reported com.kiv.solvane.ThreeRunsFinished 0.333"}));
    std::ifstream file(Kiv::Platform::GKAchievements::filePath(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::vector<Kiv::Platform::GKAchievement> records;
    ASSERT_TRUE(Kiv::Platform::GKAchievements::parseFile(bytes.str(), records));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].mIdentifier, "com.kiv.solvane.FirstRunFinished");
    EXPECT_EQ(records[0].mPercentComplete, 100.0);
}

// A run played to its end: in the Rooftops, the run's last chapter, the
// chapter's completion (the chapter flow's event, raised here as its last
// room's finale raises it) counts the chapter's clears and ends the run as
// won with its saves, and the save reports the finished run.
TEST_F(PlayerPromptsInTheGame, TheRooftopsCompletedInARunReportTheFinishedRun)
{
    Kiv::Testing::TempDir startup;
    ASSERT_TRUE(startup.write("Startup.ini", "[Debug]\ngame_mode=*GameMode_Rogue_Rooftops*\n"));
    start({"--config", startup.file("Startup.ini")});
    ASSERT_TRUE(framesUntil([] { return traced("in-game local player spawned"); }, 3000))
        << "the run never started";
    // A new player's first run asks for the mode; whichever the player
    // chooses, the run goes on once the selection is closed.
    Kiv::UI::PopupManager::get()->dismissAll();
    frames(30);
    EXPECT_TRUE(tracedWith("achievement reported ").empty()) << "no run finished yet";

    Kiv::Gameplay::LevelEventArgs arguments;
    Kiv::Gameplay::CLevelLogic::fireOnAll(ChapterController::kChapterCompleteEvent, &arguments);
    // These frames are not paced, so how many of them the run's end and its
    // saves take depends on the machine's load: the count is a hang limit.
    ASSERT_TRUE(framesUntil([] { return traced("achievement reported "); }, 6000))
        << "the chapter's completion reported nothing: " << [] {
               std::string text;
               for (const std::string& line : tracedWith(""))
                   for (const char* prefix : {"session", "progression", "in-game", "achiev", "menu"})
                       if (line.rfind(prefix, 0) == 0)
                           text += line + "\n";
               return text;
           }();
    frames(10);
    const std::vector<std::string> reported = tracedWith("achievement reported ");
    EXPECT_EQ(reported, (std::vector<std::string>{"achievement reported com.kiv.solvane.FirstRunFinished 1.000",
                                                  "achievement reported com.kiv.solvane.ThreeRunsFinished 0.333"}));
    EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(11, 1, 5), 1.0f);
}

} // namespace
} // namespace Kiv::Solvane
