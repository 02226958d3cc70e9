// The reward blocks: ceremony queues filled per player on this machine,
// the ceremony's value, and room offers asked for by the controlling
// machine only.
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// Holds state for idsFor, which is reached through a plain function pointer and so cannot carry
// the fixture's player with it. SetUp fills it and TearDown clears it again.
CActor* gFirstPlayer = nullptr;

// The first player gets ids 1 and 2, everybody id 3.
void idsFor(LevelLogicRunContext&, CActor* player, std::vector<uint32_t>* out)
{
    if (player == gFirstPlayer) {
        out->push_back(1);
        out->push_back(2);
    }
    out->push_back(3);
}
void currenciesFor(LevelLogicRunContext&, CActor*, std::vector<QueuedAmount>* out) { out->push_back({4, 25}); }
int32_t sevenFor(LevelLogicRunContext&, CActor*) { return 7; }

// Each test starts as the server with two players, registered as peers 1 and 2 and both placed in
// the run context's selection. The block under test is therefore executed once and covers both
// players.
class RewardBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        setServer(true);
        for (int i = 0; i < 2; ++i) {
            mpPlayers[i] = mWorld.addPlayer(&mpInfos[i]);
            ASSERT_TRUE(mpPlayers[i] && mpInfos[i]);
            PeerInfo peer;
            // The peer record holds the player's world id, not a pointer, so the player has to
            // exist before the peer is added.
            peer.mActor = getWorldId(mpPlayers[i]);
            ASSERT_TRUE(PeerInfoManager::addPeer(i + 1, peer));
            mpRun->mSelection.add(mpPlayers[i]);
        }
        gFirstPlayer = mpPlayers[0];
    }
    void TearDown() override
    {
        // The peer table is reached through static calls and is not a member of the fixture, so it
        // must be emptied here or peers 1 and 2 would still be there for the next test.
        PeerInfoManager::removeAll();
        gFirstPlayer = nullptr;
    }

    Testing::DesignWorld mWorld;
    Kiv::Testing::RecordingPacketSink mSink;
    std::unique_ptr<LevelLogicRunContext> mpRun = std::make_unique<LevelLogicRunContext>();
    CActor* mpPlayers[2] = {};
    CPlayerInfo* mpInfos[2] = {};
};

TEST_F(RewardBlocksTest, QueuedRewardsStayWithTheirPlayer)
{
    LB_QueueRewards block;
    // Only the A ids and the currencies get a callback, which is why the B set checked below stays
    // empty.
    block.mParams.mpIdsA = &idsFor;
    block.mParams.mpCurrencies = &currenciesFor;
    EXPECT_EQ(block.execute(*mpRun), 1u);
    EXPECT_EQ(mpInfos[0]->mQueuedIdsA, (std::set<uint32_t>{1, 2, 3}));
    EXPECT_EQ(mpInfos[1]->mQueuedIdsA, (std::set<uint32_t>{3}));
    EXPECT_TRUE(mpInfos[1]->mQueuedIdsB.empty());
    EXPECT_EQ(mSink.count(), 0u); // this machine only
}

TEST_F(RewardBlocksTest, CeremonyValueComesFromTheRecordOrTheCallback)
{
    struct Case {
        const char* name;
        uint8_t useValue;
        bool callback;
        int32_t expected;
    };
    // A set useValue wins over a callback that is also present: the record holds 3, sevenFor would
    // give 7, and 3 is sent. With useValue 0 the record's 3 is ignored, so a null callback gives
    // 0.
    const Case cases[] = {
        {"the record's value", 1, true, 3}, {"the callback's", 0, true, 7}, {"neither", 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LB_DisplayQueuedRewards block;
        block.mParams = {c.callback ? &sevenFor : nullptr, 3, c.useValue};
        // The sink gathers packets across cases; without this the second case would count four and
        // not two.
        mSink.clear();
        EXPECT_EQ(block.execute(*mpRun), 1u);
        const auto packets = mSink.packets();
        // One packet goes to each selected player's peer, in selection order, so index 0 belongs
        // to peer 1.
        ASSERT_EQ(packets.size(), 2u);
        for (size_t i = 0; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i].peer, int32_t(i + 1));
            ASSERT_EQ(packets[i].bytes.size(), 76u);
            EXPECT_EQ(Kiv::Base::readU16(packets[i].bytes.data()), 208);
            // The value sits at byte 10 as a little-endian 32-bit number and is compared as
            // signed.
            EXPECT_EQ(int32_t(Kiv::Base::readU32(packets[i].bytes.data() + 10)), c.expected);
        }
    }
}

TEST_F(RewardBlocksTest, RoomOfferIsAskedOnlyByTheControllingMachine)
{
    auto context = std::make_unique<EvalContext>();
    // The context belongs to the second player here and to nobody in the second run; neither run
    // may send a packet.
    context->init(mpPlayers[1]);
    BB_RequestRoomRewards block;
    block.execute(*context);
    EXPECT_EQ(mSink.count(), 0u);
    auto empty = std::make_unique<EvalContext>();
    block.execute(*empty);
    EXPECT_EQ(mSink.count(), 0u);
}

} // namespace

TEST(RewardManagerBlocks, OverrideThenResetRestoresKindTwoAndNoSymbol)
{
    Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    // Without a manager both blocks do nothing and let the logic go on.
    LevelLogicRunContext run;
    LB_RoomRewardsOverride override_;
    override_.mParams = {6, 0xabcdu};
    EXPECT_EQ(override_.execute(run), 1u);
    LB_ResetRoomRewards reset;
    EXPECT_EQ(reset.execute(run), 1u);

    // The blocks are not handed the manager; once it is spawned, the same two block objects find
    // it and write to it.
    auto* manager = componentAs<CSolvaneRoomRewardsManager>(
        spawnComponent(CSolvaneRoomRewardsManager::sTypeIndex, nullptr));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(override_.execute(run), 1u);
    EXPECT_EQ(manager->mRewardKindOverride, 6);
    EXPECT_EQ(manager->mFixedPowerChoiceSymbol, 0xabcdu);
    EXPECT_EQ(reset.execute(run), 1u);
    // Reset does not go back to zero for the kind: 6 becomes 2, while the symbol does go back to
    // 0.
    EXPECT_EQ(manager->mRewardKindOverride, 2);
    EXPECT_EQ(manager->mFixedPowerChoiceSymbol, 0u);
}
