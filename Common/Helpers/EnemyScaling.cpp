/*
 * Turns an enemy kind and grade into health, shield and damage factors by table lookup followed by
 * a chain of multiplications. Health runs from healthAndShield into splitHealth, damage from
 * damageMultiplier into categoryDamageMultiplier. The scaled paths read the game mode during the
 * call, so values computed earlier do not follow a later mode change. Health and damage categories
 * are separate numberings: kind 2 has health category 7 but damage category 6.
 */
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/DesignHelpers.h"

#include "Common/Statics/LevelVariableKeys.h"

#include <array>

namespace Kiv::Solvane::EnemyScaling {

namespace {

// Sizes both kind tables (79 entries) and bounds the lookups. Raising it without adding rows still
// compiles: the new tail entries are zero-filled, which means category 0 with health 0 and a
// damage factor of 1.0.
constexpr int32_t kLastKind = 78;
constexpr int32_t kFirstScaledModeKind = 2;

// Health and damage multipliers of the game-mode kinds 2 to 5.
constexpr float kModeHealth[] = {2.0f, 3.0f, 2.55f, 4.0f};
constexpr float kModeDamage[] = {1.8f, 2.8f, 3.22f, 3.8f};

// An enemy kind's health: a fixed health that bypasses all scaling, or a
// category (2 to 7) with its base health.
struct HealthEntry {
    int8_t mCategory; // kFixed for a fixed health
    float mBase;
};
constexpr int8_t kFixed = -1;

constexpr HealthEntry fixed(float health) { return {kFixed, health}; }
constexpr HealthEntry scaled(int8_t category, float base) { return {category, base}; }

// Indexed by enemy kind.
constexpr std::array<HealthEntry, kLastKind + 1> kHealth = {
    fixed(12000),     fixed(7500),      scaled(7, 1050),  scaled(7, 300),   scaled(7, 300),   // 0-4
    scaled(3, 80),    scaled(6, 260),   scaled(6, 260),   scaled(6, 260),   scaled(4, 180),   // 5-9
    scaled(4, 180),   scaled(7, 240),   scaled(7, 240),   scaled(7, 240),   scaled(3, 120),   // 10-14
    scaled(7, 280),   scaled(2, 2000),  fixed(4400),      scaled(2, 1500),  scaled(2, 1250),  // 15-19
    scaled(2, 1500),  scaled(2, 2000),  scaled(2, 1000),  scaled(2, 2000),  scaled(2, 2000),  // 20-24
    scaled(2, 2500),  scaled(2, 2500),  scaled(2, 1200),  scaled(2, 800),   scaled(2, 1250),  // 25-29
    scaled(2, 950),   scaled(2, 1450),  scaled(2, 1550),  scaled(2, 1000),  scaled(2, 1150),  // 30-34
    scaled(2, 900),   scaled(2, 1000),  scaled(2, 900),   scaled(2, 1000),  scaled(2, 3200),  // 35-39
    scaled(4, 80),    scaled(4, 80),    scaled(4, 120),   scaled(6, 80),    scaled(6, 80),    // 40-44
    scaled(4, 80),    scaled(4, 80),    scaled(5, 40),    scaled(5, 40),    scaled(5, 100),   // 45-49
    scaled(5, 100),   scaled(4, 40),    scaled(4, 40),    scaled(4, 80),    scaled(4, 80),    // 50-54
    scaled(7, 200),   scaled(7, 200),   scaled(3, 80),    scaled(3, 80),    fixed(2500),      // 55-59
    fixed(2500),      scaled(4, 80),    scaled(4, 80),    scaled(6, 200),   scaled(6, 200),   // 60-64
    scaled(6, 220),   scaled(6, 220),   scaled(4, 220),   scaled(7, 220),   scaled(6, 200),   // 65-69
    fixed(12000),     fixed(21500),     fixed(17000),     scaled(6, 400),   scaled(6, 400),   // 70-74
    scaled(7, 800),   scaled(7, 800),   scaled(7, 400),   scaled(7, 400),                     // 75-78
};

// Damage category by enemy kind; 0 for the kinds that are not scaled (0, 1,
// 17, 59, 60, 70-72).
constexpr std::array<uint8_t, kLastKind + 1> kDamageCategory = {
    0, 0, 6, 6, 6, 4, 5, 5, 5, 5, // 0-9
    5, 6, 6, 6, 4, 6, 2, 0, 2, 2, // 10-19
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // 20-29
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // 30-39
    5, 5, 5, 5, 5, 5, 5, 6, 6, 6, // 40-49
    6, 5, 5, 5, 5, 6, 6, 4, 4, 0, // 50-59
    0, 5, 5, 5, 5, 5, 5, 5, 6, 5, // 60-69
    0, 0, 0, 5, 5, 6, 6, 6, 6,    // 70-78
};

float modeMultiplier(const float (&table)[4], int32_t modeKind)
{
    // Mode kind 4 gives index 2, so health 2.55 and damage 3.22; kind 1 gives -1 and falls to 1.0.
    const int32_t index = modeKind - kFirstScaledModeKind;
    return index >= 0 && index < 4 ? table[index] : 1.0f;
}

bool isArmoured(uint32_t category) { return category == 6 || category == 7; }

// Whether the "Protection" run modifier is active: its level variable holds
// 1 (an absent variable or level means inactive).
bool protectionActive()
{
    return LevelVariables::getInt(kRogueVar_HasActivated_Shimmering_Protection, 0) == 1;
}

} // namespace

float healthMultiplierOfMode(int32_t modeKind) { return modeMultiplier(kModeHealth, modeKind); }

float damageMultiplierOfMode(int32_t modeKind) { return modeMultiplier(kModeDamage, modeKind); }

void healthAndShield(int32_t kind, int32_t grade, float& health, float& shield, bool average)
{
    if (kind < 0 || kind > kLastKind) {
        health = 0.0f;
        shield = 0.0f;
        return;
    }
    const HealthEntry& entry = kHealth[uint32_t(kind)];
    // Must be tested before the cast below: -1 as uint32_t is 4294967295, which splitHealth would
    // treat as a scaled category.
    if (entry.mCategory == kFixed) {
        health = entry.mBase;
        shield = 0.0f;
        return;
    }
    splitHealth(uint32_t(entry.mCategory), average, grade, health, shield, entry.mBase);
}

void splitHealth(uint32_t category, bool average, int32_t grade, float& health, float& shield, float base)
{
    float h = base;
    float s = 0.0f;
    if (category >= 2) {
        h = base * healthMultiplierOfMode(GameModeHelpers::modeKind());
        // Category 2 takes only the mode factor and the grade factor; the shield, averaging and
        // Protection steps sit in the other branch. Kind 16 at grade 2 in mode kind 2 gets 2000 *
        // 2.0 * 2.2 = 8800 health and no shield.
        if (category == 2) {
            if (grade >= 2)
                h *= 2.2f;
        } else {
            if (isArmoured(category) && grade > 0) {
                const float g = grade == 1 ? 1.5f : grade == 2 ? 2.5f : 1.0f;
                // The grade bonus goes wholly into the shield, and the mode-scaled base is then
                // split 80 to 20. Kind 3 (category 7, base 300) at grade 1 with mode factor 1.0:
                // 1.5 * 1.2 * 300 = 540, plus 240 gives shield 780 and health 60. The shield lines
                // must run before h is cut to a fifth.
                s = g * (category == 7 ? 1.2f : 1.0f) * h;
                s = s + 0.8f * h;
                h = 0.2f * h;
            } else {
                float g = 1.0f;
                if (grade == 1)
                    g = 1.5f;
                else if (grade == 2)
                    g = isArmoured(category) ? 2.5f : 1.8f;
                // The category factor applies on top of the grade: kind 47 (category 5, base 40)
                // at grade 1 without a mode factor gets 1.5 * 40 * 1.2 = 72.
                if (category == 3)
                    h = g * h * 0.8f;
                else if (category == 5 || category == 7)
                    h = g * h * 1.2f;
                else
                    h = g * h;
                // Plain armoured enemies still carry a shield: kind 6 (category 6, base 260) at
                // grade 0 without a mode factor ends with shield 208 and health 52.
                if (isArmoured(category)) {
                    s = s + 0.8f * h;
                    h = 0.2f * h;
                }
            }
            // Gives categories without armour a shield at grade 2 and up; an armoured one with a
            // positive base already has its shield and is passed over. Kind 9 (category 4, base
            // 180) at grade 2: 324 becomes shield 194.4 and health 129.6.
            if (grade >= 2 && s <= 0.0f) {
                s = s + 0.6f * h;
                h = 0.4f * h;
            }
            // Halves the total and drops the shield: shield 780 and health 60 become health 420.
            if (average) {
                h = (s + h) * 0.5f;
                s = 0.0f;
            }
            // Runs last so that it moves the final health, averaged or not, into the shield.
            // Health 60 with shield 780 becomes health 1 with shield 841 minus 1, that is 840.
            if (protectionActive()) {
                s = s + h;
                h = 1.0f;
            }
        }
    }
    health = h;
    shield = s;
}

float damageMultiplier(uint32_t kind, int32_t grade)
{
    // The kind is unsigned, so a negative value passed in becomes huge and also answers 1.0.
    if (kind < 2 || kind > uint32_t(kLastKind))
        return 1.0f;
    return categoryDamageMultiplier(kDamageCategory[kind], grade);
}

float categoryDamageMultiplier(uint32_t category, int32_t grade)
{
    if (category < 2)
        return 1.0f;
    float m = damageMultiplierOfMode(GameModeHelpers::modeKind());
    // Category 3 takes the mode factor alone and ignores the grade.
    if (category == 3)
        return m;
    if (category == 2)
        return grade < 2 ? m * 1.3f : m * 1.8f;
    if (category == 4)
        m = m * 0.8f;
    // Factors multiply: category 6 at grade 2 in mode kind 3 gives 2.8 * 1.2 * 1.2 = 4.032.
    const float b = category == 6 ? m * 1.2f : m;
    if (grade == 1)
        return b * 1.1f;
    if (grade >= 2)
        return b * 1.2f;
    return b;
}

float projectionFactor() { return LevelVariables::hasActivatedShimmeringProjection() ? 1.3f : 1.0f; }

Kiv::Gameplay::ValueWord projectionScale(Kiv::Gameplay::TimelineContext&)
{
    return Kiv::Gameplay::ValueWord::ofFloat(projectionFactor());
}

// Depends on the same modifier as projectionFactor but with a smaller step, so the two are not
// interchangeable.
float rangeMultiplier() { return LevelVariables::hasActivatedShimmeringProjection() ? 1.1f : 1.0f; }

Kiv::Gameplay::ValueWord rangeFactor(Kiv::Gameplay::TimelineContext&)
{
    return Kiv::Gameplay::ValueWord::ofFloat(rangeMultiplier());
}

} // namespace Kiv::Solvane::EnemyScaling
