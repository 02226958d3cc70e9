// UlveyDorsk's powers on the enemy stage, with the shipped stats records:
// the special's guard-break by upgrade level, the combo payload's crit
// chances by level until the next chain-end hit, the special's extra hit
// that starts nothing of the file, the hazard and primary filters, and the
// guard-break's double damage.
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Behaviors/Upgrades/Powers_UlveyDorsk.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "KivGameplay/Common/Components/CBuff.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// Every buff the tests below give or look up by name is listed here, so a test that uses another
// one needs it added.
const char* const kBuffs[] = {
    "Buff_Mastery_UlveyDorsk_001", "Buff_Mastery_UlveyDorsk_003", "Buff_Mastery_UlveyDorsk_004",
    "Buff_BroPower_UlveyDorsk_001", "Buff_BroPower_UlveyDorsk_001_Payload", "Buff_BroPower_UlveyDorsk_002",
    "Buff_BroPower_UlveyDorsk_002_Payload", "Buff_PermaUpgrade_BroPower_UlveyDorsk_001",
    "Buff_PermaUpgrade_BroPower_UlveyDorsk_002", "Buff_Ninja_007_ShurikenBreaker_Guardbreaker",
    "Buff_PrimaryComboTracker_2", "Buff_PrimaryComboTracker_3",
};

// A free function because the options go to the base class constructor, before any member of the
// fixture exists.
StageOptions ulveyStage()
{
    StageOptions options;
    for (const char* name : kBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def", "build://Definitions/Powers/Ninja.def"};
    return options;
}

// Expected numbers come from the shipped records through this lookup, so the tests follow a change
// of the tuning values but depend on the slot indices.
float slot(const char* name, uint32_t index) { return HeroPowerFrame::slotOf(name, index); }

class UlveyDorskPowersTest : public StageTest {
protected:
    UlveyDorskPowersTest() : StageTest(ulveyStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function, so it has to be
        // checked here before the hero is touched.
        if (HasFatalFailure())
            return;
        // Guards against empty expectations: with a zero in this slot, 100 plus the extra hit
        // would equal plain damage and the test would prove nothing.
        ASSERT_GT(slot("Buff_Mastery_UlveyDorsk_003", 8), 0.0f) << "the shipped stats records";
        setBase(mpHero, 1, 10000.0f);
        setBase(mpHero, 0, 10000.0f);
        run(1);
    }
    float attribute(uint8_t index) { return getAttributeVector(mpHero, index).x; }
    // Deals one hit of base 100 and returns the health lost, so 100 means unmodified. The step run
    // before the second reading matters: whatever else strikes the victim in it is counted too,
    // which is how an extra hit shows up. The flags decide which powers respond.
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
    // Gives null both when the actor has no buff set and when the set has no id for the name, so
    // callers can test for absence directly.
    CBuff* buffOn(CActor* actor, const char* name)
    {
        CBuffSet* set = findBuffSet(actor);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
};

TEST_F(UlveyDorskPowersTest, TheSpecialsGuardBreakLastsByUpgradeLevel)
{
    givePower("Buff_BroPower_UlveyDorsk_001", 1);
    const DesignRecord row = HeroPowerFrame::statsRecord("Buff_BroPower_UlveyDorsk_001");
    struct Level {
        int32_t level;
        uint32_t slot;
    };
    // Without the upgrade the duration comes from slot 12, with two levels of it from slot 14.
    const Level levels[] = {{0, 12}, {2, 14}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(levels[i].level);
        if (levels[i].level > 0)
            givePower("Buff_PermaUpgrade_BroPower_UlveyDorsk_001", levels[i].level);
        // Each level strikes a different enemy, so the duration read is that of a new debuff and
        // not of one left by the previous pass.
        taken(mpHero, mEnemies[i], 0x4);
        CBuff* debuff = buffOn(mEnemies[i], "Buff_Ninja_007_ShurikenBreaker_Guardbreaker");
        ASSERT_NE(debuff, nullptr);
        // Both sides of the comparison below could be zero if the record lacked the slot; this
        // rules that out.
        EXPECT_GT(HeroPowerFrame::slot(row, levels[i].slot), 0.0f);
        EXPECT_NEAR(debuff->getDuration(), HeroPowerFrame::slot(row, levels[i].slot), 1e-5f);
    }
    EXPECT_EQ(buffOn(mEnemies[2], "Buff_Ninja_007_ShurikenBreaker_Guardbreaker"), nullptr);
    // The third enemy was spared until now. A 0x1 hit must leave it without the debuff that 0x4
    // gave the others.
    taken(mpHero, mEnemies[2], 0x1);
    EXPECT_EQ(buffOn(mEnemies[2], "Buff_Ninja_007_ShurikenBreaker_Guardbreaker"), nullptr) << "special hits only";
}

TEST_F(UlveyDorskPowersTest, TheComboPayloadGivesCritChanceByLevelUntilTheNextChainEnd)
{
    const DesignRecord row = HeroPowerFrame::statsRecord("Buff_BroPower_UlveyDorsk_002");
    // Read before any power is given, so the differences below are the payload's contribution
    // alone.
    const float base39 = attribute(39);
    const float base40 = attribute(40);
    struct Level {
        int32_t level;
        uint32_t slot;
    };
    // Levels 0 and 1 share slot 17, then 2 uses 18 and 3 uses 19. The upgrade is given one level
    // per pass and adds up, so the rows must stay in ascending steps of one.
    const Level levels[] = {{0, 17}, {1, 17}, {2, 18}, {3, 19}};
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        if (l.level > 0)
            givePower("Buff_PermaUpgrade_BroPower_UlveyDorsk_002", 1);
        // Has to be given again in each pass, because the hit at the end of the previous one
        // removed it.
        givePower("Buff_BroPower_UlveyDorsk_002_Payload", 1);
        EXPECT_NEAR(attribute(39) - base39, HeroPowerFrame::slot(row, l.slot), 1e-5f);
        EXPECT_NEAR(attribute(40) - base40, HeroPowerFrame::slot(row, l.slot), 1e-5f);
        EXPECT_NEAR(UpgradeValues::ulveyDorsk2Group4(mpHero, 0), HeroPowerFrame::slot(row, l.slot), 1e-5f)
            << "as the screens show";
        taken(mpHero, mEnemies[0], 0x1);
        EXPECT_EQ(stacksOn(mpHero, "Buff_BroPower_UlveyDorsk_002_Payload"), 1) << "a plain primary hit";
        // 0x81 is the plain primary hit 0x1 with 0x80 added, and that added bit is what ends the
        // payload.
        taken(mpHero, mEnemies[0], 0x81);
        EXPECT_EQ(stacksOn(mpHero, "Buff_BroPower_UlveyDorsk_002_Payload"), 0) << "ends at the chain end";
        EXPECT_NEAR(attribute(39), base39, 1e-5f);
    }
}

// All three masteries are active together, so each hit also checks that the other two stay out of
// it.
TEST_F(UlveyDorskPowersTest, TheSpecialsExtraHitAndTheFiltersOfThePrimaryAndHazardMasteries)
{
    givePower("Buff_Mastery_UlveyDorsk_003", 1);
    givePower("Buff_Mastery_UlveyDorsk_001", 1);
    givePower("Buff_Mastery_UlveyDorsk_004", 1);
    const float extra = slot("Buff_Mastery_UlveyDorsk_003", 8);
    const float primary = slot("Buff_Mastery_UlveyDorsk_001", 8);
    const float reduction = slot("Buff_Mastery_UlveyDorsk_004", 16);
    // If the extra hit could start another, the loss would be at least 100 plus twice the extra
    // amount. The primary bonus must not apply to it either.
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x4), 100.0f + extra, 0.05f) << "the extra hit starts no other";
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x1), 100.0f * (1.0f + primary), 0.05f);
    // Adding 0x800 to a primary hit takes the bonus away, so the loss is back to 100.
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x801), 100.0f, 0.05f);
    // The roles are swapped here: the hero is the victim. The reduction applies to 0x8000 and to
    // 0x10000 alike, but not to the 0x1 hit below.
    EXPECT_NEAR(taken(mEnemies[0], mpHero, 0x8000), 100.0f * (1.0f - reduction), 0.05f);
    EXPECT_NEAR(taken(mEnemies[0], mpHero, 0x10000), 100.0f * (1.0f - reduction), 0.05f);
    EXPECT_NEAR(taken(mEnemies[0], mpHero, 0x1), 100.0f, 0.05f);
}

TEST_F(UlveyDorskPowersTest, TheGuardBreakPayloadDoublesTheDamageItsBearerTakes)
{
    // Placed directly on the enemy, so the doubling is tested without the power that would
    // normally lead to it.
    bestow(mEnemies[0], "Buff_BroPower_UlveyDorsk_001_Payload", 1, 5.0f);
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x1), 200.0f, 0.05f);
    // The same bearer takes only 100 from a hit that carries 0x800, so the doubling skips those
    // hits as the primary mastery does.
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x801), 100.0f, 0.05f);
}

} // namespace
} // namespace Kiv::Solvane
