// The current-room queries: the index rules and the fallback entry, the
// encounter filter, the price scaling, the weather and challenge variables,
// the scripted-room hooks, and the defaults of a world without a level or a
// plan.
#include "Common/Components/ComponentTriggers.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/PlanFixture.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::DesignWorld;
using Kiv::Solvane::Testing::PlanChapter;
using Kiv::Solvane::Testing::PlanFixture;
using Kiv::Solvane::Testing::PlanScriptedRoom;
using Kiv::Testing::LogCapture;

namespace {

// Hands out a reference to the single process-wide plan, so a room list written through it is what
// the queries read next. Nothing resets it between tests except PlanReset, so a test that fills it
// needs one in scope.
ChapterPlan& plan() { return GameStatics::chapterPlan(); }

// Leaves the process-wide plan empty, whatever the test put in it.
struct PlanReset {
    // Clearing on entry as well as on exit keeps a test independent of whatever ran before it. The
    // tests declare the reset ahead of their world or fixture, so it is destroyed last and the
    // plan stays filled while the world is torn down.
    PlanReset() { clear(); }
    ~PlanReset() { clear(); }
    static void clear()
    {
        // Only the two lists that the queries index are emptied; other members of the plan keep
        // their values.
        plan().mRooms.clear();
        plan().mRoomSequence.clear();
    }
};

// Sets just the id and the type. Chapter state, behaviour, faction, scripted room index and
// injected marker keep their PlannedRoom defaults, and a test that depends on one of them assigns
// it afterwards.
PlannedRoom room(int32_t id, int32_t type)
{
    PlannedRoom entry;
    entry.mRoomId = id;
    entry.mRoomType = type;
    return entry;
}

// A chapter of three plain rooms and a boss room: enough for the plan
// fixture's mode and map.
PlanChapter smallChapter()
{
    PlanChapter chapter;
    chapter.modeKind = 1;
    chapter.bags[0] = {{101}, {102}, {103}};
    chapter.bags[1] = {{201}};
    chapter.bags[2] = {{301}};
    // Scripted room indices in the plan refer to positions in this list. It has four entries, so 3
    // is the last valid index and 4 the first one outside, which the hooks test uses.
    chapter.rooms = {PlanScriptedRoom{-1, 2}, PlanScriptedRoom{-1, 3}, PlanScriptedRoom{-1, 3},
                     PlanScriptedRoom{-1, 9}};
    return chapter;
}

// Builds the raw bytes of a reward balancer in which everything but the price factor is zero. The
// string is made with an explicit length because the record is full of NUL bytes, which a
// conversion from a C string would cut off.
std::string balancerRecord(float price)
{
    std::string bytes(RewardBalancerLayout::kSize, '\0');
    Kiv::Base::writeF32(reinterpret_cast<uint8_t*>(&bytes[RewardBalancerLayout::kPriceFactor]), price);
    return bytes;
}

// An "EncounterEnemies" set of kind t with the five room flags.
struct EnemySet {
    // Bit i of flagBits becomes the byte at kEarlyRooms + i, so the five flags must lie next to
    // each other in the order early, middle, late, behaviour 1, behaviour 2. For example 0x1e
    // leaves the early byte 0 and sets the other four to 1.
    EnemySet(int32_t kind, uint32_t flagBits)
    {
        Kiv::Base::writeU32(bytes + EncounterEnemiesLayout::kKind, static_cast<uint32_t>(kind));
        for (uint32_t i = 0; i < 5; ++i)
            bytes[EncounterEnemiesLayout::kEarlyRooms + i] = (flagBits >> i) & 1;
    }
    // The record is built over this object's own bytes, so keep the set alive while the record is
    // in use. Writing EnemySet(...).record() directly as a call argument is fine, since the
    // temporary lives until the end of the full expression.
    DesignRecord record() const { return DesignRecord(bytes, sizeof bytes); }
    // The initializer zeroes the buffer before the constructor body runs, even though the member
    // is declared last, so fields the constructor does not write read as 0.
    alignas(8) uint8_t bytes[EncounterEnemiesLayout::kSize] = {};
};

// The default of -99 is a value none of the cases stores, so a missing variable cannot be mistaken
// for a real index such as -1, -4 or 0.
int32_t indexVariable() { return LevelVariables::getInt(kRogueVar_CurrentRoomSequenceIndex, -99); }

} // namespace

// The filter reads raw offsets from EncounterEnemiesLayout, while the record's shape comes from
// the registered type. This ties the two together: if a field is moved in only one of them, the
// test fails instead of the filter silently reading a neighbouring byte.
TEST(RoomLayouts, FilterFieldsSitInTheRegisteredRecord)
{
    const Kiv::RTTI::StructType& type = DesignTypes::gEncounterEnemies;
    // Searches for a field that begins exactly at the offset; an offset that falls inside a wider
    // field does not count.
    const auto fieldAt = [&type](uint32_t offset) {
        for (uint32_t i = 0; i < type.value.entryCount(); ++i)
            if (type.value.fields()[i].offset == offset)
                return true;
        return false;
    };
    EXPECT_EQ(type.value.size(), EncounterEnemiesLayout::kSize);
    for (uint32_t offset : {EncounterEnemiesLayout::kKind, EncounterEnemiesLayout::kEarlyRooms,
                            EncounterEnemiesLayout::kMiddleRooms, EncounterEnemiesLayout::kLateRooms,
                            EncounterEnemiesLayout::kBehavior1Rooms, EncounterEnemiesLayout::kBehavior2Rooms}) {
        SCOPED_TRACE(offset);
        EXPECT_TRUE(fieldAt(offset));
    }
}

// Each case puts its own room list and index into a fresh fixture and then runs its check. The
// checks are free of captures and take the fixture as an argument, because it does not exist yet
// when the table is built.
TEST(RoomQueries, IndexRulesAndFallbackEntry)
{
    struct Case {
        const char* name;
        std::vector<PlannedRoom> rooms;
        std::optional<int32_t> index;
        std::function<void(PlanFixture&)> check;
    };
    // The types matter as much as the ids: 2 answers isType2, 4 is the break room and 6 the boss
    // room. Position 2 is therefore the room before the boss, and position 3 both the boss and the
    // last entry.
    const std::vector<PlannedRoom> walk = {room(10, 2), room(11, 3), room(12, 4), room(13, 6)};
    const std::vector<Case> cases = {
        {"absent index", walk, std::nullopt,
         [](PlanFixture&) {
             // A missing index behaves like -1: the walk counts as finished, no room is current,
             // and it is not the first room either. Advancing then gives -1 + 1 = 0, which is how
             // a walk enters its first room.
             EXPECT_TRUE(RoomQueries::isAtOrPastLastRoom());
             EXPECT_FALSE(RoomQueries::isFirstRoom());
             EXPECT_EQ(RoomQueries::currentRoomId(), -1);
             EXPECT_EQ(RoomQueries::nextRoomId(), -1);
             RoomQueries::advanceIndex();
             EXPECT_EQ(indexVariable(), 0);
             EXPECT_TRUE(RoomQueries::isFirstRoom());
             EXPECT_EQ(RoomQueries::currentRoomId(), 10);
         }},
        {"index -1", walk, -1,
         [](PlanFixture&) {
             EXPECT_TRUE(RoomQueries::isAtOrPastLastRoom());
             // Plain arithmetic would give position -1 + 1 = 0 and answer 10. The absent index has
             // to be tested before the addition.
             EXPECT_EQ(RoomQueries::nextRoomId(), -1); // not rooms[0]
             RoomQueries::advanceIndex();
             EXPECT_EQ(indexVariable(), 0);
         }},
        {"entry 0", walk, 0,
         [](PlanFixture&) {
             EXPECT_TRUE(RoomQueries::isFirstRoom());
             EXPECT_FALSE(RoomQueries::isAtOrPastLastRoom());
             // Position -1 has no entry, so the neighbour queries answer id -1 and type 0 rather
             // than reading in front of the list.
             EXPECT_EQ(RoomQueries::previousRoomId(), -1);
             EXPECT_EQ(RoomQueries::previousRoomType(), 0);
             EXPECT_TRUE(RoomQueries::isType2());
             EXPECT_EQ(RoomQueries::nextRoomId(), 11);
             EXPECT_EQ(RoomQueries::nextRoomType(), 3);
         }},
        {"before the boss", walk, 2,
         [](PlanFixture&) {
             EXPECT_TRUE(RoomQueries::isBreakRoom());
             EXPECT_TRUE(RoomQueries::isNextBossRoom());
             EXPECT_EQ(RoomQueries::previousRoomId(), 11);
             EXPECT_FALSE(RoomQueries::isAtOrPastLastRoom());
             RoomQueries::advanceIndex();
             EXPECT_EQ(indexVariable(), 3);
         }},
        {"last entry", walk, 3,
         [](PlanFixture&) {
             EXPECT_TRUE(RoomQueries::isBossRoom());
             EXPECT_FALSE(RoomQueries::isNextBossRoom());
             EXPECT_EQ(RoomQueries::nextRoomId(), -1);
             EXPECT_EQ(RoomQueries::nextRoomType(), 0);
             EXPECT_TRUE(RoomQueries::isAtOrPastLastRoom());
             EXPECT_EQ(RoomQueries::previousRoomId(), 12);
         }},
        {"past the plan", walk, 7,
         [](PlanFixture&) {
             // Index 7 lies outside the four entries, so the answers come from a fallback entry
             // with id -1, type 0, miniboss 212 and secondary portal value 1. The last two are not
             // zero, so a zeroed entry could not stand in for it.
             EXPECT_EQ(RoomQueries::currentMiniboss(), 212);
             EXPECT_FALSE(RoomQueries::portalSecondaryIsNotOne());
             EXPECT_EQ(RoomQueries::currentPortalSecondary(), 1);
             EXPECT_EQ(RoomQueries::currentRoomId(), -1);
             EXPECT_TRUE(RoomQueries::isType0());
             // The previous position (6) is outside the plan as well.
             EXPECT_EQ(RoomQueries::previousRoomId(), -1);
         }},
        {"negative index", walk, -5,
         [](PlanFixture&) {
             EXPECT_EQ(RoomQueries::currentMiniboss(), 212);
             EXPECT_EQ(RoomQueries::previousRoomId(), -1);
             EXPECT_EQ(RoomQueries::nextRoomId(), -1);
             // A comparison of the form index + 1 >= size is false here, since -4 is less than 4.
             // The true answer for -1 comes from a rule of its own and must not be widened to all
             // negative values.
             EXPECT_FALSE(RoomQueries::isAtOrPastLastRoom()); // only -1 counts as absent
             // The step is a plain increment with no clamp to the start of the plan: -5 becomes
             // -4, not 0.
             RoomQueries::advanceIndex();
             EXPECT_EQ(indexVariable(), -4);
         }},
        {"largest index", walk, 2147483647,
         [](PlanFixture&) {
             EXPECT_TRUE(RoomQueries::isAtOrPastLastRoom());
             // The next position would be 2147483647 + 1, which overflows a signed 32-bit integer.
             // The query has to answer -1 without forming that sum, and advancing has to leave the
             // index where it is.
             EXPECT_EQ(RoomQueries::nextRoomId(), -1);
             EXPECT_EQ(RoomQueries::previousRoomId(), -1);
             RoomQueries::advanceIndex();
             EXPECT_EQ(indexVariable(), 2147483647);
         }},
        {"empty plan", {}, 0,
         [](PlanFixture&) {
             EXPECT_TRUE(RoomQueries::isAtOrPastLastRoom());
             // isFirstRoom looks at the index alone, so index 0 counts as the first room even when
             // the plan holds none, while the same index is already at the end of a list of size
             // 0.
             EXPECT_TRUE(RoomQueries::isFirstRoom());
             EXPECT_EQ(RoomQueries::currentRoomId(), -1);
         }},
        {"price scaling", {room(10, 4)}, 0,
         [](PlanFixture& fixture) {
             // State 4, together with room type 4 and the fixture's mode kind 1, selects the
             // balancer record loaded on the next line. A change to any of the three can lead the
             // lookup to another record.
             plan().mRooms[0].mChapterState = 4;
             ASSERT_TRUE(fixture.world().loadRecords(
                 {{"*Balancer_Sewers_Break*", "RewardBalancer", balancerRecord(0.5f)}}));
             // 75 * 0.5 = 37.5, which is rounded down to 37.
             EXPECT_EQ(RoomQueries::scaledPrice(75), 37);
             fixture.world().setLevelInt(kRogueVar_HasActivated_Shimmering_Paupers, 1);
             // The activated modifier doubles the price before rounding: 75 * 2 * 0.5 = 75.
             // Doubling the already rounded 37 would give 74, so the order of the steps shows in
             // the result.
             EXPECT_EQ(RoomQueries::scaledPrice(75), 75);
             fixture.world().setLevelInt(kRogueVar_HasActivated_Shimmering_Paupers, 2); // not activated
             EXPECT_EQ(RoomQueries::scaledPrice(75), 37);
             // -75 * 0.5 = -37.5, and rounding towards minus infinity gives -38 where an integer
             // cast would give -37.
             EXPECT_EQ(RoomQueries::scaledPrice(-75), -38); // floor, not truncation
         }},
        {"faction 0 with kind 6 by mode kind", {room(10, 3)}, 0,
         [](PlanFixture& fixture) {
             // All five flags are set, so no flag rule can reject the set and the answer depends
             // on faction, kind and mode kind alone. Mode kind 5 is just above the range 1 to 4 in
             // which faction 0 takes kind 6.
             const EnemySet set(6, 0x1f);
             fixture.world().setModeI32(GameModeLayout::kModeKind, 5);
             EXPECT_FALSE(RoomQueries::encounterFitsCurrentRoom(set.record()));
             fixture.world().setModeI32(GameModeLayout::kModeKind, 3);
             EXPECT_TRUE(RoomQueries::encounterFitsCurrentRoom(set.record()));
         }},
        {"after regeneration", walk, 3,
         [](PlanFixture& fixture) {
             // The index stands at 3 from the previous walk. Regeneration has to put it back to 0
             // along with building the new rooms, or the new plan would begin in its fourth room.
             RoomQueries::regenerateForMode(fixture.mode());
             ASSERT_FALSE(plan().mRooms.empty());
             EXPECT_EQ(indexVariable(), 0);
             EXPECT_TRUE(RoomQueries::isFirstRoom());
             EXPECT_EQ(RoomQueries::currentRoomId(), plan().mRooms[0].mRoomId);
             EXPECT_EQ(RoomQueries::currentMiniboss(), plan().mRooms[0].mSelectedMinibossId);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanReset reset;
        PlanFixture fixture(smallChapter());
        ASSERT_TRUE(fixture.ready());
        // The case's list replaces whatever the plan holds once the fixture is built, so this
        // assignment has to come after the fixture's construction.
        plan().mRooms = c.rooms;
        // An empty optional leaves the variable unwritten, so the absent index case tests a
        // variable that does not exist and not one that holds -1.
        if (c.index)
            fixture.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, *c.index);
        c.check(fixture);
    }
}

TEST(RoomQueries, HasEncounterOverrideIgnoresInjectedEntries)
{
    PlanReset reset;
    PlanChapter chapter = smallChapter();
    // The override is set before the fixture is built, because the fixture receives the chapter in
    // its constructor.
    chapter.rooms[1].encounterOverride = "Override_Ambush";
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    PlannedRoom entry = room(20, 3);
    // Both plan entries point at the scripted room that carries the override. They differ only in
    // the injected marker, so the marker alone explains the two different answers below.
    entry.mScriptedRoomIndex = 1;
    plan().mRooms = {entry, entry};
    plan().mRooms[1].mInjectedRoomMarker = 1;
    fixture.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    EXPECT_TRUE(RoomQueries::hasEncounterOverride());
    fixture.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 1);
    EXPECT_FALSE(RoomQueries::hasEncounterOverride());
}

// Every chapter state, behaviour, flag set, faction, kind and mode kind
// against the filter's rules, written as the kinds each faction accepts.
TEST(RoomQueries, EncounterFilterTable)
{
    PlanReset reset;
    PlanFixture fixture(smallChapter());
    ASSERT_TRUE(fixture.ready());
    plan().mRooms = {room(10, 3)};
    fixture.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);

    // Which flag bit (0 = offset 52 .. 4 = offset 56) a state or behaviour needs.
    const auto stateFlag = [](int32_t state) { return state == 1 ? 0 : state == 2 ? 1 : state == 5 ? 2 : -1; };
    // Returns the bit number of the flag a behaviour requires, or -1 when it requires none.
    // Behaviours 0 and 3 have no flag and so cannot cause a rejection.
    const auto behaviorFlag = [](int32_t behavior) { return behavior == 1 ? 3 : behavior == 2 ? 4 : -1; };
    // States the expected result as plain lists of accepted kinds instead of repeating the
    // filter's conditions, so that a mistake in the filter is not copied into the expectation.
    // Kinds 0, 7 and 8 are in each list; the other kinds depend on the faction and partly on the
    // mode kind.
    const auto accepted = [](int32_t faction, int32_t kind, int32_t modeKind) {
        std::vector<int32_t> kinds;
        switch (faction) {
        case 0:
            kinds = {0, 1, 2, 4, 7, 8};
            // Kind 6 is open to faction 0 only in mode kinds 1 to 4. The loop below also tries 0
            // and 5, the values just outside both ends.
            if (modeKind >= 1 && modeKind <= 4)
                kinds.push_back(6);
            break;
        case 1:
            kinds = {0, 2, 3, 7, 8};
            if (modeKind == 2)
                kinds.push_back(4);
            break;
        case 2:
            kinds = {0, 4, 5, 7, 8};
            break;
        case 3:
            kinds = {0, 1, 6, 7, 8};
            break;
        // Factions without a rule of their own, 4 and 5 in the loop below, accept all nine kinds.
        default:
            kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8};
            break;
        }
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };

    // The flag rules, with a kind every faction accepts.
    for (int32_t state = 0; state <= 6; ++state) {
        for (int32_t behavior = 0; behavior <= 3; ++behavior) {
            for (uint32_t bits = 0; bits < 32; ++bits) {
                plan().mRooms[0].mChapterState = state;
                plan().mRooms[0].mBehavior = behavior;
                const int32_t needState = stateFlag(state);
                const int32_t needBehavior = behaviorFlag(behavior);
                // The state flag and the behaviour flag must both be present when they are
                // required. With state 2 and behaviour 1 the needed bits are 1 and 3, so 0x0a
                // passes, while 0x1d fails because bit 1 is missing. Flags that are not needed
                // make no difference.
                const bool expected = (needState < 0 || ((bits >> needState) & 1)) &&
                                      (needBehavior < 0 || ((bits >> needBehavior) & 1));
                EXPECT_EQ(RoomQueries::encounterFitsCurrentRoom(EnemySet(0, bits).record()), expected)
                    << "state " << state << " behavior " << behavior << " flags " << bits;
            }
        }
    }
    // The faction rules, every flag set.
    plan().mRooms[0].mChapterState = 1;
    // State 1 and behaviour 2 require bits 0 and 4, and the sets below carry 0x1f. The flag rules
    // therefore pass throughout and only the faction rule decides.
    plan().mRooms[0].mBehavior = 2;
    for (int32_t faction = 0; faction <= 5; ++faction) {
        plan().mRooms[0].mFaction = faction;
        for (int32_t modeKind : {0, 1, 2, 3, 4, 5, 6, 8, 9, 12}) {
            fixture.world().setModeI32(GameModeLayout::kModeKind, modeKind);
            for (int32_t kind = 0; kind <= 8; ++kind)
                EXPECT_EQ(RoomQueries::encounterFitsCurrentRoom(EnemySet(kind, 0x1f).record()),
                          accepted(faction, kind, modeKind))
                    << "faction " << faction << " kind " << kind << " mode kind " << modeKind;
        }
    }
    // A set whose state flag is missing is rejected whatever the faction.
    plan().mRooms[0].mFaction = 4;
    // 0x1e lacks bit 0, which state 1 still set on the room requires. Faction 4 accepts kind 0, so
    // the rejection can only come from the flag.
    EXPECT_FALSE(RoomQueries::encounterFitsCurrentRoom(EnemySet(0, 0x1e).record()));
}

TEST(RoomQueries, WeatherChallengeAndPortalVariables)
{
    struct Case {
        std::optional<int32_t> forced;
        std::optional<int32_t> weather;
        std::optional<int32_t> challenge;
        int32_t expectedWeather;
        bool expectedChallenge;
    };
    // The columns are forced weather, room weather, challenge and the two results. A forced value
    // of 1 gives weather 3 whatever the room says; 0, 2 or no value leaves the room's own weather
    // in force. A challenge counts when it is not 0, so -1 counts as well.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 0, false},
        {1, std::nullopt, 0, 3, false},
        {1, 2, 3, 3, false},
        {2, 2, 1, 2, true},
        {0, 1, 2, 1, true},
        {std::nullopt, 2, -1, 2, true},
        {std::nullopt, 0, 4, 0, true},
    };
    Kiv::Gameplay::EvalContext context;
    for (const Case& c : cases) {
        // A new world for each row keeps variables set by an earlier row from filling in for the
        // ones this row leaves absent.
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        world.addLevel();
        if (c.forced)
            world.setLevelInt(RoomQueries::kForcedWeatherVariable, *c.forced);
        if (c.weather)
            world.setLevelInt(kRogueVar_CurrentRoomWeather, *c.weather);
        if (c.challenge)
            world.setLevelInt(kRogueVar_CurrentRoomChallenge, *c.challenge);
        EXPECT_EQ(RoomQueries::currentWeather(), c.expectedWeather);
        EXPECT_EQ(RoomQueries::hasRoomChallenge(), c.expectedChallenge);
        EXPECT_EQ(RoomQueries::hasRoomChallenge(context), c.expectedChallenge);
    }
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    EXPECT_EQ(RoomQueries::portalModifierType(), 0u);
    world.setLevelInt(kScriptVar_Transitions_PortalModifierType, -2);
    // The signed variable is passed on with its bits unchanged: -2 reads as 0xfffffffe, and the
    // portal record key below is the same number. Negative values are neither clamped nor treated
    // as missing.
    EXPECT_EQ(RoomQueries::portalModifierType(), 0xfffffffeu);
    EXPECT_EQ(RunHelpers::currentPortalRecordKey(), 0xfffffffeu);
}

TEST(RoomQueries, SequenceElementInsideTheSequenceOnly)
{
    PlanReset reset;
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    // The elements are unsigned but the query returns a signed integer; 0x9000000 is below 2^31
    // and so comes through unchanged.
    plan().mRoomSequence = {7, 8, 0x9000000u};
    EXPECT_EQ(RoomQueries::currentSequenceElement(), 0); // absent
    // Position 3 is one past the three elements and gives 0, as do -1 and 1000. An absent variable
    // also gives 0 and not the first element, 7. The position is read from kRogueVar_CurrentRoom,
    // a different variable from the index into the planned rooms.
    const std::pair<int32_t, int32_t> cases[] = {{0, 7}, {1, 8}, {2, 0x9000000}, {3, 0}, {-1, 0}, {1000, 0}};
    for (const auto& [position, expected] : cases) {
        world.setLevelInt(kRogueVar_CurrentRoom, position);
        EXPECT_EQ(RoomQueries::currentSequenceElement(), expected) << position;
    }
}

// Converting a float that is NaN or out of range to an integer is undefined in C++, so the price
// has to be checked before the conversion. The rows pin down both limits, the special values and
// the rounding.
TEST(RoomQueries, EffectivePriceSaturatesInsteadOfAnUndefinedConversion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int32_t base;
        float multiplier;
        float factor;
        int32_t expected;
    };
    // Base 0 must be settled before multiplying, because 0 times NaN or infinity is NaN and would
    // end at INT32_MAX. The limits are not symmetric: 2^30 * 2 = 2^31 is one more than INT32_MAX
    // and saturates, while -2^31 is INT32_MIN itself. A NaN result goes to the upper limit even
    // for a negative base.
    const Case cases[] = {
        {"base 0 with a plain factor", 0, 1.0f, 0.5f, 0},
        {"base 0 with a NaN factor", 0, 1.0f, nan, 0},
        {"base 0 with an infinite factor", 0, 2.0f, inf, 0},
        {"NaN factor", 75, 1.0f, nan, INT32_MAX},
        {"NaN factor on a negative base", -75, 1.0f, nan, INT32_MAX},
        {"infinite factor", 75, 1.0f, inf, INT32_MAX},
        {"infinite factor on a negative base", -75, 1.0f, inf, INT32_MIN},
        {"beyond 2^31", 1 << 20, 2.0f, 1024.0f, INT32_MAX},
        {"exactly 2^31", 1 << 30, 2.0f, 1.0f, INT32_MAX},
        {"below -2^31", -(1 << 20), 2.0f, 2048.0f, INT32_MIN},
        {"exactly -2^31", -(1 << 30), 2.0f, 1.0f, INT32_MIN},
        {"largest base unscaled", INT32_MAX, 1.0f, 1.0f, INT32_MAX},
        {"floor, not truncation", -75, 1.0f, 0.5f, -38},
        {"doubled", 40, 2.0f, 1.5f, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saturatedPrice(c.base, c.multiplier, c.factor), c.expected) << c.name;

    // The same through the current room's balancer.
    PlanReset reset;
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    world.addMode();
    world.setModeI32(GameModeLayout::kModeKind, 4);
    plan().mRooms = {room(10, 3)};
    // Only the fallback record is loaded here, so the NaN factor reaches the price through the
    // lookup for a room that has no balancer of its own.
    plan().mRooms[0].mChapterState = 5;
    world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    ASSERT_TRUE(world.loadRecords({{"*Balancer_Fallback*", "RewardBalancer", balancerRecord(nan)}}));
    EXPECT_EQ(effectivePrice(0), 0);
    EXPECT_EQ(effectivePrice(75), INT32_MAX);
    EXPECT_EQ(RoomQueries::scaledPrice(75), INT32_MAX);
}

// Without a balancer the factor is 1, so a bad or missing record cannot change a price. The
// modifier's doubling does not depend on the record and still applies: 40 * 2 = 80.
TEST(RoomQueries, MissingBalancerKeepsPricesAndLogsOncePerKey)
{
    PlanReset reset;
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    world.addMode();
    world.setModeI32(GameModeLayout::kModeKind, 4);
    plan().mRooms = {room(10, 3)};
    plan().mRooms[0].mChapterState = 5;
    world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    // The capture must be in place before the first query, since that is the one expected to log;
    // the two later lookups with the same key must stay silent.
    LogCapture log;
    EXPECT_EQ(RoomQueries::scaledPrice(75), 75);
    EXPECT_EQ(RoomQueries::scaledPrice(40), 40);
    world.setLevelInt(kRogueVar_HasActivated_Shimmering_Paupers, 1);
    EXPECT_EQ(RoomQueries::scaledPrice(40), 80);
    size_t errors = 0;
    // The comparison yields 0 or 1, so the sum counts matching errors. Matching the mode kind and
    // chapter state in the text keeps unrelated messages out of the count.
    for (const auto& message : log.messages())
        errors += message.level == Kiv::Base::kLogError && message.text.find("mode kind 4, chapter state 5") != std::string::npos;
    EXPECT_EQ(errors, 1u);
    // The fallback serves a state without its own record.
    ASSERT_TRUE(world.loadRecords({{"*Balancer_Fallback*", "RewardBalancer", balancerRecord(1.5f)}}));
    // The modifier is still active, so the price is 40 * 2 * 1.5 = 120. It also shows that the
    // earlier failed lookups do not keep a record loaded later from being found.
    EXPECT_EQ(RoomQueries::scaledPrice(40), 120);
}

namespace {

// Keeps a copy of the payload, because the handler only gets a pointer to it and the checks run
// after the hooks have returned.
struct PayloadSeen {
    Kiv::Gameplay::Component* logic = nullptr;
    LevelLogicPayload payload;
};
// The records are globals because the handlers are plain functions made with a null context and
// have no object to write to. Each case must clear both lists before it runs.
std::vector<PayloadSeen> gPayloads;
std::vector<Kiv::Gameplay::Component*> gStartEvents;

// The untyped argument is cast without a check, so this handler may only be subscribed to the
// payload event. The owner identifies the logic that received it.
void recordPayload(Kiv::Gameplay::LocalEventHandler*, Kiv::Gameplay::Component* owner, uint32_t*, void* argument)
{
    gPayloads.push_back({owner, *static_cast<const LevelLogicPayload*>(argument)});
}

void recordStartEvent(Kiv::Gameplay::LocalEventHandler*, Kiv::Gameplay::Component* owner, uint32_t*, void*)
{
    gStartEvents.push_back(owner);
}

// The override logics listen for their payload as soon as they are built.
void buildOverrideLogic(Kiv::Gameplay::CLevelLogic* logic)
{
    // The hooks start the logic and deliver the payload within one call. A subscription made by
    // the test after that call would come too late, so it belongs in the build function.
    logic->mEvents.subscribe(LevelHelpers::kLevelLogicPayloadEvent,
                             Kiv::Gameplay::LocalEventHandler::make(nullptr, 0, &recordPayload));
}

// Counts the level logics through a buffer of 256 entries. The hooks test compares counts before
// and after a call, which works only while the total stays below that size.
uint32_t logicCount()
{
    std::vector<Kiv::Gameplay::Component*> all(256);
    return Kiv::Gameplay::enumerateComponents(all.data(), 256, Kiv::Gameplay::CLevelLogic::sTypeIndex, true);
}

} // namespace

TEST(ScriptedRoomHooks, StartEventsAndEncounterOverrides)
{
    PlanReset reset;
    PlanChapter chapter = smallChapter();
    chapter.rooms[0].startEvent = "RoomStart_Gate";
    chapter.rooms[0].encounterOverride = "Override_Gate";
    // An empty name must count as no start event, with id 0, and not be hashed into an event of
    // its own.
    chapter.rooms[1].startEvent = "";
    chapter.rooms[2].encounterOverride = "Override_Bridge";
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    Kiv::Gameplay::setServer(true);
    const uint32_t startEvent = Kiv::Base::hashFnv1a("RoomStart_Gate");
    const uint32_t gate = Kiv::Base::hashFnv1a("Override_Gate");
    const uint32_t bridge = Kiv::Base::hashFnv1a("Override_Bridge");
    // Both overrides share one build function and are told apart later by the slot tag of the
    // logic that received the payload.
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(gate, &buildOverrideLogic);
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(bridge, &buildOverrideLogic);

    // Two listeners show that the start event reaches each level logic and not just the first one
    // found.
    Kiv::Gameplay::Component* listeners[2] = {};
    for (auto*& listener : listeners) {
        auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
            Kiv::Gameplay::createComponent(fixture.world().mpLevel, Kiv::Gameplay::CLevelLogic::sTypeIndex));
        ASSERT_NE(logic, nullptr);
        logic->mEvents.subscribe(startEvent, Kiv::Gameplay::LocalEventHandler::make(nullptr, 0, &recordStartEvent));
        listener = logic;
    }

    // Entries: a room with both names, an empty start name, an override
    // only, a scripted room outside the list, an injected room, a room
    // without an id.
    std::vector<PlannedRoom> rooms(6, room(30, 3));
    rooms[0].mScriptedRoomIndex = 0;
    rooms[1].mScriptedRoomIndex = 1;
    rooms[2].mScriptedRoomIndex = 2;
    rooms[3].mScriptedRoomIndex = 4;
    rooms[4].mScriptedRoomIndex = 0;
    rooms[4].mInjectedRoomMarker = 1;
    // This entry uses the same scripted room as entry 0 but has no room id. Its start event is
    // still raised, while its override is held back.
    rooms[5].mScriptedRoomIndex = 0;
    rooms[5].mRoomId = -1;
    plan().mRooms = rooms;

    Kiv::Gameplay::CActor* actor = fixture.world().addPlayer();
    ASSERT_NE(actor, nullptr);
    Kiv::Gameplay::LevelLogicRunContext context;
    context.mArgs.mActorA.set(actor);
    context.mArgs.mValue = 42;

    struct Case {
        int32_t index;
        bool startEvent;
        uint32_t startId;
        bool override;
        uint32_t overrideId;
    };
    // Whether a hook runs and which id it has are separate answers. Row 4 is an injected room:
    // both ids are still reported, yet neither hook runs. Callers must ask the yes-or-no query and
    // not take a nonzero id as permission.
    const Case cases[] = {
        {0, true, startEvent, true, gate},
        {1, false, 0, false, 0},
        {2, false, 0, true, bridge},
        {3, false, 0, false, 0},
        {4, false, startEvent, false, gate}, // the ids do not look at the marker
        {5, true, startEvent, false, gate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        fixture.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, c.index);
        gPayloads.clear();
        gStartEvents.clear();
        EXPECT_EQ(RoomQueries::hasStartEvent(), c.startEvent);
        EXPECT_EQ(RoomQueries::startEventId(), c.startId);
        EXPECT_EQ(RoomQueries::hasEncounterOverride(), c.override);
        EXPECT_EQ(RoomQueries::encounterOverrideId(), c.overrideId);

        // The count is compared as a difference because logics started by earlier rows may still
        // exist in the same world.
        const uint32_t before = logicCount();
        // The return value tells only whether an override was started. In row 5 the start event is
        // raised and the result is still false.
        EXPECT_EQ(RoomQueries::runScriptedRoomHooks(context), c.override);
        if (c.startEvent) {
            // Each level logic once, in world order.
            EXPECT_TRUE(std::is_permutation(gStartEvents.begin(), gStartEvents.end(), std::begin(listeners),
                                            std::end(listeners)));
            EXPECT_EQ(gStartEvents.size(), 2u);
        } else {
            EXPECT_TRUE(gStartEvents.empty());
        }
        EXPECT_EQ(logicCount(), before + (c.override ? 1u : 0u));
        if (!c.override) {
            EXPECT_TRUE(gPayloads.empty());
            continue;
        }
        ASSERT_EQ(gPayloads.size(), 1u);
        EXPECT_EQ(Kiv::Gameplay::getSlotTag(gPayloads[0].logic), c.overrideId);
        // The payload carries the run context's actor as raw words: the pointer, then its serial
        // number, then 0. The context value 42 travels in a field of its own.
        const LevelLogicPayload& payload = gPayloads[0].payload;
        EXPECT_EQ(payload.mWords[0], reinterpret_cast<uintptr_t>(context.mArgs.mActorA.target()));
        EXPECT_EQ(payload.mWords[1], context.mArgs.mActorA.serial());
        EXPECT_EQ(payload.mWords[2], 0u);
        EXPECT_EQ(payload.mValue, 42u);
    }
    // The lists hold pointers to components of this fixture, which are about to become invalid, so
    // they are emptied before it goes.
    gPayloads.clear();
    gStartEvents.clear();
}

TEST(ComponentTriggers, RaisesOnTheServerOnlyWithTheActorContext)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    Kiv::Gameplay::CLevelLogic* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::createComponent(world.mpLevel, Kiv::Gameplay::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    // The handlers are lambdas turned into plain function pointers and cannot capture, so the list
    // needs static storage. It also outlives the test body, hence the clearing at both ends.
    static std::vector<Kiv::Gameplay::LevelEventArgs> seen;
    seen.clear();
    const uint32_t trigger = Kiv::Base::hashFnv1a("Trigger_Test");
    logic->mEvents.subscribe(trigger, Kiv::Gameplay::LocalEventHandler::make(
                                          nullptr, 0, [](Kiv::Gameplay::LocalEventHandler*, Kiv::Gameplay::Component*,
                                                         uint32_t*, void* argument) {
                                              seen.push_back(*static_cast<Kiv::Gameplay::LevelEventArgs*>(argument));
                                          }));
    // Listening to event 0 as well makes a wrongly raised zero trigger visible; without this
    // handler the check further down would pass even if one were sent.
    logic->mEvents.subscribe(0, Kiv::Gameplay::LocalEventHandler::make(
                                    nullptr, 0, [](Kiv::Gameplay::LocalEventHandler*, Kiv::Gameplay::Component*,
                                                   uint32_t*, void*) { seen.emplace_back(); }));
    Kiv::Gameplay::CActor* actor = world.addPlayer();
    ASSERT_NE(actor, nullptr);

    Kiv::Gameplay::setServer(false);
    ComponentTriggers::raiseOnAll(trigger, actor);
    EXPECT_TRUE(seen.empty());
    Kiv::Gameplay::setServer(true);
    // On the server a trigger of 0 means no trigger, and nothing is raised even with a valid
    // actor.
    ComponentTriggers::raiseOnAll(0, actor);
    EXPECT_TRUE(seen.empty());
    ComponentTriggers::raiseOnAll(trigger, nullptr);
    // A null actor does not stop the event. It arrives with empty actor references, so listeners
    // have to cope with a missing actor.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].mActorA.target(), nullptr);
    EXPECT_EQ(seen[0].mActorC.target(), nullptr);
    ComponentTriggers::raiseOnAll(trigger, actor);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].mActorA.resolve(), actor);
    // The third reference is the component of the actor's team, looked up from its team number,
    // not the actor again.
    EXPECT_EQ(seen[1].mActorC.resolve(), Kiv::Gameplay::CTeam::findByTeam(actor->getTeam()));
    seen.clear();
}

// No level, no mode, no plan: every query answers its default and nothing
// is written.
TEST(RoomQueries, MissingLevelOrPlanGivesTheDefaults)
{
    PlanReset reset;
    Kiv::Gameplay::EvalContext eval;
    Kiv::Gameplay::LevelLogicRunContext context;
    // The second pass adds a level and sets both position variables to 0 but leaves the plan
    // empty. Apart from isFirstRoom, which needs only the index, the answers must be the same in
    // both passes.
    for (bool withLevel : {false, true}) {
        SCOPED_TRACE(withLevel);
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        if (withLevel) {
            world.addLevel();
            world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
            world.setLevelInt(kRogueVar_CurrentRoom, 0);
        }
        EXPECT_EQ(RoomQueries::isFirstRoom(), withLevel);
        EXPECT_TRUE(RoomQueries::isAtOrPastLastRoom(eval));
        EXPECT_TRUE(RoomQueries::isType0());
        EXPECT_FALSE(RoomQueries::isType1(eval) || RoomQueries::isType2(eval) || RoomQueries::isType3(eval) ||
                     RoomQueries::isBreakRoom(eval) || RoomQueries::isMinibossRoom() || RoomQueries::isBossRoom());
        EXPECT_FALSE(RoomQueries::isNextBreakRoom() || RoomQueries::isNextMinibossRoom() ||
                     RoomQueries::isNextBossRoom(eval));
        EXPECT_EQ(RoomQueries::nextRoomType(), 0);
        EXPECT_EQ(RoomQueries::previousRoomType(), 0);
        EXPECT_EQ(RoomQueries::currentRoomId(), -1);
        EXPECT_EQ(RoomQueries::previousRoomId(), -1);
        EXPECT_EQ(RoomQueries::nextRoomId(), -1);
        EXPECT_EQ(RoomQueries::currentPortal(), 0);
        EXPECT_EQ(RoomQueries::currentPortalSecondary(eval), 1);
        EXPECT_FALSE(RoomQueries::portalSecondaryIsNotOne(eval));
        EXPECT_EQ(RoomQueries::currentWeatherState(), 0);
        EXPECT_EQ(RoomQueries::currentMiniboss(), 212);
        EXPECT_EQ(RoomQueries::currentSequenceElement(), 0);
        EXPECT_EQ(RoomQueries::currentWeather(), 0);
        EXPECT_FALSE(RoomQueries::hasRoomChallenge());
        EXPECT_EQ(RoomQueries::portalModifierType(), 0u);
        // No flags are set, which is allowed because the fallback room's state and behaviour
        // require none. The rejection comes from the faction rule alone.
        EXPECT_FALSE(RoomQueries::encounterFitsCurrentRoom(EnemySet(3, 0).record())); // faction 0 rejects 3
        // An empty record has no conditions to fail, so it fits.
        EXPECT_TRUE(RoomQueries::encounterFitsCurrentRoom(DesignRecord()));
        EXPECT_FALSE(RoomQueries::hasStartEvent());
        EXPECT_EQ(RoomQueries::startEventId(), 0u);
        EXPECT_FALSE(RoomQueries::hasEncounterOverride());
        EXPECT_EQ(RoomQueries::encounterOverrideId(), 0u);
        EXPECT_FALSE(RoomQueries::runScriptedRoomHooks(context));
        {
            LogCapture log;
            EXPECT_EQ(RoomQueries::scaledPrice(75), 75);
        }
        EXPECT_EQ(ShimmeringPortals::currentExitModifier(eval), 0);
        EXPECT_EQ(ShimmeringPortals::countActivated(), 0);
        // From here on the calls are ones that would normally write. They must do nothing harmful
        // without a level, a plan or a mode.
        ShimmeringPortals::activateCurrentRoomModifier();
        RoomQueries::advanceIndex();
        RoomQueries::regenerateForMode(nullptr);
        if (withLevel) {
            // Activating the modifier with no current room must not leave a shimmering variable
            // behind in the level.
            EXPECT_FALSE(world.mpLevel->mVariables.find(kRogueVar_CurrentRoomShimmering, false));
            EXPECT_EQ(indexVariable(), 0); // an empty plan starts at 0 again
        }
        EXPECT_TRUE(plan().mRooms.empty());
    }
}
