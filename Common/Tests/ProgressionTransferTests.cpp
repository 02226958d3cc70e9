/*
 * Checks how saved progress is put back onto a hero and captured from it again, mostly by matching
 * the text log of the actions that the test world records. A restore turns records into grants,
 * stats and inventories; items with unknown definitions are parked on the hero in
 * CInvalidUpgradeStorage, and a capture writes them back. The second fixture covers the decision
 * above that: whether a hero gets the host's run, a co-op entry's, a guest's found by uuid, or
 * none. Where actions are queued, the queue must be flushed before the log is read.
 */
#include "Common/Actions/GameActions.h"
#include "Common/Components/CInvalidUpgradeStorage.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "Testing/Scenarios/ProgressionSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <tuple>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::findChild;
using Kiv::Testing::ProgressionSetup;

// The tests need a second hero symbol that differs from the one of the fixture's own hero, to
// stand for a guest or for a mismatched save.
constexpr uint32_t kOtherHero = hashFnv1a("*Praxton*");

// Clears the singleton record and the remote lifetime cache around each test, since both outlive
// the world held in mSetup.
class ProgressionTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        *GameStateRecord::instance() = GameStateRecord();
        RemoteLifetimeCache::clear();
        ASSERT_TRUE(mSetup.ready());
        // Building the world may log lines of its own, so the log is emptied last and the tests
        // count from zero.
        mSetup.mLog.clear();
    }
    void TearDown() override
    {
        *GameStateRecord::instance() = GameStateRecord();
        RemoteLifetimeCache::clear();
    }

    // A null buff gives symbol 0, which the restore treats as an empty record. The definition is
    // hashed as it stands, so an unknown name is the way to make an entry that gets parked.
    static EnhancementRecord enhancement(const char* buff, const char* definition, int32_t level)
    {
        EnhancementRecord record;
        record.mBuffSymbol = buff ? hashFnv1a(buff) : 0;
        record.mEnhancementSymbol = hashFnv1a(definition);
        record.mLevel = level;
        return record;
    }
    // Creates the storage if the hero has none, so calling this changes the hero. A test that asks
    // whether storage exists must use findChild instead.
    CInvalidUpgradeStorage& parked(CActor* hero) { return *CInvalidUpgradeStorage::findOrCreate(hero); }
    CPlayerInfo& info(CActor* hero) { return *findChild<CPlayerInfo>(hero); }
    size_t count(const std::string& prefix) const { return mSetup.mLog.matching(prefix).size(); }

    ProgressionSetup mSetup;
};

// The middle record has no buff symbol and ends the list: the valid Stone entry behind it is
// neither granted nor parked. Upgrades behave differently and skip such a gap.
TEST_F(ProgressionTransferTest, EnhancementsStopAtTheFirstEmptyRecord)
{
    PlayerRunRecord run;
    run.mEnhancements.add(enhancement(ProgressionSetup::kEnhancementSwift, ProgressionSetup::kSwiftDefinition, 2));
    run.mEnhancements.add(enhancement(nullptr, ProgressionSetup::kStoneDefinition, 1));
    run.mEnhancements.add(enhancement(ProgressionSetup::kEnhancementStone, ProgressionSetup::kStoneDefinition, 1));
    ProgressionTransfer::restoreRun(mSetup.mpHero, run);
    const auto grants = mSetup.mLog.matching("ApplyBuff");
    ASSERT_EQ(grants.size(), 1u);
    // The saved level becomes the number of stacks in the grant.
    EXPECT_NE(grants[0].find("stacks 2"), std::string::npos);
    EXPECT_EQ(count("SetBuffVariable"), 1u);
    EXPECT_EQ(parked(mSetup.mpHero).mEnhancements.count(), 0u);
}

// The definition is unknown, so each entry that is processed ends up parked, and the parked count
// shows how far the loop went: 128 of 130.
TEST_F(ProgressionTransferTest, AtMost128EnhancementsAreRestored)
{
    PlayerRunRecord run;
    for (int i = 0; i < 130; ++i)
        run.mEnhancements.add(enhancement(ProgressionSetup::kEnhancementSwift, "EnhDef_Gone", 1));
    ProgressionTransfer::restoreRun(mSetup.mpHero, run);
    EXPECT_EQ(parked(mSetup.mpHero).mEnhancements.count(), 128u);
}

// A hero arrives bearing what its spawn gave it (as a lifetime buff keeps
// the partner powers on its hero), and its saved run, captured from a hero
// that bore the same, lists those powers at the stacks they had. The
// restore ends with the saved stacks, not with both added; a power under
// another record, or a second saved entry of one borne power, is granted.
TEST_F(ProgressionTransferTest, APowerTheHeroBearsIsRestoredToItsSavedStacks)
{
    const uint32_t swift = hashFnv1a(ProgressionSetup::kSwiftDefinition);
    const uint32_t stone = hashFnv1a(ProgressionSetup::kStoneDefinition);
    struct Case {
        const char* name;
        int32_t borne;       // stacks of Swift borne under `borneRecord`; 0: none
        uint32_t borneRecord;
        std::vector<int32_t> saved; // levels of saved Swift entries under its own record
        int32_t stacks;             // Swift's stacks after the restore
        size_t grants;              // grants through the rewards (each its own ApplyBuff line)
        size_t applies;             // ApplyBuff lines in all
    };
    // In the second row one stack is borne and three are saved, so a single ApplyBuff adds 2
    // without a grant. In the third row 2 borne against 1 saved stays at 2, as nothing is taken
    // away. In the last row the borne power answers the first saved entry and the second is
    // granted, making 2.
    const Case cases[] = {
        {"borne at the saved level", 1, swift, {1}, 1, 0, 0},
        {"borne below the saved level", 1, swift, {3}, 3, 0, 1},
        {"borne above the saved level", 2, swift, {1}, 2, 0, 0},
        {"not borne", 0, swift, {2}, 2, 1, 1},
        {"borne under another record", 1, stone, {1}, 2, 1, 1},
        {"two saved entries, one borne", 1, swift, {1, 1}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own hero under the case name, so stacks from an earlier row do not
        // count.
        CActor* hero = mSetup.addHero(kOtherHero, c.name);
        ASSERT_NE(hero, nullptr);
        if (c.borne > 0) {
            ASSERT_NE(mSetup.grant(hero, ProgressionSetup::kEnhancementSwift, c.borne, c.borneRecord), nullptr);
        }
        PlayerRunRecord run;
        for (int32_t level : c.saved) {
            EnhancementRecord record =
                enhancement(ProgressionSetup::kEnhancementSwift, ProgressionSetup::kSwiftDefinition, level);
            // A marker to follow through the restore. It has to be written for a power the hero
            // already bears as well, not just for granted ones.
            record.mAux = 7;
            run.mEnhancements.add(record);
        }
        // Giving the hero its borne stacks may log an ApplyBuff too, so the log is cleared between
        // that and the restore.
        mSetup.mLog.clear();
        ProgressionTransfer::restoreRun(hero, run);
        // Runs the actions still in the queue, so the log and the hero's stacks are final before
        // they are checked.
        Kiv::Gameplay::ActionQueue::flush();

        const auto applies = mSetup.mLog.matching("ApplyBuff");
        EXPECT_EQ(applies.size(), c.applies);
        // Of the rows above, just the one with 1 borne and 3 saved meets this condition: 3 minus 1
        // leaves 2 to add.
        if (c.grants == 0 && c.applies == 1) {
            EXPECT_NE(applies[0].find("stacks 2"), std::string::npos) << "only the missing stacks";
        }
        EXPECT_EQ(mSetup.mLog.matching("SetBuffVariable").size(), c.saved.size()) << "every entry keeps its aux";
        // Uses findChild rather than parked(), which would create the storage. No storage at all
        // is as good as an empty one.
        const auto* storage = findChild<CInvalidUpgradeStorage>(hero);
        EXPECT_TRUE(!storage || storage->mEnhancements.count() == 0) << "nothing is parked";

        // What the next save records: the restored stacks, once.
        std::vector<Kiv::Gameplay::CBuff*> buffs;
        // collectBuffs is given no hero, so it falls to captureRun to pick out the buffs that
        // belong to the hero under test.
        ProgressionTransfer::collectBuffs(ProgressionTransfer::kEnhancementBuffs, 256, buffs);
        PlayerRunRecord next;
        ProgressionTransfer::captureRun(hero, next, buffs.data(), uint32_t(buffs.size()));
        // Adds up the levels, because the stacks may be spread over several records, as when the
        // same power is borne under two definitions.
        int32_t stacks = 0;
        for (const EnhancementRecord& record : next.mEnhancements) {
            if (record.mBuffSymbol == hashFnv1a(ProgressionSetup::kEnhancementSwift)) {
                stacks += record.mLevel;
                EXPECT_EQ(record.mAux, 7);
            }
        }
        EXPECT_EQ(stacks, c.stacks);
    }
}

// The Guard entry with level 0 is skipped and the list goes on, so the later one with level 3 is
// still applied. The unknown upgrade is parked instead of lost.
TEST_F(ProgressionTransferTest, UpgradesSkipEmptyRecordsAndParkUnknownOnes)
{
    MetaRecord meta;
    meta.mUpgrades.add(UpgradeRecord(hashFnv1a(ProgressionSetup::kUpgradeMight), 2));
    meta.mUpgrades.add(UpgradeRecord(hashFnv1a(ProgressionSetup::kUpgradeGuard), 0));
    meta.mUpgrades.add(UpgradeRecord(hashFnv1a(ProgressionSetup::kUpgradeGuard), 3));
    meta.mUpgrades.add(UpgradeRecord(hashFnv1a("Upg_Gone"), 1));
    // The attribute write checked at the end has to come last: captureWorld reads heroes that have
    // attribute 44 set, so setting it earlier would let a half-restored hero be captured.
    ProgressionTransfer::restoreLifetime(mSetup.mpHero, meta);
    const auto applies = mSetup.mLog.matching("ApplyBuff");
    ASSERT_EQ(applies.size(), 2u);
    EXPECT_NE(applies[0].find("stacks 2"), std::string::npos);
    EXPECT_NE(applies[1].find("stacks 3"), std::string::npos);
    ASSERT_EQ(parked(mSetup.mpHero).mUpgrades.count(), 1u);
    EXPECT_EQ(parked(mSetup.mpHero).mUpgrades[0].mBuffSymbol, hashFnv1a("Upg_Gone"));
    // Last: the data-load attribute.
    EXPECT_EQ(mSetup.mLog.mLines.back(), "ModifyAttribute op 2 index 44 value 1");
}

// Symbols and levels are parallel lists, so dropping an invalid symbol must drop the level at the
// same index, or the later artifacts would take on the wrong levels.
TEST_F(ProgressionTransferTest, ArtifactInventoriesStayAligned)
{
    const uint32_t lantern = hashFnv1a(ProgressionSetup::kLanternDefinition);
    const uint32_t gone = hashFnv1a("ArtDef_Gone");
    const uint32_t extra = hashFnv1a("ArtDef_Extra");
    char lanternText[16];
    // The log prints symbols as eight hex digits, so the expected text is built the same way.
    std::snprintf(lanternText, sizeof lanternText, "%08x", lantern);
    struct Case {
        const char* name;
        std::vector<uint32_t> symbols;
        std::vector<uint8_t> levels;
        std::string sent;
        std::vector<std::pair<uint32_t, int32_t>> parked;
    };
    const std::string lanternAt = std::string("SetArtifactInventory ") + lanternText;
    // Row one has three symbols but two levels: the third has no partner and is neither sent nor
    // parked. In row two the lantern must keep level 5, not slide to the 2 of the entry before it.
    // In row four an empty inventory is still sent, and the parked items come in reverse of the
    // saved order.
    const Case cases[] = {
        {"three symbols, two levels", {lantern, gone, extra}, {4, 7}, lanternAt + ":4", {{gone, 7}}},
        {"invalid first, valid second", {gone, lantern, extra}, {2, 5}, lanternAt + ":5", {{gone, 2}}},
        {"all valid", {lantern}, {3}, lanternAt + ":3", {}},
        {"all invalid", {gone, extra}, {1, 2}, "SetArtifactInventory", {{extra, 2}, {gone, 1}}},
    };
    for (const Case& c : cases) {
        mSetup.mLog.clear();
        // A new hero for each row starts with empty parked storage, so the counts below belong to
        // this row.
        CActor* hero = mSetup.addHero(kOtherHero, c.name);
        ASSERT_NE(hero, nullptr);
        MetaRecord meta;
        for (uint32_t symbol : c.symbols)
            meta.mArtifactInventory.mSymbols.add(symbol);
        for (uint8_t level : c.levels)
            meta.mArtifactInventory.mLevels.add(level);
        ProgressionTransfer::restoreLifetime(hero, meta);
        // Comparing the full list checks the text and also that exactly one inventory action is
        // logged.
        EXPECT_EQ(mSetup.mLog.matching("SetArtifactInventory"), std::vector<std::string>{c.sent}) << c.name;
        const auto& artifacts = parked(hero).mArtifacts;
        // The count is asserted first, because the loop indexes the expected list by the parked
        // count.
        ASSERT_EQ(artifacts.count(), c.parked.size()) << c.name;
        for (uint32_t i = 0; i < artifacts.count(); ++i) {
            EXPECT_EQ(artifacts[i].mArtifactSymbol, c.parked[i].first) << c.name;
            EXPECT_EQ(artifacts[i].mLevel, c.parked[i].second) << c.name;
        }
    }
}

// An artifact is sent when its symbol has a definition and its level is above 0. Level 0, an
// unknown symbol and symbol 0 each prevent it.
TEST_F(ProgressionTransferTest, ChosenArtifactNeedsItsDefinitions)
{
    // The tuples in a braced list must share one type, which is why the zero symbol and the
    // expected counts are written with a u suffix.
    for (const auto& [symbol, level, sent] :
         {std::tuple{hashFnv1a(ProgressionSetup::kLanternDefinition), 1, 1u},
          std::tuple{hashFnv1a(ProgressionSetup::kLanternDefinition), 0, 0u}, std::tuple{hashFnv1a("ArtDef_Gone"), 2, 0u},
          std::tuple{0u, 2, 0u}}) {
        mSetup.mLog.clear();
        MetaRecord meta;
        meta.mArtifact.mArtifactSymbol = symbol;
        meta.mArtifact.mLevel = level;
        meta.mArtifact.mAux = 6;
        ProgressionTransfer::restoreLifetime(mSetup.mpHero, meta);
        EXPECT_EQ(count("SetChosenArtifact"), sent) << symbol << " " << level;
    }
    // The aux value is kept in the player info, apart from the action that chooses the artifact.
    EXPECT_EQ(info(mSetup.mpHero).mChosenArtifactAux, 6);
}

// The two cancelled buffs are the hero's own upgrade and artifact. The other hero's upgrade would
// make it three if the owner were not checked. A null hero leads to no action at all.
TEST_F(ProgressionTransferTest, LifetimeRestoreCancelsTheHerosUpgradesAndArtifact)
{
    mSetup.grant(mSetup.mpHero, ProgressionSetup::kUpgradeMight, 1);
    mSetup.grant(mSetup.mpHero, ProgressionSetup::kArtifactLantern, 1);
    CActor* other = mSetup.addHero(kOtherHero, "other");
    mSetup.grant(other, ProgressionSetup::kUpgradeGuard, 1);
    mSetup.mLog.clear();
    ProgressionTransfer::restoreLifetime(mSetup.mpHero, MetaRecord());
    EXPECT_EQ(count("CancelBuff"), 2u);
    mSetup.mLog.clear();
    ProgressionTransfer::restoreLifetime(nullptr, MetaRecord());
    EXPECT_TRUE(mSetup.mLog.mLines.empty());
}

TEST_F(ProgressionTransferTest, PlayClock)
{
    // saved is the stored run time in seconds, sinceStart how far the clock is moved, and frozen
    // an end time that replaces the running clock when it is set.
    struct Case {
        const char* name;
        int32_t saved;
        float sinceStart;
        float pauseStart; // relative to the start; -1: none
        float frozen;
        float expected;
    };
    // The pause row opens its pause 20 s into a run of 30 s, so the last 10 s do not count and 20
    // remain. In the frozen row the 30 s on the clock are ignored: 12 plus the saved 5 gives 17.
    const Case cases[] = {
        {"saved time plus the run", 120, 30.0f, -1.0f, 0.0f, 150.0f},
        {"a fresh run counts at least 0.01 s", 0, 0.004f, -1.0f, 0.0f, 0.01f},
        {"an open pause is taken off", 0, 30.0f, 20.0f, 0.0f, 20.0f},
        {"a frozen time wins", 5, 30.0f, -1.0f, 12.0f, 17.0f},
    };
    for (const Case& c : cases) {
        CActor* hero = mSetup.addHero(ProgressionSetup::kHeroSymbol, c.name);
        CPlayerInfo& player = info(hero);
        // With no saved time the keyed field is left out altogether, so these rows also cover a
        // hero without it.
        if (c.saved)
            player.setKeyedField(kPlayerInfoField_RunTime, c.saved);
        // The join time has to be taken before the clock advances, since the run's length is
        // measured from it.
        player.mJoinTime = PlayerInfo::realTime();
        player.mExcludedSince = c.pauseStart;
        player.mMatchEndTime = c.frozen;
        ProgressionSetup::advance(c.sinceStart);
        PlayerRunRecord run;
        // A null list with count 0 is valid here: the statistics are captured without any
        // enhancement buffs.
        ProgressionTransfer::captureRun(hero, run, nullptr, 0);
        EXPECT_NEAR(run.mStats.getValue(ProgressionTransfer::kTimeInGame, 0), c.expected, 1e-3f) << c.name;
        // The pause stays open from now.
        if (c.pauseStart >= 0.0f) {
            // In the pause row the mark moves from 20 to 30, the moment of the capture measured
            // from the join time.
            EXPECT_NEAR(player.mExcludedSince, PlayerInfo::realTime() - player.mJoinTime, 1e-3f) << c.name;
        }
    }
}

// Values are cut towards zero, so -3.9 becomes -3 and not -4. NaN becomes 0 and values out of
// range go to the nearest limit; a bare cast of those would be undefined behaviour in C++.
TEST_F(ProgressionTransferTest, KeyedFieldsTruncateAndClamp)
{
    struct Case {
        float value;
        int32_t stored;
    };
    const Case cases[] = {{150.7f, 150},
                          {-3.9f, -3},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {1e12f, std::numeric_limits<int32_t>::max()},
                          {-1e12f, std::numeric_limits<int32_t>::min()}};
    for (const Case& c : cases) {
        // Executed directly, so no flush is needed. The same key is used each time, so the five
        // values occupy one field.
        ActionSetPlayerInfoField(mSetup.mpHero, ActionSetPlayerInfoField::kKeyedField, 0x1234, c.value).execute(false);
        const int32_t* stored = info(mSetup.mpHero).keyedField(0x1234);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(*stored, c.stored) << c.value;
    }
    // Eight fields at most.
    for (uint32_t key = 1; key <= 9; ++key)
        ActionSetPlayerInfoField(mSetup.mpHero, ActionSetPlayerInfoField::kKeyedField, key, 1.0f).execute(false);
    // Key 0x1234 from the loop above already takes one of the eight places, so keys 1 to 7 fit and
    // 8 is refused without disturbing the others.
    EXPECT_NE(info(mSetup.mpHero).keyedField(7), nullptr);
    EXPECT_EQ(info(mSetup.mpHero).keyedField(8), nullptr);
}

// Items that could not be restored must survive the next save. The capture writes the live
// upgrades first and adds the parked ones after them.
TEST_F(ProgressionTransferTest, CaptureWritesParkedItemsBack)
{
    CActor* hero = mSetup.mpHero;
    CInvalidUpgradeStorage::addUpgrade(hero, UpgradeRecord(0x77, 2));
    ArtifactRecord artifact;
    artifact.mArtifactSymbol = 0x88;
    // Inventory levels are stored as bytes, so 0x105 comes back as its low byte, 0x05.
    artifact.mLevel = 0x105;
    CInvalidUpgradeStorage::addArtifact(hero, artifact);
    mSetup.grant(hero, ProgressionSetup::kUpgradeMight, 4);
    std::vector<Kiv::Gameplay::CBuff*> upgrades;
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kUpgradeBuffs, 256, upgrades);
    MetaRecord meta;
    // No artifact buffs are passed in, so the one inventory entry expected below is the parked
    // artifact.
    ProgressionTransfer::captureLifetime(hero, meta, upgrades.data(), uint32_t(upgrades.size()), nullptr, 0);
    ASSERT_EQ(meta.mUpgrades.count(), 2u);
    EXPECT_EQ(meta.mUpgrades[0].mBuffSymbol, hashFnv1a(ProgressionSetup::kUpgradeMight));
    EXPECT_EQ(meta.mUpgrades[0].mLevel, 4);
    EXPECT_EQ(meta.mUpgrades[1].mBuffSymbol, 0x77u);
    ASSERT_EQ(meta.mArtifactInventory.mSymbols.count(), 1u);
    EXPECT_EQ(meta.mArtifactInventory.mLevels[0], 0x05);
}

// ---------------------------------------------------------------- restorePlayer

class RestorePlayerTest : public ProgressionTransferTest {
protected:
    // An index other than -1 is what makes the run count as in progress. The run holds one
    // statistic and the lifetime three, so the number of logged lines tells whether each part was
    // restored. The hero argument decides whether the saved run matches the hero that asks for it.
    GameStateRecord runInProgress(uint32_t hero)
    {
        GameStateRecord state;
        state.mLevel.mCurrentRoomSequenceIndex = 2;
        state.mRun.mHero = hero;
        state.mRun.mStats.setValue(2, 0, 40.0f);
        state.mLifetime.mStats.setValue(18, 0, 6.0f);
        state.mLifetime.mStats.setValue(300, 0, 2.0f);
        state.mLifetime.mStats.setValue(5, 0, 1.0f);
        state.mLifetime.mUpgrades.add(UpgradeRecord(hashFnv1a(ProgressionSetup::kUpgradeMight), 1));
        state.mLifetime.mArtifactInventory.add(hashFnv1a(ProgressionSetup::kLanternDefinition), 2);
        return state;
    }
    // The caller's state is passed by reference, because restorePlayer also edits it and several
    // tests check those edits. The flush brings the queued actions into the log.
    void restore(CActor* hero, GameStateRecord& state)
    {
        Kiv::Gameplay::WeakHandle handle(hero);
        ProgressionTransfer::restorePlayer(handle, state);
        Kiv::Gameplay::ActionQueue::flush();
    }
    // Scope 0 lines are run statistics and scope 1 lines lifetime ones. Zero here means that no
    // run was restored.
    size_t runStats() const { return count("SetPlayerStatField scope 0"); }
};

// Without authority the saved run is applied although it names another hero. The next test has the
// same mismatch on the authority and gets the opposite result.
TEST_F(RestorePlayerTest, HostOnAClientRestoresTheRunWhateverTheHero)
{
    mSetup.mWorld.mbAuthority = false;
    mSetup.mWorld.addSession();
    GameStateRecord state = runInProgress(kOtherHero);
    restore(mSetup.mpHero, state);
    EXPECT_EQ(runStats(), 1u);
    EXPECT_EQ(count("SendBuffEvent"), 0u);
}

TEST_F(RestorePlayerTest, HostOnTheAuthorityWithAnotherHeroLosesTheRun)
{
    GameStateRecord state = runInProgress(kOtherHero);
    restore(mSetup.mpHero, state);
    EXPECT_EQ(runStats(), 0u);
    // The run is not merely skipped but cleared in the state, so a later restore from this state
    // cannot bring it back.
    EXPECT_EQ(state.mRun.mHero, 0u);
    EXPECT_EQ(count("SendBuffEvent 54e85f74"), 1u);
}

// The saved run belongs to another hero, but the co-op entry for this one is valid. Its run
// replaces mRun, so stat 3 with value 8 is applied and the old stat 2 with value 40 is not.
TEST_F(RestorePlayerTest, HostWithAValidCoopEntryTakesItsRun)
{
    GameStateRecord state = runInProgress(kOtherHero);
    RunHashRecord& entry = state.mCoop[ProgressionSetup::kHeroSymbol];
    entry.mHash = ProgressionSetup::kHeroSymbol;
    entry.mValid = 1;
    entry.mRun.mHero = ProgressionSetup::kHeroSymbol;
    entry.mRun.mStats.setValue(3, 0, 8.0f);
    restore(mSetup.mpHero, state);
    EXPECT_EQ(mSetup.mLog.matching("SetPlayerStatField scope 0"),
              std::vector<std::string>{"SetPlayerStatField scope 0 id 3 key 00000000 value 8"});
    EXPECT_EQ(state.mRun.mHero, ProgressionSetup::kHeroSymbol);
}

TEST_F(RestorePlayerTest, FreshHostClearsEveryRun)
{
    GameStateRecord state = runInProgress(ProgressionSetup::kHeroSymbol);
    // With index -1 the run is dropped even though its hero matches, and guests and co-op runs are
    // cleared along with it.
    state.mLevel.mCurrentRoomSequenceIndex = -1;
    state.mGuests["g"].mUuid = "g";
    state.mCoop[5].mValid = 1;
    state.mCoop[5].mRun.mHero = 5;
    restore(mSetup.mpHero, state);
    EXPECT_EQ(runStats(), 0u);
    // The lifetime is still restored: its statistics 18, 300 and 5 give three lines.
    EXPECT_EQ(count("SetPlayerStatField scope 1"), 3u);
    EXPECT_TRUE(state.mGuests.empty());
    EXPECT_EQ(state.mCoop[5].mValid, 0);
    EXPECT_EQ(state.mCoop[5].mRun.mHero, 0u);
    EXPECT_EQ(count("SendBuffEvent 54e85f74"), 1u);
}

// No entry exists for this hero yet, so one is created and marked valid. It takes over the host's
// upgrades, artifact inventory and shared statistics, but no run.
TEST_F(RestorePlayerTest, FirstCoopArrivalGetsTheHostsShares)
{
    CActor* guest = mSetup.addHero(kOtherHero, "guest");
    GameStateRecord state = runInProgress(ProgressionSetup::kHeroSymbol);
    restore(guest, state);
    // Asserted before the lookup, since operator[] would quietly create the entry the test is
    // looking for.
    ASSERT_EQ(state.mCoop.count(kOtherHero), 1u);
    const RunHashRecord& entry = state.mCoop[kOtherHero];
    EXPECT_EQ(entry.mValid, 1);
    EXPECT_EQ(entry.mHash, kOtherHero);
    EXPECT_EQ(entry.mLifetime.mUpgrades.count(), 1u);
    EXPECT_EQ(entry.mLifetime.mArtifactInventory.mSymbols.count(), 1u);
    EXPECT_EQ(entry.mLifetime.mStats.getValue(18, 0), 6.0f);
    EXPECT_EQ(entry.mLifetime.mStats.getValue(300, 0), 2.0f);
    // Not one of the ten shared statistics.
    EXPECT_EQ(entry.mLifetime.mStats.getValue(5, 0), 0.0f);
    EXPECT_EQ(runStats(), 0u);
    EXPECT_EQ(count("SendBuffEvent 54e85f74"), 1u);
}

// The entry stays valid and its lifetime is applied, but its run is emptied because the index is
// -1. When the host itself starts fresh, entries are marked invalid instead.
TEST_F(RestorePlayerTest, ValidCoopEntryAtTheStartOfARunGetsAnEmptyRun)
{
    CActor* guest = mSetup.addHero(kOtherHero, "guest");
    GameStateRecord state = runInProgress(ProgressionSetup::kHeroSymbol);
    state.mLevel.mCurrentRoomSequenceIndex = -1;
    RunHashRecord& entry = state.mCoop[kOtherHero];
    entry.mHash = kOtherHero;
    entry.mValid = 1;
    entry.mRun.mHero = kOtherHero;
    entry.mRun.mStats.setValue(3, 0, 8.0f);
    entry.mLifetime.mStats.setValue(7, 0, 1.0f);
    restore(guest, state);
    EXPECT_EQ(runStats(), 0u);
    EXPECT_EQ(count("SetPlayerStatField scope 1 id 7"), 1u);
    EXPECT_EQ(state.mCoop[kOtherHero].mRun.mHero, 0u);
    EXPECT_EQ(state.mCoop[kOtherHero].mValid, 1);
}

TEST_F(RestorePlayerTest, ValidCoopEntryMidRunRestoresItsRun)
{
    CActor* guest = mSetup.addHero(kOtherHero, "guest");
    GameStateRecord state = runInProgress(ProgressionSetup::kHeroSymbol);
    RunHashRecord& entry = state.mCoop[kOtherHero];
    // Neither the hash nor the run's hero is filled in: the map key and the valid flag are enough
    // for the run to be restored.
    entry.mValid = 1;
    entry.mRun.mStats.setValue(3, 0, 8.0f);
    restore(guest, state);
    EXPECT_EQ(runStats(), 1u);
    EXPECT_EQ(count("SendBuffEvent"), 0u);
}

TEST_F(RestorePlayerTest, GuestsOnAClientByUuid)
{
    struct Case {
        const char* name;
        uint32_t savedHero;
        int32_t index;
        size_t runStats;
        bool kept;
    };
    // The run is restored when the saved hero matches and a run is in progress. If either fails,
    // the guest's record is also removed from the state.
    const Case cases[] = {
        {"same hero mid-run", kOtherHero, 2, 1, true},
        {"another hero", ProgressionSetup::kHeroSymbol, 2, 0, false},
        {"fresh run", kOtherHero, -1, 0, false},
    };
    // Set once before the loop, so all three rows run without authority.
    mSetup.mWorld.mbAuthority = false;
    mSetup.mWorld.addSession();
    for (const Case& c : cases) {
        mSetup.mLog.clear();
        CActor* guest = mSetup.addHero(kOtherHero, c.name);
        // The state's own lifetime stays empty, so the stat 9 line expected in each row can come
        // from this cache alone, whatever happens to the run.
        RemoteLifetimeCache::entry(c.name).mStats.setValue(9, 0, 2.0f);
        GameStateRecord state;
        state.mLevel.mCurrentRoomSequenceIndex = c.index;
        RunIdRecord& saved = state.mGuests[c.name];
        saved.mUuid = c.name;
        saved.mRun.mHero = c.savedHero;
        saved.mRun.mStats.setValue(3, 0, 8.0f);
        restore(guest, state);
        EXPECT_EQ(runStats(), c.runStats) << c.name;
        // Uses count, which does not insert, so asking about a removed guest leaves the map as it
        // is.
        EXPECT_EQ(state.mGuests.count(c.name), c.kept ? 1u : 0u) << c.name;
        EXPECT_EQ(count("SetPlayerStatField scope 1 id 9"), 1u) << c.name;
    }
}

TEST_F(RestorePlayerTest, EmptyStateCallbackRestoresNothingButTheLifetime)
{
    Kiv::Gameplay::LevelLogicRunContext context;
    // The callback finds its hero through the context's first actor argument; there is no other
    // link to the player.
    context.mArgs.mActorA.set(mSetup.mpHero);
    onRestorePlayerFromEmptyState(context);
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(runStats(), 0u);
    // Even with nothing saved the hero gets attribute 44, without which captureWorld would leave
    // it out.
    EXPECT_EQ(count("ModifyAttribute op 2 index 44"), 1u);
    EXPECT_EQ(count("SendBuffEvent 54e85f74"), 1u);
    mSetup.mLog.clear();
    // A context without an actor must end quietly, with no action logged.
    Kiv::Gameplay::LevelLogicRunContext empty;
    onRestorePlayerProgression(empty);
    EXPECT_TRUE(mSetup.mLog.mLines.empty());
}

} // namespace
} // namespace Kiv::Solvane
