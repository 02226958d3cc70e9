// The end of a won arena challenge on the enemy stage with two player
// heroes: the victory statistics and the coins of each challenge row (none
// for no id or an unknown one), paid to every player, and the return home
// 3 s after the victory line when nothing answers it.
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_End.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/EncounterWorld.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;

constexpr float kDelta = 0.05f;

StageOptions endStage()
{
    StageOptions options;
    options.mHeroes = 2;
    options.mbHeroPlayers = true;
    options.mBuffs = {"Buff_Vonnel"};
    // The coin grants read the shimmering bonus row.
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def"};
    for (const char* name : Currency::definitionNames())
        options.mBuffs.push_back(name);
    return options;
}

class ArenaEndChallenge : public ::testing::Test {
protected:
    ArenaEndChallenge() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(endStage());
    }
    ~ArenaEndChallenge() override
    {
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpArena = componentAs<CArenaManager>(createComponent(CLevel::findLive(), CArenaManager::sTypeIndex));
        ASSERT_NE(mpArena, nullptr);
        for (CActor* hero : mpStage->heroes())
            Testing::StageSteps::give(hero, "Buff_Vonnel");
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
    static CLevelLogic* start()
    {
        auto* logic = componentAs<CLevelLogic>(createComponent(CLevel::findLive(), CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(ArenaEnd::kEndChallengeName));
        return logic;
    }
    float runStat(uint32_t hero, uint32_t stat) const
    {
        const auto* info = findChild<CPlayerInfo>(mpStage->hero(hero));
        return info ? info->mRunStats.getValue(stat, 0) : -1.0f;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CArenaManager* mpArena = nullptr;
};

TEST_F(ArenaEndChallenge, EachRowCountsItsVictoryForEveryPlayer)
{
    struct Case {
        const char* name;
        uint32_t id;
        int32_t coins;
        uint32_t stat; // 0: no challenge row
    };
    // The stage's mode is no arena biome: the total and the row only.
    const Case cases[] = {{"no id", 0, 0, 0},
                          {"an unknown id", 0x12345678, 0, 0},
                          {"Sewers One", 0x16610501, 60, 348},
                          {"City Three", 0x4fd94920, 380, 353}};
    float total = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpArena->mSelectedChallenge = c.id;
        ASSERT_NE(start(), nullptr);
        run(4);
        total += 1.0f;
        for (uint32_t hero = 0; hero < 2; ++hero) {
            SCOPED_TRACE(hero);
            EXPECT_EQ(runStat(hero, ArenaEnd::kStatVictories), total);
            for (const ArenaEnd::Challenge& row : ArenaEnd::kChallenges)
                EXPECT_EQ(runStat(hero, row.mStat), row.mStat == c.stat || (row.mStat == 348 && c.stat == 353) ? 1.0f
                                                                                                                : 0.0f)
                    << row.mStat;
            for (const uint32_t biome : {ArenaEnd::kStatVictoriesDocks, ArenaEnd::kStatVictoriesSewers,
                                         ArenaEnd::kStatVictoriesCity})
                EXPECT_EQ(runStat(hero, biome), 0.0f) << biome;
        }
    }
}

TEST_F(ArenaEndChallenge, TheGroupGoesHomeThreeSecondsAfterTheLineIsDone)
{
    mpArena->mSelectedChallenge = 0x16610501;
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    CLevelLogic* logic = start();
    ASSERT_NE(logic, nullptr);
    WeakHandle handle(logic);
    runFor(1.0f);
    EXPECT_NE(handle.resolve(), nullptr);
    // The line is over.
    ArenaEnd::raiseResponseDone(nullptr, true);
    runFor(2.8f);
    EXPECT_NE(handle.resolve(), nullptr) << "before the 3 s";
    runFor(0.6f);
    EXPECT_EQ(handle.resolve(), nullptr) << "gone after the return";
    EXPECT_TRUE(log.contains("[ArenaLL] Running ArenaMode_EndChallenge"));
}

// The coin blocks of every row, as built: the row's amount as the fourth
// value of both grants, for 0.1 s, with the currency grants' multiplier 1.
TEST(ArenaEndBuild, EveryRowGrantsItsAmountOfBothCoins)
{
    Testing::EncounterWorld world(12, 7, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    Testing::MinibossRecorder recorder;
    const std::string dump = Testing::buildAndDump(world, &ArenaEnd::buildEndChallenge);
    for (const ArenaEnd::Challenge& row : ArenaEnd::kChallenges) {
        SCOPED_TRACE(row.mStat);
        for (const char* buff : {"Buff_Currency_Gained_DarkCoins_FromMisc", "Buff_Currency_Gained_LightCoins_FromMisc"})
            EXPECT_NE(dump.find("LB_ApplyBuff " + Testing::hex(hashFnv1a(buff)) + " dur 0.1 scale 1 stacks 1 overrides 1 0 0 " +
                                std::to_string(row.mCoins) + " "),
                      std::string::npos)
                << dump;
    }
    // The return: 3 s, then the run's successful end, then the logic ends.
    EXPECT_NE(dump.find("Custom 0xd1de49f4\n  LB_Delay 3 3\n  LB_InstantiateLevelLogic"), std::string::npos) << dump;
}

// Every level logic the arena manager, the flex-hex manager and the arena's
// own definitions start by name is linked (an unknown name would build an
// empty logic without a word).
TEST(ArenaByNameStarts, EveryNameResolvesToALinkedDefinition)
{
    const uint32_t started[] = {
        hashFnv1a("Arena_Room_Management"), hashFnv1a("ArenaMode_RoomInitializer"),
        hashFnv1a("Arena_OnRoundCompleteForceTransition"), hashFnv1a("Arena_Debug"), hashFnv1a("Arena_Room_Shop"),
        hashFnv1a("Arena_Unlock_Shop"), hashFnv1a("Arena_FlexHex_VotingCountdown"), hashFnv1a("Arena_Create_Portal_From_Shop"), hashFnv1a("ArenaMode_EndChallenge"),
        hashFnv1a("Arena_Cleanup_Previous_Room"), hashFnv1a("Arena_Update_Respawn_Point"),
        hashFnv1a("Arena_StageComplete_Income_Common"), hashFnv1a("Arena_StageComplete_Income_Miniboss"),
        hashFnv1a("Arena_StageComplete_Income_Boss"), hashFnv1a("Rogue_Arena_ArtifactCheck"),
        ArenaEnd::kReturnToSublair, hashFnv1a("Arena_Challenge_001_Boss_001"), hashFnv1a("Arena_Challenge_001_Boss_002"),
        hashFnv1a("Arena_Challenge_001_Boss_003"), hashFnv1a("Arena_Encounter_Boss_Ruzz_001")};
    for (const uint32_t hash : started) {
        bool linked = false;
        for (const DefinitionListNode* node = LevelLogicDefinitionRegistry::list(); node && !linked; node = node->mpNext)
            linked = node->mpName && hashFnv1a(node->mpName) == hash;
        EXPECT_TRUE(linked) << Testing::hex(hash);
    }
}

TEST(ArenaEndTables, TheNineChallengesAndTheirCallbacks)
{
    ASSERT_EQ(std::size(ArenaEnd::kChallenges), 9u);
    // No arena manager: no row holds.
    for (uint32_t row = 0; row < 9; ++row)
        EXPECT_FALSE(ArenaEnd::isChallenge(row));
    EXPECT_FALSE(ArenaEnd::isChallenge(9));
    // A line that is not over raises nothing (and does not crash without a
    // level).
    ArenaEnd::raiseResponseDone(nullptr, false);
}

} // namespace
} // namespace Kiv::Solvane
