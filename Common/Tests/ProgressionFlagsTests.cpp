/*
 * Runs the functions that set, clear and read progress flags, and checks the lifetime record
 * inside the one shared GameStateRecord as well as the recorded log of actions. Callback blocks
 * and store functions change that record, and the log shows which of them also ask for a save. The
 * same fixture supplies a hero whose buffs and player info hold further copies of progress.
 * Because the record is shared by the whole process, it is reset around each fixture test.
 */
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "Testing/Scenarios/ProgressionSetup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Kiv::Solvane {
namespace {

using Kiv::Testing::ProgressionSetup;

// gtest makes a new fixture for each test, so mSetup is built before SetUp runs and the record is
// reset after that. TearDown resets it again so that no flags reach tests that don't use this
// fixture.
class ProgressionFlagsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        *GameStateRecord::instance() = GameStateRecord();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a
        // ready world.
        ASSERT_TRUE(mSetup.ready());
        // Drops what the set-up logged, so the tests can compare the log with exact contents and
        // counts.
        mSetup.mLog.clear();
    }
    void TearDown() override { *GameStateRecord::instance() = GameStateRecord(); }
    // Returns a reference into the shared record, so tests see what the tested functions write and
    // can preset it.
    MetaRecord& lifetime() { return GameStateRecord::instance()->mLifetime; }

    ProgressionSetup mSetup;
    Kiv::Gameplay::LevelLogicRunContext mContext;
};

TEST_F(ProgressionFlagsTest, NarrativeBitsThroughTheCallbackBlock)
{
    struct Case {
        int32_t bit;
        uint32_t byte;
        uint8_t value;
    };
    // Bit n lives in byte n / 8 under the mask 1 << (n % 8): 46 = 5 x 8 + 6 gives byte 5 and 0x40.
    // Bit 55 is the last one, the top bit of byte 6. Whole bytes are compared, so a stray
    // neighbour bit fails too.
    for (const Case& c : {Case{46, 5, 0x40}, Case{0, 0, 0x01}, Case{55, 6, 0x80}, Case{8, 1, 0x01}}) {
        Kiv::Gameplay::LB_Callback block;
        block.mParams = Callbacks::makeBound(c.bit);
        block.execute(mContext);
        EXPECT_EQ(lifetime().mNarrative.mBits[c.byte], c.value) << c.bit;
        block.mParams = Callbacks::makeBoundClear(c.bit);
        block.execute(mContext);
        EXPECT_EQ(lifetime().mNarrative.mBits[c.byte], 0) << c.bit;
    }
    const FactsRecord before = lifetime().mNarrative;
    // The first invalid number on each side of 0 to 55, and one far outside; the call must leave
    // the array as it was.
    for (int32_t bit : {-1, 56, 1000}) {
        setNarrativeBit(mContext, bit);
        EXPECT_EQ(std::memcmp(before.mBits, lifetime().mNarrative.mBits, sizeof before.mBits), 0) << bit;
    }
}

TEST_F(ProgressionFlagsTest, ModeFtueByVariant)
{
    struct Case {
        int32_t variant;
        int32_t ftue;
        size_t saves;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 2, 1}}) {
        // Flags and log start empty in each row; otherwise the flag of variant 1 could remain and
        // turn the expected 2 into 3.
        lifetime().mFtue = 0;
        mSetup.mLog.clear();
        mSetup.mWorld.setModeI32(GameModeLayout::kModeVariant, c.variant);
        ProgressionStore::onMarkModeFtue(mContext);
        EXPECT_EQ(lifetime().mFtue, c.ftue) << c.variant;
        EXPECT_EQ(mSetup.mLog.matching("SaveGameState").size(), c.saves) << c.variant;
    }
}

// The store function adds the flag and saves once, whereas the record's own addFtueFlags changes a
// separate record and leaves the log at one line.
TEST_F(ProgressionFlagsTest, AddFtueFlagsPushesTheStoreOnce)
{
    lifetime().mFtue = 3;
    ProgressionStore::addFtueFlags(4);
    EXPECT_EQ(lifetime().mFtue, 7);
    EXPECT_EQ(mSetup.mLog.mLines, std::vector<std::string>{"SaveGameState"});
    MetaRecord slot;
    slot.addFtueFlags(3);
    EXPECT_EQ(slot.mFtue, 3);
    EXPECT_EQ(mSetup.mLog.mLines.size(), 1u);
}

// 6 is binary 110, so other flags without bit 0 do not count as done; 7 adds bit 0 and does.
TEST_F(ProgressionFlagsTest, FirstTutorialReadsBitZeroOnly)
{
    for (const auto& [ftue, done] : {std::pair{0, 0u}, std::pair{1, 1u}, std::pair{6, 0u}, std::pair{7, 1u}}) {
        lifetime().mFtue = ftue;
        EXPECT_EQ(isFirstTutorialDone(mContext), done) << ftue;
    }
}

TEST_F(ProgressionFlagsTest, ArtifactAuxIsZeroedWithOrWithoutABuff)
{
    lifetime().mArtifact.mAux = 9;
    onResetArtifactAux(mContext);
    EXPECT_EQ(lifetime().mArtifact.mAux, 0);

    Kiv::Gameplay::CBuff* artifact = mSetup.grant(mSetup.mpHero, ProgressionSetup::kArtifactLantern, 1);
    ASSERT_NE(artifact, nullptr);
    // Puts 5 into the buff's own variable, so the 0 found later must come from the reset.
    Kiv::Gameplay::ScriptVariables::applyToTable(&artifact->mVariables, 1, kBuffVar_Aux, int32_t(5));
    lifetime().mArtifact.mAux = 9;
    onResetArtifactAux(mContext);
    int32_t aux = -1;
    const void* stored = artifact->mVariables.find(kBuffVar_Aux, false);
    ASSERT_NE(stored, nullptr);
    // The table hands out untyped storage, so the value is copied out as bytes.
    std::memcpy(&aux, stored, sizeof aux);
    EXPECT_EQ(aux, 0);
    EXPECT_EQ(lifetime().mArtifact.mAux, 0);
    // Written directly: no action.
    EXPECT_TRUE(mSetup.mLog.mLines.empty());
}

// A currency is seen when the lifetime set holds a nonzero value under attribute 259 and the hash
// of its full name, so an entry of 0.0 is not enough. A null actor and the level give false.
TEST_F(ProgressionFlagsTest, CurrencySeen)
{
    CPlayerInfo* info = Kiv::Gameplay::findChild<CPlayerInfo>(mSetup.mpHero);
    const uint32_t twelve = Kiv::Base::hashFnv1a("currency_was_seen_12");
    EXPECT_FALSE(PlayerInfo::hasSeenCurrency(mSetup.mpHero, 12));
    info->mLifetimeStats.setValue(259, twelve, 0.0f);
    EXPECT_FALSE(PlayerInfo::hasSeenCurrency(mSetup.mpHero, 12));
    info->mLifetimeStats.setValue(259, twelve, 1.0f);
    EXPECT_TRUE(PlayerInfo::hasSeenCurrency(mSetup.mpHero, 12));
    EXPECT_FALSE(PlayerInfo::hasSeenCurrency(mSetup.mpHero, 1));
    // The run set does not count.
    info->mRunStats.setValue(259, Kiv::Base::hashFnv1a("currency_was_seen_3"), 1.0f);
    EXPECT_FALSE(PlayerInfo::hasSeenCurrency(mSetup.mpHero, 3));
    EXPECT_FALSE(PlayerInfo::hasSeenCurrency(nullptr, 12));
    EXPECT_FALSE(PlayerInfo::hasSeenCurrency(mSetup.mWorld.mpLevel, 12));
}

TEST(AttributeSetPlainValue, SetsContextZero)
{
    AttributeSet stats;
    stats.setPlainValue(10, 1.0f);
    EXPECT_EQ(stats.getValue(10, 0), 1.0f);
    // The invalid attribute is ignored and adds no entry, so the count stays at 1.
    stats.setPlainValue(kInvalidAttribute, 1.0f);
    EXPECT_EQ(stats.entryCount(), 1u);
}

} // namespace
} // namespace Kiv::Solvane
