// The metal family on the enemy stage, with the shipped tuning rows and
// descriptors: the charge meter the charge powers fill and a primary attack
// spends, the charge effects (Blade Matrix, Overdrive, Photon Lance), the
// charge stacks of System Calibration cleared on room entry, and the health
// bonus of Last Stand Protocol.
#include "Common/Behaviors/Powers/Powers_Metal.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/PowerStage.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "Common/Components/CPet.h"
#include "KivGameplay/Common/Components/CBuff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// The hero's primary attack, the metal scenario's: it ends at once, so it
// may be played again.
constexpr const char* kPrimary = "MetalCase_Primary";

constexpr const char* kOverdrive = "Buff_Metal_003_Overdrive";
constexpr const char* kActive = "Buff_Metal_003_Overdrive_Active";
constexpr const char* kLance = "Buff_Metal_020_PhotonLance";
constexpr const char* kBlade = "Buff_Metal_001_BladeMatrix";
constexpr const char* kCalibration = "Buff_Metal_010_SystemCalibration";
constexpr const char* kChargeStacks = "Buff_Metal_010_SystemCalibration_ChargeStacks";

// The buffs metalStage puts on the stage. The payloads, stacks and markers that a power hands out
// stand here beside the power itself.
const char* const kMetalBuffs[] = {
    "Buff_Metal_001_BladeMatrix", "Buff_Metal_001_BladeMatrix_Payload", "Buff_Metal_003_Overdrive",
    "Buff_Metal_003_Overdrive_Active", "Buff_Metal_009_QuickStudy", "Buff_Metal_010_SystemCalibration",
    "Buff_Metal_010_SystemCalibration_ChargeStacks", "Buff_Metal_020_PhotonLance",
    "Buff_Metal_020_PhotonLance_Payload", "Buff_Metal_020_PhotonLance_PayloadStrike",
    "Buff_Metal_021_LastStandProtocol", "Buff_Metal_016_Empowerment", "Buff_Metal_016_Empowerment_ChargeStacks",
    "Buff_Metal_019_Ascendancy", "Buff_Metal_019_Ascendancy_OstravelTriggeredStacks",
    "Buff_Metal_005_SurvivalMatrix", "Buff_Metal_005_SurvivalMatrix_Payload", "Buff_Metal_011_ChargeAttacks",
    "Buff_Water_DamageFX", "Buff_Effect_Primary", "Buff_Metal_014_SyntheticRush",
    "Buff_Metal_014_SyntheticRush_Payload", "Buff_Ninja_011_Adrenaline_Payload", "Buff_Metal_002_LaserStrike",
    "Buff_Metal_002_LaserStrike_Payload_A", "Buff_Metal_002_LaserStrike_Payload_B",
    "Buff_Metal_002_LaserStrike_Payload_C", "Buff_Metal_002_LaserStrike_Payload_Lockout", "Buff_Power_Metal_ChargeReset", "Buff_Power_Metal_FirstCharge",
    "Buff_PowerCountTracker_Robotics", "Buff_Marker_DoNotTarget", "Buff_Drone_Target",
    "Buff_Metal_002_ZhelkDrone_Payload_Lockout", "Buff_Ability_Metal_002_ZhelkDrone_Payload_A",
    "Buff_Ability_Metal_002_ZhelkDrone_Payload_B", "Buff_Ability_Metal_002_ZhelkDrone_Payload_C",
    "Buff_Drone_Attack_Passive", "Buff_Drone_Zhelk_Passive",
};

// The options for the fixtures below. droneStage starts from this result and adds to it, so a
// change here reaches the drone tests as well.
StageOptions metalStage()
{
    StageOptions options;
    for (const char* name : kMetalBuffs)
        options.mBuffs.push_back(name);
    options.mHeroAbilities = {{kPrimary, "primary"}};
    options.mbMovable = true;
    options.mShippedDocuments = {"build://Definitions/Powers/Metal.def", "build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Powers/Ninja.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Takes the stage options as a parameter so that a derived fixture can ask for a larger stage and
// still go through the same SetUp.
class MetalPowersTest : public StageTest {
protected:
    explicit MetalPowersTest(const StageOptions& options = metalStage()) : StageTest(options) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A failed ASSERT returns from the base SetUp alone, so the failure has to be looked for
        // here before the hero is used.
        if (HasFatalFailure())
            return;
        // The tests take their expected values from these rows. A fill rate of 0 would leave the
        // meter empty for good and make the 2.0f / rate limit further down infinite.
        ASSERT_GT(word("*Buff_Metal_003_Overdrive*", 12), 0.0f) << "the shipped metal rows";
        // Attribute 1 is the maximum health and 0 the current health. The maximum goes first so
        // that the health is not above it at any moment. 1000 leaves the hero ample health in
        // hand.
        setBase(mpHero, 1, 1000.0f);
        setBase(mpHero, 0, 1000.0f);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        park();
        run(1);
    }
    // Every enemy far away, out of every radius.
    void park()
    {
        // The first enemy stands at 60, 60, about 85 from the hero, and the others 3 apart beyond
        // it. A test then moves in just the enemies it needs.
        for (size_t i = 0; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {60.0f + 3.0f * float(i), 0.0f, 60.0f}, {0.0f, 0.0f, -1.0f});
    }
    // Attribute 3 is the charge and attribute 4 its maximum, which stays 0 until a charge power
    // installs the meter.
    float meter() const { return getAttributeVector(mpHero, 3).x; }
    float meterMaximum() const { return getAttributeVector(mpHero, 4).x; }
    // Plays the attack without a target and runs two frames, so the charge powers have heard it
    // and their effects have begun when this returns.
    void primary()
    {
        Stage::play(mpHero, kPrimary, nullptr);
        run(2);
    }
    // Runs until the meter is full (at most the seconds); false if it never is.
    bool fillMeter(float seconds)
    {
        // Looks before each frame and stops at the first full reading, so no needless frame runs
        // on a full meter. The check after the loop covers the last frame.
        for (float t = 0.0f; t < seconds; t += kDelta) {
            if (meter() >= 1.0f)
                return true;
            run(1);
        }
        return meter() >= 1.0f;
    }
    // Executes the action directly instead of queueing it, so the hero's buffs hear the event at
    // once. The frame afterwards lets their answer settle.
    void signal(const char* event)
    {
        ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a(event), 0, 0, 0, 0).execute(false);
        run(1);
    }
    // Cancels the hero's buff by the hash of its name, then runs a frame so that whatever ends
    // along with the buff is gone when the test reads on.
    void take(const char* buff)
    {
        ActionCancelBuff(ActorReference(mpHero), hashFnv1a(buff)).execute(false);
        run(1);
    }
};

TEST_F(MetalPowersTest, TheFirstChargePowerInstallsTheMeterAndItsRemovalTakesItAgain)
{
    EXPECT_FLOAT_EQ(meterMaximum(), 0.0f) << "no meter before a charge power";
    givePower(kOverdrive, 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Power_Metal_FirstCharge"), 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Robotics"), 1);
    EXPECT_FLOAT_EQ(meterMaximum(), 1.0f);
    givePower(kLance, 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Power_Metal_FirstCharge"), 1) << "only the first installs it";
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Robotics"), 2) << "one tracker stack per power";
    // Photon Lance is still held at this point, so the first-charge buff does not wait for the
    // last charge power: it ends with Overdrive, which brought it.
    take(kOverdrive);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Robotics"), 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Power_Metal_FirstCharge"), 0) << "it goes with the power that installed it";
}

TEST_F(MetalPowersTest, OneChargePowerFillsTheMeterByItsRateEveryTenthOfASecond)
{
    // Word 12 is the share of the meter that one refill adds. Refills come every tenth of a
    // second.
    const float rate = word("*Buff_Metal_003_Overdrive*", 12);
    givePower(kOverdrive, 1);
    const float start = meter();
    runFor(1.0f);
    // Ten refills in a second (the first 0.1 s after the power came).
    EXPECT_NEAR(meter() - start, 10.0f * rate, rate + 1e-4f);
    // Filling from empty takes 1 / rate refills, or 0.1 / rate seconds, so the limit is twenty
    // times what is needed. At a rate of 0.02 that would be 5 s of filling under a limit of 100 s.
    ASSERT_TRUE(fillMeter(2.0f / rate));
    const float full = meter();
    runFor(1.0f);
    EXPECT_FLOAT_EQ(meter(), full) << "a full meter stops filling";
}

TEST_F(MetalPowersTest, TwoChargePowersFillTheMeterWithBothRates)
{
    // The meter is installed once, but both powers go on refilling it, so the expected gain per
    // tenth of a second is the sum of their words.
    const float rate = word("*Buff_Metal_003_Overdrive*", 12) + word("*Buff_Metal_020_PhotonLance*", 12);
    givePower(kOverdrive, 1);
    givePower(kLance, 1);
    const float start = meter();
    runFor(1.0f);
    EXPECT_NEAR(meter() - start, 10.0f * rate, rate + 1e-4f);
}

TEST_F(MetalPowersTest, APrimaryAttackSpendsOnlyAFullMeter)
{
    givePower(kOverdrive, 1);
    runFor(0.5f);
    // Makes sure the first attack meets a partly filled meter. With a rate so high that half a
    // second fills it, the check below would prove nothing.
    ASSERT_LT(meter(), 1.0f);
    const float partial = meter();
    primary();
    EXPECT_EQ(stacksOn(mpHero, kActive), 0) << "a partial meter fires nothing";
    // Not an equality, because refills go on during the attack's two frames. What matters is that
    // nothing was taken.
    EXPECT_GE(meter(), partial);
    ASSERT_TRUE(fillMeter(100.0f));
    const float full = meter();
    primary();
    EXPECT_EQ(stacksOn(mpHero, kActive), 1);
    // The reset subtracts 1.0 and does not set the meter to 0, so an excess is kept. One refill
    // may fall within the attack's two frames or outside them, which the added rate and the
    // tolerance allow for.
    EXPECT_NEAR(meter(), full - 1.0f + word("*Buff_Metal_003_Overdrive*", 12), 0.021f) << "the reset takes 1.0";
    EXPECT_LT(meter(), 0.1f);
}

TEST_F(MetalPowersTest, OverdriveLastsItsWordAndAnswersAttackHitsByLevel)
{
    // Word 16 is how long the active buff lasts, in seconds.
    const float seconds = word("*Buff_Metal_003_Overdrive*", 16);
    givePower(kOverdrive, 1);
    ASSERT_TRUE(fillMeter(100.0f));
    primary();
    ASSERT_EQ(stacksOn(mpHero, kActive), 1);
    CActor* enemy = mEnemies[0];
    struct Case {
        uint64_t mFlags;
        bool mbAnswered;
    };
    // The four low flags are answered one by one. A hit with Overdrive's own flags is not, or an
    // extra hit would call forth another without end.
    const Case cases[] = {{0x1, true}, {0x2, true}, {0x4, true}, {0x8, true},
                          {MetalPowers::kOverdriveHitFlags, false}, {0x10000000, false}};
    for (const Case& c : cases) {
        const float before = health(enemy);
        hit(enemy, c.mFlags, 100.0f);
        // Takes off the 100 of the test's own hit, so that what is left is Overdrive's extra
        // damage alone.
        const float extra = before - health(enemy) - 100.0f;
        EXPECT_NEAR(extra, c.mbAnswered ? MetalPowers::overdriveDamage(1) : 0.0f, 0.01f)
            << "flags 0x" << std::hex << c.mFlags;
    }
    runFor(seconds + 0.1f);
    EXPECT_EQ(stacksOn(mpHero, kActive), 0) << "over after word 16";
}

TEST_F(MetalPowersTest, TheExtraHitByLevelFallsBackToWordNine)
{
    const char* record = "*Buff_Metal_003_Overdrive*";
    const struct {
        int32_t mLevel;
        uint32_t mWord;
    } cases[] = {{0, 9}, {1, 9}, {2, 10}, {3, 11}, {4, 9}};
    // Levels 1 to 3 read words 9 to 11. Levels 0 and 4 lie outside that range and get word 9, the
    // value of level 1.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MetalPowers::overdriveDamage(c.mLevel), word(record, c.mWord)) << "level " << c.mLevel;
}

TEST_F(MetalPowersTest, OverdriveAtLevelThreeAddsWordEleven)
{
    // Follows the level from the held power to the damage dealt, where the table before asks the
    // function alone. The first 100 lost are the hit itself, the rest must be word 11.
    givePower(kOverdrive, 3);
    ASSERT_TRUE(fillMeter(100.0f));
    primary();
    const float before = health(mEnemies[0]);
    hit(mEnemies[0], 0x1, 100.0f);
    EXPECT_NEAR(before - health(mEnemies[0]) - 100.0f, word("*Buff_Metal_003_Overdrive*", 11), 0.01f);
}

TEST_F(MetalPowersTest, PhotonLanceStrikesOneEnemyNearTheHeroAndItsBeamHurtsAllAroundIt)
{
    // Word 4 is the radius in which the lance looks for an enemy, word 5 the radius of the beam
    // around the one it strikes, and word 9 the damage at level 1.
    const float search = word("*Buff_Metal_020_PhotonLance*", 4);
    const float beam = word("*Buff_Metal_020_PhotonLance*", 5);
    const float damage = word("*Buff_Metal_020_PhotonLance*", 9);
    ASSERT_GT(search, beam);
    // Two enemies close together within the search radius, a third beside
    // them but beyond the beam, the last beyond the search radius.
    Stage::place(mEnemies[0], {0.0f, 0.0f, search - 1.0f}, {0.0f, 0.0f, -1.0f});
    // Half a unit from the first enemy, so whichever of the two is struck, the other stands in its
    // beam. The test does not depend on the choice.
    Stage::place(mEnemies[1], {0.5f, 0.0f, search - 1.0f}, {0.0f, 0.0f, -1.0f});
    // Its distance from the first enemy is 1 + 3 * beam, so it is out of the beam as well as out
    // of the search.
    Stage::place(mEnemies[3], {0.0f, 0.0f, search + 3.0f * beam}, {0.0f, 0.0f, -1.0f});
    run(1);
    givePower(kLance, 1);
    ASSERT_TRUE(fillMeter(100.0f));
    std::vector<float> before;
    for (CActor* enemy : mEnemies)
        before.push_back(health(enemy));
    primary();
    run(2);
    EXPECT_NEAR(before[0] - health(mEnemies[0]), damage, 0.01f) << "struck or beside the struck one";
    EXPECT_NEAR(before[1] - health(mEnemies[1]), damage, 0.01f) << "struck or beside the struck one";
    EXPECT_FLOAT_EQ(before[3] - health(mEnemies[3]), 0.0f) << "beyond the search radius";
    EXPECT_LT(meter(), 0.1f);
}

TEST_F(MetalPowersTest, PhotonLanceWithNoEnemyNearStillSpendsTheCharge)
{
    // All enemies are still parked far beyond the search radius. Unlike Laser Strike, which keeps
    // its charge when nobody is in reach, the lance spends it.
    givePower(kLance, 1);
    ASSERT_TRUE(fillMeter(100.0f));
    std::vector<float> before;
    for (CActor* enemy : mEnemies)
        before.push_back(health(enemy));
    primary();
    run(2);
    for (size_t i = 0; i < mEnemies.size(); ++i)
        EXPECT_FLOAT_EQ(health(mEnemies[i]), before[i]) << "enemy " << i;
    EXPECT_LT(meter(), 0.1f) << "the reset goes with the payload";
}

TEST_F(MetalPowersTest, PhotonLancePassesOverDoNotTargetCarriers)
{
    const float search = word("*Buff_Metal_020_PhotonLance*", 4);
    // Well inside the search radius, so the marker given next is the one thing that can keep this
    // enemy from being struck.
    Stage::place(mEnemies[0], {0.0f, 0.0f, search - 1.0f}, {0.0f, 0.0f, -1.0f});
    bestow(mEnemies[0], "Buff_Marker_DoNotTarget", 1, -1.0f);
    givePower(kLance, 1);
    ASSERT_TRUE(fillMeter(100.0f));
    const float before = health(mEnemies[0]);
    primary();
    run(2);
    EXPECT_FLOAT_EQ(health(mEnemies[0]), before);
}

TEST_F(MetalPowersTest, BladeMatrixHurtsEveryEnemyWithinItsRadiusByLevel)
{
    const float radius = word("*Buff_Metal_001_BladeMatrix*", 4);
    // One enemy stands ahead of the hero, who faces along z, and one to the side, so a strike
    // limited to the front would miss the second. The third is 2 beyond the radius.
    Stage::place(mEnemies[0], {0.0f, 0.0f, radius - 0.5f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[1], {radius - 0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[2], {0.0f, 0.0f, radius + 2.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    givePower(kBlade, 2);
    ASSERT_TRUE(fillMeter(100.0f));
    std::vector<float> before;
    for (CActor* enemy : mEnemies)
        before.push_back(health(enemy));
    primary();
    run(2);
    // The power was given at level 2, whose damage is word 10.
    const float damage = word("*Buff_Metal_001_BladeMatrix*", 10);
    EXPECT_NEAR(before[0] - health(mEnemies[0]), damage, 0.01f);
    EXPECT_NEAR(before[1] - health(mEnemies[1]), damage, 0.01f);
    EXPECT_FLOAT_EQ(before[2] - health(mEnemies[2]), 0.0f) << "beyond word 4";
}

TEST_F(MetalPowersTest, SystemCalibrationCountsChargeEffectsUntilTheNextRoom)
{
    givePower(kCalibration, 1);
    givePower(kOverdrive, 1);
    // The meter has to be filled again for each round, because an attack on a partial meter sets
    // off no charge effect and would add no stack.
    for (int effect = 1; effect <= 3; ++effect) {
        ASSERT_TRUE(fillMeter(100.0f));
        primary();
        EXPECT_EQ(stacksOn(mpHero, kChargeStacks), effect) << "one stack per charge effect";
    }
    signal("BuffEvent_OnRoomEnter");
    EXPECT_EQ(stacksOn(mpHero, kChargeStacks), 0) << "room entry clears them";
}

TEST_F(MetalPowersTest, LastStandProtocolRaisesMaximumHealthWhileHeld)
{
    // Read before the power comes, so the last check can demand the same maximum again and not
    // merely a lower one.
    const float maximum = getAttributeVector(mpHero, 1).x;
    givePower("Buff_Metal_021_LastStandProtocol", 1);
    EXPECT_GT(getAttributeVector(mpHero, 1).x, maximum);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Robotics"), 1);
    take("Buff_Metal_021_LastStandProtocol");
    EXPECT_FLOAT_EQ(getAttributeVector(mpHero, 1).x, maximum);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// Each charge power tests the meter when it hears the attack: the first to
// hear it spends the full meter at once, so the next finds it below 1.0.
TEST_F(MetalPowersTest, AFullMeterPaysForOneChargeEffectAndItsResetTakesOne)
{
    // The enemy stands within the lance's reach so that either power could fire. Otherwise the
    // lance could not be seen and Overdrive would seem to be the sole candidate.
    const float search = word("*Buff_Metal_020_PhotonLance*", 4);
    Stage::place(mEnemies[0], {0.0f, 0.0f, search - 1.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    givePower(kOverdrive, 1);
    givePower(kLance, 1);
    givePower(kCalibration, 1);
    ASSERT_TRUE(fillMeter(100.0f));
    const float full = meter();
    const float before = health(mEnemies[0]);
    primary();
    run(2);
    const bool overdrive = stacksOn(mpHero, kActive) == 1;
    const bool lance = before - health(mEnemies[0]) > 0.0f;
    // Unequal flags mean exactly one fired: the check fails when both did and also when neither
    // did.
    EXPECT_NE(overdrive, lance) << "one of the two fired";
    EXPECT_EQ(stacksOn(mpHero, kChargeStacks), 1) << "one charge effect";
    // Both powers keep refilling during the four frames since the meter was read, so up to two
    // refills from each are allowed on top of the 1.0 spent.
    const float rates = word("*Buff_Metal_003_Overdrive*", 12) + word("*Buff_Metal_020_PhotonLance*", 12);
    EXPECT_NEAR(meter(), full - 1.0f, 2.0f * rates + 1e-4f) << "the reset took 1.0";
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

TEST_F(MetalPowersTest, EmpowermentRaisesAbilityDamageByTheRoomsChargeEffects)
{
    // Word 9 is the damage bonus per stack at level 1.
    const float perStack = word("*Buff_Metal_016_Empowerment*", 9);
    givePower("Buff_Metal_016_Empowerment", 1);
    givePower(kOverdrive, 1);
    CActor* enemy = mEnemies[0];
    float before = health(enemy);
    // 0x40000 marks the hit as ability damage. Before the first charge effect there are no stacks,
    // so the bonus factor is 0 and the hit deals its plain 100.
    hit(enemy, 0x40000, 100.0f);
    EXPECT_NEAR(before - health(enemy), 100.0f, 0.01f) << "no charge effect yet";
    // Empowerment is already held here, so it counts all three effects. Each needs a full meter of
    // its own.
    for (int effect = 1; effect <= 3; ++effect) {
        ASSERT_TRUE(fillMeter(100.0f));
        primary();
    }
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_016_Empowerment_ChargeStacks"), 3);
    take(kActive); // the overdrive's own extra hit stays out of the sums
    EXPECT_FLOAT_EQ(MetalPowers::empowermentFactor(1, 3), 3.0f * perStack);
    before = health(enemy);
    hit(enemy, 0x40000, 100.0f);
    // The stacks add up and do not multiply: with a word of 0.1, three of them would turn 100 into
    // 130.
    EXPECT_NEAR(before - health(enemy), 100.0f * (1.0f + 3.0f * perStack), 0.05f);
    before = health(enemy);
    // The same ability flag with 0x800 added. That one bit shuts the bonus out although the three
    // stacks are still held.
    hit(enemy, 0x40800, 100.0f);
    EXPECT_NEAR(before - health(enemy), 100.0f, 0.01f) << "0x800 hits get no bonus";
    signal("BuffEvent_OnRoomEnter");
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_016_Empowerment_ChargeStacks"), 0);
}

TEST_F(MetalPowersTest, AscendancyGrowsWithEachReviveAndRaisesAbilityDamage)
{
    // Word 10 is the bonus per stack at level 2, the level given below.
    const float perStack = word("*Buff_Metal_019_Ascendancy*", 10);
    givePower("Buff_Metal_019_Ascendancy", 2);
    signal("BuffEvent_OstravelReviveTriggered");
    signal("BuffEvent_OstravelReviveTriggered");
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_019_Ascendancy_OstravelTriggeredStacks"), 2);
    const float before = health(mEnemies[0]);
    hit(mEnemies[0], 0x40000, 100.0f);
    // Two revives give two stacks, so the hit grows by twice the word. The bonus adds up in the
    // same way as Empowerment's.
    EXPECT_NEAR(before - health(mEnemies[0]), 100.0f * (1.0f + 2.0f * perStack), 0.05f);
    signal("BuffEvent_OnRoomEnter");
    // Empowerment's stacks are cleared by this same event, so the two powers must not share their
    // handling of room entry.
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_019_Ascendancy_OstravelTriggeredStacks"), 2) << "kept across rooms";
}

TEST_F(MetalPowersTest, AggressiveSavingsFollowsTheBalancesShareOfWordSixteen)
{
    // Word 16 is the balance at which the whole bonus is reached, and word 10 the bonus at level
    // 2. The function is asked directly, so the hero need not hold the power.
    const float full = word("*Buff_Metal_018_AggressiveSavings*", 16);
    const float bonus = word("*Buff_Metal_018_AggressiveSavings*", 10);
    ASSERT_GT(full, 0.0f);
    const struct {
        int32_t mBalance;
        float mShare;
    } cases[] = {{0, 0.0f}, {int32_t(full / 2.0f), 0.5f}, {int32_t(full), 1.0f}, {int32_t(full) * 3, 1.0f}, {-50, 0.0f}};
    // The share is the balance over word 16, kept between 0 and 1: half the balance gives half the
    // bonus, three times the balance no more than all of it, and a debt of 50 gives 0 and not a
    // penalty.
    for (const auto& c : cases)
        EXPECT_NEAR(MetalPowers::aggressiveSavings(2, c.mBalance), bonus * c.mShare, 1e-4f) << c.mBalance;
    // Levels 0 and 4 lie outside 1 to 3 and give nothing, however large the balance is.
    EXPECT_FLOAT_EQ(MetalPowers::aggressiveSavings(0, int32_t(full)), 0.0f) << "not held";
    EXPECT_FLOAT_EQ(MetalPowers::aggressiveSavings(4, int32_t(full)), 0.0f);
}

TEST_F(MetalPowersTest, CompoundInterestPaysTheLevelsShareOfTheBalanceTruncated)
{
    // Word 17 is the share paid at level 1. Fractions of a coin are dropped, not rounded: at a
    // rate of 0.05 a balance of 19 would give 0.95 and so pay 0. Levels 0 and 4 pay nothing.
    const float rate = word("*Buff_Metal_017_CompoundInterest*", 17);
    const struct {
        int32_t mLevel;
        int32_t mBalance;
        int32_t mCoins;
    } cases[] = {{1, 0, 0}, {1, 100, int32_t(rate * 100.0f)}, {1, 19, int32_t(rate * 19.0f)}, {0, 100, 0}, {4, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MetalPowers::compoundInterest(c.mLevel, c.mBalance), c.mCoins) << c.mLevel << " " << c.mBalance;
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

TEST_F(MetalPowersTest, SurvivalMatrixRefillsAtTheThresholdAndNotAboveIt)
{
    // Word 12 is the threshold as a share of maximum health. With the maximum of 1000 from SetUp,
    // a step of 1 is a thousandth of it, fine enough to test both sides.
    const float threshold = word("*Buff_Metal_005_SurvivalMatrix*", 12);
    const float maximum = getAttributeVector(mpHero, 1).x;
    const struct {
        float mHealth;
        bool mbLow;
    } cases[] = {{threshold * maximum, true}, {threshold * maximum - 1.0f, true}, {threshold * maximum + 1.0f, false},
                 {maximum, false}};
    // Health exactly at the threshold counts as low. The cases ask the function, and the steps
    // below ask the held power for the same boundary.
    for (const auto& c : cases)
        EXPECT_EQ(MetalPowers::survivalHealthLow(c.mHealth, maximum), c.mbLow) << c.mHealth;
    givePower("Buff_Metal_005_SurvivalMatrix", 1);
    // Begins on the safe side of the boundary. Starting below it would hand out the payload at
    // once and leave nothing to tell the two cases apart.
    setBase(mpHero, 0, threshold * maximum + 1.0f);
    runFor(0.6f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_005_SurvivalMatrix_Payload"), 0) << "above the threshold";
    setBase(mpHero, 0, threshold * maximum);
    runFor(0.6f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_005_SurvivalMatrix_Payload"), 1) << "at the threshold";
    // Full health is set by hand, so the payload's end does not depend on how fast it would have
    // refilled the hero.
    setBase(mpHero, 0, maximum);
    runFor(1.6f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_005_SurvivalMatrix_Payload"), 0) << "gone once health is back";
}

TEST_F(MetalPowersTest, ChargeAttacksFillTheMeterOnPrimaryHitsOnly)
{
    // Word 18 is the gain per hit at level 2.
    const float gain = word("*Buff_Metal_011_ChargeAttacks*", 18);
    givePower("Buff_Metal_011_ChargeAttacks", 2);
    givePower(kOverdrive, 1); // installs the meter's maximum
    struct Case {
        uint64_t mFlags;
        bool mbGains;
    };
    // Bit 0x1 is required, and 0x2 beside it does no harm. 0x4, 0x800 and 0x10000000 each rule the
    // gain out even when 0x1 is set.
    const Case cases[] = {{0x1, true}, {0x3, true}, {0x2, false}, {0x5, false}, {0x801, false}, {0x10000001, false}};
    for (const Case& c : cases) {
        // Giving Overdrive anew starts its tenth of a second over, so its own refill cannot fall
        // between the two readings and pass for a gain from the hit.
        take(kOverdrive); // no refill between the reads
        givePower(kOverdrive, 1);
        const float before = meter();
        hit(mEnemies[0], c.mFlags, 10.0f);
        EXPECT_NEAR(meter() - before, c.mbGains ? gain : 0.0f, 1e-4f) << "flags 0x" << std::hex << c.mFlags;
    }
}

TEST_F(MetalPowersTest, SyntheticRushGrantsAdrenalineByLevelOnEachChargeEffect)
{
    // Levels 1 to 3 read words 21 to 23, with level 2 tested on the hero below. A level outside
    // that range still gives one stack, not none.
    const struct {
        int32_t mLevel;
        int32_t mStacks;
    } cases[] = {{0, 1}, {1, intWord("*Buff_Metal_014_SyntheticRush*", 21)},
                 {3, intWord("*Buff_Metal_014_SyntheticRush*", 23)}, {4, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(MetalPowers::syntheticRushStacks(c.mLevel), c.mStacks) << c.mLevel;
    givePower("Buff_Metal_014_SyntheticRush", 2);
    givePower(kOverdrive, 1);
    ASSERT_TRUE(fillMeter(100.0f));
    // One attack on a full meter is one charge effect, so the hero must hold exactly the stacks of
    // level 2, word 22.
    primary();
    EXPECT_EQ(stacksOn(mpHero, "Buff_Ninja_011_Adrenaline_Payload"), intWord("*Buff_Metal_014_SyntheticRush*", 22));
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// Two enemies in reach: laser 1 strikes the nearer, payload B on it sends
// laser 2 to the other, payload C on that one finds no enemy left unstruck.
TEST_F(MetalPowersTest, TheLaserChainOverTwoEnemiesEndsAtPayloadC)
{
    const float damage = word("*Buff_Metal_002_LaserStrike*", 9);
    CActor* nearer = mEnemies[0];
    CActor* farther = mEnemies[1];
    // The nearer enemy is 3 from the hero and the farther about 5.2, so the first laser has a
    // clear choice. The two are 2.5 apart, which is the jump of the second laser.
    Stage::place(nearer, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(farther, {1.5f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    givePower("Buff_Metal_002_LaserStrike", 1);
    ASSERT_TRUE(fillMeter(100.0f));
    // Started after the meter is full and before the attack, so that it records the shots of this
    // attack alone.
    FireWatch watch;
    const float nearBefore = health(nearer);
    const float farBefore = health(farther);
    primary();
    EXPECT_LT(meter(), 0.1f) << "spent with the first laser";
    runFor(1.0f);
    ASSERT_EQ(watch.mShots.size(), 2u) << "two lasers, payload C fires none";
    // The chain's shots have definitions of their own, so the order of the two records shows which
    // laser came from the hero's attack and which from payload B.
    EXPECT_EQ(watch.mShots[0].mDefinition, hashFnv1a("Buff_Metal_001_LaserStrike_Shot_Targeted"));
    EXPECT_EQ(watch.mShots[0].mTarget, getWorldId(nearer));
    EXPECT_EQ(watch.mShots[1].mDefinition, hashFnv1a("Buff_Metal_001_LaserStrike_Shot_Targeted_Ricochet1"));
    EXPECT_EQ(watch.mShots[1].mTarget, getWorldId(farther));
    // Both enemies lose the damage exactly once. A chain that came back to the first enemy would
    // take it twice.
    EXPECT_NEAR(nearBefore - health(nearer), damage, 0.01f);
    EXPECT_NEAR(farBefore - health(farther), damage, 0.01f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_002_LaserStrike_Payload_Lockout"), 0) << "never the heroes";
}

TEST_F(MetalPowersTest, LaserStrikeSpendsNothingWithNoEnemyInReach)
{
    givePower("Buff_Metal_002_LaserStrike", 1);
    // The other enemies are parked out of reach and the meter is full, so a missing target is the
    // only reason for the laser to hold its fire.
    ASSERT_TRUE(fillMeter(100.0f));
    FireWatch watch;
    primary();
    runFor(0.5f);
    EXPECT_TRUE(watch.mShots.empty());
    EXPECT_GE(meter(), 1.0f) << "the charge stays for the next attack";
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

TEST_F(MetalPowersTest, WirelessChargingRefillsByLevelAndNothingOutsideOneToThree)
{
    const char* record = "*Buff_Metal_004_WirelessCharging*";
    const struct {
        int32_t mLevel;
        float mStep;
    } cases[] = {{0, 0.0f},
                 {1, word(record, 17) / (5.0f * word(record, 13))},
                 {2, word(record, 18) / (5.0f * word(record, 14))},
                 {3, word(record, 18) / (5.0f * word(record, 15))},
                 {4, 0.0f}};
    // Levels 0 and 4 must give exactly 0 and not the result of dividing by a word that belongs to
    // no level. The test for NaN comes first so that a zero divisor is named plainly in the
    // failure.
    for (const auto& c : cases) {
        const float step = MetalPowers::wirelessRefillStep(c.mLevel);
        EXPECT_FALSE(std::isnan(step)) << c.mLevel;
        EXPECT_FLOAT_EQ(step, c.mStep) << c.mLevel;
    }
}

TEST_F(MetalPowersTest, ADronesFirePeriodFollowsTheFireRateStacks)
{
    for (const bool zhelk : {false, true}) {
        const char* record = zhelk ? "*Ability_Metal_002_ZhelkDrone*" : "*Ability_Metal_001_AttackDrone*";
        const float numerator = word(record, 12);
        ASSERT_GT(numerator, 0.0f) << record;
        // One to three stacks divide by the word of the same number. Any other count falls back to
        // a divisor of 1, the slowest rate asked for here when the words are above 1.
        const struct {
            int32_t mStacks;
            float mDivisor;
        } cases[] = {{0, 1.0f}, {1, word(record, 1)}, {2, word(record, 2)}, {3, word(record, 3)}, {4, 1.0f}};
        // The 0.002 s taken off the period lets a third shell come at 5.996 s, just before a 6 s
        // active fire runs out. With a full 3 s it would fall on the end itself.
        for (const auto& c : cases)
            EXPECT_FLOAT_EQ(MetalPowers::droneFirePeriod(zhelk, c.mStacks), numerator / c.mDivisor - 0.002f)
                << record << " " << c.mStacks;
    }
    // The shipped rows: word 12 = 6 at two stacks fires at 0, 2.998 and 5.996 s.
    EXPECT_FLOAT_EQ(word("*Ability_Metal_001_AttackDrone*", 12), 6.0f);
    EXPECT_FLOAT_EQ(MetalPowers::droneFirePeriod(false, 2), 2.998f);
}

// The drone's first target carries payload A and the lockout, as a volley
// leaves it; the chain jumps to the nearest enemy not locked out.
class ZhelkDroneChainTest : public MetalPowersTest {
protected:
    // Gives the lockout before payload A. The payload acts as soon as it is applied, so in the
    // other order the first enemy would not yet be locked out when the chain looks for its next
    // target.
    void reach(CActor* first)
    {
        bestow(first, "Buff_Metal_002_ZhelkDrone_Payload_Lockout", 1, 0.2f);
        bestow(first, "Buff_Ability_Metal_002_ZhelkDrone_Payload_A", 1, 0.1f);
    }
};

TEST_F(ZhelkDroneChainTest, WithOneEnemyInRangeTheChainStopsAfterOneHit)
{
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    // Must exist before reach(), because the chain may fire inside that call and not in a later
    // frame.
    FireWatch watch;
    reach(mEnemies[0]);
    runFor(0.5f);
    EXPECT_TRUE(watch.mShots.empty()) << "no second enemy within word 4";
}

TEST_F(ZhelkDroneChainTest, TheChainReachesTwoMoreEnemiesNearestFirstAndNeverBouncesBack)
{
    // Neighbours are 0.6 of the reach apart and every second enemy 1.2, so the chain cannot skip
    // one. From the second enemy both the first and the third are in reach, and the lockout alone
    // decides for the third.
    const float step = 0.6f * word("*Ability_Metal_002_ZhelkDrone*", 4);
    // A row from the first target: the next two are within reach of each
    // other, the fourth within reach of the third.
    for (size_t i = 0; i < mEnemies.size(); ++i)
        Stage::place(mEnemies[i], {0.0f, 0.0f, 3.0f + step * float(i)}, {0.0f, 0.0f, -1.0f});
    run(1);
    std::vector<float> before;
    for (CActor* enemy : mEnemies)
        before.push_back(health(enemy));
    FireWatch watch;
    reach(mEnemies[0]);
    runFor(0.5f);
    // The payloads apply at once, so the inner jump's bolt leaves first.
    ASSERT_EQ(watch.mShots.size(), 2u) << "payloads A and B jump, C ends the chain";
    // Compared as a set because the bolts are recorded in the reverse of the chain's order.
    // Together with the count of two it also proves that no enemy was shot at twice.
    std::set<uint64_t> targets;
    for (const auto& shot : watch.mShots) {
        EXPECT_EQ(shot.mDefinition, hashFnv1a("ZhelkDrone_Shot"));
        EXPECT_EQ(shot.mOwner, getWorldId(mpHero)) << "the hero owns every bolt";
        targets.insert(shot.mTarget);
    }
    EXPECT_EQ(targets, (std::set<uint64_t>{getWorldId(mEnemies[1]), getWorldId(mEnemies[2])}))
        << "the first target locked out, the fourth past the chain's end";
    EXPECT_EQ(stacksOn(mpHero, "Buff_Metal_002_ZhelkDrone_Payload_Lockout"), 0) << "never the heroes";
    for (size_t i = 0; i < mEnemies.size(); ++i)
        EXPECT_FLOAT_EQ(health(mEnemies[i]), before[i]) << "without the drone's marker the bolts deal 0, " << i;
}

TEST_F(ZhelkDroneChainTest, TheChainPassesOverDoNotTargetCarriers)
{
    const float step = 0.6f * word("*Ability_Metal_002_ZhelkDrone*", 4);
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    // At 0.3 of the reach this enemy is the nearest candidate, and the next one stands at 0.6.
    // Both are in range, so choosing the farther one can only come from the marker.
    Stage::place(mEnemies[1], {0.0f, 0.0f, 3.0f + 0.5f * step}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[2], {0.0f, 0.0f, 3.0f + step}, {0.0f, 0.0f, -1.0f});
    run(1);
    bestow(mEnemies[1], "Buff_Marker_DoNotTarget", 1, -1.0f);
    FireWatch watch;
    reach(mEnemies[0]);
    runFor(0.5f);
    // Stops the test here when nothing was fired, since the next line reads the first shot.
    ASSERT_FALSE(watch.mShots.empty());
    EXPECT_EQ(watch.mShots[0].mTarget, getWorldId(mEnemies[2])) << "the nearer marked enemy is passed over";
    for (const auto& shot : watch.mShots)
        EXPECT_NE(shot.mTarget, getWorldId(mEnemies[1]));
}

// The volley's bearer here is the hero itself, standing in for its drone:
// it fires one shell at each enemy the hero marked and takes the marks.
TEST_F(MetalPowersTest, APassiveVolleyFiresOnceAtEveryMarkedEnemyAndTakesTheMarks)
{
    const struct {
        const char* mVolley;
        const char* mShot;
        size_t mShots; // the Zhelk bolts' chain adds none: its enemies stand apart
    } cases[] = {{"Buff_Drone_Attack_Passive", "AttackDrone_Shot", 2}, {"Buff_Drone_Zhelk_Passive", "ZhelkDrone_Shot", 2}};
    for (const auto& c : cases) {
        park();
        // The marked enemies stand 40 apart and the unmarked one 25 from either, which keeps a
        // Zhelk bolt's chain from adding shots. The unmarked enemy is nearer to the hero than the
        // marked ones, so a volley that went by distance would be noticed.
        Stage::place(mEnemies[0], {-20.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mEnemies[1], {20.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mEnemies[2], {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        bestow(mEnemies[0], "Buff_Drone_Target", 1, -1.0f);
        bestow(mEnemies[1], "Buff_Drone_Target", 1, -1.0f);
        // Set up before the power is given: the volley fires as it starts, and no frame is run
        // before the shots are read.
        FireWatch watch;
        givePower(c.mVolley, 1);
        std::set<uint64_t> targets;
        for (const auto& shot : watch.mShots) {
            EXPECT_EQ(shot.mDefinition, hashFnv1a(c.mShot)) << c.mVolley;
            EXPECT_EQ(shot.mOwner, getWorldId(mpHero)) << c.mVolley;
            targets.insert(shot.mTarget);
        }
        // Two shots at a set of two targets means one shell for each marked enemy.
        EXPECT_EQ(watch.mShots.size(), c.mShots) << c.mVolley;
        EXPECT_EQ(targets, (std::set<uint64_t>{getWorldId(mEnemies[0]), getWorldId(mEnemies[1])})) << c.mVolley;
        EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Drone_Target"), 0) << c.mVolley;
        EXPECT_EQ(stacksOn(mEnemies[1], "Buff_Drone_Target"), 0) << c.mVolley;
        // Also clears the way for the second round, which must not begin while the first volley is
        // still on the hero.
        runFor(1.6f);
        EXPECT_EQ(stacksOn(mpHero, c.mVolley), 0) << "its 1.5 s tick ends it, " << c.mVolley;
    }
}

// ---- the drone tools ------------------------------------------------------------

StageOptions droneStage()
{
    // The drone tests need all of the metal stage plus the two tools and the buffs that deploy and
    // drive the drones. Starting from a copy leaves metalStage's own result unchanged for the
    // other tests.
    StageOptions options = metalStage();
    options.mHeroAbilities.push_back({"Ability_Metal_001_AttackDrone", "tool_metal_1"});
    options.mHeroAbilities.push_back({"Ability_Metal_002_ZhelkDrone", "tool_metal_2"});
    for (const char* name : {"BuffMarker_Ability_Metal_001_AttackDrone", "BuffMarker_Ability_Metal_002_ZhelkDrone",
                             "BuffMarker_Ability_Metal_001_AttackDrone_Passive",
                             "BuffMarker_Ability_Metal_002_ZhelkDrone_Passive", "Buff_Drone_Deploy",
                             "Buff_Drone_Attack_Active", "Buff_Drone_Zhelk_Active", "Buff_PlayingExclusiveAbility"})
        options.mBuffs.push_back(name);
    return options;
}

class DroneToolsTest : public MetalPowersTest {
protected:
    // Hands over the larger stage and inherits SetUp, so the hero has the same health and the
    // enemies are parked here too.
    DroneToolsTest() : MetalPowersTest(droneStage()) {}
    // Finds the drone through the hero's CPet child. Null means either that there is no such link
    // or that the link has no pet, and the tests treat both as no drone.
    CActor* drone() const
    {
        CPet* link = findChild<CPet>(mpHero);
        return link ? link->pet() : nullptr;
    }
};

TEST_F(DroneToolsTest, EachMarkerDeploysItsDroneAsTheHerosPetAndItsEndTakesItAway)
{
    const struct {
        const char* marker;
        const char* listener;
        uint32_t definition;
    } cases[] = {{"BuffMarker_Ability_Metal_001_AttackDrone", "BuffMarker_Ability_Metal_001_AttackDrone_Passive",
                  0xdc0226ef},
                 {"BuffMarker_Ability_Metal_002_ZhelkDrone", "BuffMarker_Ability_Metal_002_ZhelkDrone_Passive",
                  0x324814f6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        givePower(c.marker, 1);
        CActor* pet = drone();
        ASSERT_NE(pet, nullptr) << "the drone's definition ships under its key";
        EXPECT_EQ(pet->mTeam, mpHero->mTeam);
        EXPECT_EQ(stacksOn(pet, "Buff_Drone_Deploy"), 1);
        EXPECT_EQ(stacksOn(mpHero, c.listener), 1);
        EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Robotics"), 1);
        givePower(c.marker, 1);
        // The same pointer and not just some drone: a second pick must neither replace the pet nor
        // leave two of them.
        EXPECT_EQ(drone(), pet) << "a second pick keeps the drone";
        // Taken while the drone is alive. After the cancel the pointer may be stale, so the check
        // further down looks the actor up by id.
        const uint64_t id = getWorldId(pet);
        ActionCancelBuff(ActorReference(mpHero), hashFnv1a(c.marker)).execute(false);
        run(2);
        EXPECT_EQ(drone(), nullptr);
        EXPECT_EQ(findActorByGuid(id), nullptr) << "the drone is destroyed";
        EXPECT_EQ(stacksOn(mpHero, c.listener), 0);
        // Back to no tracker stack and no pet, which is also the state the second case has to
        // start from.
        EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Robotics"), 0);
    }
}

TEST_F(DroneToolsTest, ActiveFireAtFireRateTwoShootsAtOnceThenEveryTwoPointNineNineEightSeconds)
{
    givePower("BuffMarker_Ability_Metal_001_AttackDrone", 2); // the fire-rate buff at 2
    ASSERT_NE(drone(), nullptr);
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    FireWatch watch;
    Stage::play(mpHero, "Ability_Metal_001_AttackDrone", nullptr);
    // The tool's first frame. The count of seconds below therefore starts at one kDelta and not at
    // 0.
    run(1);
    ASSERT_EQ(stacksOn(drone(), "Buff_Drone_Attack_Active"), 1);
    struct Step {
        float until; // seconds after the tool
        size_t shots;
    };
    // The third period ends at 5.996 s, in the frame where the buff's 6 s
    // run out: its shell still flies, and no fourth.
    const Step steps[] = {{0.2f, 1}, {2.95f, 1}, {3.1f, 2}, {5.95f, 2}, {6.1f, 3}, {6.5f, 3}};
    float at = kDelta;
    for (const Step& step : steps) {
        // The time is not reset between steps, so a step runs just the frames still missing up to
        // its second.
        for (; at < step.until; at += kDelta)
            run(1);
        size_t shells = 0;
        // Goes through all shots since the tool was played, so the count is a running total and
        // not the number of this step. Other definitions are passed over.
        for (const auto& shot : watch.mShots) {
            if (shot.mDefinition != hashFnv1a("AttackDrone_Shot"))
                continue;
            ++shells;
            EXPECT_EQ(shot.mTarget, getWorldId(mEnemies[0]));
            EXPECT_EQ(shot.mOwner, getWorldId(mpHero)) << "the hero owns the drone's shells";
        }
        EXPECT_EQ(shells, step.shots) << "by " << step.until << " s";
    }
    // By now about 6.7 s have passed, beyond the 6 s of word 12, so the active buff must have gone
    // from the drone.
    runFor(0.2f);
    EXPECT_EQ(stacksOn(drone(), "Buff_Drone_Attack_Active"), 0) << "word 12 seconds";
}

TEST_F(DroneToolsTest, AStrikeMarksTheEnemyForAVolleyButDuringActiveFireTheVolleyOnlyTakesTheMarks)
{
    givePower("BuffMarker_Ability_Metal_001_AttackDrone", 1);
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    {
        FireWatch watch;
        // 0x80 is the flag that counts as a strike. The volley it sets off fires its shell and
        // takes the mark within the same frame.
        hit(mEnemies[0], 0x80, 10.0f);
        run(1);
        ASSERT_EQ(watch.mShots.size(), 1u) << "a passive volley";
        EXPECT_EQ(watch.mShots[0].mTarget, getWorldId(mEnemies[0]));
        EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Drone_Target"), 0);
        // An ordinary attack hit on the same enemy marks nothing, so the number of shots stays
        // where it was.
        hit(mEnemies[0], 0x1, 10.0f);
        run(1);
        EXPECT_EQ(watch.mShots.size(), 1u) << "no strike, no volley";
    }
    runFor(1.6f); // the first volley's 1.5 s tick ends it
    Stage::play(mpHero, "Ability_Metal_001_AttackDrone", nullptr);
    run(2);
    // A new record that starts after the tool was played, so a shell the active fire sent off at
    // once is not taken for one from the volley.
    FireWatch watch;
    hit(mEnemies[0], 0x80, 10.0f);
    run(1);
    EXPECT_TRUE(watch.mShots.empty()) << "the volley cancels itself";
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Drone_Target"), 0) << "but takes the mark";
}

TEST_F(DroneToolsTest, WithoutAPetTheToolSelectsNothing)
{
    // No marker buff was given, so the hero has no drone. The tool may still be played, but it
    // must neither fire nor create a pet, and a full second leaves time for a late shot to show.
    FireWatch watch;
    Stage::play(mpHero, "Ability_Metal_001_AttackDrone", nullptr);
    runFor(1.0f);
    EXPECT_TRUE(watch.mShots.empty());
    EXPECT_EQ(drone(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
