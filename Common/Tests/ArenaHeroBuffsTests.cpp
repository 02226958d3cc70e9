// The arena's hero-side definitions on the enemy stage with two player
// heroes: the artifact check after a hero becomes ready (artifact buffs end
// in the arena and stay elsewhere), the meta tags and power categories the
// shop gives, and the flex-hex choice's effect buff.
#include "Common/Behaviors/LevelLogic/ArenaChallengeHooks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::give;
using Testing::StageSteps::holds;

// Length of one simulated frame in seconds. The waits in the artifact test are whole multiples of
// it: 0.1 s is 5 frames and 0.16 s is 8.
constexpr float kDelta = 0.02f;
constexpr const char* kArtifact = "Buff_PermaUpgrade_Artifact_007_QuellsynIDCard";

StageOptions heroStage()
{
    // Two heroes let a test show whether an effect given to one also reaches the other. mBuffs
    // names each buff that the tests later pass to give.
    StageOptions options;
    options.mHeroes = 2;
    options.mbHeroPlayers = true;
    options.mBuffs = {"Buff_Vonnel",
                      kArtifact,
                      "Buff_Arena_GiveAllMetaTags",
                      "Buff_Arena_FlexHex_Visuals",
                      "Buff_Arena_PlayerLevel",
                      "Buff_Arena_PlayerLevel_TempMovementSpeed",
                      "Buff_PlayerFacing_MovementSpeedBuff"};
    return options;
}

class ArenaHeroes : public ::testing::Test {
protected:
    // The types and the server and client roles are set before the Stage is built. The timebase is
    // already in place by then, because members are constructed in declaration order.
    ArenaHeroes() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(heroStage());
    }
    ~ArenaHeroes() override
    {
        // Reset by hand so that the stage is torn down while the roles and local players still
        // exist. Left to the member destructor, it would go after this body had cleared them.
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        // These checks sit here because a fatal gtest assertion cannot be used in a constructor.
        // Each test body then begins two frames into the stage's life.
        ASSERT_TRUE(mpStage->ready());
        ASSERT_EQ(mpStage->heroes().size(), 2u);
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Rounds instead of truncating, since a float quotient such as 0.16 / 0.02 may land just under
    // 8 and lose a frame.
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
    // Adds a new level logic to the live level and starts the definition whose name hashes to the
    // given one. Returns null when no component was made, so callers assert on it.
    static CLevelLogic* start(const char* name)
    {
        auto* logic = componentAs<CLevelLogic>(createComponent(CLevel::findLive(), CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(name));
        return logic;
    }
    // Gives -1 when the hero has no tag manager, which keeps a missing component apart from a
    // count of 0.
    static int32_t tag(CActor* hero, int32_t index)
    {
        const auto* tags = findChild<CSolvaneTagManager>(hero);
        return tags ? tags->count(index) : -1;
    }
    // Gives -1 without a CPlayerInfo, so a missing component fails against both values expected
    // below, 0 and 1.
    static float runStat(CActor* hero, uint32_t stat)
    {
        const auto* info = findChild<CPlayerInfo>(hero);
        return info ? info->mRunStats.getValue(stat, 0) : -1.0f;
    }

    // Declared before mpStage, so it outlives the stage.
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
};

TEST_F(ArenaHeroes, AHeroReadyEndsEveryHerosArtifactsInTheArenaAfterAFifthOfASecond)
{
    struct Case {
        const char* name;
        bool arena;
    };
    // Elsewhere first: the arena manager, once made, stays on the level.
    for (const Case& c : {Case{"elsewhere", false}, Case{"in the arena", true}}) {
        SCOPED_TRACE(c.name);
        if (c.arena) {
            ASSERT_NE(createComponent(CLevel::findLive(), CArenaManager::sTypeIndex), nullptr);
        }
        for (CActor* hero : mpStage->heroes()) {
            give(hero, "Buff_Vonnel");
            give(hero, kArtifact);
        }
        run(1);
        for (CActor* hero : mpStage->heroes())
            ASSERT_TRUE(holds(hero, kArtifact));
        // Started a frame before the event is published, so the logic is already running when the
        // hero becomes ready.
        ASSERT_NE(start(ArenaChallengeHooks::kArtifactCheckName), nullptr);
        run(1);
        // Only the first hero becomes ready; both are checked.
        Kiv::Base::gGameEventBus.publish(kEventOnHeroReady, mpStage->hero(0));
        ActionQueue::flush();
        runFor(0.1f);
        for (CActor* hero : mpStage->heroes())
            EXPECT_TRUE(holds(hero, kArtifact)) << "before the delay";
        // Brings the total to 0.26 s, or 13 frames, past the 0.2 s delay. The first look, at 0.1
        // s, was well before it.
        runFor(0.16f);
        for (CActor* hero : mpStage->heroes())
            EXPECT_EQ(holds(hero, kArtifact), !c.arena);
    }
}

TEST_F(ArenaHeroes, TheMetaTagsGoUpOnceAndThePowerCategoriesQualify)
{
    CActor* hero = mpStage->hero(0);
    const int32_t tags[] = {103, 104, 46, 20, 13, 2, 32, 56, 7};
    int32_t before[std::size(tags)];
    for (size_t i = 0; i < std::size(tags); ++i)
        before[i] = tag(hero, tags[i]);
    // One check covers the whole array, because each count is read from the same tag manager.
    ASSERT_GE(before[0], 0);
    // flame, ooze, astral, water, zhelk, ninja, metal.
    const uint32_t stats[] = {251, 252, 253, 254, 255, 256, 328};
    // The buff is given three times, yet each tag must stay at its starting count plus one and
    // each stat at 1, so repeats must not add up.
    for (const int round : {1, 2, 3}) {
        SCOPED_TRACE(round);
        give(hero, "Buff_Arena_GiveAllMetaTags");
        run(1);
        for (size_t i = 0; i < std::size(tags); ++i)
            EXPECT_EQ(tag(hero, tags[i]), before[i] + 1) << tags[i];
        for (const uint32_t stat : stats)
            EXPECT_EQ(runStat(hero, stat), 1.0f) << stat;
    }
    // The other hero is untouched.
    EXPECT_EQ(tag(mpStage->hero(1), 103), before[0]);
    // Expecting 0 and not -1 also proves that the second hero has a CPlayerInfo.
    EXPECT_EQ(runStat(mpStage->hero(1), 251), 0.0f);
}

TEST_F(ArenaHeroes, TheSecondArenaLevelTakesBackTag104)
{
    CActor* hero = mpStage->hero(0);
    const int32_t start = tag(hero, 104);
    ASSERT_GE(start, 0);
    give(hero, "Buff_Arena_GiveAllMetaTags");
    run(1);
    EXPECT_EQ(tag(hero, 104), start + 1);
    // If the count began at 0, the buff of all tags makes it 1, the first level leaves it at 1,
    // the second brings it to 0, and the third must not take it lower.
    const int32_t expected[] = {start + 1, start, start};
    for (const int32_t after : expected) {
        give(hero, "Buff_Arena_PlayerLevel");
        run(1);
        EXPECT_EQ(tag(hero, 104), after);
    }
}

TEST(ArenaHeroTables, TheMetaStepsHoldNineTagsAndSevenCategories)
{
    int tags = 0;
    int stats = 0;
    // The conditional yields the counter itself, so += raises whichever one was chosen. The totals
    // match the nine tags and seven stats listed in the hero test above, which must grow along
    // with the table.
    for (const ArenaCore::MetaStep& step : ArenaCore::kMetaSteps)
        (step.mbTag ? tags : stats) += 1;
    EXPECT_EQ(tags, 9);
    EXPECT_EQ(stats, 7);
    EXPECT_EQ(ArenaChallengeHooks::kCheckDelay, 0.2f);
}

} // namespace
} // namespace Kiv::Solvane
