// The attack-step template's pieces: the element appender (unregistered
// kinds left out), the effect size, the aim direction, the shake tiers and
// the two hit areas.
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Kiv::Solvane;
using Kiv::Math::Vector3;

// The size is area times factor, divided by the scale just when that scale is positive and finite.
// So 2.0 x 0.86 gives 1.72 at scale 1 and 0.86 at scale 2, while a zero, negative, infinite or NaN
// scale leaves the product undivided, as in 2.0 x 1.05 = 2.1.
TEST(AttackStep, EffectSizeIsDividedByAPositiveFiniteScaleOnly)
{
    struct Case {
        float mArea, mFactor, mScale, mSize;
    };
    const Case cases[] = {
        {2.0f, 0.86f, 1.0f, 1.72f},
        {2.0f, 0.86f, 2.0f, 0.86f},
        {2.0f, 1.05f, 0.0f, 2.1f},
        {2.0f, 0.82f, -1.0f, 1.64f},
        {2.0f, 0.82f, std::numeric_limits<float>::infinity(), 1.64f},
        {2.0f, 0.82f, std::numeric_limits<float>::quiet_NaN(), 1.64f},
    };
    for (const Case& c : cases) {
        const float size = AttackStep::effectSize(c.mArea, c.mFactor, c.mScale);
        // Dividing by 0 or NaN would fail here. Dividing by infinity would give 0, which is
        // finite, so that case relies on the comparison below.
        EXPECT_TRUE(std::isfinite(size)) << c.mScale;
        EXPECT_NEAR(size, c.mSize, 1e-5f) << "scale " << c.mScale;
    }
}

TEST(AttackStep, AimDirectionIsGroundPlaneAndDefaultsOnTheHero)
{
    struct Case {
        Vector3 mFrom, mTo, mDirection;
    };
    // Height is dropped before normalising: (3, 5, 4) becomes (3, 4) of length 5, hence (0.6, 0,
    // 0.8). In the last row the squared ground distance is 2 x 0.005 x 0.005 = 0.00005, too short
    // to normalise, so the result falls back to +x.
    const Case cases[] = {
        {{0, 0, 0}, {3, 5, 4}, {0.6f, 0, 0.8f}},
        {{1, 0, 1}, {1, 0, -2}, {0, 0, -1}},
        {{2, 0, 2}, {2, 7, 2}, {1, 0, 0}},           // straight up: no ground distance
        {{0, 0, 0}, {0.005f, 0, 0.005f}, {1, 0, 0}}, // below 0.0001 squared
    };
    for (const Case& c : cases) {
        const Vector3 d = AttackStep::aimDirection(c.mFrom, c.mTo);
        EXPECT_NEAR(d.x, c.mDirection.x, 1e-5f);
        EXPECT_FLOAT_EQ(d.y, 0.0f);
        EXPECT_NEAR(d.z, c.mDirection.z, 1e-5f);
    }
}

TEST(AttackStep, ShakeTiersFillThePresetsAndAClearFlagGivesNone)
{
    const float presets[4][4] = {{0.1f, 0.1f, 0.2f, 15.0f},
                                 {0.15f, 0.25f, 0.25f, 10.0f},
                                 {0.15f, 0.75f, 0.3f, 15.0f},
                                 {0.15f, 1.0f, 0.6f, 30.0f}};
    for (uint32_t tier = 0; tier < 4; ++tier) {
        Kiv::Gameplay::LevelShakeCameraParams record;
        AttackStep::fillShake(record, tier, true);
        EXPECT_EQ(record.mPresetTier, tier);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(record.mValues[i], presets[tier][i]) << "tier " << tier << " value " << i;
    }
    Kiv::Gameplay::LevelShakeCameraParams none;
    // Tier 2 fills a preset in the loop above, so the cleared flag alone decides the outcome here.
    AttackStep::fillShake(none, 2, false);
    EXPECT_EQ(none.mPresetTier, Kiv::Gameplay::LevelShakeCameraParams::kNoTier);
}

namespace {

// Registers two element kinds before each test and clears the registries after it, so no
// registration leaks into the next test. The world is a member, so it exists before the
// constructor body runs and outlives the destructor body.
class AttackStepWorld : public ::testing::Test {
protected:
    AttackStepWorld()
    {
        Kiv::Gameplay::registerTimelineElement(AttackStep::kTime, &Kiv::Gameplay::createTimeElement);
        Kiv::Gameplay::registerTimelineElement(AttackStep::kClearSelection, &Kiv::Gameplay::createMarkFinishedElement);
    }
    ~AttackStepWorld() override { Kiv::Solvane::Testing::clearRegistries(); }

    Kiv::Solvane::Testing::ContentWorld mWorld;
};

} // namespace

TEST_F(AttackStepWorld, UnregisteredElementsAreLeftOutAndTheRestKeepTheirOrder)
{
    Kiv::Base::LinearArena arena{&Kiv::Base::LinearArena::growHeap, 4000};
    Kiv::Gameplay::ScratchArena scope{};
    Kiv::Gameplay::ScratchArena::open(&scope, &arena);
    Kiv::Gameplay::ValueSource wait;
    wait.setValue(Kiv::Gameplay::makeFloatValue(0.2f));
    Kiv::Gameplay::Timeline list;
    // The return value counts the elements made, not the records passed: four go in, 0x12345678
    // has no factory, so three come out. The same kind may appear twice.
    const uint32_t made = AttackStep::appendTimelineElements(
        list, AttackStep::ElementRecord{AttackStep::kTime, &wait}, AttackStep::ElementRecord{0x12345678u, nullptr},
        AttackStep::ElementRecord{AttackStep::kClearSelection, nullptr},
        AttackStep::ElementRecord{AttackStep::kTime, &wait});
    EXPECT_EQ(made, 3u);
    EXPECT_EQ(list.count(), 3u);

    Kiv::Gameplay::AbilityIfParams onHit;
    // On-hit elements go to the branch taken when the condition holds; the else branch stays
    // empty.
    EXPECT_EQ(AttackStep::appendOnHitElements(onHit, AttackStep::ElementRecord{0x12345678u, nullptr},
                                              AttackStep::ElementRecord{AttackStep::kTime, &wait}),
              1u);
    EXPECT_EQ(onHit.mThen.count(), 1u);
    EXPECT_EQ(onHit.mElse.count(), 0u);
    // The elements were made while the scratch scope was open on the arena, so both lists are
    // emptied first, then the scope is closed, and the arena is reset last.
    list.clear();
    onHit.mThen.clear();
    Kiv::Gameplay::ScratchArena::close(&scope);
    arena.reset(false);
}

TEST_F(AttackStepWorld, HitAreasReachEnemiesByTwoThirdsOfTheirBodyAndSkipTheHerosTeam)
{
    Kiv::Gameplay::CActor* hero = mWorld.addActor(0, {0, 0, 0}, 1, {1, 0, 0});
    ASSERT_NE(hero, nullptr);
    Kiv::Gameplay::changeWorldFlags(hero, Kiv::Gameplay::ActorQuery::kStateFlag17, true);
    struct Case {
        Vector3 mAt;
        // About two thirds of this radius counts as reach. At x 2.2 a 0.4 body comes in to about
        // 1.94, inside the cone's 2; at x 2.4 it stops near 2.14, outside.
        float mRadius;
        uint8_t mTeam;
        // The enemy beside the hero is 90 degrees off the cone's axis and sqrt(1.44 + 2.25) = 1.92
        // from the circle's centre; less its reach of about 0.2 that is still over 1.7, so both
        // areas miss it.
        bool mInCone, mInCircle;
    };
    // Cone: 45 degrees either side, radius 2. Circle: 1.7 around (1.2, 0, 0).
    const Case cases[] = {
        {{1.0f, 0, 0}, 0.3f, 2, true, true},      {{1.2f, 0, 0}, 0.3f, 1, false, false}, // the hero's team
        {{2.2f, 0, 0}, 0.4f, 2, true, true},      // 0.26 of body reaches the cone's rim
        {{2.4f, 0, 0}, 0.4f, 2, false, true},     // just outside the cone
        {{0.0f, 0, 1.5f}, 0.3f, 2, false, false}, // beside the hero
        {{3.1f, 0, 0}, 0.4f, 2, false, true},     // 1.9 from the circle's centre, 0.26 reach
    };
    for (const Case& c : cases) {
        // Earlier enemies stay in the world, but each query is asked about one actor, so they
        // don't affect later cases.
        Kiv::Gameplay::CActor* enemy = mWorld.addActor(0, c.mAt, c.mTeam);
        ASSERT_NE(enemy, nullptr);
        enemy->mRadius = c.mRadius;
        Kiv::Gameplay::changeWorldFlags(
            enemy, Kiv::Gameplay::ActorQuery::kStateFlag5 | Kiv::Gameplay::ActorQuery::kStateFlag17,
            true); // live
        Kiv::Gameplay::ActorQuery cone;
        AttackStep::configureCone(cone, hero, 45.0f, 2.0f);
        Kiv::Gameplay::ActorQuery circle;
        AttackStep::configureCircleAhead(circle, hero, 1.2f, 1.7f);
        EXPECT_EQ(cone.matches(enemy), c.mInCone) << "at x " << c.mAt.x << " z " << c.mAt.z;
        EXPECT_EQ(circle.matches(enemy), c.mInCircle) << "at x " << c.mAt.x << " z " << c.mAt.z;
        // The hero stands at the cone's tip, so distance alone would not keep it out.
        EXPECT_FALSE(cone.matches(hero));
    }
}
