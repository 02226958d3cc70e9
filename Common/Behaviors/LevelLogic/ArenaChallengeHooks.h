#pragma once
// The artifact check the arena runs on its players: 0.2 s after any hero
// becomes ready, every hero's artifact buffs hear "BuffEvent_CheckArtifacts"
// (and end themselves in the arena).
// The arena's answers to the run choices (allies, the strike feed, rats)
// are part of every arena encounter (ArenaEncounter::addCommonLogic).
// Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::ArenaChallengeHooks {

constexpr const char* kArtifactCheckName = "Rogue_Arena_ArtifactCheck";
// Seconds between a hero becoming ready and the check.
constexpr float kCheckDelay = 0.2f;

void buildArtifactCheck(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::ArenaChallengeHooks
