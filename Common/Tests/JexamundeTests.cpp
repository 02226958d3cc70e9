// Jexamunde's definitions: the names linked, each ability's length at
// 1/60 s frames, the lunge's maxima and stop, and the hit areas (the aimed
// cone follows the target point, the final cone the facing).
#include "Common/Behaviors/HeroBehaviors/Abilities_Jexamunde.h"
#include "Common/Tests/HeroKitWorld.h"

#include <vector>

using namespace Kiv::Solvane;
using Kiv::Math::Vector3;
using Kiv::Solvane::Testing::HeroKitWorld;

namespace {

class JexamundeTest : public HeroKitWorld {
protected:
    void SetUp() override
    {
        // Linking comes before the base set-up, so the definitions are already in place when that
        // set-up runs.
        Jexamunde::linkDefinitions();
        HeroKitWorld::SetUp();
    }
};

} // namespace

TEST_F(JexamundeTest, TheEightDefinitionsAreLinked)
{
    const auto names = Kiv::Solvane::Testing::linkedNames();
    // Seven abilities here and the one buff below make up the eight.
    for (const char* name : {"Jexamunde_Attack_Chain", "Jexamunde_Attack_Chain1", "Jexamunde_Attack_Chain2",
                             "Jexamunde_Attack_Chain3", "Jexamunde_Attack_Chain4", "Jexamunde_DashAttack",
                             "Jexamunde_Special"})
        EXPECT_EQ(names.mAbilities.count(name), 1u) << name;
    EXPECT_EQ(names.mBuffs.count("Buff_Jexamunde_PreDashAttack_Effect"), 1u);
}

TEST_F(JexamundeTest, EachAbilityEndsWhenItsWaitsAddUp)
{
    struct Case {
        const char* mpName;
        uint32_t mFrames;
    };
    const Case cases[] = {
        {"Jexamunde_Attack_Chain1", 24}, // 0.4
        {"Jexamunde_Attack_Chain2", 30}, // 0.5
        {"Jexamunde_Attack_Chain3", 30}, // 0.5
        {"Jexamunde_Attack_Chain4", 24}, // 0.4
        {"Jexamunde_DashAttack", 48},    // 0.8
        {"Jexamunde_Special", 54},       // 0.9
    };
    // At 60 frames a second the seconds turn into whole frames, for example 0.4 x 60 = 24 and 0.9
    // x 60 = 54. The comparison is exact, so ending one frame early or late fails.
    for (const Case& c : cases)
        EXPECT_EQ(framesToFinish(c.mpName, 1.0f / 60.0f), c.mFrames) << c.mpName;
}

TEST_F(JexamundeTest, TheLungeReachesOneAndAHalfOrTwoAndAHalfAfterADash)
{
    // The stop is 0.68 x ATTR_AREA_PRIMARY (2): 1.36 short of the point.
    struct Case {
        float mTargetX;
        bool mbDashMarker;
        float mLunge;
    };
    // The lunge is the distance less 1.36, held between 0 and the maximum: 2 gives 0.64, 10 gives
    // 8.64 and is cut to 1.5 or 2.5, and 1 would be negative and becomes 0. The row at 3 gives
    // 1.64, more than 1.5, so it needs the higher maximum.
    const Case cases[] = {
        {2.0f, false, 0.64f}, {10.0f, false, 1.5f}, {10.0f, true, 2.5f}, {3.0f, true, 1.64f}, {1.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        // The loop does not take the marker off again. A row without it that relies on the 1.5
        // maximum therefore has to stand before the marked rows; the last row gives 0 either way.
        if (c.mbDashMarker)
            mWorld.grant(mpHero, "Buff_DashMarker");
        EXPECT_NEAR(valueAt(&Jexamunde::jexamundeLunge, {c.mTargetX, 0, 0}), c.mLunge, 1e-4f) << c.mTargetX;
    }
}

TEST_F(JexamundeTest, HitAreasAimAtTheTargetOrAlongTheFacing)
{
    // The hero stands at the origin facing +x; ATTR_AREA_PRIMARY 2, special 4.
    struct Case {
        const char* mpWhat;
        HeroKitWorld::FilterFn mpFilter;
        Vector3 mTarget, mEnemy;
        bool mbHit;
    };
    // Target and enemy lie in different directions where it matters, so a row shows which of them
    // steers the area. The final cone's target is at 90 degrees while the enemy stands 14 degrees
    // off the facing and is still hit. The front circle's centre is 1.2 ahead: an enemy at 2.7 is
    // 1.5 from it, one at -0.9 is 2.1 away and out.
    const Case cases[] = {
        {"aimed cone toward the target behind", &Jexamunde::jexamundeAimedCone, {-5, 0, 0}, {-1.5f, 0, 0}, true},
        {"aimed cone: not along the facing then", &Jexamunde::jexamundeAimedCone, {-5, 0, 0}, {1.5f, 0, 0}, false},
        {"aimed cone on the hero: the facing", &Jexamunde::jexamundeAimedCone, {0, 0, 0}, {1.5f, 0, 0}, true},
        {"aimed cone 55 degrees off", &Jexamunde::jexamundeAimedCone, {5, 0, 0}, {0.86f, 0, 1.23f}, true},
        {"dash cone is the same area", &Jexamunde::jexamundeDashCone, {0, 0, 5}, {0, 0, 1.5f}, true},
        {"final cone within 20 degrees", &Jexamunde::jexamundeFinalCone, {0, 0, 5}, {2.4f, 0, 0.6f}, true},
        {"final cone: 40 degrees is out", &Jexamunde::jexamundeFinalCone, {5, 0, 0}, {1.9f, 0, 1.6f}, false},
        {"front circle 1.2 ahead", &Jexamunde::jexamundeFrontCircle, {0, 0, 5}, {2.7f, 0, 0}, true},
        {"front circle: not behind", &Jexamunde::jexamundeFrontCircle, {0, 0, 5}, {-0.9f, 0, 0}, false},
        {"special circle all around", &Jexamunde::jexamundeSpecialCircle, {5, 0, 0}, {-3.5f, 0, 1}, true},
        {"special circle: beyond", &Jexamunde::jexamundeSpecialCircle, {5, 0, 0}, {0, 0, 4.5f}, false},
    };
    for (const Case& c : cases) {
        // Enemies of earlier rows stay in the world. That does no harm, since each row asks only
        // about its own actor and the hero.
        Kiv::Gameplay::CActor* actor = enemy(c.mEnemy, 0.1f);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(admits(c.mpFilter, c.mTarget, actor), c.mbHit) << c.mpWhat;
        // The hero stands at the origin, inside the circles as well, and must still not be hit by
        // its own ability.
        EXPECT_FALSE(admits(c.mpFilter, c.mTarget, mpHero)) << c.mpWhat;
    }
}

namespace {

// The callback run during the ability captures nothing, so it reaches the late enemy through this
// variable.
Kiv::Gameplay::CActor* gpLate = nullptr;

} // namespace

// The staff spin hits every enemy within the special area with
// ATTR_ATTACK_SPECIAL (a special hit, 0x2004) at 0.1, 0.3, 0.5 and 0.7 s;
// an enemy that comes into the area at 0.4 s is hit at 0.5 and 0.7 only, and
// one that stays outside never.
TEST_F(JexamundeTest, TheSpecialHitsItsAreaAtPointOneThreeFiveAndSeven)
{
    // Recording has to be on before the ability runs, or the first strikes would be missing from
    // the lists compared below.
    recordHits();
    Kiv::Gameplay::CActor* near = target({1.0f, 0.0f, 0.0f});
    Kiv::Gameplay::CActor* far = target({kAreaSpecial + 3.0f, 0.0f, 0.0f});
    gpLate = target({20.0f, 0.0f, 0.0f});
    ASSERT_TRUE(near && far && gpLate);
    EXPECT_EQ(runAbility("Jexamunde_Special", {1.0f, 0.0f, 0.0f}, 1.0f / 60.0f,
                         [](HeroKitWorld&, float time) {
                             // The small tolerance absorbs the rounding of summed 1/60 s steps, so
                             // the move is not a frame late. The test on x lets it happen once,
                             // because the enemy stands at x 0 afterwards.
                             if (time >= 0.4f - 1e-4f && gpLate->getPosition().x > 10.0f)
                                 gpLate->setTransformFromFacing({0.0f, 0.0f, 1.5f}, {1.0f, 0.0f, 0.0f});
                         }),
              54u); // 0.9 s
    const Strike special{0.0f, kAttackSpecial, 0x2004};
    // The strikes differ in time alone; amount and flags come from the one pattern above.
    auto at = [&](float time) { return Strike{time, special.mAmount, special.mFlags}; };
    expectStrikes(strikesOn(near), {at(0.1f), at(0.3f), at(0.5f), at(0.7f)});
    expectStrikes(strikesOn(gpLate), {at(0.5f), at(0.7f)});
    // An empty list means that not a single strike is accepted.
    expectStrikes(strikesOn(far), {});
    // The actor belongs to this test's world, so the pointer must not outlive the test.
    gpLate = nullptr;
}
