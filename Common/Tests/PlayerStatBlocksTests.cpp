// The statistic, info-field and tag blocks: set or add by the record, the
// coin statistics credited to the local player where this process decides,
// the buff target kinds, and the tag counters' limits.
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// Runs the blocks against two players in a small world and checks the stored values together with
// the ids of the packets sent. The fixture makes this process the server, adds the players and
// holds a recording sink. Tests fill a block's record, choose targets through a run context's
// selection or a buff context's bearer, then execute the block. Table tests keep one world for all
// their cases, so they either reset what they touch or compare with values read just before the
// call.
constexpr uint32_t kKey = 0x99;

class PlayerStatBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The role is set through a free function and not on the world, so the fixture states it
        // instead of relying on what ran before.
        setServer(true);
        mpFirst = mWorld.addPlayer(&mpFirstInfo);
        mpSecond = mWorld.addPlayer(&mpSecondInfo);
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
        // these four pointers without checking them again.
        ASSERT_TRUE(mpFirst && mpSecond && mpFirstInfo && mpSecondInfo);
    }

    // Reads the run set under kKey only. A value written under another context key does not show
    // here.
    static float runStat(CPlayerInfo* info, uint32_t stat) { return info->mRunStats.getValue(stat, kKey); }
    // A buff context whose bearer is the actor (the owner sits below it).
    std::unique_ptr<EvalContext> buffContextOn(CActor* bearer)
    {
        // The context starts from the CPlayerInfo child, so a block has to go up from the owner to
        // reach the actor as its bearer.
        auto context = std::make_unique<EvalContext>();
        context->init(findChild<CPlayerInfo>(bearer));
        return context;
    }
    // Takes the first two bytes of each packet as its id, in recorded order. A packet shorter than
    // that gives 0 instead of a read past its end, and still counts in the list's length.
    std::vector<uint16_t> packetIds() const
    {
        std::vector<uint16_t> ids;
        for (const auto& packet : mSink.packets())
            ids.push_back(packet.bytes.size() >= 2 ? Kiv::Base::readU16(packet.bytes.data()) : 0);
        return ids;
    }
    // Attaches the manager on request. The tag test gives one to the first player alone and uses
    // the second as the player without one.
    CSolvaneTagManager* addTags(CActor* actor)
    {
        return componentAs<CSolvaneTagManager>(createComponent(actor, CSolvaneTagManager::sTypeIndex));
    }

    Testing::DesignWorld mWorld;
    Kiv::Testing::RecordingPacketSink mSink;
    // One run context serves the whole test, so a case that needs a different selection has to
    // clear it first.
    std::unique_ptr<LevelLogicRunContext> mpRun = std::make_unique<LevelLogicRunContext>();
    // The world hands these out and the fixture does not delete them.
    CActor* mpFirst = nullptr;
    CActor* mpSecond = nullptr;
    CPlayerInfo* mpFirstInfo = nullptr;
    CPlayerInfo* mpSecondInfo = nullptr;
};

// The second source decides the operation. With none the stat is set to 0, setSecondSource adds
// its amount, and setSecondSource3 sets its value.
TEST_F(PlayerStatBlocksTest, RecordModeDecidesBetweenSettingAndAdding)
{
    enum Second { kNone, kAmount, kValue };
    struct Case {
        const char* name;
        Second second;
        float expected;
        uint16_t packet;
    };
    // A set is sent with id 176 and an add with 226, so a case fails if the right number is
    // reached by the wrong operation.
    const Case cases[] = {
        {"maker only sets 0.0", kNone, 0.0f, 176},
        {"amount adds", kAmount, 8.0f, 226},
        {"value sets", kValue, 2.5f, 176},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 5 keeps the outcomes apart: adding 3 gives 8, setting gives 2.5 or 0, and
        // a block that did nothing would leave 5.
        PlayerInfo::setStatField(*mpFirstInfo, 7, 0, kKey, 5.0f);
        IdSourceEntry entry;
        entry.make(7, 0, makeIntValue(int32_t(kKey)));
        if (c.second == kAmount)
            entry.setSecondSource(makeIntValue(3));
        if (c.second == kValue)
            entry.setSecondSource3(makeFloatValue(2.5f));
        // The level-logic form: one selected player.
        LB_SetPlayerStat block;
        block.mParams = entry;
        mpRun->mSelection.clear();
        mpRun->mSelection.add(mpFirst);
        // Cleared after the preparation, so the list holds only what this execution sends.
        mSink.clear();
        // The level-logic blocks return 1 throughout these tests, even for stale targets or
        // ignored indices, so the result does not tell whether a value changed.
        EXPECT_EQ(block.execute(*mpRun), 1u);
        EXPECT_FLOAT_EQ(runStat(mpFirstInfo, 7), c.expected);
        EXPECT_EQ(packetIds(), std::vector<uint16_t>{c.packet});
    }
}

// Stats 2 and 4 move from the target to the local player while this process has authority, with or
// without a session. Stat 3 stays with its target, and so does stat 4 on a remote client.
TEST_F(PlayerStatBlocksTest, CoinIncrementsGoToTheLocalPlayerWhereThisProcessDecides)
{
    ActorHelpers::setLocalPlayerActor(mpFirst, 0, 0);
    struct Case {
        const char* name;
        bool session;
        bool authority;
        uint32_t stat;
        CPlayerInfo* credited;
    };
    // The target is always the second player.
    const Case cases[] = {
        {"no session, stat 4", false, true, 4, mpFirstInfo},
        {"no session, stat 2", false, true, 2, mpFirstInfo},
        {"no session, stat 3", false, true, 3, mpSecondInfo},
        {"local session, stat 4", true, true, 4, mpFirstInfo},
        {"remote client, stat 4", true, false, 4, mpSecondInfo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session stays in the world once added, so the cases without one must come first in
        // the table.
        if (c.session && !mWorld.mpSession) {
            ASSERT_NE(mWorld.addSession(), nullptr);
        }
        mWorld.mbAuthority = c.authority;
        // Totals carry over between cases: stat 4 of the first player is 2 after the first case
        // and 4 after the fourth. Only the difference is checked.
        const float first = runStat(mpFirstInfo, c.stat);
        const float second = runStat(mpSecondInfo, c.stat);
        IdSourceEntry entry;
        entry.make(c.stat, 0, makeIntValue(int32_t(kKey))).setSecondSource(makeIntValue(2));
        PlayerStatBlocks::applyStat(entry, *mpRun, mpSecond);
        // Both players are compared, so a credit given twice or to the wrong one fails.
        EXPECT_FLOAT_EQ(runStat(mpFirstInfo, c.stat), first + (c.credited == mpFirstInfo ? 2.0f : 0.0f));
        EXPECT_FLOAT_EQ(runStat(mpSecondInfo, c.stat), second + (c.credited == mpSecondInfo ? 2.0f : 0.0f));
    }
}

// Kind 1 takes the selection and kind 2 the bearer. Kinds 0, 3 and 9 reach nobody, even though
// both a bearer and a selected player are present.
TEST_F(PlayerStatBlocksTest, BuffStatBlockPicksPlayersByTargetKind)
{
    struct Case {
        uint8_t kind;
        float first;
        float second;
    };
    // The bearer is the first player; the selection holds the second.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 0, 0}, {9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The expected numbers are totals, not differences, so both players go back to 0 before
        // each case.
        PlayerInfo::setStatField(*mpFirstInfo, 9, 0, kKey, 0.0f);
        PlayerInfo::setStatField(*mpSecondInfo, 9, 0, kKey, 0.0f);
        auto context = buffContextOn(mpFirst);
        context->mSelection.add(mpSecond);
        BB_IncPlayerStat block;
        block.mParams.mTargetKind = c.kind;
        block.mParams.mEntry.make(9, 0, makeIntValue(int32_t(kKey))).setSecondSource(makeIntValue(1));
        block.execute(*context);
        EXPECT_FLOAT_EQ(runStat(mpFirstInfo, 9), c.first);
        EXPECT_FLOAT_EQ(runStat(mpSecondInfo, 9), c.second);
    }
}

TEST_F(PlayerStatBlocksTest, InfoFieldBlocksAddAndSetForEveryTarget)
{
    mpRun->mSelection.add(mpFirst);
    mpRun->mSelection.add(mpSecond);
    LB_IncPlayerValue add;
    add.mParams.mField = 1;
    add.mParams.mAmount = makeIntValue(3);
    mSink.clear();
    EXPECT_EQ(add.execute(*mpRun), 1u);
    EXPECT_EQ(add.execute(*mpRun), 1u);
    EXPECT_FLOAT_EQ(mpFirstInfo->mInfoFields[1], 6.0f);
    EXPECT_FLOAT_EQ(mpSecondInfo->mInfoFields[1], 6.0f);
    // Two executions over two players send one packet per player each time, 2 x 2 = 4.
    EXPECT_EQ(packetIds(), std::vector<uint16_t>(4, 175));

    LB_SetPlayerValue set;
    // This field number leads to the table of keyed values, where mKey picks the entry. The lookup
    // returns a pointer, so it is asserted before it is read.
    set.mParams.mField = CPlayerInfo::kKeyedField;
    set.mParams.mKey = 5;
    set.mParams.mValue = 7.0f;
    EXPECT_EQ(set.execute(*mpRun), 1u);
    ASSERT_NE(mpSecondInfo->keyedField(5), nullptr);
    EXPECT_EQ(*mpSecondInfo->keyedField(5), 7);

    // The buff forms: the bearer alone.
    auto context = buffContextOn(mpSecond);
    BB_IncPlayerValue bearerAdd;
    bearerAdd.mParams.mTargetKind = 2;
    bearerAdd.mParams.mField = 0;
    // A negative amount takes the field from 0 to -4; it does not stop at zero.
    bearerAdd.mParams.mAmount = makeIntValue(-4);
    bearerAdd.execute(*context);
    EXPECT_FLOAT_EQ(mpSecondInfo->mInfoFields[0], -4.0f);
    EXPECT_FLOAT_EQ(mpFirstInfo->mInfoFields[0], 0.0f);
    BB_SetPlayerValue bearerSet;
    bearerSet.mParams.mTargetKind = 2;
    bearerSet.mParams.mField = 2;
    bearerSet.mParams.mValue = 1.5f;
    bearerSet.execute(*context);
    EXPECT_FLOAT_EQ(mpSecondInfo->mInfoFields[2], 1.5f);
    EXPECT_FLOAT_EQ(mpFirstInfo->mInfoFields[2], 0.0f);
}

TEST_F(PlayerStatBlocksTest, TagBlocksChangeCountersOnThisMachineOnly)
{
    CSolvaneTagManager* tags = addTags(mpFirst);
    ASSERT_NE(tags, nullptr);
    struct Case {
        int32_t start;
        uint32_t index;
        int32_t operation;
        int32_t expected;
    };
    // Operation 1 raises and 0 lowers, but not below 0: from 2 it gives 1, from 0 it stays 0.
    // Other operations, here 7 and -1, leave the counter alone. Index 142 still works.
    const Case cases[] = {
        {0, 4, 0, 0}, {0, 4, 1, 1}, {2, 4, 0, 1}, {1, 4, 7, 1}, {1, 4, -1, 1}, {0, 142, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " op " << c.operation << " at " << c.index);
        tags->mCounters[c.index] = c.start;
        auto context = buffContextOn(mpFirst);
        BB_ModifySolvaneTag block;
        block.mParams = {c.index, c.operation};
        mSink.clear();
        block.execute(*context);
        EXPECT_EQ(tags->count(int32_t(c.index)), c.expected);
        EXPECT_EQ(mSink.count(), 0u);
    }

    // Begin raises; the end undoes nothing.
    tags->mCounters[6] = 0;
    auto context = buffContextOn(mpFirst);
    BB_ModifySolvaneTag raise;
    raise.mParams = {6, 1};
    raise.apply(*context);
    raise.remove(*context);
    EXPECT_EQ(tags->count(6), 1);

    // Indices past the counters are ignored; players without a manager are
    // skipped.
    LB_ModifySolvaneTag level;
    // One past index 142, which worked above. The counters stay as they are and the block still
    // returns 1.
    level.mParams = {143, 1};
    mpRun->mSelection.add(mpSecond);
    mpRun->mSelection.add(mpFirst);
    EXPECT_EQ(level.execute(*mpRun), 1u);
    level.mParams = {6, 1};
    EXPECT_EQ(level.execute(*mpRun), 1u);
    // The buff left 1 and this block adds 1. The second player comes first in the selection, so
    // lacking a manager must not end the loop.
    EXPECT_EQ(tags->count(6), 2);
}

TEST_F(PlayerStatBlocksTest, EmptyAndStaleTargetsDoNothing)
{
    CActor* doomed = mWorld.addPlayer();
    ASSERT_NE(doomed, nullptr);
    mpRun->mSelection.add(doomed);
    // Freed after it was selected, so the selection refers to an actor that is gone when the
    // blocks run.
    freeComponentNow(doomed);
    mSink.clear();
    LB_IncPlayerStat stat;
    stat.mParams.make(3, 0, makeIntValue(1)).setSecondSource(makeIntValue(1));
    EXPECT_EQ(stat.execute(*mpRun), 1u);
    LB_SetPlayerValue set;
    EXPECT_EQ(set.execute(*mpRun), 1u);
    LB_ModifySolvaneTag tag;
    EXPECT_EQ(tag.execute(*mpRun), 1u);
    // A buff context without an owner has no bearer.
    auto context = std::make_unique<EvalContext>();
    BB_ModifySolvaneTag bearerTag;
    bearerTag.execute(*context);
    BB_IncPlayerStat bearerStat;
    bearerStat.mParams.mTargetKind = 2;
    bearerStat.execute(*context);
    // Coins with no local player: nobody is credited.
    IdSourceEntry coins;
    coins.make(4, 0, makeIntValue(1)).setSecondSource(makeIntValue(5));
    // Stat 4 belongs to the local player here. With none set, the amount is dropped and does not
    // fall back to the target.
    PlayerStatBlocks::applyStat(coins, *mpRun, mpFirst);
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_FLOAT_EQ(mpFirstInfo->mRunStats.getValue(4, 1), 0.0f);
}

} // namespace
