/*
 * Checks how the saved game state is reset, assigned, captured from a level and applied back to
 * it, how shimmering codes are remapped, and which events are published. The fixture tests mostly
 * fill a GameStateRecord or the level's variables, call ProgressionStore, and then read the
 * singleton record, the chapter plan, the response manager or the level variables. The singleton
 * and the plan outlive a single test, so the fixture blanks both before and after. The event tests
 * register plain functions that leave their arguments in globals.
 */
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/ProgressionRecords.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/SaveFileFixtures.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "Testing/Scenarios/ProgressionSetup.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Solvane::Testing::recordText;
using Kiv::Testing::ProgressionSetup;

// Compares whole lines, not substrings, so a changed number or field order in the trace makes the
// search fail.
bool hasLine(const Kiv::Testing::ScenarioTrace& trace, const std::string& line)
{
    const auto& lines = trace.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Owns a fresh test world per test. The singleton record and the chapter plan live outside it, so
// they are cleared on both sides: a test neither inherits state nor leaves any to the plain TEST
// cases.
class ProgressionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        *GameStateRecord::instance() = GameStateRecord();
        GameStatics::chapterPlan().mRooms.clear();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a world that
        // did not come up.
        ASSERT_TRUE(mSetup.ready());
    }
    void TearDown() override
    {
        *GameStateRecord::instance() = GameStateRecord();
        GameStatics::chapterPlan().mRooms.clear();
    }
    void setLevelFloat(uint32_t key, float value)
    {
        // Writes straight into the test level's variable table, the one the tests later read
        // through LevelVariables.
        Kiv::Gameplay::ScriptVariables::applyToTable(&mSetup.mWorld.mpLevel->mVariables, 1, key, value);
    }
    GameStateRecord& store() { return *GameStateRecord::instance(); }

    ProgressionSetup mSetup;
};

// ---------------------------------------------------------------- main road

TEST(ProgressionMainRoad, CaptureSaveReloadApplyAndRestore)
{
    Kiv::Testing::ScenarioTrace trace;
    // The whole scenario runs here and reports through the trace. What follows inspects the text
    // afterwards.
    Kiv::Testing::runProgression(trace);
    // Each line is looked up on its own, so this list does not check order. The 150 of the
    // captured run comes back in the stat with id 16, the player info field and the keyed run
    // time.
    for (const char* line : {
             "save file valid 1",
             "loaded-state events 1",
             // Saved 120 plus a run started 30 s before.
             "captured run: hero 0cc68b27 health 70 stats 3 enhancements 2 time_in_game 150",
             "code 19 cleared 1, bit 0 kept 1, moved to a free code 1, same bit activated 1",
             "plan rooms 3, room 1 shimmering code is the moved code 1",
             "action ModifyAttribute op 2 index 0 value 70",
             "action SetPlayerStatField scope 0 id 2 key 00000000 value 40",
             "action SetPlayerStatField scope 0 id 11 key 22391967 value 3",
             "action SetPlayerStatField scope 0 id 16 key 00000000 value 150",
             "action SetPlayerStatField scope 1 id 18 key 00000000 value 5",
             "action SetPlayerInfoField kind 3 key f53cc8ab value 150",
             "keyed run time 150",
             "parked enhancements 1",
             "ftue 7, save actions 1",
             "narrative byte 5 40",
             "narrative byte 5 after clear 00",
         })
        EXPECT_TRUE(hasLine(trace, line)) << line;
    // The grants in list order, and the enhancement without a definition
    // written back last.
    std::vector<std::string> grants;
    // The rfind call with position 0 is a prefix test. ApplyBuff lines with key 00000000 are left
    // out, and two must remain.
    for (const std::string& line : trace.lines())
        if (line.rfind("action ApplyBuff", 0) == 0 && line.find("key 00000000") == std::string::npos)
            grants.push_back(line);
    ASSERT_EQ(grants.size(), 2u);
    const auto& lines = trace.lines();
    ASSERT_FALSE(lines.empty());
    // The position is counted from the end of the trace, so adding or removing a closing line in
    // the scenario shifts this check.
    EXPECT_EQ(lines[lines.size() - 4], "next capture enhancement 8345af6d level 1");
}

// ---------------------------------------------------------------- reset and assign

GameStateRecord stateWithPlayers()
{
    // Puts a recognisable value into each part: level, host run, host lifetime, one guest and one
    // co-op entry. Stat 18 is 4 for the host and 2 for the co-op player, so the two lifetimes
    // cannot be confused.
    GameStateRecord state;
    state.mLevel.mCurrentRoomSequenceIndex = 3;
    state.mRun.mHero = 7;
    state.mRun.mStats.setValue(2, 0, 9.0f);
    state.mLifetime.mFtue = 3;
    state.mLifetime.mStats.setValue(18, 0, 4.0f);
    state.mGuests["g1"].mUuid = "g1";
    RunHashRecord& coop = state.mCoop[0xA];
    coop.mHash = 0xA;
    coop.mValid = 1;
    coop.mRun.mHero = 0xA;
    coop.mLifetime.mFtue = 1;
    coop.mLifetime.mStats.setValue(18, 0, 2.0f);
    return state;
}

// Resetting a default record must change nothing, which ties the defaults in the constructor to
// the values that reset writes.
TEST(GameStateReset, FreshStateIsUnchangedByResetZero)
{
    GameStateRecord fresh;
    const std::string before = recordText(fresh);
    fresh.reset(0);
    EXPECT_EQ(recordText(fresh), before);
    // This test has no fixture, so it relies on the singleton still being blank, as TearDown
    // leaves it.
    EXPECT_EQ(recordText(*GameStateRecord::instance()), before);
}

// Runs, guests and the level side go under both flags. Lifetimes stay with flag 0 and are cleared
// with flag 1, for the host and the co-op entry alike.
TEST(GameStateReset, FlagDecidesWhetherLifetimesGo)
{
    struct Case {
        int32_t flag;
        int32_t ftue;
        float coopStat;
    };
    // Flag 0 keeps the values of stateWithPlayers, ftue 3 and co-op stat 2. Flag 1 brings both to
    // 0.
    for (const Case& c : {Case{0, 3, 2.0f}, Case{1, 0, 0.0f}}) {
        GameStateRecord state = stateWithPlayers();
        state.reset(c.flag);
        EXPECT_EQ(state.mLevel.mCurrentRoomSequenceIndex, -1) << c.flag;
        EXPECT_EQ(state.mRun.mHero, 0u);
        EXPECT_EQ(state.mRun.mStats.entryCount(), 0u);
        EXPECT_TRUE(state.mGuests.empty());
        // The co-op entry itself stays in the map, marked invalid and without a run, because its
        // lifetime has to survive flag 0.
        ASSERT_EQ(state.mCoop.size(), 1u);
        EXPECT_EQ(state.mCoop[0xA].mValid, 0);
        EXPECT_EQ(state.mCoop[0xA].mRun.mHero, 0u);
        EXPECT_EQ(state.mLifetime.mFtue, c.ftue) << c.flag;
        EXPECT_EQ(state.mCoop[0xA].mLifetime.mStats.getValue(18, 0), c.coopStat) << c.flag;
    }
}

// Covers the two fates of a co-op entry: 0xA is in both states and is overwritten, while 0xB
// exists just in the destination, where it loses its run and validity but keeps its lifetime.
TEST(GameStateAssign, CoopEntriesAndGuests)
{
    GameStateRecord destination = stateWithPlayers();
    RunHashRecord& b = destination.mCoop[0xB];
    b.mHash = 0xB;
    b.mValid = 1;
    b.mRun.mHero = 0xB;
    b.mLifetime.mFtue = 5;
    // Makes the destination's hero differ from the source's 0xA, otherwise the check below would
    // pass without any copy.
    destination.mCoop[0xA].mRun.mHero = 0x99;

    GameStateRecord source;
    RunHashRecord& a = source.mCoop[0xA];
    a.mHash = 0xA;
    a.mValid = 1;
    a.mRun.mHero = 0xA;
    a.mLifetime.mFtue = 6;
    destination.assign(source);

    EXPECT_EQ(destination.mCoop[0xA].mRun.mHero, 0xAu);
    EXPECT_EQ(destination.mCoop[0xA].mValid, 1);
    EXPECT_EQ(destination.mCoop[0xA].mLifetime.mFtue, 6);
    // Nothing in the source matches 0xB, so its run is emptied and it turns invalid, yet ftue 5
    // remains.
    EXPECT_EQ(destination.mCoop[0xB].mRun.mHero, 0u);
    EXPECT_EQ(destination.mCoop[0xB].mValid, 0);
    EXPECT_EQ(destination.mCoop[0xB].mLifetime.mFtue, 5);
    // The source has no guests: none remain.
    EXPECT_TRUE(destination.mGuests.empty());
}

TEST(GameStateAssign, GuestsAreCopiedUnderTheirUuid)
{
    GameStateRecord source;
    source.mGuests["u2"].mUuid = "u2";
    source.mGuests["u2"].mRun.mHero = 12;
    GameStateRecord destination = stateWithPlayers();
    destination.assign(source);
    // The size is asserted before the lookups, since operator[] would insert a missing guest. A
    // size of 1 also shows that g1 from the destination was replaced, not merged.
    ASSERT_EQ(destination.mGuests.size(), 1u);
    EXPECT_EQ(destination.mGuests["u2"].mUuid, "u2");
    EXPECT_EQ(destination.mGuests["u2"].mRun.mHero, 12u);
}

// ---------------------------------------------------------------- capture and apply

TEST_F(ProgressionStoreTest, RoomElementsStopAtTypeZeroAndAtTwentyFour)
{
    // zeroAt is the index of the element whose type is set to 0, or -1 for none. rooms is the
    // expected length of the plan.
    struct Case {
        uint32_t elements;
        int32_t zeroAt;
        size_t rooms;
    };
    // With 3 elements and type 0 at index 2, two rooms arrive; 30 elements are cut to 24. The plan
    // is not cleared between cases, so the last one, expecting 0 after 5, also shows that an apply
    // replaces the earlier rooms.
    for (const Case& c : {Case{3, 2, 2}, Case{30, -1, 24}, Case{5, -1, 5}, Case{4, 0, 0}}) {
        GameStateRecord state;
        RoomRecord room;
        room.mRoomType = 2;
        state.mLevel.resizeRoomElements(c.elements, room);
        if (c.zeroAt >= 0)
            state.mLevel.mRoomSequenceElements[uint32_t(c.zeroAt)].mRoomType = 0;
        ProgressionStore::applyToWorld(state);
        EXPECT_EQ(GameStatics::chapterPlan().mRooms.size(), c.rooms) << c.elements << " " << c.zeroAt;
    }
}

TEST_F(ProgressionStoreTest, ArenaKindsCaptureNothing)
{
    for (int32_t kind : {8, 10, 11, 12, 1, 0}) {
        // Blanks the record for each kind, so a name captured under one kind cannot be taken for
        // the result of the next.
        store() = GameStateRecord();
        mSetup.mWorld.setModeI32(GameModeLayout::kModeKind, kind);
        ProgressionStore::captureLevelState();
        // The comparison fits the kinds in this list. Kind 9 is not covered here, so do not read
        // the test as a statement about it.
        const bool arena = kind >= 8;
        EXPECT_EQ(store().mLevel.mLevelName, arena ? "" : "Sewers_Level") << kind;
        // Unset variables read 0.
        EXPECT_EQ(store().mLevel.mSaveCompatibility, arena ? -1 : 0) << kind;
    }
}

// The level holds 1, 2, 3 at capture and is then moved to 7, 8, 9. After the apply it reads 7, 8,
// 3: the record stores Y as well, but just Z is written back.
TEST_F(ProgressionStoreTest, CaptureThenApplyRestoresOnlyTheSlainZ)
{
    setLevelFloat(RogueVar_LastSlainEnemyX, 1.0f);
    setLevelFloat(RogueVar_LastSlainEnemyY, 2.0f);
    setLevelFloat(RogueVar_LastSlainEnemyZ, 3.0f);
    ProgressionStore::captureLevelState();
    EXPECT_EQ(store().mLevel.mSlainEnemyPos.y, 2.0f);
    setLevelFloat(RogueVar_LastSlainEnemyX, 7.0f);
    setLevelFloat(RogueVar_LastSlainEnemyY, 8.0f);
    setLevelFloat(RogueVar_LastSlainEnemyZ, 9.0f);
    GameStateRecord copy = store();
    ProgressionStore::applyToWorld(copy);
    EXPECT_EQ(LevelVariables::getFloat(RogueVar_LastSlainEnemyX, 0.0f), 7.0f);
    EXPECT_EQ(LevelVariables::getFloat(RogueVar_LastSlainEnemyY, 0.0f), 8.0f);
    EXPECT_EQ(LevelVariables::getFloat(RogueVar_LastSlainEnemyZ, 0.0f), 3.0f);
}

// On a key that both sides know, the manager wins: it holds 5, the record says 9, and 5 stays. The
// unknown key is added with the record's 4.
TEST_F(ProgressionStoreTest, AHeldFactKeepsTheManagersValue)
{
    constexpr uint32_t kHeld = 0x1111;
    constexpr uint32_t kNew = 0x2222;
    mSetup.mpResponses->rememberInt(kHeld, 5);
    GameStateRecord state;
    state.mLifetime.mNarrative.mFacts.add(kHeld, 9);
    state.mLifetime.mNarrative.mFacts.add(kNew, 4);
    state.mLifetime.mNarrative.mNumericFacts.add(0x3333u, 1.5f);
    state.mLifetime.mNarrative.mActiveInteractions.add(0x4444u);
    ProgressionStore::applyToWorld(state);
    int32_t held = 0;
    int32_t added = 0;
    for (const Kiv::Gameplay::RememberedFact& fact : mSetup.mpResponses->memory()) {
        if (fact.mKey == kHeld)
            held = int32_t(fact.mValue);
        if (fact.mKey == kNew)
            added = int32_t(fact.mValue);
    }
    EXPECT_EQ(held, 5);
    EXPECT_EQ(added, 4);
    // The three are the held fact, the new one and the numeric one. The active interaction goes to
    // the history instead of the memory.
    EXPECT_EQ(mSetup.mpResponses->memory().size(), 3u);
    EXPECT_EQ(mSetup.mpResponses->history().available(), std::vector<uint32_t>{0x4444u});
}

// Modes 0 and 1 switch story mode on; 2, 3 and the negative mode switch it off.
TEST_F(ProgressionStoreTest, StoryModeFromTheDifficulty)
{
    for (const auto& [mode, expected] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 0}, std::pair{3, 0},
                                         std::pair{-1, 0}}) {
        DifficultyRecord difficulty;
        difficulty.mDifficultyMode = mode;
        ProgressionStore::setStoryModeVariable(difficulty);
        // The fallback -5 equals neither expected value, so a variable that was not written cannot
        // pass as 0.
        EXPECT_EQ(LevelVariables::getInt(kScriptVar_StoryMode_IsActive, -5), expected) << mode;
    }
}

TEST_F(ProgressionStoreTest, CaptureWorldReadsLoadedHeroesOnly)
{
    using Kiv::Gameplay::findChild;
    constexpr uint32_t kRemoteHero = Kiv::Base::hashFnv1a("*Praxton*");
    Kiv::Gameplay::CActor* host = mSetup.mpHero;
    // Both remote players use the same hero symbol, so their cached lifetimes can be told apart by
    // uuid alone.
    Kiv::Gameplay::CActor* remote = mSetup.addHero(kRemoteHero, "remote-uuid");
    Kiv::Gameplay::CActor* unloaded = mSetup.addHero(kRemoteHero, "unloaded-uuid");
    // Attribute 44 at 1 marks a hero as loaded. The third hero does not get it, and its stat of 9
    // must therefore not reach the cache.
    findChild<Kiv::Gameplay::CAttributeSet>(host)->setBase(44, 1.0f);
    findChild<Kiv::Gameplay::CAttributeSet>(remote)->setBase(44, 1.0f);
    findChild<CPlayerInfo>(host)->mRunStats.setValue(2, 0, 11.0f);
    findChild<CPlayerInfo>(remote)->mLifetimeStats.setValue(18, 0, 3.0f);
    findChild<CPlayerInfo>(unloaded)->mLifetimeStats.setValue(18, 0, 9.0f);
    mSetup.grant(host, ProgressionSetup::kUpgradeMight, 2);
    mSetup.grant(remote, ProgressionSetup::kUpgradeGuard, 1);
    mSetup.mWorld.setLevelInt(kRogueVar_CurrentRoom, 6);

    // No player count: the level side is not captured.
    ProgressionStore::captureWorld();
    // The room variable already holds 6, but the record keeps its default -1 until a player count
    // is set. The player side is captured regardless.
    EXPECT_EQ(store().mLevel.mCurrentRoom, -1);
    EXPECT_EQ(store().mRun.mHero, ProgressionSetup::kHeroSymbol);
    EXPECT_EQ(store().mRun.mStats.getValue(2, 0), 11.0f);
    ASSERT_EQ(store().mLifetime.mUpgrades.count(), 1u);
    EXPECT_EQ(store().mLifetime.mUpgrades[0].mBuffSymbol, Kiv::Base::hashFnv1a(ProgressionSetup::kUpgradeMight));
    // The host's run is stored twice, in mRun and in the co-op entry under its hero symbol.
    ASSERT_EQ(store().mCoop.count(ProgressionSetup::kHeroSymbol), 1u);
    EXPECT_EQ(store().mCoop[ProgressionSetup::kHeroSymbol].mRun.mStats.getValue(2, 0), 11.0f);
    const MetaRecord& remoteLifetime = RemoteLifetimeCache::entry("remote-uuid");
    EXPECT_EQ(remoteLifetime.mStats.getValue(18, 0), 3.0f);
    ASSERT_EQ(remoteLifetime.mUpgrades.count(), 1u);
    EXPECT_EQ(remoteLifetime.mUpgrades[0].mBuffSymbol, Kiv::Base::hashFnv1a(ProgressionSetup::kUpgradeGuard));
    EXPECT_EQ(RemoteLifetimeCache::entry("unloaded-uuid").mStats.entryCount(), 0u);

    mSetup.mWorld.setLevelInt(RogueVar_CurrentPlayerCount, 1);
    ProgressionStore::captureWorld();
    EXPECT_EQ(store().mLevel.mCurrentRoom, 6);
    // The remote cache is not part of this fixture's cleanup, so the test empties it itself.
    RemoteLifetimeCache::clear();
}

// ---------------------------------------------------------------- shimmering codes

struct MigrationCase {
    const char* name;
    uint32_t consumed;
    uint32_t activated;
};

TEST_F(ProgressionStoreTest, UnknownCodesMoveToFreeCodes)
{
    GameStateRecord state;
    // 0x00080001 is bit 19 plus bit 0. Code 19 is not a known one and has to move; bit 0 has to
    // stay.
    state.mLevel.mHasConsumed = 0x00080001;
    state.mLevel.mHasActivated = 0x00080000;
    RoomRecord room;
    room.mRoomType = 1;
    state.mLevel.resizeRoomElements(2, room);
    // One element carries code 19 as a room code and the other as a portal code. Both must follow
    // the bit to the same new code.
    state.mLevel.mRoomSequenceElements[0].mRoomIfShimmering = 19;
    state.mLevel.mRoomSequenceElements[1].mPortalIfShimmering = 19;
    ProgressionStore::applyToWorld(state);
    const RunRecord& level = store().mLevel;
    const uint32_t consumed = uint32_t(level.mHasConsumed);
    // Still two bits: the move clears bit 19 and sets one other, so no code is lost or gained.
    ASSERT_EQ(__builtin_popcount(consumed), 2);
    EXPECT_EQ(consumed & 1u, 1u);
    int32_t moved = 0;
    for (int32_t code : ShimmeringPortals::kFreeModifierCodes)
        if ((consumed >> code) & 1u)
            moved = code;
    // Zero means that no free code was found set. Stopping here keeps the shifts and lookups below
    // from using it as a code.
    ASSERT_NE(moved, 0);
    EXPECT_EQ(uint32_t(level.mHasActivated), 1u << moved);
    EXPECT_EQ(level.mRoomSequenceElements[0].mRoomIfShimmering, moved);
    EXPECT_EQ(level.mRoomSequenceElements[1].mPortalIfShimmering, moved);
    EXPECT_EQ(LevelVariables::getInt(ShimmeringPortals::consumedFlagKey(moved), 0), 1);
}

// 0x80080000 has bit 31 and bit 19 set. Bit 19 alone would be moved, but with the sign bit present
// the mask comes back unchanged.
TEST_F(ProgressionStoreTest, SignBitStopsTheMigration)
{
    GameStateRecord state;
    state.mLevel.mHasConsumed = int32_t(0x80080000u);
    ProgressionStore::applyToWorld(state);
    EXPECT_EQ(uint32_t(store().mLevel.mHasConsumed), 0x80080000u);
}

TEST_F(ProgressionStoreTest, SurplusUnknownCodesNeverClearASetStormsBit)
{
    uint32_t allFree = 0;
    for (int32_t code : ShimmeringPortals::kFreeModifierCodes)
        allFree |= 1u << code;
    GameStateRecord state;
    // Every free code is consumed: both unknown codes fall onto padding.
    state.mLevel.mHasConsumed = int32_t(allFree | 1u | (1u << 19) | (1u << 20));
    // Bit 20 has to go while bit 0 stays, although the padding value that code 20 is mapped to is
    // 0 as well.
    state.mLevel.mHasActivated = int32_t(1u | (1u << 20));
    RoomRecord room;
    room.mRoomType = 1;
    room.mRoomIfShimmering = 19;
    state.mLevel.resizeRoomElements(1, room);
    ProgressionStore::applyToWorld(state);
    const RunRecord& level = store().mLevel;
    EXPECT_EQ(uint32_t(level.mHasConsumed), allFree | 1u);
    EXPECT_EQ(uint32_t(level.mHasActivated), 1u);
    // A room whose code found no free target keeps it.
    EXPECT_EQ(level.mRoomSequenceElements[0].mRoomIfShimmering, 19);
}

// Codes 1 and 2 are consumed, which leaves 3 to 6 and 11 to 18, twelve in all. Asking for 14
// therefore gives two zeros as padding.
TEST(ShimmeringPortalsPick, PadsWithStormsAndSkipsConsumed)
{
    RunRecord run;
    run.mHasConsumed = int32_t((1u << 1) | (1u << 2));
    const std::vector<int32_t> codes = ShimmeringPortals::pickFreeModifiers(run, 14);
    ASSERT_EQ(codes.size(), 14u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 2), 0);
    for (int32_t code : codes)
        EXPECT_TRUE(code == 0 || (code >= 3 && code <= 6) || (code >= 11 && code <= 18)) << code;
}

// ---------------------------------------------------------------- events

int gSaveCalls = 0;
GameStateRecord* gpSaved = nullptr;
// Starts at -1 so that the expected 0 can come from the callback alone.
int32_t gZero = -1;
uint32_t gArgument = 0;
// Keeps its arguments in globals, since a plain function has no object to hold them. The parameter
// list has to match what the save event passes.
void onSave(void*, GameStateRecord* store, int32_t zero, uint32_t argument)
{
    ++gSaveCalls;
    gpSaved = store;
    gZero = zero;
    gArgument = argument;
}
int gLoaded = 0;
void onLoaded(void*) { ++gLoaded; }

TEST_F(ProgressionStoreTest, AbandonRunClearsTheRunAndAsksForASave)
{
    store() = stateWithPlayers();
    // Serves as an identity: its address is what subscribe and unsubscribeAll use to find the
    // registration.
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, ProgressionStore::kSaveGameState, &onSave);
    gSaveCalls = 0;
    ProgressionStore::abandonRun(42);
    // Unsubscribes before the checks, because the subscriber is a local and its address must not
    // stay on the bus after the test.
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    EXPECT_EQ(gSaveCalls, 1);
    EXPECT_EQ(gpSaved, GameStateRecord::instance());
    EXPECT_EQ(gZero, 0);
    EXPECT_EQ(gArgument, 42u);
    // The run is gone but ftue 3 remains, the same split as a reset with flag 0.
    EXPECT_FALSE(store().hasRunInProgress());
    EXPECT_EQ(store().mLifetime.mFtue, 3);
}

TEST_F(ProgressionStoreTest, ReapplyPublishesTheLoadedEventOnce)
{
    store().mLevel.mCurrentChapter = 4;
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, ProgressionStore::kOnLoadedGameState, &onLoaded);
    gLoaded = 0;
    // The context is left empty; chapter 4 reaches the level variable from the singleton record.
    Kiv::Gameplay::LevelLogicRunContext context;
    onReapplyProgressionStore(context);
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    EXPECT_EQ(gLoaded, 1);
    EXPECT_EQ(LevelVariables::getInt(RogueVar_CurrentChapter, 0), 4);
}

} // namespace
} // namespace Kiv::Solvane
