// The arena actions: their packets as laid out, the events they raise, the
// biome request's portal logic, and the records the arena manager sends.
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Tests/ArenaFixture.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "Testing/RecordingPacketSink.h"

#include "Testing/Scenarios/LevelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Testing::RecordingPacketSink;

namespace {

// The game's own player-level buff is applied (its level-up heals and
// speeds the bearer; the analytics read only its stacks).
const Kiv::Gameplay::BuffDescriptor kPlayerLevel{"Buff_Arena_PlayerLevel", 0, 50, 0, 0, {}, 0};

using Bytes = std::vector<uint8_t>;

// Builds the expected bytes: the id in the first two, low byte first, and zeros in the rest. Bytes
// that a test does not fill are therefore expected to be zero in the packet too.
Bytes packet(uint16_t id, uint32_t size)
{
    Bytes bytes(size, 0);
    Kiv::Base::writeU16(bytes.data(), id);
    return bytes;
}
void putU32(Bytes& bytes, uint32_t at, uint32_t value) { Kiv::Base::writeU32(bytes.data() + at, value); }
// Copies the characters without a terminator; the zeros from packet() serve as one. Offset and
// length must stay within the buffer, which is not checked here.
void putText(Bytes& bytes, uint32_t at, const std::string& text) { std::memcpy(bytes.data() + at, text.data(), text.size()); }

// Every arena event raised, as one line each.
class EventLines {
public:
    // The bus gets this object's address as the subscriber and hands it back to the static
    // handlers as their first argument.
    EventLines()
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, kEventArenaGameStart, &onGameStart);
        bus.subscribe(this, kEventArenaStageStart, &onStageStart);
        bus.subscribe(this, kEventArenaGameEnd, &onGameEnd);
        bus.subscribe(this, kEventArenaFlexHexOffered, &onOffered);
        bus.subscribe(this, kEventArenaFlexHexChosen, &onChosen);
        bus.subscribe(this, kEventArenaBiomeRequested, &onBiome);
    }
    // Removes the subscriptions while the address is still valid, so an event raised later does
    // not reach a dead object.
    ~EventLines() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    // A copy would not be subscribed under its own address, so copying is ruled out.
    EventLines(const EventLines&) = delete;
    EventLines& operator=(const EventLines&) = delete;

    // Returns the lines gathered so far and leaves the list empty, so each check sees just the
    // events since the one before.
    std::vector<std::string> take() { return std::exchange(mLines, {}); }

private:
    static void add(void* self, std::string line) { static_cast<EventLines*>(self)->mLines.push_back(std::move(line)); }
    static void onGameStart(void* self, uint32_t id) { add(self, "start " + std::to_string(id)); }
    static void onStageStart(void* self, uint32_t id, uint32_t stage, const char* room, uint32_t level)
    {
        add(self, "stage " + std::to_string(id) + " " + std::to_string(stage) + " " + room + " " + std::to_string(level));
    }
    // The player count arrives here at full width, while the packet has one byte for it.
    static void onGameEnd(void* self, uint32_t id, int32_t players, const char* result)
    {
        add(self, "end " + std::to_string(id) + " " + std::to_string(players) + " " + result);
    }
    static void onOffered(void* self, uint32_t id, uint32_t stage, const char* f1, const char* h1, const char* f2,
                          const char* h2, const char* f3, const char* h3)
    {
        add(self, "offered " + std::to_string(id) + " " + std::to_string(stage) + " " + f1 + " " + h1 + " " + f2 + " "
                      + h2 + " " + f3 + " " + h3);
    }
    static void onChosen(void* self, uint32_t id, uint32_t stage, const char* flex, const char* hex)
    {
        add(self, "chosen " + std::to_string(id) + " " + std::to_string(stage) + " " + flex + " " + hex);
    }
    static void onBiome(void* self) { add(self, "biome"); }

    std::vector<std::string> mLines;
};

} // namespace

// Executes each action twice: once replicated, comparing the event and the packet byte for byte,
// and once local, where the event must come again without a packet.
TEST(ArenaActions, PacketsAndEventsFollowTheirLayouts)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    // Both strings are longer than their packet fields of 64 and 32 bytes. The packet must cut
    // them and the event must carry them whole.
    const std::string longRoom(70, 'r');
    const std::string longName(40, 'n');

    ActionArenaAnalyticsFlexHexOffered offered;
    offered.mChallengeId = 9;
    offered.mStageIndex = 4;
    const std::string names[6] = {"f1", "h1", "f2", longName, "f3", "h3"};
    // The order is flex, hex, three times over; the long name sits in the second hex.
    std::copy(std::begin(names), std::end(names), offered.mNames);

    Bytes gameStart = packet(233, 6);
    // Four different bytes, so a wrong byte order would show. The event prints the same number in
    // decimal, 16909060.
    putU32(gameStart, 2, 0x01020304);
    // 14 bytes of header, with the id at 2, the stage at 6 and the level at 10, then a 64-byte
    // room name: 78 in all.
    Bytes stageStart = packet(234, 78);
    putU32(stageStart, 2, 7);
    putU32(stageStart, 6, 3);
    putU32(stageStart, 10, 12);
    // 63 characters at most, so the last byte of the field stays zero.
    putText(stageStart, 14, longRoom.substr(0, 63));
    Bytes gameEnd = packet(235, 39);
    putU32(gameEnd, 2, 7);
    // The player count is cut to its low byte, 300 - 256 = 44, while the event still reports 300.
    gameEnd[6] = 300 & 0xff;
    putText(gameEnd, 7, "success");
    Bytes offeredBytes = packet(236, 202);
    putU32(offeredBytes, 2, 9);
    putU32(offeredBytes, 6, 4);
    // Six fields of 32 bytes from offset 10, which makes 202. The long name at index 3 starts at
    // 106 and is cut to 31 characters.
    for (uint32_t i = 0; i < 6; ++i)
        putText(offeredBytes, 10 + 32 * i, names[i].substr(0, 31));
    Bytes chosen = packet(237, 74);
    putU32(chosen, 2, 9);
    putU32(chosen, 6, 5);
    putText(chosen, 10, longName.substr(0, 31));
    putText(chosen, 42, "hex");
    Bytes biome = packet(232, 3);
    biome[2] = 2;

    struct Case {
        const char* name;
        std::function<void(bool localOnly)> execute;
        Bytes bytes;
        std::string event;
    };
    // Some of the lambdas refer to locals by reference, which is fine as they run before the test
    // function returns.
    const Case cases[] = {
        {"PktArenaAnalyticsGameStart", [](bool local) { ActionArenaAnalyticsGameStart(0x01020304).execute(local); },
         gameStart, "start 16909060"},
        {"PktArenaAnalyticsStageStart",
         [&](bool local) { ActionArenaAnalyticsStageStart(7, 3, 12, longRoom).execute(local); }, stageStart,
         "stage 7 3 " + longRoom + " 12"},
        {"PktArenaAnalyticsGameEnd", [](bool local) { ActionArenaAnalyticsGameEnd(7, 300, "success").execute(local); },
         gameEnd, "end 7 300 success"},
        {"PktArenaAnalyticsFlexHexOffered", [&](bool local) { ActionArenaAnalyticsFlexHexOffered(offered).execute(local); },
         offeredBytes, "offered 9 4 f1 h1 f2 " + longName + " f3 h3"},
        {"PktArenaAnalyticsFlexHexChosen",
         [&](bool local) { ActionArenaAnalyticsFlexHexChosen(9, 5, longName, "hex").execute(local); }, chosen,
         "chosen 9 5 " + longName + " hex"},
        {"PktRequestArenaBiome", [](bool local) { ActionRequestArenaBiome(2).execute(local); }, biome, "biome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, so lines and packets from the previous action cannot be counted here.
        EventLines events;
        RecordingPacketSink sink;
        c.execute(false);
        EXPECT_EQ(events.take(), std::vector<std::string>{c.event});
        const auto packets = sink.packets();
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].name, c.name);
        EXPECT_EQ(packets[0].peer, -1); // every connection
        EXPECT_EQ(packets[0].mode, Kiv::Gameplay::PacketSink::kToPeer);
        EXPECT_EQ(packets[0].bytes, c.bytes);

        // Local only: the event, no packet.
        c.execute(true);
        // The same event comes again, while the sink still holds the single packet from the first
        // call.
        EXPECT_EQ(events.take(), std::vector<std::string>{c.event});
        EXPECT_EQ(sink.count(), 1u);
    }
}

// Sends the biomes 0 to 4, first without and then with a selection. The event is expected each
// time; a portal starts for 1 to 3, and just while the selection exists.
TEST(ArenaActions, BiomeRequestsStartTheirPortalWhileTheSelectionExists)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    // The selection is global, so one left by an earlier test would spoil the first pass.
    ArenaChallengeSelection::destroy();
    // Indexed by biome. The zeros at both ends mark values that have no portal.
    const uint32_t portals[] = {0, hashOf("Arena_SubLair_Portal_Docks_To_Run"), hashOf("Arena_SubLair_Portal_City_To_Run"),
                                hashOf("Arena_SubLair_Portal_Sewers_To_Run"), 0};
    for (bool holder : {false, true}) {
        if (holder)
            ArenaChallengeSelection::create();
        for (uint8_t biome = 0; biome <= 4; ++biome) {
            SCOPED_TRACE(testing::Message() << "holder " << holder << " biome " << int(biome));
            EventLines events;
            RecordingPacketSink sink;
            // Portals started by earlier rounds may still be live, so the check compares with the
            // state right before the request.
            const std::vector<uint32_t> before = Kiv::Testing::liveLevelLogicTags();
            ActionRequestArenaBiome(biome).execute(false);
            EXPECT_EQ(events.take(), std::vector<std::string>{"biome"});
            std::vector<uint32_t> after = Kiv::Testing::liveLevelLogicTags();
            if (holder && portals[biome]) {
                ASSERT_EQ(after.size(), before.size() + 1);
                EXPECT_NE(std::find(after.begin(), after.end(), portals[biome]), after.end());
            } else {
                EXPECT_EQ(after, before);
            }
        }
    }
    ArenaChallengeSelection::destroy();
}

// The manager's three records: at start and at the first room transition,
// at every advance while a player exists, and at the end.
TEST(ArenaAnalytics, TheManagerSendsItsRecords)
{
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    fixture.addRooms();
    ArenaRoomSetDesc set = ArenaFixture::roomSet({});
    set.sequence = {{kShop, "Shop_A", ""}, {kCombat, "Combat_A", ""}, {kBoss, "Special_A", ""}};
    fixture.design().roomSet("Set", set);
    fixture.design().challenge(7, {"Set"}, "");
    // Subscribed before the start, so that the first "start 7" is caught.
    EventLines events;
    ASSERT_TRUE(fixture.start(7));
    EXPECT_EQ(events.take(), std::vector<std::string>{"start 7"});
    CArenaManager& arena = fixture.arena();

    // The stage index is still 0, so the first room's transition publishes the game start a second
    // time.
    arena.onRoomTransitionStart();
    EXPECT_EQ(events.take(), std::vector<std::string>{"start 7"});

    // No player: no stage record; a later room's transition publishes no
    // game start.
    arena.advanceStage();
    arena.onRoomTransitionStart();
    EXPECT_TRUE(events.take().empty());

    // A player without a buff set has level 0; with three stacks, 3.
    Kiv::Gameplay::CActor* player = fixture.world().addPlayer();
    ASSERT_NE(player, nullptr);
    // The advance above moved on to stage 1 without a record. Going back to 0 lets the same step
    // run again with a player present.
    arena.mCurrentStageIndex = 0;
    arena.advanceStage();
    EXPECT_EQ(events.take(), std::vector<std::string>{"stage 7 1 Combat_A 0"});
    fixture.world().addBuff(player, kPlayerLevel, 3);
    // From stage 1 to 2, the last room. The level is now the buff's stack count, 3.
    arena.advanceStage();
    EXPECT_EQ(events.take(), std::vector<std::string>{"stage 7 2 Special_A 3"});
    // Past the end: none.
    arena.advanceStage();
    EXPECT_TRUE(events.take().empty());

    // The end record counts players, and this second one makes it 2.
    fixture.world().addPlayer();
    arena.endChallenge(true);
    EXPECT_EQ(events.take(), std::vector<std::string>{"end 7 2 success"});
    // Ending again publishes another record; the argument decides between "success" and "failure".
    arena.endChallenge(false);
    EXPECT_EQ(events.take(), std::vector<std::string>{"end 7 2 failure"});

    // With the holder and no active challenge the records carry id 0.
    ArenaChallengeSelection::create();
    arena.mActiveChallenge = 0;
    // Back at the first room, or the transition would publish nothing.
    arena.mCurrentStageIndex = 0;
    arena.onRoomTransitionStart();
    arena.endChallenge(false);
    arena.advanceStage();
    // The advance gives no stage line although players exist, because no challenge is active.
    EXPECT_EQ(events.take(), (std::vector<std::string>{"start 0", "end 0 2 failure"}));
}

// The challenge chosen for the game, then started again with another record
// (the art set-up's): the manager's records keep naming the chosen one, as
// the flex-hex records and the victory do; with none chosen they name the
// record started.
TEST(ArenaAnalytics, TheRecordsNameTheChallengeChosenForTheGame)
{
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    fixture.addRooms();
    ArenaRoomSetDesc set = ArenaFixture::roomSet({});
    set.sequence = {{kShop, "Shop_A", ""}, {kCombat, "Combat_A", ""}};
    fixture.design().roomSet("Set", set);
    fixture.design().challenge(7, {"Set"}, "");
    fixture.design().challenge(9, {"Set"}, "");
    // Started before the event listener exists, so this start is absent from the lines checked
    // below.
    ASSERT_TRUE(fixture.start(7));
    CArenaManager& arena = fixture.arena();
    ArenaChallengeSelection::create();
    ActionSelectArenaChallenge(9).execute(false);
    EventLines events;
    arena.startFromSelection();
    // Publishes "start 9" although record 7 is started; mActiveChallenge does change to 7.
    arena.startChallenge(7);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"start 9", "start 9"}));
    EXPECT_EQ(arena.mActiveChallenge, 7u);
    arena.mCurrentStageIndex = 0;
    arena.onRoomTransitionStart();
    fixture.world().addPlayer();
    arena.advanceStage();
    arena.endChallenge(true);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"start 9", "stage 9 1 Combat_A 0", "end 9 1 success"}));
    ArenaChallengeSelection::destroy();
}

// The room name's field across the word boundaries of the copy: at most 63
// characters, up to the name's first NUL, the rest of the field zero.
TEST(ArenaActions, StageStartRoomNameStopsAtItsLimitAndItsFirstNul)
{
    using namespace std::string_literals;
    // 73 characters without a repeat, enough for the 70-character case, so that a shifted or
    // repeated block would show in the comparison.
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_+=*&%$#@!";
    struct Case {
        std::string room;
        size_t copied;
    };
    // Lengths lie around multiples of 8 and around the limit: 63 fits whole, 64 is cut to 63. The
    // s suffix keeps an embedded NUL inside the string; "abc\0defghij" has 11 characters, of which
    // 3 are copied.
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {alphabet.substr(0, 7), 7},
        {alphabet.substr(0, 8), 8},
        {alphabet.substr(0, 9), 9},
        {alphabet.substr(0, 16), 16},
        {alphabet.substr(0, 55), 55},
        {alphabet.substr(0, 56), 56},
        {alphabet.substr(0, 62), 62},
        {alphabet.substr(0, 63), 63},
        {alphabet.substr(0, 64), 63},
        {alphabet.substr(0, 70), 63},
        {"\0abcdefghij"s, 0},
        {"abc\0defghij"s, 3},
        {"abcdefgh\0ijkl"s, 8},
        {"abcdefghijklmno\0pq"s, 15},
        {alphabet.substr(0, 62) + "\0z"s, 62},
        {alphabet.substr(0, 63) + "\0z"s, 63},
    };
    for (const Case& c : cases) {
        // Reports lengths instead of the name, which may contain NULs.
        SCOPED_TRACE(std::to_string(c.room.size()) + " characters, " + std::to_string(c.copied) + " copied");
        RecordingPacketSink sink;
        ActionArenaAnalyticsStageStart(7, 3, 12, c.room).replicate();
        const auto packets = sink.packets();
        ASSERT_EQ(packets.size(), 1u);
        Bytes expected = packet(234, 78);
        putU32(expected, 2, 7);
        putU32(expected, 6, 3);
        putU32(expected, 10, 12);
        // Only the expected part is written, so the zeros left by packet() also check that nothing
        // after the cut or the NUL gets into the field.
        putText(expected, 14, c.room.substr(0, c.copied));
        EXPECT_EQ(packets[0].bytes, expected);
    }
}
