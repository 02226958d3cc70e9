// The boss and mini-boss reward lists per hero: artifacts by chapter and
// ownership, the three currency amounts from the balancer with the war
// staff, scrappy-bosses, pedal and beacon modifiers, the run-long extras,
// the local-only kinds and the display ids. The design rows are loaded by
// the test; a missing row reads as 0.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBossRewards.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"

#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::BuffDescriptor;
using Kiv::Gameplay::CActor;
using Testing::DesignWorld;
namespace CF = ChapterFlow;

const BuffDescriptor kWarStaff{"Buff_PermaUpgrade_Artifact_013_WarStaff", 0, 9, 0, 0, {}, 0};
const BuffDescriptor kBeacon{"Buff_PermaUpgrade_Artifact_028_CrackedStasisBeacon", 0, 9, 0, 0, {}, 0};
const BuffDescriptor kPedal{"Buff_PermaUpgrade_Artifact_015_NoisyPedal", 0, 9, 0, 0, {}, 0};
// loadData writes this same name into the scrappy-bosses row, so the row and the buff on the hero
// agree.
const BuffDescriptor kScrappy{"Buff_PermaUpgrade_Fortune_011_ScrappyBosses", 0, 9, 0, 0, {}, 0};
const BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 0, {}, 0};
const BuffDescriptor kKettlejaw{"Buff_Kettlejaw_LifetimeBuff", 0, 1, 0, 0, {}, 0};

// The artifact and upgrade buffs are the game's own definitions (their
// opening steps).

using Pairs = std::vector<std::pair<uint32_t, int32_t>>; // kind, amount

// Keeps the order of the entries, so the comparisons below check the order in which kinds are
// queued as well as their amounts.
Pairs pairsOf(const std::vector<QueuedAmount>& amounts)
{
    Pairs pairs;
    for (const QueuedAmount& entry : amounts)
        pairs.emplace_back(entry.mKind, entry.mAmount);
    return pairs;
}

// Builds one hero in a two-room plan. The tests switch chapter, challenge and room through level
// and mode variables, then call the reward functions directly with a default run context.
class BossRewardsTest : public ::testing::Test {
protected:
    BossRewardsTest()
    {
        mWorld.addLevel();
        mWorld.setModeI32(GameModeLayout::kModeKind, 1);
        mWorld.addMode();
        mpHero = mWorld.addPlayer(&mpInfo);
        // The local player slot and the chapter plan below live outside the fixture, so the
        // destructor has to put both back.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        // A boss room at stage 6 and a mini-boss room at stage 3.
        PlannedRoom boss;
        // Room type 6 goes with stage 6 and room type 5 with stage 3, the two stages for which
        // loadData writes balancers.
        boss.mRoomType = 6;
        boss.mChapterState = 6;
        PlannedRoom miniboss;
        miniboss.mRoomType = 5;
        miniboss.mChapterState = 3;
        GameStatics::chapterPlan().mRooms = {boss, miniboss};
        // The index picks the room from the plan: 0 is the boss room, 1 the mini-boss room. Tests
        // start in the boss room and set 1 themselves.
        mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
        // Light coins held: kind 13 is given.
        mpInfo->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, 3.0f);
    }
    // Runs before mWorld is destroyed, so the slot lets go of the hero while it still exists. It
    // also runs after a failed assertion, which keeps this state out of the next test.
    ~BossRewardsTest() override
    {
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        GameStatics::chapterPlan().mRooms.clear();
    }

    void kind(int32_t modeKind) { mWorld.setModeI32(GameModeLayout::kModeKind, modeKind); }
    void challenge(bool on) { mWorld.setLevelInt(kRogueVar_CurrentRoomChallenge, on ? 1 : 0); }
    // Replaces the owned set instead of adding to it, so one table row cannot leak into the next.
    // The list is taken by value to be sorted here, and the ids go in ascending whatever order the
    // row names them in.
    void own(std::vector<uint32_t> artifacts)
    {
        std::sort(artifacts.begin(), artifacts.end());
        mpInfo->mArtifactIds.clear();
        for (uint32_t artifact : artifacts)
            mpInfo->mArtifactIds.add(artifact);
    }
    // The balancer of the kind's boss stage (6) and mini-boss stage (3)
    // with amounts for kinds 3, 13 and 4; artifact rows with three level
    // values; the scrappy-bosses row with its buff and per-stack value.
    struct Row {
        const char* name;
        float values[3];
    };
    // Writes balancers for one chapter kind only; any other kind then has none, which the
    // missing-data test relies on. The scrappy row is written on every call, with 0 per stack
    // unless a value is given.
    void loadData(int32_t modeKind, int32_t kind3, int32_t kind13, int32_t kind4, std::vector<Row> rows,
                  float scrappyPerStack = 0.0f)
    {
        Kiv::Testing::DesignImage image;
        // Both stages get the same amounts, so a difference between boss and mini-boss results
        // comes from their rules and not from the data.
        for (int32_t stage : {3, 6}) {
            const uint32_t at = image.record(RewardBalancerLayout::kSize);
            // The value slots run in the order kind 3, 13, 4, while the reward lists come out as
            // 3, 4, 13.
            image.i32(at + RewardBalancerLayout::valueOffset(0), kind3);
            image.i32(at + RewardBalancerLayout::valueOffset(1), kind13);
            image.i32(at + RewardBalancerLayout::valueOffset(2), kind4);
            image.symbol(at, "RewardBalancer", RewardHelpers::balancerName(modeKind, stage));
        }
        for (const Row& row : rows) {
            const uint32_t at = image.record(PermaUpgradeLayout::kSize);
            for (uint32_t i = 0; i < 3; ++i)
                image.f32(at + PermaUpgradeLayout::kBonus + 4 * i, row.values[i]);
            // Callers pass the bare upgrade name; the asterisks round the symbol are added here.
            image.symbol(at, "PermaUpgrade", std::string("*") + row.name + "*");
        }
        const uint32_t scrappy = image.record(PermaUpgradeLayout::kSize);
        image.text(scrappy + PermaUpgradeLayout::kBuffName, kScrappy.mpName);
        image.f32(scrappy + PermaUpgradeLayout::kBonus, scrappyPerStack);
        image.symbol(scrappy, "PermaUpgrade", "*PermaUpgrade_Fortune_011_ScrappyBosses*");
        // A failed assertion in a helper leaves the helper only, so the calling test carries on
        // without its rows and its own expectations fail as well.
        ASSERT_TRUE(image.load());
    }

    std::vector<uint32_t> artifacts(bool boss)
    {
        // The list starts with a stray entry. An expected result without 123 shows that the
        // function empties the list before filling it, even when it has nothing to give.
        std::vector<uint32_t> out{123};
        (boss ? CF::bossArtifactRewards : CF::minibossArtifactRewards)(mContext, mpHero, &out);
        return out;
    }
    Pairs currencies(bool boss)
    {
        // As with the artifacts, the stray pair must be gone afterwards.
        std::vector<QueuedAmount> out{{99, 99}};
        (boss ? CF::bossCurrencyRewards : CF::minibossCurrencyRewards)(mContext, mpHero, &out);
        return pairsOf(out);
    }
    Pairs extras(bool boss)
    {
        std::vector<QueuedAmount> out{{99, 99}};
        (boss ? CF::bossExtraRewards : CF::minibossExtraRewards)(mContext, mpHero, &out);
        return pairsOf(out);
    }

    // Owns the hero and the player info; the two pointers below only borrow them.
    DesignWorld mWorld;
    CPlayerInfo* mpInfo = nullptr;
    CActor* mpHero = nullptr;
    Kiv::Gameplay::LevelLogicRunContext mContext;
};

TEST_F(BossRewardsTest, ArtifactsFollowChapterOwnershipAndChallenge)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool challenge;
        std::vector<uint32_t> owned;
        std::vector<uint32_t> boss;
        std::vector<uint32_t> miniboss;
    };
    // The rows pin down the order of choice. In the junkyard the boss gives the first piece not
    // yet owned: guitar, then snare, then drumstick, then nothing. In the docks the war staff
    // needs the challenge, and an owned thorn keep is replaced by the tessen there. In the sewers
    // the fuzzy dice need both the owned cover and the challenge.
    const Case cases[] = {
        {"sewers new", 1, false, {}, {CF::kArtifactManholeCover}, {}},
        {"sewers cover owned", 1, false, {CF::kArtifactManholeCover}, {}, {}},
        {"sewers cover owned, challenge", 1, true, {CF::kArtifactManholeCover}, {CF::kArtifactFuzzyDice}, {}},
        {"sewers all owned, challenge",
         1,
         true,
         {CF::kArtifactManholeCover, CF::kArtifactFuzzyDice},
         {},
         {}},
        {"docks challenge", 2, true, {}, {CF::kArtifactWarStaff, CF::kArtifactThornKeep}, {}},
        {"docks challenge, keep owned",
         2,
         true,
         {CF::kArtifactThornKeep},
         {CF::kArtifactWarStaff, CF::kArtifactTessen},
         {}},
        {"docks all owned", 2, true, {CF::kArtifactWarStaff, CF::kArtifactThornKeep, CF::kArtifactTessen}, {}, {}},
        {"docks plain", 2, false, {}, {CF::kArtifactThornKeep}, {}},
        {"streets", 3, false, {}, {CF::kArtifactOozeContainer}, {}},
        {"junkyard new", 4, false, {}, {CF::kArtifactUntunedGuitar}, {}},
        {"junkyard guitar owned", 4, false, {CF::kArtifactUntunedGuitar}, {CF::kArtifactBustedSnare}, {}},
        {"junkyard guitar and snare",
         4,
         false,
         {CF::kArtifactUntunedGuitar, CF::kArtifactBustedSnare},
         {CF::kArtifactDrumstick},
         {}},
        {"junkyard chain done",
         4,
         true,
         {CF::kArtifactUntunedGuitar, CF::kArtifactBustedSnare, CF::kArtifactDrumstick},
         {},
         {CF::kArtifactJunkyardChallenge}},
        {"rooftops new", 5, false, {}, {CF::kArtifactSwordOfOskel}, {}},
        {"rooftops sword owned", 5, false, {CF::kArtifactSwordOfOskel}, {CF::kArtifactSealOfProtection}, {}},
        {"rooftops both owned", 5, false, {CF::kArtifactSwordOfOskel, CF::kArtifactSealOfProtection}, {}, {}},
        {"home lair", 0, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kind(c.kind);
        challenge(c.challenge);
        own(c.owned);
        EXPECT_EQ(artifacts(true), c.boss);
        EXPECT_EQ(artifacts(false), c.miniboss);
    }
    // The junkyard's mini-boss adds the blowtorch once Ruzz has been beaten.
    kind(4);
    // The table's last row leaves the challenge on, and with it the junkyard's mini-boss can give
    // another artifact.
    challenge(false);
    own({});
    // This record is shared beyond the fixture, so the value is set back to 0 right after the
    // check.
    GameStateRecord::instance()->mLifetime.mStats.setValue(285, 0, 1.0f);
    EXPECT_EQ(artifacts(false), std::vector<uint32_t>{CF::kArtifactBlowtorch});
    GameStateRecord::instance()->mLifetime.mStats.setValue(285, 0, 0.0f);
    std::vector<uint32_t> list{7};
    CF::noRewards(mContext, mpHero, &list);
    EXPECT_TRUE(list.empty());
}

// The first stack adds the first value and each further one the second, up to three stacks: 1 +
// 0.1 + 0.05 + 0.05 = 1.2, which seven stacks do not exceed.
TEST_F(BossRewardsTest, WarStaffMultiplierByStacks)
{
    const std::pair<uint32_t, float> cases[] = {{0, 1.0f}, {1, 1.1f}, {2, 1.15f}, {3, 1.2f}, {7, 1.2f}};
    for (const auto& [stacks, expected] : cases)
        EXPECT_FLOAT_EQ(CF::warStaffMultiplier(stacks, 0.1f, 0.05f), expected) << stacks;
}

TEST_F(BossRewardsTest, BossCurrenciesScaleWithTheWarStaffAndBeacon)
{
    loadData(1, 100, 10, 20, {{"PermaUpgrade_Artifact_013_WarStaff", {0.1f, 0.05f, 0.0f}},
                              {"PermaUpgrade_Artifact_028_CrackedStasisBeacon", {7.0f, 2.5f, 0.0f}}});
    EXPECT_EQ(currencies(true), (Pairs{{3, 100}, {4, 20}, {13, 10}}));
    // The challenge doubles all three amounts. It is switched off again before the war staff is
    // added, so the two factors are checked apart.
    challenge(true);
    EXPECT_EQ(currencies(true), (Pairs{{3, 200}, {4, 40}, {13, 20}}));
    challenge(false);
    mWorld.addBuff(mpHero, kWarStaff, 3);
    EXPECT_EQ(currencies(true), (Pairs{{3, 120}, {4, 24}, {13, 12}}));
    // Three beacon stacks: trunc(7 + 120 + 2.5 x 2) on kind 3 only.
    mWorld.addBuff(mpHero, kBeacon, 3);
    // The beacon comes after the war staff's factor: 100 x 1.2 = 120, then + 7 + 5 = 132. Scaling
    // the beacon's 12 as well would give 134.
    EXPECT_EQ(currencies(true), (Pairs{{3, 132}, {4, 24}, {13, 12}}));
}

TEST_F(BossRewardsTest, ScrappyBossesAndThePedalRaiseKindThreeOnly)
{
    loadData(1, 10, 4, 6, {{"PermaUpgrade_Artifact_015_NoisyPedal", {1.5f, 2.5f, 3.5f}}}, 50.0f);
    // Selects the mini-boss room, whose scrappy-bosses rule works in whole hundreds.
    mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 1);
    EXPECT_EQ(currencies(false), (Pairs{{3, 10}, {4, 6}, {13, 4}}));
    // v = 50 x 2 = 100: the integer division doubles the amount.
    mWorld.addBuff(mpHero, kScrappy, 2);
    EXPECT_EQ(currencies(false), (Pairs{{3, 20}, {4, 6}, {13, 4}}));
    // Pedal stacks: bonus trunc(1.5) = 1; trunc(2.5 + 1) = 3; trunc(3.5 + 3) = 6.
    const int32_t bonuses[] = {1, 3, 6};
    // Each pass adds one more stack to the same buff, so the bonuses build up. Every step is
    // truncated before the next: 1, then 3.5 to 3, then 6.5 to 6, where the plain sum 7.5 would
    // give 7.
    for (int32_t stacks = 1; stacks <= 3; ++stacks) {
        SCOPED_TRACE(stacks);
        mWorld.addBuff(mpHero, kPedal, 1);
        // The pedal's bonus is added before scrappy bosses doubles the amount: one stack gives (10
        // + 1) x 2 = 22, not 10 x 2 + 1 = 21.
        EXPECT_EQ(currencies(false), (Pairs{{3, (10 + bonuses[stacks - 1]) * 2}, {4, 6}, {13, 4}}));
    }
}

TEST_F(BossRewardsTest, ScrappyBelowOneHundredAddsNothingToTheMiniboss)
{
    loadData(1, 10, 4, 6, {}, 99.0f);
    mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 1);
    mWorld.addBuff(mpHero, kScrappy, 1);
    // In whole numbers 99 / 100 is 0, so nothing is added.
    EXPECT_EQ(currencies(false), (Pairs{{3, 10}, {4, 6}, {13, 4}}));
    // The boss takes the percentage as it is: 10 + 0.99 x 10.
    mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    // 10 + 9.9 = 19.9 is cut to 19, not rounded to 20.
    EXPECT_EQ(currencies(true), (Pairs{{3, 19}, {4, 6}, {13, 4}}));
}

TEST_F(BossRewardsTest, RemoteHeroesAndMissingDataGetLess)
{
    loadData(1, 10, 4, 6, {});
    // The host rewarding another player's hero: no kinds 4 and 13.
    CActor* local = mWorld.addPlayer();
    // Another actor takes the local slot, so mpHero now counts as remote. Kind 4 drops out of both
    // lists; kind 13 stays, as mpInfo still holds light coins.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    EXPECT_EQ(currencies(true), (Pairs{{3, 10}, {13, 4}}));
    EXPECT_EQ(currencies(false), (Pairs{{3, 10}, {13, 4}}));
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
    // No light coins: no kind 13.
    mpInfo->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, 0.0f);
    // With the hero local again kind 4 is back, and kind 13 goes with the last light coin.
    EXPECT_EQ(currencies(true), (Pairs{{3, 10}, {4, 6}}));
    // A chapter without its balancer: amounts 0; war staff without its row:
    // an Error line and a multiplier of 1.
    kind(3);
    mWorld.addBuff(mpHero, kWarStaff, 2);
    // The capture has to exist before the call, because the line is logged while the rewards are
    // worked out.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // Kinds 3 and 4 are still queued with amount 0; a missing balancer does not shorten the list.
    // Kind 13 is absent because the light coins are still 0.
    EXPECT_EQ(currencies(true), (Pairs{{3, 0}, {4, 0}}));
    EXPECT_GT(log.count(), 0u);
}

// No design rows are loaded here, so these amounts do not depend on the balancer.
TEST_F(BossRewardsTest, ExtrasByChapterHeroesAndHardModeWins)
{
    // Two wins against one medallion give kind 18; the last check raises the medallions to two and
    // it disappears.
    mpInfo->mRunStats.setValue(266, 0, 2.0f);
    mpInfo->mLifetimeStats.setValue(StatAttribute::GauntletMedallion, 0, 1.0f);
    mWorld.addBuff(mpHero, kZevrakin, 1);
    mWorld.addBuff(mpHero, kKettlejaw, 1);
    kind(1);
    // Both lifetime buffs are already on the hero, yet this chapter adds nothing for them: the
    // later entries depend on the chapter too.
    EXPECT_EQ(extras(true), (Pairs{{18, 1}}));
    EXPECT_EQ(extras(false), (Pairs{{18, 1}}));
    kind(2);
    EXPECT_EQ(extras(true), (Pairs{{18, 1}, {2, 1}, {5, 1}, {19, 1}}));
    // Rooftops with two shimmering kinds activated; Zevrakin's wraps already
    // at two.
    kind(5);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Thorn, 1);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Pacing, 1);
    mpInfo->mLifetimeStats.setValue(StatAttribute::ZevrakinWraps, 0, 2.0f);
    EXPECT_EQ(extras(true), (Pairs{{18, 1}, {3, 1}, {14, 2}, {20, 2}}));
    // Medallions caught up with the wins: none.
    mpInfo->mLifetimeStats.setValue(StatAttribute::GauntletMedallion, 0, 2.0f);
    // The chapter is still the rooftops, so the empty list also shows that kinds 3, 14 and 20
    // belong to the boss and not to the mini-boss.
    EXPECT_EQ(extras(false), Pairs{});
}

TEST_F(BossRewardsTest, DisplayIdByRoomAndKind)
{
    // The five chapters have their own ids; kinds outside 1 to 5 give 0.
    const std::pair<int32_t, uint32_t> kinds[] = {{1, 0x28f17d17}, {2, 0x1afe2dce}, {3, 0x05970584},
                                                  {4, 0x8bac4439}, {5, 0x9d40fb07}, {0, 0},
                                                  {6, 0},          {12, 0}};
    for (const auto& [modeKind, id] : kinds) {
        kind(modeKind);
        EXPECT_EQ(uint32_t(CF::rewardDisplayId(mContext, mpHero)), id) << modeKind;
    }
    mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 1);
    // The kind is still 12 from the table's last row, which gives 0 in the boss room. The
    // mini-boss room gives its id all the same, so it does not depend on the chapter.
    EXPECT_EQ(uint32_t(CF::rewardDisplayId(mContext, mpHero)), 0x285397feu);
}

} // namespace
} // namespace Kiv::Solvane
