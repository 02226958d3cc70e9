#pragma once
// Questions about the mode being played (its kind, its design flags, which
// game mode a chapter or the home lair loads, which encounter chapter map
// applies), the arena's stage, the play menu's direct start, the reward
// balancer of a chapter stage, and the run guards: a save that does not fit
// the chapter entered, and a host who left. Without a CGameMode the mode
// reads as kind 0, variant 0, every flag false. Frame thread only.
#include "Common/DesignData/DesignRecord.h"

#include <cstdint>

namespace Kiv::Gameplay {
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

namespace GameModeHelpers {
// The variable that forces unlock-all when it holds 1.
constexpr uint32_t kUnlockAllVariable = 0x14dcc7b9;

int32_t modeKind();
bool isRooftopsChapter(); // kind 5
bool isSubLair(); // kind 9
bool isArenaDocks(); // kind 10
bool isArenaCity(); // kind 11
bool isArenaSewers(); // kind 12
bool isArenaKindCallback();
bool hasModeVariant();
bool hasModeVariantOrIsArenaKind();
bool flag564();
bool flag568();
bool flag569();
// The unlock-all variable holds 1, else the mode's unlock-all flag.
bool isUnlockAll();
} // namespace GameModeHelpers

// A copy of an "EncounterChapterMap" record; zero-filled when none applies.
struct EncounterChapterMap {
    alignas(8) uint8_t mBytes[EncounterChapterMapLayout::kSize] = {};

    DesignRecord record() const { return DesignRecord(mBytes, sizeof mBytes); }
};

namespace ChapterHelpers {
// "RogueVar_CurrentChapter" is 3 or 4; false while never written.
bool isLateChapter();
// Chapters 1 to 5 name their mode; any other number the home lair's.
const char* chapterModeName(uint32_t chapter);
const char* homeLairModeName();
// Profile attribute 257 rounded (halves away from zero), within 0..8.
int32_t homeLairStage();
const char* subLairModeName();
// The record keyed by the arena manager's chapter-map key in mode kind 8,
// else by the hash of the mode's chapter-map text (0 when it has none).
// A key missing from definition pool 0 gives a zero-filled record and an
// error line.
EncounterChapterMap encounterChapterMap();
} // namespace ChapterHelpers

namespace PlayMenu {
int32_t isDirectStart();
// Clears the flag and hands the context back.
void* clearDirectStart(void* context);
void setDirectStart(int32_t value);
// The play menu's pick of an entry (1 to 33): entries 1 and 22 store 0,
// the others 1.
void pickEntry(uint32_t entry);
} // namespace PlayMenu

namespace ArenaHelpers {
// False without a level or its CArenaManager.
bool isStage1();
bool isStage3or4();
} // namespace ArenaHelpers

namespace RewardHelpers {
// The balancer's symbol for the mode kind and chapter state; the two texts
// below are logged on the way for kind 9 and for kinds with no balancers.
const char* balancerName(int32_t modeKind, int32_t chapterState);
// That record in definition pool 0, else "*Balancer_Fallback*"; an empty
// record when even the fallback is missing (callers use their default).
DesignRecord balancerFor(int32_t modeKind, int32_t chapterState);
} // namespace RewardHelpers

namespace RunGuards {
// True when the chapter must not continue from the saved state.
bool isSaveMismatch();
// On a client, whether the player who left (the context's first selected
// actor) is the host.
bool hasHostLeft(const Kiv::Gameplay::LevelLogicRunContext& context);
} // namespace RunGuards

namespace SessionHelpers {
// A CGameSession with its session object.
bool hasSessionObject();
bool isAuthorityCallback();
bool authorityFlagCallback();
} // namespace SessionHelpers

namespace ChapterEvents {
constexpr uint32_t kFlowEvent = 0x9a758136;

struct FlowValues {
    uint64_t mFirst;
    uint64_t mSecond;
};
// A flow-event handler: takes the value the previous handler gave (the
// second value for the first one) and gives the next.
using FlowHandler = uint64_t (*)(void* subscriber, uint64_t value);

void subscribeFlowEvent(void* subscriber, FlowHandler handler);
// Runs every handler in subscription order, chaining the second value;
// answers the first value and the last handler's result.
FlowValues publishFlowEvent(uint64_t first, uint64_t second);
} // namespace ChapterEvents

} // namespace Kiv::Solvane
