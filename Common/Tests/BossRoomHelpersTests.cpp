// The first chapter's boss room: the Mirefang ambush laid out from the
// heroes and the room's locators, and the minion waves drawn into the level.
// Draws come from a scripted source; the side order from a seeded shuffle.
#include "Common/Helpers/BossRoomHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace BossRoomHelpers;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Testing::DesignWorld;

// A fixed sequence of draws; 0 once it runs out. Every draw is logged.
std::vector<int> gDraws;
size_t gNextDraw = 0;
std::vector<int> gDrawLog;

int scriptedDraw() { return gNextDraw < gDraws.size() ? gDraws[gNextDraw++] : 0; }
void logDraw(int draw) { gDrawLog.push_back(draw); }

class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<int> draws)
    {
        script(std::move(draws));
        Kiv::Base::setRandomSource(&scriptedDraw);
        GameRandom::setDrawLog(&logDraw);
    }
    ~ScriptedDraws()
    {
        Kiv::Base::setRandomSource(nullptr);
        GameRandom::setDrawLog(nullptr);
    }
    static void script(std::vector<int> draws)
    {
        gDraws = std::move(draws);
        gNextDraw = 0;
        gDrawLog.clear();
    }
};

std::array<float, 3> xyz(const Vector3& v) { return {v.x, v.y, v.z}; }

Kiv::Math::Matrix4 at(const Vector3& position)
{
    Kiv::Math::Matrix4 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = position.x;
    m.m[13] = position.y;
    m.m[14] = position.z;
    return m;
}

const char* const kSideNames[] = {"", "North", "East", "South", "West"};
const char kLetters[] = "ABCDEFG";

std::string exitName(Side side, uint32_t letter)
{
    return std::string("ch1BossRoom_") + kSideNames[side] + "_Out_" + kLetters[letter];
}

// The boss room: north is +z, east +x. The entries sit at the middle of
// each wall; the exits spread along the walls, the one lettered C nearest
// the middle of the east and west walls, D of the north and south walls.
class BossRoom {
public:
    explicit BossRoom(DesignWorld& world) : mpLocators(world.addLevel()->getLocatorSet()) {}

    void add(const std::string& name, const Vector3& position, const std::vector<std::string>& aliases)
    {
        const uint32_t hash = hashFnv1a(name.c_str());
        mpLocators->setLocator(hash, at(position), 0, true);
        for (const std::string& alias : aliases)
            mpLocators->addAlias(hash, hashFnv1a(alias.c_str()));
    }
    void addEntry(Side side, bool withSideName = true)
    {
        const std::string name = std::string("Entry_") + kSideNames[side];
        std::vector<std::string> aliases{"ch1BossRoom_In"};
        if (withSideName)
            aliases.push_back(std::string("ch1BossRoom_") + kSideNames[side] + "_In");
        add(name, entryPosition(side), aliases);
    }
    void addExits(Side side)
    {
        const uint32_t count = side == kNorth || side == kSouth ? kNorthSouthLanes : kEastWestLanes;
        for (uint32_t letter = 0; letter < count; ++letter)
            add(exitName(side, letter), exitPosition(side, letter),
                {std::string("ch1BossRoom_") + kSideNames[side] + "_Out"});
    }
    void addAll()
    {
        for (Side side : {kNorth, kEast, kSouth, kWest}) {
            addEntry(side);
            addExits(side);
        }
    }

    static Vector3 entryPosition(Side side)
    {
        switch (side) {
        case kNorth: return {0.0f, 0.0f, 20.0f};
        case kEast: return {20.0f, 0.0f, 0.0f};
        case kSouth: return {0.0f, 0.0f, -20.0f};
        default: return {-20.0f, 0.0f, 0.0f};
        }
    }
    static Vector3 exitPosition(Side side, uint32_t letter)
    {
        const float along = 3.0f * static_cast<float>(letter) - (side == kNorth || side == kSouth ? 9.0f : 6.5f);
        switch (side) {
        case kNorth: return {along, 0.0f, 21.0f};
        case kEast: return {21.0f, 0.0f, along};
        case kSouth: return {along, 0.0f, -21.0f};
        default: return {-21.0f, 0.0f, along};
        }
    }

private:
    Kiv::Gameplay::CLocatorSet* mpLocators;
};

Kiv::Gameplay::CActor* addHero(DesignWorld& world, const Vector3& position)
{
    Kiv::Gameplay::CActor* hero = world.addPlayer();
    // State flags 0 (a hero), 5 and 17 (every query's defaults).
    Kiv::Gameplay::changeWorldFlags(hero, 0x21 | 0x20000, true);
    hero->setTransformFromFacing(position, {0.0f, 0.0f, 1.0f});
    return hero;
}

// The side and lane of a wave's start and end; kNoSide when they are not
// the two ends of one lane.
struct WaveLane {
    Side from;
    uint32_t lane;
};

WaveLane laneOf(uint32_t start, uint32_t end)
{
    for (uint32_t i = 0; i < kNorthSouthLanes; ++i) {
        const Lane lane = northSouthLane(i);
        if (start == lane.mFirst && end == lane.mSecond)
            return {kNorth, i};
        if (start == lane.mSecond && end == lane.mFirst)
            return {kSouth, i};
    }
    for (uint32_t i = 0; i < kEastWestLanes; ++i) {
        const Lane lane = eastWestLane(i);
        if (start == lane.mFirst && end == lane.mSecond)
            return {kWest, i};
        if (start == lane.mSecond && end == lane.mFirst)
            return {kEast, i};
    }
    return {kNoSide, 0};
}

std::vector<Side> waveSides()
{
    const uint32_t starts[3] = {waveSymbol1(), waveSymbol3(), waveSymbol5()};
    const uint32_t ends[3] = {waveSymbol2(), waveSymbol4(), waveSymbol6()};
    std::vector<Side> sides;
    for (uint32_t k = 0; k < 3; ++k)
        sides.push_back(laneOf(starts[k], ends[k]).from);
    return sides;
}

TEST(BossRoomTables, NamesAndLanes)
{
    EXPECT_EQ(entryGroup(), hashFnv1a("ch1BossRoom_In"));
    EXPECT_EQ(sideInfo(kEast).mEntryName, hashFnv1a("ch1BossRoom_East_In"));
    EXPECT_EQ(sideInfo(kWest).mExitGroup, hashFnv1a("ch1BossRoom_West_Out"));
    EXPECT_EQ(sideInfo(kNorth).mExitCount, 7u);
    EXPECT_EQ(sideInfo(kEast).mExitCount, 6u);
    EXPECT_EQ(sideInfo(kSouth).mpExits[6], hashFnv1a("ch1BossRoom_South_Out_G"));
    EXPECT_EQ(sideInfo(kNoSide).mExitCount, 0u);
    EXPECT_EQ(oppositeSide(kNorth), kSouth);
    EXPECT_EQ(oppositeSide(kWest), kEast);
    EXPECT_EQ(northSouthLane(6).mFirst, hashFnv1a("ch1BossRoom_North_Out_G"));
    EXPECT_EQ(northSouthLane(6).mSecond, hashFnv1a("ch1BossRoom_South_Out_G"));
    EXPECT_EQ(eastWestLane(0).mFirst, hashFnv1a("ch1BossRoom_West_Out_A"));
    EXPECT_EQ(eastWestLane(5).mSecond, hashFnv1a("ch1BossRoom_East_Out_F"));
    EXPECT_EQ(eastWestLane(6).mFirst, 0u);
    EXPECT_EQ(northSouthLane(7).mSecond, 0u);
}

// The hero nearest each entry in turn: the side's flag, the side's exit
// nearest the entry, the opposite exit of the same letter, the entry
// nearest that, and waves from the three other sides.
TEST(MirefangAmbush, EntrySideChoosesExitsAndWaves)
{
    struct Case {
        Side entry;
        int eastWest;
        uint32_t nearLetter;
    };
    const Case cases[] = {{kNorth, 0, 3}, {kEast, 1, 2}, {kSouth, 0, 3}, {kWest, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kSideNames[c.entry]);
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        BossRoom room(world);
        room.addAll();
        world.setLevelInt(kScriptVar_MirefangAmbushIsEastWest, 7);
        const Vector3 entry = BossRoom::entryPosition(c.entry);
        addHero(world, {entry.x * 0.8f, 0.0f, entry.z * 0.8f});
        ScriptedDraws draws({0, 3, 4, 5});
        ShuffleEngine<ByteShuffle>::seedForTest(5);

        randomizeMirefangAmbush();

        EXPECT_EQ(gDrawLog.size(), 4u); // the hero, then one lane per wave
        const Side opposite = oppositeSide(c.entry);
        EXPECT_EQ(LevelVariables::getInt(kScriptVar_MirefangAmbushIsEastWest, -1), c.eastWest);
        EXPECT_EQ(ambushEntryName(), hashFnv1a((std::string("Entry_") + kSideNames[c.entry]).c_str()));
        EXPECT_EQ(ambushNearExitName(), hashFnv1a(exitName(c.entry, c.nearLetter).c_str()));
        EXPECT_EQ(ambushOppositeExitName(), hashFnv1a(exitName(opposite, c.nearLetter).c_str()));
        EXPECT_EQ(ambushOppositeEntryName(), hashFnv1a((std::string("Entry_") + kSideNames[opposite]).c_str()));
        const AmbushLayout& layout = ambushLayout();
        EXPECT_EQ(xyz(layout.mEntry), xyz(entry));
        EXPECT_EQ(xyz(layout.mNearExit), xyz(BossRoom::exitPosition(c.entry, c.nearLetter)));
        EXPECT_EQ(xyz(layout.mOppositeExit), xyz(BossRoom::exitPosition(opposite, c.nearLetter)));
        EXPECT_EQ(xyz(layout.mOppositeEntry), xyz(BossRoom::entryPosition(opposite)));

        const std::vector<Side> sides = waveSides();
        std::set<Side> others{kNorth, kEast, kSouth, kWest};
        others.erase(c.entry);
        EXPECT_EQ(std::set<Side>(sides.begin(), sides.end()), others);
    }
}

// Waves never come from the entry side; the order of the other three
// follows the shuffle, so different seeds give different orders.
TEST(MirefangAmbush, WavesSkipTheEntrySideInShuffledOrder)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    BossRoom room(world);
    room.addAll();
    addHero(world, {17.0f, 0.0f, 2.0f});
    std::set<std::vector<Side>> orders;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        ScriptedDraws draws({0, 1, 2, 3});
        ShuffleEngine<ByteShuffle>::seedForTest(seed);
        randomizeMirefangAmbush();
        const std::vector<Side> sides = waveSides();
        ASSERT_EQ(std::count(sides.begin(), sides.end(), kEast), 0) << "seed " << seed;
        ASSERT_EQ(std::set<Side>(sides.begin(), sides.end()).size(), 3u);
        orders.insert(sides);
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(MirefangAmbush, NoHeroLeavesTheRecordResetAndTheFlagAlone)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    BossRoom room(world);
    room.addAll();
    world.setLevelInt(kScriptVar_MirefangAmbushIsEastWest, 7);
    for (uint32_t& name : ambushLayout().mNames)
        name = 99;
    ambushLayout().mEntry = {1.0f, 2.0f, 3.0f};
    ScriptedDraws draws({});

    randomizeMirefangAmbush();

    EXPECT_TRUE(gDrawLog.empty());
    for (uint32_t name : ambushLayout().mNames)
        EXPECT_EQ(name, 0u);
    EXPECT_EQ(xyz(ambushLayout().mEntry), xyz(Vector3::kZero));
    for (uint32_t (*accessor)() : {&ambushEntryName, &ambushNearExitName, &ambushOppositeEntryName,
                                   &ambushOppositeExitName, &waveSymbol1, &waveSymbol2, &waveSymbol3, &waveSymbol4,
                                   &waveSymbol5, &waveSymbol6})
        EXPECT_EQ(accessor(), 0u);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_MirefangAmbushIsEastWest, -1), 7);
}

// An entry that carries no side name: no flag, no exits, the opposite
// entry nearest the zero vector, waves from three of all four sides.
TEST(MirefangAmbush, EntryWithoutSideName)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    BossRoom room(world);
    for (Side side : {kNorth, kEast, kSouth, kWest})
        room.addExits(side);
    room.addEntry(kNorth, false);
    room.add("Entry_Near_Middle", {0.0f, 0.0f, -2.0f}, {"ch1BossRoom_In", "ch1BossRoom_South_In"});
    world.setLevelInt(kScriptVar_MirefangAmbushIsEastWest, 7);
    addHero(world, {0.0f, 0.0f, 18.0f});
    ScriptedDraws draws({0, 1, 1, 1});
    ShuffleEngine<ByteShuffle>::seedForTest(3);

    randomizeMirefangAmbush();

    EXPECT_EQ(ambushEntryName(), hashFnv1a("Entry_North"));
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_MirefangAmbushIsEastWest, -1), 7);
    EXPECT_EQ(ambushNearExitName(), 0u);
    EXPECT_EQ(ambushOppositeExitName(), 0u);
    EXPECT_EQ(xyz(ambushLayout().mNearExit), xyz(Vector3::kZero));
    EXPECT_EQ(ambushOppositeEntryName(), hashFnv1a("Entry_Near_Middle"));
    const std::vector<Side> sides = waveSides();
    EXPECT_EQ(std::set<Side>(sides.begin(), sides.end()).size(), 3u);
    EXPECT_EQ(std::count(sides.begin(), sides.end(), kNoSide), 0);
}

// A near exit whose name is none of the side's letters leaves the opposite
// exit empty; missing wave locators read 0.
TEST(MirefangAmbush, UnletteredExitAndMissingLocators)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    BossRoom room(world);
    room.addEntry(kEast);
    room.addEntry(kWest);
    room.addExits(kEast);
    room.add("ch1BossRoom_East_Out_Z", {20.5f, 0.0f, 0.0f}, {"ch1BossRoom_East_Out"});
    addHero(world, {18.0f, 0.0f, 0.0f});
    ScriptedDraws draws({0, 2, 2, 2});

    randomizeMirefangAmbush();

    EXPECT_EQ(LevelVariables::getInt(kScriptVar_MirefangAmbushIsEastWest, -1), 1);
    EXPECT_EQ(ambushNearExitName(), hashFnv1a("ch1BossRoom_East_Out_Z"));
    EXPECT_EQ(ambushOppositeExitName(), 0u);
    EXPECT_EQ(xyz(ambushLayout().mOppositeExit), xyz(Vector3::kZero));
    // The entry nearest the zero vector: the east one comes first on a tie.
    EXPECT_EQ(ambushOppositeEntryName(), hashFnv1a("Entry_East"));
    // North, south and west have no exits here: their names read 0, the
    // east ends of west waves stay.
    const std::set<uint32_t> eastExits(sideInfo(kEast).mpExits, sideInfo(kEast).mpExits + kEastWestLanes);
    for (uint32_t (*accessor)() : {&waveSymbol1, &waveSymbol2, &waveSymbol3, &waveSymbol4, &waveSymbol5, &waveSymbol6})
        EXPECT_TRUE(accessor() == 0 || eastExits.count(accessor())) << accessor();
}

// The hero is picked by draw mod the number of heroes found.
TEST(MirefangAmbush, PicksTheHeroByDraw)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    BossRoom room(world);
    room.addAll();
    addHero(world, {0.0f, 0.0f, 17.0f});
    addHero(world, {0.0f, 0.0f, -17.0f});
    std::set<uint32_t> entries;
    for (int draw : {0, 1, 2, 3}) {
        ScriptedDraws draws({draw});
        randomizeMirefangAmbush();
        entries.insert(ambushEntryName());
        EXPECT_EQ(gDrawLog.front(), draw);
    }
    EXPECT_EQ(entries, (std::set<uint32_t>{hashFnv1a("Entry_North"), hashFnv1a("Entry_South")}));
}

TEST(MirefangAmbush, AccessorsReadTheRecordInOrder)
{
    const AmbushLayout saved = ambushLayout();
    ambushLayout() = AmbushLayout();
    for (uint32_t (*accessor)() : {&ambushEntryName, &waveSymbol1, &waveSymbol6})
        EXPECT_EQ(accessor(), 0u);
    for (uint32_t i = 0; i < 10; ++i)
        ambushLayout().mNames[i] = 100 + i;
    EXPECT_EQ(ambushEntryName(), 100u);
    EXPECT_EQ(ambushNearExitName(), 101u);
    EXPECT_EQ(ambushOppositeEntryName(), 102u);
    EXPECT_EQ(ambushOppositeExitName(), 103u);
    // Start 1, end 1, start 2, end 2, start 3, end 3.
    EXPECT_EQ(waveSymbol1(), 104u);
    EXPECT_EQ(waveSymbol2(), 107u);
    EXPECT_EQ(waveSymbol3(), 105u);
    EXPECT_EQ(waveSymbol4(), 108u);
    EXPECT_EQ(waveSymbol5(), 106u);
    EXPECT_EQ(waveSymbol6(), 109u);
    ambushLayout() = saved;
}

// Every combination of the seven draws: the crossing by a, three different
// lanes of the crossing's kind.
TEST(MirefangWaves, EveryDrawCombination)
{
    ScriptedDraws draws({});
    uint32_t combinations = 0;
    for (int a = 0; a < 4; ++a)
        for (int q1 = 0; q1 < 6; ++q1)
            for (int p1 = 0; p1 < 7; ++p1)
                for (int x = 0; x < 5; ++x)
                    for (int y = 0; y < 6; ++y)
                        for (int u = 0; u < 4; ++u)
                            for (int w = 0; w < 5; ++w) {
                                // Whole multiples added: only the remainder counts.
                                ScriptedDraws::script({a + 4 * 1000, q1 + 6 * 7, p1, x, y + 6, u, w + 5 * 3});
                                const WaveLanes waves = drawMirefangWaves();
                                ++combinations;
                                ASSERT_EQ(gDrawLog.size(), 7u);
                                ASSERT_EQ(waves.mbEastWest, a >= 2);
                                const Side expected[4] = {kNorth, kSouth, kWest, kEast};
                                std::set<uint32_t> lanes;
                                for (uint32_t k = 0; k < 3; ++k) {
                                    const WaveLane lane = laneOf(waves.mStarts[k], waves.mEnds[k]);
                                    ASSERT_EQ(lane.from, expected[a]) << a << q1 << p1 << x << y << u << w;
                                    lanes.insert(lane.lane);
                                }
                                ASSERT_EQ(lanes.size(), 3u) << a << q1 << p1 << x << y << u << w;
                                ASSERT_LT(*lanes.rbegin(), a >= 2 ? 6u : 7u);
                            }
    EXPECT_EQ(combinations, 4u * 6 * 7 * 5 * 6 * 4 * 5);
}

TEST(MirefangWaves, LaterIndicesSkipTakenOnes)
{
    // a = 2: west to east; q1 = 2, x = 2 -> q2 = 3; u = 2 -> 3 -> 4.
    ScriptedDraws draws({2, 2, 0, 2, 0, 2, 0});
    const WaveLanes waves = drawMirefangWaves();
    EXPECT_EQ(laneOf(waves.mStarts[0], waves.mEnds[0]).lane, 2u);
    EXPECT_EQ(laneOf(waves.mStarts[1], waves.mEnds[1]).lane, 3u);
    EXPECT_EQ(laneOf(waves.mStarts[2], waves.mEnds[2]).lane, 4u);
    EXPECT_EQ(waves.mStarts[0], hashFnv1a("ch1BossRoom_West_Out_C"));
    EXPECT_EQ(waves.mEnds[0], hashFnv1a("ch1BossRoom_East_Out_C"));

    // a = 1: south to north; p1 = 6, y = 5 -> p2 = 6 + ... = 5 (below p1), w = 4 -> 4.
    ScriptedDraws::script({1, 0, 6, 0, 5, 0, 4});
    const WaveLanes south = drawMirefangWaves();
    EXPECT_FALSE(south.mbEastWest);
    EXPECT_EQ(south.mStarts[0], hashFnv1a("ch1BossRoom_South_Out_G"));
    EXPECT_EQ(south.mEnds[0], hashFnv1a("ch1BossRoom_North_Out_G"));
    EXPECT_EQ(laneOf(south.mStarts[1], south.mEnds[1]).lane, 5u);
    EXPECT_EQ(laneOf(south.mStarts[2], south.mEnds[2]).lane, 4u);
}

// The flag and the six names go to the level through replicated writes,
// in the stated order.
TEST(MirefangWaves, WritesTheLevelInOrder)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    const uint32_t keys[7] = {kScriptVar_MirefangWaveIsEastWest, MirefangWave1Start, MirefangWave1End,
                              MirefangWave2Start, MirefangWave2End, MirefangWave3Start, MirefangWave3End};
    // Values the writes replace, so that each one changes the level.
    for (uint32_t key : keys)
        world.setLevelInt(key, -5);
    Kiv::Gameplay::setServer(true); // the variables replicate from the server
    Kiv::Testing::RecordingPacketSink sink;
    ScriptedDraws draws({3, 0, 0, 0, 0, 0, 0});

    randomizeMirefangWaves();

    const uint32_t expected[7] = {1,
                                  hashFnv1a("ch1BossRoom_East_Out_A"),
                                  hashFnv1a("ch1BossRoom_West_Out_A"),
                                  hashFnv1a("ch1BossRoom_East_Out_B"),
                                  hashFnv1a("ch1BossRoom_West_Out_B"),
                                  hashFnv1a("ch1BossRoom_East_Out_C"),
                                  hashFnv1a("ch1BossRoom_West_Out_C")};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<uint32_t>(LevelVariables::getInt(keys[i], 0)), expected[i]) << i;
    std::vector<uint32_t> written;
    for (const Kiv::Testing::SentPacket& packet : sink.packets()) {
        if (packet.bytes.size() < 10)
            continue;
        uint32_t key = 0;
        uint32_t value = 0;
        std::memcpy(&key, packet.bytes.data() + 2, sizeof key);
        std::memcpy(&value, packet.bytes.data() + 6, sizeof value);
        written.push_back(key);
        if (written.size() <= 7) {
            EXPECT_EQ(value, expected[written.size() - 1]);
        }
    }
    EXPECT_EQ(written, std::vector<uint32_t>(std::begin(keys), std::end(keys)));
}

} // namespace
} // namespace Kiv::Solvane
