// Kettlejaw's definitions: the names linked (the locator's buff by the hero
// core's unit), each ability's length with and
// without the shotgun mastery, the draws at both ends of the random range,
// the dash shot's locator, the splash radius and special damage, and the
// target searches (auto-aim reach and angle, "do not target", the marks).
#include "Common/Behaviors/HeroBehaviors/Abilities_Kettlejaw.h"
#include "Common/Tests/HeroKitWorld.h"

#include <cmath>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Kiv::Solvane::Testing::HeroKitWorld;

namespace {

// The largest 31-bit draw. The ranges below are scaled so that half of 2^31, 0x40000000, falls in
// their middle.
constexpr uint32_t kHighestDraw = 0x7fffffffu;

class KettlejawTest : public HeroKitWorld {
protected:
    // The definitions are linked before the base set-up runs, so they are there when it starts.
    void SetUp() override
    {
        Kettlejaw::linkDefinitions();
        HeroKitWorld::SetUp();
    }
};

// The angle is counted from +x towards +z on the ground: 0 degrees is straight along +x, 90
// degrees at distance 16 is (0, 0, 16), and 180 is behind.
Vector3 atDegrees(float degrees, float distance)
{
    const float radians = degrees * 3.14159265f / 180.0f;
    return {distance * std::cos(radians), 0.0f, distance * std::sin(radians)};
}

} // namespace

TEST_F(KettlejawTest, TheDefinitionsAreLinked)
{
    const auto names = Kiv::Solvane::Testing::linkedNames();
    for (const char* name : {"Kettlejaw_Attack_Chain", "Kettlejaw_Attack_Chain1", "Kettlejaw_Attack_Chain2",
                             "Kettlejaw_Attack_Chain3", "Kettlejaw_DashAttack", "Kettlejaw_DashAttack_Trigger",
                             "Kettlejaw_Special"})
        EXPECT_EQ(names.mAbilities.count(name), 1u) << name;
    for (const char* name :
         {"Buff_Kettlejaw_MainCombo_MovementSlowdown", "Buff_Kettlejaw_Special_MovementSlowdown",
          "Buff_Kettlejaw_SpecialMarker", "Buff_Kettlejaw_SpecialMarker_Priority",
          "Buff_Kettlejaw_SpecialMarker_Priority_Ally", "Buff_Kettlejaw_PreDashAttack_Effect",
          "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay"})
        EXPECT_EQ(names.mBuffs.count(name), 1u) << name;
    for (const char* name : {"Kettlejaw_Shot_Bullet_Ability_Burst_1", "Kettlejaw_Shot_Bullet_Ability_Burst_2",
                             "Kettlejaw_Shot_Bullet_Ability_AoE_3", "Kettlejaw_Shot_Bullet_Ability_Pierce_3",
                             "Kettlejaw_DashAttack_Shot", "Kettlejaw_Special_Shot", "Kettlejaw_Special_Shot_Lobbed"})
        EXPECT_EQ(names.mShots.count(name), 1u) << name;
}

TEST_F(KettlejawTest, EachAbilityEndsWhenItsWaitsAddUp)
{
    struct Case {
        const char* mpName;
        uint32_t mFrames;
    };
    // No enemy: the salvos fire along the facing and still wait.
    const Case plain[] = {
        {"Kettlejaw_Attack_Chain1", 51}, // 0.35 + 2 x 0.15 + 0.2
        {"Kettlejaw_Attack_Chain2", 57}, // 0.35 + 4 x 0.1 + 0.2
        {"Kettlejaw_Attack_Chain3", 63}, // 0.2 + 0.5 + 0.35
        {"Kettlejaw_DashAttack", 33},    // 0.4 + 0.15
        {"Kettlejaw_Special", 96},       // twelve waits of 0.125: 8 frames each, none carried over
    };
    // The sums turn into frames at 60 a second: 0.35 + 0.3 + 0.2 = 0.85 s is 51. For the special
    // the remainder is lost at each wait: 0.125 s is 7.5 frames and takes 8, so twelve waits last
    // 96 frames and not 90.
    for (const Case& c : plain)
        EXPECT_EQ(framesToFinish(c.mpName, 1.0f / 60.0f), c.mFrames) << c.mpName;
    // The mastery stays on the hero from here on, so the plain lengths have to be measured before
    // it.
    mWorld.grant(mpHero, "Buff_Mastery_Kettlejaw_010");
    const Case shotgun[] = {
        {"Kettlejaw_Attack_Chain1", 24}, // 0.2 + 0.2, the blast hits nothing
        {"Kettlejaw_Attack_Chain2", 27}, // 0.25 + 0.2
        {"Kettlejaw_Attack_Chain3", 50}, // 0.32 + 0.16 + 0.35
    };
    // The third attack's 0.83 s is 49.8 frames and ends on the 50th. Rounding each wait up by
    // itself would give 20 + 10 + 21 = 51, so here the remainder is carried from wait to wait.
    for (const Case& c : shotgun)
        EXPECT_EQ(framesToFinish(c.mpName, 1.0f / 60.0f), c.mFrames) << c.mpName << " with the shotgun";
}

TEST(Kettlejaw, DrawsSpanTheirRangesAtBothEnds)
{
    // Draw 0 gives the low end exactly. The high end is pinned from both sides, at most 9 and
    // above 8.999, because the highest draw may or may not round up to the limit.
    EXPECT_FLOAT_EQ(Kettlejaw::bulletSpreadOf(0), -9.0f);
    EXPECT_LE(Kettlejaw::bulletSpreadOf(kHighestDraw), 9.0f);
    EXPECT_GT(Kettlejaw::bulletSpreadOf(kHighestDraw), 8.999f);
    EXPECT_FLOAT_EQ(Kettlejaw::bulletSpreadOf(0x40000000u), 0.0f);

    // The first argument picks the range and the draw the place in it: the ranges for 2 and 1
    // start at 90 and -90, the one for 0 ends at 330.
    EXPECT_FLOAT_EQ(Kettlejaw::specialShotAngleOf(2, 0), 90.0f);
    EXPECT_FLOAT_EQ(Kettlejaw::specialShotAngleOf(1, 0), -90.0f);
    EXPECT_LE(Kettlejaw::specialShotAngleOf(0, kHighestDraw), 330.0f);
    EXPECT_GT(Kettlejaw::specialShotAngleOf(0, kHighestDraw), 329.99f);

    const Vector3 hero{1.0f, 2.0f, 3.0f};
    // Each draw moves one ground axis by up to 7.5 to either side of the hero: 1 - 7.5 = -6.5 and
    // 3 - 7.5 = -4.5 at the low end, 8.5 and 10.5 at the high end.
    const Vector3 low = Kettlejaw::randomLocatorPositionOf(hero, 0, 0);
    EXPECT_FLOAT_EQ(low.x, -6.5f);
    EXPECT_FLOAT_EQ(low.y, 4.0f); // twice the hero's height coordinate
    EXPECT_FLOAT_EQ(low.z, -4.5f);
    const Vector3 high = Kettlejaw::randomLocatorPositionOf(hero, kHighestDraw, kHighestDraw);
    EXPECT_LE(high.x, 8.5f);
    EXPECT_GT(high.x, 8.49f);
    EXPECT_LE(high.z, 10.5f);

    const Kettlejaw::Arc first = Kettlejaw::lobbedArcOf(0, 0);
    // The side is an angle in radians, 0.7853982 being 45 degrees, and runs from minus to plus
    // that value. The divisor has a draw of its own, from 3.5 to 6.5.
    EXPECT_FLOAT_EQ(first.mSide, -0.7853982f);
    EXPECT_FLOAT_EQ(first.mDivisor, 3.5f);
    const Kettlejaw::Arc last = Kettlejaw::lobbedArcOf(kHighestDraw, kHighestDraw);
    EXPECT_NEAR(last.mSide, 0.7853982f, 1e-6f);
    EXPECT_LE(last.mDivisor, 6.5f);
    EXPECT_GT(last.mDivisor, 6.49f);

    EXPECT_FLOAT_EQ(Kettlejaw::directStartSpeedOf(0), 20.0f);
    EXPECT_LE(Kettlejaw::directStartSpeedOf(kHighestDraw), 30.0f);
    EXPECT_GT(Kettlejaw::directStartSpeedOf(kHighestDraw), 29.99f);
}

TEST(Kettlejaw, DashShotLocatorSplashAndSpecialDamage)
{
    // Only the indexes 1 to 3 share this locator; the values on both sides of them, and a negative
    // one, get the other.
    for (int32_t index : {1, 2, 3})
        EXPECT_EQ(Kettlejaw::dashShotLocatorFor(index), 0xdf4694d7u) << index;
    for (int32_t index : {0, 4, -1})
        EXPECT_EQ(Kettlejaw::dashShotLocatorFor(index), 0xb352f3a3u) << index;

    struct Splash {
        int32_t mStage;
        bool mbMastery;
        float mMagnitude, mRadius;
    };
    // The base is 2. Without the mastery stage 1 has half of it and the later stages the whole,
    // whatever the magnitude. With it the radius grows by the magnitude: 2 x 1.5 = 3 and 2 x 1.25
    // = 2.5.
    const Splash splashes[] = {{1, false, 0.5f, 1.0f}, {2, false, 0.5f, 2.0f}, {3, false, 0.0f, 2.0f},
                               {1, true, 0.5f, 3.0f},  {3, true, 0.25f, 2.5f}};
    for (const Splash& c : splashes)
        EXPECT_FLOAT_EQ(Kettlejaw::splashRadius(2.0f, c.mStage, c.mbMastery, c.mMagnitude), c.mRadius)
            << c.mStage << " " << c.mbMastery;

    // The magnitude counts only when the flag is set: 100 gives 8 without it and 8 x 1.5 = 12 with
    // it.
    EXPECT_FLOAT_EQ(Kettlejaw::specialShotDamage(100.0f, false, 0.5f), 8.0f);
    EXPECT_FLOAT_EQ(Kettlejaw::specialShotDamage(100.0f, true, 0.5f), 12.0f);
}

TEST_F(KettlejawTest, AutoAimTakesEnemiesWithinThirtyAndTenDegreesOnly)
{
    struct Case {
        const char* mpWhat;
        HeroKitWorld::FilterFn mpFilter;
        Vector3 mAt;
        const char* mpBuff;
        bool mbHit;
    };
    // The rows stand in pairs around a limit: 29 and 31 for the cone's reach, 14 and 16 for the
    // burst circle, 190 and 210 for the marked one. The priority search takes its own mark at 150
    // but refuses the ally variant even at 50, so distance is not what rules it out.
    const Case cases[] = {
        {"29 ahead", &Kettlejaw::kettlejawAutoAimCone, atDegrees(5.0f, 29.0f), nullptr, true},
        {"31 ahead", &Kettlejaw::kettlejawAutoAimCone, atDegrees(0.0f, 31.0f), nullptr, false},
        {"11 degrees off", &Kettlejaw::kettlejawAutoAimCone, atDegrees(11.0f, 20.0f), nullptr, false},
        {"not to be targeted", &Kettlejaw::kettlejawAutoAimCone, atDegrees(0.0f, 20.0f), "Buff_Marker_DoNotTarget",
         false},
        {"burst: 14 behind", &Kettlejaw::kettlejawBurstTargetCircle, atDegrees(180.0f, 14.0f), nullptr, true},
        {"burst: 16 away", &Kettlejaw::kettlejawBurstTargetCircle, atDegrees(90.0f, 16.0f), nullptr, false},
        {"priority: unmarked", &Kettlejaw::kettlejawPriorityMarkCircle, atDegrees(200.0f, 150.0f), nullptr, false},
        {"priority: marked 150 away", &Kettlejaw::kettlejawPriorityMarkCircle, atDegrees(200.0f, 150.0f),
         "Buff_Kettlejaw_SpecialMarker_Priority", true},
        {"priority: the ally variant", &Kettlejaw::kettlejawPriorityMarkCircle, atDegrees(200.0f, 50.0f),
         "Buff_Kettlejaw_SpecialMarker_Priority_Ally", false},
        {"marked", &Kettlejaw::kettlejawMarkedCircle, atDegrees(90.0f, 190.0f), "Buff_Kettlejaw_SpecialMarker", true},
        {"marked: beyond 200", &Kettlejaw::kettlejawMarkedCircle, atDegrees(90.0f, 210.0f),
         "Buff_Kettlejaw_SpecialMarker", false},
        {"shotgun cone 45 degrees", &Kettlejaw::kettlejawShotgunCone, atDegrees(40.0f, 4.0f), nullptr, true},
        {"shotgun front circle", &Kettlejaw::kettlejawShotgunFrontCircle, atDegrees(0.0f, 2.8f), nullptr, true},
    };
    for (const Case& c : cases) {
        Kiv::Gameplay::CActor* actor = enemy(c.mAt, 0.05f);
        ASSERT_NE(actor, nullptr);
        // The buff goes on before the filter is asked, because the filter decides by the buffs the
        // actor carries at that moment.
        if (c.mpBuff)
            mWorld.grant(actor, c.mpBuff);
        EXPECT_EQ(admits(c.mpFilter, {0, 0, 0}, actor), c.mbHit) << c.mpWhat;
        EXPECT_FALSE(admits(c.mpFilter, {0, 0, 0}, mpHero)) << c.mpWhat;
    }
}

TEST_F(KettlejawTest, TheDashShotLeavesFromTheDefaultLocatorOfTheDashAttack)
{
    // The ability is built but not run; the context at time 0 is enough to ask for its values.
    Kiv::Gameplay::CAbility* dash = build("Kettlejaw_DashAttack");
    ASSERT_NE(dash, nullptr);
    Kiv::Gameplay::TimelineContext context;
    context.init(dash, 0.0f);
    // The locator is a hash carried in a signed integer, so it is cast back before the comparison;
    // a hash with the top bit set would read as negative.
    EXPECT_EQ(uint32_t(Kettlejaw::kettlejawDashShotLocator(context).asInt()), hashFnv1a("Shot_Default"));
    EXPECT_FLOAT_EQ(Kettlejaw::kettlejawShotgunDamage(context).asFloat(), 20.4f);
    EXPECT_FLOAT_EQ(Kettlejaw::kettlejawShotgunFinisherDamage(context).asFloat(), 26.4f);
}
