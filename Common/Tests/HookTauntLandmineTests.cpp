// The shuriken, the grappling hook, the taunt, the heckle and the
// landmines: their pure rules (the dash point, the heckle bonus, the mine
// count and placement) and their runs in a host world with fixture tuning
// entries: the shots thrown and at whom, the damage dealt, how far the hero
// dashes, how long the buffs last.
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/ToolsStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Math::Vector3;
using Testing::LifeCycleWorld;

// ---- pure rules

TEST(HookDashPoint, StopsTwoShortOfTheTargetAndStaysWhenCloser)
{
    // The expected point is the target pulled back by 2 along the line from the hero. For the
    // diagonal case (3, 0, 4) the distance is 5, so the hero covers 3/5 of it and ends at (1.8, 0,
    // 2.4).
    const struct {
        Vector3 target;
        Vector3 expected;
    } cases[] = {
        {{5.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, -2.0f}},
        {{3.0f, 0.0f, 4.0f}, {1.8f, 0.0f, 2.4f}},
        {{1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, // closer than 2: the hero stays
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, // on top of it: no direction, no move
    };
    for (const auto& c : cases) {
        const Vector3 at = Tools::hookDashPoint({0.0f, 0.0f, 0.0f}, c.target);
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << c.target.x << "," << c.target.z;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-5f) << c.target.x << "," << c.target.z;
    }
}

// The arguments come in the order F, S, P, B, T. The first case gives (0.1 x 1 + 0.5) + (0 x 0.2 +
// 0.2) = 0.8, the last one (0 x 1 - 1) + (0.5 x 0.2 + 0.2) = -0.7, so the result may be negative.
TEST(HeckleBonus, PerStackFactorAndBase)
{
    // (P x S + F) + (T x B + B)
    EXPECT_FLOAT_EQ(Tools::heckleBonus(0.5f, 1.0f, 0.1f, 0.2f, 0.0f), 0.1f + 0.5f + 0.2f);
    // A second stack adds one more P.
    EXPECT_NEAR(Tools::heckleBonus(0.5f, 2.0f, 0.1f, 0.2f, 0.0f) - Tools::heckleBonus(0.5f, 1.0f, 0.1f, 0.2f, 0.0f),
                0.1f, 1e-6f);
    // Without a level the factor is -1; the spice scales the base.
    EXPECT_FLOAT_EQ(Tools::heckleBonus(-1.0f, 1.0f, 0.0f, 0.2f, 0.5f), -1.0f + 0.1f + 0.2f);
}

TEST(LandmineCount, TruncatedAndBounded)
{
    // Fractions are cut off, not rounded: 3.9 gives 3. Negative values, NaN and infinity give 0
    // without a warning, so infinity does not count as "too many". A finite value above 64 is held
    // at 64 and logged; 64 itself passes silently. The bound has to come before the conversion,
    // because casting an out-of-range float to an integer is undefined in C++.
    const struct {
        float value;
        int32_t count;
        bool warned;
    } cases[] = {
        {3.0f, 3, false},
        {3.9f, 3, false},
        {0.0f, 0, false},
        {-1.0f, 0, false},
        {std::numeric_limits<float>::quiet_NaN(), 0, false},
        {std::numeric_limits<float>::infinity(), 0, false},
        {64.0f, 64, false},
        {1e9f, 64, true},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a warning from one value out of the check of the next.
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(Tools::landmineCount(c.value), c.count) << c.value;
        EXPECT_EQ(log.contains("Landmines"), c.warned) << c.value;
    }
}

TEST(LandminePlacement, RingTurnsBackwardsFromTheFacingAndLineGoesAhead)
{
    // The hero stands off the origin and above the ground, so a result that forgets to add the
    // position or to keep the height fails.
    const Vector3 hero{1.0f, 0.5f, 2.0f};
    const Vector3 facing{0.0f, 0.0f, 2.0f}; // not normalised on purpose
    const float r = 2.0f;
    // Ring of 3: 0, -120 and -240 degrees from the facing over the ground.
    for (int32_t i = 0; i < 3; ++i) {
        // For i = 1 phi is -120 degrees: -sin gives +0.866 and cos gives -0.5, so with r = 2 the
        // point lies 1.73 to the +x side and 1 behind the hero, at about (2.73, 0.5, 1.0).
        const float phi = -static_cast<float>(i) * 2.0f * 3.14159265f / 3.0f;
        const Vector3 at = Tools::landmineRingPoint(hero, facing, i, 3, r);
        EXPECT_NEAR(at.x, hero.x + r * (-std::sin(phi)), 1e-4f) << i;
        EXPECT_NEAR(at.z, hero.z + r * std::cos(phi), 1e-4f) << i;
        EXPECT_FLOAT_EQ(at.y, hero.y);
    }
    // Line: 2.5R, 3.0R and 3.5R ahead.
    const float ahead[3] = {2.5f, 3.0f, 3.5f};
    // With r = 2 the points lie 5, 6 and 7 ahead, at z = 7, 8 and 9. The facing has length 2, so a
    // missing normalisation would double these distances.
    for (int32_t i = 0; i < 3; ++i) {
        const Vector3 at = Tools::landmineLinePoint(hero, facing, i, r);
        EXPECT_NEAR(at.z - hero.z, ahead[i] * r, 1e-4f) << i;
        EXPECT_NEAR(at.x, hero.x, 1e-5f);
    }
    // A degenerate facing looks along +x; a count of 0 puts the point ahead.
    const Vector3 flat = Tools::landmineRingPoint(hero, {0.0f, 0.0f, 0.0f}, 1, 0, r);
    // A count of 0 cannot divide the circle into steps, so index 1 gets no turn and lands r ahead,
    // here along +x because the facing has no direction either.
    EXPECT_NEAR(flat.x, hero.x + r, 1e-5f);
    // The mine tests below place their enemies on either side of this radius: 1.5 away sets a mine
    // off, 3.0 away does not.
    EXPECT_NEAR(Tools::LandmineConstants::triggerRadius(), 2.7f, 1e-6f);
}

// ---- the host world

namespace Stage = Testing::ToolsStage;

// The list is taken by value and moved in, so callers can pass a temporary; leaving it out gives
// an actor without abilities, as for the enemy.
Kiv::Testing::TestActor actorNamed(const char* name, std::vector<Kiv::Testing::TestAbility> abilities = {})
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    actor.abilities = std::move(abilities);
    return actor;
}

// It starts empty so that the heckle's charging can be measured from exactly 0. The slot name
// "special" is the one that test looks up by its hash.
Kiv::Testing::TestAbility emptySpecial()
{
    Kiv::Testing::TestAbility special("Ability_Common_000_Empty", "special");
    special.maxCharges = 3.0f;
    special.startsEmpty = true;
    return special;
}

// The actors that the tests spawn by name. Each ability is paired with the slot it fills, and the
// hero carries the five tools together with the special that the heckle charges.
std::vector<Kiv::Testing::TestActor> cast()
{
    return {
        actorNamed("Hero",
                   {Kiv::Testing::TestAbility("Ability_Common_001_Shuriken", "tool_common_1"),
                    Kiv::Testing::TestAbility("Ability_Common_002_Hook", "tool_common_2"),
                    Kiv::Testing::TestAbility("Ability_Common_004_Taunt", "tool_common_4"),
                    Kiv::Testing::TestAbility("Ability_Common_005_Heckle", "tool_common_5"),
                    Kiv::Testing::TestAbility("Ability_Common_006_Landmines", "tool_common_6"), emptySpecial()}),
        actorNamed("Enemy"),
    };
}

// Take the guid while the actor still exists: a mine is destroyed by its own explosion, and
// afterwards the tests can ask for it by guid but must not touch the old pointer.
uint64_t guidOf(CActor* actor)
{
    Kiv::Gameplay::ActorReference reference{actor};
    return Kiv::Gameplay::actorGuidOf(reference);
}

// Each test gets a new world with the hero at the origin on team 1. Times in the tests add up:
// every run() continues from where the last one stopped, so changing one step shifts all the
// checks after it.
class ToolKitWorld : public ::testing::Test {
protected:
    // The stage and its tuning are loaded before the hero is spawned. A failed step ends the
    // set-up at once, because the later ones build on it.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        ASSERT_TRUE(Stage::prepareWorld());
        ASSERT_TRUE(Stage::loadTuning());
        mpHero = mWorld.spawn("Hero", {0.0f, 0.0f, 0.0f}, 1);
        ASSERT_NE(mpHero, nullptr);
        // Enemies are placed along the facing the hero really has after spawning, so the tests do
        // not depend on which axis that is.
        mForward = mpHero->getForward();
        // Effects recorded during the set-up are dropped here, so that a test counts its own.
        Testing::shown().clear();
    }
    void TearDown() override { Stage::clearStage(); }

    // A spawned, targetable actor.
    CActor* live(const char* name, const Vector3& at, uint8_t team)
    {
        CActor* actor = mWorld.spawn(name, at, team);
        Stage::makeTargetable(actor);
        return actor;
    }
    // A negative distance puts the enemy behind the hero. The default team 2 makes it hostile to
    // the hero's team 1.
    CActor* enemyAhead(float distance, uint8_t team = 2)
    {
        return live("Enemy", {mForward.x * distance, 0.0f, mForward.z * distance}, team);
    }

    // The world is built with the actors, buff names and descriptors before SetUp runs, so an
    // actor or a buff that a test needs must already be in these lists.
    LifeCycleWorld mWorld{cast(), Stage::buffNames(), true, Stage::descriptors()};
    CActor* mpHero = nullptr;
    Vector3 mForward{0.0f, 0.0f, 1.0f};
};

TEST_F(ToolKitWorld, TuningEntriesAndMarkersOfEntriesRead)
{
    // These values belong to the stage's entries. If they are not read, the tests below would fail
    // on numbers and levels without showing the cause.
    EXPECT_FLOAT_EQ(Tools::tuningWord(Tools::TuningKey::kHook, 16), 45.0f);
    EXPECT_EQ(Tools::markerOfEntry(Stage::kHeckleMarkerEntry), Tools::Marker::kHeckle);
    EXPECT_EQ(Tools::markerOfEntry(Stage::kLandmineMarkerEntry), Tools::Marker::kLandmines);
}

TEST_F(ToolKitWorld, HookOnAnEmptyConeMarksNothingButStillWarns)
{
    CActor* behind = enemyAhead(-3.0f); // outside the cone
    ASSERT_NE(behind, nullptr);
    mWorld.apply(mpHero, "BuffMarker_Ability_Common_002_Hook");
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_002_Hook"));
    // The spin sound is expected even though the cone is empty: it comes with the throw and not
    // with a catch.
    mWorld.run(0.2f);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_Sound3D", "event:/Combat/Combat_Tool_Hook_Spin").size(), 1u);
    // This takes the clock to 1.7 s, well past the 0.6 s at which a hook would hit, so the missing
    // stun, shield and grab sound are not merely late.
    mWorld.run(1.5f);
    EXPECT_EQ(LifeCycleWorld::stacks(behind, "Buff_PlayerFacing_Stun"), 0);
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, "Buff_Invulnerability_Duration_ForHookTool"), 0);
    EXPECT_TRUE(LifeCycleWorld::shownOf("AB_Sound3D", "event:/Combat/Combat_Tool_Hook_Grab").empty());
    EXPECT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_002_Hook")) << "unlocked again";
}

// The shield on the hero serves as the sign of the dash here. A normal enemy is stunned without a
// dash, and each of the three heavy markers brings the dash, but the boss marker also keeps the
// stun off.
TEST_F(ToolKitWorld, HookKeepsItsTargetMarkerOnlyOnHeavyTargets)
{
    struct Case {
        const char* heavyMarker; // null: a normal enemy
        bool dashes;
        bool stunned; // a boss shrugs the stun off
    } const cases[] = {{nullptr, false, true},
                       {"Buff_Miniboss", true, true},
                       {"Buff_Boss", true, false},
                       {"Buff_Dummy_Hit_Reaction", true, true}};
    // Each new enemy stands a hundredth farther away, from 3.00 to 3.03, so no two rounds use the
    // same spot.
    float distance = 3.0f;
    for (const Case& c : cases) {
        CActor* enemy = enemyAhead(distance);
        distance += 0.01f;
        ASSERT_NE(enemy, nullptr);
        if (c.heavyMarker)
            mWorld.apply(enemy, c.heavyMarker);
        mWorld.apply(mpHero, "BuffMarker_Ability_Common_002_Hook");
        Testing::shown().clear();
        ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_002_Hook"));
        // At 0.35 s the enemy is caught but the pull is not over, so the payload and target
        // markers can still be read; at 0.7 s the payload is gone and the shield is up.
        mWorld.run(0.35f);
        EXPECT_EQ(LifeCycleWorld::stacks(enemy, "Buff_PlayerFacing_Stun"), c.stunned ? 1 : 0)
            << (c.heavyMarker ? c.heavyMarker : "");
        EXPECT_EQ(LifeCycleWorld::stacks(enemy, "BuffMarker_Ability_Common_002_Hook_Payload"), 1);
        EXPECT_EQ(LifeCycleWorld::stacks(enemy, "BuffMarker_Ability_Common_002_Hook_Target"), c.dashes ? 1 : 0);
        mWorld.run(0.35f);
        EXPECT_EQ(LifeCycleWorld::stacks(enemy, "BuffMarker_Ability_Common_002_Hook_Payload"), 0)
            << "dropped after the pull";
        EXPECT_EQ(LifeCycleWorld::stacks(mpHero, "Buff_Invulnerability_Duration_ForHookTool"), c.dashes ? 1 : 0)
            << (c.heavyMarker ? c.heavyMarker : "normal");
        // The wait lets the shield run out and the tool unlock; a shield left over from this round
        // would spoil the next check for a dash.
        mWorld.run(1.0f);
        // The enemy has to go before the next round, or it would still stand in the cone when the
        // hook is thrown again.
        Kiv::Gameplay::ActionActorDestroy gone(Kiv::Gameplay::getWorldId(enemy), false);
        gone.execute(false);
        mWorld.frame();
    }
}

// The fan: 15 degrees a step (the stage's tuning), a throw every tenth of a
// second after the wind-up of 0.2 s, every throw at the nearer of two
// enemies in range; each stack of quick hands adds a throw, up to three.
TEST_F(ToolKitWorld, ShurikenThrowsItsFanAtTheNearerEnemyATenthApart)
{
    // The nearer enemy stands behind the hero and the farther one in front, so the choice is shown
    // to go by distance and not by facing.
    CActor* nearer = enemyAhead(-2.0f);
    CActor* farther = enemyAhead(5.0f);
    ASSERT_NE(nearer, nullptr);
    ASSERT_NE(farther, nullptr);
    // The fan has 3 throws plus one per stack and runs down in steps of 15. New throws go to
    // alternate ends: the first stack adds 30, the second -30, the third 45. The middle throw
    // carries 0.1 and not 0.
    const struct {
        int quickHands;
        std::vector<float> angles;
    } cases[] = {
        {0, {15.0f, 0.1f, -15.0f}},
        {1, {30.0f, 15.0f, 0.1f, -15.0f}},
        {2, {30.0f, 15.0f, 0.1f, -15.0f, -30.0f}},
        {3, {45.0f, 30.0f, 15.0f, 0.1f, -15.0f, -30.0f}},
    };
    // One watch serves all the rounds; fresh() has to hand out just the shots since its last call,
    // or the second round would count 7 instead of 4.
    Stage::ShotWatch watch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quickHands);
        // Stacks from earlier rounds are still on the hero, so this adds just the missing ones.
        // The loop relies on the buff stacking up to at least 3; with a lower limit it would not
        // end.
        while (LifeCycleWorld::stacks(mpHero, Stage::kQuickHands) < c.quickHands)
            mWorld.apply(mpHero, Stage::kQuickHands);
        const float start = Kiv::Gameplay::getWorldTime();
        ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_001_Shuriken"));
        mWorld.run(1.0f);
        const std::vector<Stage::ThrownShot> shots = watch.fresh();
        ASSERT_EQ(shots.size(), c.angles.size());
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_FLOAT_EQ(shots[i].mAngle, c.angles[i]) << i;
            EXPECT_EQ(shots[i].mTarget, Kiv::Gameplay::getWorldId(nearer)) << i;
            // The sixth throw is due at 0.2 + 5 x 0.1 = 0.7 s, inside the one second run above.
            // The tolerance is smaller than one step, so a throw that comes a whole tenth early or
            // late fails.
            EXPECT_NEAR(shots[i].mTime - start, 0.2f + 0.1f * float(i), 0.06f) << i;
        }
    }
}

// Nobody within the search radius of 6: the fan goes along the hero's
// facing, each throw turned by its angle.
TEST_F(ToolKitWorld, ShurikenWithoutATargetThrowsAlongTheFacing)
{
    // An enemy exists but stands at 8, beyond the search radius, so the test covers the range
    // limit and not just an empty world.
    ASSERT_NE(enemyAhead(8.0f), nullptr);
    Stage::ShotWatch watch;
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_001_Shuriken"));
    mWorld.run(1.0f);
    const std::vector<Stage::ThrownShot> shots = watch.fresh();
    ASSERT_EQ(shots.size(), 3u);
    const float turns[] = {15.0f, 0.0f, -15.0f}; // 0.1 degrees is no turn for a direction
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].mTarget, 0u) << i;
        const Vector3 d = shots[i].mDirection;
        const float cosine = d.x * mForward.x + d.z * mForward.z;
        // Rounding can lift the cosine slightly above 1, where acos gives NaN, hence the min. acos
        // also loses the sign, so this compares the size of each turn; the order of the signs is
        // covered by the angles in the test before.
        EXPECT_NEAR(std::acos(std::min(cosine, 1.0f)) * 180.0f / 3.14159265f, std::fabs(turns[i]), 0.5f) << i;
    }
}

// The hook deals its level's damage to a heavy target and dashes the hero
// up to 2 short of it (not at all when closer than 2), shielded for 0.3 s.
TEST_F(ToolKitWorld, HookDashesTheHeroTwoShortOfAHeavyTargetShieldedForAFewTenths)
{
    // Without this the hero's position could not be used to measure the dash.
    ASSERT_TRUE(Stage::makeMovable(mpHero));
    // Applied once for both rounds, since both expect the damage of level 1.
    mWorld.apply(mpHero, "BuffMarker_Ability_Common_002_Hook");
    const struct {
        float distance;
        float reached;
    } cases[] = {{5.0f, 3.0f}, {1.5f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // The first round moves the hero by 3, so the second measures from where he stands now and
        // places its enemy from there too.
        const Vector3 start = mpHero->getPosition();
        CActor* boss = live("Enemy", {start.x + mForward.x * c.distance, 0.0f, start.z + mForward.z * c.distance}, 2);
        ASSERT_NE(boss, nullptr);
        mWorld.apply(boss, "Buff_Miniboss");
        ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_002_Hook"));
        // The check comes just after the hit: health is down by 10 to 90, and the shield has
        // started but not yet run out.
        mWorld.run(0.65f); // the hit lands at 0.6 s
        const auto* health = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(boss);
        ASSERT_NE(health, nullptr);
        EXPECT_FLOAT_EQ(health->getValue(0), 90.0f) << "level 1: 10";
        EXPECT_EQ(LifeCycleWorld::stacks(mpHero, "Buff_Invulnerability_Duration_ForHookTool"), 1);
        // The clock is now at 0.95 s. A shield of 0.3 s begun at the hit ends at about 0.9 s, and
        // the dash is finished as well.
        mWorld.run(0.3f);
        const Vector3 at = mpHero->getPosition();
        const float moved = std::sqrt((at.x - start.x) * (at.x - start.x) + (at.z - start.z) * (at.z - start.z));
        EXPECT_NEAR(moved, c.reached, 0.05f);
        EXPECT_EQ(LifeCycleWorld::stacks(mpHero, "Buff_Invulnerability_Duration_ForHookTool"), 0) << "0.3 s";
        mWorld.run(1.0f);
        Kiv::Gameplay::ActionActorDestroy gone(Kiv::Gameplay::getWorldId(boss), false);
        gone.execute(false);
        mWorld.frame();
    }
}

// The three actors that must stay unmarked each fail for one reason: one is too far away, one
// bears the do-not-target marker and one is on the hero's team. The last two stand closer than the
// enemy that is marked, so distance cannot explain them.
TEST_F(ToolKitWorld, TauntMarksNearEnemiesAndItsTriggerStunsOnce)
{
    CActor* near = enemyAhead(2.0f);
    CActor* far = enemyAhead(6.0f);
    CActor* untouchable = enemyAhead(1.0f);
    CActor* ally = live("Enemy", {-1.0f, 0.0f, 0.0f}, 1);
    ASSERT_TRUE(near && far && untouchable && ally);
    mWorld.apply(untouchable, "Buff_Marker_DoNotTarget");
    mWorld.apply(mpHero, "BuffMarker_Ability_Common_004_Taunt");
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_004_Taunt"));
    mWorld.run(0.3f);
    CBuff* payload = LifeCycleWorld::buffOf(near, "Buff_Ability_Common_004_Taunt_Payload");
    ASSERT_NE(payload, nullptr);
    EXPECT_FLOAT_EQ(payload->getFloatParam1(), 11.0f) << "the value of level 1";
    for (CActor* other : {far, untouchable, ally})
        EXPECT_EQ(LifeCycleWorld::stacks(other, "Buff_Ability_Common_004_Taunt_Payload"), 0)
            << (other == far ? "far" : other == ally ? "ally" : "untouchable");
    EXPECT_EQ(LifeCycleWorld::shownOf("BB_Sound3D", "event:/Combat/VONNELS/YUSKI/Combat_Vonnel_Taunt_Debuff_01 start").size(),
              1u);

    // The stun does not come with the taunt itself. It needs this signal, sent to the bearer of
    // the payload, which uses the payload up and puts the stun in its place.
    Kiv::Gameplay::ActionSignalBuffEvent trigger(Kiv::Gameplay::ActorReference(near),
                                                 hashFnv1a("Taunt_Payload_Triggered"), 0, 0, 0, 0);
    trigger.execute(false);
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::stacks(near, "Buff_Ability_Common_004_Taunt_Payload"), 0);
    CBuff* stun = LifeCycleWorld::buffOf(near, "Buff_PlayerFacing_Stun");
    ASSERT_NE(stun, nullptr);
    // The two runs bracket the stun's end: it is still there after 1.4 s and gone after 1.6 s.
    mWorld.run(1.4f);
    EXPECT_EQ(LifeCycleWorld::stacks(near, "Buff_PlayerFacing_Stun"), 1);
    mWorld.run(0.2f);
    EXPECT_EQ(LifeCycleWorld::stacks(near, "Buff_PlayerFacing_Stun"), 0) << "word 12: 1.5 s";
}

TEST_F(ToolKitWorld, AnUntriggeredTauntRunsOutWithoutAStun)
{
    CActor* near = enemyAhead(2.0f);
    ASSERT_NE(near, nullptr);
    // The taunt is played without its marker on purpose. The payload still lands, but with the
    // value 0.
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_004_Taunt"));
    mWorld.run(0.3f);
    CBuff* payload = LifeCycleWorld::buffOf(near, "Buff_Ability_Common_004_Taunt_Payload");
    ASSERT_NE(payload, nullptr);
    EXPECT_FLOAT_EQ(payload->getFloatParam1(), 0.0f) << "no marker: level 0";
    // At 3.3 s the payload has run out by itself. Its end alone must not stun; that takes the
    // trigger signal.
    mWorld.run(3.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(near, "Buff_Ability_Common_004_Taunt_Payload"), 0);
    EXPECT_EQ(LifeCycleWorld::stacks(near, "Buff_PlayerFacing_Stun"), 0);
}

TEST_F(ToolKitWorld, HeckleLastsByTheLevelOfTheMarkerItsEntryNames)
{
    // The round with a marker comes first, so the marker has to be removed at the end of the loop
    // for the second round to be at level 0. That round still plays the start and the end effect,
    // both within the first 0.1 s.
    const struct {
        int32_t stacks;
        float lasts;
    } cases[] = {{1, 2.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        for (int32_t i = 0; i < c.stacks; ++i)
            mWorld.apply(mpHero, "BuffMarker_Ability_Common_005_Heckle");
        Testing::shown().clear();
        ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_005_Heckle"));
        mWorld.run(0.1f);
        EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx",
                                          "build://Effects/Characters/Vonnels/Tools/Heckle/Heckle_Start.pfx")
                      .size(),
                  1u)
            << c.stacks;
        if (c.lasts > 0.0f) {
            // For 2 s this checks at 0.1 + 1.7 = 1.8 s, with the payload still on, and after the
            // next run at 2.2 s, with it gone.
            mWorld.run(c.lasts - 0.3f);
            EXPECT_EQ(LifeCycleWorld::stacks(mpHero, "Buff_Ability_Common_005_Heckle_Payload"), 1);
            mWorld.run(0.4f);
        }
        EXPECT_EQ(LifeCycleWorld::stacks(mpHero, "Buff_Ability_Common_005_Heckle_Payload"), 0) << c.stacks;
        EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx", "build://Effects/Characters/Vonnels/Tools/Heckle/Heckle_End.pfx")
                      .size(),
                  1u)
            << c.stacks;
        mWorld.run(0.5f);
        // Takes the heckle marker off the hero; the frame after it lets the removal take effect
        // before the next round.
        Kiv::Gameplay::CancelBuffParams drop;
        drop.mBuff = Tools::Marker::kHeckle;
        drop.mMode = 1;
        drop.cancelOn(mpHero, false, 0);
        mWorld.frame();
    }
}

TEST_F(ToolKitWorld, HeckleChargesTheSpecialAtOnceAndEveryTenthOfASecond)
{
    Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(mpHero);
    Kiv::Gameplay::CAbility* special = set ? set->findOwnAbility(hashFnv1a("special")) : nullptr;
    ASSERT_NE(special, nullptr);
    ASSERT_FLOAT_EQ(special->getCharges(), 0.0f);
    mWorld.apply(mpHero, "BuffMarker_Ability_Common_005_Heckle");
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_005_Heckle"));
    mWorld.frame();
    // The first charge of 0.05 comes with the buff itself, before a tenth has passed. It is kept
    // apart so that the next 0.3 s show exactly three ticks, 3 x 0.05 = 0.15.
    const float atApply = special->getCharges();
    EXPECT_NEAR(atApply, 0.05f, 0.002f);
    mWorld.run(0.3f);
    EXPECT_NEAR(special->getCharges() - atApply, 0.15f, 0.004f) << "three more ticks";
    // The heckle ends during this run. Two seconds bring about 1.05 charges, far below the
    // special's limit of 3, so a full special cannot be what stops the charging.
    mWorld.run(2.0f);
    const float atEnd = special->getCharges();
    mWorld.run(0.5f);
    EXPECT_FLOAT_EQ(special->getCharges(), atEnd) << "no charge once the heckle is over";
}

class MineWorld : public ToolKitWorld {
protected:
    // Counts the explosions recorded since the list was last cleared; a mine that went off twice
    // would show as 2.
    size_t blasts() const
    {
        return LifeCycleWorld::shownOf("BB_PlayPfx",
                                       "build://Effects/Characters/Vonnels/Tools/Mine/Explosion/Tool_Mine_Explosion.pfx")
            .size();
    }
    // Puts down one mine directly, without the tool, its locator or the flight. It goes on the
    // hero's team before the buff that starts its life is applied. The result is null when there
    // is no registry or the spawn fails, so callers check it first.
    CActor* placeMine(const Vector3& at)
    {
        // Built as the tool builds its mines: the game's strict archetype
        // from the stage's "Actor" record.
        const Kiv::Gameplay::ActorSpawnParams params{at, {0.0f, 0.0f, 1.0f}, hashFnv1a("*Tool_Landmine*")};
        Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        CActor* mine = registry ? Kiv::Gameplay::componentAs<CActor>(
                                      registry->spawn(Archetype::kStrictActor, &params, nullptr))
                                : nullptr;
        if (mine)
            mine->mTeam = 1;
        if (mine)
            mWorld.apply(mine, "Buff_Ability_Common_006_Landmines_PlaceLandmine", 10.0f);
        return mine;
    }
};

// The enemy stands 1.5 away, inside the trigger radius, from the start. The mine must ignore it
// until it is armed at 0.5 s, then warn for 1 s and explode at about 1.5 s.
TEST_F(MineWorld, AMineArmsThenCountsDownOnAnEnemyAndExplodesOnce)
{
    CActor* mine = placeMine({10.0f, 0.0f, 0.0f});
    ASSERT_NE(mine, nullptr);
    const uint64_t id = guidOf(mine);
    CActor* enemy = live("Enemy", {11.5f, 0.0f, 0.0f}, 2);
    ASSERT_NE(enemy, nullptr);
    mWorld.run(0.4f);
    EXPECT_EQ(LifeCycleWorld::stacks(mine, "Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger"), 0);
    mWorld.run(0.15f);
    EXPECT_EQ(LifeCycleWorld::stacks(mine, "Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger"), 1)
        << "armed at 0.5 s";
    EXPECT_EQ(LifeCycleWorld::stacks(mine, "Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger_DetonateAfterX"),
              1)
        << "the enemy is seen at once";
    // The clock reads 1.45 s here and 1.65 s after the next run, one check on each side of the
    // explosion.
    mWorld.run(0.9f);
    EXPECT_EQ(blasts(), 0u);
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr);
    mWorld.run(0.2f);
    EXPECT_EQ(blasts(), 1u) << "1 s after the warning";
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
    mWorld.run(2.0f);
    EXPECT_EQ(blasts(), 1u) << "the expiry of a destroyed mine never explodes";
}

TEST_F(MineWorld, AMineNobodyApproachesExpiresAndExplodesAtEightAndAHalf)
{
    CActor* mine = placeMine({-10.0f, 0.0f, 0.0f});
    ASSERT_NE(mine, nullptr);
    const uint64_t id = guidOf(mine);
    // The ally is only 1 away but on the mine's team, and the enemy is 3.0 away, just outside 2.7,
    // so neither may set the mine off.
    CActor* ally = live("Enemy", {-9.0f, 0.0f, 0.0f}, 1);
    CActor* farEnemy = live("Enemy", {-10.0f, 0.0f, 3.0f}, 2);
    ASSERT_TRUE(ally && farEnemy);
    // The checks close in on two moments: the search for enemies ends between 7.4 and 7.6 s, and
    // the explosion follows between 8.4 and 8.6 s. That is 0.5 s of arming, 7 s of waiting and 1 s
    // of shutting down.
    mWorld.run(7.4f);
    EXPECT_EQ(LifeCycleWorld::stacks(mine, "Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger"), 1);
    mWorld.run(0.2f);
    EXPECT_EQ(LifeCycleWorld::stacks(mine, "Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger"), 0);
    EXPECT_EQ(LifeCycleWorld::stacks(mine, "Buff_Ability_Common_006_Landmines_DisableAndDestroyAfterXSeconds"), 1);
    mWorld.run(0.8f);
    EXPECT_EQ(blasts(), 0u);
    mWorld.run(0.2f);
    EXPECT_EQ(blasts(), 1u);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
}

TEST_F(MineWorld, ASalvoOfThreeLandsOnTheRingOrAfterADashOnTheLine)
{
    // R 2, W 0.3, N 3 (level 0 takes the first value of each triple).
    for (const bool line : {false, true}) {
        // The dash marker is what switches the salvo from the ring to the line.
        if (line)
            mWorld.apply(mpHero, "Buff_DashMarker_AttackSwap", 0.5f);
        Testing::shown().clear();
        ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_006_Landmines"));
        mWorld.run(0.6f);
        std::vector<float> times;
        for (const auto& s : LifeCycleWorld::shownOf(
                 "BB_PlayPfx", "build://Effects/Characters/Vonnels/Tools/Mine/Radius/Mine_Radius.pfx start"))
            times.push_back(s.mTime);
        ASSERT_EQ(times.size(), 3u) << (line ? "line" : "ring");
        EXPECT_NEAR(times[1] - times[0], 0.1f, 0.03f) << "W / N apart";
        EXPECT_NEAR(times[2] - times[1], 0.1f, 0.03f);
        Kiv::Gameplay::Component* all[64];
        const uint32_t count = Kiv::Gameplay::enumerateComponents(all, 64, CActor::sTypeIndex, false);
        std::vector<Vector3> mines;
        for (uint32_t i = 0; i < count; ++i) {
            auto* actor = static_cast<CActor*>(all[i]);
            // The enumeration also returns the hero and the locators; the buff that a mine bears
            // picks out the mines.
            if (LifeCycleWorld::stacks(actor, "Buff_Ability_Common_006_Landmines_PlaceLandmine") > 0)
                mines.push_back(actor->getPosition());
        }
        ASSERT_EQ(mines.size(), 3u);
        // The enumeration promises no order, so each expected point is searched among all the
        // mines. With the hero facing +z the ring points are (0, 2), (1.73, -1) and (-1.73, -1) in
        // x and z, and the line points lie 5, 6 and 7 ahead.
        for (int32_t i = 0; i < 3; ++i) {
            const Vector3 expected = line ? Tools::landmineLinePoint({0.0f, 0.0f, 0.0f}, mForward, i, 2.0f)
                                          : Tools::landmineRingPoint({0.0f, 0.0f, 0.0f}, mForward, i, 3, 2.0f);
            bool found = false;
            for (const Vector3& at : mines)
                found = found || (std::fabs(at.x - expected.x) < 1e-3f && std::fabs(at.z - expected.z) < 1e-3f);
            EXPECT_TRUE(found) << (line ? "line " : "ring ") << i << " at " << expected.x << "," << expected.z << " got " << mines[i].x << "," << mines[i].y << "," << mines[i].z;
        }
        // The locators went after their half second; the mines stay.
        mWorld.run(9.0f);
    }
}

TEST_F(MineWorld, AMineWhoseLocatorWentBeforeItLandedGoesDownWhereItsFlightEnds)
{
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_006_Landmines"));
    // One frame is enough for the first locator and too short for the second, which follows a
    // tenth later; that is why exactly one is removed below.
    mWorld.frame(); // the first locator and its mine shot
    Kiv::Gameplay::Component* all[64];
    uint32_t count = Kiv::Gameplay::enumerateComponents(all, 64, CActor::sTypeIndex, false);
    uint32_t removed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = static_cast<CActor*>(all[i]);
        if (LifeCycleWorld::stacks(actor, "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay") == 0)
            continue;
        Kiv::Gameplay::ActionActorDestroy gone(Kiv::Gameplay::getWorldId(actor), false);
        gone.execute(false);
        ++removed;
    }
    ASSERT_EQ(removed, 1u);
    mWorld.run(0.6f);
    // The actors have to be listed anew: during the run mines were spawned and locators destroyed,
    // so the old pointers may no longer be valid.
    count = Kiv::Gameplay::enumerateComponents(all, 64, CActor::sTypeIndex, false);
    // Index 0 of the ring has no turn, so the first mine belongs 2 straight ahead of the hero.
    const Vector3 first = Tools::landmineRingPoint({0.0f, 0.0f, 0.0f}, mForward, 0, 3, 2.0f);
    uint32_t mines = 0;
    bool atFirst = false;
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = static_cast<CActor*>(all[i]);
        if (LifeCycleWorld::stacks(actor, "Buff_Ability_Common_006_Landmines_PlaceLandmine") == 0)
            continue;
        ++mines;
        const Vector3 at = actor->getPosition();
        atFirst = atFirst || (std::fabs(at.x - first.x) < 0.05f && std::fabs(at.z - first.z) < 0.05f);
    }
    EXPECT_EQ(mines, 3u);
    EXPECT_TRUE(atFirst) << "the flight keeps the point it aimed at";
}

TEST_F(MineWorld, TheLandminePayloadShowsItsStartEffectOnTheBearersChest)
{
    Testing::shown().clear();
    mWorld.apply(mpHero, "Buff_Ability_Common_006_Landmines_Payload", 1.0f);
    mWorld.run(0.1f);
    // The payload uses the heckle's start effect. No heckle is played in this test, so the one
    // record must come from the payload.
    EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx", "build://Effects/Characters/Vonnels/Tools/Heckle/Heckle_Start.pfx")
                  .size(),
              1u);
}

} // namespace
} // namespace Kiv::Solvane
