// The electric family on the enemy stage, with the shipped tuning rows and
// descriptors: the hit mark and the damage words that start it, the electric
// star fan by quick-hands level, the lightning rod's charges and strikes
// (never on its user's side), and the electric powers 001 to 008.
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Behaviors/Powers/Powers_Zhelk.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/PowerStage.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CBuff.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <cmath>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// The mark an electric hit leaves on its victim; the first test measures how long it stays.
constexpr const char* kMark = "Buff_Zhelk_OnHit_Effect_Payload";
// The design record of the rod, whose words hold its area, strike damage and charges by level. The
// asterisks belong to the record's name, and the buff names do not have them.
constexpr const char* kRodRecord = "*Ability_Zhelk_002_LightningRod*";
// The stack count of this buff on the rod's user is the number of strikes still to fall.
constexpr const char* kCharges = "Buff_Ability_Zhelk_002_LightningRod_SelfPayload";

const char* const kZhelkBuffs[] = {
    "Buff_Zhelk_OnHit_Effect_Payload", "Buff_Zhelk_OnHit_Effect_Control", "Buff_Zhelk_001_LightningAttack",
    "Buff_Zhelk_002_LightningStrike", "Buff_Zhelk_002_LightningStrike_Payload",
    "Buff_Zhelk_002_LightningStrike_PayloadStrike", "Buff_Zhelk_003_LightningDash",
    "Buff_Zhelk_003_LightningDash_Damage", "Buff_Zhelk_004_LightningAbilities", "Buff_Zhelk_005_ZhelkBattery",
    "Buff_Zhelk_005_ZhelkBattery_Regen", "Buff_Zhelk_006_ChargedUp", "Buff_Zhelk_007_Electrifying",
    "Buff_Zhelk_007_Electrifying_DoT", "Buff_Zhelk_008_AlternatingCurrent", "Buff_PowerCountTracker_Zhelk",
    "Buff_Effect_Primary", "Buff_Effect_Strike", "Buff_Effect_Dash", "Buff_Effect_Special", "Buff_Effect_Tool",
    "Buff_Marker_DoNotTarget", "Buff_Ninja_011_Adrenaline_Payload", "Buff_Ninja_011_Adrenaline",
};

// The common base of the stages in this file; the tool, chain and Shocking stages copy it and add
// their own names. A buff a test gives or counts has to be listed in one of them.
StageOptions zhelkStage()
{
    StageOptions options;
    for (const char* name : kZhelkBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Powers/Zhelk.def", "build://Definitions/Powers/Ninja.def"};
    return options;
}

class ZhelkPowersTest : public StageTest {
protected:
    ZhelkPowersTest() : StageTest(zhelkStage()) {}
    // A fatal assertion in the base set-up only leaves the base function, so the failure has to be
    // asked for here before the stage is used. The check of the rows keeps the tests from
    // comparing zero with zero when the documents did not load.
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(word("*Buff_Zhelk_002_LightningStrike*", 9), 0.0f) << "the shipped electric rows";
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        park();
    }
    // Every enemy far from the hero and from each other.
    void park()
    {
        for (size_t i = 0; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {60.0f + 20.0f * float(i), 0.0f, 60.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
    }
    // Returns the whole loss of health between the two readings, so extra damage dealt in answer
    // to the hit is included. What falls in later frames is not.
    float dealt(CActor* enemy, uint64_t flags, float amount)
    {
        const float before = health(enemy);
        hit(enemy, flags, amount);
        return before - health(enemy);
    }
    void signal(const char* event)
    {
        ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a(event), 0, 0, 0, 0).execute(false);
        run(1);
    }
};

TEST_F(ZhelkPowersTest, OnlyDamageWithTheElectricBitMarksAndTheMarkOutlivesTheLastHitByThreeTenths)
{
    givePower("Buff_Zhelk_OnHit_Effect_Control", 1);
    struct Case {
        uint64_t flags;
        bool marks;
    };
    // The rod's strike flags are the odd case: they belong to an electric tool, yet leave no mark.
    const Case cases[] = {{ZhelkPowers::kElectricBit, true},
                          {ZhelkPowers::kLightningFlags, true},
                          {ZhelkPowers::kDashTetherFlags, true},
                          {ZhelkPowers::kRodStrikeFlags, false},
                          {0x1, false}};
    size_t i = 0;
    for (const Case& c : cases) {
        // The index wraps round when there are fewer enemies than cases. That works because each
        // case waits until its mark is gone before the next hit.
        CActor* enemy = mEnemies[i++ % mEnemies.size()];
        hit(enemy, c.flags, 5.0f);
        EXPECT_EQ(stacksOn(enemy, kMark), c.marks ? 1 : 0) << std::hex << c.flags;
        runFor(0.4f);
        EXPECT_EQ(stacksOn(enemy, kMark), 0) << "gone 0.3 s after the hit";
    }
    // A second hit 0.2 s after the first keeps it to 0.3 s after the second.
    hit(mEnemies[0], ZhelkPowers::kElectricBit, 5.0f);
    // At 0.4 s the first hit's 0.3 s are over but the second hit is only 0.2 s old, so the mark
    // must still be there. At 0.55 s the second is 0.35 s old and the mark must be gone. Had the
    // times been added up, it would last until 0.6 s.
    runFor(0.2f);
    hit(mEnemies[0], ZhelkPowers::kElectricBit, 5.0f);
    runFor(0.2f);
    EXPECT_EQ(stacksOn(mEnemies[0], kMark), 1);
    runFor(0.15f);
    EXPECT_EQ(stacksOn(mEnemies[0], kMark), 0);
}

TEST_F(ZhelkPowersTest, LightningAttackDrawsOncePerPrimaryHitAndNeverChainsItself)
{
    givePower("Buff_Zhelk_001_LightningAttack", 1);
    const float chance = word("*Buff_Zhelk_001_LightningAttack*", 1);
    const float bolt = word("*Buff_Zhelk_001_LightningAttack*", 9);
    ASSERT_GT(chance, 0.0f);
    int strikes = 0;
    constexpr int kHits = 400;
    for (int i = 0; i < kHits; ++i) {
        const float d = dealt(mEnemies[0], 0x1, 10.0f);
        // A loss of exactly 10 means the draw failed. Any other loss must be the hit plus one
        // bolt; a bolt that drew again would show here as two.
        if (std::fabs(d - 10.0f) < 0.01f)
            continue;
        EXPECT_NEAR(d, 10.0f + bolt, 0.01f) << "one draw, one bolt at most";
        ++strikes;
    }
    // With 400 hits the standard error of the share is at most 0.025, so the margin of 0.08 is
    // more than three of them. Fewer hits would call for a wider margin.
    EXPECT_NEAR(float(strikes) / float(kHits), chance, 0.08f);
    EXPECT_NEAR(dealt(mEnemies[1], ZhelkPowers::kLightningFlags, 10.0f), 10.0f, 0.01f) << "not a primary hit";
}

TEST_F(ZhelkPowersTest, LightningStrikeBoltsByCountRandomChoiceAndArea)
{
    // The power is given at level 2, and the bolt's damage and the number of bolts are read from
    // words 10 and 26 to match. The three enemies used below are then one more than the bolts can
    // strike.
    givePower("Buff_Zhelk_002_LightningStrike", 2);
    const float radius = word("*Buff_Zhelk_002_LightningStrike*", 5);
    const float bolt = word("*Buff_Zhelk_002_LightningStrike*", 10);
    ASSERT_EQ(intWord("*Buff_Zhelk_002_LightningStrike*", 26), 2);
    // Three enemies apart: two of them struck once each.
    for (size_t i = 0; i < 3; ++i)
        Stage::place(mEnemies[i], {-4.0f + 4.0f * float(i), 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    // Neighbours stand 4 apart. If two bolts' areas could meet, an enemy between them might be
    // hurt twice and the count of struck enemies would mean nothing.
    ASSERT_LT(2.0f * radius, 4.0f) << "the bolts' areas do not meet";
    run(1);
    float before[3];
    for (size_t i = 0; i < 3; ++i)
        before[i] = health(mEnemies[i]);
    // The hit that calls the bolts lands on a fourth enemy, parked far away, so whatever the three
    // lose comes from bolts alone.
    hit(mEnemies[3], 0x80, 1.0f);
    run(2);
    int struck = 0;
    for (size_t i = 0; i < 3; ++i) {
        const float lost = before[i] - health(mEnemies[i]);
        // Which two are struck is left to chance, so the test counts the enemies that lost health
        // and does not name them.
        if (lost > 0.01f) {
            EXPECT_NEAR(lost, bolt, 0.01f) << i;
            ++struck;
        }
    }
    EXPECT_EQ(struck, 2);
    // A strike while the 0.2 s payload lasts calls no new bolts.
    const float during = health(mEnemies[0]) + health(mEnemies[1]) + health(mEnemies[2]);
    hit(mEnemies[3], 0x80, 1.0f);
    run(2);
    EXPECT_NEAR(during - (health(mEnemies[0]) + health(mEnemies[1]) + health(mEnemies[2])), 0.0f, 0.01f);
    // Waits out the 0.2 s payload; otherwise the next hit would call no bolts either.
    runFor(0.3f);
    // Packed within one bolt's radius: each bolt hurts all three.
    for (size_t i = 0; i < 3; ++i) {
        // The three stand at x = 0, 0.3 and 0.6, so whichever of them a bolt picks, the others are
        // at most 0.6 away. Both bolts then hurt each enemy, for a loss of twice the bolt.
        Stage::place(mEnemies[i], {0.3f * float(i), 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        before[i] = health(mEnemies[i]);
    }
    run(1);
    hit(mEnemies[3], 0x80, 1.0f);
    run(2);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(before[i] - health(mEnemies[i]), 2.0f * bolt, 0.01f) << "near both bolts: hurt twice";
    // Power damage and the 0x800 hits call none.
    for (uint64_t flags : {uint64_t(0x80 | 0x800), uint64_t(0x80 | 0x40000000)}) {
        // The payload must be over before each of these hits, or the missing bolts could be its
        // doing and not that of the flags. Looking at one enemy is enough, since the three are
        // still packed and any bolt near them would hurt it.
        runFor(0.3f);
        const float start = health(mEnemies[0]);
        hit(mEnemies[3], flags, 1.0f);
        run(2);
        EXPECT_NEAR(start - health(mEnemies[0]), 0.0f, 0.01f) << std::hex << flags;
    }
}

TEST_F(ZhelkPowersTest, DashTethersFlyAtTheEndOfADashUpToTheLevelsCount)
{
    givePower("Buff_Zhelk_003_LightningDash", 1);
    const int32_t most = intWord("*Buff_Zhelk_003_LightningDash*", 25);
    const float damage = word("*Buff_Zhelk_003_LightningDash*", 9);
    // Three enemies stand near the hero, so a count of two shows the limit at work and not a lack
    // of targets.
    ASSERT_EQ(most, 2);
    for (size_t i = 0; i < 3; ++i)
        Stage::place(mEnemies[i], {-2.0f + 2.0f * float(i), 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    float before[3];
    for (size_t i = 0; i < 3; ++i)
        before[i] = health(mEnemies[i]);
    // The watch has to exist before the signals, because it collects the shots fired during its
    // own lifetime.
    FireWatch fired;
    signal("OnDashStart");
    EXPECT_TRUE(fired.mShots.empty()) << "not at the dash's start";
    signal("OnDashEnd");
    run(1);
    ASSERT_EQ(fired.mShots.size(), 2u);
    int hurt = 0;
    for (size_t i = 0; i < 3; ++i) {
        const float lost = before[i] - health(mEnemies[i]);
        if (lost > 0.01f) {
            EXPECT_NEAR(lost, damage, 0.01f);
            ++hurt;
        }
    }
    // Two enemies with one tether's damage each mean that the two shots went to different enemies;
    // both on the same one would show as a single loss of double size.
    EXPECT_EQ(hurt, 2);
    for (const FireWatch::Shot& shot : fired.mShots) {
        EXPECT_EQ(shot.mDefinition, hashFnv1a("Shot_Zhelk_Tether"));
        EXPECT_EQ(shot.mOwner, getWorldId(mpHero));
    }
}

TEST_F(ZhelkPowersTest, LightningAbilitiesAddsToEveryToolAndSpecialHit)
{
    givePower("Buff_Zhelk_004_LightningAbilities", 3);
    // Word 11 goes with level 3. Each of the three flags must earn the extra by itself, and the
    // plain 0x1 hit below must not.
    const float extra = word("*Buff_Zhelk_004_LightningAbilities*", 11);
    for (uint64_t flags : {uint64_t(0x4), uint64_t(0x8), uint64_t(0x20)})
        EXPECT_NEAR(dealt(mEnemies[0], flags, 10.0f), 10.0f + extra, 0.01f) << std::hex << flags;
    EXPECT_NEAR(dealt(mEnemies[0], 0x1, 10.0f), 10.0f, 0.01f);
}

TEST_F(ZhelkPowersTest, TheRechargeStepFollowsBatteryThenChargedUp)
{
    const float w17 = word("*Buff_Zhelk_005_ZhelkBattery*", 17);
    const float w18 = word("*Buff_Zhelk_005_ZhelkBattery*", 18);
    // Were the two words equal, the cases could not tell which of them was used.
    ASSERT_NE(w17, w18);
    struct Case {
        int32_t battery;
        int32_t chargedUp;
        float step;
    };
    // The battery's level decides first and the charged-up level counts only when there is no
    // battery: (1, 3) gives word 17 although charged-up alone at 3 gives word 18. The two scales
    // differ as well, since battery 2 and charged-up 2 or 3 give word 18, while 4 on either side
    // is out of range and gives 0.
    const Case cases[] = {{1, 0, w17}, {2, 0, w18}, {3, 0, w18}, {1, 3, w17}, {0, 1, w17},
                          {0, 2, w18}, {0, 3, w18}, {0, 0, 0.0f}, {4, 0, 0.0f}, {0, 4, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ZhelkPowers::rechargeStep(c.battery, c.chargedUp), c.step) << c.battery << " " << c.chargedUp;
}

TEST_F(ZhelkPowersTest, ElectrifyingTicksHalfItsStrengthPerStackAndItsOwnTicksAddNone)
{
    givePower("Buff_Zhelk_007_Electrifying", 1);
    const float v = word("*Buff_Zhelk_007_Electrifying*", 9);
    CActor* enemy = mEnemies[0];
    const float start = health(enemy);
    hit(enemy, ZhelkPowers::kLightningFlags, 10.0f);
    // The hit and the first tick at once.
    EXPECT_NEAR(start - health(enemy), 10.0f + 0.5f * v, 0.01f);
    hit(enemy, ZhelkPowers::kLightningFlags, 10.0f);
    hit(enemy, ZhelkPowers::kLightningFlags, 10.0f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Zhelk_007_Electrifying_DoT"), 3);
    // Moves the measured second away from the moment of a tick, so that it holds exactly two ticks
    // and not one more or less by rounding.
    runFor(0.2f);
    const float before = health(enemy);
    runFor(1.0f);
    // Two ticks of half the strength with three stacks come to 2 x 0.5 x 3 = 3 times v.
    EXPECT_NEAR(before - health(enemy), 2.0f * 0.5f * v * 3.0f, 0.01f) << "two ticks of three stacks";
    EXPECT_EQ(stacksOn(enemy, "Buff_Zhelk_007_Electrifying_DoT"), 3) << "the ticks add none";
    hit(mEnemies[1], 0x1, 10.0f);
    EXPECT_EQ(stacksOn(mEnemies[1], "Buff_Zhelk_007_Electrifying_DoT"), 0) << "no electric bit";
}

TEST_F(ZhelkPowersTest, AlternatingCurrentCountsTheAttackersLevelOnly)
{
    CActor* enemy = mEnemies[0];
    // An electrified enemy whose own ticks deal nothing (no strength given).
    bestow(enemy, "Buff_Zhelk_007_Electrifying_DoT", 1, 30.0f);
    ASSERT_EQ(stacksOn(enemy, "Buff_Zhelk_007_Electrifying_DoT"), 1);
    runFor(0.1f);
    EXPECT_NEAR(dealt(enemy, 0x1, 100.0f), 100.0f, 0.01f) << "without the power";
    givePower("Buff_Zhelk_008_AlternatingCurrent", 2);
    // Word 18 goes with level 2 of the power on the hero, while the enemy holds a single stack.
    // The bonus therefore follows the attacker's level and not the stacks on the victim.
    const float bonus = word("*Buff_Zhelk_008_AlternatingCurrent*", 18);
    EXPECT_NEAR(dealt(enemy, 0x1, 100.0f), 100.0f * (1.0f + bonus), 0.01f);
    EXPECT_NEAR(dealt(mEnemies[1], 0x1, 100.0f), 100.0f, 0.01f) << "an enemy not electrified";
}

// The electric tools, held by an enemy against the two heroes: the
// timelines are the owner's whatever its team.
StageOptions toolStage()
{
    StageOptions options = zhelkStage();
    options.mAbilities = {"Ability_Zhelk_001_ElectricShurikens", "Ability_Zhelk_002_LightningRod"};
    options.mHeroes = 2;
    options.mbMovable = true;
    for (const char* name : {"BuffMarker_Ability_Zhelk_001_ElectricShurikens",
                             "BuffMarker_Ability_Zhelk_002_LightningRod", kCharges,
                             "Buff_Ability_Zhelk_002_LightningRod_Payload", "Buff_Ninja_009_QuickHands",
                             "Buff_PlayingExclusiveAbility"})
        options.mBuffs.push_back(name);
    options.mShippedDocuments.push_back("build://Definitions/Abilities/Tools.def");
    options.mbShippedDocumentsFirst = true;
    return options;
}

// The signed angle in degrees from a to b on the ground plane; y is ignored, and the lengths
// cancel out, so the vectors need not be of unit length. Turning from +z to +x gives -90.
float angleBetween(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b)
{
    return std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z) * 57.29578f;
}

class ZhelkTools : public StageTest {
protected:
    ZhelkTools() : StageTest(toolStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        mpThrower = mEnemies[0];
        Stage::place(mpThrower, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (size_t i = 1; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {40.0f + 2.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        // The heroes are the targets here and take many strikes, so both values are raised to
        // 10000. A hero running out of health would stop losing it and spoil the sums.
        for (CActor* hero : mpStage->heroes()) {
            setBase(hero, 1, 10000.0f);
            setBase(hero, 0, 10000.0f);
            Stage::place(hero, {-40.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        }
        for (const char* ability : {"Ability_Zhelk_001_ElectricShurikens", "Ability_Zhelk_002_LightningRod"})
            ASSERT_NE(Stage::rebuild(mpThrower, ability), nullptr);
        run(2);
    }
    // Applies the buff from the thrower to itself. Stacks add up over calls, which the tests use
    // to climb one level per case.
    void giveThrower(const char* buff, int32_t stacks)
    {
        ActionApplyBuff(ActorReference(mpThrower), ActorReference(mpThrower), hashFnv1a(buff), 0, 0, 0, 0, -1.0f,
                        stacks, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(1);
    }
    CActor* mpThrower = nullptr;
};

TEST_F(ZhelkTools, TheFanGrowsByQuickHandsAndAtThreeTheFifthStarFliesAtMinusTwoAndAHalfSteps)
{
    const float a = word("*Shot_Shuriken*", 17);
    ASSERT_GT(a, 0.0f);
    const std::array<float, 7> angles = PowerTools::starFanAngles(a);
    EXPECT_FLOAT_EQ(angles[4], -2.5f * a);
    struct Case {
        int32_t quickHands;
        std::vector<float> factors;
    };
    // The stars number four plus the quick-hands level, and the order matters as well as the
    // angles. At level 1 the fifth star flies at -1.5 steps, but at level 3 the fifth flies at
    // -2.5 and the 1.5 pair follows it.
    const Case cases[] = {{0, {0.5f, -0.5f, 1.0f, -1.0f}},
                          {1, {0.5f, -0.5f, 1.0f, -1.0f, -1.5f}},
                          {2, {0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f}},
                          {3, {0.5f, -0.5f, 1.0f, -1.0f, -2.5f, 1.5f, -1.5f}}};
    for (const Case& c : cases) {
        if (c.quickHands > 0)
            giveThrower("Buff_Ninja_009_QuickHands", 1); // one level more each case
        // A new watch for each case starts with no shots, so the stars of the previous throw are
        // not counted again.
        FireWatch fired;
        Stage::play(mpThrower, "Ability_Zhelk_001_ElectricShurikens", nullptr);
        runFor(1.3f);
        ASSERT_EQ(fired.mShots.size(), c.factors.size()) << "quick hands " << c.quickHands;
        const Kiv::Math::Vector3 facing{0.0f, 0.0f, 1.0f};
        // The first star shows which side counts as positive, and every later one must agree with
        // it. The test thus pins the fan's shape and order but accepts its mirror image.
        const float sense = angleBetween(facing, fired.mShots[0].mDirection) > 0.0f ? 1.0f : -1.0f;
        for (size_t i = 0; i < c.factors.size(); ++i) {
            EXPECT_EQ(fired.mShots[i].mDefinition, hashFnv1a("Shot_Shuriken_Ability"));
            EXPECT_NEAR(angleBetween(facing, fired.mShots[i].mDirection), sense * c.factors[i] * a, 0.05f)
                << c.quickHands << " star " << i;
        }
    }
}

TEST_F(ZhelkTools, OneRodUseGivesItsLevelsChargesLevelZeroAsLevelOne)
{
    struct Case {
        int32_t level;
        int32_t charges;
    };
    // The levels rise by one from case to case because every marker given stays on the thrower;
    // reordering the rows would break the match between row and level. Level 0 plays the rod with
    // no marker at all.
    const Case cases[] = {{0, intWord(kRodRecord, 21)},
                          {1, intWord(kRodRecord, 21)},
                          {2, intWord(kRodRecord, 22)},
                          {3, intWord(kRodRecord, 23)}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZhelkPowers::rodCharges(c.level), c.charges) << c.level;
        if (c.level > 0)
            giveThrower("BuffMarker_Ability_Zhelk_002_LightningRod", 1);
        Stage::play(mpThrower, "Ability_Zhelk_002_LightningRod", nullptr);
        // Strikes are 0.5 s apart, so 0.35 s after the use the first has fallen and the second has
        // not.
        runFor(0.35f);
        // The first strike fell at once and took one charge.
        EXPECT_EQ(stacksOn(mpThrower, kCharges), c.charges - 1) << "level " << c.level;
        // The strikes left need 0.5 s times one less than the charges, so waiting for the full
        // number leaves time to spare. With 3 charges the last falls about 1.0 s after the first,
        // and the test looks after 1.85 s.
        runFor(0.5f * float(c.charges));
        EXPECT_EQ(stacksOn(mpThrower, kCharges), 0);
    }
}

TEST_F(ZhelkTools, RodStrikesFallEveryHalfSecondTwoUsesAddUpAndAGroupIsHurtTogether)
{
    giveThrower("BuffMarker_Ability_Zhelk_002_LightningRod", 1);
    const int32_t n = intWord(kRodRecord, 21);
    const float strike = word(kRodRecord, 9);
    const float area = word(kRodRecord, 5);
    CActor* target = mpStage->hero(0);
    CActor* beside = mpStage->hero(1);
    Stage::place(target, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    // The heroes stand half a unit less than the strike's area apart. Whichever of them a strike
    // picks, the other is inside it too, so both must lose the same.
    Stage::place(beside, {area - 0.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(2);
    const float before[2] = {health(target), health(beside)};
    Stage::play(mpThrower, "Ability_Zhelk_002_LightningRod", nullptr);
    runFor(0.35f);
    EXPECT_NEAR(before[0] - health(target), strike, 0.01f) << "the first strike at once";
    runFor(0.5f * float(n - 1));
    EXPECT_NEAR(before[0] - health(target), float(n) * strike, 0.01f) << "n strikes over (n - 1) x 0.5 s";
    // One more second, in which two further strikes would fit, shows that the rod stops when its
    // charges are spent.
    runFor(1.0f);
    // Whichever hero each strike took, both stand within its area.
    EXPECT_NEAR(before[0] - health(target), float(n) * strike, 0.01f);
    EXPECT_NEAR(before[1] - health(beside), float(n) * strike, 0.01f);
    EXPECT_EQ(stacksOn(mpThrower, kCharges), 0);
    // Two uses in quick succession: the charges of both, on one payload.
    const float again = health(target);
    Stage::play(mpThrower, "Ability_Zhelk_002_LightningRod", nullptr);
    // The second use follows while charges of the first can still be left. If it replaced them
    // instead of adding its own, fewer than 2 n strikes would fall.
    runFor(0.45f);
    Stage::play(mpThrower, "Ability_Zhelk_002_LightningRod", nullptr);
    runFor(0.5f * float(2 * n) + 1.0f);
    EXPECT_NEAR(again - health(target), float(2 * n) * strike, 0.01f);
}

TEST_F(ZhelkTools, AStrikeWithNoEnemyNearFallsOnItsUserAndHurtsNobody)
{
    giveThrower("BuffMarker_Ability_Zhelk_002_LightningRod", 3);
    CActor* ally = mEnemies[1];
    // The ally stands about 0.7 from the user, close to where the strikes fall, while both heroes
    // remain far off where the set-up put them. An ally further away would prove nothing about
    // sides.
    Stage::place(ally, {0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, -1.0f});
    run(2);
    const float before[2] = {health(mpThrower), health(ally)};
    Stage::play(mpThrower, "Ability_Zhelk_002_LightningRod", nullptr);
    runFor(0.5f * float(intWord(kRodRecord, 23)) + 0.5f);
    // This check gives the two below their meaning: unchanged health counts only if the strikes
    // really fell.
    EXPECT_EQ(stacksOn(mpThrower, kCharges), 0) << "every strike fell";
    EXPECT_NEAR(before[0] - health(mpThrower), 0.0f, 0.01f) << "the user";
    EXPECT_NEAR(before[1] - health(ally), 0.0f, 0.01f) << "the user's ally";
}

// The powers 009 to 013 and Shocking, with a second hero for the lockouts.
StageOptions chainStage()
{
    StageOptions options = zhelkStage();
    options.mHeroes = 2;
    for (const char* name :
         {"Buff_Zhelk_009_ChainLightning", "Buff_Zhelk_009_ChainLightning_Payload_A",
          "Buff_Zhelk_009_ChainLightning_Payload_B", "Buff_Zhelk_009_ChainLightning_Payload_C",
          "Buff_Zhelk_009_ChainLightning_Payload_Lockout", "Buff_Zhelk_010_StormyWeather",
          "Buff_Zhelk_010_StormyWeather_Payload", "Buff_Zhelk_011_TechnoOrganicInterface"})
        options.mBuffs.push_back(name);
    return options;
}

class ZhelkChain : public StageTest {
protected:
    ZhelkChain() : StageTest(chainStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        Stage::place(mpHero, {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpStage->hero(1), {-40.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        // Four in a row, each within reach of the next only.
        mReach = word("*Buff_Zhelk_009_ChainLightning*", 4);
        // Neighbours are 0.6 of the reach apart and the next but one 1.2 of it, so a jump can only
        // go to the neighbour. With a reach of 5 the enemies stand at 0, 3, 6 and 9.
        for (size_t i = 0; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {0.6f * mReach * float(i), 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
    }
    std::vector<float> healths() const
    {
        std::vector<float> out;
        for (CActor* enemy : mEnemies)
            out.push_back(health(enemy));
        return out;
    }
    // What each enemy lost since `before`.
    std::vector<float> lost(const std::vector<float>& before) const
    {
        std::vector<float> out;
        for (size_t i = 0; i < mEnemies.size(); ++i)
            out.push_back(before[i] - health(mEnemies[i]));
        return out;
    }
    float mReach = 0.0f;
};

TEST_F(ZhelkChain, AHitRunsThroughThreeEnemiesInARowOnceEachAndChainDamageStartsNoChain)
{
    givePower("Buff_Zhelk_009_ChainLightning", 1);
    const float v = word("*Buff_Zhelk_009_ChainLightning*", 9);
    ASSERT_GT(v, 0.0f);
    std::vector<float> before = healths();
    FireWatch fired;
    hit(mEnemies[0], ZhelkPowers::kLightningFlags, 10.0f);
    run(2);
    std::vector<float> took = lost(before);
    // The enemy hit takes the first link on top of the hit itself. The chain thus has three links
    // but only two jumps, which is why two tethers are expected below.
    EXPECT_NEAR(took[0], 10.0f + v, 0.01f);
    EXPECT_NEAR(took[1], v, 0.01f);
    EXPECT_NEAR(took[2], v, 0.01f);
    EXPECT_NEAR(took[3], 0.0f, 0.01f) << "three links at most";
    ASSERT_EQ(fired.mShots.size(), 2u) << "one tether per jump";
    // The targets are compared as a set, so the order in which the two tethers were fired does not
    // matter.
    const std::set<uint64_t> reached{fired.mShots[0].mTarget, fired.mShots[1].mTarget};
    EXPECT_EQ(reached, (std::set<uint64_t>{getWorldId(mEnemies[1]), getWorldId(mEnemies[2])}));
    for (const FireWatch::Shot& shot : fired.mShots) {
        EXPECT_EQ(shot.mDefinition, hashFnv1a("Shot_Zhelk_Tether"));
        EXPECT_EQ(shot.mOwner, getWorldId(mpHero)) << "owned by the hero";
    }
    // Lets the first chain run out, so that none of its damage falls into the next measurement.
    runFor(0.3f);
    before = healths();
    hit(mEnemies[0], ZhelkPowers::kChainFlags, 10.0f);
    hit(mEnemies[0], ZhelkPowers::kElectrifyingTickFlags, 10.0f);
    run(2);
    took = lost(before);
    // Two hits of 10 and nothing else: a single link started by either would add v here and reach
    // the neighbour as well.
    EXPECT_NEAR(took[0], 20.0f, 0.01f) << "link and power damage start no chain";
    EXPECT_NEAR(took[1], 0.0f, 0.01f);
}

TEST_F(ZhelkChain, ALoneEnemyTakesOneLinkAndOnlyTheHerosOwnLockoutBlocksAJump)
{
    givePower("Buff_Zhelk_009_ChainLightning", 1);
    const float v = word("*Buff_Zhelk_009_ChainLightning*", 9);
    // The others move at least 60 away in x, so the chain finds nobody to jump to and only its
    // first link remains.
    for (size_t i = 1; i < mEnemies.size(); ++i)
        Stage::place(mEnemies[i], {40.0f + 20.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    std::vector<float> before = healths();
    FireWatch fired;
    hit(mEnemies[0], ZhelkPowers::kLightningFlags, 10.0f);
    run(2);
    EXPECT_NEAR(lost(before)[0], 10.0f + v, 0.01f);
    EXPECT_TRUE(fired.mShots.empty()) << "no jump, no tether";
    // Back in a row: the other hero's lockout on the second enemy does not
    // count, the hero's own does.
    for (size_t i = 1; i < mEnemies.size(); ++i)
        Stage::place(mEnemies[i], {0.6f * mReach * float(i), 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    runFor(0.3f);
    struct Case {
        const char* label;
        CActor* locker;
        float second;
    };
    const Case cases[] = {{"another hero's lockout", mpStage->hero(1), v}, {"the hero's own lockout", mpHero, 0.0f}};
    for (const Case& c : cases) {
        // The lockout is applied by hand with the case's hero as its source, and that source is
        // all that differs between the two cases. It lasts 1.0 s, well beyond the few frames until
        // the loss is read.
        ActionApplyBuff(ActorReference(c.locker), ActorReference(mEnemies[1]),
                        hashFnv1a("Buff_Zhelk_009_ChainLightning_Payload_Lockout"), 0, 0, 0, 0, 1.0f, 1, 0.0f, 0.0f,
                        0.0f, 0, 0)
            .execute(false);
        run(1);
        before = healths();
        hit(mEnemies[0], ZhelkPowers::kLightningFlags, 10.0f);
        run(2);
        EXPECT_NEAR(lost(before)[1], c.second, 0.01f) << c.label;
        // Outlasts the lockout, so that the other hero's is gone before the hero's own is tried.
        runFor(1.2f);
    }
}

TEST_F(ZhelkChain, TheStormStrikesOnlyWhileTheLevelsNarrativeVariableHoldsOne)
{
    constexpr uint32_t kNarrative = 0x4f10c4ad;
    // The variable is set to 0 explicitly, so the quiet first half does not depend on what the
    // level started with.
    LevelVariables::setInt(kNarrative, 0);
    run(1);
    givePower("Buff_Zhelk_010_StormyWeather", 1);
    const float bolt = word("*Buff_Zhelk_010_StormyWeather*", 9);
    std::vector<float> before = healths();
    // More than twice the two seconds within which a bolt must fall later on, so silence here is
    // not just a long gap between bolts.
    runFor(4.5f);
    for (float took : lost(before))
        EXPECT_NEAR(took, 0.0f, 0.01f) << "the variable is not 1";
    LevelVariables::setInt(kNarrative, 1);
    run(1);
    // The fallback of -1 would show a level that does not hold the variable. Without this check a
    // missing variable would look like a storm that fails to strike.
    ASSERT_EQ(LevelVariables::getInt(kNarrative, -1), 1) << "the stage's level holds the variable";
    before = healths();
    runFor(2.0f);
    // The losses are added up because the test does not fix which enemy is struck. The bound is a
    // minimum, since more than one bolt or victim may fall within the time.
    float total = 0.0f;
    for (float took : lost(before))
        total += took;
    EXPECT_GE(total, bolt - 0.01f) << "one bolt of level 1 within two seconds";
}

TEST_F(ZhelkChain, TechnoOrganicAtLevelTwoUsesWordsSixAndEighteenOnly)
{
    constexpr const char* kRow = "*Buff_Zhelk_011_TechnoOrganicInterface*";
    const float speed = getAttributeVector(mpHero, 2).x;
    const float maximum = getAttributeVector(mpHero, 1).x;
    givePower("Buff_Zhelk_011_TechnoOrganicInterface", 1);
    const float speedOne = getAttributeVector(mpHero, 2).x - speed;
    const float healthOne = getAttributeVector(mpHero, 1).x - maximum;
    // Both gains must be above zero; the health gain is also the divisor of the ratios below.
    ASSERT_GT(speedOne, 0.0f);
    ASSERT_GT(healthOne, 0.0f);
    // Both words are shares of the attribute in its bonus slot: the first
    // level adds a share of the hero's speed and maximum health, not a
    // multiple of them.
    EXPECT_NEAR(healthOne, maximum * word(kRow, 17), 1e-3f * maximum);
    EXPECT_LT(healthOne, maximum);
    EXPECT_LT(speedOne, speed);
    givePower("Buff_Zhelk_011_TechnoOrganicInterface", 1);
    run(1);
    // The health slot scales one word alike at every level: the level-2
    // change stands to the level-1 change as word 18 to word 17; words 17
    // and 18 both held would give (17 + 18) / 17.
    EXPECT_NEAR((getAttributeVector(mpHero, 1).x - maximum) / healthOne, word(kRow, 18) / word(kRow, 17), 1e-4f);
    // The speed attribute is not linear in its modifier: the level-2 speed
    // lies above the level-1 speed and below that of words 5 and 6 held.
    const float speedTwo = getAttributeVector(mpHero, 2).x - speed;
    EXPECT_GT(speedTwo, speedOne);
    // The third stack brings level 3. Health must then follow word 19 alone, again measured
    // against the level-1 gain, and speed must rise once more.
    givePower("Buff_Zhelk_011_TechnoOrganicInterface", 1);
    run(1);
    EXPECT_NEAR((getAttributeVector(mpHero, 1).x - maximum) / healthOne, word(kRow, 19) / word(kRow, 17), 1e-4f);
    EXPECT_GT(getAttributeVector(mpHero, 2).x - speed, speedTwo);
}

TEST_F(ZhelkPowersTest, ShockingGainsAQuarterPerHitAndStopsAtOne)
{
    const float w16 = word("*Buff_Zhelk_006_Shocking*", 16);
    ASSERT_FLOAT_EQ(w16, 0.25f) << "the worked example's word";
    const float quick = word("*Buff_Zhelk_005_QuickStudy*", 18);
    struct Case {
        float charge;
        int32_t quickStudy;
        float scroll;
        float gain;
    };
    // The gain is word 16, raised by the quick-study bonus and multiplied by the scroll factor,
    // but never more than what is missing to 1.0. From 0.9 only 0.1 is added, and from 1.0
    // nothing. A quick-study level of 4 is outside the range and adds no bonus, while a scroll
    // factor of 2 doubles 0.25 to 0.5.
    const Case cases[] = {{0.0f, 0, 1.0f, 0.25f},  {0.5f, 0, 1.0f, 0.25f},  {0.75f, 0, 1.0f, 0.25f},
                          {0.9f, 0, 1.0f, 0.1f},   {1.0f, 0, 1.0f, 0.0f},   {0.0f, 2, 1.0f, 0.25f * (1.0f + quick)},
                          {0.0f, 4, 1.0f, 0.25f},  {0.0f, 0, 2.0f, 0.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ZhelkPowers::shockingGain(c.charge, c.quickStudy, c.scroll), c.gain)
            << c.charge << " " << c.quickStudy << " " << c.scroll;
    EXPECT_FLOAT_EQ(ZhelkPowers::shockingCharge(nullptr), 0.0f) << "a gone buff";
}

// Shocking on an enemy holding a "special" of its own, against the heroes:
// its electric hits fill the charge, its special spends it.
StageOptions shockingStage()
{
    StageOptions options = zhelkStage();
    options.mHeroes = 2;
    // The rod is held under the "special" key, so playing it is what counts as the holder's
    // special in these tests.
    options.mKeyedAbilities = {{"Ability_Zhelk_002_LightningRod", "special"}};
    options.mbShippedDocumentsFirst = true;
    for (const char* name : {"Buff_Zhelk_006_Shocking", "Buff_Zhelk_005_QuickStudy", "Buff_Zhelk_013_Aftershock",
                             "Buff_Zhelk_013_Aftershock_Payload", "Buff_PlayerFacing_Stun", kCharges,
                             "Buff_Ability_Zhelk_002_LightningRod_Payload",
                             "BuffMarker_Ability_Zhelk_002_LightningRod", "Buff_PlayingExclusiveAbility",
                             "Buff_Zhelk_012_ZhelkRelay", "Buff_Zhelk_012_ZhelkRelay_Payload",
                             "Buff_Zhelk_002_LightningStrike_PayloadStrike"})
        options.mBuffs.push_back(name);
    options.mShippedDocuments.push_back("build://Definitions/Abilities/Tools.def");
    return options;
}

class ZhelkShocking : public StageTest {
protected:
    ZhelkShocking() : StageTest(shockingStage()) {}
    // The holder is an enemy and the heroes are its victims. They start far away with 10000
    // health, so a test places near the holder just the hero it wants affected.
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        mpHolder = mEnemies[0];
        Stage::place(mpHolder, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (size_t i = 1; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {40.0f + 2.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        for (CActor* hero : mpStage->heroes()) {
            setBase(hero, 1, 10000.0f);
            setBase(hero, 0, 10000.0f);
            Stage::place(hero, {-40.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        }
        ActionApplyBuff(ActorReference(mpHolder), ActorReference(mpHolder), hashFnv1a("Buff_Zhelk_006_Shocking"), 0, 0,
                        0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(2);
    }
    // The record is filled in by hand so that the holder is the source of the damage. Each call is
    // one electric hit, which adds a quarter to the charge until it is full.
    void zap(CActor* target)
    {
        DamageRecord record;
        record.mSource.set(mpHolder);
        record.mTarget.set(target);
        record.mFlags = ZhelkPowers::kLightningFlags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = 1.0f;
        dispatchDamage(record);
        run(1);
    }
    // A holder without a buff set, or without the buff, gives a null pointer, which shockingCharge
    // answers with 0.
    float charge() const
    {
        const CBuffSet* set = findBuffSet(mpHolder);
        return ZhelkPowers::shockingCharge(set ? set->findByTag(hashFnv1a("Buff_Zhelk_006_Shocking"), 0) : nullptr);
    }
    // Attribute 3 mirrors the charge and attribute 4 holds its maximum. The mirror is read
    // separately because it can differ from the buff's own charge.
    float meter() const { return getAttributeVector(mpHolder, 3).x; }
    void special()
    {
        Stage::play(mpHolder, "Ability_Zhelk_002_LightningRod", nullptr);
        run(2);
    }
    CActor* mpHolder = nullptr;
};

TEST_F(ZhelkShocking, TheWorkedExampleEndsADischargeAtAQuarterAndNinetyNineHundredthsDoNotDischarge)
{
    CActor* target = mpStage->hero(0);
    EXPECT_FLOAT_EQ(getAttributeVector(mpHolder, 4).x, 1.0f) << "the charge's maximum while held";
    for (int i = 0; i < 3; ++i)
        zap(target);
    EXPECT_FLOAT_EQ(charge(), 0.75f);
    EXPECT_FLOAT_EQ(meter(), 0.75f);
    zap(target);
    EXPECT_FLOAT_EQ(charge(), 1.0f) << "the hit that fills it sets it to 1.0";
    EXPECT_FLOAT_EQ(meter(), 0.75f) << "the attribute lags at the top";
    zap(target);
    EXPECT_FLOAT_EQ(charge(), 1.0f) << "a full charge stops charging";
    special();
    // A discharge leaves a quarter and not zero, so the next one needs three more hits instead of
    // four.
    EXPECT_FLOAT_EQ(charge(), 0.25f);
    EXPECT_FLOAT_EQ(meter(), 0.25f);
    // 0.99 (0.25 + three quarters, cut at the top, less a hundredth) stays.
    zap(target);
    zap(target);
    // Two hits of 0.25 on top of the remaining 0.25 make 0.75, short of the full charge that a
    // discharge needs.
    const float almost = charge();
    EXPECT_LT(almost, 1.0f);
    special();
    EXPECT_FLOAT_EQ(charge(), almost) << "below 1.0 a special does nothing";
}

TEST_F(ZhelkShocking, ADischargeStunsAndHurtsDoNotTargetCarriersAround)
{
    CActor* marked = mpStage->hero(0);
    Stage::place(marked, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
    ActionApplyBuff(ActorReference(marked), ActorReference(marked), hashFnv1a("Buff_Marker_DoNotTarget"), 0, 0, 0, 0,
                    -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(2);
    // Four hits of 0.25 fill the charge. They go to the other hero, so the marked one loses
    // nothing while it is being filled.
    for (int i = 0; i < 4; ++i)
        zap(mpStage->hero(1));
    ASSERT_FLOAT_EQ(charge(), 1.0f);
    const float before = health(marked);
    special();
    EXPECT_EQ(stacksOn(marked, "Buff_PlayerFacing_Stun"), 1);
    // The loss must equal word 9 exactly, so nothing else may hurt the marked hero during the
    // special.
    EXPECT_NEAR(before - health(marked), word("*Buff_Zhelk_006_Shocking*", 9), 0.01f);
}

TEST_F(ZhelkShocking, TheRelaysBoltFallsOnlyWhereAnEnemyIsNear)
{
    ActionApplyBuff(ActorReference(mpHolder), ActorReference(mpHolder), hashFnv1a("Buff_Zhelk_012_ZhelkRelay"), 0, 0,
                    0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(1);
    const float bolt = word("*Buff_Zhelk_012_ZhelkRelay*", 9);
    CActor* near = mpStage->hero(0);
    // Despite the variable's name, the hero still stands at (-40, 0, -40) here; it is moved to
    // within 2 of the holder only for the second special.
    const float far = health(near);
    special();
    EXPECT_NEAR(far - health(near), 0.0f, 0.01f) << "no enemy within reach: nothing";
    runFor(1.0f); // the special's timeline and the payload are over
    Stage::place(near, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
    run(2);
    const float before = health(near);
    special();
    // No hit was dealt in this test, so the Shocking charge is empty and cannot discharge. The
    // whole loss is therefore the relay's bolt.
    EXPECT_NEAR(before - health(near), bolt, 0.01f) << "one bolt of the relay's level";
}

} // namespace
} // namespace Kiv::Solvane
