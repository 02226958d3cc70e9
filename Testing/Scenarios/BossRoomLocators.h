#pragma once
// The boss rooms' locators where the shipped levels place them, put into the
// live level's locator set: for the scenes and benchmarks that play a boss
// encounter in its room on a headless level without the level file.
#include <cstdint>
#include <initializer_list>

namespace Kiv::Testing {

// One locator on the ground at (x, z), joining the named groups.
void placeBossRoomLocator(uint32_t id, float x, float z, std::initializer_list<const char*> groups = {});
// The Sewers boss room: the boss's and the ally's spots, the ally's outro
// group, the four ambush entries and the 26 lane ends.
void placeMirefangBossRoom();
// The Rooftops boss room: the boss's start and the vortex.
void placeMorthaneBossRoom();

} // namespace Kiv::Testing
