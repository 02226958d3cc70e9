/*
 * Picks entries, exits and wave lanes of a boss room at random and hands them out as locator name
 * hashes. randomizeMirefangAmbush resets one shared layout record and fills it step by step from a
 * hero's position, and the ambush and waveSymbol getters read that record afterwards, so they need
 * it to have run. drawMirefangWaves works apart from the record: it returns its lanes by value,
 * and randomizeMirefangWaves writes them to level variables. The constant tables line up by index,
 * so a side's number and a lane's letter are enough to find the names.
 */
#include "Common/Helpers/BossRoomHelpers.h"

#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <random>
#include <utility>

namespace Kiv::Solvane {

namespace BossRoomHelpers {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr uint32_t kEntryGroup = hashFnv1a("ch1BossRoom_In");

// The index is the lane letter and is shared with kSouthExits: index 2 is C in both. Reordering
// one table alone would pair exits of different letters.
constexpr uint32_t kNorthExits[kNorthSouthLanes] = {
    hashFnv1a("ch1BossRoom_North_Out_A"), hashFnv1a("ch1BossRoom_North_Out_B"), hashFnv1a("ch1BossRoom_North_Out_C"),
    hashFnv1a("ch1BossRoom_North_Out_D"), hashFnv1a("ch1BossRoom_North_Out_E"), hashFnv1a("ch1BossRoom_North_Out_F"),
    hashFnv1a("ch1BossRoom_North_Out_G"),
};
constexpr uint32_t kSouthExits[kNorthSouthLanes] = {
    hashFnv1a("ch1BossRoom_South_Out_A"), hashFnv1a("ch1BossRoom_South_Out_B"), hashFnv1a("ch1BossRoom_South_Out_C"),
    hashFnv1a("ch1BossRoom_South_Out_D"), hashFnv1a("ch1BossRoom_South_Out_E"), hashFnv1a("ch1BossRoom_South_Out_F"),
    hashFnv1a("ch1BossRoom_South_Out_G"),
};
constexpr uint32_t kEastExits[kEastWestLanes] = {
    hashFnv1a("ch1BossRoom_East_Out_A"), hashFnv1a("ch1BossRoom_East_Out_B"), hashFnv1a("ch1BossRoom_East_Out_C"),
    hashFnv1a("ch1BossRoom_East_Out_D"), hashFnv1a("ch1BossRoom_East_Out_E"), hashFnv1a("ch1BossRoom_East_Out_F"),
};
constexpr uint32_t kWestExits[kEastWestLanes] = {
    hashFnv1a("ch1BossRoom_West_Out_A"), hashFnv1a("ch1BossRoom_West_Out_B"), hashFnv1a("ch1BossRoom_West_Out_C"),
    hashFnv1a("ch1BossRoom_West_Out_D"), hashFnv1a("ch1BossRoom_West_Out_E"), hashFnv1a("ch1BossRoom_West_Out_F"),
};

// The order follows the Side values less one, because sideInfo indexes with side - 1: kSouth is 3
// and sits at index 2. It also sets which side sideOfEntry tries first.
const SideInfo kSides[4] = {
    {kNorth, hashFnv1a("ch1BossRoom_North_In"), hashFnv1a("ch1BossRoom_North_Out"), kNorthSouthLanes, kNorthExits},
    {kEast, hashFnv1a("ch1BossRoom_East_In"), hashFnv1a("ch1BossRoom_East_Out"), kEastWestLanes, kEastExits},
    {kSouth, hashFnv1a("ch1BossRoom_South_In"), hashFnv1a("ch1BossRoom_South_Out"), kNorthSouthLanes, kSouthExits},
    {kWest, hashFnv1a("ch1BossRoom_West_In"), hashFnv1a("ch1BossRoom_West_Out"), kEastWestLanes, kWestExits},
};

// The side an unknown value asks for: none of the four.
const SideInfo kNoSideInfo{kNoSide, 0, 0, 0, nullptr};

constexpr uint32_t kMaxHeroes = 4;

// A locator can have a name of its own and carry the wanted one as an alias, so both are tried.
bool carriesName(const Kiv::Gameplay::LocatorRecord& record, uint32_t name)
{
    return record.mName == name || record.hasAlias(name);
}

// The group member nearest to the point: its position and name; false (and
// nothing written) without the set or the group.
bool nearestOf(const Kiv::Gameplay::CLocatorSet* locators, uint32_t group, const Vector3& point, Vector3& position,
               Kiv::Gameplay::LocatorRecord& record)
{
    return locators && locators->getNearestPositionByAliasWithRecord(group, point, position, record, false);
}

// The side whose entry name the entry carries, first of North, East,
// South, West.
Side sideOfEntry(const Kiv::Gameplay::LocatorRecord& entry)
{
    for (const SideInfo& side : kSides) {
        if (carriesName(entry, side.mEntryName))
            return side.mSide;
    }
    return kNoSide;
}

// A lane's start and end for a wave from the side, by one draw.
void pickWaveLane(Side side, uint32_t& start, uint32_t& end)
{
    // A wave starts at an exit on its own side. Lanes hold north or west first, so North and West
    // use them as they are, while East and South swap the ends: a wave from the East starts at
    // mSecond, the east exit, and ends at mFirst, the west one.
    switch (side) {
    case kNorth: {
        const Lane lane = northSouthLane(static_cast<uint32_t>(GameRandom::pick(kNorthSouthLanes)));
        start = lane.mFirst;
        end = lane.mSecond;
        break;
    }
    case kEast: {
        const Lane lane = eastWestLane(static_cast<uint32_t>(GameRandom::pick(kEastWestLanes)));
        start = lane.mSecond;
        end = lane.mFirst;
        break;
    }
    case kSouth: {
        const Lane lane = northSouthLane(static_cast<uint32_t>(GameRandom::pick(kNorthSouthLanes)));
        start = lane.mSecond;
        end = lane.mFirst;
        break;
    }
    case kWest: {
        const Lane lane = eastWestLane(static_cast<uint32_t>(GameRandom::pick(kEastWestLanes)));
        start = lane.mFirst;
        end = lane.mSecond;
        break;
    }
    default:
        // An unknown side makes no draw and gives 0 for both ends, which presentName passes on as
        // 0.
        start = 0;
        end = 0;
        break;
    }
}

// The name when the level has that locator, else 0.
uint32_t presentName(const Kiv::Gameplay::CLocatorSet* locators, uint32_t name)
{
    return locators && name != 0 && locators->hasLocator(name) ? name : 0;
}

uint32_t layoutName(uint32_t index) { return ambushLayout().mNames[index]; }

} // namespace

const SideInfo& sideInfo(Side side)
{
    // The range test must come before the lookup: kNoSide is 0 and would index the table at -1.
    return side >= kNorth && side <= kWest ? kSides[side - 1] : kNoSideInfo;
}

Side oppositeSide(Side side)
{
    switch (side) {
    case kNorth: return kSouth;
    case kEast: return kWest;
    case kSouth: return kNorth;
    case kWest: return kEast;
    default: return kNoSide;
    }
}

uint32_t entryGroup() { return kEntryGroup; }

Lane northSouthLane(uint32_t index)
{
    // Both exit tables are declared with kNorthSouthLanes entries, so one bound test covers both
    // reads.
    return index < kNorthSouthLanes ? Lane{kNorthExits[index], kSouthExits[index]} : Lane{0, 0};
}

Lane eastWestLane(uint32_t index)
{
    return index < kEastWestLanes ? Lane{kWestExits[index], kEastExits[index]} : Lane{0, 0};
}

AmbushLayout& ambushLayout() { return GameStatics::bossWave(); }

void randomizeMirefangAmbush()
{
    AmbushLayout& layout = ambushLayout();
    // The reset comes before everything that can fail, so an early return or a failed lookup
    // leaves zeros and not names from the previous run.
    layout = AmbushLayout();

    Kiv::Gameplay::ActorQuery query;
    query.setRequireStateFlag0(true);
    query.includeStateFlag14();
    query.includeStateFlag11();
    Kiv::Gameplay::CActor* heroes[kMaxHeroes] = {};
    const uint32_t found = Kiv::Gameplay::collectActorsMatching(query, heroes, kMaxHeroes, nullptr);
    // This return comes before the first draw and before any level variable is written, so a run
    // without heroes changes nothing but the layout record.
    if (found == 0)
        return;
    Kiv::Gameplay::CActor* hero = heroes[GameRandom::pick(static_cast<int>(found))];

    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    const Kiv::Gameplay::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;

    // The entry nearest the hero, and its side.
    Kiv::Gameplay::LocatorRecord entry{};
    Side side = kNoSide;
    // The searches form a chain, each writing its position into the layout for the next one to
    // start from: hero to entry, entry to near exit, then opposite exit to opposite entry. Their
    // order must stay as it is.
    if (nearestOf(locators, kEntryGroup, hero->getPosition(), layout.mEntry, entry)) {
        layout.mNames[kEntryName] = entry.mName;
        side = sideOfEntry(entry);
    }

    if (side != kNoSide) {
        const SideInfo& near = sideInfo(side);
        LevelVariables::setInt(kScriptVar_MirefangAmbushIsEastWest, side == kEast || side == kWest ? 1 : 0);
        Kiv::Gameplay::LocatorRecord exit{};
        if (nearestOf(locators, near.mExitGroup, layout.mEntry, layout.mNearExit, exit)) {
            layout.mNames[kNearExitName] = exit.mName;
            const SideInfo& far = sideInfo(oppositeSide(side));
            // The place of the exit's name in the near side's table is its letter. If the nearest
            // exit is North C, the match is at letter 2 and the South table gives South C. An exit
            // name that is not in the table leaves the opposite exit at zero.
            for (uint32_t letter = 0; letter < near.mExitCount; ++letter) {
                if (exit.mName != near.mpExits[letter])
                    continue;
                const uint32_t opposite = letter < far.mExitCount ? far.mpExits[letter] : 0;
                // The name is stored only after getPosition succeeds. The locator set needs no
                // null test here, because nearestOf has already succeeded with it.
                if (opposite != 0 && locators->getPosition(opposite, layout.mOppositeExit, false))
                    layout.mNames[kOppositeExitName] = opposite;
                break;
            }
        }
    }

    // The entry nearest the opposite exit (the zero vector without one).
    Kiv::Gameplay::LocatorRecord oppositeEntry{};
    if (nearestOf(locators, kEntryGroup, layout.mOppositeExit, layout.mOppositeEntry, oppositeEntry))
        layout.mNames[kOppositeEntryName] = oppositeEntry.mName;

    // The waves come from the other sides, in shuffled order.
    uint8_t sides[4];
    uint32_t sideCount = 0;
    // With a known side, three sides remain and each sends one wave. With kNoSide none is left
    // out, so the array needs room for four, and the shuffle then decides which three are used.
    for (const SideInfo& info : kSides) {
        if (info.mSide != side)
            sides[sideCount++] = info.mSide;
    }
    shuffleBytes(sides, sides + sideCount);
    for (uint32_t wave = 0; wave < 3; ++wave) {
        uint32_t start = 0;
        uint32_t end = 0;
        pickWaveLane(static_cast<Side>(sides[wave]), start, end);
        // The two ends are checked one by one, so a lane with one missing locator keeps the other
        // end's name. Starts go to names 4, 5 and 6, ends to names 7, 8 and 9.
        layout.mNames[kWaveStart1 + wave] = presentName(locators, start);
        layout.mNames[kWaveEnd1 + wave] = presentName(locators, end);
    }
}

uint32_t ambushEntryName() { return layoutName(kEntryName); }
uint32_t ambushNearExitName() { return layoutName(kNearExitName); }
uint32_t ambushOppositeEntryName() { return layoutName(kOppositeEntryName); }
uint32_t ambushOppositeExitName() { return layoutName(kOppositeExitName); }

WaveLanes drawMirefangWaves()
{
    // All seven draws are made whichever crossing comes up, so the number of values taken from the
    // random source is fixed. q holds east-west indices and p north-south ones; the ranges shrink
    // from 6 to 5 to 4 and from 7 to 6 to 5, as each earlier pick takes a lane away.
    const int a = GameRandom::pick(4);
    uint32_t q[3];
    uint32_t p[3];
    q[0] = static_cast<uint32_t>(GameRandom::pick(6));
    p[0] = static_cast<uint32_t>(GameRandom::pick(7));
    const auto x = static_cast<uint32_t>(GameRandom::pick(5));
    const auto y = static_cast<uint32_t>(GameRandom::pick(6));
    const auto u = static_cast<uint32_t>(GameRandom::pick(4));
    const auto w = static_cast<uint32_t>(GameRandom::pick(5));

    // Each later index skips the ones taken before it, so the three differ.
    q[1] = x >= q[0] ? x + 1 : x;
    // With p[0] = 2, a draw of 1 stays 1 and a draw of 2 becomes 3, so the draws 0 to 5 reach the
    // six other lanes once each.
    p[1] = y >= p[0] ? y + 1 : y;
    q[2] = u;
    p[2] = w;
    // Two passes are needed because stepping off one taken index can land on the other: with q[0]
    // = 3, q[1] = 2 and a draw of 2, the first pass gives 3 and the second gives 4. The third draw
    // leaves room for both steps: q[2] starts at 3 at most and ends at 5 at most, the last
    // east-west lane.
    for (int pass = 0; pass < 2; ++pass) {
        if (q[2] == q[0] || q[2] == q[1])
            ++q[2];
        if (p[2] == p[0] || p[2] == p[1])
            ++p[2];
    }

    // 0: north to south, 1: south to north, 2: west to east, 3: east to west.
    WaveLanes waves;
    waves.mbEastWest = a >= 2;
    const bool forward = a == 0 || a == 2;
    for (uint32_t k = 0; k < 3; ++k) {
        const Lane lane = waves.mbEastWest ? eastWestLane(q[k]) : northSouthLane(p[k]);
        // A forward wave runs from the lane's first name to its second. With a = 3 the lanes are
        // east-west and not forward, so the wave starts at the east exit, mSecond, and ends at the
        // west one.
        waves.mStarts[k] = forward ? lane.mFirst : lane.mSecond;
        waves.mEnds[k] = forward ? lane.mSecond : lane.mFirst;
    }
    return waves;
}

void randomizeMirefangWaves()
{
    // The flag and the six names must come from a single draw, or the flag could disagree with the
    // lanes.
    const WaveLanes waves = drawMirefangWaves();
    LevelVariables::setInt(kScriptVar_MirefangWaveIsEastWest, waves.mbEastWest ? 1 : 0);
    LevelVariables::setName(MirefangWave1Start, waves.mStarts[0]);
    LevelVariables::setName(MirefangWave1End, waves.mEnds[0]);
    LevelVariables::setName(MirefangWave2Start, waves.mStarts[1]);
    LevelVariables::setName(MirefangWave2End, waves.mEnds[1]);
    LevelVariables::setName(MirefangWave3Start, waves.mStarts[2]);
    LevelVariables::setName(MirefangWave3End, waves.mEnds[2]);
}

// The symbols alternate start and end, while the record keeps three starts and then three ends:
// waveSymbol3 is start 2 at index 5 and waveSymbol4 is end 2 at index 8.
uint32_t waveSymbol1() { return layoutName(kWaveStart1); }
uint32_t waveSymbol2() { return layoutName(kWaveEnd1); }
uint32_t waveSymbol3() { return layoutName(kWaveStart1 + 1); }
uint32_t waveSymbol4() { return layoutName(kWaveEnd1 + 1); }
uint32_t waveSymbol5() { return layoutName(kWaveStart1 + 2); }
uint32_t waveSymbol6() { return layoutName(kWaveEnd1 + 2); }

} // namespace BossRoomHelpers

} // namespace Kiv::Solvane
