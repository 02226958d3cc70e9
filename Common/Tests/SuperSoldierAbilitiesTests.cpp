// The super soldier's attacks as built with the game's own elements: the
// ground strikes' circles (locator, radius, scale, damage) in their order,
// the warnings' sizes and locators, the beams' facing choices, and the
// leaps' landing point.
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingElement.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

// Gives the float held by a constant value, and 0 for a value of another kind, such as one worked
// out when the ability runs. A 0 from here can mean a constant zero or no constant; matching a
// number other than 0 proves both the kind and the amount.
float constantOr0(const G::TypedValue32& value)
{
    // constant() gives the same sort of word that holds hashes and counts in other parameters, so
    // it goes through ValueWord to be read as a float.
    return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : 0.0f;
}

// GoogleTest makes a new fixture for each test, so the abilities one test builds are not on the
// caster of another.
class SuperSoldierAbilitiesTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, which is why the tests use mpCaster
    // without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
    }

    // Finds the named ability among the soldier's records, adds an ability of that id to the
    // caster, lets the record's builder fill its timeline and returns the top-level elements in
    // timeline order. An unknown name, or an ability that cannot be added, gives an empty list, so
    // callers assert the size before they index. The pointers are borrowed from the built
    // timeline.
    std::vector<const G::TimelineElement*> build(const char* name)
    {
        std::vector<const G::TimelineElement*> out;
        // The loop does not stop at the first match: a name recorded twice would put the elements
        // of both into the list, and the exact counts the tests ask for would show it.
        for (const G::AbilityDefinitionRecord& record : SuperSoldier::links().mAbilities)
            if (std::string(record.mpName) == name) {
                G::CAbility* built = mWorld.addAbility(mpCaster, hashFnv1a(name));
                if (!built)
                    return out;
                // The builder writes into an ability that already exists, so it comes after
                // addAbility. It lays the timeline out without running it: the tests read
                // parameters as built, not their effect on a world.
                record.mpBuilder(built);
                // The walk follows mpNext alone. A list held inside an element, such as a branch
                // of an AB_If, stays behind that one entry, and a test that needs its contents
                // opens it itself.
                for (const G::TimelineElement* e = built->mTimeline.mpFirst; e; e = e->mpNext)
                    out.push_back(e);
            }
        return out;
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpCaster = nullptr;
};

// One pass over the timeline collects the locators warned at, the locators struck and the number
// of damage elements. Both locator lists must equal the same expected list, so a strike without
// its warning, a warning without its strike or a swapped order fails. For the slam the list is the
// hashes of Slam_L and Slam_R, with two damage elements.
TEST_F(SuperSoldierAbilitiesTest, EachGroundCircleStrikesAtItsLocatorAfterItsWarning)
{
    const struct {
        const char* mpName;
        // The exact number of top-level elements, so a step added to or dropped from the builder
        // is noticed even when it is of a kind the loop below does not look at.
        size_t mCount;
        std::vector<const char*> mCircles; // in strike order
        float mRadius;
        // mSecond and mThird are matched against the warning buff's second and third float
        // parameters; its first is the radius.
        float mSecond;
        float mThird;
    } cases[] = {
        {"SuperSoldier_Slam", 26, {"Slam_L", "Slam_R"}, 2.2f, 0.35f, 0.2f},
        {"SuperSoldier_Stomp", 21, {"Stomp"}, 3.3f, 0.65f, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const auto root = build(c.mpName);
        ASSERT_EQ(root.size(), c.mCount);
        std::vector<uint32_t> warned;
        std::vector<uint32_t> struck;
        size_t damages = 0;
        for (const G::TimelineElement* e : root) {
            if (const auto* apply = dynamic_cast<const G::AB_ApplyBuff*>(e)) {
                const G::ApplyBuffParams& p = apply->mParams;
                // Other buffs on the timeline are not warnings and must stay out of the order
                // check.
                if (p.mBuff.constant() != hashFnv1a("Buff_AbilityWarningIndicator"))
                    continue;
                // The indicators keep their radius under Projection and
                // last 1.0 s whatever the scale, until the run's end.
                EXPECT_FLOAT_EQ(constantOr0(p.mFloatParam1), c.mRadius);
                EXPECT_FLOAT_EQ(constantOr0(p.mFloatParam2), c.mSecond);
                EXPECT_FLOAT_EQ(constantOr0(p.mFloatParam3), c.mThird);
                EXPECT_FLOAT_EQ(constantOr0(p.mDuration), 1.0f);
                EXPECT_EQ(p.mbTrackApplied, 1);
                // The third integer parameter carries the hash of the locator's name; the cast
                // makes it comparable with the unsigned hashes in the expected list.
                warned.push_back(uint32_t(p.mIntParam3.constant()));
            }
            if (const auto* select = dynamic_cast<const G::AB_SelectActorsFromFilter*>(e)) {
                // The strike must use the radius its warning was checked against above, so that
                // the circle shown is the circle hit.
                EXPECT_FLOAT_EQ(constantOr0(select->mParams.mRadius), c.mRadius);
                // Grown by the Projection scale when it runs.
                EXPECT_NE(select->mParams.mRadiusScale.kind(), G::kValueConstant);
                // With constant and none both ruled out, the scale has to be a value found at run
                // time: a constant would be the same for each run, and none would leave the radius
                // unscaled.
                EXPECT_NE(select->mParams.mRadiusScale.kind(), G::kValueNone);
                struck.push_back(select->mParams.mOriginLocator);
            }
            if (const auto* deal = dynamic_cast<const AB_DealDamage*>(e)) {
                EXPECT_FLOAT_EQ(constantOr0(deal->mParams.mAmount), SuperSoldier::kGroundDamage);
                EXPECT_NE(deal->mParams.mMultiplier.kind(), G::kValueNone);
                ++damages;
            }
        }
        std::vector<uint32_t> expected;
        for (const char* locator : c.mCircles)
            expected.push_back(hashFnv1a(locator));
        // Comparing whole vectors checks number and order together: Slam_R before Slam_L fails as
        // surely as a missing circle.
        EXPECT_EQ(warned, expected);
        EXPECT_EQ(struck, expected);
        // One damage element per circle: two for the slam, one for the stomp.
        EXPECT_EQ(damages, c.mCircles.size());
    }
}

// Both beams hold two AB_If elements at the top level, the Champion's facing in the then branch
// and the others' in the else branch. The first pair turns at 26 against 22, the second at 35
// against 22. Only the first element of each branch is read, so the facing must stay at its head.
TEST_F(SuperSoldierAbilitiesTest, OnlyTheChampionTurnsFasterAroundItsBeams)
{
    for (const char* name : {"SuperSoldier_Beam", "SuperSoldier_TriBeam"}) {
        SCOPED_TRACE(name);
        const auto root = build(name);
        ASSERT_EQ(root.size(), std::string(name) == "SuperSoldier_Beam" ? 22u : 26u);
        std::vector<const G::AB_If*> choices;
        for (const G::TimelineElement* e : root)
            if (const auto* choice = dynamic_cast<const G::AB_If*>(e))
                choices.push_back(choice);
        // Two choices must be there before the loop below indexes them, and a third would have no
        // expected row.
        ASSERT_EQ(choices.size(), 2u);
        const struct {
            float mChampion;
            float mOthers;
            // The same lifetime is expected in both branches: being the Champion changes how fast
            // the soldier turns, not how long the facing holds.
            float mHold;
        } expected[] = {{26.0f, 22.0f, 0.0f}, {35.0f, 22.0f, 2.0f}};
        for (size_t i = 0; i < 2; ++i) {
            // A dynamic_cast of a null pointer gives null, so an empty branch and a branch that
            // starts with another element both end at the assertions below rather than in a bad
            // read.
            const auto* champion = dynamic_cast<const G::AB_SetFacingDirection*>(choices[i]->mParams.mThen.mpFirst);
            const auto* others = dynamic_cast<const G::AB_SetFacingDirection*>(choices[i]->mParams.mElse.mpFirst);
            ASSERT_NE(champion, nullptr);
            ASSERT_NE(others, nullptr);
            EXPECT_FLOAT_EQ(constantOr0(champion->mParams.mRate), expected[i].mChampion);
            EXPECT_FLOAT_EQ(constantOr0(others->mParams.mRate), expected[i].mOthers);
            EXPECT_FLOAT_EQ(champion->mParams.mLifetime, expected[i].mHold);
            EXPECT_FLOAT_EQ(others->mParams.mLifetime, expected[i].mHold);
        }
    }
}

// The barrage harms nobody: no shot, query or hit; its waits, all scaled,
// come to 3.2 s (the blasts at 1.7, 2.1 and 2.5 times the scale).
TEST_F(SuperSoldierAbilitiesTest, TheBarrageOnlyHoldsTheSoldierForItsBlasts)
{
    const auto root = build("SuperSoldier_Barrage");
    ASSERT_EQ(root.size(), 25u);
    float seconds = 0.0f;
    std::vector<float> waits;
    for (const G::TimelineElement* e : root) {
        // The three kinds by which the soldier's other attacks shoot, pick actors and hurt them;
        // none may stand at the top level of this timeline.
        EXPECT_EQ(dynamic_cast<const G::AB_ShootProjectile*>(e), nullptr);
        EXPECT_EQ(dynamic_cast<const G::AB_SelectActorsFromFilter*>(e), nullptr);
        EXPECT_EQ(dynamic_cast<const AB_DealDamage*>(e), nullptr);
        if (const auto* time = dynamic_cast<const G::AB_Time*>(e)) {
            EXPECT_NE(time->mDuration.mFactor.kind(), G::kValueNone);
            seconds += constantOr0(time->mDuration.mValue);
            // The running total is stored, not the single wait. Waits of 1.7, 0.4 and 0.4 s give
            // the entries 1.7, 2.1 and 2.5, which are the moments of the blasts; the two waits
            // after them add the last 0.7 s.
            waits.push_back(seconds);
        }
    }
    EXPECT_EQ(waits.size(), 5u);
    // Asserted apart from the exact count above, so a wrong count is reported and the reads of the
    // first three entries still stay within the vector.
    ASSERT_GE(waits.size(), 3u);
    EXPECT_FLOAT_EQ(waits[0], 1.7f);
    EXPECT_FLOAT_EQ(waits[1], 2.1f);
    EXPECT_FLOAT_EQ(waits[2], 2.5f);
    EXPECT_NEAR(seconds, 3.2f, 1e-5f);
}

// The punch: its hitbox shot along the facing, 6 units at 30 per second
// (0.2 s whatever the scale), then 15 on the circle 2.37 ahead, the
// selection kept to the end of the run.
TEST_F(SuperSoldierAbilitiesTest, ThePunchDashesSixUnitsAndStrikesAheadOfTheSoldier)
{
    // The elements are fetched by position, so the order is part of the test: shot at 10, dash at
    // 14, selection at 20, damage at 21, wait at 22. A step inserted earlier in the builder moves
    // these numbers as well as the count.
    const auto root = build("SuperSoldier_RocketPunch");
    ASSERT_EQ(root.size(), 25u);
    const auto* shoot = dynamic_cast<const G::AB_ShootProjectile*>(root[10]);
    ASSERT_NE(shoot, nullptr);
    EXPECT_EQ(shoot->mParams.mShot.constant(), 0x895b195fu);
    EXPECT_EQ(shoot->mParams.mLaunchLocator.constant(), 0xb352f3a3u);
    EXPECT_EQ(shoot->mParams.mAimMode, G::ShootProjectileParams::kAimAlongFacing);
    const auto* dash = dynamic_cast<const G::AB_Dash*>(root[14]);
    ASSERT_NE(dash, nullptr);
    // The rate is a speed only in this mode, which is what lets the 6 units at 30 take a fixed 0.2
    // s.
    EXPECT_EQ(dash->mParams.mRateMode, G::DashParams::kRateSpeed);
    EXPECT_FLOAT_EQ(constantOr0(dash->mParams.mRate), 30.0f);
    EXPECT_FLOAT_EQ(constantOr0(dash->mParams.mDistance), 6.0f);
    EXPECT_EQ(dash->mParams.mbSkipWallCheck, 0);
    const auto* select = dynamic_cast<const G::AB_SelectActorsFromFilter*>(root[20]);
    ASSERT_NE(select, nullptr);
    EXPECT_FLOAT_EQ(constantOr0(select->mParams.mRadius), 2.8f);
    EXPECT_FLOAT_EQ(constantOr0(select->mParams.mForwardOffset), 2.37f);
    // Locator 0 names no locator: the circle is placed by its forward offset, unlike those of the
    // slam and the stomp.
    EXPECT_EQ(select->mParams.mOriginLocator, 0u);
    const auto* deal = dynamic_cast<const AB_DealDamage*>(root[21]);
    ASSERT_NE(deal, nullptr);
    EXPECT_FLOAT_EQ(constantOr0(deal->mParams.mAmount), 15.0f);
    EXPECT_NE(dynamic_cast<const G::AB_Time*>(root[22]), nullptr);
}

// The landing point moves 1.45 s along the facing and 0.35 s aside (up x
// facing), s the soldier's scale; a facing too short to turn is (1, 0, 0).
TEST(SuperSoldierLeapPoint, MovesAheadAndAsideByTheScale)
{
    using Kiv::Math::Vector3;
    const struct {
        const char* mpName;
        Vector3 mPoint;
        // Need not be of unit length: the third case passes (2, 0, 0) and still moves by the scale
        // alone.
        Vector3 mForward;
        float mScale;
        // With up (0, 1, 0) and facing (0, 0, 1), up x facing is (1, 0, 0), so aside is +x; for
        // facing +x it is (0, 0, -1), hence the -0.7 in the third case. At scale 2 from (1, 0.5,
        // 2) the point goes to 1 + 0.7 = 1.7 in x and 2 + 2.9 = 4.9 in z, its height kept.
        Vector3 mExpected;
    } cases[] = {
        {"facing +z", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.0f, {0.35f, 0.0f, 1.45f}},
        {"scale 2: 2.9 ahead, 0.7 aside", {1.0f, 0.5f, 2.0f}, {0.0f, 0.0f, 1.0f}, 2.0f, {1.7f, 0.5f, 4.9f}},
        {"a scaled forward row is normalised", {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 2.0f, {2.9f, 0.0f, -0.7f}},
        {"facing -x", {0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 1.0f, {-1.45f, 0.0f, 0.35f}},
        {"no facing: along +x", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, {1.45f, 0.0f, -0.35f}},
        {"a facing below 0.01 long: along +x", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.009f}, 1.0f, {1.45f, 0.0f, -0.35f}},
        {"scale 0 stays put", {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, {3.0f, 0.0f, 4.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const Vector3 p = SuperSoldierLeap::offsetPoint(c.mPoint, c.mForward, c.mScale);
        EXPECT_NEAR(p.x, c.mExpected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.mExpected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.mExpected.z, 1e-5f);
    }
}

// The callback writes the moved point back under the landing key. With no
// point stored (the leap's move absent or not yet run) it starts from the
// soldier's position, never from the world's origin.
TEST_F(SuperSoldierAbilitiesTest, TheLandingPointIsMovedFromTheStoredPointOrElseTheSoldier)
{
    // A place away from the origin tells the two starting points apart: from the soldier the
    // result is 4 + 0.35 and 6 + 1.45, while from the origin it would be 0.35 and 1.45.
    mpCaster->setTransformFromFacing({4.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 1.0f});
    // The ability is added without running its builder, so no move has stored a landing point yet.
    G::CAbility* ability = mWorld.addAbility(mpCaster, hashFnv1a("SuperSoldier_Leap"));
    ASSERT_NE(ability, nullptr);
    G::TimelineContext context;
    context.init(ability, 0.0f);
    SuperSoldierLeap::offsetLandingPoint(context);
    Kiv::Math::Vector3 p = EffectsLocator::storedLandingPoint(context);
    EXPECT_NEAR(p.x, 4.35f, 1e-5f);
    EXPECT_NEAR(p.z, 7.45f, 1e-5f);
    // Run again, it moves on from the point it stored.
    SuperSoldierLeap::offsetLandingPoint(context);
    // 4.35 + 0.35 and 7.45 + 1.45. The move adds up with each call, so a leap that ran the
    // callback twice would land twice as far off.
    p = EffectsLocator::storedLandingPoint(context);
    EXPECT_NEAR(p.x, 4.7f, 1e-5f);
    EXPECT_NEAR(p.z, 8.9f, 1e-5f);
    // Without an ability or owner nothing is written and nothing breaks.
    G::TimelineContext none;
    // This context was never given an ability, which is the case the callback has to leave
    // quietly.
    SuperSoldierLeap::offsetLandingPoint(none);
}

// The leap strikes 8 within 3.2 at "Leap_Impact" on arrival, its warning on
// the locator laid at the moved landing point; the discharge adds 10 within
// 5.0 around the soldier. Both circles grow under Projection and their
// waits, all scaled, come to 1.5 s and 4.0 s.
TEST_F(SuperSoldierAbilitiesTest, TheLeapStrikesOnArrivalAndTheDischargeAroundTheSoldier)
{
    const struct {
        const char* mpName;
        size_t mCount;
        std::vector<float> mRadii;
        std::vector<float> mDamages;
        float mSeconds;
    } cases[] = {
        {"SuperSoldier_Leap", 23, {3.2f}, {8.0f}, 1.5f},
        {"SuperSoldier_LeapDischarge", 34, {3.2f, 5.0f}, {8.0f, 10.0f}, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const auto root = build(c.mpName);
        ASSERT_EQ(root.size(), c.mCount);
        const auto* dash = dynamic_cast<const G::AB_Dash*>(root[9]);
        ASSERT_NE(dash, nullptr);
        EXPECT_FLOAT_EQ(constantOr0(dash->mParams.mDistance), -1.5f);
        EXPECT_FLOAT_EQ(constantOr0(dash->mParams.mRate), 1.0f);
        // The dash and the landing callback meet through this key. Under another key the callback
        // would find no stored point and start from the soldier instead.
        EXPECT_EQ(dash->mParams.mPositionVariable, EffectsLocator::kStoredPointKey);
        std::vector<float> radii;
        std::vector<float> damages;
        std::vector<uint32_t> locators;
        float seconds = 0.0f;
        // The top-level elements together with those one level down in behavior lists, each list
        // followed by its own contents, so the strikes stay in order. Without the contents, nested
        // strikes and waits would be missed in the sums below.
        std::vector<const G::TimelineElement*> all;
        for (const G::TimelineElement* e : root) {
            all.push_back(e);
            if (const auto* nested = dynamic_cast<const G::AB_BehaviorList*>(e))
                for (const G::TimelineElement* n = nested->mList.mpFirst; n; n = n->mpNext)
                    all.push_back(n);
        }
        for (const G::TimelineElement* e : all) {
            if (const auto* select = dynamic_cast<const G::AB_SelectActorsFromFilter*>(e)) {
                radii.push_back(constantOr0(select->mParams.mRadius));
                EXPECT_NE(select->mParams.mRadiusScale.kind(), G::kValueNone);
                locators.push_back(select->mParams.mOriginLocator);
            }
            if (const auto* deal = dynamic_cast<const AB_DealDamage*>(e)) {
                damages.push_back(constantOr0(deal->mParams.mAmount));
                EXPECT_EQ(deal->mParams.mDamageFlags, 0x2002000u);
                EXPECT_NE(deal->mParams.mMultiplier.kind(), G::kValueNone);
            }
            if (const auto* time = dynamic_cast<const G::AB_Time*>(e)) {
                EXPECT_NE(time->mDuration.mFactor.kind(), G::kValueNone);
                seconds += constantOr0(time->mDuration.mValue);
            }
        }
        // Exact comparison works for these floats because both sides are plain constants with no
        // arithmetic done on them.
        EXPECT_EQ(radii, c.mRadii);
        EXPECT_EQ(damages, c.mDamages);
        // Each selection takes its origin from Leap_Impact, so the leap expects the hash once and
        // the discharge, with its two radii, expects it twice.
        EXPECT_EQ(locators, std::vector<uint32_t>(c.mRadii.size(), hashFnv1a("Leap_Impact")));
        EXPECT_NEAR(seconds, c.mSeconds, 1e-5f);
    }
}

// The salvo: four waves of two pairs; each side selects one random enemy
// within 20 (flag-14 bearers too) and fires its wave's rocket (the
// Champion's under its buff) from its own pod, the left at the pair's angle
// and the right at minus it, closing in wave by wave. The waits between the
// waves are not scaled; the charge and the recovery are.
TEST_F(SuperSoldierAbilitiesTest, TheSalvoFiresFourWavesOfPairsAtRandomEnemies)
{
    const auto root = build("SuperSoldier_RocketSalvo");
    ASSERT_EQ(root.size(), 42u);
    // What one side of a pair fires. Locator and angle are kept once, from the normal rocket,
    // because the Champion's are first checked to be the same.
    struct Fired {
        uint32_t mShot;
        uint32_t mChampionShot;
        uint32_t mLocator;
        float mAngle;
    };
    std::vector<Fired> fired;
    std::vector<float> waits;
    // Filled in step with waits, so entry i of both describes the same wait.
    std::vector<bool> scaled;
    for (const G::TimelineElement* e : root) {
        if (const auto* time = dynamic_cast<const G::AB_Time*>(e)) {
            waits.push_back(constantOr0(time->mDuration.mValue));
            scaled.push_back(time->mDuration.mFactor.kind() != G::kValueNone);
        }
        // The top-level behavior lists hold the selections and the shots; the other elements have
        // nothing more to give once their wait is noted.
        const auto* pair = dynamic_cast<const G::AB_BehaviorList*>(e);
        if (!pair)
            continue;
        for (const G::TimelineElement* n = pair->mList.mpFirst; n; n = n->mpNext) {
            if (const auto* select = dynamic_cast<const G::AB_SelectActorsFromFilter*>(n)) {
                EXPECT_FLOAT_EQ(constantOr0(select->mParams.mRadius), 20.0f);
                EXPECT_EQ(select->mParams.mMaxCount.constant(), 1u);
                EXPECT_EQ(select->mParams.mbRandomOrder, 1);
                EXPECT_EQ(select->mParams.mbIncludeFlag14, 1);
            }
            const auto* choice = dynamic_cast<const G::AB_If*>(n);
            if (!choice)
                continue;
            const auto* champion = dynamic_cast<const G::AB_ShootProjectile*>(choice->mParams.mThen.mpFirst);
            const auto* normal = dynamic_cast<const G::AB_ShootProjectile*>(choice->mParams.mElse.mpFirst);
            ASSERT_NE(champion, nullptr);
            ASSERT_NE(normal, nullptr);
            // Aiming at the selected actors ties each rocket to the selection made in its list,
            // whichever version is fired.
            EXPECT_EQ(champion->mParams.mAimMode, G::ShootProjectileParams::kAimAtSelectedActors);
            EXPECT_EQ(normal->mParams.mAimMode, G::ShootProjectileParams::kAimAtSelectedActors);
            EXPECT_EQ(champion->mParams.mLaunchLocator.constant(), normal->mParams.mLaunchLocator.constant());
            EXPECT_FLOAT_EQ(constantOr0(champion->mParams.mAngleA), constantOr0(normal->mParams.mAngleA));
            EXPECT_FLOAT_EQ(constantOr0(normal->mParams.mAngleB), 0.0f);
            fired.push_back({normal->mParams.mShot.constant(), champion->mParams.mShot.constant(),
                             normal->mParams.mLaunchLocator.constant(), constantOr0(normal->mParams.mAngleA)});
        }
    }
    // Four waves of two pairs with two sides each make 16 shots; the loops below index up to
    // fired[15].
    ASSERT_EQ(fired.size(), 16u);
    // Rows are waves and columns are pairs, written for the left pod. The angle shrinks by 1.5
    // from one pair to the next, across the waves too.
    const float angles[4][2] = {{-12.0f, -10.5f}, {-9.0f, -7.5f}, {-6.0f, -4.5f}, {-3.0f, -1.5f}};
    const char* const pods[4] = {"Salvo_ShotOrigin_L1", "Salvo_ShotOrigin_R1", "Salvo_ShotOrigin_L2",
                                 "Salvo_ShotOrigin_R2"};
    for (uint32_t wave = 0; wave < 4; ++wave) {
        const std::string shot = "SuperSoldier_RocketSalvo_Shot" + std::to_string(wave + 1);
        for (uint32_t side = 0; side < 4; ++side) {
            SCOPED_TRACE(wave * 4 + side);
            // Shots lie in wave order, four to a wave: left, right, left, right. For wave 2 and
            // side 3 this is fired[11]: Shot4's predecessor Shot3, from Salvo_ShotOrigin_R2, with
            // angles[2][1] = -4.5 turned to 4.5 because the side is odd.
            const Fired& f = fired[wave * 4 + side];
            EXPECT_EQ(f.mShot, hashFnv1a(shot.c_str()));
            EXPECT_EQ(f.mChampionShot, hashFnv1a((shot + "_Champion").c_str()));
            EXPECT_EQ(f.mLocator, hashFnv1a(pods[side]));
            const float angle = angles[wave][side / 2];
            EXPECT_FLOAT_EQ(f.mAngle, side % 2 == 0 ? angle : -angle);
        }
    }
    EXPECT_EQ(waits, (std::vector<float>{0.5f, 0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(scaled, (std::vector<bool>{true, false, false, false, true}));
}

} // namespace
} // namespace Kiv::Solvane
