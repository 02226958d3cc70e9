// Zevrakin's definitions: the file's callbacks by table, the names linked
// into their lists, and a chain step built on a hero and run frame by frame
// (its two waits at 1/60 s and at 0.5 s frames).
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Zevrakin.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

TEST(Zevrakin, TheEightDefinitionsAreLinkedIntoTheirLists)
{
    Zevrakin::linkDefinitions();
    std::set<std::string> abilities, buffs, shots;
    // A record without a name goes in as an empty string, since a std::string must not be built
    // from a null pointer. The sets also drop repeats, so a count of 1 below means present, not
    // linked exactly once.
    for (auto* r = Kiv::Gameplay::getAbilityDefinitionList(); r; r = r->mpNext)
        abilities.insert(r->mpName ? r->mpName : "");
    for (auto* r = Kiv::Gameplay::getBuffDefinitionList(); r; r = r->mpNext)
        buffs.insert(r->mpName ? r->mpName : "");
    for (auto* r = Kiv::Gameplay::getShotDefinitionList(); r; r = r->mpNext)
        shots.insert(r->mpName ? r->mpName : "");
    for (const char* name : {"Zevrakin_Attack_Chain", "Zevrakin_Attack_Chain1", "Zevrakin_Attack_Chain2",
                             "Zevrakin_Attack_Chain3", "Zevrakin_DashAttack", "Zevrakin_Special"})
        EXPECT_EQ(abilities.count(name), 1u) << name;
    EXPECT_EQ(buffs.count("Buff_Zevrakin_PreDashAttack_Effect"), 1u);
    EXPECT_EQ(shots.count("Zevrakin_Special_SelfProjectile"), 1u);
}

TEST(Zevrakin, TheSpecialDashesSixTowardTheTargetOrAlongTheDefaultForward)
{
    struct Case {
        Vector3 mHero, mTarget, mDestination;
    };
    // The destination is the hero's position plus six units along the direction to the target. For
    // (3, 0, 4) the distance is 5 and the direction (0.6, 0, 0.8), which gives (3.6, 0, 4.8), so a
    // target nearer than six is overshot. In the last two rows the points are less than 0.01 apart
    // and give no usable direction, so the dash runs along +x from 5 to 11.
    const Case cases[] = {
        {{0, 0, 0}, {3, 0, 4}, {3.6f, 0, 4.8f}},      {{1, 2, 1}, {1, 2, 11}, {1, 2, 7}},
        {{0, 0, 0}, {0, 3, 4}, {0, 3.6f, 4.8f}},      // three-dimensional
        {{5, 0, 5}, {5.005f, 0, 5.005f}, {11, 0, 5}}, // coinciding within 0.01
        {{5, 0, 5}, {5, 0, 5}, {11, 0, 5}},
    };
    for (const Case& c : cases) {
        const Vector3 d = Zevrakin::specialDestination(c.mHero, c.mTarget);
        EXPECT_NEAR(d.x, c.mDestination.x, 1e-4f);
        EXPECT_NEAR(d.y, c.mDestination.y, 1e-4f);
        EXPECT_NEAR(d.z, c.mDestination.z, 1e-4f);
    }
}

TEST(Zevrakin, AHitboxWithoutOwnerDealsOne)
{
    // Both functions take a null pointer and answer with a fixed fallback instead of reading
    // through it.
    EXPECT_FLOAT_EQ(Zevrakin::specialDamage(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(Zevrakin::lungeMaximum(nullptr), 1.5f);
}

namespace {

class ZevrakinStepTest : public ::testing::Test {
protected:
    // Linking comes before folding, so that the fold finds these definitions in the list. A fatal
    // failure here makes the test framework skip the test's body, so mpHero is not null in any
    // test.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Zevrakin::linkDefinitions();
        Kiv::Gameplay::foldAbilityDefinitions();
        mpHero = mWorld.addActor(0, {0, 0, 0}, 1);
        ASSERT_NE(mpHero, nullptr);
    }

    // Frames of the length after a starting frame of the same length; the
    // number of frames after the start until the step is over (0: never
    // within the limit).
    uint32_t framesToFinish(const char* step, float seconds)
    {
        // A missing ability also yields 0, as does a step that ends in its starting frame.
        // Expected counts must therefore be above zero to prove anything.
        Kiv::Gameplay::CAbility* ability = mWorld.addAbility(mpHero, hashFnv1a(step));
        if (!ability)
            return 0;
        Kiv::Gameplay::buildAbility(ability, step);
        // The state is set by hand because the timeline is driven directly here, without the
        // ability being activated through play.
        ability->mStateIndex = Kiv::Gameplay::CAbility::kStateRunning;
        Kiv::Gameplay::TimelineContext context;
        context.init(ability, seconds);
        ability->mTimeline.restart(context);
        // Frame 0 is the starting frame and is not counted, so the returned index is the number of
        // frames after it. The limit keeps a step that never ends from hanging the test.
        for (uint32_t frame = 0; frame <= 200; ++frame) {
            ++mFrame;
            // The millisecond arguments are cut to whole numbers, 16 for a frame of 1/60 s, while
            // the float arguments keep the exact length.
            Kiv::Gameplay::beginWorldFrame(uint64_t(seconds * 1000.0f), uint64_t(seconds * 1000.0f), mFrame, seconds,
                                           seconds);
            context.init(ability, seconds);
            if (ability->mTimeline.run(context)) {
                ability->mTimeline.finishAll(context);
                return frame;
            }
        }
        // The timeline is finished on this path too, so that a step given up at the limit is not
        // left open for the next case.
        ability->mTimeline.finishAll(context);
        return 0;
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    // The number rises before each frame and is kept between calls, so the steps run in one test
    // never see a frame number twice.
    uint64_t mFrame = 100;
};

} // namespace

TEST_F(ZevrakinStepTest, AStepsWaitsEachEndInTheTickThatReachesThemWithinTheTolerance)
{
    struct Case {
        const char* mpStep;
        float mFrame;
        uint32_t mFrames;
    };
    // At 1/60 s the count is the sum of the two waits times 60: 0.2 + 0.2 gives 24. Sums of float
    // frame times can land just short of a wait's length, and without the tolerance such a wait
    // would end one tick late and break these counts.
    const Case cases[] = {
        {"Zevrakin_Attack_Chain1", 1.0f / 60.0f, 24}, // 0.2 + 0.2
        {"Zevrakin_Attack_Chain2", 1.0f / 60.0f, 18}, // 0.1 + 0.2
        {"Zevrakin_Attack_Chain3", 1.0f / 60.0f, 36}, // 0.3 + 0.3
        {"Zevrakin_DashAttack", 1.0f / 60.0f, 18},    // 0.1 + 0.2
        {"Zevrakin_Attack_Chain1", 0.5f, 2},          // windup in the start, hit next, done after
    };
    for (const Case& c : cases)
        EXPECT_EQ(framesToFinish(c.mpStep, c.mFrame), c.mFrames) << c.mpStep << " at " << c.mFrame;
}
