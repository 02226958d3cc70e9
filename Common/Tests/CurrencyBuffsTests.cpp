// The currency buffs on a hero with a player info: the scrap cap and floor,
// the tutorial scrap grant, the coin grants' multipliers and modifier bonus,
// the light-coin gate, the final-boss statistics and the debug artifacts.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// A listener on the hero that counts the dark-coin reward event.
int gRewardEvents = 0;
// Ignores its context and counts calls, so a test can tell one event from two.
void countReward(Kiv::Gameplay::EvalContext&) { ++gRewardEvents; }
// Makes a buff whose one script waits for the custom event and then runs the callback block. The
// event's name has to match the one the reward source sends, letter for letter.
void buildRewardListener(CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    script->addTrigger(Kiv::Gameplay::CustomEventTrigger("Buff_Currency_Gained_DarkCoins_FromRewards"));
    Kiv::Gameplay::CallbackBlockParams params{&countReward};
    script->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}
// At namespace scope because the engine's list keeps pointers to links. The name must also be in
// allNames(), or apply() finds no descriptor for it.
Kiv::Gameplay::BuffDefinitionLink gRewardListener("CurrencyTest_RewardListener", &buildRewardListener);

// Builds the bytes of a 112-byte record, zero except for the given values. The index is a float
// slot and not a byte offset: {1, x} fills bytes 4 to 7. It has to stay below 28.
std::string floats(std::initializer_list<std::pair<uint32_t, float>> values)
{
    std::string bytes(112, '\0');
    for (const auto& [index, value] : values)
        std::memcpy(&bytes[index * 4], &value, sizeof value);
    return bytes;
}

std::vector<const char*> allNames()
{
    std::vector<const char*> names;
    for (const char* name : Currency::definitionNames())
        names.push_back(name);
    // Names the tests apply or look for besides the currency table's own. Artifact and perk buffs
    // are not needed here, since ContentWorld::grant makes their descriptors on first use.
    for (const char* name : {"CurrencyTest_RewardListener", "Buff_Kettlejaw_LifetimeBuff",
                             "Buff_Praxton_LifetimeBuff", "Buff_Vonnel"})
        names.push_back(name);
    return names;
}

// A level with one hero who has a player info and a buff set. Tests apply a buff by name and then
// read the hero's run and lifetime statistics.
class CurrencyBuffsTest : public ::testing::Test {
protected:
    CurrencyBuffsTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        // Nine stacks are allowed for each name, in contrast to the one-stack descriptors of
        // addModeSession.
        for (const char* name : allNames())
            descriptors.push_back({name, 0, 9, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        Currency::linkDefinitions();
        HeroCore::linkDefinitions();
        // Comes after both linkDefinitions calls, so the links of both tables are there to be
        // folded in.
        Kiv::Gameplay::foldBuffDefinitions();
        mWorld.addLevel();
        mpHero = mWorld.addPlayer(&mpInfo);
        // apply() uses the buff set without testing it for null, so the set has to exist before
        // the first buff is applied.
        Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mpHero->mTeam = 1;
        // Coins credited on the authority go to local slot 0's player.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        // The counter is a global and would otherwise carry over the events of an earlier test.
        gRewardEvents = 0;
    }
    ~CurrencyBuffsTest() override
    {
        // The local player slot and the chapter plan are process-wide. This body runs before
        // mWorld is destroyed, so the slot is emptied while the hero still exists and the next
        // test starts with no rooms.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        GameStatics::chapterPlan().mRooms.clear();
    }

    // Applies the named buff with integer parameter A (and float A).
    CBuff* apply(const char* name, int32_t amount = 0, float multiplier = 0.0f, int32_t stacks = 1)
    {
        // Looks the descriptor up by the hash of its name among the loaded ones. A name missing
        // from allNames() is reported here and the application is skipped.
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mStacks = stacks;
        args.mIntParam1 = amount;
        args.mFloatParam1 = multiplier;
        args.mDuration = 5.0f;
        bool created = false;
        set->applyBuff(created, args);
        // Returns the instance still on the hero afterwards, so null means that the buff ended
        // itself during the application. The tests use this to tell sources that cancel from those
        // that stay.
        return present(name);
    }
    // A net id of 0 means that the set holds no buff of that name.
    CBuff* present(const char* name)
    {
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    float run(uint32_t stat) { return mpInfo->mRunStats.getValue(stat, 0); }
    float lifetime(uint32_t stat) { return mpInfo->mLifetimeStats.getValue(stat, 0); }
    // Writes the run scope and leaves the lifetime scope alone, so lifetime totals in a test are
    // the sum of the grants.
    void setCoins(float coins) { mpInfo->mRunStats.setValue(Currency::Stat::kCoins, 0, coins); }

    // Loads the coin bonus, the artifact's two values and the two perks, whose values are fixed at
    // 0.5 and 3. False when loading or registering fails.
    bool loadTuning(float bonus, float tuskBase, float tuskPerStack)
    {
        const std::string keyed = Kiv::Testing::DesignImage::keyedName(Currency::kShimmeringCoinBonusKey);
        if (!mWorld.loadRecords({
                {keyed, "PowerStats", floats({{0, bonus}})},
                {"*PermaUpgrade_Artifact_031_GiantTuskFragment*", "PowerStats",
                 floats({{0, tuskBase}, {1, tuskPerStack}})},
                {"*PermaUpgrade_Fortune_018_Scavenger*", "PowerStats", floats({{0, 0.5f}})},
                {"*PermaUpgrade_Fortune_017_ShimmeringRiches*", "PowerStats", floats({{0, 3.0f}})},
            }))
            return false;
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        // The bonus is looked up by key and not by name, so its record is registered under the key
        // once it has been loaded.
        return Kiv::Testing::DesignImage::registerKeyed(*pools->pool(0), Currency::kShimmeringCoinBonusKey);
    }

    // Declared first, so it is ready when the constructor's body runs. The two pointers below
    // refer to things made in this world and own nothing.
    ContentWorld mWorld;
    CActor* mpHero = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

} // namespace

TEST(CurrencyArithmetic, ScrapGrantsKeepTheBalanceBetweenZeroAndTheCap)
{
    struct Case {
        int32_t amount;
        int32_t balance;
        bool coffers;
        int32_t granted;
    };
    // The cap is 500 and holds with the coffers on: 480 + 30 would be 510, so 20 are granted. A
    // balance already above it, as 650, gets 0 and is not cut down. A loss stops at zero: -3 on 2
    // takes 2.
    const Case cases[] = {
        {30, 120, true, 30}, {30, 480, true, 20}, {30, 500, true, 0},  {30, 650, true, 0},
        {30, 480, false, 30}, {-3, 2, false, -2}, {-3, 10, false, -3}, {-3, 2, true, -2},
        {0, 0, false, 0},     {-5, -4, false, 4}, // a negative balance is brought back to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " on " << c.balance << (c.coffers ? " coffers" : ""));
        EXPECT_EQ(Currency::scrapGrant(c.amount, c.balance, c.coffers), c.granted);
    }
}

TEST(CurrencyArithmetic, CoinGrantsAndMultipliers)
{
    // Amount x multiplier x (1 + bonus x modifiers): 10 x 1 x (1 + 0.25 x 2) = 15.
    EXPECT_EQ(Currency::coinGrant(10, 1.0f, 0.25f, 2), 15);
    EXPECT_EQ(Currency::coinGrant(10, 0.0f, 0.25f, 2), 0); // no multiplier given
    EXPECT_EQ(Currency::coinGrant(7, 1.5f, 0.0f, 0), 10); // floor of 10.5
    EXPECT_EQ(Currency::coinGrant(-7, 1.5f, 0.0f, 0), -11); // toward minus infinity
    // The product of 8 billion does not fit an int32_t and is held at the largest value.
    EXPECT_EQ(Currency::coinGrant(2000000000, 4.0f, 0.0f, 0), 2147483647);
    EXPECT_EQ(Currency::coinMultiplier(0, 0.5f, 0.25f), 1.0f);
    EXPECT_EQ(Currency::coinMultiplier(1, 0.5f, 0.25f), 1.5f);
    // The first stack adds the base and each further one the per-stack value: 1 + 0.5 + 2 x 0.25 =
    // 2. With no stack the base is not added and the factor is 1.
    EXPECT_EQ(Currency::coinMultiplier(3, 0.5f, 0.25f), 2.0f);
}

TEST(CurrencyDefinitions, TableOrderAndArtifactIds)
{
    const auto names = Currency::definitionNames();
    // Fatal because the names are indexed below. The entries checked by position pin the table's
    // order, so a new definition in the middle fails here.
    ASSERT_EQ(names.size(), 28u);
    EXPECT_STREQ(names.front(), "Buff_BossStatRewards");
    EXPECT_STREQ(names[5], "Buff_Debug_AddAllArtifacts");
    EXPECT_STREQ(names[6], "Buff_Currency_Gained_FromMisc");
    EXPECT_STREQ(names.back(), "Buff_Currency_Gained_LightCoins_FromBoss");
    const auto ids = Currency::allArtifactIds();
    ASSERT_EQ(ids.size(), 23u);
    EXPECT_EQ(ids.front(), ArtifactSymbols::kManholeCover);
    EXPECT_EQ(ids.back(), ArtifactSymbols::kCybernetics);
}

TEST_F(CurrencyBuffsTest, ScrapFromASourceUnderTheCoffersCap)
{
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Coffers, 1);
    struct Case {
        float balance;
        int32_t amount;
        float after;
    };
    const Case cases[] = {{120, 30, 150}, {480, 30, 500}, {500, 30, 500}, {2, -3, 0}, {10, -3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        setCoins(c.balance);
        // The balance is set anew for each case but the earned statistic keeps growing, so it is
        // read before the grant and compared by difference.
        const float counted = run(Currency::Stat::kCoinsEarnedEnemy);
        EXPECT_EQ(apply("Buff_Currency_Gained_FromCommon", c.amount), nullptr); // cancelled at once
        EXPECT_EQ(run(Currency::Stat::kCoins), c.after);
        // The source counts what it was given and the cap works on the balance alone: at 480 the
        // balance gains 20 while the statistic gains 30.
        EXPECT_EQ(run(Currency::Stat::kCoinsEarnedEnemy), counted + float(c.amount)); // before the cap
        EXPECT_EQ(present("Buff_ScrapGrant"), nullptr);
    }
    // With the coffers off the same 480 + 30 goes past 500.
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Coffers, 0);
    setCoins(480);
    apply("Buff_Currency_Gained_FromMisc", 30);
    EXPECT_EQ(run(Currency::Stat::kCoins), 510.0f);
    // The sum of what was really granted, 75; the case at 500 granted 0 and is left out.
    EXPECT_EQ(lifetime(Currency::Stat::kCoins), 30.0f + 20.0f - 2.0f - 3.0f + 30.0f); // both scopes
}

TEST_F(CurrencyBuffsTest, TutorialScrapGrantChangesNothingButTheSourceStillCounts)
{
    // The flag is set before the mode is added, the same order as in the other tests that add a
    // mode.
    mWorld.setModeByte(GameModeLayout::kFlag564, 1);
    mWorld.addMode();
    setCoins(10);
    apply("Buff_Currency_Gained_FromRewards", 25);
    EXPECT_EQ(run(Currency::Stat::kCoins), 10.0f);
    EXPECT_EQ(run(Currency::Stat::kCoinsEarnedReward), 25.0f);
    EXPECT_NE(present("Buff_ScrapGrant"), nullptr); // stays until its duration ends
    // The source has cancelled itself even though the grant it applied is still there.
    EXPECT_EQ(present("Buff_Currency_Gained_FromRewards"), nullptr);
}

TEST_F(CurrencyBuffsTest, RunningStartStaysAfterGranting)
{
    apply("Buff_Currency_Gained_FromRunningStart", 40);
    EXPECT_EQ(run(Currency::Stat::kCoins), 40.0f);
    EXPECT_EQ(run(Currency::Stat::kCoinsEarnedRunningStart), 40.0f);
    // Unlike the other scrap sources tested here, this one does not cancel itself after its grant.
    EXPECT_NE(present("Buff_Currency_Gained_FromRunningStart"), nullptr);
}

TEST_F(CurrencyBuffsTest, DarkCoinsFromRewardsWithModifiersAndArtifact)
{
    ASSERT_TRUE(loadTuning(0.25f, 0.5f, 0.25f));
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Coffers, 1);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Mice, 1);
    // Has to be on the hero before the reward source is applied, or the event would pass
    // uncounted.
    ASSERT_NE(apply("CurrencyTest_RewardListener"), nullptr);
    apply("Buff_Currency_Gained_DarkCoins_FromRewards", 10);
    // Two modifiers at 0.25 give 1 + 0.25 x 2 = 1.5, so 10 becomes 15. No artifact is held yet, so
    // its loaded values do not count.
    EXPECT_EQ(run(Currency::Stat::kDarkCoins), 15.0f);
    EXPECT_EQ(lifetime(Currency::Stat::kDarkCoins), 15.0f);
    // The earned statistic takes the 10 from before the multiplier.
    EXPECT_EQ(run(Currency::Stat::kDarkCoinsEarnedReward), 10.0f);
    EXPECT_EQ(gRewardEvents, 1);
    EXPECT_EQ(present("Buff_Currency_Gained_DarkCoins_FromRewards"), nullptr);
    EXPECT_EQ(present("Buff_DarkGrant"), nullptr);

    // One artifact stack: x 1.5; three: x 2.0 (with the modifier bonus 1.5).
    mWorld.grant(mpHero, "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", 1);
    apply("Buff_Currency_Gained_DarkCoins_FromMisc", 8);
    // The artifact's factor and the modifiers' factor are multiplied, not added: 8 x 1.5 x 1.5 =
    // 18. Adding the bonuses would give 16.
    EXPECT_EQ(run(Currency::Stat::kDarkCoins), 15.0f + 18.0f);
    // Two more stacks on the one already held make three: 8 x 2.0 x 1.5 = 24.
    mWorld.grant(mpHero, "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", 2);
    apply("Buff_Currency_Gained_DarkCoins_FromBoss", 8);
    EXPECT_EQ(run(Currency::Stat::kDarkCoins), 33.0f + 24.0f);
    EXPECT_EQ(run(Currency::Stat::kDarkCoinsEarnedReward + 5), 8.0f);
    // Still 1: the misc and boss sources do not send the reward event.
    EXPECT_EQ(gRewardEvents, 1);
}

// The artifacts are permanent-upgrade records: their two values are the
// record's values, not the first bytes of the record (its texts).
TEST_F(CurrencyBuffsTest, AnArtifactOfThePermanentUpgradeTypeGivesItsValues)
{
    namespace Layout = Kiv::Solvane::PermaUpgradeLayout;
    const std::string keyed = Kiv::Testing::DesignImage::keyedName(Currency::kShimmeringCoinBonusKey);
    // The layout's offsets are in bytes and floats() takes slots, hence the division by 4. The
    // text written next covers slots 0 and 1, where a PowerStats record has these values, so
    // reading this record by the wrong layout gives other totals.
    std::string tusk = floats({{Layout::kBonus / 4, 0.5f}, {Layout::kValue2 / 4, 0.25f}});
    // A text at the start, as a shipped record has its name there.
    std::memset(&tusk[0], 0x41, 8);
    ASSERT_TRUE(mWorld.loadRecords({
        {keyed, "PowerStats", floats({{0, 0.0f}})},
        {"*PermaUpgrade_Artifact_031_GiantTuskFragment*", "PermaUpgrade", tusk},
    }));
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    ASSERT_TRUE(Kiv::Testing::DesignImage::registerKeyed(*pools->pool(0), Currency::kShimmeringCoinBonusKey));
    // One fragment: x 1.5; two: x 1.75.
    mWorld.grant(mpHero, "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", 1);
    apply("Buff_Currency_Gained_DarkCoins_FromMisc", 8);
    // The modifier bonus is loaded as 0, so the artifact's factor acts alone: 8 x 1.5 = 12, and
    // with the second fragment 8 x 1.75 = 14 more.
    EXPECT_EQ(run(Currency::Stat::kDarkCoins), 12.0f);
    mWorld.grant(mpHero, "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", 1);
    apply("Buff_Currency_Gained_DarkCoins_FromMisc", 8);
    EXPECT_EQ(run(Currency::Stat::kDarkCoins), 12.0f + 14.0f);
}

TEST_F(CurrencyBuffsTest, PerkAdjustedSourceAmounts)
{
    // Zero bonus and artifact values leave the two perks as the sole influence on the amounts.
    ASSERT_TRUE(loadTuning(0.0f, 0.0f, 0.0f));
    mWorld.grant(mpHero, "Buff_PermaUpgrade_Fortune_018_Scavenger", 2); // x (1 + 0.5 x 2)
    mWorld.grant(mpHero, "Buff_PermaUpgrade_Fortune_017_ShimmeringRiches", 1); // + 3
    apply("Buff_Currency_Gained_FromDestructible", 5);
    // Scavenger doubles the 5 to 10; the flat 3 of the other perk is not added to destructible
    // scrap.
    EXPECT_EQ(run(Currency::Stat::kCoins), 10.0f);
    // The perk is applied before counting, so the statistic shows the adjusted 10 and not the 5
    // passed in.
    EXPECT_EQ(run(Currency::Stat::kCoinsEarnedDestructible), 10.0f);
    apply("Buff_Currency_Gained_DarkCoins_FromVeteran", 4);
    // Here it is the other way round: 4 + 3 = 7, without Scavenger's doubling.
    EXPECT_EQ(run(Currency::Stat::kDarkCoins), 7.0f);
    EXPECT_EQ(run(Currency::Stat::kDarkCoinsEarnedReward + 2), 7.0f);
}

TEST_F(CurrencyBuffsTest, GatedLightSourcesWaitForTheUnlock)
{
    ASSERT_TRUE(loadTuning(0.0f, 0.0f, 0.0f));
    // One run short of the five that open the gate.
    mpInfo->mLifetimeStats.setValue(10, 0, 4.0f); // "runs_started"
    const char* gated[] = {"Buff_Currency_Gained_LightCoins_FromRewardBonus",
                           "Buff_Currency_Gained_LightCoins_FromVeteran",
                           "Buff_Currency_Gained_LightCoins_FromChampion",
                           "Buff_Currency_Gained_LightCoins_FromMiniBoss"};
    for (const char* name : gated) {
        SCOPED_TRACE(name);
        EXPECT_NE(apply(name, 5), nullptr); // not cancelled
        EXPECT_EQ(run(Currency::Stat::kLightCoins), 0.0f);
    }
    // A source that waits leaves its earned statistic at 0 as well.
    EXPECT_EQ(mpInfo->mRunStats.getValue(Currency::Stat::kLightCoinsEarnedReward + 4, 0), 0.0f);
    apply("Buff_Currency_Gained_LightCoins_FromMisc", 5);
    apply("Buff_Currency_Gained_LightCoins_FromRewards", 6);
    // These two sources have no gate: 5 + 6 = 11 before the unlock.
    EXPECT_EQ(run(Currency::Stat::kLightCoins), 11.0f);
    EXPECT_EQ(run(Currency::Stat::kLightCoinsEarnedReward), 6.0f);

    // Unlocked by the fifth run: a new source grants; the waiting instance
    // acts on its application only, so a reapplication changes nothing.
    mpInfo->mLifetimeStats.setValue(10, 0, 5.0f);
    EXPECT_EQ(apply("Buff_Currency_Gained_LightCoins_FromBoss", 5), nullptr);
    EXPECT_EQ(run(Currency::Stat::kLightCoins), 16.0f);
    EXPECT_EQ(run(Currency::Stat::kLightCoinsEarnedReward + 5), 5.0f);
    // The waiting instance is found again and returned, so the result is not null although the
    // gate is now open.
    EXPECT_NE(apply("Buff_Currency_Gained_LightCoins_FromMiniBoss", 5), nullptr);
    EXPECT_EQ(run(Currency::Stat::kLightCoins), 16.0f);
}

TEST_F(CurrencyBuffsTest, CoinGrantWithoutMultiplierGrantsNothing)
{
    ASSERT_TRUE(loadTuning(0.0f, 0.0f, 0.0f));
    // apply() passes a multiplier of 0 by default, and 10 x 0 grants nothing; with 2.0 the light
    // grant below gives 20.
    apply("Buff_DarkGrant", 10);
    EXPECT_EQ(run(Currency::Stat::kDarkCoins), 0.0f);
    apply("Buff_LightGrant", 10, 2.0f);
    EXPECT_EQ(run(Currency::Stat::kLightCoins), 20.0f);
}

TEST_F(CurrencyBuffsTest, MorthaneStatsCountTheCarriedHero)
{
    // Has to come first: the statistics buff looks at which hero buff is present when it is
    // applied.
    apply("Buff_Kettlejaw_LifetimeBuff");
    apply("Buff_MorthaneStats_Granted");
    EXPECT_EQ(run(329), 1.0f);
    EXPECT_EQ(lifetime(329), 1.0f);
    EXPECT_EQ(run(155), 0.0f);
    EXPECT_EQ(present("Buff_MorthaneStats_Granted"), nullptr);
}

TEST_F(CurrencyBuffsTest, BossStatRewardsByRoomAndChapter)
{
    apply("Buff_Kettlejaw_LifetimeBuff");
    // Nothing in the test applies this buff directly; it comes with the lifetime buff above.
    ASSERT_NE(present("Buff_Vonnel"), nullptr);
    // A hero in play, far from the world's origin.
    Kiv::Gameplay::changeWorldFlags(mpHero, (1ull << 0) | (1ull << 5) | (1ull << 17), true);
    mpHero->setTransformFromFacing({900.0f, 0.0f, -700.0f}, {1.0f, 0.0f, 0.0f});
    struct Case {
        int32_t modeKind;
        int32_t roomType;
        float victories;
    };
    // Mode kind 5 together with room type 6 counts a victory. Each other row changes one of the
    // two values and adds nothing.
    const Case cases[] = {{5, 6, 1}, {5, 5, 0}, {4, 6, 0}, {5, 2, 0}};
    // Statistics carry over from case to case, so the expected value is a running sum.
    float expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modeKind << "/" << c.roomType);
        PlannedRoom room;
        room.mRoomType = c.roomType;
        // The plan is replaced by a single room, which makes sequence index 0 the current one.
        GameStatics::chapterPlan().mRooms = {room};
        mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
        mWorld.setModeI32(GameModeLayout::kModeKind, c.modeKind);
        mWorld.addMode();
        // Confirms that the room and the mode reached the helpers, so a case expecting no victory
        // cannot pass on a setup that never took hold.
        EXPECT_EQ(LevelVariables::currentRoomSequenceEntry(), c.roomType);
        EXPECT_EQ(GameModeHelpers::currentKind(), uint32_t(c.modeKind));
        EXPECT_EQ(apply("Buff_BossStatRewards"), nullptr);
        expected += c.victories;
        EXPECT_EQ(run(329), expected);
    }
}

TEST_F(CurrencyBuffsTest, DebugArtifactsOnEveryApplication)
{
    CBuff* first = apply("Buff_Debug_AddAllArtifacts");
    EXPECT_EQ(first, nullptr);
    // Fatal because the loops below read 23 counts by index.
    ASSERT_EQ(mpInfo->mArtifactIds.count(), 23u);
    for (uint32_t i = 0; i < 23; ++i)
        EXPECT_EQ(mpInfo->mArtifactCounts[i], 1);
    // The first instance has cancelled itself, so this is a new application; it adds one more of
    // each artifact and the counts go from 1 to 2.
    apply("Buff_Debug_AddAllArtifacts");
    for (uint32_t i = 0; i < 23; ++i)
        EXPECT_EQ(mpInfo->mArtifactCounts[i], 2);
}

TEST_F(CurrencyBuffsTest, BearerWithoutPlayerInfo)
{
    // Another actor without a player info: nothing is counted, no crash.
    CActor* other = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 1);
    // apply() works on mpHero, so the swap sends the buffs to the other actor, which has a buff
    // set from addActor. mpInfo is not swapped and still belongs to the hero.
    std::swap(mpHero, other);
    apply("Buff_Currency_Gained_FromCommon", 30);
    apply("Buff_Currency_Gained_DarkCoins_FromRewards", 30);
    apply("Buff_Debug_AddAllArtifacts");
    std::swap(mpHero, other);
    // The hero is still local slot 0's player, so this also shows that the other actor's scrap was
    // not credited to him.
    EXPECT_EQ(run(Currency::Stat::kCoins), 0.0f);
}
