#pragma once
// "Rogue_ChapterController": starts a chapter when its level starts, waits
// for heroes that rejoin a run in progress, places every hero that becomes
// ready, keeps the player counts and the enemies' hidden armour, and
// reacts to players that join or leave. Built only in a mode that
// completes chapters.
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

constexpr uint32_t kRogueVar_WaitingForPlayers = 0x387d39f0;
constexpr uint32_t kRogueVar_CatchUpLevel = 0x65378025;

namespace ChapterController {
constexpr uint32_t kDefinitionId = 0xf1470d6b;
constexpr uint32_t kChapterSetupEvent = 0xa9a47d1f;
constexpr uint32_t RogueEvent_EntryRoomReached = 0x3b2348dd;
constexpr uint32_t kTrackedPlayersSet = 0x0d9873c7;
// Statistic 230: power rewards offered.
constexpr uint32_t kStatPowerRewardsOffered = 230;

// The local hero's statistic 230 (0 without a hero), and 0.8 of it rounded
// up.
int32_t localHeroCatchUp();
int32_t localHeroCatchUpLevel();
// How many actors the run's selection holds.
int32_t selectionSize(Kiv::Gameplay::LevelLogicRunContext& context);
// trunc(max(L - 1, 0)) x 60 + D x 15 from the living (L, -1 when missing)
// and dead (D, 0 when missing) hero counts.
int32_t hiddenArmorStacks();
int32_t hiddenArmorStacksFor(int32_t living, int32_t dead);

void build(Kiv::Gameplay::CLevelLogic* logic);
} // namespace ChapterController

} // namespace Kiv::Solvane
