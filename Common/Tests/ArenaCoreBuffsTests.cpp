// The arena core's income buffs on a hero with a player info: the three
// stage payments in turn, the run's start (once while it stays) and the
// shop visit's lucky die; and the player level's tuning table.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

namespace {

class ArenaIncomeTest : public ::testing::Test {
protected:
    // The descriptors are loaded first, then the definitions are linked and folded, and only then
    // is there a hero to carry the buffs.
    ArenaIncomeTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name : Currency::definitionNames())
            descriptors.push_back({name, 0, 9, true});
        for (const ArenaCore::Income& row : ArenaCore::kIncomes)
            descriptors.push_back({row.mpBuff, 0, 1, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        Currency::linkDefinitions();
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mWorld.addLevel();
        // The hero's player info comes back through mpInfo, which run() and lifetime() read from
        // then on.
        mpHero = mWorld.addPlayer(&mpInfo);
        Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mpHero->mTeam = 1;
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
    }
    // The local player slot outlives the fixture. This body runs before mWorld is destroyed, so
    // the slot is emptied while the world still exists.
    ~ArenaIncomeTest() override { Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0); }

    void apply(const char* name)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        // A fatal assertion in a helper returns from the helper only: after an unknown name the
        // calling test goes on, with nothing applied.
        ASSERT_NE(descriptor, nullptr) << name;
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mStacks = 1;
        args.mDuration = -1.0f;
        // The result is not looked at; tests judge an application by present() and the statistics.
        bool created = false;
        Kiv::Gameplay::findBuffSet(mpHero)->applyBuff(created, args);
    }
    // A net id of 0 counts as absent, and so does a hero without a buff set.
    bool present(const char* name)
    {
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        return set && set->getNetId(hashFnv1a(name)) != 0;
    }
    float run(uint32_t stat) { return mpInfo->mRunStats.getValue(stat, 0); }
    float lifetime(uint32_t stat) { return mpInfo->mLifetimeStats.getValue(stat, 0); }

    Testing::ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

} // namespace

TEST_F(ArenaIncomeTest, ThreeStagesPayTheirCurrenciesAndEndThemselves)
{
    ASSERT_TRUE(mWorld.ready());
    for (const char* name : {"Buff_Arena_Income_StageComplete_Common", "Buff_Arena_Income_StageComplete_Miniboss",
                             "Buff_Arena_Income_StageComplete_Boss"}) {
        // All three land on the same hero with nothing reset between them, so the totals below are
        // sums over the stages.
        apply(name);
        // No frame is run after apply(), so the buff must have ended by the time the application
        // returns.
        EXPECT_FALSE(present(name)) << name;
    }
    // The sums are 1500 coins and 45 of each other currency. Whole numbers this small are exact in
    // a float, so plain equality is enough.
    EXPECT_EQ(run(Currency::Stat::kCoins), 450.0f + 500.0f + 550.0f);
    EXPECT_EQ(run(Currency::Stat::kDarkCoins), 10.0f + 15.0f + 20.0f);
    EXPECT_EQ(run(Currency::Stat::kLightCoins), 10.0f + 15.0f + 20.0f);
    // Stage payments must leave the dice alone.
    EXPECT_EQ(run(ArenaCore::kStatLuckyDice), 0.0f);
}

TEST_F(ArenaIncomeTest, TheRunsStartPaysOnceWhileItStaysAndTheShopAddsALuckyDie)
{
    ASSERT_TRUE(mWorld.ready());
    apply("Buff_Arena_Income_Starting_Run");
    // The buff has to be still present here, otherwise the second application below would be a
    // first one again.
    EXPECT_TRUE(present("Buff_Arena_Income_Starting_Run"));
    EXPECT_EQ(run(Currency::Stat::kCoins), 1500.0f);
    EXPECT_EQ(run(ArenaCore::kStatLuckyDice), 4.0f);
    // Dice are counted in the lifetime statistics as well as in the run's.
    EXPECT_EQ(lifetime(ArenaCore::kStatLuckyDice), 4.0f);
    // Again while it stays: a reapplication pays nothing.
    apply("Buff_Arena_Income_Starting_Run");
    // A second payment would show as 3000 coins and 8 dice.
    EXPECT_EQ(run(Currency::Stat::kCoins), 1500.0f);
    EXPECT_EQ(run(ArenaCore::kStatLuckyDice), 4.0f);

    apply("Buff_Arena_Income_StageEnter_Shop");
    EXPECT_EQ(run(Currency::Stat::kCoins), 1500.0f);
    // One die on top of the starting 4, while the coins above stay at 1500.
    EXPECT_EQ(run(ArenaCore::kStatLuckyDice), 5.0f);
    EXPECT_EQ(lifetime(ArenaCore::kStatLuckyDice), 5.0f);
}

// This needs no world or hero, since it reads constants only.
TEST(ArenaPlayerLevel, TheTuningTable)
{
    EXPECT_EQ(ArenaCore::Tuning::kBurstMoveSpeed, 0.25f);
    EXPECT_EQ(ArenaCore::Tuning::kMoveSpeedPerLevel, 0.05f);
    EXPECT_EQ(ArenaCore::Tuning::kDamagePerLevel, 0.08f);
    EXPECT_EQ(ArenaCore::Tuning::kBurstSeconds, 3.0f);
    // The level-up heal at 500 maximum health.
    EXPECT_EQ(ArenaCore::Tuning::kHealFraction * 500.0f + ArenaCore::Tuning::kHealFlat, 19.0f);
    // Three hidden stacks of the Kettlejaw hero: +0.375 maximum health.
    float kettlejaw = 0.0f;
    // The row is found by comparing text, not pointers. If no row matches, kettlejaw stays 0 and
    // the check after the loop fails.
    for (const ArenaCore::Tuning::HeroHealth& hero : ArenaCore::Tuning::kHeroHealth)
        if (std::string(hero.mpLifetimeBuff) == "Buff_Kettlejaw_LifetimeBuff")
            kettlejaw = hero.mPerLevel;
    // The row must hold 0.125 per level, as 3 x 0.125 = 0.375.
    EXPECT_FLOAT_EQ(3.0f * kettlejaw, 0.375f);
    // 0.05 and 0.08 have no exact binary form, so these products are compared with a tolerance of
    // a few rounding steps.
    EXPECT_FLOAT_EQ(3.0f * ArenaCore::Tuning::kMoveSpeedPerLevel, 0.15f);
    EXPECT_FLOAT_EQ(3.0f * ArenaCore::Tuning::kDamagePerLevel, 0.24f);
}
