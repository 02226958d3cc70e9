// Enemy health, shield and damage by kind, elite grade, game-mode kind,
// averaging and the Protection run modifier.
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/ValueWorld.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Solvane;

namespace {

// Inherits mode and level state from ValueWorld. GoogleTest builds a new fixture object for each
// TEST_F, but a mode or Protection value set in one loop pass stays in force for the next, so
// loops must set or reset what they depend on.
class EnemyScalingTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    void setProtection(int32_t value) { setLevelInt(kRogueVar_HasActivated_Shimmering_Protection, value); }
};

// One health and shield result, returned together so that a check can compare both halves of the
// total.
struct Split {
    float health;
    float shield;
};

Split scaled(int32_t kind, int32_t grade, bool average = false)
{
    // Starts both parts at -1, a value no case expects, so the rows expecting 0 and 0 pass only if
    // healthAndShield really writes its outputs for kinds such as 79 or -1.
    Split split{-1.0f, -1.0f};
    EnemyScaling::healthAndShield(kind, grade, split.health, split.shield, average);
    return split;
}

} // namespace

// Each row runs the whole calculation, and the rows between them cover the mode, grade, averaging
// and split steps. The armoured elite totals 630 + 11970 = 12600, which is 4200 x 3 for mode 3,
// with 5% as health and 95% as shield.
TEST_F(EnemyScalingTest, HealthAndShieldByKindGradeAndMode)
{
    struct Case {
        const char* name;
        int32_t mode; // 0: no game mode
        int32_t kind;
        int32_t grade;
        bool average;
        float health;
        float shield;
    };
    // Rows run in order against the same world. The two rooftop elites differ only in the
    // averaging flag and expect the same 17600, while the grade 1 averaged row shows the flag
    // taking effect elsewhere.
    const Case cases[] = {
        {"armoured elite in the streets", 3, 2, 2, false, 630.0f, 11970.0f},
        {"category 2 elite on the rooftops", 5, 16, 2, false, 17600.0f, 0.0f},
        {"category 2 ignores averaging", 5, 16, 2, true, 17600.0f, 0.0f},
        {"category 2 below grade 2", 5, 16, 1, false, 8000.0f, 0.0f},
        {"category 4 grade 1 without multiplier", 1, 40, 1, false, 120.0f, 0.0f},
        {"no game mode", 0, 40, 1, false, 120.0f, 0.0f},
        {"category 3 plain in the docks", 2, 5, 0, false, 128.0f, 0.0f},          // 80 x 2 x 0.8
        {"category 5 grade 2 in the docks", 2, 47, 2, false, 69.12f, 103.68f},     // 40 x 2 x 1.8 x 1.2 split 0.4/0.6
        {"category 6 plain in the junkyard", 4, 6, 0, false, 132.6f, 530.4f},      // 260 x 2.55 split 0.2/0.8
        {"category 7 grade 1 averaged", 2, 3, 1, true, 840.0f, 0.0f},              // (120 + 1560) / 2
        {"kind 0 fixed", 5, 0, 2, false, 12000.0f, 0.0f},
        {"kind 17 fixed", 3, 17, 1, true, 4400.0f, 0.0f},
        {"kind beyond the table", 3, 79, 1, false, 0.0f, 0.0f},
        {"negative kind", 3, -1, 1, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 0 is reached by blanking the definition left by an earlier row, because otherwise
        // that row's multiplier would carry over. If mpMode is null there is nothing to blank.
        if (c.mode)
            setModeKind(c.mode);
        else if (mpMode)
            mpMode->mMode = GameModeDefinition();
        const Split split = scaled(c.kind, c.grade, c.average);
        EXPECT_FLOAT_EQ(split.health, c.health);
        EXPECT_FLOAT_EQ(split.shield, c.shield);
    }
}

// Protection is on throughout, so a fixed kind that went through the split would show 1 health
// instead of its full value. Modes run to 6 and grades to 3 to include values past those the other
// health cases use.
TEST_F(EnemyScalingTest, FixedKindsIgnoreModeGradeAndProtection)
{
    setProtection(1);
    for (int32_t mode = 0; mode <= 6; ++mode) {
        setModeKind(mode);
        for (int32_t grade = 0; grade <= 3; ++grade) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", grade " + std::to_string(grade));
            for (bool average : {false, true}) {
                const Split split = scaled(71, grade, average);
                EXPECT_EQ(split.health, 21500.0f);
                EXPECT_EQ(split.shield, 0.0f);
            }
            EXPECT_EQ(scaled(72, grade).health, 17000.0f);
            EXPECT_EQ(scaled(59, grade).health, 2500.0f);
        }
    }
}

// Calls splitHealth directly with a base of 100, so the rule is checked per category without
// depending on any kind's base value.
TEST_F(EnemyScalingTest, ProtectionLeavesOneHealthPointInEveryCategoryButTwo)
{
    setModeKind(3);
    for (uint32_t category = 2; category <= 7; ++category) {
        for (int32_t grade = 0; grade <= 2; ++grade) {
            for (bool average : {false, true}) {
                SCOPED_TRACE("category " + std::to_string(category) + ", grade " + std::to_string(grade)
                             + (average ? ", averaged" : ""));
                // Must be switched off again here, since the previous pass left it at 1 and the
                // reference split would then already be a protected one.
                setProtection(0);
                float health = 0.0f, shield = 0.0f;
                EnemyScaling::splitHealth(category, average, grade, health, shield, 100.0f);
                // Protection moves the full total into the shield and adds the single health point
                // on top: a split totalling 100 becomes 1 health and 100 shield, not 99.
                const float total = health + shield;
                setProtection(1);
                float protectedHealth = 0.0f, protectedShield = 0.0f;
                EnemyScaling::splitHealth(category, average, grade, protectedHealth, protectedShield, 100.0f);
                if (category == 2) {
                    EXPECT_EQ(protectedHealth, health);
                    EXPECT_EQ(protectedShield, shield);
                } else {
                    EXPECT_EQ(protectedHealth, 1.0f);
                    EXPECT_EQ(protectedShield, total);
                }
            }
        }
    }
    // Only the value 1 turns it on.
    setProtection(2);
    EXPECT_NE(scaled(40, 0).health, 1.0f);
}

TEST_F(EnemyScalingTest, CategoriesBelowTwoKeepTheBase)
{
    setModeKind(5);
    setProtection(1);
    for (uint32_t category : {0u, 1u}) {
        // The shield starts at 5 so that the expected 0 proves it is overwritten. Averaging, grade
        // 2, mode 5 and Protection are all active, yet the base of 75 must come back unchanged.
        float health = 0.0f, shield = 5.0f;
        EnemyScaling::splitHealth(category, true, 2, health, shield, 75.0f);
        EXPECT_EQ(health, 75.0f);
        EXPECT_EQ(shield, 0.0f);
    }
}

// Expected values are written as products of mode, category and grade factors, so a failure shows
// which one moved. Category labels here don't match those of the health table: kind 5 is category
// 3 there and 4 here.
TEST_F(EnemyScalingTest, DamageMultiplierByKindGradeAndMode)
{
    struct Case {
        const char* name;
        int32_t mode;
        uint32_t kind;
        int32_t grade;
        float expected;
    };
    const Case cases[] = {
        {"category 4 grade 2 in the docks", 2, 5, 2, 1.8f * 0.8f * 1.2f},
        {"category 2 below grade 2", 3, 20, 1, 2.8f * 1.3f},
        {"category 2 grade 2", 3, 20, 2, 2.8f * 1.8f},
        {"category 6 grade 1", 5, 2, 1, 3.8f * 1.2f * 1.1f},
        {"category 5 plain", 4, 6, 0, 3.22f},
        {"category 5 grade 3", 4, 73, 3, 3.22f * 1.2f},
        {"no mode multiplier", 1, 68, 0, 1.2f},
        {"no game mode", 0, 5, 1, 0.8f * 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode)
            setModeKind(c.mode);
        else if (mpMode)
            mpMode->mMode = GameModeDefinition();
        EXPECT_FLOAT_EQ(EnemyScaling::damageMultiplier(c.kind, c.grade), c.expected);
    }
    // Relies on the last row having left no game mode, which makes the mode factor 1. Under mode 2
    // the same call gives 1.8, with no grade factor for grade 2.
    EXPECT_FLOAT_EQ(EnemyScaling::categoryDamageMultiplier(3, 2), 1.0f); // category 3 takes the mode alone
    setModeKind(2);
    EXPECT_FLOAT_EQ(EnemyScaling::damageMultiplier(5, 2), 1.728f);
    EXPECT_FLOAT_EQ(EnemyScaling::categoryDamageMultiplier(3, 2), 1.8f);
}

TEST_F(EnemyScalingTest, UnscaledDamageKindsGiveOne)
{
    setModeKind(5);
    // The list mixes fixed-health kinds such as 17, 59, 71 and 72 with out-of-range ones;
    // 0xffffffff is what -1 becomes as an unsigned kind. Mode 5 is set so that a leaked mode
    // factor would show as 3.8.
    for (uint32_t kind : {0u, 1u, 17u, 59u, 60u, 70u, 71u, 72u, 79u, 500u, 0xffffffffu}) {
        for (int32_t grade = 0; grade <= 2; ++grade)
            EXPECT_EQ(EnemyScaling::damageMultiplier(kind, grade), 1.0f) << kind << " grade " << grade;
    }
}

// Uses plain TEST, so no fixture world is set up. Modes outside 2 to 5, including negative ones,
// must fall back to 1.
TEST(EnemyScalingModes, MultipliersOfTheModeKinds)
{
    struct Case {
        int32_t mode;
        float health;
        float damage;
    };
    const Case cases[] = {{0, 1.0f, 1.0f}, {1, 1.0f, 1.0f}, {2, 2.0f, 1.8f}, {3, 3.0f, 2.8f},
                          {4, 2.55f, 3.22f}, {5, 4.0f, 3.8f}, {6, 1.0f, 1.0f}, {-3, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnemyScaling::healthMultiplierOfMode(c.mode), c.health) << c.mode;
        EXPECT_EQ(EnemyScaling::damageMultiplierOfMode(c.mode), c.damage) << c.mode;
    }
    // Without a world there is no game mode and no level.
    float health = 0.0f, shield = 0.0f;
    // Same kind and grade as the armoured elite row, but at multiplier 1: 4200 in all, split into
    // 210 and 3990.
    EnemyScaling::healthAndShield(2, 2, health, shield, false);
    EXPECT_FLOAT_EQ(health, 210.0f);
    EXPECT_FLOAT_EQ(shield, 3990.0f);
}
