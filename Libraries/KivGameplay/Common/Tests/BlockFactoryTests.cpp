/*
 * Checks that the block factories build a block in the open scratch arena, move the caller's
 * record into it and run the creation hook of its kind. The factories take no arena argument and
 * work only while a ScratchArena is open, which the fixture sees to for each test. Blocks holding
 * a record are ended by an explicit destructor call or by clearing their list, never by delete,
 * since their memory belongs to the arena. The last two tests cover the move rules of typed values
 * and texts that the factories depend on.
 */
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/TypedText.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace Kiv::Gameplay;

namespace {

// A record with every kind of member a factory moves.
struct TestRecord {
    TypedValue32 mCount = makeIntValue(7); // the default is a constant
    TypedValue64 mWide;
    TypedVec2 mPoint;
    TypedText mLabel;
    BuildingBlockList mBranch;
    uint32_t mPlain = 3;
};

class RecordBlock : public LevelLogicBlock {
public:
    // Counts calls and does not just set a flag, so a hook run twice would show.
    void init() override { ++mInitCalls; }
    TestRecord mParams;
    int mInitCalls = 0;
};

class EmptyBlock : public LevelLogicBlock {
public:
    void init() override { ++mInitCalls; }
    int mInitCalls = 0;
};

class RecordShotBlock : public ShotBlock {
public:
    void init() override { mbInitialised = true; }
    TestRecord mParams;
    bool mbInitialised = false;
};

class RecordBuffBlock : public BuildingBlock {
public:
    // Keeps the address only, which lets a test tell the block's own record from the caller's.
    void onCreated(const void* record) override { mpCreatedWith = record; }
    TestRecord mParams;
    const void* mpCreatedWith = nullptr;
};

class PlainElement : public TimelineElement {
public:
    void init(const void* record) override { mpInitialisedWith = record; }
    void update(TimelineContext&) override {}
    // A bare integer as the record shows that a factory does not need a struct.
    uint32_t mParams = 0;
    const void* mpInitialisedWith = nullptr;
};

class BlockFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { ScratchArena::open(&mScope, &mArena); }
    void TearDown() override
    {
        // Closing comes before the reset of the arena beneath. One test closes the scope itself,
        // so this also runs on a scope already closed.
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4000};
    ScratchArena mScope{};
};

} // namespace

TEST_F(BlockFactoryTest, ValuesMoveByKindAndTheCallersRecordIsLeftEmpty)
{
    LevelLogicBlock branchBlock;
    TestRecord record;
    // An explicit none has to replace the default 7 in the new block. A factory that skipped empty
    // members would leave the constant there.
    record.mCount = TypedValue32(); // kind 0 over a constant default
    record.mWide.setConstant(0x1122334455667788ull);
    record.mPoint.setVariable(0xabcdef01u, 13);
    ASSERT_TRUE(record.mLabel.setConstant("Boss incoming"));
    record.mBranch.append(&branchBlock);
    record.mPlain = 42;

    auto* block = static_cast<RecordBlock*>(makeLevelLogicBlock<RecordBlock, TestRecord>(&record));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mInitCalls, 1);
    // The factory does not link the block to anything; that is left to the list it is appended to.
    EXPECT_EQ(block->mpNext, nullptr);
    const TestRecord& params = block->mParams;
    EXPECT_EQ(params.mCount.kind(), kValueNone);
    EXPECT_EQ(params.mWide.kind(), kValueConstant);
    EXPECT_EQ(params.mWide.constant(), 0x1122334455667788ull);
    EXPECT_EQ(params.mPoint.kind(), kValueVariable);
    EXPECT_EQ(params.mPoint.variableHash(), 0xabcdef01u);
    EXPECT_EQ(params.mPoint.variableScope(), 13);
    EXPECT_STREQ(params.mLabel.text(), "Boss incoming");
    EXPECT_EQ(params.mBranch.mpFirst, &branchBlock);
    EXPECT_EQ(params.mBranch.mCount, 1u);
    EXPECT_EQ(params.mPlain, 42u);

    // The source must end up empty, or record and block would both hold the same text buffer and
    // branch list. The count was none from the start and the plain number has no empty state, so
    // neither is checked.
    EXPECT_EQ(record.mWide.kind(), kValueNone);
    EXPECT_EQ(record.mPoint.kind(), kValueNone);
    EXPECT_EQ(record.mLabel.kind(), kValueNone);
    EXPECT_STREQ(record.mLabel.text(), "");
    EXPECT_EQ(record.mBranch.mpFirst, nullptr);
    EXPECT_EQ(record.mBranch.mCount, 0u);
    block->~RecordBlock();
}

TEST_F(BlockFactoryTest, EqualRecordsGiveIndependentAlignedBlocksWithNoNextLink)
{
    BuildingBlockList list;
    RecordBlock* blocks[3];
    for (RecordBlock*& block : blocks) {
        // A fresh record for each pass, because the factory empties the one it is given.
        TestRecord record;
        record.mLabel.setConstant("same");
        block = static_cast<RecordBlock*>(makeLevelLogicBlock<RecordBlock, TestRecord>(&record));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->mpNext, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
        list.append(block);
    }
    EXPECT_NE(blocks[0], blocks[1]);
    // Compares addresses, not characters: equal texts still have a buffer each.
    EXPECT_NE(blocks[0]->mParams.mLabel.text(), blocks[1]->mParams.mLabel.text());
    blocks[0]->mParams.mPlain = 99;
    // 3 is the member's default, so the 99 written to the first block did not reach the second.
    EXPECT_EQ(blocks[1]->mParams.mPlain, 3u);
    EXPECT_EQ(list.mCount, 3u);
    list.clear(); // destroys, leaving the memory to the arena
}

TEST_F(BlockFactoryTest, RecordlessBlocksIgnoreTheArgumentAndNullRecordsKeepDefaults)
{
    auto* empty = static_cast<EmptyBlock*>(makeLevelLogicBlock<EmptyBlock>(nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mInitCalls, 1);
    // EmptyBlock is made without a record type, so even a pointer to something unrelated is
    // accepted and does not matter.
    int unrelated = 5;
    EXPECT_NE(makeLevelLogicBlock<EmptyBlock>(&unrelated), nullptr);

    auto* defaults = static_cast<RecordBlock*>(makeLevelLogicBlock<RecordBlock, TestRecord>(nullptr));
    ASSERT_NE(defaults, nullptr);
    // A null record means no move at all, so the default constant 7 survives, unlike a record
    // whose count was explicitly set to none.
    EXPECT_EQ(defaults->mParams.mCount.kind(), kValueConstant);
    EXPECT_EQ(defaults->mParams.mCount.constant(), 7u);
    defaults->~RecordBlock();
}

// Shot blocks get init() without arguments, while buff blocks and timeline elements are handed a
// record pointer. That pointer must lead to the member inside the new object, because the caller's
// record may be gone by the time the object is used.
TEST_F(BlockFactoryTest, EachKindRunsItsOwnCreationHook)
{
    TestRecord shotRecord;
    shotRecord.mPlain = 11;
    auto* shot = static_cast<RecordShotBlock*>(makeShotBlock<RecordShotBlock, TestRecord>(&shotRecord));
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->mbInitialised);
    EXPECT_EQ(shot->mParams.mPlain, 11u);

    TestRecord buffRecord;
    buffRecord.mPlain = 12;
    auto* buff = static_cast<RecordBuffBlock*>(makeBuffBlock<RecordBuffBlock, TestRecord>(&buffRecord));
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->mpCreatedWith, &buff->mParams); // the block's own copy
    EXPECT_EQ(buff->mParams.mPlain, 12u);

    uint32_t elementRecord = 77;
    auto* element = static_cast<PlainElement*>(makeTimelineElement<PlainElement, uint32_t>(&elementRecord));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->mParams, 77u);
    EXPECT_EQ(element->mpInitialisedWith, &element->mParams);

    shot->~RecordShotBlock();
    buff->~RecordBuffBlock();
    element->~PlainElement();
}

TEST_F(BlockFactoryTest, WithoutAnOpenBuildFactoriesAnswerNull)
{
    ScratchArena::close(&mScope);
    Kiv::Testing::LogCapture log;
    TestRecord record;
    record.mLabel.setConstant("kept");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((makeLevelLogicBlock<RecordBlock, TestRecord>(&record)), nullptr);
    EXPECT_EQ((makeShotBlock<RecordShotBlock, TestRecord>(&record)), nullptr);
    // One message for each refused call. The same record could be offered twice because a refusal
    // comes before anything is moved out of it.
    EXPECT_EQ(log.count(), 2u);
    // Nothing was taken from the caller.
    EXPECT_STREQ(record.mLabel.text(), "kept");
}

TEST(TypedValueMove, MovingTransfersTheKindAndLeavesTheSourceAtNone)
{
    struct Case {
        const char* name;
        TypedValue32 source;
        uint8_t kind;
    };
    TypedValue32 callback;
    // A typed null is enough to give the value its callback kind, so the move can be checked
    // without a function to call.
    callback.setCallback(static_cast<TypedValue32::ScriptContextFn>(nullptr));
    TypedValue32 variable;
    variable.setVariable(0x1234u, 3);
    const Case cases[] = {
        {"none", TypedValue32(), kValueNone},
        {"constant", makeFloatValue(2.5f), kValueConstant},
        {"callback", callback, kValueCallbackContext},
        {"variable", variable, kValueVariable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves from a copy, so the table entry keeps the payload that the result is compared
        // with.
        TypedValue32 source = c.source;
        // Starts as a constant so that moving in a none value has something to overwrite.
        TypedValue32 destination = makeIntValue(9);
        destination = std::move(source);
        EXPECT_EQ(destination.kind(), c.kind);
        EXPECT_EQ(source.kind(), kValueNone);
        // A none value has no payload to compare, so the length is 0 and memcmp answers 0. The
        // other kinds are compared over 8 bytes.
        EXPECT_EQ(std::memcmp(destination.payload(), c.source.payload(), c.kind == kValueNone ? 0 : 8), 0);
    }
}

TEST(TypedValueMove, TextTakesTheBufferOverAndReleasesItsOwnFirst)
{
    TypedText source;
    ASSERT_TRUE(source.setConstant("first"));
    // Remembers the address, so the check after the move proves that the buffer changed hands and
    // was not copied.
    const char* buffer = source.text();
    TypedText destination;
    ASSERT_TRUE(destination.setConstant("replaced"));
    destination = std::move(source);
    EXPECT_EQ(destination.text(), buffer);
    EXPECT_EQ(source.kind(), kValueNone);
    EXPECT_STREQ(source.text(), "");

    TypedText variable;
    variable.setVariable(0xfeedu, 15);
    // The same rule for move construction: hash and scope come along, and a text that refers to a
    // variable reads as an empty string, not as null.
    TypedText moved(std::move(variable));
    EXPECT_EQ(moved.kind(), kValueVariable);
    EXPECT_EQ(moved.variableHash(), 0xfeedu);
    EXPECT_EQ(moved.variableScope(), 15);
    EXPECT_STREQ(moved.text(), "");
    // A null constant is accepted, replaces the variable and reads as an empty string.
    EXPECT_TRUE(moved.setConstant(nullptr));
    EXPECT_STREQ(moved.text(), "");
}
