// The flame tools and the burn mark on the enemy stage, with the shipped
// rows: the fireball volley's fan without a target and its aim with one, the
// explosion's reach, the fireball's lifetime, and the burn mark of fire hits.
#include "Common/Behaviors/Powers/Powers_Flame.h"
#include "Common/Tests/PowerStage.h"
#include "KivGameplay/Common/Components/CBuff.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

constexpr const char* kFireballRecord = "*Ability_Flame_001_Fireball*";

// The fireball tool, held by an enemy against the two heroes: the timeline
// is its owner's whatever the team.
StageOptions flameStage()
{
    StageOptions options;
    options.mAbilities = {"Ability_Flame_001_Fireball"};
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mBuffs = {"BuffMarker_Ability_Flame_001_Fireball", "Buff_Flame_OnHit_Effect_Payload",
                      "Buff_Flame_OnHit_Effect_Control", "Buff_PowerCountTracker_Flame", "Buff_Marker_DoNotTarget",
                      "Buff_PlayingExclusiveAbility"};
    options.mShippedDocuments = {"build://Definitions/Powers/Flame.def"};
    return options;
}

float angleBetween(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b)
{
    return std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z) * 57.29578f;
}

class FlameTools : public StageTest {
protected:
    FlameTools() : StageTest(flameStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(word(kFireballRecord, 16), 0.0f) << "the shipped fireball row";
        mpThrower = mEnemies[0];
        Stage::place(mpThrower, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (size_t i = 1; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {40.0f + 2.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        for (CActor* hero : mpStage->heroes()) {
            setBase(hero, 1, 10000.0f);
            setBase(hero, 0, 10000.0f);
            Stage::place(hero, {-40.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        }
        // Built again now that the shipped rows are in.
        ASSERT_NE(Stage::rebuild(mpThrower, "Ability_Flame_001_Fireball"), nullptr);
        run(2);
    }
    CActor* mpThrower = nullptr;
};

TEST_F(FlameTools, WithoutATargetTheFourFireballsLeaveAtMinusTenToTwentyDegrees)
{
    const std::array<float, 4> angles = FlamePowers::fireballFanAngles();
    EXPECT_EQ(angles, (std::array<float, 4>{-10.0f, 0.0f, 10.0f, 20.0f}));
    FireWatch fired;
    Stage::play(mpThrower, "Ability_Flame_001_Fireball", nullptr);
    runFor(1.0f);
    ASSERT_EQ(fired.mShots.size(), 4u);
    const Kiv::Math::Vector3 facing{0.0f, 0.0f, 1.0f};
    const float sense = angleBetween(facing, fired.mShots[0].mDirection) < 0.0f ? 1.0f : -1.0f;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fired.mShots[i].mDefinition, hashFnv1a("Ability_Flame_001_Fireball_Shot_Untargeted"));
        EXPECT_NEAR(angleBetween(facing, fired.mShots[i].mDirection), sense * angles[i], 0.05f) << i;
    }
}

TEST_F(FlameTools, WithOneEnemyInReachAllFourGoAtItAndEachExplosionHurtsEveryEnemyAround)
{
    const float explosion = word(kFireballRecord, 5);
    CActor* target = mpStage->hero(0);
    CActor* beside = mpStage->hero(1);
    Stage::place(target, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    // Out of the search's reach only by being marked: still hurt by blasts.
    Stage::place(beside, {explosion - 0.5f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    ActionApplyBuff(ActorReference(beside), ActorReference(beside), hashFnv1a("Buff_Marker_DoNotTarget"), 0, 0, 0, 0,
                    -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(2);
    const float before[2] = {health(target), health(beside)};
    FireWatch fired;
    Stage::play(mpThrower, "Ability_Flame_001_Fireball", nullptr);
    runFor(1.5f);
    ASSERT_EQ(fired.mShots.size(), 4u);
    for (const FireWatch::Shot& shot : fired.mShots) {
        EXPECT_EQ(shot.mDefinition, hashFnv1a("Ability_Flame_001_Fireball_Shot_Targeted"));
        EXPECT_EQ(shot.mTarget, getWorldId(target));
    }
    // No marker: the level-1 word for each of the four explosions.
    const float blast = word(kFireballRecord, 9);
    EXPECT_NEAR(before[0] - health(target), 4.0f * blast, 0.05f);
    EXPECT_NEAR(before[1] - health(beside), 4.0f * blast, 0.05f);
}

TEST_F(FlameTools, AFireballLivesItsRangeOverItsSpeed)
{
    EXPECT_NEAR(FlamePowers::fireballLifetime(), word(kFireballRecord, 4) / word(kFireballRecord, 16), 1e-5f);
}

TEST_F(FlameTools, FireHitsAboveZeroMarkTheStruckActorForSixTenths)
{
    givePower("Buff_Flame_OnHit_Effect_Control", 1);
    struct Case {
        uint64_t flags;
        float amount;
        bool marks;
    };
    const Case cases[] = {{FlamePowers::kFireBit, 5.0f, true}, {FlamePowers::kFireballFlags, 5.0f, true},
                          {0x1, 5.0f, false}, {FlamePowers::kFireBit, 0.0f, false}};
    size_t i = 1;
    for (const Case& c : cases) {
        CActor* enemy = mEnemies[i++ % mEnemies.size()];
        hit(enemy, c.flags, c.amount);
        EXPECT_EQ(stacksOn(enemy, "Buff_Flame_OnHit_Effect_Payload"), c.marks ? 1 : 0) << std::hex << c.flags;
        if (c.marks) {
            runFor(0.5f);
            EXPECT_EQ(stacksOn(enemy, "Buff_Flame_OnHit_Effect_Payload"), 1);
            runFor(0.2f);
            EXPECT_EQ(stacksOn(enemy, "Buff_Flame_OnHit_Effect_Payload"), 0);
        }
    }
}


// Inferno and its burn, on the hero against the enemies.
StageOptions infernoStage()
{
    StageOptions options;
    options.mBuffs = {"Buff_Flame_006_Inferno", "Buff_Flame_006_Inferno_DoT", "Buff_Flame_007_BlazingInferno",
                      "Buff_PowerCountTracker_Flame"};
    options.mShippedDocuments = {"build://Definitions/Powers/Flame.def", "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    return options;
}

class Inferno : public StageTest {
protected:
    Inferno() : StageTest(infernoStage()) {}
};

TEST_F(Inferno, TheBurnLastsItsBaseGrownByBlazingInfernoAndTheBestowersFactors)
{
    const float base = word("*Buff_Flame_006_Inferno*", 12);
    ASSERT_GT(base, 0.0f);
    EXPECT_FLOAT_EQ(FlamePowers::burnDuration(nullptr), base) << "a gone bestower";
    EXPECT_FLOAT_EQ(FlamePowers::burnDuration(mpHero), base);
    givePower("Buff_Flame_007_BlazingInferno", 2);
    EXPECT_FLOAT_EQ(FlamePowers::burnDuration(mpHero), base + word("*Buff_Flame_007_BlazingInferno*", 14));
}

TEST_F(Inferno, FireHitsBurnTicksNeverDoAndAReapplicationAddsAStack)
{
    givePower("Buff_Flame_006_Inferno", 1);
    const float strength = word("*Buff_Flame_006_Inferno*", 9);
    CActor* enemy = mEnemies[0];
    const float before = health(enemy);
    hit(enemy, FlamePowers::kFireBit, 10.0f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 1);
    // The hit, then the burn's first tick at once: half the strength.
    EXPECT_NEAR(before - health(enemy), 10.0f + 0.5f * strength, 0.05f);
    // Its own ticks (0x70440000) start nothing more: one stack after 0.95 s.
    runFor(0.95f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 1);
    hit(enemy, FlamePowers::kFireBit, 10.0f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 2);
    // The duration starts again at the re-application.
    runFor(FlamePowers::burnDuration(mpHero) - 0.2f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 2);
    runFor(0.4f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 0);
    hit(mEnemies[1], 0x1, 10.0f);
    EXPECT_EQ(stacksOn(mEnemies[1], "Buff_Flame_006_Inferno_DoT"), 0) << "no fire, no burn";
}

} // namespace
} // namespace Kiv::Solvane
