/*
 * Builds game blocks through the block factories, runs them directly, and then sends two actions
 * through the action queue. The fixture puts a ready world behind each test and opens a scratch
 * arena over its own memory for the length of the test. The first test passes parameter records to
 * the factories, or null for a default one, and looks at what the built blocks return and hold.
 * The second posts actions, edits a source afterwards and flushes.
 */
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "Common/Actions/GameActions.h"
#include "Common/Blocks/SelectionBlocks.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// A global because the callback under test is a lambda without captures and can reach no local;
// SetUp zeroes it so counts don't carry over.
int gShotCalls = 0;

class GameBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        ScratchArena::open(&mScope, &mArena);
        gShotCalls = 0;
    }
    void TearDown() override
    {
        // The scope is closed before the memory it was opened on is reset.
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    // Declared first and so destroyed last: the arena and its scope go before the world does.
    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4000};
    ScratchArena mScope{};
};

} // namespace

TEST_F(GameBlocksTest, FactoriesBuildGameBlocksWithTheirRecords)
{
    ShotCallbackParams callback;
    callback.mpCallback = [](ShotContext&) { ++gShotCalls; };
    ShotBlock* shot = makeShotBlock<SB_Callback, ShotCallbackParams>(&callback);
    ASSERT_NE(shot, nullptr);
    auto context = std::make_unique<ShotContext>();
    EXPECT_EQ(shot->execute(*context), 1u);
    EXPECT_EQ(gShotCalls, 1);
    // Without a callback it is done all the same.
    ShotBlock* empty = makeShotBlock<SB_Callback, ShotCallbackParams>(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->execute(*context), 1u);
    // Still 1: the block built without a callback reports done but calls nothing.
    EXPECT_EQ(gShotCalls, 1);

    DealDamageParams damage;
    damage.mAmount = makeIntValue(12);
    damage.mOptions = 0x20; // along the delegate's facing
    auto* level = static_cast<LB_DealDamage*>(makeLevelLogicBlock<LB_DealDamage, DealDamageParams>(&damage));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->mParams.mAmount.constant(), 12u);
    EXPECT_EQ(level->mParams.mOptions, 0x20);
    // The factory moves the amount out of the caller's record, so the same record can't build a
    // second block with that amount.
    EXPECT_EQ(damage.mAmount.kind(), kValueNone); // taken over

    // The blocks that execute an action run with a world and without one.
    auto run = std::make_unique<LevelLogicRunContext>();
    LevelLogicBlock* ping = makeLevelLogicBlock<LB_Ping>(nullptr);
    LevelLogicBlock* timer = makeLevelLogicBlock<LB_HUDTimer, HudTimerParams>(nullptr);
    ASSERT_TRUE(ping && timer);
    EXPECT_EQ(ping->execute(*run), 1u);
    EXPECT_EQ(timer->execute(*run), 1u);
    auto script = std::make_unique<EvalContext>();
    BuildingBlock* buffPing = makeBuffBlock<BB_Ping>(nullptr);
    ASSERT_NE(buffPing, nullptr);
    EXPECT_EQ(buffPing->execute(*script), 1);
    TimelineElement* transform = makeTimelineElement<AB_Transform>(nullptr);
    ASSERT_NE(transform, nullptr);
    TimelineContext timeline;
    transform->update(timeline);
}

TEST_F(GameBlocksTest, GameActionsTravelThroughTheQueue)
{
    ASSERT_NE(ActionQueue::instance(), nullptr);
    ActionSetPlayerInfo info{ActorReference()};
    info.mPeerId = std::string(64, 'p'); // a heap-held text
    info.mPlatformUserId = "short";
    info.post(true, false);
    ActionSetArtifactInventory inventory{ActorReference()};
    inventory.mValues32 = {1, 2, 3};
    inventory.mValues8 = {4};
    inventory.post(true, false);
    // Posting only queues here; both actions wait for the flush below.
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 2u);
    info.mPeerId.clear(); // the copy owns its own text
    ActionQueue::flush();
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 0u);
    EXPECT_EQ(ActionSetPlayerInfo::kPacketId, 174u);
    EXPECT_EQ(ActionLocalActorNote::kPacketId, 0u);
}
