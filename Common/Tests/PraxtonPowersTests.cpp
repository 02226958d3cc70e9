// Praxton's powers on the enemy stage, with the shipped stats records: the
// weakened-target bonus at its strict threshold, the finishing hit at its
// threshold and its amount, the elemental extra hits of critical hits per
// family held, the kill payload by stacks until a new room, and the partner
// power's crit values by upgrade level.
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Behaviors/Upgrades/Powers_Praxton.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include "KivGameplay/Common/Actions/ActionQueue.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// The stage is built with these names, so a buff that a test gives or counts, payloads and
// trackers included, has to stand here as well.
const char* const kBuffs[] = {
    "Buff_Mastery_Praxton_005", "Buff_Mastery_Praxton_006", "Buff_Mastery_Praxton_008",
    "Buff_Mastery_Praxton_008_Payload", "Buff_Mastery_Praxton_009", "Buff_BroPower_Praxton_002",
    "Buff_PermaUpgrade_BroPower_Praxton_002", "Buff_PowerCountTracker_Flame", "Buff_PowerCountTracker_Water",
};

StageOptions praxtonStage()
{
    StageOptions options;
    for (const char* name : kBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def"};
    return options;
}

// Expected amounts are read from the shipped row through this, so most tests follow a change of
// tuning without an edit.
float slot(const char* name, uint32_t index) { return HeroPowerFrame::slotOf(name, index); }

class PraxtonPowersTest : public StageTest {
protected:
    PraxtonPowersTest() : StageTest(praxtonStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A failed assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a stage that may not be ready.
        if (HasFatalFailure())
            return;
        // The threshold tests use fixed healths, such as 300 and 200 of 1000, that are right only
        // for shares of 0.3 and 0.2. Changed tuning is reported here first.
        ASSERT_FLOAT_EQ(slot("Buff_Mastery_Praxton_005", 16), 0.3f) << "the shipped stats records";
        ASSERT_FLOAT_EQ(slot("Buff_Mastery_Praxton_006", 16), 0.2f);
    }
    float attribute(uint8_t index) { return getAttributeVector(mpHero, index).x; }
    // Health, barrier and their maxima of the enemy.
    void shape(CActor* enemy, float health, float maximum, float barrier = 0.0f, float barrierMax = 0.0f,
               float hiddenArmor = 0.0f)
    {
        write(enemy, health, maximum, barrier, barrierMax, hiddenArmor);
        run(1);
    }
    // The attributes as given, before a frame settles them (a health above
    // its maximum stands only until then).
    void write(CActor* enemy, float health, float maximum, float barrier = 0.0f, float barrierMax = 0.0f,
               float hiddenArmor = 0.0f)
    {
        // Each maximum is written ahead of its value: 19 before 18 for the barrier, and 1 before 0
        // for the health. The flush then works off the queue without running a stage frame.
        setBase(enemy, 19, barrierMax);
        setBase(enemy, 18, barrier);
        setBase(enemy, 1, maximum);
        setBase(enemy, 0, health);
        setBase(enemy, 14, hiddenArmor);
        ActionQueue::flush();
    }
    float dealt(CActor* enemy, uint64_t flags, float amount)
    {
        // Barrier is added to health so that damage it absorbs counts as dealt. The hit runs a
        // frame before the second reading, so extra hits set off within it are part of the result.
        const float before = health(enemy) + getAttributeVector(enemy, 18).x;
        hit(enemy, flags, amount);
        return before - health(enemy) - getAttributeVector(enemy, 18).x;
    }
    EvalContext contextAgainst(CActor* enemy, const char* buff)
    {
        EvalContext context;
        CBuffSet* set = findBuffSet(mpHero);
        // An id of 0 stands for a buff that the hero does not hold, and the context is then set up
        // without a buff. The target is filled in afterwards by hand.
        const uint64_t id = set ? set->getNetId(hashFnv1a(buff)) : 0;
        context.init(id ? set->findByNetId(id) : nullptr);
        context.mpFirstActor = enemy;
        return context;
    }
};

TEST_F(PraxtonPowersTest, TheWeakenedBonusIsStrictlyBelowItsShareOfTotalHealth)
{
    givePower("Buff_Mastery_Praxton_005", 1);
    // One context serves all cases although the health changes between them, so the threshold has
    // to be worked out from the target's current values at each call.
    EvalContext context = contextAgainst(mEnemies[0], "Buff_Mastery_Praxton_005");
    struct Case {
        float health;
        float maximum;
        bool below;
    };
    const Case cases[] = {{300.0f, 1000.0f, false}, {290.0f, 1000.0f, true}, {500.0f, 1000.0f, false},
                          {0.0f, 0.0f, false}}; // no maximum: no bonus, no division
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        shape(mEnemies[0], c.health, c.maximum);
        EXPECT_EQ(PraxtonPowers::targetBelowThreshold(context), c.below);
    }
    // Through the damage pipeline: special hits at 29 % gain slot 8.
    shape(mEnemies[1], 2900.0f, 10000.0f);
    EXPECT_NEAR(dealt(mEnemies[1], 0x4, 10.0f), 10.0f * (1.0f + slot("Buff_Mastery_Praxton_005", 8)), 0.01f);
    // The hit before this one only lowered the health further, so the enemy is still under the
    // threshold and it is the flag alone that withholds the bonus.
    EXPECT_NEAR(dealt(mEnemies[1], 0x1, 10.0f), 10.0f, 0.01f) << "special hits only";
    context.mpFirstActor = nullptr;
    EXPECT_FALSE(PraxtonPowers::targetBelowThreshold(context)) << "no target";
}

TEST_F(PraxtonPowersTest, TheFinishingHitTakesWhatIsLeftAndStartsNoOther)
{
    givePower("Buff_Mastery_Praxton_006", 1);
    EvalContext context = contextAgainst(mEnemies[0], "Buff_Mastery_Praxton_006");
    // 50 health, 10 barrier, 25 hidden armour: 60 + 60 x 0.25.
    shape(mEnemies[0], 50.0f, 1000.0f, 10.0f, 100.0f, 25.0f);
    EXPECT_FLOAT_EQ(PraxtonPowers::executeDamage(context).asFloat(), 75.0f);
    struct Case {
        float health;
        float maximum;
        bool finished;
    };
    // Unlike the weakened bonus, this threshold includes equality. The results fit health <= 0.2 x
    // maximum: 200 of 1000 passes, 201 does not, 0 of 0 passes, and 10 of 0 fails without any
    // division.
    const Case cases[] = {{200.0f, 1000.0f, true}, {201.0f, 1000.0f, false}, {0.0f, 0.0f, true},
                          {10.0f, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        // No frame may run here, because it would settle the case of 10 health over a maximum of 0
        // before the check sees it.
        write(mEnemies[0], c.health, c.maximum);
        EXPECT_EQ(PraxtonPowers::targetAtExecuteThreshold(context), c.finished);
    }
    // A hit on a target at exactly 20 %: the finishing hit takes the rest.
    shape(mEnemies[1], 2000.0f, 10000.0f);
    hit(mEnemies[1], 0x1, 1.0f);
    EXPECT_LE(health(mEnemies[1]), 0.0f) << "finished";
    // The finishing hit's own bit starts nothing.
    shape(mEnemies[2], 2000.0f, 10000.0f);
    // The enemy stands at the threshold again, so an ordinary hit would finish it. With this bit
    // it loses just the 1 point, which keeps a finishing hit from setting off another.
    EXPECT_NEAR(dealt(mEnemies[2], 0x40000000, 1.0f), 1.0f, 0.01f);
    context.mpFirstActor = nullptr;
    EXPECT_FALSE(PraxtonPowers::targetAtExecuteThreshold(context));
    EXPECT_EQ(PraxtonPowers::executeDamage(context).asFloat(), 0.0f);
}

TEST_F(PraxtonPowersTest, CriticalHitsDealOneExtraHitPerFamilyHeldThatWinsItsRoll)
{
    givePower("Buff_Mastery_Praxton_009", 1);
    givePower("Buff_PowerCountTracker_Flame", 1);
    givePower("Buff_PowerCountTracker_Water", 1);
    const float extra = slot("Buff_Mastery_Praxton_009", 8);
    // The random source is a lambda without captures, so its counter and its answer have to be
    // static.
    static int sDraws = 0;
    static int sDraw = 0;
    const Kiv::Base::RandomSource saved = Kiv::Base::getRandomSource();
    Kiv::Base::setRandomSource([] {
        ++sDraws;
        return sDraw;
    });
    struct Case {
        float draw;
        uint64_t flags;
        float amount;
        int rolls;
        float extraHits;
    };
    // Bit 0x100 marks the critical hit. Each of the two trackers held brings one roll, so with
    // extra damage e a hit of 10 takes 10 + 2e when both win and 10 when both lose.
    const Case cases[] = {
        {0.1f, 0x101, 10.0f, 2, 2.0f}, // both families win
        {0.9f, 0x101, 10.0f, 2, 0.0f}, // both lose
        {0.1f, 0x1, 10.0f, 0, 0.0f},   // no critical hit: no roll
        {0.1f, 0x101, 0.0f, 0, 0.0f},  // no damage: no roll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.draw << std::hex << " 0x" << c.flags);
        sDraw = int(c.draw * 2147483648.0f);
        // The count is cleared right before the hit, so draws made while the stage was set up are
        // left out.
        sDraws = 0;
        const float taken = dealt(mEnemies[0], c.flags, c.amount);
        EXPECT_EQ(sDraws, c.rolls);
        EXPECT_NEAR(taken, c.amount + c.extraHits * extra, 0.05f);
    }
    // The loop uses only checks that do not end the test, so this line is reached and the source
    // is restored even when a case fails.
    Kiv::Base::setRandomSource(saved);
}

TEST_F(PraxtonPowersTest, TheKillPayloadAddsCritDamagePerStackUntilANewRoom)
{
    givePower("Buff_Mastery_Praxton_008", 1);
    const float perStack = slot("Buff_Mastery_Praxton_008", 8);
    // Read after the power is given but before the first kill, so the difference later is that of
    // the payload stacks alone.
    const float base = attribute(36);
    for (size_t i = 0; i < 3; ++i) {
        shape(mEnemies[i], 5.0f, 10000.0f);
        // 100 damage against 5 health kills, and each of the three kills adds one stack. The frame
        // after it is in addition to the one the hit already runs.
        hit(mEnemies[i], 0x1, 100.0f);
        run(1);
    }
    EXPECT_EQ(stacksOn(mpHero, "Buff_Mastery_Praxton_008_Payload"), 3);
    EXPECT_NEAR(attribute(36), base + 3.0f * perStack, 1e-5f);
    // The event is signalled on the hero directly, with no change of room. It must remove all
    // three stacks together, and the crit damage has to fall back to its earlier value.
    ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a("HeroCustomEvent_NewRoomEntered"), 0, 0, 0, 0)
        .execute(false);
    run(2);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Mastery_Praxton_008_Payload"), 0);
    EXPECT_NEAR(attribute(36), base, 1e-5f);
}

TEST_F(PraxtonPowersTest, ThePrimaryCritPowerReadsItsSlotsByUpgradeLevel)
{
    const float crit39 = attribute(39);
    const float crit40 = attribute(40);
    const float crit36 = attribute(36);
    // The upgrade is in place before the power it belongs to is given, and the attributes were
    // read before both. At its 2 stacks, attributes 39 and 40 both grow by slot 2 and attribute 36
    // by slot 10.
    givePower("Buff_PermaUpgrade_BroPower_Praxton_002", 2);
    givePower("Buff_BroPower_Praxton_002", 1);
    const DesignRecord row = HeroPowerFrame::statsRecord("Buff_BroPower_Praxton_002");
    EXPECT_NEAR(attribute(39) - crit39, HeroPowerFrame::slot(row, 2), 1e-5f);
    EXPECT_NEAR(attribute(40) - crit40, HeroPowerFrame::slot(row, 2), 1e-5f);
    EXPECT_NEAR(attribute(36) - crit36, HeroPowerFrame::slot(row, 10), 1e-5f);
}

} // namespace
} // namespace Kiv::Solvane
