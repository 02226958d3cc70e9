#pragma once
// The run's reset: "RogueResetRunData" clears what a run leaves behind (the
// hero counts, every hero's run coins, the generated chapter, the room's
// challenge, modifier, weather and lightning, the declined-portal flag and
// both flags of every shimmering kind), saves, and removes itself a second
// later. "RogueResetRunData_OnRunStart" starts one at the start of a run,
// clears every hero's hard-mode wins of the run, saves again and also
// removes itself a second later. The five run ends mark the run as ended,
// reset and save it, and send the players to the home lair, the sub-lair
// or the same chapter; a won run first shows its end screen and moves on
// when a player closes it.
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// Hero counts the chapter controller keeps (not replicated).
constexpr uint32_t kRogueVar_CurrentLivingPlayers = 0xb41734b4;
constexpr uint32_t kRogueVar_CurrentDeadPlayers = 0xf4e8037d;

namespace RunReset {
// The run's hard-mode wins, a statistic of every hero.
constexpr uint32_t kStatHardModeWinsThisRun = 266;
// The game mode's HUD elements of the end screens.
constexpr int32_t kVictoryScreen = 26;
constexpr int32_t kDemoEndScreen = 34;
constexpr int32_t kArenaEndScreen = 36;

void buildResetRunData(Kiv::Gameplay::CLevelLogic* logic);
void buildResetRunDataOnRunStart(Kiv::Gameplay::CLevelLogic* logic);
} // namespace RunReset

// "RogueResetRunData_OnSuccesfulDemoRun": every hero sees the demo end
// screen; closing it kills the players and, when one hero is then dead,
// kills every player again 30 s later. "LB_Callback" functions:
namespace DemoEnd {
// The screen on every selected hero that does not hold it at full stacks.
uint32_t applyDemoEndScreenBuff(Kiv::Gameplay::LevelLogicRunContext& context);
// The authority kills every player, any other peer its selected ones.
uint32_t killPlayersOnDemoScreenClosed(Kiv::Gameplay::LevelLogicRunContext& context);
// Every living player actor dies without a killer.
uint32_t killAllPlayers(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t killSelectedPlayers(Kiv::Gameplay::LevelLogicRunContext& context);
} // namespace DemoEnd

} // namespace Kiv::Solvane
