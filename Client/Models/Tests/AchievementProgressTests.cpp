// Achievement scoring after a save: the value rules of the two passes, the
// comparison kinds, what is reported and what the states keep, and what a
// sign-in's load makes of the platform's records.
#include "Client/Models/AchievementProgress.h"
#include "Client/App/HostHooks.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/Tests/AchievementManifestPool.h"
#include "Client/Models/Tests/CloudModelsRig.h"
#include "Testing/UserSettingsFile.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Testing::Achievement;
using Testing::Condition;

using Testing::dependsOn;

// The manifest in a pool of the test's own; the reports of each pass recorded.
class AchievementScoring : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mPool.ready()); }
    void loadManifest(const std::vector<Achievement>& achievements) { ASSERT_TRUE(mPool.loadManifest(achievements)); }

    // One save's passes; each pass's reports as "<name> <progress>" lines.
    std::vector<std::vector<std::string>> save(const GameStateRecord& record)
    {
        std::vector<std::vector<std::string>> passes;
        AchievementProgress::update(mStates, AchievementProgress::findManifest(), record, "com.kiv.solvane",
                                    [&](const Kiv::Services::GameConnectAchievements& reports) {
                                        std::vector<std::string> lines;
                                        for (const auto& report : reports) {
                                            EXPECT_FALSE(report.mbCompleted);
                                            char line[160];
                                            std::snprintf(line, sizeof line, "%s %.4f", report.mIdentifier.c_str(),
                                                          double(report.mProgress));
                                            lines.push_back(line);
                                        }
                                        passes.push_back(lines);
                                    });
        return passes;
    }
    const AchievementState& state(const char* name) { return mStates[Kiv::Base::hashFnv1a(name)]; }

    static GameStateRecord lifetime(std::vector<std::pair<uint32_t, float>> values, uint32_t key = 0)
    {
        GameStateRecord record;
        for (const auto& [id, value] : values)
            record.mLifetime.mStats.setValue(id, key, value);
        return record;
    }

    Testing::ManifestPool mPool;
    AchievementStates mStates;
};

using Passes = std::vector<std::vector<std::string>>;

// Weights 1 and 3, the first satisfied and the second at half its target:
// 0.25 + 0.375; the same state again sends nothing.
TEST_F(AchievementScoring, WeightsShareTheScoreAndAnUnchangedScoreSendsNothing)
{
    loadManifest({{"Mixed", 1, {{11, 0, {}, 1, 1.0f, 4}, {12, 0, {}, 3, 4.0f, 4}}}});
    const GameStateRecord record = lifetime({{11, 1.0f}, {12, 2.0f}});
    EXPECT_EQ(save(record), (Passes{{"com.kiv.solvane.Mixed 0.6250"}}));
    EXPECT_FLOAT_EQ(state("Mixed").mProgress, 0.625f);
    EXPECT_FALSE(state("Mixed").mbCompleted);
    EXPECT_EQ(state("Mixed").mName, "Mixed");
    EXPECT_TRUE(save(record).empty());
}

// One condition's score by its comparison, target and value.
TEST_F(AchievementScoring, OneConditionScoresByItsComparisonAndItsDistanceToTheTarget)
{
    struct Case {
        const char* mWhat;
        uint32_t mSet;
        std::vector<uint32_t> mKeys;
        float mValue;
        float mTarget;
        uint32_t mComparison;
        float mScore;
    };
    const Case cases[] = {
        {"less than, satisfied", 1, {}, 5.0f, 10.0f, 1, 1.0f},
        {"less than, 2 past the target", 1, {}, 12.0f, 10.0f, 1, 0.8f},
        {"target 0 and value 0", 1, {}, 0.0f, 0.0f, 1, 1.0f},
        {"target 0 and another value", 1, {}, 2.0f, 0.0f, 1, 0.0f},
        {"equal within the tolerance", 1, {}, 3.0f, 3.0f, 0, 1.0f},
        {"greater than, short of it", 1, {}, 1.0f, 4.0f, 2, 0.25f},
        {"at most, equal", 1, {}, 4.0f, 4.0f, 3, 1.0f},
        {"unknown comparison counts only the distance", 1, {}, 3.0f, 4.0f, 9, 0.75f},
        {"run statistics", 0, {}, 5.0f, 10.0f, 4, 0.5f},
        {"attribute set 7 reads 0", 7, {}, 5.0f, 0.0f, 0, 1.0f},
        {"the key list is summed", 1, {7, 9}, 2.0f, 4.0f, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mStates.clear();
        loadManifest({{"One", c.mSet, {{11, 0, c.mKeys, 1, c.mTarget, c.mComparison}}}});
        GameStateRecord record;
        for (uint32_t key : c.mKeys.empty() ? std::vector<uint32_t>{0} : c.mKeys) {
            record.mLifetime.mStats.setValue(11, key, c.mValue);
            record.mRun.mStats.setValue(11, key, c.mValue);
        }
        save(record);
        EXPECT_NEAR(state("One").mProgress, c.mScore, 1e-6f);
        EXPECT_EQ(state("One").mbCompleted, c.mScore == 1.0f);
    }
}

// Weights summing to 0 give no share to any condition: the score is 0, it
// is reported only when the stored progress differs, and never completes.
TEST_F(AchievementScoring, WeightsSummingToZeroScoreZero)
{
    loadManifest({{"Weightless", 1, {{11, 0, {}, 0, 1.0f, 4}}}, {"Balanced", 1, {{11, 0, {}, 1, 1.0f, 4}, {12, 0, {}, -1, 1.0f, 4}}}});
    const GameStateRecord record = lifetime({{11, 1.0f}, {12, 1.0f}});
    EXPECT_TRUE(save(record).empty());
    EXPECT_EQ(state("Weightless").mProgress, 0.0f);
    EXPECT_FALSE(state("Weightless").mbCompleted);
    EXPECT_EQ(state("Balanced").mProgress, 0.0f);

    AchievementProgress::takeLoaded(mStates, {{"com.kiv.solvane.Weightless", 0.5f, false}});
    EXPECT_EQ(save(record), (Passes{{"com.kiv.solvane.Weightless 0.0000"}}));
    EXPECT_TRUE(save(record).empty());
}

// An achievement that needs two others scores half in the second pass of
// the save in which the first completes and completes with the second; a
// pass leaves an achievement of the other pass's kind alone, and a
// completed one is not scored again.
TEST_F(AchievementScoring, DependentAchievementsScoreInTheSecondPass)
{
    loadManifest({
        {"A", 1, {{11, 0, {}, 1, 1.0f, 4}}},
        {"B", 1, {{12, 0, {}, 1, 1.0f, 4}}},
        {"Both", 1, {dependsOn("A"), dependsOn("B")}},
    });
    EXPECT_EQ(save(lifetime({{11, 1.0f}})),
              (Passes{{"com.kiv.solvane.A 1.0000"}, {"com.kiv.solvane.Both 0.5000"}}));
    EXPECT_TRUE(state("A").mbCompleted);
    EXPECT_FLOAT_EQ(state("Both").mProgress, 0.5f);

    EXPECT_EQ(save(lifetime({{11, 1.0f}, {12, 1.0f}})),
              (Passes{{"com.kiv.solvane.B 1.0000"}, {"com.kiv.solvane.Both 1.0000"}}));
    EXPECT_TRUE(state("Both").mbCompleted);

    // Everything completed: a state that would lose it all reports nothing.
    EXPECT_TRUE(save(GameStateRecord()).empty());
    EXPECT_TRUE(state("A").mbCompleted);
}

// Conditions of both kinds: each pass scores its own kind and ignores the
// other's conditions (their weights still count).
TEST_F(AchievementScoring, EachPassScoresOnlyItsOwnKindOfCondition)
{
    loadManifest({
        {"A", 1, {{11, 0, {}, 1, 1.0f, 4}}},
        {"Mixed", 1, {{11, 0, {}, 1, 2.0f, 4}, dependsOn("A")}},
    });
    EXPECT_EQ(save(lifetime({{11, 1.0f}})),
              (Passes{{"com.kiv.solvane.A 1.0000", "com.kiv.solvane.Mixed 0.2500"}, {"com.kiv.solvane.Mixed 0.5000"}}));
}

// A loaded identifier is keyed by its part after the last '.', or whole;
// a completed one is never scored; a later duplicate wins.
TEST_F(AchievementScoring, LoadedRecordsAreKeyedByTheirNameAndCompletedOnesStay)
{
    loadManifest({{"FirstRunFinished", 1, {{11, 0, {}, 1, 1.0f, 4}}}, {"Plain", 1, {{11, 0, {}, 1, 4.0f, 4}}}});
    AchievementProgress::takeLoaded(mStates, {
                                                 {"com.kiv.solvane.FirstRunFinished", 0.2f, false},
                                                 {"com.kiv.solvane.FirstRunFinished", 1.0f, true},
                                                 {"Plain", 0.25f, false},
                                             });
    ASSERT_EQ(mStates.size(), 2u);
    EXPECT_EQ(state("FirstRunFinished").mName, "com.kiv.solvane.FirstRunFinished");
    EXPECT_TRUE(state("FirstRunFinished").mbCompleted);
    EXPECT_FLOAT_EQ(state("Plain").mProgress, 0.25f);
    // Plain is at 0.25 already; FirstRunFinished is completed.
    EXPECT_TRUE(save(lifetime({{11, 1.0f}})).empty());
    EXPECT_EQ(save(lifetime({{11, 2.0f}})), (Passes{{"com.kiv.solvane.Plain 0.5000"}}));
}

// Without a manifest nothing is scored.
TEST_F(AchievementScoring, NothingWithoutAManifest)
{
    EXPECT_FALSE(AchievementProgress::findManifest().isValid());
    AchievementProgress::update(mStates, lifetime({{11, 1.0f}}));
    EXPECT_TRUE(mStates.empty());
}

} // namespace
} // namespace Kiv::Solvane

// The progression model over the Game Center and cloud stand-ins with the
// game's two run achievements: a sign-in loads what the platform holds, a
// save reports what changed into the stand-in's file.
namespace Kiv::Solvane {
namespace {

std::vector<std::string> gTrace;

class AchievementsOverGameCenter : public Testing::CloudModelsRig {
protected:
    void SetUp() override
    {
        CloudModelsRig::SetUp();
        ASSERT_TRUE(mPool.ready());
        ASSERT_TRUE(mPool.loadManifest({
            {"FirstRunFinished", 1, {{11, 0, {}, 1, 1.0f, 4}}},
            {"ThreeRunsFinished", 1, {{11, 0, {}, 1, 3.0f, 4}}},
        }));
        mSavedHooks = getHostHooks();
        HostHooks hooks = mSavedHooks;
        hooks.mpTrace = [](const char* line) { gTrace.emplace_back(line); };
        setHostHooks(hooks);
        gTrace.clear();
        set("gc_state", "signed-in");
        set("gc_player", "T:77");
    }
    void TearDown() override
    {
        ProgressionModel::destroy();
        setHostHooks(mSavedHooks);
        CloudModelsRig::TearDown();
    }

    // Signs in and lets the model take the platform's records.
    void signIn()
    {
        ASSERT_TRUE(Kiv::Services::serviceGameConnectAuthenticate(false, false));
        for (int round = 0; round < 3; ++round) {
            settleCloud();
            settle();
            Kiv::Services::servicesTick();
        }
        ASSERT_TRUE(Kiv::Services::serviceGameConnectIsAuthenticated());
    }
    // The achievement lines of the trace a save of `runs` finished runs made.
    std::vector<std::string> saveRuns(float runs)
    {
        gTrace.clear();
        GameStateRecord record;
        record.setStat(11, 1, runs);
        ProgressionModel::saveGameState(record, false);
        settle();
        std::vector<std::string> lines;
        for (const std::string& line : gTrace)
            if (line.rfind("achievement ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    static std::vector<Kiv::Platform::GKAchievement> platformRecords()
    {
        std::ifstream file(Kiv::Platform::GKAchievements::filePath(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        std::vector<Kiv::Platform::GKAchievement> records;
        EXPECT_TRUE(Kiv::Platform::GKAchievements::parseFile(bytes.str(), records));
        return records;
    }
    static double percentOf(const std::vector<Kiv::Platform::GKAchievement>& records, const std::string& identifier)
    {
        for (const auto& record : records)
            if (record.mIdentifier == identifier)
                return record.mPercentComplete;
        return -1.0;
    }

    Testing::ManifestPool mPool;
    Kiv::Testing::UserSettingsFile mUser;
    HostHooks mSavedHooks;
};

// The first run finished completes the first achievement on the platform;
// a later start on the same cloud root learns it at sign-in and does not
// report it again.
TEST_F(AchievementsOverGameCenter, AFinishedRunIsReportedOnceAcrossStarts)
{
    ProgressionModel::create();
    signIn();
    const std::vector<std::string> first = saveRuns(1.0f);
    EXPECT_EQ(first, (std::vector<std::string>{"achievement reported com.kiv.solvane.FirstRunFinished 1.000",
                                               "achievement reported com.kiv.solvane.ThreeRunsFinished 0.333"}));
    const auto records = platformRecords();
    EXPECT_EQ(percentOf(records, "com.kiv.solvane.FirstRunFinished"), 100.0);
    EXPECT_NEAR(percentOf(records, "com.kiv.solvane.ThreeRunsFinished"), 100.0 / 3.0, 1e-4);

    // Another start of the game on the same account and cloud root.
    ProgressionModel::destroy();
    Kiv::Services::servicesStop();
    Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect | Kiv::Services::kServiceCloudStorage});
    ProgressionModel::create();
    signIn();
    EXPECT_EQ(saveRuns(1.0f), std::vector<std::string>{});
    EXPECT_EQ(saveRuns(3.0f), std::vector<std::string>{"achievement reported com.kiv.solvane.ThreeRunsFinished 1.000"});
    EXPECT_EQ(percentOf(platformRecords(), "com.kiv.solvane.FirstRunFinished"), 100.0);
}

// A load that fails forgets what the platform held: the next save reports
// every achievement whose score is not 0.
TEST_F(AchievementsOverGameCenter, AFailedLoadEmptiesTheStates)
{
    ProgressionModel::create();
    signIn();
    ASSERT_FALSE(saveRuns(1.0f).empty());
    EXPECT_TRUE(saveRuns(1.0f).empty());

    {
        std::ofstream file(Kiv::Platform::GKAchievements::filePath(), std::ios::binary | std::ios::trunc);
        file << "not achievements";
    }
    Kiv::Services::serviceGameConnectLoadAchievements();
    settle();
    Kiv::Services::servicesTick();
    EXPECT_EQ(saveRuns(1.0f).front(), "achievement reported com.kiv.solvane.FirstRunFinished 1.000");
}

} // namespace
} // namespace Kiv::Solvane
