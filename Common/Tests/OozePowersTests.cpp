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

#include <array>
#include <cmath>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

constexpr const char* kPoison = "Buff_Ooze_DoT";

// The buffs the ooze stage is built with: the powers, the poison with its marks, and the mixed,
// counter, stun and effect buffs used beside them. oozeStage copies every name, so a case that
// grants a further buff adds its name here or, as toolStage does, to its own options.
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
    "Buff_Mixed_011_Ooze_Water_SolutionToPollution", "Buff_PowerCountTracker_Flame", "Buff_PowerCountTracker_Water",
};

// Builds the options both fixtures start from; toolStage extends the copy it gets. The shipped
// documents supply the rows that word() and intWord() read, so expectations such as the tick
// damage are computed from the tuning and move with it.
StageOptions oozeStage()
{
    StageOptions options;
    for (const char* name : kOozeBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Powers/Ooze.def", "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    return options;
}

// Fixture for the poison cases: the hero bestows and the enemies suffer. gtest constructs a new
// fixture object for each test, so the powers a case grants build up only within that case.
class OozePoison : public PowerStage::StageTest {
protected:
    OozePoison() : StageTest(oozeStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // With a zero in this word every expected tick would be 0 and the damage comparisons would
        // pass without proving anything. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_GT(word("*Buff_Ooze_DoT*", 8), 0.0f) << "the shipped poison row";
    }
    // Applies the poison and runs the frame that settles what it did.
    void poison(CActor* enemy, int32_t stacks, float duration = -2.0f)
    {
        // The default of -2 asks for the row's own duration, word 12. The threshold of -1.5
        // separates it from -1, which is passed on as given, like any positive duration.
        bestow(enemy, kPoison, stacks, duration < -1.5f ? word("*Buff_Ooze_DoT*", 12) : duration);
    }
    // Word 8 is damage per second for one stack and a tick covers 0.2 s of it. With a row value of
    // 10, three stacks give 10 * 0.2 * 3 = 6 a tick, and five ticks give the 30 of a full second.
    float tick(int32_t stacks) const { return word("*Buff_Ooze_DoT*", 8) * 0.2f * float(stacks); }
};

TEST_F(OozePoison, TheFirstTickComesAtApplicationThenFiveASecondByStacks)
{
    for (int32_t stacks : {1, 3}) {
        // One stack goes to enemy 0 and three to enemy 1, so the second case starts on an enemy
        // without poison and gets a first tick of its own.
        CActor* enemy = mEnemies[size_t(stacks == 1 ? 0 : 1)];
        const float before = health(enemy);
        poison(enemy, stacks);
        EXPECT_NEAR(before - health(enemy), tick(stacks), 1e-3f) << stacks << " stacks at once";
        // Stops between the fifth tick at 0.8 s and the sixth at 1.0 s. The remaining gap also
        // absorbs the frame that poison() has already run, so the count of five does not hang on
        // frame rounding.
        runFor(0.95f);
        // Ticks at 0, 0.2, 0.4, 0.6 and 0.8 s.
        EXPECT_NEAR(before - health(enemy), 5.0f * tick(stacks), 1e-2f) << stacks << " stacks in a second";
        EXPECT_EQ(stacksOn(enemy, kPoison), stacks);
    }
}

// Walks the four Chunky Mixture levels on one hero, one enemy per level. Words 20 to 22 hold the
// caps of levels 0 to 2, and level 3 has none. Each round shows the cap cutting at a tick, an
// application passing it, and the next tick cutting again.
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
        // givePower adds to the stacks the hero already has, so only the difference is given:
        // nothing in the first round, then one more each time. Giving c.chunky itself would reach
        // level 3 in the third round, which the assertion below would catch.
        if (c.chunky > held) {
            givePower("Buff_Ooze_005_ChunkyMixture", c.chunky - held);
            held = c.chunky;
        }
        ASSERT_EQ(stacksOn(mpHero, "Buff_Ooze_005_ChunkyMixture"), c.chunky);
        EXPECT_EQ(OozePowers::stackCap(c.chunky), c.cap);
        // A fresh enemy for each level. One used before would still carry poison, and the
        // application would be a renewal without the immediate tick that does the capping.
        CActor* enemy = mEnemies[size_t(c.chunky)];
        // Has to lie above each of the caps, or the first tick would have nothing to cut and the
        // expected count would not be reached.
        const int32_t many = 30;
        poison(enemy, many);
        // The first tick comes at the application and caps at once.
        EXPECT_EQ(stacksOn(enemy, kPoison), c.cap < 0 ? many : c.cap) << "Chunky level " << c.chunky;
        // Between two ticks a re-application may raise the count over it.
        poison(enemy, 2);
        EXPECT_EQ(stacksOn(enemy, kPoison), (c.cap < 0 ? many : c.cap) + 2);
        // Just over one tick period, so a tick is sure to fall in it. The level without a cap
        // keeps 30 + 2 = 32 stacks, while the others drop back from cap + 2 to the cap.
        runFor(0.21f);
        EXPECT_EQ(stacksOn(enemy, kPoison), c.cap < 0 ? many + 2 : c.cap);
    }
}

// Level 2 is checked against word 22. The bonus joins each application and not only the first:
// with an extra of 3, one stack asked for gives 4, and asking again gives 8.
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

// The first poisoning costs the power's own damage, word 9, plus the ordinary first tick, and
// leaves one stack of stun. The second application follows within the tick period, so unchanged
// health shows both that the power stayed quiet and that renewing the poison does not restart its
// ticks.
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

// Asks poisonDuration directly, without an enemy. The null bestower matters because a poison can
// outlast whoever applied it; the function then falls back to word 12 of the poison's row.
TEST_F(OozePoison, TheDurationFollowsTheBestowersPowers)
{
    const float base = word("*Buff_Ooze_DoT*", 12);
    EXPECT_FLOAT_EQ(OozePowers::poisonDuration(nullptr), base) << "a gone bestower: the plain duration";
    EXPECT_FLOAT_EQ(OozePowers::poisonDuration(mpHero), base);
    givePower("Buff_Mixed_011_Ooze_Water_SolutionToPollution", 1);
    const float solution = word("*Buff_Mixed_011_Ooze_Water_SolutionToPollution*", 13);
    EXPECT_FLOAT_EQ(OozePowers::poisonDuration(mpHero), base + solution);
    // This makes two stacks. The bonus is neither multiplied nor kept: with a base of 5 and a
    // bonus of 2 the three answers for the hero are 5, 7 and 5.
    givePower("Buff_Mixed_011_Ooze_Water_SolutionToPollution", 1);
    EXPECT_FLOAT_EQ(OozePowers::poisonDuration(mpHero), base) << "only at exactly one stack";
}

// Brackets the first growth: nothing has been added at 0.95 s, and at 1.05 s exactly one step of
// word 21 has. The end lies well short of the second step at 2 s, so the sum holds a single
// growth.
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

// Follows one poison to its natural end. The neighbours are arranged so that distance, the count
// limit and the rule about enemies already poisoned would each give a different result if ignored.
TEST_F(OozePoison, RunningOutSpreadsToTheNearestAlliesNotYetPoisonedWithTheStacks)
{
    givePower("Buff_Ooze_006_LivingIngredients", 1);
    const int32_t most = intWord("*Buff_Ooze_006_LivingIngredients*", 25);
    ASSERT_EQ(most, 1) << "the case below reads level 1 as one enemy";
    // Enemy 1 is the nearest to enemy 0, enemy 2 the next; enemy 3 already
    // carries the hero's poison.
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    // Measured from enemy 0, enemy 3 is the closest at 0.5, then enemy 1 at 1.0 and enemy 2 at
    // 2.5. Choosing by distance alone would take enemy 3, so a jump to enemy 1 proves that
    // poisoned enemies are passed over.
    Stage::place(mEnemies[1], {1.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[2], {2.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[3], {-0.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    // Every application sets the duration from the bestower's powers: a
    // shorter request does not shorten it. Enemy 3's poison ends later.
    poison(mEnemies[0], 4, 0.5f);
    // Puts a gap of twenty frames between the two poisonings. The final run of eleven frames can
    // then cross the end of enemy 0's poison without reaching the end of enemy 3's, which would
    // add a spread of its own.
    run(20);
    poison(mEnemies[3], 1);
    const float lasts = OozePowers::poisonDuration(mpHero);
    // The 0.3 s held back has to cover the frames already run since enemy 0 was poisoned, so that
    // its poison is still on at the checks below and runs out in the eleven frames after them.
    runFor(lasts - 0.3f);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 4) << "still running";
    EXPECT_EQ(stacksOn(mEnemies[1], kPoison), 0);
    // Set up only now, so that the shots counted are those fired as the poison runs out.
    FireWatch fired;
    run(11);
    ASSERT_EQ(fired.mShots.size(), 1u) << "one tether, at the one enemy chosen";
    EXPECT_EQ(fired.mShots[0].mDefinition, hashFnv1a("Shot_Ooze_Tether"));
    // The hero stays the owner although the tether starts at the enemy whose poison ended: owner,
    // launcher and target are three different actors here.
    EXPECT_EQ(fired.mShots[0].mOwner, getWorldId(mpHero));
    EXPECT_EQ(fired.mShots[0].mLauncher, getWorldId(mEnemies[0]));
    EXPECT_EQ(fired.mShots[0].mTarget, getWorldId(mEnemies[1]));
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 0) << "the poison ended";
    EXPECT_EQ(stacksOn(mEnemies[1], kPoison), 4) << "it jumped with its stacks";
    EXPECT_EQ(stacksOn(mEnemies[2], kPoison), 0) << "at most the level's count";
    EXPECT_EQ(stacksOn(mEnemies[3], kPoison), 1) << "an enemy already poisoned is not chosen";
}

// The counterpart of the spread above: the same natural end, 0.1 s past the full duration, but
// without the power. Enemy 1 must stay free of poison.
TEST_F(OozePoison, WithoutLivingIngredientsTheEndSpreadsNothing)
{
    Stage::place(mEnemies[1], {-2.0f, 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});
    poison(mEnemies[0], 2);
    runFor(OozePowers::poisonDuration(mpHero) + 0.1f);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 0);
    EXPECT_EQ(stacksOn(mEnemies[1], kPoison), 0);
}

// One ally stands inside the burst radius and one outside it. Living Ingredients is not granted,
// so the poison cannot jump to them and whatever they lose comes from the burst.
TEST_F(OozePoison, GoodbyeHurtsTheDyingEnemysAlliesWithinItsRadiusOnly)
{
    givePower("Buff_Ooze_010_Goodbye", 1);
    const float radius = word("*Buff_Ooze_010_Goodbye*", 4);
    const float burst = word("*Buff_Ooze_010_Goodbye*", 9);
    ASSERT_GT(burst, 0.0f);
    Stage::place(mEnemies[0], {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    // With a radius of 4 the two allies stand 3.5 to one side and 5 to the other side of enemy 0.
    // Both distances follow the row, so a retuned radius keeps one in and one out.
    Stage::place(mEnemies[1], {radius - 0.5f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[2], {-(radius + 1.0f), 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    run(2);
    // Leaves enemy 0 a single point, so that the poison given next is what kills it.
    setBase(mEnemies[0], 0, 1.0f);
    poison(mEnemies[0], 1);
    // Both allies are read before the thirty frames in which the death and its burst play out. The
    // near one must lose word 9 once, and the far one nothing.
    const float near = health(mEnemies[1]);
    const float far = health(mEnemies[2]);
    run(30);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 0) << "the dying enemy's poison ended";
    EXPECT_NEAR(near - health(mEnemies[1]), burst, 1e-2f);
    EXPECT_NEAR(far, health(mEnemies[2]), 1e-3f);
}

// The control buff on the hero puts the payload on an enemy as a mark. A plain burst hit must not
// do so, while the tick that comes with the first application must.
TEST_F(OozePoison, TheHitMarkFollowsTheTicksOnly)
{
    givePower("Buff_Ooze_OnHit_Effect_Control", 1);
    hit(mEnemies[0], OozePowers::kBurstFlags, 5.0f);
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ooze_OnHit_Effect_Payload"), 0) << "ooze damage without bit 28";
    poison(mEnemies[0], 1);
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ooze_OnHit_Effect_Payload"), 1) << "the first tick marks";
    // The last tick falls 0.2 s before the poison ends, so stopping 0.9 s after the end is 1.1 s
    // after that tick. The next 0.4 s bring it to 1.5 s, which places the end of the mark between
    // the two.
    runFor(OozePowers::poisonDuration(mpHero) + 0.9f);
    EXPECT_EQ(stacksOn(mEnemies[0], kPoison), 0);
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ooze_OnHit_Effect_Payload"), 1) << "1.1 s after the last tick";
    runFor(0.4f);
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ooze_OnHit_Effect_Payload"), 0);
}

// Flags 0x4, 0x8 and 0x20 each poison by word 21, while 0x1 does not. The tick flags must give 0
// as well: a tick that poisoned would raise the stacks of the very poison it came from.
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
        // The index wraps round, so the five cases also fit a stage with fewer enemies. With four,
        // the last case lands on enemy 0, which already carries poison; that is why the change in
        // stacks is compared and not the total.
        CActor* enemy = mEnemies[i % mEnemies.size()];
        const int32_t before = stacksOn(enemy, kPoison);
        hit(enemy, c.flags, 5.0f);
        EXPECT_EQ(stacksOn(enemy, kPoison) - before, c.stacks) << std::hex << c.flags;
        ++i;
    }
}

// The plain tick is measured on one enemy before the power is granted and the raised one on
// another enemy after it, so the order matters. With a plain tick of 2 and a bonus of 0.25 the
// second enemy loses 2.5.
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
    // The same hero with the same power, but with burst flags: the full 10 and no more shows that
    // the bonus looks at the tick flags and not at ooze damage in general.
    hit(mEnemies[2], OozePowers::kBurstFlags, 10.0f);
    EXPECT_NEAR(other - health(mEnemies[2]), 10.0f, 1e-2f) << "burst damage gains nothing";
}

// A hit with flag 0x2 removes the whole poison but is paid for a limited number of stacks. With a
// cap of 10 and 2 damage a stack, 14 stacks give 1 + 20 = 21 and not 29, and the four unpaid
// stacks are gone too.
TEST_F(OozePoison, CatalyticConsequenceConsumesUpToTheCap)
{
    givePower("Buff_Ooze_011_CatalyticConsequence", 1);
    const float perStack = word("*Buff_Ooze_011_CatalyticConsequence*", 9);
    const int32_t cap = intWord("*Buff_Ooze_005_ChunkyMixture*", 20);
    givePower("Buff_Ooze_005_ChunkyMixture", 3); // no cap on the poison itself
    // Word 23 limits the stacks paid for at level 3, although the poison itself has no cap at that
    // level. The comparison with word 20 further down makes sure the result cannot be mistaken for
    // the level 0 cap.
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


// The ooze tools, held by an enemy against the two heroes: the timelines are
// the owner's whatever its team.
StageOptions toolStage()
{
    // Starts from the poison's options, since the tools apply that poison and are checked against
    // its row, and adds the two abilities with the buffs they use.
    StageOptions options = oozeStage();
    options.mAbilities = {"Ability_Ooze_001_OozeShurikens", "Ability_Ooze_002_UnstableCanister"};
    // Two targets are needed: the aiming and canister cases compare an ordinary hero with one that
    // carries the do-not-target marker.
    options.mHeroes = 2;
    options.mbMovable = true;
    for (const char* name : {"BuffMarker_Ability_Ooze_001_OozeShurikens", "BuffMarker_Ability_Ooze_002_UnstableCanister",
                             "Buff_Ninja_009_QuickHands", "Buff_Marker_DoNotTarget", "Buff_PlayingExclusiveAbility"})
        options.mBuffs.push_back(name);
    options.mShippedDocuments.push_back("build://Definitions/Abilities/Tools.def");
    return options;
}

// Fixture for the tools with the sides swapped: enemy 0 throws from the origin facing +z, and the
// heroes are the targets.
class OozeTools : public PowerStage::StageTest {
protected:
    OozeTools() : StageTest(toolStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on to use a stage and enemies that may not be there.
        if (HasFatalFailure())
            return;
        mpThrower = mEnemies[0];
        Stage::place(mpThrower, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The other enemies are parked far off, from (42, 0, 40) onwards, where they stay out of
        // the throws.
        for (size_t i = 1; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {40.0f + 2.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        for (CActor* hero : mpStage->heroes()) {
            // Plenty of room for the damage to be read in full. A float near 10000 still resolves
            // about 0.001, well below the 0.05 tolerance of the canister case.
            setBase(hero, 1, 10000.0f);
            setBase(hero, 0, 10000.0f);
        }
        // Built again now that the shipped rows are in.
        for (const char* ability : {"Ability_Ooze_001_OozeShurikens", "Ability_Ooze_002_UnstableCanister"})
            ASSERT_NE(Stage::rebuild(mpThrower, ability), nullptr);
        run(2);
    }
    // The thrower is both bestower and target, so the buff counts as its own. The frame that
    // follows settles the application before a tool is played.
    void giveThrower(const char* buff, int32_t stacks)
    {
        ActionApplyBuff(ActorReference(mpThrower), ActorReference(mpThrower), hashFnv1a(buff), 0, 0, 0, 0, -1.0f,
                        stacks, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(1);
    }
    float tick(int32_t stacks) const { return word("*Buff_Ooze_DoT*", 8) * 0.2f * float(stacks); }
    CActor* mpThrower = nullptr;
};

// The signed ground angle (degrees) from a to b.
float angleBetween(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b)
{
    // Cross product against dot product in the xz plane, then radians to degrees. The result lies
    // within -180 to 180, ignores y and needs no unit vectors. From (0, 0, 1) to (1, 0, 0) the
    // cross term is -1 and the dot 0, which gives -90.
    return std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z) * 57.29578f;
}

TEST_F(OozeTools, TheFanLeavesAtItsOffsetsAlongTheFacingWithoutATarget)
{
    const float w = word("*Shot_Shuriken*", 17);
    ASSERT_GT(w, 0.0f);
    const std::array<float, 7> angles = OozePowers::oozeFanAngles(w);
    // With w = 10 the offsets are 5, -5, 10, -10, -25, 15 and -15. The order counts: a throw of
    // four stars uses the first four, and three stacks of Quick Hands add the last three.
    const float expected[7] = {0.5f * w, -0.5f * w, w, -w, -2.5f * w, 1.5f * w, -1.5f * w};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(angles[i], expected[i]) << i;
    // Both heroes stand far behind the thrower, so no star finds a target and the facing alone
    // sets the directions.
    for (CActor* hero : mpStage->heroes())
        Stage::place(hero, {-40.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
    struct Case {
        int32_t quickHands;
        size_t stars;
    };
    for (const Case& c : {Case{0, 4}, Case{3, 7}}) {
        if (c.quickHands)
            giveThrower("Buff_Ninja_009_QuickHands", c.quickHands);
        FireWatch fired;
        Stage::play(mpThrower, "Ability_Ooze_001_OozeShurikens", nullptr);
        runFor(1.2f);
        ASSERT_EQ(fired.mShots.size(), c.stars) << "quick hands " << c.quickHands;
        // Every star turned from the facing by its offset, one sense for all.
        const Kiv::Math::Vector3 facing{0.0f, 0.0f, 1.0f};
        // The first offset is positive, so the first star shows which way the fan turns. All the
        // others are held to that sign: a fan mirrored as a whole passes, one with a single star
        // on the wrong side does not.
        const float sense = angleBetween(facing, fired.mShots[0].mDirection) > 0.0f ? 1.0f : -1.0f;
        for (size_t i = 0; i < c.stars; ++i) {
            EXPECT_EQ(fired.mShots[i].mDefinition, hashFnv1a("Shot_Shuriken_Ability"));
            EXPECT_NEAR(angleBetween(facing, fired.mShots[i].mDirection), sense * angles[i], 0.05f) << i;
        }
    }
}

TEST_F(OozeTools, WithAnEnemyInReachEveryStarIsAimedAtItButNotAtADoNotTargetCarrier)
{
    CActor* near = mpStage->hero(0);
    CActor* marked = mpStage->hero(1);
    // Both heroes stand straight ahead and the marked one is closer, at 2 against 5. Aiming at the
    // nearest without heeding the marker would pick the wrong hero for all four stars.
    Stage::place(near, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(marked, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
    ActionApplyBuff(ActorReference(marked), ActorReference(marked), hashFnv1a("Buff_Marker_DoNotTarget"), 0, 0, 0, 0,
                    -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(2);
    FireWatch fired;
    Stage::play(mpThrower, "Ability_Ooze_001_OozeShurikens", nullptr);
    runFor(1.0f);
    ASSERT_EQ(fired.mShots.size(), 4u);
    for (const FireWatch::Shot& shot : fired.mShots)
        EXPECT_EQ(shot.mTarget, getWorldId(near));
}

TEST_F(OozeTools, TheCanisterPoisonsByItsLevelBeforeItsDamageDoNotTargetCarriersIncluded)
{
    // Two stacks of the marker make this the level 2 canister, whose poison stacks are read from
    // word 22 below.
    giveThrower("BuffMarker_Ability_Ooze_002_UnstableCanister", 2);
    const float radius = word("*Ability_Ooze_002_UnstableCanister*", 4);
    CActor* inside = mpStage->hero(0);
    CActor* marked = mpStage->hero(1);
    Stage::place(inside, {0.0f, 0.0f, radius - 1.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(marked, {radius - 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    ActionApplyBuff(ActorReference(marked), ActorReference(marked), hashFnv1a("Buff_Marker_DoNotTarget"), 0, 0, 0, 0,
                    -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(2);
    const float before = health(inside);
    Stage::play(mpThrower, "Ability_Ooze_002_UnstableCanister", nullptr);
    // Nothing may have landed at 0.15 s and everything must have by 0.25 s. The second wait is
    // half a tick period, so the poison can have ticked only once when the health is compared.
    runFor(0.15f);
    EXPECT_EQ(stacksOn(inside, kPoison), 0) << "not before the wind-up";
    runFor(0.1f);
    const int32_t stacks = intWord("*Ability_Ooze_002_UnstableCanister*", 22);
    // Unlike the shurikens, the canister does not spare the marked hero: both receive the same
    // stacks.
    for (CActor* hero : {inside, marked})
        EXPECT_EQ(stacksOn(hero, kPoison), stacks);
    // The burst and the poison's first tick (of the thrower's poison).
    const float burst = word("*Ability_Ooze_002_UnstableCanister*", 10);
    EXPECT_NEAR(before - health(inside), burst + tick(stacks), 0.05f);
}

} // namespace
} // namespace Kiv::Solvane
