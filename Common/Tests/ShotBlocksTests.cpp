// The game's shot blocks: where and how a shot detonates, which buff a shot
// cancels and on whom, and the query block's callbacks.
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Actions/GameActionFrame.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// Leaves the CBuff as it is. The tests only need a buff that an actor can carry, that is found by
// name and that can be cancelled.
void buildNothing(CBuff*) {}
BuffDefinitionLink gMarkedLink("Buff_Test_ShotMarked", &buildNothing);
// The name must stay spelled as in gMarkedLink and in the cancel test, which looks the buff up by
// the hash of that string.
const BuffDescriptor kMarked{"Buff_Test_ShotMarked", 0, 20, 0, 0, {}, 0};

// The filter is a plain function without state of its own, so a test sets its answer through this
// global. SetUp puts it back to 1, which lets the block go on.
int32_t gFilterAnswer = 1;
int32_t answerFilter(CShot*, CActor*) { return gFilterAnswer; }

class ShotBlocksTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        setServer(true);
        mpOwner = mWorld.addPlayer();
        mpTarget = mWorld.addPlayer();
        mpShot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
        ASSERT_TRUE(mpOwner && mpTarget && mpShot);
        mpShot->mOwner.set(mpOwner);
        // Elements 12 to 14 hold the position. The three values differ, so a packet with swapped
        // axes cannot pass.
        mpShot->mTransform.m[12] = 3.0f;
        mpShot->mTransform.m[13] = 1.0f;
        mpShot->mTransform.m[14] = 5.0f;
        mpContext->init(mpShot, 0.0f);
        gFilterAnswer = 1;
    }
    void TearDown() override
    {
        // The roles are set through free functions and outlive the fixture. The cancel test ends
        // as a networked peer, which would otherwise leak into the next test.
        setNetworkedSession(false);
        setServer(false);
        setClient(false);
    }
    // Writes x and z into the first eight bytes of the payload. There is no height in a hit point.
    void setHitPoint(float x, float z)
    {
        const float point[2] = {x, z};
        std::memcpy(&mpContext->mPayload, point, sizeof point);
    }

    Testing::DesignWorld mWorld;
    // Nothing hands the sink to the blocks: having it alive is enough for it to record what they
    // send.
    Kiv::Testing::RecordingPacketSink mSink;
    std::unique_ptr<ShotContext> mpContext = std::make_unique<ShotContext>();
    CActor* mpOwner = nullptr;
    CActor* mpTarget = nullptr;
    CShot* mpShot = nullptr;
};

TEST_F(ShotBlocksTest, DetonationFlagAndPoint)
{
    struct Case {
        const char* name;
        uint8_t force;
        bool hit;
        // Both zero means no hit point, and the shot's own position is used. One nonzero axis is
        // enough to make it count: (0, 4) detonates at x 0, not at the shot's x 3.
        float hitX, hitZ;
        // Set by the force parameter or by a hit actor. A hit point alone moves the detonation but
        // leaves this at 0.
        uint8_t flag;
        float x, z;
    };
    const Case cases[] = {
        {"no hit, no force", 0, false, 0, 0, 0, 3, 5},
        {"forced", 1, false, 0, 0, 1, 3, 5},
        {"an actor hit", 0, true, 0, 0, 1, 3, 5},
        {"a hit point", 0, false, 8, -2, 0, 8, -2},
        {"a hit point on one axis", 0, false, 0, 4, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpContext->init(mpShot, 0.0f);
        mpContext->mbSimulate = 1;
        mpContext->mpContextActor = c.hit ? mpTarget : nullptr;
        setHitPoint(c.hitX, c.hitZ);
        SB_Detonate block;
        block.mParams.mForceFlag = c.force;
        mSink.clear();
        EXPECT_EQ(block.execute(*mpContext), 1u);
        const auto packets = mSink.packets();
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].name, "PktDetonateProjectile");
        const uint8_t* bytes = packets[0].bytes.data();
        // The last byte read is at offset 16: the shot's id takes 2 to 9, three two-byte
        // coordinates start at 10, 12 and 14, and the flag follows.
        ASSERT_GE(packets[0].bytes.size(), 17u);
        EXPECT_EQ(Kiv::Base::readU64(bytes + 2), getWorldId(mpShot));
        EXPECT_FLOAT_EQ(readHalfField(bytes + 10), c.x);
        // The height is the shot's in every row, even when x and z come from the hit point.
        EXPECT_FLOAT_EQ(readHalfField(bytes + 12), 1.0f);
        EXPECT_FLOAT_EQ(readHalfField(bytes + 14), c.z);
        EXPECT_EQ(bytes[16], c.flag);
    }
}

TEST_F(ShotBlocksTest, DetonationStaysLocalOrIsFilteredOut)
{
    SB_Detonate block;
    // Not simulated here: detonated locally, nothing sent.
    mpContext->mbSimulate = 0;
    // The block returns 1 whether or not it sends, so only the sink tells the outcomes apart.
    EXPECT_EQ(block.execute(*mpContext), 1u);
    EXPECT_EQ(mSink.count(), 0u);
    // A filter answering 0 stops the block.
    mpContext->mbSimulate = 1;
    block.mParams.mpFilter = &answerFilter;
    gFilterAnswer = 0;
    EXPECT_EQ(block.execute(*mpContext), 1u);
    EXPECT_EQ(mSink.count(), 0u);
    // No shot.
    auto empty = std::make_unique<ShotContext>();
    EXPECT_EQ(block.execute(*empty), 1u);
}

TEST_F(ShotBlocksTest, CancelBuffOnlyWhereItMayAndOnlyWhatIsCarried)
{
    uint64_t buffId = 0;
    mWorld.addBuff(mpTarget, kMarked, 1);
    // Proves that the buff is really carried. Without this, the rows that expect no packet could
    // pass for the wrong reason.
    ASSERT_TRUE(findChild<CBuffSet>(mpTarget)->hasBuff(Kiv::Base::hashFnv1a("Buff_Test_ShotMarked"), &buffId));
    ASSERT_NE(buffId, 0u);
    struct Case {
        const char* name;
        bool peer;
        uint8_t simulate;
        // Nonzero picks the shot's owner instead of the hit actor, so that row sends without a
        // hit.
        uint8_t onOwner;
        bool hit;
        const char* buff;
        int32_t filter;
        size_t sent;
    };
    // Each row that sends nothing differs from the first one in a single input, which is therefore
    // what stopped the cancel.
    const Case cases[] = {
        {"the hit actor's buff", false, 0, 0, true, "Buff_Test_ShotMarked", 1, 1},
        {"the owner's buff", false, 0, 1, false, "Buff_Test_ShotMarked", 1, 1},
        {"a buff not carried", false, 0, 0, true, "Buff_Test_Other", 1, 0},
        {"a null name", false, 0, 0, true, nullptr, 1, 0},
        {"nothing hit", false, 0, 0, false, "Buff_Test_ShotMarked", 1, 0},
        {"filtered out", false, 0, 0, true, "Buff_Test_ShotMarked", 0, 0},
        {"a peer that does not simulate", true, 0, 0, true, "Buff_Test_ShotMarked", 1, 0},
        {"a peer that simulates", true, 1, 0, true, "Buff_Test_ShotMarked", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each cancel that went out ended its buff here too.
        mWorld.addBuff(mpTarget, kMarked, 1);
        // The owner carries the buff too, so "nothing hit" also shows that the block does not fall
        // back to the owner.
        mWorld.addBuff(mpOwner, kMarked, 1);
        setNetworkedSession(c.peer);
        setServer(!c.peer);
        mpContext->mbSimulate = c.simulate;
        mpContext->mpContextActor = c.hit ? mpTarget : nullptr;
        // A peer simulates the actors its local players control.
        ActorHelpers::clearLocalPlayers();
        if (c.peer && c.simulate)
            ActorHelpers::setLocalPlayerActor(mpTarget, 0, 0);
        gFilterAnswer = c.filter;
        SB_CancelBuff block;
        block.mParams = {&answerFilter, c.buff, c.onOwner};
        mSink.clear();
        EXPECT_EQ(block.execute(*mpContext), 1u);
        ASSERT_EQ(mSink.count(), c.sent);
        if (c.sent) {
            EXPECT_EQ(mSink.names()[0], "PktCancelBuff");
        }
    }
    // TearDown does not reset the local players, and the last row registered mpTarget as one.
    ActorHelpers::clearLocalPlayers();
}

int gCallbacks = 0;
void countCallback(ShotContext&) { ++gCallbacks; }
void openQuery(ShotContext&, ActorQuery& query)
{
    query.setRequireStateFlag5(false);
    query.setReservedOption(false);
}
uint32_t gListed = 0;
uint32_t keepAll(CActor**, uint32_t count)
{
    gListed = count;
    return count;
}

TEST_F(ShotBlocksTest, CallbackAndQueryBlocksRunTheirCallbacks)
{
    gCallbacks = 0;
    SB_Callback callback;
    EXPECT_EQ(callback.execute(*mpContext), 1u);
    callback.mParams.mpCallback = &countCallback;
    EXPECT_EQ(callback.execute(*mpContext), 1u);
    EXPECT_EQ(gCallbacks, 1);

    // Differs from 0 because an empty list would still be a valid call with count 0.
    constexpr uint32_t kNotCalled = 999;
    gListed = kNotCalled;
    SB_QueryActorsWithCallback query;
    EXPECT_EQ(query.execute(*mpContext), 1u); // no setup: nothing runs
    // A list callback without a setup is not enough to run the query.
    query.mParams.mpList = &keepAll;
    EXPECT_EQ(query.execute(*mpContext), 1u);
    EXPECT_EQ(gListed, kNotCalled);
    query.mParams.mpSetup = &openQuery;
    EXPECT_EQ(query.execute(*mpContext), 1u);
    EXPECT_NE(gListed, kNotCalled); // the whole list went to the list callback
    // The list callback is optional once there is a setup.
    query.mParams.mpList = nullptr;
    EXPECT_EQ(query.execute(*mpContext), 1u);
    EXPECT_EQ(mSink.count(), 0u);
}

} // namespace
