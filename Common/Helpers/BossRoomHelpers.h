#pragma once
// The first chapter's boss room: where the Mirefang boss ambushes the party
// and along which lanes its minion waves cross. The room's locators sit in
// the level's CLocatorSet: the entry locators in the group "ch1BossRoom_In",
// each also carrying its side's entry name, and per side an exit group of
// lettered exit locators (A-G north and south, A-F east and west). Lanes
// pair the exits of opposite sides that share a letter.
//
// The ambush layout is process-wide (GameStatics::bossWave): it keeps the
// last layout until the next run. Level variables are written through
// LevelVariables (replicated). Draws come from the game rules' source; the
// side order from the per-thread byte shuffle (ShuffleInts.h). Frame thread
// only.
#include "Common/Helpers/ShuffleInts.h"
#include "Common/Statics/GameStatics.h"

#include <cstdint>

namespace Kiv::Solvane {

namespace BossRoomHelpers {

// The layout record: four positions, then ten names (see the indices).
using AmbushLayout = BossWaveState;

enum AmbushName : uint32_t {
    kEntryName = 0,
    kNearExitName = 1,
    kOppositeEntryName = 2,
    kOppositeExitName = 3,
    kWaveStart1 = 4, // then start 2, start 3
    kWaveEnd1 = 7, // then end 2, end 3
};

enum Side : uint8_t {
    kNoSide = 0,
    kNorth = 1,
    kEast = 2,
    kSouth = 3,
    kWest = 4,
};

constexpr uint32_t kNorthSouthLanes = 7;
constexpr uint32_t kEastWestLanes = 6;

// One side of the room, names as FNV-1a hashes.
struct SideInfo {
    Side mSide;
    uint32_t mEntryName;
    uint32_t mExitGroup;
    uint32_t mExitCount;
    const uint32_t* mpExits; // A, B, C ... in letter order
};

// The four sides, North, East, South, West.
const SideInfo& sideInfo(Side side);
Side oppositeSide(Side side);
// The entry group "ch1BossRoom_In".
uint32_t entryGroup();
// Lane pairs by index: north-south (north, south) and east-west (west,
// east). An index past the table answers {0, 0}.
struct Lane {
    uint32_t mFirst;
    uint32_t mSecond;
};
Lane northSouthLane(uint32_t index);
Lane eastWestLane(uint32_t index);

// The ambush: the picked hero's nearest entry, its side's nearest exit,
// the opposite exit with the same letter, the entry nearest that, and the
// three waves from the other sides. With no hero found the record stays
// reset (zero positions and names).
void randomizeMirefangAmbush();
AmbushLayout& ambushLayout();

uint32_t ambushEntryName();
uint32_t ambushNearExitName();
uint32_t ambushOppositeEntryName();
uint32_t ambushOppositeExitName();

// The three wave lanes of the boss fight, all north-south or all
// east-west, each a different lane.
struct WaveLanes {
    bool mbEastWest = false;
    uint32_t mStarts[3] = {};
    uint32_t mEnds[3] = {};
};
// The lanes by seven draws: the crossing, then the first, second and third
// east-west and north-south lane indices.
WaveLanes drawMirefangWaves();
// drawMirefangWaves written to the level: the east-west flag, then start
// and end of waves 1, 2 and 3.
void randomizeMirefangWaves();

// Start 1, end 1, start 2, end 2, start 3, end 3 of the layout; 0 until
// the ambush has run.
uint32_t waveSymbol1();
uint32_t waveSymbol2();
uint32_t waveSymbol3();
uint32_t waveSymbol4();
uint32_t waveSymbol5();
uint32_t waveSymbol6();

} // namespace BossRoomHelpers

} // namespace Kiv::Solvane
