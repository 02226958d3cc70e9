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
}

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

} // namespace Kiv::Solvane
