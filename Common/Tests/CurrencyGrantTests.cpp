// Coins for kills: the amounts fixed when the grant is applied, the elite
// amounts, the killer and hero tests, and a death in a small party.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/CurrencyGrant.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace CurrencyGrant;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

TEST(CurrencyGrant, AmountsFixedAtApplication)
{
    const struct Case {
        float amountOverride;
        float chanceOverride;
        int32_t designAmount;
        float designChance;
        float factor;
        float amount;
        float chance;
        int32_t coins;
    } cases[] = {
        {0.0f, 0.0f, 0, 0.3f, 1.0f, 0.0f, 0.3f, 1},       // nothing to share still drops one coin
        {10.0f, 0.5f, 3, 0.1f, 0.8f, 20.0f, 0.5f, 16},    // the override chance doubles the amount
        {10.0f, 0.5f, 3, 0.1f, 1.2f, 20.0f, 0.5f, 24},
        {0.0f, 0.0f, 5, 1.7f, 1.0f, 5.0f, 1.0f, 5},       // the design chance is clamped
        {0.0f, 0.0f, 5, -0.2f, 1.0f, 5.0f, 0.0f, 5},
        {-4.0f, -1.0f, 7, 0.25f, 1.1f, 7.0f, 0.25f, 7},   // overrides at or below 0 are ignored
        {6.0f, 3.0f, 0, 0.0f, 1.0f, 6.0f, 1.0f, 6},       // an override chance above 1 is clamped first
        {0.0f, 0.0f, -9, 0.5f, 1.0f, -9.0f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amountOverride << " " << c.chanceOverride << " " << c.designAmount
                                        << " " << c.designChance << " f " << c.factor);
        const Grant grant = grantFor(c.amountOverride, c.chanceOverride, c.designAmount, c.designChance, c.factor);
        EXPECT_FLOAT_EQ(grant.mAmount, c.amount);
        EXPECT_FLOAT_EQ(grant.mChance, c.chance);
        EXPECT_EQ(grant.mCommonCoins, c.coins);
    }
}

TEST(CurrencyGrant, SpreadAndEliteCoins)
{
    EXPECT_FLOAT_EQ(spreadFactor(0), 0.8f);
    EXPECT_NEAR(spreadFactor(RAND_MAX), 0.8f + RAND_MAX * 1.8626453e-10f, 1e-6f);
    EXPECT_LE(spreadFactor(RAND_MAX), 1.2f + 1e-6f);
    const struct {
        int32_t base;
        bool champion;
        float factor;
        int32_t coins;
    } cases[] = {{10, true, 1.0f, 15}, {10, false, 1.0f, 10}, {10, true, 0.8f, 12},
                 {7, false, 1.19f, 8},  {0, true, 1.2f, 0},    {-5, false, 1.0f, -5}};
    for (const auto& c : cases)
        EXPECT_EQ(eliteCoins(c.base, c.champion, c.factor), c.coins) << c.base << " " << c.champion;
}

// The currency applications the action queue carries out: buff, target and
// coin count.
struct CurrencyApplications : Kiv::Gameplay::ActionDispatchObserver {
    struct Grant {
        uint32_t mBuff;
        CActor* mpTarget;
        int32_t mCoins;
    };
    CurrencyApplications() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~CurrencyApplications() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (const auto* apply = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action)) {
            auto copy = apply->mTarget;
            if (apply->mBuffHash != hashFnv1a("Buff_Currency_GrantOnDeath"))
                mGrants.push_back({apply->mBuffHash, copy.resolve(), apply->mIntParam1});
        }
    }
    std::vector<Grant> mGrants;
};

// A party of heroes (team 1, "Buff_Vonnel") and an enemy carrying the grant.
class CurrencyGrantDeathTest : public ::testing::Test {
protected:
    CurrencyGrantDeathTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name :
             {"Buff_Currency_GrantOnDeath", "Buff_Currency_Gained_FromCommon",
              "Buff_Currency_Gained_DarkCoins_FromChampion", "Buff_Currency_Gained_DarkCoins_FromVeteran",
              "Buff_Currency_Gained_LightCoins_FromChampion", "Buff_Currency_Gained_LightCoins_FromVeteran",
              "Buff_Vonnel", "Buff_Boss", "Buff_ActorScaling_Elite1", "Buff_ActorScaling_Elite2"})
            descriptors.push_back({name, 0, 9, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        registerSharedBlocks();
        registerAuthorityBlocks();
        Kiv::Gameplay::foldBuffDefinitions();
        mWorld.addLevel();
        for (CActor*& hero : mHeroes) {
            hero = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 1);
            Kiv::Gameplay::changeWorldFlags(hero, (1ull << 0) | (1ull << 5) | (1ull << 17), true);
            mWorld.grant(hero, "Buff_Vonnel");
        }
        mpEnemy = mWorld.addActor(0, {1.0f, 0.0f, 0.0f}, 2);
    }
    ~CurrencyGrantDeathTest() override { Kiv::Solvane::Testing::clearRegistries(); }

    void applyGrant(float amount, float chance)
    {
        auto* set = Kiv::Gameplay::findBuffSet(mpEnemy);
        ASSERT_NE(set, nullptr);
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a("Buff_Currency_GrantOnDeath"), "*AllBuffs*"));
        ASSERT_NE(descriptor, nullptr);
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mStacks = 1;
        args.mFloatParam1 = amount;
        args.mFloatParam2 = chance;
        args.mDuration = -1.0f;
        bool created = false;
        set->applyBuff(created, args);
    }
    void die(CActor* killer)
    {
        Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::ActorLifecycle::kOnActorDeath, mpEnemy, killer, int32_t(0),
                                         0.0f, static_cast<const void*>(nullptr));
    }
    // The coins of the named currency buff granted to the hero; -1 without
    // one.
    int32_t coins(CActor* hero, const char* buff)
    {
        for (const auto& grant : mApplied.mGrants)
            if (grant.mpTarget == hero && grant.mBuff == hashFnv1a(buff))
                return grant.mCoins;
        return -1;
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    CurrencyApplications mApplied;
    CActor* mHeroes[2] = {};
    CActor* mpEnemy = nullptr;
};

TEST_F(CurrencyGrantDeathTest, EveryHeroGetsTheSameCommonCoins)
{
    applyGrant(10.0f, 1.0f);
    die(mHeroes[0]);
    const int32_t first = coins(mHeroes[0], "Buff_Currency_Gained_FromCommon");
    EXPECT_EQ(coins(mHeroes[1], "Buff_Currency_Gained_FromCommon"), first);
    EXPECT_TRUE((first >= 8 && first <= 12) || (first >= 24 && first <= 36)) << first;
    // A common enemy gives no elite coins.
    for (const char* elite : {"Buff_Currency_Gained_DarkCoins_FromChampion", "Buff_Currency_Gained_DarkCoins_FromVeteran",
                              "Buff_Currency_Gained_LightCoins_FromChampion", "Buff_Currency_Gained_LightCoins_FromVeteran"})
        EXPECT_EQ(coins(mHeroes[0], elite), -1) << elite;
}

TEST_F(CurrencyGrantDeathTest, AChampionGivesEliteAndCommonCoins)
{
    mWorld.grant(mpEnemy, "Buff_ActorScaling_Elite2");
    applyGrant(10.0f, 1.0f);
    die(mHeroes[1]);
    const char* const elite[] = {"Buff_Currency_Gained_DarkCoins_FromChampion",
                                 "Buff_Currency_Gained_LightCoins_FromChampion"};
    int32_t granted = 0;
    for (const char* buff : elite)
        for (CActor* hero : mHeroes)
            granted += coins(hero, buff) >= 0 ? 1 : 0;
    EXPECT_EQ(granted, 2); // one grade, one colour, each hero once
    EXPECT_EQ(coins(mHeroes[0], "Buff_Currency_Gained_DarkCoins_FromVeteran"), -1);
    EXPECT_GE(coins(mHeroes[1], "Buff_Currency_Gained_FromCommon"), 8);
}

TEST_F(CurrencyGrantDeathTest, AHugeAmountHoldsAtTheLargestCount)
{
    applyGrant(2.0e9f, 1.0f);
    die(mHeroes[0]);
    EXPECT_GE(coins(mHeroes[0], "Buff_Currency_Gained_FromCommon"), 1600000000);
}

TEST_F(CurrencyGrantDeathTest, NoCoinsWithoutAHeroKillerOrFromABoss)
{
    const struct {
        const char* name;
        int killer; // 0 none, 1 an enemy, 2 a hero
        bool boss;
    } cases[] = {{"no killer", 0, false}, {"enemy killer", 1, false}, {"boss", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* other = mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 2);
        mpEnemy = mWorld.addActor(0, {1.0f, 0.0f, 0.0f}, 2);
        if (c.boss)
            mWorld.grant(mpEnemy, "Buff_Boss");
        applyGrant(10.0f, 1.0f);
        die(c.killer == 0 ? nullptr : c.killer == 1 ? other : mHeroes[0]);
        EXPECT_EQ(coins(mHeroes[0], "Buff_Currency_Gained_FromCommon"), -1);
        EXPECT_EQ(coins(mHeroes[1], "Buff_Currency_Gained_FromCommon"), -1);
    }
}

TEST_F(CurrencyGrantDeathTest, KillerTestOnTheSelection)
{
    Kiv::Gameplay::EvalContext context;
    EXPECT_FALSE(killerOnTeam1(context));
    context.mSelection.add(mpEnemy);
    EXPECT_FALSE(killerOnTeam1(context));
    context.mSelection.clear();
    context.mSelection.add(mHeroes[1]);
    EXPECT_TRUE(killerOnTeam1(context));
    // A hero who may not be given light coins always gets dark ones.
    EXPECT_TRUE(darkCoinChoice(context));
    Kiv::Gameplay::EvalContext none;
    EXPECT_TRUE(darkCoinChoice(none));
}

TEST(CurrencyGrant, RegisteredUnderItsName)
{
    EXPECT_STREQ(buffDefinitionName(hashFnv1a("Buff_Currency_GrantOnDeath")), "Buff_Currency_GrantOnDeath");
}

} // namespace
} // namespace Kiv::Solvane
