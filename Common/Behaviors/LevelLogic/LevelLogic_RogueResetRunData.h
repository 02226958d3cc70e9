#pragma once
// The run's reset: "RogueResetRunData" clears what a run leaves behind (the
// hero counts, every hero's run coins, the generated chapter, the room's
// challenge, modifier, weather and lightning, the declined-portal flag and
// both flags of every shimmering kind), saves, and removes itself a second
// later. "RogueResetRunData_OnRunStart" starts one at the start of a run,
// clears every hero's hard-mode wins of the run, saves again and also
// removes itself a second later.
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

void buildResetRunData(Kiv::Gameplay::CLevelLogic* logic);
void buildResetRunDataOnRunStart(Kiv::Gameplay::CLevelLogic* logic);
} // namespace RunReset

} // namespace Kiv::Solvane
