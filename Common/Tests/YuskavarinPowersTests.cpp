// Yuskavarin's powers on the enemy stage, with the shipped stats records:
// the kill payload (only the bearer's kills, its time lengthened by the
// astral light), the hazard reduction on damage taken only, the own-damage
// bonus that skips follow-ups, multi-hit by stacks and back at the end, the
// partner powers by upgrade level and the luck of the chance roll.
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Behaviors/Upgrades/Powers_Yuskavarin.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "Common/Helpers/PowerValues.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// The payload is listed although no test gives it directly: the first test expects mastery 001 to
// put it on the hero after a kill.
const char* const kBuffs[] = {
    "Buff_Mastery_Yuskavarin_001", "Buff_Mastery_Yuskavarin_001_Payload", "Buff_Mastery_Yuskavarin_005",
    "Buff_Mastery_Yuskavarin_006", "Buff_Mastery_Yuskavarin_007", "Buff_Mastery_Yuskavarin_008",
    "Buff_BroPower_Yuskavarin_001", "Buff_BroPower_Yuskavarin_002", "Buff_PermaUpgrade_BroPower_Yuskavarin_001",
    "Buff_PermaUpgrade_BroPower_Yuskavarin_002", "Buff_Astral_009_EternalLight", "Buff_Affinity_Yuskavarin_002",
    "Buff_PowerCountTracker_Astral",
};

StageOptions yuskavarinStage()
{
    StageOptions options;
    for (const char* name : kBuffs)
        options.mBuffs.push_back(name);
    // The tests take most expected amounts from these records through slot() and similar lookups,
    // so they follow a change of the data. The luck test is the exception and pins its value.
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Powers/PowerValues.def"};
    return options;
}

float slot(const char* name, uint32_t index) { return HeroPowerFrame::slotOf(name, index); }

// Gives the tests a hero with raised base values and two ways to deal damage, kill() and taken().
// Both fill a damage record by hand, dispatch it and run the stage before returning, so a test can
// check the outcome right after the call.
class YuskavarinPowersTest : public StageTest {
protected:
    YuskavarinPowersTest() : StageTest(yuskavarinStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before the hero is used.
        if (HasFatalFailure())
            return;
        // With slots of zero, an expectation such as 100 * (1 + bonus) would also hold for a power
        // that does nothing.
        ASSERT_GT(slot("Buff_Mastery_Yuskavarin_001", 12), 0.0f) << "the shipped stats records";
        setBase(mpHero, 1, 10000.0f);
        setBase(mpHero, 0, 10000.0f);
        run(1);
    }
    float attribute(uint8_t index) { return getAttributeVector(mpHero, index).x; }
    void kill(CActor* killer, CActor* victim)
    {
        DamageRecord record;
        record.mSource.set(killer);
        record.mTarget.set(victim);
        record.mBaseAmount[0] = record.mBaseAmount[1] = 1.0e6f;
        dispatchDamage(record);
        run(2);
    }
    // Returns the health the victim really lost, not the amount sent: with a bonus of 0.25 the
    // base of 100 comes back as 125. Anything else that changes the victim's health during the run
    // is counted too.
    float taken(CActor* attacker, CActor* victim, uint64_t flags)
    {
        const float before = health(victim);
        DamageRecord record;
        record.mSource.set(attacker);
        record.mTarget.set(victim);
        record.mFlags = flags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = 100.0f;
        dispatchDamage(record);
        run(1);
        return before - health(victim);
    }
    // Looks up in two steps, from the name's hash to a net id and from that to the buff. The
    // result is null when the actor has no buff set or the id is 0.
    CBuff* buffOn(CActor* actor, const char* name)
    {
        CBuffSet* set = findBuffSet(actor);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
};

TEST_F(YuskavarinPowersTest, OnlyTheBearersKillsGiveThePayloadForItsTimeTimesTheAstralLight)
{
    givePower("Buff_Mastery_Yuskavarin_001", 1);
    // Must come before the hero's own kill, since a payload already running would hide whether
    // this kill gave one.
    kill(mEnemies[1], mEnemies[0]);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Mastery_Yuskavarin_001_Payload"), 0) << "another actor's kill";

    givePower("Buff_Astral_009_EternalLight", 2);
    // The word is added once although the power is given with 2: a word of 0.5 would make the
    // payload last 1.5 times slot 12.
    const float factor = 1.0f + word("*Buff_Astral_009_EternalLight*", 18);
    kill(mpHero, mEnemies[2]);
    CBuff* payload = buffOn(mpHero, "Buff_Mastery_Yuskavarin_001_Payload");
    ASSERT_NE(payload, nullptr) << "the bearer's kill";
    EXPECT_NEAR(payload->getDuration(), slot("Buff_Mastery_Yuskavarin_001", 12) * factor, 1e-4f);
    // While it lasts, the bearer's hits gain its slot 16.
    const float bonus = slot("Buff_Mastery_Yuskavarin_001", 16);
    EXPECT_NEAR(taken(mpHero, mEnemies[3], 0x1), 100.0f * (1.0f + bonus), 0.05f);
    // Differs from the hit above only by bit 0x800, which costs it the payload's bonus. Mastery
    // 007 is the opposite and asks for that same bit.
    EXPECT_NEAR(taken(mpHero, mEnemies[3], 0x801), 100.0f, 0.05f) << "not the hero's own damage";
}

TEST_F(YuskavarinPowersTest, TheHazardMasteryLowersOnlyHazardDamageTheBearerTakes)
{
    givePower("Buff_Mastery_Yuskavarin_008", 1);
    const float reduction = slot("Buff_Mastery_Yuskavarin_008", 16);
    // At zero every row below would expect 100 and the test would prove nothing.
    ASSERT_GT(reduction, 0.0f);
    struct Case {
        bool heroTakes;
        uint64_t flags;
        float expected;
    };
    // Either hazard bit is enough alone. With a reduction of 0.2 the first two rows expect 80, the
    // third stays at 100 for want of a hazard bit, and the last because the bearer is not the
    // victim.
    const Case cases[] = {
        {true, 0x8000, 100.0f * (1.0f - reduction)},
        {true, 0x10000, 100.0f * (1.0f - reduction)},
        {true, 0x1, 100.0f},
        {false, 0x8000, 100.0f}, // the hero deals it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heroTakes << std::hex << " 0x" << c.flags);
        const float dealt =
            c.heroTakes ? taken(mEnemies[0], mpHero, c.flags) : taken(mpHero, mEnemies[0], c.flags);
        EXPECT_NEAR(dealt, c.expected, 0.05f);
    }
}

TEST_F(YuskavarinPowersTest, TheOwnDamageMasterySkipsFollowUps)
{
    givePower("Buff_Mastery_Yuskavarin_007", 1);
    const float bonus = slot("Buff_Mastery_Yuskavarin_007", 8);
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x800), 100.0f * (1.0f + bonus), 0.05f);
    // The hit has the bit that earns the bonus, and the added 0x10000000 takes it away again.
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x800 | 0x10000000), 100.0f, 0.05f);
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x1), 100.0f, 0.05f);
}

TEST_F(YuskavarinPowersTest, MultiHitCountsTheStacksOfItsStartAndGoesWithTheBuff)
{
    // Read before the power is given, so the checks measure only what the buff adds and later
    // takes back.
    const float base = attribute(38);
    const float perStack = slot("Buff_Mastery_Yuskavarin_006", 0);
    givePower("Buff_Mastery_Yuskavarin_006", 3);
    EXPECT_NEAR(attribute(38), base + 3.0f * perStack, 1e-5f);
    // With 0.1 per stack the attribute stays 0.3 above the base and does not rise to 0.4.
    givePower("Buff_Mastery_Yuskavarin_006", 1); // no refresh: the amount stays
    EXPECT_NEAR(attribute(38), base + 3.0f * perStack, 1e-5f);
    ActionCancelBuff(ActorReference(mpHero), hashFnv1a("Buff_Mastery_Yuskavarin_006")).execute(false);
    run(2);
    // What is removed must equal the three stacks added at the start. Taking back an amount
    // recounted from the later stacks would leave the attribute below its base.
    EXPECT_NEAR(attribute(38), base, 1e-5f);
}

TEST_F(YuskavarinPowersTest, ThePartnerPowersFollowTheirUpgradeLevel)
{
    const float base = attribute(38);
    givePower("Buff_BroPower_Yuskavarin_002", 1);
    EXPECT_NEAR(attribute(38) - base, UpgradeValues::yuskavarin2Group0(nullptr, 0), 1e-5f) << "level 0: slot 0";
    givePower("Buff_PermaUpgrade_BroPower_Yuskavarin_002", 2);
    // The amount must be replaced, not added to: if level 0 gave 0.1 and level two 0.3, the
    // difference from the base is 0.3 and not 0.4.
    givePower("Buff_BroPower_Yuskavarin_002", 1); // the lifetime buff applies it again
    const float levelTwo = UpgradeValues::yuskavarin2Group0(mpHero, 0);
    EXPECT_GT(levelTwo, 0.0f);
    EXPECT_NEAR(attribute(38) - base, levelTwo, 1e-5f);

    givePower("Buff_BroPower_Yuskavarin_001", 1);
    const float primary = UpgradeValues::yuskavarin1Group2(mpHero, 0);
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x1), 100.0f * (1.0f + primary), 0.05f);
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x4), 100.0f, 0.05f) << "primary hits only";
}

TEST_F(YuskavarinPowersTest, LuckLowersEveryChanceRollOfItsBearerBySlotZero)
{
    // Pinned because the draws in the table below are chosen around 0.25 + 0.1; another luck value
    // would change which of them pass.
    const float luck = DesignRows::entry(DesignRows::powerStats(0, 0x17a2ba79u), 0);
    ASSERT_FLOAT_EQ(luck, 0.1f) << "the shipped luck";
    givePower("Buff_Mastery_Yuskavarin_006", 1); // any buff of the hero runs the roll
    EvalContext context;
    context.init(buffOn(mpHero, "Buff_Mastery_Yuskavarin_006"));
    // Static, so that the lambda can read it without a capture while the loop changes it before
    // each roll.
    static int sDraw = 0;
    // Kept to be put back at the end, so that later tests do not draw from this fixed source.
    const Kiv::Base::RandomSource saved = Kiv::Base::getRandomSource();
    Kiv::Base::setRandomSource([] { return sDraw; });
    // A chance of 0.25 against draws around 0.35, without and with luck.
    struct Case {
        float draw;
        bool plainPasses;
        bool luckyPasses;
    };
    // A roll passes when it is at most 0.25. The draw 0.34 fails as it is but passes as 0.24 with
    // luck, while 0.36 only comes down to 0.26 and fails both ways.
    const Case cases[] = {{0.2f, true, true}, {0.3f, false, true}, {0.34f, false, true}, {0.36f, false, false}};
    // The plain pass has to go first, because mastery 005 is given in the second and not taken
    // away again.
    for (bool lucky : {false, true}) {
        if (lucky)
            givePower("Buff_Mastery_Yuskavarin_005", 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "draw " << c.draw << (lucky ? " with luck" : ""));
            // Scales the fraction by 2 to the 31st, the inverse of what the roll is expected to
            // do. A draw must stay below 1 to fit an int.
            sDraw = int(c.draw * 2147483648.0f);
            const float roll = PowerValues::chanceRoll(context);
            EXPECT_NEAR(roll, c.draw - (lucky ? luck : 0.0f), 1e-6f);
            EXPECT_EQ(0.25f >= roll, lucky ? c.luckyPasses : c.plainPasses);
        }
    }
    Kiv::Base::setRandomSource(saved);
}

} // namespace
} // namespace Kiv::Solvane
