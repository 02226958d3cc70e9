#pragma once
// Test support: descriptors of the buffs the boss trees apply themselves
// (Ruzz's spawn threshold; its definition is the game's), so that a test
// world can hold them once a tree applied them.

namespace Kiv::Testing {

// Loads the descriptors into the running world and folds the definitions;
// false when the descriptors could not be loaded.
bool loadBossTreeBuffs();

} // namespace Kiv::Testing
