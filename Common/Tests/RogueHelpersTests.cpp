// Mode, chapter, arena and play-menu queries, reward balancers, encounter
// chapter maps, the run guards with their log lines, and the flow event.
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::DesignWorld;
using Kiv::Testing::LogCapture;

namespace {

// Feeds the chapter, reward and session helpers with hand-made input and compares their answers
// and log lines. The helpers take no world as an argument and answer for the live one, so a
// DesignWorld supplies the mode, level, arena manager, session and players, and many table cases
// build a new one each. Mode fields are written at their layout offsets, and pool records are
// built as raw bytes and loaded by name. The direct start and the bus subscriptions are put back
// by the tests that change them.
const char kSaveText[] = "\n\nSAVE GAME INVALIDATED DUE TO ENTERING A DIFFERENT CHAPTER THAN THE SAVE\n"
                         "This can happen when using play menu entries to directly go to a chapter\n\n";
const char kHostText[] = "\n\n\nTHE HOST HAS LEFT\nSo long, and thanks for all the fish\n\n";

// Level variable key, already hashed, under which the run's compatibility number is stored.
// SaveMismatch sets it against the mode's kSaveCompatibility.
constexpr uint32_t kRunSaveCompatibility = 0x8311ddd6;

std::string balancerRecord(float price)
{
    // The record has the full registered size and is zero except for the price factor, so a lookup
    // can be recognised by that one number.
    std::string bytes(RewardBalancerLayout::kSize, '\0');
    Kiv::Base::writeF32(reinterpret_cast<uint8_t*>(&bytes[RewardBalancerLayout::kPriceFactor]), price);
    return bytes;
}

std::string chapterMapRecord(int32_t marker)
{
    std::string bytes(EncounterChapterMapLayout::kSize, '\0');
    // The marker at offset 92 tells the loaded maps apart; the test reads it back with
    // readI32(92).
    Kiv::Base::writeU32(reinterpret_cast<uint8_t*>(&bytes[92]), static_cast<uint32_t>(marker));
    return bytes;
}

} // namespace

TEST(DesignLayouts, QueriedFieldsSitInTheRegisteredRecords)
{
    // Matches the start of a field exactly. An offset that falls inside a wider field is reported
    // as missing, which catches a layout constant that has drifted from the registered type.
    const auto fieldAt = [](const Kiv::RTTI::StructType& type, uint32_t offset) {
        for (uint32_t i = 0; i < type.value.entryCount(); ++i)
            if (type.value.fields()[i].offset == offset)
                return true;
        return false;
    };
    for (uint32_t offset : {GameModeLayout::kModeVariant, GameModeLayout::kSaveCompatibility, GameModeLayout::kFlag564,
                            GameModeLayout::kUnlockAll, GameModeLayout::kFlag568, GameModeLayout::kFlag569,
                            GameModeLayout::kChapterMap, GameModeLayout::kModeKind}) {
        SCOPED_TRACE(offset);
        EXPECT_TRUE(fieldAt(DesignTypes::gGameMode, offset));
    }
    EXPECT_TRUE(fieldAt(DesignTypes::gRewardBalancer, RewardBalancerLayout::kPriceFactor));
    // The record builders above size their bytes from these constants, so they must agree with the
    // registered types.
    EXPECT_EQ(DesignTypes::gRewardBalancer.value.size(), RewardBalancerLayout::kSize);
    EXPECT_EQ(DesignTypes::gEncounterChapterMap.value.size(), EncounterChapterMapLayout::kSize);
}

TEST(ModeQueries, KindsVariantAndFlags)
{
    struct Case {
        int32_t kind;
        bool rooftops, subLair, docks, city, sewers, arena;
    };
    // The arena kinds are 8, 10, 11 and 12. Kind 9 lies between them but is the sub lair, and kind
    // 8 is an arena with no place query of its own, so a plain range check would get the table
    // wrong.
    const Case cases[] = {
        {0, false, false, false, false, false, false}, {5, true, false, false, false, false, false},
        {8, false, false, false, false, false, true},  {9, false, true, false, false, false, false},
        {10, false, false, true, false, false, true},  {11, false, false, false, true, false, true},
        {12, false, false, false, false, true, true},  {6, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        world.setModeI32(GameModeLayout::kModeKind, c.kind);
        ASSERT_NE(world.addMode(), nullptr);
        EXPECT_EQ(GameModeHelpers::modeKind(), c.kind);
        EXPECT_EQ(GameModeHelpers::isRooftopsChapter(), c.rooftops);
        EXPECT_EQ(GameModeHelpers::isSubLair(), c.subLair);
        EXPECT_EQ(GameModeHelpers::isArenaDocks(), c.docks);
        EXPECT_EQ(GameModeHelpers::isArenaCity(), c.city);
        EXPECT_EQ(GameModeHelpers::isArenaSewers(), c.sewers);
        EXPECT_EQ(GameModeHelpers::isArenaKind(), c.arena);
        EXPECT_EQ(GameModeHelpers::isArenaKindCallback(), c.arena);
        // No variant is written in this loop, so the combined query has to follow the arena
        // answer.
        EXPECT_EQ(GameModeHelpers::hasModeVariantOrIsArenaKind(), c.arena);
    }

    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // The reverse of the loop: the variant is written and the kind isn't, and the variant alone
    // must satisfy the combined query.
    world.setModeI32(GameModeLayout::kModeVariant, 2);
    world.setModeByte(GameModeLayout::kFlag564, 1);
    world.setModeByte(GameModeLayout::kFlag569, 1);
    world.addMode();
    EXPECT_TRUE(GameModeHelpers::hasModeVariant());
    EXPECT_TRUE(GameModeHelpers::hasModeVariantOrIsArenaKind());
    EXPECT_TRUE(GameModeHelpers::flag564());
    // This flag was left unwritten while its neighbour at kFlag569 was set, so reading the wrong
    // byte would show here.
    EXPECT_FALSE(GameModeHelpers::flag568());
    EXPECT_TRUE(GameModeHelpers::flag569());
}

TEST(ModeQueries, UnlockAllFromTheVariableOrTheMode)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addMode();
    world.addLevel();
    EXPECT_FALSE(GameModeHelpers::isUnlockAll());
    world.setLevelInt(GameModeHelpers::kUnlockAllVariable, 1);
    EXPECT_TRUE(GameModeHelpers::isUnlockAll());
    // The variable counts when it is exactly 1; another non-zero value such as 2 doesn't unlock
    // anything.
    world.setLevelInt(GameModeHelpers::kUnlockAllVariable, 2);
    EXPECT_FALSE(GameModeHelpers::isUnlockAll());
    // The variable still holds 2, so the answer now comes from the mode's byte. The change is seen
    // although the mode was added earlier.
    world.setModeByte(GameModeLayout::kUnlockAll, 1);
    EXPECT_TRUE(GameModeHelpers::isUnlockAll());
}

TEST(ChapterQueries, ModeNamesAndHomeLairStage)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EXPECT_STREQ(ChapterHelpers::chapterModeName(1), "*GameMode_Rogue_Sewers*");
    EXPECT_STREQ(ChapterHelpers::chapterModeName(5), "*GameMode_Rogue_Rooftops*");
    // Chapters run from 1 to 5. Numbers on either side, 0 and 6, fall back to the home lair's
    // name, whose digit is the current stage.
    EXPECT_STREQ(ChapterHelpers::chapterModeName(0), "*GameMode_HomeLair_0*");
    EXPECT_STREQ(ChapterHelpers::chapterModeName(6), "*GameMode_HomeLair_0*");
    EXPECT_STREQ(ChapterHelpers::subLairModeName(), "*GameMode_SubLair_Base*");

    struct Case {
        float attribute;
        int32_t stage;
    };
    // The attribute is rounded to the nearest whole number and held within 0 to 8: 2.5 gives 3,
    // 2.49 gives 2, 11 gives 8 and -3 gives 0. The last two cases matter because converting a
    // float that is too large, or not a number, straight to an integer is undefined in C++; 1e30
    // must end at 8 and NaN at 0.
    const Case cases[] = {{2.5f, 3},   {2.49f, 2}, {11.0f, 8},   {-0.5f, 0},
                          {-3.0f, 0},  {8.4f, 8},  {1e30f, 8},   {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The stage is derived from stat 257 of the lifetime record, so it is set there and not
        // through a level variable.
        GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, c.attribute);
        EXPECT_EQ(ChapterHelpers::homeLairStage(), c.stage);
        EXPECT_EQ(std::string(ChapterHelpers::homeLairModeName()),
                  "*GameMode_HomeLair_" + std::to_string(c.stage) + "*");
        EXPECT_STREQ(ChapterHelpers::chapterModeName(0), ChapterHelpers::homeLairModeName());
    }
}

TEST(ChapterQueries, LateChapterReadsTheUnprefixedVariable)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    EXPECT_FALSE(ChapterHelpers::isLateChapter());
    // The value 3 would count as late, so the false below shows that the name with the leading "k"
    // hashes to a key the helper doesn't read.
    world.setLevelInt(Kiv::Base::hashFnv1a("kRogueVar_CurrentChapter"), 3); // never found
    EXPECT_FALSE(ChapterHelpers::isLateChapter());
    // Chapter 5 is not late, so the check names 3 and 4 and is not a lower bound.
    for (int32_t chapter : {1, 2, 3, 4, 5}) {
        world.setLevelInt(RogueVar_CurrentChapter, chapter);
        EXPECT_EQ(ChapterHelpers::isLateChapter(), chapter == 3 || chapter == 4) << chapter;
    }
}

TEST(PlayMenu, EntriesStoreTheDirectStart)
{
    for (uint32_t entry = 1; entry <= 33; ++entry) {
        PlayMenu::pickEntry(entry);
        // The comparison binds tighter than the conditional: entries 1 and 22 store 0, and the
        // other entries from 2 to 33 store 1.
        EXPECT_EQ(PlayMenu::isDirectStart(), entry == 1 || entry == 22 ? 0 : 1) << entry;
    }
    int context = 0;
    // The call hands back the pointer it was given, besides clearing the value.
    EXPECT_EQ(PlayMenu::clearDirectStart(&context), &context);
    EXPECT_EQ(PlayMenu::isDirectStart(), 0);
    // The stored number comes back unchanged, 5 and not 1, so callers must not compare it with 1
    // to ask whether it is set.
    PlayMenu::setDirectStart(5);
    EXPECT_EQ(PlayMenu::isDirectStart(), 5);
    // The value isn't tied to any world, so it is cleared here to keep it from reaching later
    // tests.
    PlayMenu::setDirectStart(0);
}

TEST(ArenaQueries, StagesOfTheLevelsArenaManager)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    // A level without an arena manager answers false.
    EXPECT_FALSE(ArenaHelpers::isStage1());
    CArenaManager* arena = world.addArena();
    ASSERT_NE(arena, nullptr);
    // Stages 0, 2 and 5 border the accepted ones, so a check that is one too wide fails.
    for (int32_t stage : {0, 1, 2, 3, 4, 5}) {
        arena->mCurrentStage.mType = static_cast<ArenaStageType>(stage);
        EXPECT_EQ(ArenaHelpers::isStage1(), stage == 1) << stage;
        EXPECT_EQ(ArenaHelpers::isStage3or4(), stage == 3 || stage == 4) << stage;
    }
}

TEST(ChapterQueries, EncounterChapterMapByModeOrArena)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // Two maps with different markers, and a record of another type whose name is used further
    // down as if it were a map's.
    ASSERT_TRUE(world.loadRecords({{"ChapterMapSewers", "EncounterChapterMap", chapterMapRecord(11)},
                                   {"ChapterMapArena", "EncounterChapterMap", chapterMapRecord(22)},
                                   {"NotAMap", "RewardBalancer", balancerRecord(1.0f)}}));
    world.addLevel();
    const char* symbol = "ChapterMapSewers";
    world.setModeText(GameModeLayout::kChapterMap, symbol);
    world.setModeI32(GameModeLayout::kModeKind, 1);
    world.addMode();
    // For kind 1 the map is named by the text in the mode record, hence marker 11.
    EXPECT_EQ(ChapterHelpers::encounterChapterMap().record().readI32(92), 11);

    // Kind 8 takes the arena manager's key.
    world.setModeI32(GameModeLayout::kModeKind, 8);
    CArenaManager* arena = world.addArena();
    ASSERT_NE(arena, nullptr);
    // The arena manager holds the hash of the map's name, where the mode record was given the
    // text. The mode's text still names the sewers map, so 22 proves that the source has changed.
    arena->mRulesNameHash = Kiv::Base::hashFnv1a("ChapterMapArena");
    EXPECT_EQ(ChapterHelpers::encounterChapterMap().record().readI32(92), 22);

    // A key missing from the pool, or naming another type: zero-filled, one
    // error line each time.
    for (const char* key : {"NoSuchMap", "NotAMap"}) {
        SCOPED_TRACE(key);
        arena->mRulesNameHash = Kiv::Base::hashFnv1a(key);
        // The capture starts inside the loop, so the count of 1 below belongs to this single
        // lookup.
        LogCapture log;
        const EncounterChapterMap map = ChapterHelpers::encounterChapterMap();
        // Every byte is checked, because a record of the wrong type must not leak even part of its
        // content into the map.
        for (uint8_t byte : map.mBytes)
            ASSERT_EQ(byte, 0);
        ASSERT_EQ(log.count(), 1u);
        EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    }
}

TEST(RewardBalancers, NamesFallbacksAndLogLines)
{
    struct Case {
        int32_t kind;
        int32_t state;
        const char* name;
        // Empty means that the case must not log anything.
        std::optional<Kiv::Base::LogLevel> logged;
    };
    // Kinds 1, 2, 5 and 6 combine a place with the state's suffix, as 1 and 4 give Sewers and
    // Break. Kinds 10 to 12 end in Generic whatever the state, here 0, 9 and 2. Kind 3 names the
    // fallback without a line, while 0, 8 and 40 reach it with a debug line and 9 with an error.
    const Case cases[] = {
        {1, 4, "*Balancer_Sewers_Break*", {}},
        {5, 6, "*Balancer_Rooftops_Boss*", {}},
        {6, 0, "*Balancer_Rooftops_Entry*", {}},
        {2, 3, "*Balancer_Docks_Miniboss*", {}},
        {3, 7, "*Balancer_Fallback*", {}},
        {12, 2, "*Balancer_ThinPlace_Sewers_Generic*", {}},
        {10, 0, "*Balancer_ThinPlace_Docks_Generic*", {}},
        {11, 9, "*Balancer_ThinPlace_City_Generic*", {}},
        {9, 1, "*Balancer_Fallback*", Kiv::Base::kLogError},
        {8, 1, "*Balancer_Fallback*", Kiv::Base::kLogDebug},
        {0, 1, "*Balancer_Fallback*", Kiv::Base::kLogDebug},
        {40, 1, "*Balancer_Fallback*", Kiv::Base::kLogDebug},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log(LogCapture::kAllLevels);
        EXPECT_STREQ(RewardHelpers::balancerName(c.kind, c.state), c.name);
        if (!c.logged) {
            EXPECT_EQ(log.count(), 0u);
            continue;
        }
        // A hard stop, since the next lines index the first message and there would be none to
        // read.
        ASSERT_EQ(log.count(), 1u);
        EXPECT_EQ(log.messages()[0].level, *c.logged);
        EXPECT_EQ(log.messages()[0].text,
                  c.kind == 9 ? "We have a shop in the sub lair? Sounds like an error to me! We will still Fallback though."
                              : "When searching for a Reward Balancer, we hit the Fallback.");
    }
}

TEST(RewardBalancers, RecordLookupGivesNoneForAMissingRecord)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // Kind 1 with state 4 has a valid name, but with no record under it the lookup gives an
    // invalid result that has to be tested before reading.
    EXPECT_FALSE(RewardHelpers::balancerFor(1, 4).isValid()); // nothing loaded
    ASSERT_TRUE(world.loadRecords({{"*Balancer_Sewers_Break*", "RewardBalancer", balancerRecord(0.75f)}}));
    EXPECT_FLOAT_EQ(RewardHelpers::balancerFor(1, 4).readF32(RewardBalancerLayout::kPriceFactor), 0.75f);
    EXPECT_FALSE(RewardHelpers::balancerFor(1, 5).isValid()); // no fallback either
    ASSERT_TRUE(world.loadRecords({{"*Balancer_Fallback*", "RewardBalancer", balancerRecord(1.5f)}}));
    // The fallback record serves the kinds that name it, not a missing one.
    EXPECT_FALSE(RewardHelpers::balancerFor(1, 5).isValid());
    // Kind 3 maps to the fallback's own name, so this is an ordinary hit on the record with 1.5.
    EXPECT_FLOAT_EQ(RewardHelpers::balancerFor(3, 7).readF32(RewardBalancerLayout::kPriceFactor), 1.5f);
}

TEST(RunGuards, SaveMismatch)
{
    struct Case {
        const char* name;
        int32_t compatibility;
        int32_t kind;
        // An empty optional leaves the variable unwritten, which is a different case from writing
        // some number.
        std::optional<int32_t> chapter;
        std::optional<int32_t> runCompatibility;
        bool level;
        bool mismatch;
        size_t logged;
    };
    // Compatibility 0 is a mismatch even when chapter and run agree. With 1 the run's chapter must
    // equal the mode's kind: 2 against 3 is a mismatch and logs the text. If the chapter fits, the
    // run's number decides, and 2 against 1 is a mismatch without a line. Compatibility 2 and 7
    // skip the chapter, so 2 against 2 passes with no chapter written and 7 against 6 fails
    // silently.
    const Case cases[] = {
        {"mode continues no save", 0, 3, 3, 1, true, true, 0},
        {"chapter matches", 1, 3, 3, 1, true, false, 0},
        {"another chapter", 1, 3, 2, 1, true, true, 1},
        {"chapter never written", 1, 3, {}, 1, true, true, 1},
        {"no level at all", 1, 3, {}, {}, false, true, 1},
        {"chapter matches, run saved elsewhere", 1, 3, 3, 2, true, true, 0},
        {"compatibility 2 matches", 2, 3, {}, 2, true, false, 0},
        {"compatibility 2 without the run's", 2, 3, {}, {}, true, true, 0},
        {"compatibility 7 against 6", 7, 0, {}, 6, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        world.setModeI32(GameModeLayout::kSaveCompatibility, c.compatibility);
        world.setModeI32(GameModeLayout::kModeKind, c.kind);
        world.addMode();
        if (c.level) {
            world.addLevel();
            if (c.chapter)
                world.setLevelInt(RogueVar_CurrentChapter, *c.chapter);
            if (c.runCompatibility)
                world.setLevelInt(kRunSaveCompatibility, *c.runCompatibility);
        }
        // Capturing starts after the set-up and takes in all levels, so the total count also
        // exposes an unexpected line of another level.
        LogCapture log(LogCapture::kAllLevels);
        EXPECT_EQ(RunGuards::isSaveMismatch(), c.mismatch);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, kSaveText), c.logged);
        EXPECT_EQ(log.count(), c.logged);
        if (c.logged) {
            // Compares the end of the path alone, so the directory the build runs in doesn't
            // matter.
            EXPECT_TRUE(log.messages()[0].file.ends_with("Common/Helpers/RogueHelpers.cpp"));
        }
    }
}

TEST(RunGuards, HostLeft)
{
    // Empty stands for no host being set; Stale is a player that was set and then freed.
    enum class Handle { Empty, Host, Other, Stale };
    struct Case {
        const char* name;
        bool session;
        bool authority;
        bool selection;
        Handle leaver;
        Handle host;
        bool left;
    };
    // The leaver and the host are compared by what their handles resolve to. Two stale handles
    // both give null and count as equal, and so do an unknown host and a stale leaver. A live
    // leaver never equals a null host. Without a session, on the authority, or with an empty
    // selection, the answer is false before any match counts.
    const Case cases[] = {
        {"no session", false, false, true, Handle::Host, Handle::Host, false},
        {"the authority", true, true, true, Handle::Host, Handle::Host, false},
        {"empty selection", true, false, false, Handle::Host, Handle::Host, false},
        {"the host left", true, false, true, Handle::Host, Handle::Host, true},
        {"another player left", true, false, true, Handle::Other, Handle::Host, false},
        {"both stale", true, false, true, Handle::Stale, Handle::Stale, true},
        {"stale host, live leaver", true, false, true, Handle::Other, Handle::Stale, false},
        {"unknown host, stale leaver", true, false, true, Handle::Stale, Handle::Empty, true},
        {"unknown host, live leaver", true, false, true, Handle::Other, Handle::Empty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        if (c.session) {
            world.addSession();
            world.mbAuthority = c.authority;
        }
        Kiv::Gameplay::CActor* host = world.addPlayer();
        Kiv::Gameplay::CActor* other = world.addPlayer();
        // This player is freed later in every case, so a handle made from it now is stale by the
        // time of the query.
        Kiv::Gameplay::CActor* gone = world.addPlayer();
        Kiv::Gameplay::WeakHandle goneHandle(gone);
        // With Handle::Empty neither branch runs and the session has no host player.
        if (c.host == Handle::Host)
            world.makeHost(host, "host");
        if (c.host == Handle::Stale)
            world.makeHost(gone, "host");
        Kiv::Gameplay::LevelLogicRunContext context;
        if (c.selection) {
            Kiv::Gameplay::CActor* leaver = c.leaver == Handle::Host ? host : c.leaver == Handle::Other ? other : gone;
            context.mSelection.add(leaver);
        }
        // Freed after it has been made host or added to the selection, since both need a live
        // actor. The assertion below confirms that handles to it no longer resolve.
        Kiv::Gameplay::freeComponentNow(gone);
        ASSERT_EQ(goneHandle.resolve(), nullptr);

        LogCapture log(LogCapture::kAllLevels);
        EXPECT_EQ(RunGuards::hasHostLeft(context), c.left);
        // The line goes out exactly when the answer is true, and the total count rules out any
        // other line.
        EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, kHostText), c.left ? 1u : 0u);
        EXPECT_EQ(log.count(), c.left ? 1u : 0u);
        // The stale host handle is cleared as a side effect of the query. The condition leaves out
        // the cases that return before the handle is looked at.
        if (c.host == Handle::Stale && c.session && !c.authority) {
            EXPECT_EQ(SessionGlobals::instance().hostPlayerHandle().target(), nullptr); // reset
        }
    }
}

TEST(SessionQueries, HostPresence)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EXPECT_FALSE(SessionGlobals::instance().isHostPlayerPresent());
    Kiv::Gameplay::CActor* host = world.addPlayer();
    world.makeHost(host, "host");
    EXPECT_TRUE(SessionGlobals::instance().isHostPlayerPresent());
    // Freeing the actor doesn't tell the session. The next presence query notices that the handle
    // no longer resolves, answers false and clears it, as the last check shows.
    Kiv::Gameplay::freeComponentNow(host);
    EXPECT_FALSE(SessionGlobals::instance().isHostPlayerPresent());
    EXPECT_EQ(SessionGlobals::instance().hostPlayerHandle().target(), nullptr);
}

namespace {

uint64_t addTen(void*, uint64_t value) { return value + 10; }
// Counts its calls through the subscriber pointer, so the test can tell that it ran exactly once.
uint64_t doubleIt(void* subscriber, uint64_t value)
{
    ++*static_cast<int*>(subscriber);
    return value * 2;
}

} // namespace

TEST(ChapterEvents, FlowEventChainsHandlerResults)
{
    // With no handler subscribed both values come back as they went in.
    const ChapterEvents::FlowValues none = ChapterEvents::publishFlowEvent(1, 2);
    EXPECT_EQ(none.mFirst, 1u);
    EXPECT_EQ(none.mSecond, 2u);
    int first = 0;
    int second = 0;
    // The order of subscription decides the result: adding first gives 30, while doubling first
    // would give 5 * 2 + 10 = 20.
    ChapterEvents::subscribeFlowEvent(&first, &addTen);
    ChapterEvents::subscribeFlowEvent(&second, &doubleIt);
    const ChapterEvents::FlowValues chained = ChapterEvents::publishFlowEvent(7, 5);
    // Handlers transform the second value; the first is returned untouched.
    EXPECT_EQ(chained.mFirst, 7u);
    EXPECT_EQ(chained.mSecond, 30u); // (5 + 10) * 2
    EXPECT_EQ(second, 1);
    // The subscribers are addresses of local variables, so they must leave the bus before the test
    // returns, or a later publish would write through a dangling pointer. The publish that follows
    // returns 5 and so proves that both are gone.
    Kiv::Base::gGameEventBus.unsubscribeAll(&first);
    Kiv::Base::gGameEventBus.unsubscribeAll(&second);
    EXPECT_EQ(ChapterEvents::publishFlowEvent(7, 5).mSecond, 5u);
}
