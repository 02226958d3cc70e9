#pragma once
// Reads that the value queries need before the design helpers that own them
// are in: each follows the rule of the query named beside it, and goes once
// that query lands. Queries only: nothing here creates components or state.
// Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane::InterimReads {

// The level variable read (LevelVariables::getInt): the first live CLevel's
// int variable, found without creating it; `fallback` without a level or
// when the variable was never written.
int32_t levelInt(uint32_t key, int32_t fallback);

// The current game mode (GameModeHelpers::currentModeOrNull): the definition
// of the world's first CGameMode, null without one.
const void* currentMode();
// Its mode kind (GameModeHelpers::modeKind); 0 without a game mode.
int32_t modeKind();

// The progression test of reward gates (PlayerProgression::isUnlocked):
// true when the game mode unlocks everything, for the always-passing
// attributes, or when the lifetime statistic reaches threshold - 0.001.
bool isUnlocked(uint32_t attribute, float threshold);

// Buff stack tests on an actor (Kiv::Gameplay::hasBuffStacks,
// getBuffStacks): false and -1 without a CBuffSet or without the buff;
// n = -1 asks for the maximum stack count, any other n for at least n.
bool hasBuffStacks(Kiv::Gameplay::CActor* actor, uint32_t buff, int32_t n);
int32_t getBuffStacks(Kiv::Gameplay::CActor* actor, uint32_t buff);

} // namespace Kiv::Solvane::InterimReads
