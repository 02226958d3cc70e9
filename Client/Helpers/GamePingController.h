#pragma once
// The ping controller: hears "gameEvent_onPing" on the game bus between
// create and destroy and counts the pings. Frame thread only.
#include <cstdint>

namespace Kiv::Solvane::GamePingController {

inline constexpr const char* kEventPing = "gameEvent_onPing";

// A second create keeps the first.
void create();
void destroy();
bool exists();
uint32_t pingsHeard();

} // namespace Kiv::Solvane::GamePingController
