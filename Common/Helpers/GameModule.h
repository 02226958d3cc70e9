#pragma once
// The steps a game session's set-up and tear-down run, in the order the
// session delegates call them.
//
// Local (or local co-op) session: registerGameplayTypes, enableServerRole,
// the client role on, registerSharedBlocks and registerAuthorityBlocks, the
// client's own blocks, the archetypes and their extensions,
// registerDefinitions. Tear-down: clearRegistries, the client role off,
// disableServerRole, unregisterGameplayTypes.
//
// Online client: the same without enableServerRole, the authority
// registrar, the archetype extensions and disableServerRole.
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
