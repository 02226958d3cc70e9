// The masteries that belong to no hero on the enemy stage, with the shipped
// stats records: the barrier bonus (none at exactly 0), the boss bonus (a
// boss-tagged unit, a mini-boss only with tags of its own), and the dash
// bonus with its own-damage filter.
#include "Common/Behaviors/Upgrades/CommonMasteries.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "Common/Helpers/RogueHelpers.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

StageOptions commonStage()
{
    StageOptions options;
    for (const char* name : {"Buff_Mastery_Common_001", "Buff_Mastery_Common_002", "Buff_Mastery_Common_003",
                             "Buff_Miniboss"})
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Enemies/Bosses.def"};
    return options;
}

class CommonMasteriesTest : public StageTest {
protected:
    CommonMasteriesTest() : StageTest(commonStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(HeroPowerFrame::slotOf("Buff_Mastery_Common_001", 8), 0.0f) << "the shipped stats records";
    }
    float dealt(CActor* enemy, uint64_t flags)
    {
        const float before = health(enemy);
        hit(enemy, flags, 100.0f);
        return before - health(enemy);
    }
};

TEST_F(CommonMasteriesTest, TheBarrierBonusNeedsABarrierAboveZero)
{
    givePower("Buff_Mastery_Common_001", 1);
    const float bonus = HeroPowerFrame::slotOf("Buff_Mastery_Common_001", 8);
    CActor* enemy = mEnemies[0];
    const float plain = dealt(enemy, 0x1);
    struct Case {
        float barrier;
        uint64_t flags;
        bool raised;
    };
    const Case cases[] = {
        {0.0f, 0x1, false},   // exactly 0: no barrier
        {5.0f, 0x1, true},    // a barrier
        {5.0f, 0x801, false}, // not the hero's own damage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barrier);
        setBase(enemy, 19, 1000.0f); // room for a barrier
        setBase(enemy, 18, c.barrier);
        run(1);
        ASSERT_EQ(getAttributeVector(enemy, 18).x, c.barrier);
        const float before = health(enemy);
        hit(enemy, c.flags, 100.0f);
        // A barrier soaks before health: what both took together.
        const float taken = before - health(enemy) + (c.barrier - getAttributeVector(enemy, 18).x);
        EXPECT_NEAR(taken, c.raised ? plain * (1.0f + bonus) : plain, 0.05f);
        setBase(enemy, 18, 0.0f);
    }
}

TEST_F(CommonMasteriesTest, TheBossBonusCountsBossTagsAndTaggedMinibossesOnly)
{
    givePower("Buff_Mastery_Common_002", 1);
    const float bonus = HeroPowerFrame::slotOf("Buff_Mastery_Common_002", 8);
    CActor* untagged = mEnemies[0];
    CActor* untaggedMiniboss = mEnemies[1];
    CActor* boss = mEnemies[2];
    boss->mDefinitionId = hashFnv1a("*Mirefang*");
    ASSERT_TRUE(ActorHelpers::definitionHasTag(boss, 2)) << "the shipped boss unit is tagged BOSS";
    ASSERT_EQ(ActorHelpers::definitionTagCount(untagged), 0u);
    bestow(untaggedMiniboss, "Buff_Miniboss", 1, -1.0f);
    const float plain = dealt(untagged, 0x1);
    EXPECT_NEAR(dealt(untaggedMiniboss, 0x1), plain, 0.05f) << "a mini-boss without tags never counts";
    EXPECT_NEAR(dealt(boss, 0x1), plain * (1.0f + bonus), 0.05f);
    EXPECT_NEAR(dealt(boss, 0x801), plain, 0.05f) << "not the hero's own damage";
    EXPECT_FALSE(HeroPowerFrame::isBoss(untaggedMiniboss));
    EXPECT_TRUE(HeroPowerFrame::isBoss(boss));
    EXPECT_FALSE(HeroPowerFrame::isBoss(nullptr));
}

TEST_F(CommonMasteriesTest, TheDashBonusRaisesOnlyTheBearersOwnDashHits)
{
    givePower("Buff_Mastery_Common_003", 1);
    const float bonus = HeroPowerFrame::slotOf("Buff_Mastery_Common_003", 8);
    CActor* enemy = mEnemies[0];
    const float plain = dealt(enemy, 0x1);
    struct Case {
        uint64_t flags;
        bool raised;
    };
    const Case cases[] = {{0x2, true}, {0x2 | 0x800, false}, {0x1, false}, {0x4, false}};
    for (const Case& c : cases)
        EXPECT_NEAR(dealt(enemy, c.flags), c.raised ? plain * (1.0f + bonus) : plain, 0.05f) << std::hex << c.flags;
}

} // namespace
} // namespace Kiv::Solvane
