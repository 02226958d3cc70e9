// The rocket array's impact points and patterns: the points for an owner,
// its facing and a target; the patterns' element counts; the ability's
// root list with its nested pattern choice.
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/RocketArray.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;
namespace RA = RocketArray;

// The rule indices of the waves' first points.
constexpr uint32_t kFlankingWave1 = 0;
// Wave 1 holds rules 0 and 1, its left and right point, so wave 2 starts at 2.
constexpr uint32_t kFlankingWave2 = 2;
constexpr uint32_t kSpokesWave1 = 18;
// The ring's own rules start at its second wave, because its first is read from the spokes' rules
// 30 to 32.
constexpr uint32_t kRingWave2 = 36;

// The aim runs from owner to target and its left is (-aim.z, aim.x): aiming along +x puts left at
// +z, aiming along +z puts it at -x. Flanking points are offset from the target, along the aim and
// to the side. Spokes and ring points lie round the owner at a radius and an angle counted from
// the aim in steps of 15 degrees.
TEST(RocketArrayPoints, EachRuleGivesItsPointForTheOwnerFacingAndTarget)
{
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    const Vector3 east{10.0f, 0.0f, 0.0f};
    // The facing is at right angles to the target's direction, so a point built from the facing by
    // mistake lands on the wrong axis.
    const Vector3 north{0.0f, 0.0f, 1.0f};
    const struct {
        const char* mpCase;
        uint32_t mRule;
        Vector3 mOwner;
        Vector3 mFacing;
        Vector3 mTarget;
        Vector3 mExpected;
    } cases[] = {
        {"flanking wave 1 left", kFlankingWave1, origin, north, east, {10.0f, 0.0f, 7.0f}},
        {"flanking wave 1 right", kFlankingWave1 + 1, origin, north, east, {10.0f, 0.0f, -7.0f}},
        {"flanking wave 2 first", kFlankingWave2, origin, north, east, {7.0f, 0.0f, 6.8f}},
        {"spokes wave 1 at 0", kSpokesWave1, origin, north, east, {2.0f, 0.0f, 0.0f}},
        {"spokes wave 1 at 120", kSpokesWave1 + 1, origin, north, east, {-1.0f, 0.0f, 1.7320508f}},
        {"spokes wave 1 at 240", kSpokesWave1 + 2, origin, north, east, {-1.0f, 0.0f, -1.7320508f}},
        {"ring wave 2 first", kRingWave2, origin, north, east, {9.659258f, 0.0f, 2.588190f}},
        // The target on the owner: the facing (0, 0, 1) aims, the side is -x.
        {"target on the owner, left", kFlankingWave1, origin, north, {0.005f, 0.0f, 0.0f}, {-6.995f, 0.0f, 0.0f}},
        {"target on the owner, right", kFlankingWave1 + 1, origin, north, {0.005f, 0.0f, 0.0f}, {7.005f, 0.0f, 0.0f}},
        // Neither: (1, 0).
        {"no facing either", kSpokesWave1, origin, {0.0f, 0.0f, 0.005f}, {0.0f, 0.0f, 0.005f}, {2.0f, 0.0f, 0.0f}},
        // A target 4 above at 3 across: the aim shrinks to 0.6.
        {"raised target, flanking", kFlankingWave1, origin, north, {3.0f, 4.0f, 0.0f}, {3.0f, 4.0f, 4.2f}},
        {"raised target, spokes", kSpokesWave1, origin, north, {3.0f, 4.0f, 0.0f}, {1.2f, 0.0f, 0.0f}},
        // B and C take the owner's height, A the target's.
        {"raised owner, ring", kRingWave2, {0.0f, 2.0f, 0.0f}, north, {10.0f, 2.0f, 0.0f}, {9.659258f, 2.0f, 2.588190f}},
    };
    // For the raised target the direction to (3, 4, 0) has a ground part of 3 / 5 = 0.6, so the
    // side offset 7 becomes 4.2 and the radius 2 becomes 1.2. The ring's first point is 10 x cos
    // 15 = 9.659 and 10 x sin 15 = 2.588.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpCase);
        const Vector3 point = RA::pointFor(RA::rule(c.mRule), c.mOwner, c.mFacing, c.mTarget);
        EXPECT_NEAR(point.x, c.mExpected.x, 1e-3f);
        // The height is the owner's or the target's own, with no angle involved, hence the tighter
        // tolerance.
        EXPECT_NEAR(point.y, c.mExpected.y, 1e-5f);
        EXPECT_NEAR(point.z, c.mExpected.z, 1e-3f);
    }
    // A's points keep their distance to the target whatever the owner's.
    for (const float far : {10.0f, 40.0f}) {
        const Vector3 target{far, 0.0f, 0.0f};
        const Vector3 point = RA::pointFor(RA::rule(kFlankingWave1), origin, north, target);
        EXPECT_NEAR(std::hypot(point.x - target.x, point.z - target.z), 7.0f, 1e-4f) << far;
    }
    // The ring's first wave is the spokes' fifth: radius 10 at 0, 120, 240.
    for (uint32_t i = 0; i < 3; ++i) {
        // Three rules to a wave from 18 on put the fifth at 18 + 4 x 3 = 30. Eight twelfths of a
        // half turn are 120 degrees.
        const RA::ImpactRule& spoke = RA::rule(30 + i);
        EXPECT_FALSE(spoke.mbFromTarget);
        EXPECT_FLOAT_EQ(spoke.mAlongOrRadius, 10.0f);
        EXPECT_FLOAT_EQ(spoke.mSideOrTwelfths, 8.0f * float(i));
    }
}

class RocketArrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so the test can use the world and the
        // caster without checking them again.
        ASSERT_TRUE(mWorld.ready());
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
    }
    Testing::ContentWorld mWorld;
    G::CActor* mpCaster = nullptr;
};

TEST_F(RocketArrayTest, ThePatternsLayTheirWavesAndTheChoiceNestsThem)
{
    G::CAbility* ability = mWorld.addAbility(mpCaster, Kiv::Base::hashFnv1a("SuperSoldier_RocketArray"));
    ASSERT_NE(ability, nullptr);
    G::ScratchArena scope{};
    // The scope stays open on the ability's arena while the patterns append, and is closed before
    // the ability's own builder runs.
    G::ScratchArena::open(&scope, &ability->mArena);
    const G::SoundParams pool;
    const struct {
        uint32_t (*mAppend)(G::Timeline&, const G::SoundParams&);
        uint32_t mCount;
    } patterns[] = {{&RA::appendFlankingLines, 29}, {&RA::appendThreeSpokes, 31}, {&RA::appendRingSweep, 41}};
    for (const auto& pattern : patterns) {
        G::Timeline list;
        EXPECT_EQ(pattern.mAppend(list, pool), pattern.mCount);
        EXPECT_EQ(list.count(), pattern.mCount);
    }
    G::ScratchArena::close(&scope);

    // Wrapping the name in std::string compares the text; a bare == would compare two pointers.
    for (const G::AbilityDefinitionRecord& record : SuperSoldier::links().mAbilities)
        if (std::string(record.mpName) == "SuperSoldier_RocketArray")
            record.mpBuilder(ability);
    ASSERT_EQ(ability->mTimeline.count(), 19u);
    const G::TimelineElement* choice = ability->mTimeline.mpFirst;
    // Fifteen steps from the first element reach the 16th of 19. If the list ends early the
    // pointer is null, dynamic_cast passes null on, and the assertion fails without a crash.
    for (int i = 0; i < 15 && choice; ++i)
        choice = choice->mpNext;
    const auto* outer = dynamic_cast<const G::AB_If*>(choice);
    ASSERT_NE(outer, nullptr);
    uint32_t flanking = 0;
    for (const G::TimelineElement* e = outer->mParams.mThen.mpFirst; e; e = e->mpNext)
        ++flanking;
    EXPECT_EQ(flanking, 29u);
    // The nested choice has to be the first element of the else list. Its two branches carry the
    // same counts as the spokes and ring patterns above, 31 and 41.
    const auto* inner = dynamic_cast<const G::AB_If*>(outer->mParams.mElse.mpFirst);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->mParams.mThen.count(), 31u);
    EXPECT_EQ(inner->mParams.mElse.count(), 41u);
}

} // namespace
} // namespace Kiv::Solvane
