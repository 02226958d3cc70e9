// The death sink under an actor's representation and the shader flash.
#include "Client/Helpers/DeathSink.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Kiv::Gameplay;
using Kiv::Solvane::AB_DeathSink;
using Kiv::Solvane::CActorRepDeathSinker;

namespace {

Kiv::Testing::TestActor sinker()
{
    Kiv::Testing::TestActor actor;
    actor.name = "SinkingActor";
    return actor;
}

// Gives each test one actor with a representation and an ability as its child components. The sink
// component hangs under the representation, not under the actor, so the checks look for it there.
class DeathSinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpActor = mScene.spawnStandard("SinkingActor", {0, 0, 0}, {1, 0, 0});
        ASSERT_NE(mpActor, nullptr);
        mpRep = static_cast<CActorRep*>(createComponent(mpActor, CActorRep::sTypeIndex));
        mpAbility = static_cast<CAbility*>(createComponent(mpActor, CAbility::sTypeIndex));
        ASSERT_NE(mpRep, nullptr);
        ASSERT_NE(mpAbility, nullptr);
    }

    // Runs the timeline element once, at time zero. The context carries only the ability, so the
    // element has to reach the representation from there. The call only starts the sink; the
    // movement comes from later calls to frame().
    void sink(float depth, float duration)
    {
        AB_DeathSink element;
        element.mParams = {depth, duration};
        TimelineContext context;
        context.init(mpAbility, 0.0f);
        element.update(context);
    }
    void reset()
    {
        Kiv::Solvane::AB_ResetDeathSink element;
        TimelineContext context;
        context.init(mpAbility, 0.0f);
        element.update(context);
    }
    // The updates take no time step of their own, so the scene's clock has to move before them.
    void frame(float delta)
    {
        mScene.advance(delta);
        updateWorld();
        lateUpdateWorld();
    }
    // Counts by walking the direct children, because findChild returns a single match and could
    // not tell one sink from two.
    uint32_t sinkers() const
    {
        uint32_t count = 0;
        for (Component* child = mpRep->firstChild(); child; child = child->nextSibling())
            if (componentAs<CActorRepDeathSinker>(child))
                ++count;
        return count;
    }

    Kiv::Solvane::Testing::RoleScene mScene{{sinker()}};
    CActor* mpActor = nullptr;
    CActorRep* mpRep = nullptr;
    CAbility* mpAbility = nullptr;
};

} // namespace

TEST_F(DeathSinkTest, SinksAlongAQuarterCosineAndEndsAtTheDepth)
{
    // Both values are moved away from rest first, so the checks after sink() prove that starting a
    // sink resets them to 0 and 1.
    mpRep->mHeightOffset = 2.0f;
    mpRep->mScale = 0.5f;
    sink(5.0f, 3.0f);
    EXPECT_EQ(mpRep->mHeightOffset, 0.0f);
    EXPECT_EQ(mpRep->mScale, 1.0f);
    ASSERT_EQ(sinkers(), 1u);
    // Fifteen frames of 0.1 make 1.5 of the 3 seconds. Halfway along a quarter cosine the angle is
    // pi / 4, so the offset is 5 * 0.7071 - 5, about -1.464. The scale of sqrt(0.75), about 0.866,
    // is sqrt(1 - t * t) at t = 0.5.
    for (int i = 0; i < 15; ++i)
        frame(0.1f);
    EXPECT_NEAR(mpRep->mHeightOffset, 5.0f * std::cos(std::numbers::pi_v<float> / 4.0f) - 5.0f, 1e-3f);
    EXPECT_NEAR(mpRep->mScale, std::sqrt(0.75f), 1e-3f);
    // Twenty more frames reach 3.5 seconds, past the end. The exact compares require the offset to
    // stop at the depth and not follow the cosine further.
    for (int i = 0; i < 20; ++i)
        frame(0.1f);
    EXPECT_EQ(mpRep->mHeightOffset, -5.0f);
    EXPECT_EQ(mpRep->mScale, 0.0f);
    EXPECT_EQ(sinkers(), 0u) << "the sink removes itself";
}

TEST_F(DeathSinkTest, ASecondSinkReplacesTheRunningOne)
{
    sink(5.0f, 3.0f);
    frame(1.0f);
    // The new sink differs in both depth and duration, so fields left over from the first one
    // would show up below.
    sink(2.0f, 1.0f);
    EXPECT_EQ(sinkers(), 1u);
    EXPECT_EQ(mpRep->mHeightOffset, 0.0f);
    const auto* running = findChild<CActorRepDeathSinker>(mpRep);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->mElapsed, 0.0f) << "restarted";
    EXPECT_EQ(running->mDepth, 2.0f);
    EXPECT_EQ(running->mDuration, 1.0f);
    // 0.5 and 0.6 add up to 1.1 seconds, just past the new duration of 1.
    frame(0.5f);
    frame(0.6f);
    EXPECT_EQ(mpRep->mHeightOffset, -2.0f);
    // A zero duration ends on the first frame instead of dividing by it.
    sink(1.0f, 0.0f);
    frame(0.1f);
    EXPECT_EQ(mpRep->mHeightOffset, -1.0f);
    EXPECT_EQ(mpRep->mScale, 0.0f);
}

TEST_F(DeathSinkTest, WithoutARepresentationNothingStarts)
{
    freeComponentNow(mpRep);
    mpRep = nullptr;
    // The actor's own children are searched below because sinkers() reads through mpRep, which is
    // null by now.
    sink(5.0f, 3.0f);
    uint32_t found = 0;
    for (Component* child = mpActor->firstChild(); child; child = child->nextSibling())
        found += componentAs<CActorRepDeathSinker>(child) ? 1 : 0;
    EXPECT_EQ(found, 0u);
}

// An actor that comes back stands at full height and is fully shown, whether
// a sink was running, had ended or never started.
TEST_F(DeathSinkTest, AResetEndsTheSinkAndShowsTheRepresentationAgain)
{
    sink(5.0f, 3.0f);
    frame(1.0f);
    // Shows that the sink has really moved the representation, so the zero after the reset is not
    // just the starting value.
    ASSERT_LT(mpRep->mHeightOffset, 0.0f);
    reset();
    EXPECT_EQ(sinkers(), 0u);
    EXPECT_EQ(mpRep->mHeightOffset, 0.0f);
    EXPECT_EQ(mpRep->mScale, 1.0f);
    frame(1.0f);
    EXPECT_EQ(mpRep->mHeightOffset, 0.0f) << "no sink runs on";

    // A zero duration gives an ended sink after one frame: the sink component is gone, but the
    // representation is left at scale 0, which the reset still has to undo.
    sink(1.0f, 0.0f);
    frame(0.1f);
    ASSERT_EQ(mpRep->mScale, 0.0f);
    reset();
    EXPECT_EQ(mpRep->mHeightOffset, 0.0f);
    EXPECT_EQ(mpRep->mScale, 1.0f);

    // Without a representation it does nothing.
    freeComponentNow(mpRep);
    mpRep = nullptr;
    reset();
}

TEST_F(DeathSinkTest, ShaderFlashBlockFlashesTheBearer)
{
    Kiv::Solvane::BB_ShaderFlash block;
    // The flash runs for 2 seconds from 1 to 0, so it reads 0.5 after one second. After 2.5
    // seconds it has to rest at 0 and not run on below it.
    block.mParams = {2.0f, 1.0f, 0.0f, {255.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 255.0f}};
    EvalContext context;
    context.init(mpActor);
    block.execute(context);
    EXPECT_EQ(mpRep->mFlashValue, 1.0f);
    EXPECT_EQ(mpRep->mFlashColourStart.x, 255.0f);
    EXPECT_EQ(mpRep->mFlashColourEnd.z, 255.0f);
    frame(1.0f);
    EXPECT_NEAR(mpRep->mFlashValue, 0.5f, 1e-3f);
    frame(1.5f);
    EXPECT_EQ(mpRep->mFlashValue, 0.0f);
}
