#pragma once
// The steps a game session's set-up and tear-down run. The role start-up
// (the client application's startSession and stopSession) calls them in
// order: registerGameplayTypes, the game's block registrars (the authority's
// only where the role holds the authority), the client's own blocks, the
// archetypes and, with the authority, their extensions, registerDefinitions;
// at the end clearRegistries, then unregisterGameplayTypes.
//
// Frame thread only.
#include <cstdint>

namespace Kiv::Solvane {

// Creates the archetype registry unless the world start made one, and
// registers the attribute schema "Solvane::DefaultAttributeSchema" and then
// the game's behaviour trees.
void registerGameplayTypes();
// Destroys the attribute schema and the archetype registry.
void unregisterGameplayTypes();

// Sets and clears the server role flag.
void enableServerRole();
void disableServerRole();

// Folds the static definition lists into their registries: abilities,
// buffs, level logic, shots.
void registerDefinitions();

// Clears the ability, buff, shot and level-logic definition registries,
// replaces the archetype registry by an empty one, then clears the timeline
// element, buff block, shot block, level-logic block and behaviour-tree
// registries. A session that follows registers into empty tables.
void clearRegistries();

// The music engine's intensity names for 0 to 5 ("music_intensity_low" ...
// "music_intensity_special"); null for any other index.
const char* musicIntensityName(int32_t index);

} // namespace Kiv::Solvane
