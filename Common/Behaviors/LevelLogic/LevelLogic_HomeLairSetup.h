#pragma once
// "HomeLair_LairSetup": the home lair's own level logic, living for the
// whole stay. It keeps every hero alive and in play while in the lair: a
// hero who dies is brought back where it fell 0.1 s later, and five times
// a second dead heroes, and players' actors that never came into play, are
// brought back where they stand.
#include <cstdint>

namespace Kiv::Solvane::LairSetup {

constexpr const char* kDefinitionName = "HomeLair_LairSetup";
// The safety net's period and the pause before each respawn, in seconds.
constexpr float kCheckInterval = 0.2f;
constexpr float kRespawnDelay = 0.1f;

} // namespace Kiv::Solvane::LairSetup
