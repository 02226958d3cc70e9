// The mixed powers on the enemy stage, with the shipped tuning rows and
// descriptors: the family trackers each power holds, the damage modifiers
// and answers against the same hit without the power, Bright Spring's heal,
// Slippery at full adrenaline, the Shatter payload a stun lands, Shocking's
// discharge on the metal meter and the charge-effect stacks of Critical Flow
// and Cascade Drive, and the critical hitter reading Tempered Shurikens.
#include "Common/Behaviors/Powers/Powers_Mixed.h"
#include "Common/Tests/PowerStage.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

constexpr const char* kPrimary = "MetalCase_Primary";

constexpr const char* kDarkFlame = "Buff_Mixed_001_ADark_Flame_DarkFlame";
constexpr const char* kFinisher = "Buff_Mixed_002_ADark_Ninja_Finisher";
constexpr const char* kLightHammer = "Buff_Mixed_003_ALight_Zhelk_LightHammer";
constexpr const char* kBrightSpring = "Buff_Mixed_004_ALight_Water_BrightSpring";
constexpr const char* kTempered = "Buff_Mixed_005_Flame_Ninja_TemperedShurikens";
constexpr const char* kFrostfire = "Buff_Mixed_007_Flame_Water_Frostfire";
constexpr const char* kSlippery = "Buff_Mixed_008_Ninja_Ooze_Slippery";
constexpr const char* kSlipperyPayload = "Buff_Mixed_008_Ninja_Ooze_Slippery_Payload";
constexpr const char* kRevolution = "Buff_Mixed_009_Ninja_Zhelk_Revolution";
constexpr const char* kHush = "Buff_Mixed_010_Ooze_Zhelk_HushOfTheMarrow";
constexpr const char* kShatter = "Buff_Mixed_012_Zhelk_Water_Shatter";
constexpr const char* kShocking = "Buff_Mixed_013_Metal_Zhelk_Shocking";
constexpr const char* kCriticalFlow = "Buff_Mixed_014_Metal_Flame_CriticalFlow";
constexpr const char* kCriticalFlowStack = "Buff_Mixed_014_Metal_Flame_CriticalFlow_Stack";
constexpr const char* kCascadeDrive = "Buff_Mixed_015_Metal_Water_CascadeDrive";
constexpr const char* kCascadeDriveStack = "Buff_Mixed_015_Metal_Water_CascadeDrive_Stack";
constexpr const char* kAdrenaline = "Buff_Ninja_011_Adrenaline_Payload";
constexpr const char* kStun = "Buff_PlayerFacing_Stun";

// trackers() looks at these names only, so a family left out of the list would go unnoticed by the
// map comparisons below.
const char* const kTrackers[] = {
    "Buff_PowerCountTracker_Astral", "Buff_PowerCountTracker_Flame", "Buff_PowerCountTracker_Ninja",
    "Buff_PowerCountTracker_Ooze",   "Buff_PowerCountTracker_Zhelk", "Buff_PowerCountTracker_Water",
    "Buff_PowerCountTracker_Robotics",
};

// Both fixtures start from these options; the one without rows keeps the buffs and the ability and
// drops only the documents.
StageOptions mixedStage()
{
    StageOptions options;
    // Taking the names from the links table registers any power added there without a change here.
    for (const auto& record : MixedPowers::links().mBuffs)
        options.mBuffs.push_back(record.mpName);
    for (const char* name : kTrackers)
        options.mBuffs.push_back(name);
    // Buffs the tests lean on besides the mixed powers: the adrenaline Slippery waits for, the
    // stun Shatter and Shocking use, the darkness Dark Flame needs, and the metal meter and
    // critical hitter buffs.
    for (const char* name : {kAdrenaline, kStun, "Buff_PlayerFacing_Darkness", "Buff_Power_Metal_FirstCharge",
                             "Buff_Power_Metal_ChargeReset", "Buff_Vonnel_CriticalHitter", "Buff_Metal_003_Overdrive",
                             "Buff_Metal_003_Overdrive_Active"})
        options.mBuffs.push_back(name);
    options.mHeroAbilities = {{kPrimary, "primary"}};
    options.mShippedDocuments = {"build://Definitions/Powers/Mixed.def", "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Powers/Ninja.def", "build://Definitions/Powers/Metal.def",
                                 "build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

class MixedPowersTest : public StageTest {
protected:
    MixedPowersTest() : StageTest(mixedStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a stage that failed to build.
        if (HasFatalFailure())
            return;
        // Words read 0 when the rows are absent, so one positive word shows that they were loaded.
        // Word 12 matters again in the shock table test.
        ASSERT_GT(word("*Buff_Mixed_013_Metal_Zhelk_Shocking*", 12), 0.0f) << "the shipped mixed rows";
        // Attribute 0 is the health that the tests set and then read back through health().
        setBase(mpHero, 1, 1000.0f);
        setBase(mpHero, 0, 1000.0f);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The enemies stand about 85 units from the hero (60 along x and 60 along z), spaced 3
        // apart, so a test that depends on distance has to move them itself.
        for (size_t i = 0; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {60.0f + 3.0f * float(i), 0.0f, 60.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
    }
    // Returns all the health the target lost from the dispatch through one step, so an answer or
    // extra damage landing in that step is counted with the hit. The result is negative if the
    // target gained health.
    float dealt(CActor* from, CActor* to, uint64_t flags, float amount)
    {
        const float before = health(to);
        DamageRecord record;
        record.mSource.set(from);
        record.mTarget.set(to);
        record.mFlags = flags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = amount;
        dispatchDamage(record);
        run(1);
        return before - health(to);
    }
    // Raises the event on the hero and runs a step, so callers can check stacks straight away.
    void signal(const char* event)
    {
        ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a(event), 0, 0, 0, 0).execute(false);
        run(1);
    }
    // The counterpart of givePower. Tests that loop over cases call it so that stacks from one
    // case don't add to the next.
    void take(const char* buff)
    {
        ActionCancelBuff(ActorReference(mpHero), hashFnv1a(buff)).execute(false);
        run(1);
    }
    float attribute(CActor* actor, uint32_t index) const { return getAttributeVector(actor, index).x; }
    // Trackers with no stacks are left out, so comparing whole maps also fails on a tracker that
    // should not be there. Dark Flame alone gives {Astral: 1, Flame: 1}, and an empty map means no
    // tracker is held.
    std::map<std::string, int32_t> trackers() const
    {
        std::map<std::string, int32_t> counts;
        for (const char* name : kTrackers)
            if (const int32_t stacks = stacksOn(mpHero, name))
                counts[name] = stacks;
        return counts;
    }
};

TEST_F(MixedPowersTest, EachPowerHoldsOneStackOfEachOfItsFamiliesTrackers)
{
    const std::string a = "Buff_PowerCountTracker_Astral", f = "Buff_PowerCountTracker_Flame",
                      n = "Buff_PowerCountTracker_Ninja", o = "Buff_PowerCountTracker_Ooze",
                      z = "Buff_PowerCountTracker_Zhelk", w = "Buff_PowerCountTracker_Water",
                      r = "Buff_PowerCountTracker_Robotics";
    // Critical Flow and Cascade Drive are expected to hold the Robotics tracker alone, although
    // their buff names also mention Flame and Water.
    const struct {
        const char* mpPower;
        std::map<std::string, int32_t> mTrackers;
    } cases[] = {
        {kDarkFlame, {{a, 1}, {f, 1}}},
        {kFinisher, {{a, 1}, {n, 1}}},
        {kLightHammer, {{a, 1}, {z, 1}}},
        {kBrightSpring, {{a, 1}, {w, 1}}},
        {kTempered, {{f, 1}, {n, 1}}},
        {"Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion", {{f, 1}, {o, 1}}},
        {kFrostfire, {{f, 1}, {w, 1}}},
        {kSlippery, {{n, 1}, {o, 1}}},
        {kRevolution, {{n, 1}, {z, 1}}},
        {kHush, {{o, 1}, {z, 1}}},
        {"Buff_Mixed_011_Ooze_Water_SolutionToPollution", {{o, 1}, {w, 1}}},
        {kShatter, {{z, 1}, {w, 1}}},
        {kShocking, {{r, 1}, {z, 1}}},
        {kCriticalFlow, {{r, 1}}},
        {kCascadeDrive, {{r, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpPower);
        // Level 2 rather than 1, because a tracker that followed the power's level would then show
        // two stacks and fail.
        givePower(c.mpPower, 2);
        EXPECT_EQ(trackers(), c.mTrackers) << "one stack per family at any level";
        take(c.mpPower);
        EXPECT_TRUE(trackers().empty()) << "they go with the power";
    }
}

TEST_F(MixedPowersTest, TwoPowersSharingAFamilyGiveItsTrackerTwoStacks)
{
    // Dark Flame brings Astral and Flame, Finisher brings Astral and Ninja, so Astral is the
    // shared one and its stacks must be counted per power.
    givePower(kDarkFlame, 1);
    givePower(kFinisher, 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Astral"), 2);
    take(kFinisher);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Astral"), 1) << "removing one leaves the other's";
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Flame"), 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PowerCountTracker_Ninja"), 0);
}

// Each case measures the same hit before and after the power is taken, so
// only the power's own part is compared.
TEST_F(MixedPowersTest, TheDamageModifiersChangeOnlyTheHitsTheyName)
{
    // Dark Flame's and Hush's words are fractions of the hit, while Light Hammer's and
    // Revolution's are scaled by 1000 and 10000 into flat damage. A Light Hammer word of 0.05
    // would mean 50 extra damage.
    const float darkFlame = word("*Buff_Mixed_001_ADark_Flame_DarkFlame*", 17);
    const float hammer = word("*Buff_Mixed_003_ALight_Zhelk_LightHammer*", 17) * 1000.0f;
    const float revolution = word("*Buff_Mixed_009_Ninja_Zhelk_Revolution*", 17) * 10000.0f;
    const float hush = word("*Buff_Mixed_010_Ooze_Zhelk_HushOfTheMarrow*", 17);
    // The product is zero as soon as one word is zero, so a single check covers all four rows.
    ASSERT_GT(darkFlame * hammer * revolution * hush, 0.0f);
    // Chooses who deals the hit and whether the enemy carries Darkness at the time.
    enum class Way { kHeroHits, kHeroHitsDarkened, kHeroIsHit };
    const struct {
        const char* mpPower;
        Way mWay;
        uint64_t mFlags;
        float mExtra;     // on a hit of 100
        bool mbAdditive;  // added before the multiplier (else to it)
    } cases[] = {
        {kDarkFlame, Way::kHeroHitsDarkened, 0x400000, 100.0f * darkFlame, false},
        {kDarkFlame, Way::kHeroHits, 0x400000, 0.0f, false},          // not darkened
        {kDarkFlame, Way::kHeroHitsDarkened, 0x1000000, 0.0f, false}, // not flame
        {kLightHammer, Way::kHeroHits, 0x2000000, hammer, true},
        {kLightHammer, Way::kHeroHits, 0x1, 0.0f, true},
        {kRevolution, Way::kHeroHits, 0x2, revolution, true},
        {kRevolution, Way::kHeroHits, 0x2 | 0x800, 0.0f, true},
        {kRevolution, Way::kHeroHits, 0x1, 0.0f, true},
        {kHush, Way::kHeroIsHit, 0x1, -100.0f * hush, false},
        {kHush, Way::kHeroHits, 0x1, 0.0f, false}, // only what the hero takes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mpPower << " flags 0x" << std::hex << c.mFlags);
        CActor* enemy = mEnemies[0];
        // Health is refilled for each case, so the hits of earlier cases can't wear the target
        // down or kill it.
        setBase(enemy, 0, 10000.0f);
        setBase(mpHero, 0, 1000.0f);
        // Darkness goes on before the plain hit, so whatever it does to damage by itself is in
        // both measurements and cancels out.
        if (c.mWay == Way::kHeroHitsDarkened)
            bestow(enemy, "Buff_PlayerFacing_Darkness", 1, 5.0f);
        const auto once = [&] {
            return c.mWay == Way::kHeroIsHit ? dealt(enemy, mpHero, c.mFlags, 100.0f)
                                             : dealt(mpHero, enemy, c.mFlags, 100.0f);
        };
        const float plain = once();
        ASSERT_GT(plain, 0.0f);
        givePower(c.mpPower, 1);
        // An additive bonus joins the base and is multiplied with it, so it is scaled by plain /
        // 100: if a hit of 100 deals 150, a bonus of 50 shows as 75. A bonus to the multiplier
        // acts on the base 100 alone: with the same 150, a word of 0.2 adds 20, not 30.
        EXPECT_NEAR(once() - plain, c.mbAdditive ? c.mExtra * plain / 100.0f : c.mExtra, 0.05f);
        take(c.mpPower);
        // Darkness would otherwise outlast its case, and the next row expects an enemy that is not
        // darkened.
        ActionCancelBuff(ActorReference(enemy), hashFnv1a("Buff_PlayerFacing_Darkness")).execute(false);
        run(1);
    }
}

// The hit's own damage reaches the target's health after the dealt event,
// so the test reads the health the target had when hit.
TEST_F(MixedPowersTest, FinisherEndsALowTargetOnlyAfterHitsOfItsKindAndNeverAnswersItself)
{
    const float fraction = word("*Buff_Mixed_002_ADark_Ninja_Finisher*", 17);
    ASSERT_GT(fraction, 0.0f);
    givePower(kFinisher, 1);
    // With a fraction of 0.1 the threshold is 1000. The first row then hits at 1050 and leaves
    // 950, which must not finish the enemy, because the health at the moment of the hit is what
    // counts.
    const float threshold = fraction * 10000.0f;
    const struct {
        // The second row adds the power's own flags to a kind of hit that would otherwise finish,
        // which shows that the finishing blow can't set off another one.
        uint64_t mFlags;
        float mHealth; // when hit by 100, of 10,000
        bool mbFinished;
        size_t mEnemy; // a finished enemy stays dead
    } cases[] = {
        {0x4, threshold + 50.0f, false, 0}, // above it, though the hit takes it below
        {0x4 | MixedPowers::kFinisherFlags, threshold - 1.0f, false, 0},
        {0x4000, threshold - 1.0f, false, 0}, // neither 0x4 nor 0x2000
        {0x4, threshold, true, 1},            // at the fraction itself
        {0x2000, threshold - 1.0f, true, 2},  // below it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.mFlags);
        CActor* enemy = mEnemies[c.mEnemy];
        setBase(enemy, 0, c.mHealth);
        run(1);
        dealt(mpHero, enemy, c.mFlags, 100.0f);
        // dealt() has already run one step; this second one gives the finishing blow time to reach
        // the enemy's health.
        run(1);
        if (c.mbFinished)
            EXPECT_LE(health(enemy), 0.01f);
        else
            EXPECT_NEAR(health(enemy), c.mHealth - 100.0f, 0.05f);
    }
    // The first two arguments are summed and the third is a percentage on top: (300 + 50) * 1.2 =
    // 420.
    EXPECT_NEAR(MixedPowers::finisherDamage(300.0f, 50.0f, 20.0f), 350.0f * 1.2f, 0.001f);
}

TEST_F(MixedPowersTest, FrostfireAnswersFlameWithWaterAndWaterWithFlameButNeverAnAnswer)
{
    const float share = word("*Buff_Mixed_007_Flame_Water_Frostfire*", 17);
    ASSERT_GT(share, 0.0f);
    // 0x400000 marks a flame hit and 0x1000000 a water hit. The last three rows carry the flags of
    // answers, or water together with 0x40000000, and must draw nothing, or the two elements would
    // keep answering each other.
    const struct {
        uint64_t mFlags;
        int mAnswers;
    } cases[] = {
        {0x400000, 1},
        {0x1000000, 1},
        {0x400000 | 0x1000000, 2}, // both ways
        {0x1, 0},
        {MixedPowers::kFrostfireFlameFlags, 0},
        {MixedPowers::kFrostfireWaterFlags, 0},
        {0x1000000 | 0x40000000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.mFlags);
        CActor* enemy = mEnemies[2];
        setBase(enemy, 0, 10000.0f);
        // The same hit without the power is the yardstick, since each answer is a share of the
        // damage actually dealt.
        const float plain = dealt(mpHero, enemy, c.mFlags, 100.0f);
        givePower(kFrostfire, 1);
        const float answered = dealt(mpHero, enemy, c.mFlags, 100.0f);
        // With a share of 0.25 and a plain hit of 100, one answer gives 125 in total and a hit of
        // both elements 150. Only one step has run, so the answer has to land in the same step as
        // the hit.
        EXPECT_NEAR(answered - plain, float(c.mAnswers) * share * plain, 0.05f);
        take(kFrostfire);
    }
}

TEST_F(MixedPowersTest, BrightSpringHealsOncePerPayloadOnPrimaryHits)
{
    const float heal = word("*Buff_Mixed_004_ALight_Water_BrightSpring*", 17);
    ASSERT_GT(heal, 0.0f);
    givePower(kBrightSpring, 1);
    // Starting at 500 leaves room for two heals to show in full.
    setBase(mpHero, 0, 500.0f);
    run(1);
    dealt(mpHero, mEnemies[0], 0x1, 10.0f);
    EXPECT_NEAR(health(mpHero), 500.0f + heal, 0.01f);
    dealt(mpHero, mEnemies[0], 0x1, 10.0f);
    EXPECT_NEAR(health(mpHero), 500.0f + heal, 0.01f) << "the running payload is only re-applied";
    dealt(mpHero, mEnemies[0], 0x4, 10.0f);
    // The 0.2 seconds also let the running payload end, which is why the next primary hit heals
    // again.
    runFor(0.2f);
    EXPECT_NEAR(health(mpHero), 500.0f + heal, 0.01f) << "a special hit heals nothing";
    dealt(mpHero, mEnemies[0], 0x1, 10.0f);
    EXPECT_NEAR(health(mpHero), 500.0f + 2.0f * heal, 0.01f);
}

TEST_F(MixedPowersTest, SlipperyRunsAtFullAdrenalineAndOnlyAnUnguardedHitEndsIt)
{
    // The baseline is read before Slippery or adrenaline is given, so the last check compares with
    // a hero who holds neither.
    const float speed = attribute(mpHero, 2);
    givePower(kSlippery, 1);
    givePower(kAdrenaline, 3);
    runFor(0.3f);
    EXPECT_EQ(stacksOn(mpHero, kSlipperyPayload), 0) << "below the adrenaline maximum";
    // givePower adds to the stacks already held, so these come on top of the 3 above and reach the
    // maximum.
    givePower(kAdrenaline, 10);
    runFor(0.3f);
    ASSERT_EQ(stacksOn(mpHero, kSlipperyPayload), 1);
    EXPECT_GT(attribute(mpHero, 2), speed);
    // These are state flags on the hero, not damage flags, even though 0x2000 and 0x4000 also
    // appear as hit flags in the Finisher test.
    for (uint64_t guard : {uint64_t(0x2000), uint64_t(0x4000)}) {
        SCOPED_TRACE(testing::Message() << "state 0x" << std::hex << guard);
        changeWorldFlags(mpHero, guard, true);
        dealt(mEnemies[0], mpHero, 0x1, 1.0f);
        changeWorldFlags(mpHero, guard, false);
        EXPECT_EQ(stacksOn(mpHero, kSlipperyPayload), 1) << "a guarded hit keeps it";
    }
    // The same hit as in the loop, now with both guard states cleared, so the guard is the only
    // difference between keeping and losing the payload.
    dealt(mEnemies[0], mpHero, 0x1, 1.0f);
    EXPECT_EQ(stacksOn(mpHero, kSlipperyPayload), 0);
    EXPECT_FLOAT_EQ(attribute(mpHero, 2), speed) << "its speed goes with it";
}

TEST_F(MixedPowersTest, AStunFromAShatterHolderHurtsTheStunnedActorByWordNine)
{
    const float shatter = word("*Buff_Mixed_012_Zhelk_Water_Shatter*", 9);
    ASSERT_GT(shatter, 0.0f);
    CActor* enemy = mEnemies[0];
    float before = health(enemy);
    bestow(enemy, kStun, 1, 0.5f);
    EXPECT_FLOAT_EQ(health(enemy), before) << "without the power";
    // Outlasts the 0.5 second stun, so the second one arrives on an enemy that is no longer
    // stunned.
    runFor(0.6f);
    givePower(kShatter, 1);
    before = health(enemy);
    bestow(enemy, kStun, 1, 0.5f);
    run(1);
    EXPECT_NEAR(before - health(enemy), shatter, 0.05f);
}

TEST_F(MixedPowersTest, ShockingDischargesAtAFullMeterOnlyAndStunsAndHurtsItsRadius)
{
    // Word 4 is the radius; words 9 and 13 are the damage and the stun length at payload level 1.
    const float radius = word("*Buff_Mixed_013_Metal_Zhelk_Shocking*", 4);
    const float damage = word("*Buff_Mixed_013_Metal_Zhelk_Shocking*", 9);
    const float stun = word("*Buff_Mixed_013_Metal_Zhelk_Shocking*", 13);
    ASSERT_GT(radius * damage * stun, 0.0f);
    // One enemy stands just inside the radius and one just outside; with a radius of 5 they are at
    // 4.5 and 6.5.
    Stage::place(mEnemies[0], {0.0f, 0.0f, radius - 0.5f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[1], {0.0f, 0.0f, radius + 1.5f}, {0.0f, 0.0f, -1.0f});
    run(1);
    givePower(kShocking, 1);
    // Critical Flow acts as a witness here: it gains a stack when a charge effect triggers, so its
    // stack count later shows that the discharge counted as one.
    givePower(kCriticalFlow, 1);
    EXPECT_FLOAT_EQ(attribute(mpHero, 4), 1.0f) << "the first charge power installs the meter";
    const float near = health(mEnemies[0]);
    const float far = health(mEnemies[1]);
    // Attribute 3 is the current charge and attribute 4 the size of the meter, so this is just
    // short of full.
    setBase(mpHero, 3, 0.99f);
    Stage::play(mpHero, kPrimary, nullptr);
    run(1);
    EXPECT_EQ(stacksOn(mEnemies[0], kStun), 0) << "0.99 is not full";
    EXPECT_FLOAT_EQ(health(mEnemies[0]), near);
    setBase(mpHero, 3, 1.0f);
    run(1);
    Stage::play(mpHero, kPrimary, nullptr);
    run(2);
    EXPECT_EQ(stacksOn(mEnemies[0], kStun), 1);
    EXPECT_NEAR(near - health(mEnemies[0]), damage, 0.05f) << "exactly 1.0 discharges, at payload level 1";
    EXPECT_FLOAT_EQ(health(mEnemies[1]), far) << "beyond word 4";
    EXPECT_EQ(stacksOn(mEnemies[1], kStun), 0);
    EXPECT_LT(attribute(mpHero, 3), 0.1f) << "the charge reset takes 1.0";
    EXPECT_EQ(stacksOn(mpHero, kCriticalFlowStack), 1) << "the discharge is a charge effect";
    runFor(stun + 0.1f);
    EXPECT_EQ(stacksOn(mEnemies[0], kStun), 0) << "the stun lasts word 13";
}

TEST_F(MixedPowersTest, TheShockByPayloadLevelReadsItsRowsAndNothingOutsideThem)
{
    // Damage sits in words 9 to 11 and stun in 13 to 15, with word 12 between them. An unchecked
    // level 4 would read word 12 as damage and an unchecked level 0 would read it as stun. SetUp
    // has shown that word to be positive, so the zeros expected here prove the range check.
    const char* record = "*Buff_Mixed_013_Metal_Zhelk_Shocking*";
    const struct {
        int32_t mLevel;
        float mDamage;
        float mStun;
    } cases[] = {{0, 0.0f, 0.0f},
                 {1, word(record, 9), word(record, 13)},
                 {2, word(record, 10), word(record, 14)},
                 {3, word(record, 11), word(record, 15)},
                 {4, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MixedPowers::shockDamage(c.mLevel), c.mDamage) << "level " << c.mLevel;
        EXPECT_FLOAT_EQ(MixedPowers::shockStun(c.mLevel), c.mStun) << "level " << c.mLevel;
    }
}

TEST_F(MixedPowersTest, ChargeEffectStacksRaiseTheChancesByTheLevelsWordUntilTheNextRoom)
{
    const struct {
        const char* mpPower;
        const char* mpStack;
        int32_t mLevel;
        std::vector<uint32_t> mAttributes;
        // The word is 16 plus the level: 17, 18 and 19 for levels 1 to 3.
        uint32_t mWord;
    } cases[] = {
        {kCriticalFlow, kCriticalFlowStack, 2, {39, 40, 41, 42, 43}, 18},
        {kCriticalFlow, kCriticalFlowStack, 3, {39, 40, 41, 42, 43}, 19},
        {kCascadeDrive, kCascadeDriveStack, 1, {38}, 17},
        {kCascadeDrive, kCascadeDriveStack, 2, {38}, 18},
        {kCascadeDrive, kCascadeDriveStack, 3, {38}, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mpPower << " level " << c.mLevel);
        // Converting to std::string makes this compare the text rather than the two pointers.
        const float step = word(c.mpPower == std::string(kCriticalFlow) ? "*Buff_Mixed_014_Metal_Flame_CriticalFlow*"
                                                                         : "*Buff_Mixed_015_Metal_Water_CascadeDrive*",
                                c.mWord);
        ASSERT_GT(step, 0.0f);
        // Read before the power is given, so holding the power without stacks must not move the
        // attributes either.
        std::vector<float> base;
        for (uint32_t index : c.mAttributes)
            base.push_back(attribute(mpHero, index));
        givePower(c.mpPower, c.mLevel);
        // Three events give three stacks, each worth one step: a word of 0.02 raises the attribute
        // by 0.06.
        for (int i = 0; i < 3; ++i)
            signal("ChargeEffectTriggered");
        ASSERT_EQ(stacksOn(mpHero, c.mpStack), 3);
        for (size_t i = 0; i < c.mAttributes.size(); ++i)
            EXPECT_NEAR(attribute(mpHero, c.mAttributes[i]), base[i] + 3.0f * step, 1e-4f)
                << "attribute " << c.mAttributes[i];
        signal("BuffEvent_OnRoomEnter");
        EXPECT_EQ(stacksOn(mpHero, c.mpStack), 0);
        for (size_t i = 0; i < c.mAttributes.size(); ++i)
            EXPECT_NEAR(attribute(mpHero, c.mAttributes[i]), base[i], 1e-4f) << "attribute " << c.mAttributes[i];
        // Without this the next case's level would be added to this one, and the stacks would read
        // the wrong word.
        take(c.mpPower);
    }
}

// Without the mixed powers' rows every word reads 0: on an enemy bearer the
// powers run through hits, events and a kill and add nothing to a hit.
class MixedPowersWithoutRows : public StageTest {
protected:
    // Static because it supplies the base class constructor's argument, before the fixture object
    // exists.
    static StageOptions stage()
    {
        StageOptions options = mixedStage();
        options.mShippedDocuments = {};
        options.mbShippedDocumentsFirst = false;
        return options;
    }
    MixedPowersWithoutRows() : StageTest(stage()) {}
};

TEST_F(MixedPowersWithoutRows, EveryPowerOnAnEnemyRunsThroughHitsEventsAndAKillAddingNothing)
{
    CActor* bearer = mEnemies[0];
    // The bearer is an enemy that is both source and target of every mixed power at once, so code
    // that expects the hero or a single power is exercised here.
    for (const auto& record : MixedPowers::links().mBuffs)
        ActionApplyBuff(ActorReference(bearer), ActorReference(bearer), hashFnv1a(record.mpName), 0, 0, 0, 0, -1.0f, 4,
                        0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    run(2);
    // These are the kinds of hit that the other tests show the powers reacting to; 0x1400000 is
    // flame and water together.
    for (const uint64_t flags : {0x1ull, 0x2ull, 0x4ull, 0x2000ull, 0x400000ull, 0x1000000ull, 0x1400000ull,
                                 0x2000000ull, 0x20000ull}) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags);
        const float before = health(mEnemies[1]);
        DamageRecord record;
        record.mSource.set(bearer);
        record.mTarget.set(mEnemies[1]);
        record.mFlags = flags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = 10.0f;
        dispatchDamage(record);
        run(1);
        // With every word at 0 the full set of powers must leave a hit of 10 at exactly 10, with
        // no answer or bonus on top.
        EXPECT_NEAR(before - health(mEnemies[1]), 10.0f, 0.01f);
    }
    for (const char* event : {"ChargeEffectTriggered", "BuffEvent_OnRoomEnter",
                              "Buff_Vonnel_CooldownOnAttack_Instance_Triggered"}) {
        ActionSignalBuffEvent(ActorReference(bearer), hashFnv1a(event), 0, 0, 0, 0).execute(false);
        run(1);
    }
    runFor(0.5f);
    DamageRecord kill;
    kill.mSource.set(bearer);
    kill.mTarget.set(mEnemies[2]);
    kill.mBaseAmount[0] = kill.mBaseAmount[1] = 1.0e6f;
    dispatchDamage(kill);
    run(2);
    EXPECT_LE(health(mEnemies[2]), 0.0f);
    EXPECT_GT(health(bearer), 0.0f);
}

// The random source is a plain function pointer and can't capture anything, so the draw passes
// through this global.
int gDraw = 0;
int fixedDraw() { return gDraw; }

TEST_F(MixedPowersTest, TheCriticalHitterGivesStarsTheTemperedChanceAtEveryLevel)
{
    const float chance = word("*Buff_Mixed_005_Flame_Ninja_TemperedShurikens*", 17);
    ASSERT_GT(chance, 0.0f);
    // Keeps chance + 0.05 below 1. A draw of 1.0 would become 2147483648, one more than a 32-bit
    // int can hold.
    ASSERT_LT(chance, 0.9f);
    if (stacksOn(mpHero, "Buff_Vonnel_CriticalHitter") == 0)
        givePower("Buff_Vonnel_CriticalHitter", 1);
    // Clears the attributes that Critical Flow raises, so that a critical hit can only come from
    // Tempered Shurikens.
    for (uint32_t index : {39u, 40u, 41u, 42u, 43u})
        setBase(mpHero, uint8_t(index), 0.0f);
    setBase(mpHero, 36, 0.5f);
    Kiv::Base::setRandomSource(&fixedDraw);
    const auto critical = [&](float draw) {
        // Turns a fraction into the raw integer that the random source returns: 0.25 becomes
        // 536870912.
        gDraw = int(draw * 2147483648.0f);
        DamageRecord record;
        record.mSource.set(mpHero);
        record.mTarget.set(mEnemies[0]);
        record.mFlags = 0x20000;
        record.mBaseAmount[0] = record.mBaseAmount[1] = 10.0f;
        // Only the preparing stage runs, so the critical flag 0x100 is read from the record
        // without any damage being dealt.
        prepareStage(record);
        return (record.mFlags & 0x100) != 0;
    };
    // Zero is the lowest possible draw, so even a tiny chance would turn this hit critical.
    EXPECT_FALSE(critical(0.0f)) << "no chance without the power";
    for (int32_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        // Each pass adds one stack to those held, taking the hero through levels 1, 2 and 3
        // without removing the power.
        givePower(kTempered, 1);
        ASSERT_EQ(stacksOn(mpHero, kTempered), level);
        // The two draws bracket the chance by 0.05 on either side, so a chance that grew with the
        // level would fail the second check.
        EXPECT_TRUE(critical(chance - 0.05f));
        EXPECT_FALSE(critical(chance + 0.05f)) << "the same word 17 at every level";
    }
    Kiv::Base::setRandomSource(nullptr);
}

} // namespace
} // namespace Kiv::Solvane
