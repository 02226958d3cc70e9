// The ooze poison and the ooze powers on the enemy stage, with the shipped
// tuning rows and descriptors: the first tick and the tick rate, the cap by
// Chunky Mixture level, Potency's stacks, Unfortunate Odor's first-poisoning
// stun, Goodbye's burst, the spread with its tethers, the duration, the hit
// mark, and the powers that poison or consume it.
#include "Common/Behaviors/Powers/Powers_Ooze.h"
#include "Common/Tests/PowerStage.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// The two mixed powers the poison reads are carried here by name only: the
// poison reads nothing of them but their stacks and rows.
void carryOnly(CBuff*) {}
BuffDefinitionLink gCombustion("Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion", &carryOnly);
BuffDefinitionLink gSolution("Buff_Mixed_011_Ooze_Water_SolutionToPollution", &carryOnly);
constexpr const char* kPoison = "Buff_Ooze_DoT";

const char* const kOozeBuffs[] = {
    "Buff_Ooze_001_OozeAttack",      "Buff_Ooze_002_OozeStrike",       "Buff_Ooze_003_OozeDash",
    "Buff_Ooze_004_OozeAbilities",   "Buff_Ooze_005_ChunkyMixture",    "Buff_Ooze_006_LivingIngredients",
    "Buff_Ooze_007_Potency",         "Buff_Ooze_008_ShelfLife",        "Buff_Ooze_009_Goo",
    "Buff_Ooze_010_Goodbye",         "Buff_Ooze_011_CatalyticConsequence", "Buff_Ooze_012_UnfortunateOdor",
    "Buff_Ooze_013_SpecialSpice",    "Buff_Ooze_DoT",                  "Buff_Ooze_OnHit_Effect_Payload",
    "Buff_Ooze_OnHit_Effect_Control", "Buff_Ooze_006_LivingIngredients_LineEffect",
    "Buff_PowerCountTracker_Ooze",   "Buff_PlayerFacing_Stun",         "Buff_Effect_Primary",
    "Buff_Effect_Strike",            "Buff_Effect_Dash",               "Buff_Effect_Special",
    "Buff_Effect_Tool",              "Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion",
    "Buff_Mixed_011_Ooze_Water_SolutionToPollution",
};

StageOptions oozeStage()
{
    StageOptions options;
    for (const char* name : kOozeBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Powers/Ooze.def", "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    return options;
}

class OozePoison : public PowerStage::StageTest {
protected:
    OozePoison() : StageTest(oozeStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        ASSERT_GT(word("*Buff_Ooze_DoT*", 8), 0.0f) << "the shipped poison row";
    }
    // Applies the poison and runs the frame that settles what it did.
    void poison(CActor* enemy, int32_t stacks, float duration = -2.0f)
    {
        bestow(enemy, kPoison, stacks, duration < -1.5f ? word("*Buff_Ooze_DoT*", 12) : duration);
    }
    float tick(int32_t stacks) const { return word("*Buff_Ooze_DoT*", 8) * 0.2f * float(stacks); }
};

TEST_F(OozePoison, TheFirstTickComesAtApplicationThenFiveASecondByStacks)
{
    for (int32_t stacks : {1, 3}) {
        CActor* enemy = mEnemies[size_t(stacks == 1 ? 0 : 1)];
        const float before = health(enemy);
        poison(enemy, stacks);
        EXPECT_NEAR(before - health(enemy), tick(stacks), 1e-3f) << stacks << " stacks at once";
        runFor(0.95f);
        // Ticks at 0, 0.2, 0.4, 0.6 and 0.8 s.
        EXPECT_NEAR(before - health(enemy), 5.0f * tick(stacks), 1e-2f) << stacks << " stacks in a second";
        EXPECT_EQ(stacksOn(enemy, kPoison), stacks);
    }
}

TEST_F(OozePoison, TheCapByChunkyLevelActsAtTheTicksOnly)
{
    struct Case {
        int32_t chunky;
        int32_t cap; // -1: none
    };
    const Case cases[] = {{0, intWord("*Buff_Ooze_005_ChunkyMixture*", 20)},
                          {1, intWord("*Buff_Ooze_005_ChunkyMixture*", 21)},
                          {2, intWord("*Buff_Ooze_005_ChunkyMixture*", 22)},
                          {3, -1}};
    int32_t held = 0;
    for (const Case& c : cases) {
        if (c.chunky > held) {
            givePower("Buff_Ooze_005_ChunkyMixture", c.chunky - held);
            held = c.chunky;
        }
        ASSERT_EQ(stacksOn(mpHero, "Buff_Ooze_005_ChunkyMixture"), c.chunky);
        EXPECT_EQ(OozePowers::stackCap(c.chunky), c.cap);
        CActor* enemy = mEnemies[size_t(c.chunky)];
        const int32_t many = 30;
        poison(enemy, many);
        // The first tick comes at the application and caps at once.
        EXPECT_EQ(stacksOn(enemy, kPoison), c.cap < 0 ? many : c.cap) << "Chunky level " << c.chunky;
        // Between two ticks a re-application may raise the count over it.
        poison(enemy, 2);
        EXPECT_EQ(stacksOn(enemy, kPoison), (c.cap < 0 ? many : c.cap) + 2);
        runFor(0.21f);
        EXPECT_EQ(stacksOn(enemy, kPoison), c.cap < 0 ? many + 2 : c.cap);
    }
}

TEST_F(OozePoison, PotencyAddsItsStacksAtEveryApplication)
{
    givePower("Buff_Ooze_007_Potency", 2);
    const int32_t extra = intWord("*Buff_Ooze_007_Potency*", 22);
    ASSERT_GT(extra, 0);
    poison(mEnemies[0], 1);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 1 + extra);
    poison(mEnemies[0], 1);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 2 + 2 * extra);
}

TEST_F(OozePoison, UnfortunateOdorStunsAndHurtsAtTheFirstPoisoningOnly)
{
    givePower("Buff_Ooze_012_UnfortunateOdor", 1);
    CActor* enemy = mEnemies[0];
    const float before = health(enemy);
    poison(enemy, 1);
    EXPECT_NEAR(before - health(enemy), word("*Buff_Ooze_012_UnfortunateOdor*", 9) + tick(1), 1e-2f);
    EXPECT_EQ(stacksOn(enemy, "Buff_PlayerFacing_Stun"), 1);
    const float afterFirst = health(enemy);
    poison(enemy, 1);
    EXPECT_NEAR(afterFirst, health(enemy), 1e-3f) << "a re-application neither hurts nor ticks";
    // The stun lasts word 12.
    runFor(word("*Buff_Ooze_012_UnfortunateOdor*", 12) + 0.05f);
    EXPECT_EQ(stacksOn(enemy, "Buff_PlayerFacing_Stun"), 0);
}

TEST_F(OozePoison, TheDurationFollowsTheBestowersPowers)
{
    const float base = word("*Buff_Ooze_DoT*", 12);
    EXPECT_FLOAT_EQ(OozePowers::poisonDuration(nullptr), base) << "a gone bestower: the plain duration";
    EXPECT_FLOAT_EQ(OozePowers::poisonDuration(mpHero), base);
    givePower("Buff_Mixed_011_Ooze_Water_SolutionToPollution", 1);
    const float solution = word("*Buff_Mixed_011_Ooze_Water_SolutionToPollution*", 13);
    EXPECT_FLOAT_EQ(OozePowers::poisonDuration(mpHero), base + solution);
    givePower("Buff_Mixed_011_Ooze_Water_SolutionToPollution", 1);
    EXPECT_FLOAT_EQ(OozePowers::poisonDuration(mpHero), base) << "only at exactly one stack";
}

TEST_F(OozePoison, SolutionToPollutionStacksEverySecond)
{
    givePower("Buff_Mixed_011_Ooze_Water_SolutionToPollution", 1);
    const int32_t grow = intWord("*Buff_Mixed_011_Ooze_Water_SolutionToPollution*", 21);
    poison(mEnemies[3], 1, 10.0f);
    runFor(0.95f);
    EXPECT_EQ(stacksOn(mEnemies[3], kPoison), 1);
    runFor(0.1f);
    EXPECT_EQ(stacksOn(mEnemies[3], kPoison), 1 + grow);
}

TEST_F(OozePoison, RunningOutSpreadsToTheNearestAlliesNotYetPoisonedWithTheStacks)
{
    givePower("Buff_Ooze_006_LivingIngredients", 1);
    const int32_t most = intWord("*Buff_Ooze_006_LivingIngredients*", 25);
    ASSERT_EQ(most, 1) << "the case below reads level 1 as one enemy";
    // Enemy 1 is the nearest to enemy 0, enemy 2 the next; enemy 3 already
    // carries the hero's poison.
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[1], {1.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[2], {2.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[3], {-0.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    // Every application sets the duration from the bestower's powers: a
    // shorter request does not shorten it. Enemy 3's poison ends later.
    poison(mEnemies[0], 4, 0.5f);
    run(20);
    poison(mEnemies[3], 1);
    const float lasts = OozePowers::poisonDuration(mpHero);
    runFor(lasts - 0.3f);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 4) << "still running";
    EXPECT_EQ(stacksOn(mEnemies[1], kPoison), 0);
    FireWatch fired;
    run(11);
    ASSERT_EQ(fired.mShots.size(), 1u) << "one tether, at the one enemy chosen";
    EXPECT_EQ(fired.mShots[0].mDefinition, hashFnv1a("Shot_Ooze_Tether"));
    EXPECT_EQ(fired.mShots[0].mOwner, getWorldId(mpHero));
    EXPECT_EQ(fired.mShots[0].mLauncher, getWorldId(mEnemies[0]));
    EXPECT_EQ(fired.mShots[0].mTarget, getWorldId(mEnemies[1]));
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 0) << "the poison ended";
    EXPECT_EQ(stacksOn(mEnemies[1], kPoison), 4) << "it jumped with its stacks";
    EXPECT_EQ(stacksOn(mEnemies[2], kPoison), 0) << "at most the level's count";
    EXPECT_EQ(stacksOn(mEnemies[3], kPoison), 1) << "an enemy already poisoned is not chosen";
}

TEST_F(OozePoison, WithoutLivingIngredientsTheEndSpreadsNothing)
{
    Stage::place(mEnemies[1], {-2.0f, 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});
    poison(mEnemies[0], 2);
    runFor(OozePowers::poisonDuration(mpHero) + 0.1f);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 0);
    EXPECT_EQ(stacksOn(mEnemies[1], kPoison), 0);
}

TEST_F(OozePoison, GoodbyeHurtsTheDyingEnemysAlliesWithinItsRadiusOnly)
{
    givePower("Buff_Ooze_010_Goodbye", 1);
    const float radius = word("*Buff_Ooze_010_Goodbye*", 4);
    const float burst = word("*Buff_Ooze_010_Goodbye*", 9);
    ASSERT_GT(burst, 0.0f);
    Stage::place(mEnemies[0], {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[1], {radius - 0.5f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[2], {-(radius + 1.0f), 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    run(2);
    setBase(mEnemies[0], 0, 1.0f);
    poison(mEnemies[0], 1);
    const float near = health(mEnemies[1]);
    const float far = health(mEnemies[2]);
    run(30);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 0) << "the dying enemy's poison ended";
    EXPECT_NEAR(near - health(mEnemies[1]), burst, 1e-2f);
    EXPECT_NEAR(far, health(mEnemies[2]), 1e-3f);
}

TEST_F(OozePoison, TheHitMarkFollowsTheTicksOnly)
{
    givePower("Buff_Ooze_OnHit_Effect_Control", 1);
    hit(mEnemies[0], OozePowers::kBurstFlags, 5.0f);
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ooze_OnHit_Effect_Payload"), 0) << "ooze damage without bit 28";
    poison(mEnemies[0], 1);
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ooze_OnHit_Effect_Payload"), 1) << "the first tick marks";
    runFor(OozePowers::poisonDuration(mpHero) + 0.9f);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 0);
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ooze_OnHit_Effect_Payload"), 1) << "1.1 s after the last tick";
    runFor(0.4f);
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ooze_OnHit_Effect_Payload"), 0);
}

TEST_F(OozePoison, AbilityHitsPoisonButTicksDoNot)
{
    givePower("Buff_Ooze_004_OozeAbilities", 1);
    const int32_t per = intWord("*Buff_Ooze_004_OozeAbilities*", 21);
    const struct {
        uint64_t flags;
        int32_t stacks;
    } cases[] = {{0x4, per}, {0x8, per}, {0x20, per}, {0x1, 0}, {OozePowers::kTickFlags, 0}};
    uint32_t i = 0;
    for (const auto& c : cases) {
        CActor* enemy = mEnemies[i % mEnemies.size()];
        const int32_t before = stacksOn(enemy, kPoison);
        hit(enemy, c.flags, 5.0f);
        EXPECT_EQ(stacksOn(enemy, kPoison) - before, c.stacks) << std::hex << c.flags;
        ++i;
    }
}

TEST_F(OozePoison, GooRaisesTheTicksOnly)
{
    CActor* plain = mEnemies[0];
    CActor* gooed = mEnemies[1];
    const float before = health(plain);
    poison(plain, 1);
    const float plainTick = before - health(plain);
    givePower("Buff_Ooze_009_Goo", 1);
    const float bonus = word("*Buff_Ooze_009_Goo*", 9);
    const float start = health(gooed);
    poison(gooed, 1);
    EXPECT_NEAR(start - health(gooed), plainTick * (1.0f + bonus), 1e-2f);
    const float other = health(mEnemies[2]);
    hit(mEnemies[2], OozePowers::kBurstFlags, 10.0f);
    EXPECT_NEAR(other - health(mEnemies[2]), 10.0f, 1e-2f) << "burst damage gains nothing";
}

TEST_F(OozePoison, CatalyticConsequenceConsumesUpToTheCap)
{
    givePower("Buff_Ooze_011_CatalyticConsequence", 1);
    const float perStack = word("*Buff_Ooze_011_CatalyticConsequence*", 9);
    const int32_t cap = intWord("*Buff_Ooze_005_ChunkyMixture*", 20);
    givePower("Buff_Ooze_005_ChunkyMixture", 3); // no cap on the poison itself
    const int32_t chunkyCap = intWord("*Buff_Ooze_005_ChunkyMixture*", 23);
    CActor* enemy = mEnemies[0];
    poison(enemy, chunkyCap + 4);
    const float before = health(enemy);
    hit(enemy, 0x2, 1.0f);
    EXPECT_EQ(stacksOn(enemy, kPoison), 0) << "the poison is consumed";
    EXPECT_NEAR(before - health(enemy), 1.0f + perStack * float(chunkyCap), 1e-2f);
    EXPECT_GT(chunkyCap, cap);
    const float clean = health(mEnemies[1]);
    hit(mEnemies[1], 0x2, 1.0f);
    EXPECT_NEAR(clean - health(mEnemies[1]), 1.0f, 1e-3f) << "nothing without the poison";
}

} // namespace
} // namespace Kiv::Solvane
