// The water family on the enemy stage, with the shipped tuning rows and
// descriptors: the damage chain and what it sets off, the torrential boost
// and its gate, the splash, Pressure nozzle's elite test, frost and the
// freeze that comes only with a fresh frost status, the freeze aura, and the
// frost duration and splash share at the levels outside 1 to 3; the still
// waters charge with High tide, the rain powers; the two tools (the sweep
// and the ride on a wave) played by a hero.
#include "Common/Behaviors/Powers/Powers_Water.h"
#include "Common/Helpers/HeroAbilities.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

constexpr const char* kFrostStatus = "Buff_PlayerFacing_Frost";
constexpr const char* kStun = "Buff_PlayerFacing_Stun";
// Both Torrential strike and Torrential rain add their stacks to this one buff, so the tests of
// either power count it under this name.
constexpr const char* kBoost = "Buff_Water_002_TorrentialStrike_Payload";

// toolStage and rainStage start from this list through waterStage and append their own names, so
// an entry added here reaches all three stages.
const char* const kWaterBuffs[] = {
    "Buff_Water_DamageFX", "Buff_Water_001_WaterAttacks", "Buff_Water_002_TorrentialStrike",
    "Buff_Water_002_TorrentialStrike_PayloadTrigger", "Buff_Water_002_TorrentialStrike_Payload",
    "Buff_Water_003_WaterDash", "Buff_Water_004_WaterAbilities", "Buff_Water_005_SplashDamage",
    "Buff_Water_SplashDamage_Payload", "Buff_Water_006_Dilution", "Buff_Water_007_WhenitRains",
    "Buff_Water_008_PressureNozzle", "Buff_Water_009_Frost", "Buff_Water_010_Freeze", "Buff_Water_010_Freeze_Aura",
    "Buff_Water_011_FlashFreeze", "Buff_PowerCountTracker_Water", "Buff_Effect_Primary", "Buff_Effect_Strike",
    "Buff_Effect_Dash", "Buff_Effect_Special", "Buff_Effect_Tool", "Buff_PlayerFacing_Frost",
    "Buff_PlayerFacing_Stun", "Buff_Miniboss", "Buff_Marker_DoNotTarget",
    "Buff_PermaUpgrade_Combat_015_StickySubstances", "Buff_Astral_021_EternalDarkness",
};

// Returned by value, so a caller can append buffs and abilities to its own copy without touching
// what the other fixtures get.
StageOptions waterStage()
{
    StageOptions options;
    for (const char* name : kWaterBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Powers/Water.def", "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    return options;
}

// Expected values are mostly read from the shipped rows by word index instead of being written as
// numbers, so retuning a row moves the expectation with it. What the tests pin down is which word
// belongs to which level and how the words combine.
class WaterPowersTest : public StageTest {
protected:
    // The argument lets a derived fixture hand in a larger stage, while tests that use this class
    // directly get waterStage.
    explicit WaterPowersTest(const StageOptions& options = waterStage()) : StageTest(options) {}
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function, not from this
        // one. The check after it keeps the lines below from using a hero or enemies that were
        // never made.
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        // Guards against passing for nothing: with missing rows a word would read 0, and an
        // expectation such as 10 + extra would hold even if the power did nothing.
        ASSERT_GT(word("*Buff_Water_001_WaterAttacks*", 9), 0.0f) << "the shipped water rows";
        // The hero stands at the origin and faces +Z, so an enemy's coordinates in the tests are
        // also its offset from the hero, and a positive z means ahead.
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        park();
    }
    // Every enemy far from the hero and from each other.
    void park()
    {
        // Index 0 lands at x 60 and index 3 at x 120, all at z 60, which leaves 20 between
        // neighbours and about 85 from the hero to the nearest one.
        for (size_t i = 0; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {60.0f + 20.0f * float(i), 0.0f, 60.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
    }
    // Returns the whole loss by the time hit returns, so extra damage that a power adds in the
    // same chain is counted together with the hit itself. As it compares with the health just
    // before, an enemy already wounded by earlier cases gives the same answer.
    float dealt(CActor* enemy, uint64_t flags, float amount)
    {
        const float before = health(enemy);
        hit(enemy, flags, amount);
        return before - health(enemy);
    }
    // For damage that does not come from one direct hit, such as bursts, pulses and splashes: the
    // caller saves the health first, lets time pass, then asks for the difference.
    float lost(CActor* enemy, float before) const { return before - health(enemy); }
    // The step after the event gives buffs that listen for it a chance to act, so a caller can
    // read stacks and health straight away.
    void signal(const char* event)
    {
        ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a(event), 0, 0, 0, 0).execute(false);
        run(1);
    }
};

TEST_F(WaterPowersTest, WaterAttacksAddsItsWordToPrimaryHitsOnlyAndItsOwnDamageFreezesButNeverRepeats)
{
    givePower("Buff_Water_001_WaterAttacks", 2);
    // Word 10 because the power is held at level 2; level 1 would read word 9, the one that SetUp
    // checks.
    const float extra = word("*Buff_Water_001_WaterAttacks*", 10);
    struct Case {
        uint64_t flags;
        float expected;
    };
    // The cases isolate one bit at a time. The flags 0x81 hold bit 0 and bit 7, and the extra must
    // come once, not once per bit. The two excluded bits are paired with bit 0 to show that they
    // win over it.
    const Case cases[] = {
        {0x1, 10.0f + extra},                     // a primary hit
        {0x81, 10.0f + extra},                    // a primary strike is a primary hit too
        {WaterPowers::kPowerFlags, 10.0f},        // the power's own damage: no bit 0
        {0x1 | 0x40000000, 10.0f},                // excluded power bit
        {0x1 | 0x800, 10.0f},                     // excluded rain bit
        {0x8, 10.0f},                             // ability damage
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dealt(mEnemies[0], c.flags, 10.0f), c.expected, kDelta) << std::hex << c.flags;
    // Its extra damage carries the water bit: Frost answers it.
    givePower("Buff_Water_009_Frost", 1);
    // Enemy 1 has not been touched by the loop above, so this zero is a clean start for the frost
    // check.
    EXPECT_EQ(stacksOn(mEnemies[1], kFrostStatus), 0);
    // The hit itself has bit 0 and no water bit, so a frost stack can come only from the extra
    // damage that Water attacks adds.
    hit(mEnemies[1], 0x1, 10.0f);
    EXPECT_EQ(stacksOn(mEnemies[1], kFrostStatus), 1) << "the chain's water damage set Frost off";
    EXPECT_EQ(stacksOn(mEnemies[1], "Buff_Water_DamageFX"), 0) << "the hit effect leaves nothing behind";
}

TEST_F(WaterPowersTest, OneStrikeOnThreeEnemiesAddsOneBoostStackAndTheBoostScalesByLevelWord)
{
    givePower("Buff_Water_002_TorrentialStrike", 2);
    const float perStack = word("*Buff_Water_002_TorrentialStrike*", 2);
    const float seconds = word("*Buff_Water_002_TorrentialStrike*", 12);
    ASSERT_GT(perStack, 0.0f);
    // Read after the power is given but before a strike, so later differences show the boost
    // stacks alone.
    const float base = getAttributeVector(mpHero, 38).x;
    // One strike that lands on three enemies within the same frame.
    for (size_t i = 0; i < 3; ++i) {
        // The records are dispatched directly with no step between them, which puts all three in
        // the same instant. Steps in between could let the gate's 0.1 s run down and would no
        // longer test one strike.
        DamageRecord record;
        record.mSource.set(mpHero);
        record.mTarget.set(mEnemies[i]);
        record.mFlags = 0x81;
        record.mBaseAmount[0] = record.mBaseAmount[1] = 5.0f;
        dispatchDamage(record);
    }
    run(1);
    EXPECT_EQ(stacksOn(mpHero, kBoost), 1) << "the gate lets one stack through per strike";
    // Two more strikes, each after the gate's 0.1 s.
    for (int i = 0; i < 2; ++i) {
        // 0.15 s is just past the gate, so each of the two strikes gets its stack through: 1 + 1 +
        // 1 = 3.
        runFor(0.15f);
        hit(mEnemies[0], 0x81, 5.0f);
    }
    EXPECT_EQ(stacksOn(mpHero, kBoost), 3);
    EXPECT_NEAR(getAttributeVector(mpHero, 38).x - base, 3.0f * perStack, 1e-4f) << "3 x word 2 at level 2";
    // Ordinary primary hits keep it alive past its duration; without them
    // it runs out.
    for (int i = 0; i < 3; ++i) {
        // Each gap is 0.6 of the duration, so the boost is still alive at each hit, but the three
        // gaps add up to 1.8 durations. It survives only if the hits restart the time. The flags
        // lack bit 7, so the stacks stay at 3.
        runFor(0.6f * seconds);
        hit(mEnemies[0], 0x1, 5.0f);
    }
    EXPECT_EQ(stacksOn(mpHero, kBoost), 3);
    // Counted from the last hit, which restarted the time, so one full duration plus a little
    // slack is enough. All three stacks go together.
    runFor(seconds + 0.1f);
    EXPECT_EQ(stacksOn(mpHero, kBoost), 0);
    EXPECT_NEAR(getAttributeVector(mpHero, 38).x, base, 1e-4f);
}

TEST_F(WaterPowersTest, AHitOfAHundredSplashesItsShareOnTheEnemysNeighboursAndASplashNeverSplashes)
{
    givePower("Buff_Water_005_SplashDamage", 1);
    const float radius = word("*Buff_Water_005_SplashDamage*", 4);
    const float share = word("*Buff_Water_005_SplashDamage*", 17);
    // A radius of 0 would put the four enemies on one spot and make the distances below
    // meaningless.
    ASSERT_GT(radius, 1.0f);
    // Three enemies close together, the fourth outside the splash.
    Stage::place(mEnemies[0], {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
    // Distances from the struck enemy are 0.5 radius for the two neighbours and 2 radii for the
    // fourth. A neighbour that splashed in turn would reach the struck enemy, 0.5 radius away, so
    // a second splash would show up as more than 100 lost there.
    Stage::place(mEnemies[1], {0.5f * radius, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[2], {-0.5f * radius, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[3], {2.0f * radius, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    float before[4];
    for (size_t i = 0; i < 4; ++i)
        before[i] = health(mEnemies[i]);
    hit(mEnemies[0], WaterPowers::kWaterBit, 100.0f);
    // Two steps rather than one, so that a splash answering a splash a step later would be caught
    // as well.
    run(2);
    EXPECT_NEAR(lost(mEnemies[0], before[0]), 100.0f, kDelta) << "the enemy hit is not splashed";
    // At level 1 the share is word 17; with a share of 0.25, for example, a hit of 100 costs each
    // neighbour 25.
    EXPECT_NEAR(lost(mEnemies[1], before[1]), 100.0f * share, kDelta) << "one splash, never a second";
    EXPECT_NEAR(lost(mEnemies[2], before[2]), 100.0f * share, kDelta);
    EXPECT_NEAR(lost(mEnemies[3], before[3]), 0.0f, kDelta) << "outside word 4";
    // Damage without the water bit splashes nothing.
    hit(mEnemies[0], 0x1, 100.0f);
    run(2);
    // The saved health still dates from before the first hit, so an unchanged total means that the
    // second hit added nothing.
    EXPECT_NEAR(lost(mEnemies[1], before[1]), 100.0f * share, kDelta);
}

TEST_F(WaterPowersTest, PressureNozzleFavoursKindTwoEntriesAndListedMinibossesOnly)
{
    givePower("Buff_Water_008_PressureNozzle", 1);
    const float bonus = word("*Buff_Water_008_PressureNozzle*", 9);
    ASSERT_GT(bonus, 0.0f);
    // Notes whether the stage has an enemy for which the two halves of the elite test disagree.
    // Without one the miniboss rule is checked less sharply, which is logged and does not fail the
    // test.
    bool sawListedWithoutKindTwo = false;
    for (CActor* enemy : mEnemies) {
        const bool kindTwo = ActorHelpers::definitionHasTag(enemy, 2);
        const bool listed = ActorHelpers::definitionTagCount(enemy) > 0;
        EXPECT_EQ(WaterPowers::isElite(enemy), kindTwo);
        // The bonus is a share of the hit, so 10 damage becomes 10 x (1 + word 9) on an elite and
        // stays 10 on others. This is measured before the miniboss buff is put on, so the
        // definition alone decides.
        const float expected = kindTwo ? 10.0f * (1.0f + bonus) : 10.0f;
        EXPECT_NEAR(dealt(enemy, 0x1, 10.0f), expected, kDelta);
        // A miniboss counts once its definition lists anything at all.
        bestow(enemy, "Buff_Miniboss", 1, -1.0f);
        // Three outcomes: an enemy with kind 2 was elite already and stays so, one with other
        // entries becomes elite through the buff, and one with an empty list stays ordinary even
        // as a miniboss.
        EXPECT_EQ(WaterPowers::isElite(enemy), kindTwo || listed);
        sawListedWithoutKindTwo = sawListedWithoutKindTwo || (listed && !kindTwo);
    }
    // Callers may pass no actor at all; the answer is then false.
    EXPECT_FALSE(WaterPowers::isElite(nullptr));
    // The power bit is excluded.
    EXPECT_NEAR(dealt(mEnemies[kElite1], 0x40000001, 10.0f), 10.0f, kDelta);
    if (!sawListedWithoutKindTwo)
        GTEST_LOG_(INFO) << "no stage enemy lists entries without kind 2";
}

TEST_F(WaterPowersTest, FrostFreezesOnlyWhenAFreshStatusStarts)
{
    // Both powers are needed: Frost puts the status on the enemy, and Flash freeze answers the
    // start of that status with the stun.
    givePower("Buff_Water_009_Frost", 1);
    givePower("Buff_Water_011_FlashFreeze", 1);
    const float frost = WaterPowers::frostDuration(mpHero);
    const float stun = word("*Buff_Water_011_FlashFreeze*", 13);
    ASSERT_NEAR(frost, word("*Buff_Water_009_Frost*", 12), 1e-5f) << "no sticky substances, no darkness";
    // The second hit below must fall in the gap after the stun has ended and before the frost has.
    // If the stun lasted nearly as long as the frost, that hit would start a fresh status and the
    // test would check nothing.
    ASSERT_LT(stun + 0.2f, frost);
    CActor* enemy = mEnemies[0];
    hit(enemy, WaterPowers::kWaterBit, 5.0f);
    EXPECT_EQ(stacksOn(enemy, kFrostStatus), 1);
    EXPECT_EQ(stacksOn(enemy, kStun), 1) << "a fresh frost status freezes";
    runFor(stun + 0.1f);
    EXPECT_EQ(stacksOn(enemy, kStun), 0);
    // The wait that follows is counted from this hit and is longer than a full frost, so it is
    // long enough whether or not the hit restarted the status.
    hit(enemy, WaterPowers::kWaterBit, 5.0f);
    EXPECT_EQ(stacksOn(enemy, kFrostStatus), 1);
    EXPECT_EQ(stacksOn(enemy, kStun), 0) << "a second water hit while frosted never refreezes";
    // Once the status ran out, the next water hit freezes again.
    runFor(frost + 0.2f);
    EXPECT_EQ(stacksOn(enemy, kFrostStatus), 0);
    hit(enemy, WaterPowers::kWaterBit, 5.0f);
    // Shows that the zero above came from the status still being there and not from Flash freeze
    // being used up.
    EXPECT_EQ(stacksOn(enemy, kStun), 1);
    // Power damage with bit 30 puts no frost.
    hit(mEnemies[1], WaterPowers::kWaterBit | 0x40000000, 5.0f);
    EXPECT_EQ(stacksOn(mEnemies[1], kFrostStatus), 0);
}

TEST_F(WaterPowersTest, TheFreezeAuraFrostsNearEnemiesEveryPeriodAndASecondPickEndsItUntilTheNextEncounter)
{
    givePower("Buff_Water_010_Freeze", 1);
    const float period = word("*Buff_Water_010_Freeze*", 13);
    const float radius = word("*Buff_Water_010_Freeze*", 4);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Water_010_Freeze"), 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Water_010_Freeze_Aura"), 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Water"), 0) << "Freeze has no power shape";
    // Both enemies stand at half the radius, so the mark given to the second is what tells them
    // apart, not the distance.
    Stage::place(mEnemies[0], {0.5f * radius, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[1], {0.0f, 0.0f, 0.5f * radius}, {0.0f, 0.0f, -1.0f});
    bestow(mEnemies[1], "Buff_Marker_DoNotTarget", 1, -1.0f);
    // This wait and the 0.3 s after it bracket the first pulse: it has not come at 0.2 s before
    // the period and has come by 0.1 s after it.
    runFor(period - 0.2f);
    EXPECT_EQ(stacksOn(mEnemies[0], kFrostStatus), 0) << "the first pulse comes a period after the start";
    runFor(0.3f);
    EXPECT_EQ(stacksOn(mEnemies[0], kFrostStatus), 1);
    EXPECT_EQ(stacksOn(mEnemies[1], kFrostStatus), 0) << "marked enemies are skipped";
    // This enemy was never moved from its parking place, far beyond the radius.
    EXPECT_EQ(stacksOn(mEnemies[2], kFrostStatus), 0) << "out of reach";
    givePower("Buff_Water_010_Freeze", 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Water_010_Freeze_Aura"), 0) << "a second pick cancels the aura";
    // The cancelled aura does not come back by itself; the encounter event is what starts one, now
    // with the power at level 2.
    signal("LevelLogic_RoomEncounter_Start");
    EXPECT_EQ(stacksOn(mpHero, "Buff_Water_010_Freeze_Aura"), 1) << "the next encounter starts a new one";
}

TEST_F(WaterPowersTest, DilutionWidensBothAreasByItsLevelWord)
{
    // Both areas get a known base of 1, so a modifier that scales the base has something to act
    // on.
    setBase(mpHero, 28, 1.0f);
    setBase(mpHero, 29, 1.0f);
    run(1);
    const float primary = getAttributeVector(mpHero, 28).x;
    const float special = getAttributeVector(mpHero, 29).x;
    givePower("Buff_Water_006_Dilution", 1);
    const float one = getAttributeVector(mpHero, 28).x - primary;
    EXPECT_GT(one, 0.0f);
    // One level word feeds both attributes, so the gains must match exactly and not just point the
    // same way.
    EXPECT_NEAR(getAttributeVector(mpHero, 29).x - special, one, 1e-5f);
    givePower("Buff_Water_006_Dilution", 1);
    const float two = getAttributeVector(mpHero, 28).x - primary;
    // Comparing the ratio of the two gains shows that the level 2 modifier replaces the level 1
    // modifier. Had they piled up, the ratio would be (word 17 + word 18) / word 17 instead of
    // word 18 / word 17.
    EXPECT_NEAR(two / one, word("*Buff_Water_006_Dilution*", 18) / word("*Buff_Water_006_Dilution*", 17), 1e-4f)
        << "the restart follows the new level";
}

TEST_F(WaterPowersTest, ADashEndBurstsOnAtMostWordTwentyFourEnemiesWithinItsRadius)
{
    givePower("Buff_Water_003_WaterDash", 1);
    const float radius = word("*Buff_Water_003_WaterDash*", 5);
    const float damage = word("*Buff_Water_003_WaterDash*", 9);
    const int32_t most = intWord("*Buff_Water_003_WaterDash*", 24);
    // Strictly fewer, because with as many targets allowed as there are enemies the cap would
    // never be felt.
    ASSERT_LT(most, int32_t(mEnemies.size())) << "the stage holds more enemies than one burst strikes";
    // For four enemies this gives x at -0.75, -0.25, 0.25 and 0.75 radius with z at 0.5 radius.
    // The outer two are about 0.90 radius from the hero and the inner two about 0.56, so all are
    // in reach and the cap alone decides how many are struck.
    for (size_t i = 0; i < mEnemies.size(); ++i)
        Stage::place(mEnemies[i], {0.5f * radius * (float(i) - 1.5f), 0.0f, 0.5f * radius}, {0.0f, 0.0f, -1.0f});
    run(1);
    float before[kTierCount];
    for (size_t i = 0; i < mEnemies.size(); ++i)
        before[i] = health(mEnemies[i]);
    signal("OnDashEnd");
    int32_t struck = 0;
    for (size_t i = 0; i < mEnemies.size(); ++i) {
        const float d = lost(mEnemies[i], before[i]);
        // Which enemies the burst picks is left open; the test asks that each one struck takes the
        // full damage and that the count is right.
        if (d > kDelta) {
            EXPECT_NEAR(d, damage, kDelta);
            ++struck;
        }
    }
    EXPECT_EQ(struck, most);
    // Nobody in reach: nothing is hurt.
    park();
    // Taken again because the first burst has already cost some of them health.
    for (size_t i = 0; i < mEnemies.size(); ++i)
        before[i] = health(mEnemies[i]);
    signal("OnDashEnd");
    for (size_t i = 0; i < mEnemies.size(); ++i)
        EXPECT_NEAR(lost(mEnemies[i], before[i]), 0.0f, kDelta);
}

TEST_F(WaterPowersTest, WaterAbilitiesRollsOncePerSpecialOrToolHit)
{
    givePower("Buff_Water_004_WaterAbilities", 1);
    const float chance = word("*Buff_Water_004_WaterAbilities*", 1);
    const float extra = word("*Buff_Water_004_WaterAbilities*", 9);
    ASSERT_GT(chance, 0.0f);
    int extras = 0;
    // With 400 rolls the standard deviation of the measured rate is at most 0.025, reached at a
    // chance of one half. The tolerance of 0.08 below is thus more than three deviations wide, and
    // fewer hits would need a wider one.
    constexpr int kHits = 400;
    for (int i = 0; i < kHits; ++i) {
        const float d = dealt(mEnemies[0], 0x8, 10.0f);
        // A hit that cost just its own 10 is a failed roll. Anything else has to be exactly one
        // extra, so two extras from one hit would fail the next check.
        if (std::fabs(d - 10.0f) < kDelta)
            continue;
        EXPECT_NEAR(d, 10.0f + extra, kDelta) << "one roll, one extra at most";
        ++extras;
    }
    EXPECT_NEAR(float(extras) / float(kHits), chance, 0.08f);
    EXPECT_NEAR(dealt(mEnemies[1], 0x1, 10.0f), 10.0f, kDelta) << "a primary hit rolls nothing";
    EXPECT_NEAR(dealt(mEnemies[1], 0x8 | 0x40000000, 10.0f), 10.0f, kDelta) << "the power bit is excluded";
}

TEST_F(WaterPowersTest, FrostDurationAndSplashShareByLevel)
{
    const float base = word("*Buff_Water_009_Frost*", 12);
    // The sticky upgrade's bonus per level, its permanent-upgrade record's
    // word 18.
    const float sticky =
        DesignRows::anyRecord(0, hashFnv1a("*PermaUpgrade_Combat_015_StickySubstances*")).readF32(18 * 4);
    // Pinned as a number, unlike the other words, so a wrong record or word index is noticed here.
    // The reader takes a byte offset, so word 18 is at 18 x 4 = 72.
    ASSERT_NEAR(sticky, 0.1f, 1e-6f) << "the shipped bonus";
    struct Case {
        int32_t sticky;
        int32_t darkness;
        float expected;
    };
    const Case cases[] = {
        {0, 0, base},
        {2, 0, base * (1.0f + 2.0f * sticky)},
        {0, 2, base * (1.0f + word("*Buff_Astral_021_EternalDarkness*", 18))},
        {1, 3, base * (1.0f + sticky + word("*Buff_Astral_021_EternalDarkness*", 19))},
    };
    int32_t heldSticky = 0;
    int32_t heldDarkness = 0;
    for (const Case& c : cases) {
        if (c.sticky > heldSticky)
            givePower("Buff_PermaUpgrade_Combat_015_StickySubstances", c.sticky - heldSticky);
        if (c.darkness > heldDarkness)
            givePower("Buff_Astral_021_EternalDarkness", c.darkness - heldDarkness);
        heldSticky = std::max(heldSticky, c.sticky);
        heldDarkness = std::max(heldDarkness, c.darkness);
        if (heldSticky != c.sticky || heldDarkness != c.darkness)
            continue;
        EXPECT_NEAR(WaterPowers::frostDuration(mpHero), c.expected, 1e-5f) << c.sticky << " " << c.darkness;
    }
    // Without a hero there are no powers to look up, so the unmodified duration comes back.
    EXPECT_NEAR(WaterPowers::frostDuration(nullptr), base, 1e-5f);
    // Levels 1, 2 and 3 read words 17, 18 and 19. Levels 0 and 4 give 1, a full share and not
    // zero, unlike sweepRadius, which gives 0 outside its levels.
    const int32_t levels[] = {0, 1, 2, 3, 4};
    const float shares[] = {1.0f, word("*Buff_Water_005_SplashDamage*", 17), word("*Buff_Water_005_SplashDamage*", 18),
                            word("*Buff_Water_005_SplashDamage*", 19), 1.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(WaterPowers::splashShare(levels[i]), shares[i], 1e-6f) << levels[i];
}

// ---- the tools ------------------------------------------------------------------

constexpr const char* kSweep = "Ability_Water_001_WaterSweep";
constexpr const char* kWave = "Ability_Water_002_RideTheWave";
// The stacks of a marker on the hero are the level of its tool; with no marker the tool is at
// level 0.
constexpr const char* kSweepMarker = "BuffMarker_Ability_Water_001_WaterSweep";
constexpr const char* kWaveMarker = "BuffMarker_Ability_Water_002_RideTheWave";
constexpr const char* kRide = "Buff_RideTheWave_Active";
constexpr const char* kEternalLight = "Buff_Astral_009_EternalLight";
constexpr const char* kPush = "Buff_Knockback_Marker";

StageOptions toolStage()
{
    StageOptions options = waterStage();
    // Both abilities are registered as water tools here, while rainStage puts the same two in the
    // tool and special slots.
    options.mHeroAbilities = {{kSweep, "tool_water_1"}, {kWave, "tool_water_2"}};
    for (const char* name : {kSweepMarker, kWaveMarker, kRide, kEternalLight, kPush, "Buff_PlayingExclusiveAbility"})
        options.mBuffs.push_back(name);
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Returns null for a missing actor, an actor without a buff set and a buff that is not there, so a
// test can use it to check absence too. The tests look the buff up again after time has passed,
// since a buff that ended or was replaced would leave an old pointer behind.
CBuff* buffOn(CActor* actor, const char* name)
{
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    return set ? set->findByTag(hashFnv1a(name), 0) : nullptr;
}

// The "Freeze" value of the explosion the timeline plays for its owner as
// it stands: each branch decided by its condition now; -1 when none plays.
float playedFreeze(Timeline& list, TimelineContext& context)
{
    // Walks the elements in order and goes down into branches, so the first matching effect that
    // would play now is the answer. Nothing is played: the test can ask the same timeline again
    // after the hero's powers change.
    for (TimelineElement* element = list.mpFirst; element; element = element->mpNext) {
        // Matching the path alone is not enough; the first float parameter must also be named
        // exactly "Freeze", or the value read would belong to something else.
        if (auto* pfx = dynamic_cast<AB_PlayPfx*>(element)) {
            if (pfx->mParams.mpPath && std::strstr(pfx->mParams.mpPath, "Water_Explosion") &&
                pfx->mParams.mpFloatParameterNames[0] && std::strcmp(pfx->mParams.mpFloatParameterNames[0], "Freeze") == 0)
                return pfx->mParams.mFloatParameters[0].evaluateFloatInTimeline(context, context.getOwnerActor());
        }
        if (auto* branch = dynamic_cast<AB_If*>(element)) {
            // A branch without a condition counts as false and is followed into its else list.
            const bool then = branch->mParams.mpCondition && branch->mParams.mpCondition->evaluate(context);
            const float found = playedFreeze(then ? branch->mParams.mThen : branch->mParams.mElse, context);
            // The comparison includes 0, because 0 is a real value, the clear explosion. Only -1
            // means that the branch held no match, and then the search goes on with the next
            // element.
            if (found >= 0.0f)
                return found;
        }
    }
    return -1.0f;
}

class WaterTools : public WaterPowersTest {
protected:
    WaterTools() : WaterPowersTest(toolStage()) {}
    void SetUp() override
    {
        // The base SetUp does the checks and placing first; the lines below need the hero it
        // provides.
        WaterPowersTest::SetUp();
        if (HasFatalFailure())
            return;
        setBase(mpHero, 1, 10000.0f);
        setBase(mpHero, 0, 10000.0f);
        for (const char* ability : {kSweep, kWave})
            ASSERT_NE(Stage::rebuild(mpHero, ability), nullptr) << ability;
        ASSERT_GT(word("*Ability_Water_001_WaterSweep*", 5), 0.0f) << "the shipped tool rows";
        run(2);
    }
    float healthOf(size_t i) const { return health(mEnemies[i]); }
};

TEST_F(WaterTools, TheSweepStrikesEveryEnemyInItsCircleByLevelPushesItAwayAndStunsIt)
{
    const float stun = word("*Ability_Water_001_WaterSweep*", 12);
    ASSERT_GT(stun, 0.0f);
    for (int32_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        givePower(kSweepMarker, 1); // one level more each round
        ASSERT_EQ(stacksOn(mpHero, kSweepMarker), level);
        // Levels 1 to 3 read the radius from words 5, 6 and 7 and, further down, the damage from
        // words 9, 10 and 11. The stun is word 12 at each level, which is why it is read once
        // outside the loop.
        const float radius = word("*Ability_Water_001_WaterSweep*", 4 + uint32_t(level));
        EXPECT_FLOAT_EQ(WaterPowers::sweepRadius(level), radius);
        // Ahead, to the side, behind (marked not to be targeted: a sweep
        // exempts nobody), and just outside.
        const Kiv::Math::Vector3 places[] = {{0.0f, 0.0f, 0.5f * radius},
                                             {0.9f * radius, 0.0f, 0.0f},
                                             {0.0f, 0.0f, -0.6f * radius},
                                             {radius + 0.5f, 0.0f, 0.0f}};
        // The enemies stand at 0.5, 0.9 and 0.6 radius and at half a unit past the edge. They are
        // placed anew each round because the radius differs by level and parking moved them away.
        for (size_t i = 0; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], places[i], {0.0f, 0.0f, -1.0f});
        bestow(mEnemies[2], "Buff_Marker_DoNotTarget", 1, -1.0f);
        run(1);
        float before[kTierCount];
        for (size_t i = 0; i < mEnemies.size(); ++i)
            before[i] = healthOf(i);
        Stage::play(mpHero, kSweep, nullptr);
        run(2);
        const float damage = word("*Ability_Water_001_WaterSweep*", 8 + uint32_t(level));
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(lost(mEnemies[i], before[i]), damage, kDelta);
            CBuff* stunned = buffOn(mEnemies[i], kStun);
            ASSERT_NE(stunned, nullptr);
            EXPECT_NEAR(stunned->getDuration(), stun, 1e-4f);
            CBuff* push = buffOn(mEnemies[i], kPush);
            ASSERT_NE(push, nullptr);
            EXPECT_NEAR(push->getDuration(), 1.0f, 1e-4f);
            EXPECT_EQ(push->getIntParam1(), 5);
            // The two float parameters are the x and z of the push direction; the push has no
            // height part to check here.
            const float x = push->getFloatParam1();
            const float z = push->getFloatParam2();
            EXPECT_NEAR(x * x + z * z, 1.0f, 1e-4f) << "length 1";
            // The hero is at the origin, so an enemy's place is also the direction from hero to
            // enemy. The dot product is positive when the push points within 90 degrees of that
            // direction.
            const float away = x * places[i].x + z * places[i].z;
            EXPECT_GT(away, 0.0f) << "away from the hero";
        }
        EXPECT_NEAR(lost(mEnemies[3], before[3]), 0.0f, kDelta) << "outside the circle";
        EXPECT_EQ(buffOn(mEnemies[3], kStun), nullptr);
        EXPECT_EQ(buffOn(mEnemies[3], kPush), nullptr);
        // Taken off so that each round starts from an unmarked enemy and puts the mark on once.
        ActionCancelBuff(ActorReference(mEnemies[2]), hashFnv1a("Buff_Marker_DoNotTarget")).execute(false);
        park();
        // Longer than the stun and longer than the push of 1 s, so the stun and push found in the
        // next round can come only from that round's sweep.
        runFor(stun + 1.0f);
    }
}

TEST_F(WaterTools, ASweepWithoutItsMarkerHasNoReachAndAnEnemyOnTheHerosSpotIsPushedTheDefaultWay)
{
    // No marker: level 0, a circle of radius 0.
    EXPECT_EQ(WaterPowers::sweepRadius(0), 0.0f);
    // The level is not clamped to 3: above the range the radius is 0, as it is below it.
    EXPECT_EQ(WaterPowers::sweepRadius(4), 0.0f);
    // Only 1 unit away, well in reach of any real sweep, so taking no damage is due to the radius
    // of 0.
    Stage::place(mEnemies[0], {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    float before = healthOf(0);
    Stage::play(mpHero, kSweep, nullptr);
    run(2);
    EXPECT_NEAR(lost(mEnemies[0], before), 0.0f, kDelta);
    EXPECT_EQ(buffOn(mEnemies[0], kPush), nullptr);
    // Leaves time between the two uses, so that the first sweep does not get in the way of the
    // second.
    runFor(1.0f);
    givePower(kSweepMarker, 1);
    // The offset from the hero is now zero and has no direction that could be brought to length 1.
    // The push must fall back to the fixed default direction instead of dividing by zero, and the
    // enemy still takes the level 1 damage.
    Stage::place(mEnemies[0], {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    before = healthOf(0);
    Stage::play(mpHero, kSweep, nullptr);
    run(2);
    EXPECT_NEAR(lost(mEnemies[0], before), word("*Ability_Water_001_WaterSweep*", 9), kDelta);
    CBuff* push = buffOn(mEnemies[0], kPush);
    ASSERT_NE(push, nullptr);
    EXPECT_FLOAT_EQ(push->getFloatParam1(), Knockback::kDefaultDirectionX);
    EXPECT_FLOAT_EQ(push->getFloatParam2(), Knockback::kDefaultDirectionZ);
}

TEST_F(WaterTools, TheSweepsExplosionIsFrozenWithFlashFreezeHalfFrozenWithFrostAloneAndClearOtherwise)
{
    givePower(kSweepMarker, 2);
    CAbility* sweep = Stage::ability(mpHero, kSweep);
    ASSERT_NE(sweep, nullptr);
    struct Case {
        bool flash;
        bool frost;
        float freeze;
    };
    // Ordered so that each case only adds powers.
    const Case cases[] = {{false, false, 0.0f}, {false, true, 0.5f}, {true, true, 1.0f}};
    for (const Case& c : cases) {
        // A power already held from the case before is not given again, which would raise its
        // level.
        if (c.frost && stacksOn(mpHero, "Buff_Water_009_Frost") == 0)
            givePower("Buff_Water_009_Frost", 1);
        if (c.flash && stacksOn(mpHero, "Buff_Water_011_FlashFreeze") == 0)
            givePower("Buff_Water_011_FlashFreeze", 1);
        // A new context for each case, so its conditions are evaluated against the powers the hero
        // holds at that moment.
        TimelineContext context;
        context.init(sweep, 0.0f);
        EXPECT_FLOAT_EQ(playedFreeze(sweep->mTimeline, context), c.freeze) << c.flash << c.frost;
    }
    // Flash freeze alone.
    ActionCancelBuff(ActorReference(mpHero), hashFnv1a("Buff_Water_009_Frost")).execute(false);
    run(1);
    ASSERT_EQ(stacksOn(mpHero, "Buff_Water_009_Frost"), 0);
    TimelineContext context;
    context.init(sweep, 0.0f);
    // The same 1 as with both powers: Flash freeze decides the value by itself, and Frost matters
    // only when it is absent.
    EXPECT_FLOAT_EQ(playedFreeze(sweep->mTimeline, context), 1.0f);
}

TEST_F(WaterTools, TheRideLastsItsWordTimesEternalLightsShareAndHurtsNearEnemiesFiveTimesASecond)
{
    const auto rideWord = [](uint32_t index) { return word("*Ability_Water_002_RideTheWave*", index); };
    const auto light = [](uint32_t index) { return word("*Buff_Astral_009_EternalLight*", index); };
    struct Case {
        int32_t ride;
        int32_t eternal;
        float seconds;
    };
    // The ride level picks word 13, 14 or 15 and the Eternal light level adds word 17, 18 or 19 as
    // a share. Out of range, the two differ: a ride level of 0 or 4 falls back to word 13, the
    // level 1 length, while an Eternal light level of 4 adds nothing.
    const Case cases[] = {{1, 0, rideWord(13)},
                          {1, 2, rideWord(13) * (1.0f + light(18))},
                          {2, 1, rideWord(14) * (1.0f + light(17))},
                          {3, 3, rideWord(15) * (1.0f + light(19))},
                          {0, 0, rideWord(13)},
                          {4, 4, rideWord(13)}};
    for (const Case& c : cases)
        EXPECT_NEAR(WaterPowers::rideSeconds(c.ride, c.eternal), c.seconds, 1e-5f) << c.ride << " " << c.eternal;
    // Speed and damage fall back in the same way: level 0 reads the level 1 word, so a ride
    // without its marker still works.
    EXPECT_FLOAT_EQ(WaterPowers::rideSpeed(0), rideWord(17));
    EXPECT_FLOAT_EQ(WaterPowers::rideSpeed(3), rideWord(19));
    EXPECT_FLOAT_EQ(WaterPowers::ridePerSecond(0), rideWord(9));
    EXPECT_FLOAT_EQ(WaterPowers::ridePerSecond(2), rideWord(10));

    // In play: level 1 with Eternal light at level 2.
    givePower(kWaveMarker, 1);
    givePower(kEternalLight, 2);
    // A base of 5 gives the ride's speed gain something to act on, and the value read after the
    // step is what the speed has to return to.
    setBase(mpHero, 2, 5.0f);
    run(1);
    const float speed = getAttributeVector(mpHero, 2).x;
    // 3.5 and 4.5 lie on either side of the ride's reach of 4.
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.5f}, {0.0f, 0.0f, -1.0f}); // within 4
    Stage::place(mEnemies[1], {4.5f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}); // beyond
    run(1);
    const float near = healthOf(0);
    const float far = healthOf(1);
    Stage::play(mpHero, kWave, nullptr);
    run(1);
    CBuff* ride = buffOn(mpHero, kRide);
    ASSERT_NE(ride, nullptr);
    // Level 1 reads word 13 and Eternal light at level 2 reads word 18; with a share of 0.5, for
    // example, a ride of 4 s would last 6 s.
    const float expected = rideWord(13) * (1.0f + light(18));
    EXPECT_NEAR(ride->getDuration(), expected, 1e-4f);
    // The length is also kept as the buff's first float parameter, and the two have to agree.
    EXPECT_NEAR(ride->getFloatParam1(), expected, 1e-4f);
    EXPECT_GT(getAttributeVector(mpHero, 2).x, speed) << "faster while riding";
    // The ride holds the dash effect for as long as it lasts; the check after the ride expects it
    // gone again.
    EXPECT_EQ(stacksOn(mpHero, "Buff_Effect_Dash"), 1);
    // One second: five pulses of a fifth each.
    runFor(1.0f);
    // The row gives damage per second and each of the five pulses deals a fifth, so one second
    // adds up to the whole word. The tolerance is fixed at 0.01 to allow for rounding over five
    // separate hits.
    EXPECT_NEAR(lost(mEnemies[0], near), rideWord(9), 0.01f);
    EXPECT_NEAR(lost(mEnemies[1], far), 0.0f, kDelta);
    // One second has passed already, so this wait ends about a second after the ride does.
    runFor(expected);
    EXPECT_EQ(buffOn(mpHero, kRide), nullptr);
    EXPECT_NEAR(getAttributeVector(mpHero, 2).x, speed, 1e-4f) << "the speed ends with the ride";
    EXPECT_EQ(stacksOn(mpHero, "Buff_Effect_Dash"), 0);
    const float after = healthOf(0);
    // The enemy still stands within reach, so a pulse that outlived its ride would show here.
    runFor(1.0f);
    EXPECT_NEAR(lost(mEnemies[0], after), 0.0f, kDelta) << "no pulses after the ride";
}

TEST_F(WaterTools, UsingTheWaveDuringARideLengthensItButNeverShortensIt)
{
    givePower(kWaveMarker, 1);
    givePower(kEternalLight, 3);
    const float longRide = WaterPowers::rideSeconds(1, 3);
    const float shortRide = WaterPowers::rideSeconds(1, 0);
    // Half a second is ridden before the second use. A difference of more than 1 s makes sure that
    // what is left then is still longer than a short ride.
    ASSERT_GT(longRide - shortRide, 1.0f);
    Stage::play(mpHero, kWave, nullptr);
    run(1);
    runFor(0.5f);
    // Without Eternal light a second use asks for less than is left.
    ActionCancelBuff(ActorReference(mpHero), hashFnv1a(kEternalLight)).execute(false);
    // Losing Eternal light affects the length of the next use and not the ride already running, as
    // the check on the time left confirms.
    run(1);
    CBuff* ride = buffOn(mpHero, kRide);
    ASSERT_NE(ride, nullptr);
    const float left = ride->getRemaining();
    ASSERT_GT(left, shortRide);
    Stage::play(mpHero, kWave, nullptr);
    run(1);
    ride = buffOn(mpHero, kRide);
    ASSERT_NE(ride, nullptr);
    // A ride that was simply replaced would now have only the short length left. The 0.1 s allows
    // for the step that passed in between.
    EXPECT_GT(ride->getRemaining(), left - 0.1f) << "not shortened";
    // Ridden until less than a short ride is left, a use lengthens it.
    runFor(ride->getRemaining() - 1.0f);
    ride = buffOn(mpHero, kRide);
    ASSERT_NE(ride, nullptr);
    // About 1 s is left, so this time the new length is the longer one. Together the two uses show
    // the rule: the ride goes on for the larger of the time left and the time a new use would
    // give.
    ASSERT_LT(ride->getRemaining(), shortRide);
    Stage::play(mpHero, kWave, nullptr);
    run(1);
    ride = buffOn(mpHero, kRide);
    ASSERT_NE(ride, nullptr);
    // The new length replaces the time left and is not added to it, or about 1 s more would
    // remain.
    EXPECT_NEAR(ride->getRemaining(), shortRide, 0.1f);
}

TEST_F(WaterTools, EachMarkerCountsOnceForTheWaterTrackerWhateverItsLevel)
{
    givePower(kSweepMarker, 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Water"), 1);
    givePower(kWaveMarker, 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Water"), 2);
    givePower(kWaveMarker, 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Water"), 2) << "a second pick raises the level only";
    // Removing a marker gives its count back: the tracker goes 1, 2, 2 and then 1, following the
    // markers held and not their stacks.
    ActionCancelBuff(ActorReference(mpHero), hashFnv1a(kSweepMarker)).execute(false);
    run(1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Water"), 1);
}

// ---- still waters and rain ------------------------------------------------------

constexpr const char* kStill = "Buff_Water_012_StillWaters";
constexpr const char* kCharge = "Buff_Water_StillWaters_Payload";
// On the hero while the charge builds up. The primary attack ends it and a new one starts once the
// attack is over, so its presence tells which phase the hero is in.
constexpr const char* kChargeTimer = "Buff_Water_StillWaters_Charging";
constexpr const char* kHighTide = "Buff_Water_015_HighTide";
constexpr const char* kHeavyRain = "Buff_Water_013_HeavyRain";
constexpr const char* kRainVisual = "Buff_Water_013_HeavyRain_Visual";
constexpr const char* kTorrentialRain = "Buff_Water_014_TorrentialRain";
constexpr const char* kPrimaryAttack = "Buff_AbilityEffect_PrimaryAttackTrigger";
// The stage hero's primary attack: it ends at once.
constexpr const char* kPrimary = "MetalCase_Primary";

StageOptions rainStage()
{
    StageOptions options = waterStage();
    // The wave sits in the special slot here, not among the tools, so that one stage can play a
    // primary, a tool and a special.
    options.mHeroAbilities = {{kPrimary, "primary"}, {kSweep, "tool"}, {kWave, "special"}};
    for (const char* name :
         {kStill, kCharge, kChargeTimer, "Buff_Water_StillWaters_Canceler", kHighTide, kHeavyRain, kRainVisual,
          kTorrentialRain, kPrimaryAttack, "Buff_PrimaryComboTracker_2", "Buff_PrimaryComboTracker_3", kSweepMarker,
          kWaveMarker, kRide, kPush, "Buff_PlayingExclusiveAbility", "Buff_Praxton_LifetimeBuff",
          "Buff_Jexamunde_LifetimeBuff", "Buff_Zevrakin_LifetimeBuff", "Buff_Kettlejaw_LifetimeBuff"})
        options.mBuffs.push_back(name);
    options.mbShippedDocumentsFirst = true;
    return options;
}

class StillWatersAndRain : public WaterPowersTest {
protected:
    StillWatersAndRain() : WaterPowersTest(rainStage()) {}
    void SetUp() override
    {
        WaterPowersTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(word("*Buff_Water_012_StillWaters*", 12), 0.0f) << "the shipped still-waters row";
        for (const char* ability : {kSweep, kWave})
            ASSERT_NE(Stage::rebuild(mpHero, ability), nullptr) << ability;
        setBase(mpHero, 2, 5.0f);
        run(1);
    }
    // The bus is global and holds the address of a member of this fixture, so the subscription has
    // to go before the fixture is destroyed. It runs after each test, including those that never
    // subscribed.
    void TearDown() override { Kiv::Base::gGameEventBus.unsubscribeAll(&mSubscriber); }
    float speed() const { return getAttributeVector(mpHero, 2).x; }
    void primary()
    {
        Stage::play(mpHero, kPrimary, nullptr);
        run(1);
    }
    // The run's room sequence of one room of the weather state, entered.
    void roomWeather(int32_t state)
    {
        // One room at index 0 is the whole sequence. An index past it stands for a hero outside
        // the sequence, which the Heavy rain test uses.
        GameStatics::chapterPlan().mRooms.resize(1);
        GameStatics::chapterPlan().mRooms[0].mWeatherState = state;
        LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    }
    // Its address serves as the subscriber's identity on the event bus; the value is not read.
    int mSubscriber = 0;
};

TEST_F(StillWatersAndRain, AQuietHeroChargesOneStackAPeriodAndHighTideStrikesAndSpeedsByTheStacks)
{
    const float period = word("*Buff_Water_012_StillWaters*", 12);
    givePower(kStill, 1);
    givePower(kHighTide, 2);
    const float base = speed();
    // The waits add up to the period minus 0.3 s, then three periods plus 0.3 s, then four periods
    // plus 0.3 s. Each check thus falls well clear of a tick, and the counts are 0, 3 and 4.
    runFor(period - 0.3f);
    EXPECT_EQ(stacksOn(mpHero, kCharge), 0) << "not before one period";
    EXPECT_FLOAT_EQ(speed(), base);
    runFor(2.0f * period + 0.6f);
    ASSERT_EQ(stacksOn(mpHero, kCharge), 3) << "three stacks after three periods";
    // The speed follows the stacks: 1 + word 17, 18, 19, then 1 at four.
    EXPECT_FLOAT_EQ(WaterPowers::highTideSpeed(3), 1.0f + word("*Buff_Water_015_HighTide*", 19));
    EXPECT_FLOAT_EQ(WaterPowers::highTideSpeed(4), 1.0f);
    EXPECT_FLOAT_EQ(WaterPowers::highTideSpeed(0), 1.0f);
    // The gain is compared between stack counts and not with an exact speed, so the test does not
    // depend on how the modifier is applied to the base.
    const float gainAtThree = speed() - base;
    EXPECT_GT(gainAtThree, 0.0f) << "faster while charged";
    runFor(period);
    ASSERT_EQ(stacksOn(mpHero, kCharge), 4);
    const float gainAtFour = speed() - base;
    EXPECT_LT(gainAtFour, gainAtThree) << "the modifier falls back to 1 at four stacks";
    // A primary strike: High tide's extra, word 10 per stack, raised like
    // every hit of a charged hero by Still waters' word 17.
    const float still = word("*Buff_Water_012_StillWaters*", 17);
    // High tide is held at level 2, hence word 10, and the extra grows with the stacks.
    const float extra = 4.0f * word("*Buff_Water_015_HighTide*", 10);
    // The extra is added before the share is applied, so Still waters raises it as well. With 5
    // per stack and a share of 0.2, for example, the hit would be (100 + 20) x 1.2 = 144 and not
    // 100 x 1.2 + 20 = 140.
    EXPECT_NEAR(dealt(mEnemies[0], 0x81, 100.0f), (100.0f + extra) * (1.0f + still), 0.05f);
    // A hit with the rain bit gets neither.
    EXPECT_NEAR(dealt(mEnemies[1], 0x800, 100.0f), 100.0f, kDelta);
}

TEST_F(StillWatersAndRain, TheChargesBonusIsTheSameForAnyStackCountAndEndsOnlyAfterThePrimaryAttack)
{
    const float period = word("*Buff_Water_012_StillWaters*", 12);
    const float still = word("*Buff_Water_012_StillWaters*", 17);
    givePower(kStill, 1);
    const float base = speed();
    runFor(period + 0.3f);
    ASSERT_EQ(stacksOn(mpHero, kCharge), 1);
    EXPECT_FLOAT_EQ(speed(), base) << "without High tide the charge changes no speed";
    struct Case {
        uint64_t flags;
        float expected;
    };
    const Case cases[] = {{0x8, 100.0f * (1.0f + still)},   // a tool hit
                          {0x4, 100.0f * (1.0f + still)},   // a special hit
                          {0x10, 100.0f * (1.0f + still)},  // a dash hit
                          {0x808, 100.0f}};                 // the rain bit
    // None of these hits spends the charge: the count goes on from 1 to 3 afterwards, with no
    // break in the timer.
    for (const Case& c : cases)
        EXPECT_NEAR(dealt(mEnemies[0], c.flags, 100.0f), c.expected, 0.05f) << std::hex << c.flags;
    runFor(2.0f * period);
    ASSERT_EQ(stacksOn(mpHero, kCharge), 3);
    EXPECT_NEAR(dealt(mEnemies[0], 0x8, 100.0f), 100.0f * (1.0f + still), 0.05f) << "three stacks, the same bonus";
    // A primary attack of half a second: its hits keep the bonus until it ends.
    ActionApplyBuff(ActorReference(mpHero), ActorReference(mpHero), hashFnv1a(kPrimaryAttack), 0, 0, 0, 0, 0.5f, 1,
                    0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    // The stage's own primary ends at once, so the buff applied just before stands in for the
    // attack's length. It has to be there first, or the charge would be spent immediately.
    primary();
    EXPECT_EQ(stacksOn(mpHero, kChargeTimer), 0) << "the primary attack ends the timer";
    // 0.3 s is inside the attack's 0.5 s; the next wait brings the total to 0.8 s, safely after
    // its end.
    runFor(0.3f);
    ASSERT_EQ(stacksOn(mpHero, kCharge), 3) << "kept while the primary attack plays";
    EXPECT_NEAR(dealt(mEnemies[0], 0x1, 100.0f), 100.0f * (1.0f + still), 0.05f);
    runFor(0.5f);
    EXPECT_EQ(stacksOn(mpHero, kCharge), 0) << "spent once the attack is over";
    EXPECT_NEAR(dealt(mEnemies[0], 0x8, 100.0f), 100.0f, 0.05f);
    EXPECT_EQ(stacksOn(mpHero, kChargeTimer), 1) << "a new timer";
    // The new timer (made within 0.1 s of the primary activation) ticks a
    // full period after it started.
    runFor(period - 0.9f);
    // Since the activation 0.3 + 0.5 + (period - 0.9) s have passed, which is 0.1 s short of a
    // period, so no tick is due yet. The next 0.4 s bring it to 0.3 s past the period, beyond the
    // timer's start delay of up to 0.1 s.
    EXPECT_EQ(stacksOn(mpHero, kCharge), 0);
    runFor(0.4f);
    EXPECT_EQ(stacksOn(mpHero, kCharge), 1);
}

TEST_F(StillWatersAndRain, EachChargeTickGivesTheHeroItsComboStep)
{
    const float period = word("*Buff_Water_012_StillWaters*", 12);
    struct Case {
        const char* lifetime; // null: none
        int32_t step2;
        int32_t step3;
    };
    // The lifetime buff on the hero decides which tracker a tick gives: the third step for the
    // first two, the second step for the last two, and none without such a buff.
    const Case cases[] = {{nullptr, 0, 0},
                          {"Buff_Praxton_LifetimeBuff", 0, 1},
                          {"Buff_Jexamunde_LifetimeBuff", 0, 1},
                          {"Buff_Zevrakin_LifetimeBuff", 1, 0},
                          {"Buff_Kettlejaw_LifetimeBuff", 1, 0}};
    givePower(kStill, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifetime ? c.lifetime : "none");
        if (c.lifetime)
            givePower(c.lifetime, 1);
        // Clears what the round before left, so a step found after the wait was given by a tick of
        // this round.
        for (const char* step : {"Buff_PrimaryComboTracker_2", "Buff_PrimaryComboTracker_3"})
            ActionCancelBuff(ActorReference(mpHero), hashFnv1a(step)).execute(false);
        run(1);
        // The charge timer runs on across the rounds, so where in its period a round begins is not
        // fixed. A wait longer than one period contains a tick wherever it starts.
        runFor(period + 0.1f);
        EXPECT_EQ(stacksOn(mpHero, "Buff_PrimaryComboTracker_2"), c.step2);
        EXPECT_EQ(stacksOn(mpHero, "Buff_PrimaryComboTracker_3"), c.step3);
        // One lifetime buff at a time, or the next round would get the steps of two heroes.
        if (c.lifetime)
            ActionCancelBuff(ActorReference(mpHero), hashFnv1a(c.lifetime)).execute(false);
        run(1);
    }
}

TEST_F(StillWatersAndRain, HeavyRainRaisesWaterDamageTwiceAsMuchInARainyRoom)
{
    givePower(kHeavyRain, 1);
    const float rain = word("*Buff_Water_013_HeavyRain*", 9);
    struct Case {
        int32_t weather;
        uint64_t flags;
        float expected;
    };
    // States 2 and 3 are rainy, 0 and 1 are dry. Rain doubles the share and not the damage: with a
    // share of 0.1 a hit of 100 becomes 110 in a dry room and 120 in a rainy one. Hits without the
    // water bit, or with the rain bit 0x800, stay as they are.
    const Case cases[] = {{0, WaterPowers::kWaterBit, 100.0f * (1.0f + rain)},
                          {1, WaterPowers::kWaterBit, 100.0f * (1.0f + rain)},
                          {2, WaterPowers::kWaterBit, 100.0f * (1.0f + 2.0f * rain)},
                          {3, WaterPowers::kWaterBit, 100.0f * (1.0f + 2.0f * rain)},
                          {3, 0x1, 100.0f},
                          {3, WaterPowers::kWaterBit | 0x800, 100.0f}};
    for (const Case& c : cases) {
        // The power is given once, before the loop, so the changing results show that the weather
        // is read when the hit lands.
        roomWeather(c.weather);
        EXPECT_NEAR(dealt(mEnemies[0], c.flags, 100.0f), c.expected, 0.05f) << c.weather << " " << std::hex << c.flags;
    }
    // Outside the sequence: the default state, dry.
    LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 5);
    EXPECT_FALSE(WaterPowers::isRainy(RoomQueries::currentWeatherState()));
    EXPECT_NEAR(dealt(mEnemies[0], WaterPowers::kWaterBit, 100.0f), 100.0f * (1.0f + rain), 0.05f);
    // The first argument is the level: outside 1 to 3 the share is 0, even in a rainy state.
    EXPECT_EQ(WaterPowers::heavyRainShare(0, 2), 0.0f);
    EXPECT_EQ(WaterPowers::heavyRainShare(4, 3), 0.0f);
}

// The bus takes a plain function pointer, so the callback cannot capture the fixture and writes to
// this shared list instead. The list outlives a test, so a user clears it before counting.
std::vector<int32_t>& flyouts()
{
    static std::vector<int32_t> kinds;
    return kinds;
}

TEST_F(StillWatersAndRain, ARainyEntryShowsTheRainAndOneFlyoutADryOneTakesTheRainAway)
{
    // The test makes the hero the local player before watching, and the assertion after it stops
    // the test if that did not take effect.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
    ASSERT_TRUE(Kiv::Gameplay::ActorHelpers::isLocalPlayerActor(mpHero));
    flyouts().clear();
    Kiv::Base::gGameEventBus.subscribe(&mSubscriber, kEventOnShowFlyoutText,
                                       +[](void*, CActor*, int32_t kind, int32_t) { flyouts().push_back(kind); });
    // Sends the same kind, 13, that the rain is expected to show. Without this proof that the
    // watch works, the zero counts in the dry rooms would mean nothing.
    ActionShowFlyoutText(ActorReference(mpHero), 0, 13, true).execute(false);
    run(1);
    ASSERT_EQ(flyouts().size(), 1u) << "the watch hears a flyout";
    givePower(kHeavyRain, 1);
    struct Case {
        int32_t weather;
        bool rain;
    };
    // The order covers each change: into rain, from one rainy state to another, into a dry room,
    // dry again, and back into rain. A second rainy room shows its flyout again, but the visual
    // stays at one stack.
    const Case cases[] = {{2, true}, {3, true}, {0, false}, {1, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather);
        flyouts().clear();
        // The weather must be in place before the event is sent, because entering the room is when
        // it is looked at.
        roomWeather(c.weather);
        signal("HeroCustomEvent_NewRoomEntered");
        run(1);
        EXPECT_EQ(stacksOn(mpHero, kRainVisual), c.rain ? 1 : 0);
        EXPECT_EQ(std::count(flyouts().begin(), flyouts().end(), 13), c.rain ? 1 : 0);
    }
}

TEST_F(StillWatersAndRain, TorrentialRainBoostsOncePerGateAndEachBoostStackAddsItsWordToPrimaryHits)
{
    givePower(kTorrentialRain, 1);
    const float perStack = word("*Buff_Water_014_TorrentialRain*", 9);
    // No boost: nothing extra, and the chain still lands.
    EXPECT_NEAR(dealt(mEnemies[0], 0x1, 100.0f), 100.0f, kDelta);
    // The special twice within 0.1 s: one stack.
    Stage::play(mpHero, kWave, nullptr);
    // No time passes between the two plays, so the second falls within the gate and adds nothing.
    Stage::play(mpHero, kWave, nullptr);
    run(1);
    EXPECT_EQ(stacksOn(mpHero, kBoost), 1);
    // 0.3 s is well past the 0.1 s gate, so the tool that follows can add its stack.
    runFor(0.3f);
    Stage::play(mpHero, kSweep, nullptr);
    run(1);
    EXPECT_EQ(stacksOn(mpHero, kBoost), 2) << "the tool adds one";
    // Two boost stacks at level 1 add twice word 9 to the hit.
    EXPECT_NEAR(dealt(mEnemies[0], 0x1, 100.0f), 100.0f + 2.0f * perStack, 0.05f);
    EXPECT_NEAR(dealt(mEnemies[0], 0x8, 100.0f), 100.0f, 0.05f) << "not on a tool hit";
}

} // namespace
} // namespace Kiv::Solvane
