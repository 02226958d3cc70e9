#pragma once
// The multiplayer helpers' map: the helpers online play keeps by name hash.
// This is its least form: an empty map in a global between create and
// destroy; the helpers come with matchmaking. Frame thread only.
namespace Kiv::Solvane::MultiplayerHelpers {

// A second create keeps the map and what it holds.
void create();
// Frees the map; nothing without one.
void destroy();
bool exists();

} // namespace Kiv::Solvane::MultiplayerHelpers
