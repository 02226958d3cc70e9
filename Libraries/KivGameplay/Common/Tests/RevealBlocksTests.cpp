// The reveal blocks and the suppressed team visibility.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/RevealBlocks.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Three units stand two apart on the x axis. The blocks under test act on some of them, and the
// others show that nothing spills over.
class RevealBlocksTest : public ::testing::Test {
protected:
    RevealBlocksTest() : mScene({{"Unit", 0.5f, {}, {}, ""}})
    {
        for (float x : {0.0f, 2.0f, 4.0f})
            mActors.push_back(mScene.spawnStandard("Unit", {x, 0.0f, 0.0f}));
    }
    // GoogleTest's ASSERT macros cannot be used in a constructor, so the spawned actors are
    // checked here, before the test body uses them.
    void SetUp() override
    {
        for (CActor* actor : mActors)
            ASSERT_NE(actor, nullptr);
    }

    // A removed reveal can still be attached to its actor while it waits for destruction, so
    // pending ones are left out; counting them would make removals look as if they had no effect.
    // At most eight children are looked at, which is more than these tests create on one actor.
    static std::vector<CVisibilityTempReveal*> reveals(CActor* actor)
    {
        Component* found[8];
        const uint32_t count = actor->findChildrenOfType(found, 8, CVisibilityTempReveal::sTypeIndex);
        std::vector<CVisibilityTempReveal*> out;
        for (uint32_t i = 0; i < count; ++i) {
            if (!found[i]->isPendingDestroy())
                out.push_back(static_cast<CVisibilityTempReveal*>(found[i]));
        }
        return out;
    }
    // Time is advanced before the world is updated, so each update sees the new time.
    void frames(int count, float delta)
    {
        for (int i = 0; i < count; ++i) {
            mScene.advance(delta);
            updateWorld();
        }
    }

    Kiv::Testing::ActorScene mScene;
    std::vector<CActor*> mActors;
};

TEST_F(RevealBlocksTest, TheDefaultLevelRevealShowsEachSelectedActorToAllUntilRemoved)
{
    LB_RevealActor block;
    LevelLogicRunContext context;
    context.mSelection.add(mActors[0]);
    context.mSelection.add(mActors[2]);
    // The return value is 1 although two actors were selected, so it is not a count of the reveals
    // made.
    EXPECT_EQ(block.execute(context), 1u);
    for (CActor* actor : {mActors[0], mActors[2]}) {
        const auto made = reveals(actor);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->mGroupIndex, -1); // viewer -1: by team, any team
        EXPECT_EQ(made[0]->mTeam, CVisibilityTempReveal::kAnyTeam);
        EXPECT_EQ(made[0]->mTimer.target(), nullptr); // no end
    }
    // The actor that was not selected gets nothing.
    EXPECT_TRUE(reveals(mActors[1]).empty());
}

TEST_F(RevealBlocksTest, TeamsViewersFlagsAndDurations)
{
    LB_RevealActor block;
    block.mParams.mTeam.setVariable(0x1234, 3); // no such variable: team 0
    // The viewer is set together with a team and loses to it: the reveal gets group -1 and team 0.
    // The second block below leaves the team at its default, and there the same viewer 9 becomes
    // the group.
    block.mParams.mViewer = 9;
    block.mParams.mFlags = 1;
    block.mParams.mDuration = 2.0f;
    LevelLogicRunContext context;
    context.mSelection.add(mActors[1]);
    block.execute(context);
    auto made = reveals(mActors[1]);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->mGroupIndex, -1);
    EXPECT_EQ(made[0]->mTeam, 0);
    EXPECT_EQ(made[0]->mbSameVolumeOnly, 1);
    EXPECT_NE(made[0]->mTimer.target(), nullptr);

    LB_RevealActor viewer;
    viewer.mParams.mViewer = 9;
    viewer.execute(context);
    made = reveals(mActors[1]);
    ASSERT_EQ(made.size(), 2u);
    // The order of the children is not assumed. If neither reveal has group 9, the second is taken
    // and the next check fails.
    CVisibilityTempReveal* byGroup = made[0]->mGroupIndex == 9 ? made[0] : made[1];
    EXPECT_EQ(byGroup->mGroupIndex, 9);

    // The timed one goes after its two seconds.
    frames(9, 0.25f);
    // Nine frames of 0.25 make 2.25 seconds, just past the duration of 2. The reveal that stays is
    // the viewer's, which was given no duration.
    EXPECT_EQ(reveals(mActors[1]).size(), 1u);
}

TEST_F(RevealBlocksTest, AbilityRevealsFollowTheTargetKind)
{
    // The ability is created on the first actor, which makes that actor the owner that target kind
    // 2 resolves to.
    auto* ability = static_cast<CAbility*>(createComponent(mActors[0], CAbility::sTypeIndex));
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.mpAbility = ability;
    AB_RevealActor block;
    block.mParams.mTargetKind = 3; // the ability's target: none
    block.update(context);
    for (CActor* actor : mActors)
        EXPECT_TRUE(reveals(actor).empty());
    // The same block is updated again with new parameters, so the first update must not have left
    // anything that prevents a later reveal.
    block.mParams.mTargetKind = 2; // the owner
    block.mParams.mTeam.setConstant(4);
    block.update(context);
    const auto made = reveals(mActors[0]);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->mTeam, 4);
}

TEST_F(RevealBlocksTest, BuffRevealsRemoveOnlyTheLastAndIgnoreAStaleOne)
{
    EvalContext context;
    context.init(mActors[2]);
    BB_RevealActor block;
    block.mParams.mTargetKind = 2; // the bearer
    // execute() and apply() each add a reveal of their own, hence two.
    block.execute(context);        // first application
    block.apply(context);          // activation
    EXPECT_EQ(reveals(mActors[2]).size(), 2u);
    // The block keeps track of its latest reveal only. The first remove() takes that one away, and
    // the second must not fall back to the earlier one.
    block.remove(context);
    EXPECT_EQ(reveals(mActors[2]).size(), 1u);
    block.remove(context); // nothing left to remove
    EXPECT_EQ(reveals(mActors[2]).size(), 1u);

    // A timed reveal that ended on its own: deactivation finds nothing.
    BB_RevealActor timed;
    timed.mParams.mTargetKind = 2;
    timed.mParams.mDuration = 0.5f;
    timed.apply(context);
    EXPECT_EQ(reveals(mActors[2]).size(), 2u);
    // Four frames of 0.25 make one second, twice the duration of 0.5, so the timed reveal is gone
    // before remove() is called.
    frames(4, 0.25f);
    EXPECT_EQ(reveals(mActors[2]).size(), 1u);
    // The block's record now refers to a reveal that no longer exists. remove() has to notice this
    // and leave the first block's remaining reveal alone.
    timed.remove(context);
    EXPECT_EQ(reveals(mActors[2]).size(), 1u);

    // Kind 3 without a buff source, and other kinds: nothing.
    for (uint8_t kind : {uint8_t(0), uint8_t(1), uint8_t(3)}) {
        BB_RevealActor other;
        other.mParams.mTargetKind = kind;
        other.apply(context);
    }
    EXPECT_EQ(reveals(mActors[2]).size(), 1u);
}

TEST_F(RevealBlocksTest, SuppressedVisibilityComesBackOnDeactivation)
{
    auto* visibility = static_cast<CVisibility*>(createComponent(mActors[0], CVisibility::sTypeIndex));
    ASSERT_NE(visibility, nullptr);
    // Set to 1 first, so that both the suppression to 0 and the return to 1 can be seen.
    visibility->setSeesAllies(1);
    EvalContext context;
    context.init(mActors[0]);
    BB_SuppressVisibility block;
    block.apply(context);
    EXPECT_EQ(visibility->getSeesAllies(), 0);
    // The second apply() finds the value already at 0 and must not take that as the one to
    // restore. A single remove() then brings back 1, so applications are not counted.
    block.apply(context);
    block.remove(context);
    EXPECT_EQ(visibility->getSeesAllies(), 1);
    // A bearer without CVisibility is left alone.
    EvalContext bare;
    bare.init(mActors[1]);
    block.apply(bare);
    block.remove(bare);
    // Neither call may add the component to an actor that lacks it.
    EXPECT_EQ(findChild<CVisibility>(mActors[1]), nullptr);
}

} // namespace
