#pragma once
// The game data this build packed (the build folder's Data/, the files under
// their hashed names), mounted and loaded the way the program loads its own:
// the "build" scheme on the folder, then every definition document the ROOT
// bundle lists into one definition pool. Test support only.
#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class DefinitionPool;
}

namespace Kiv::Testing {

// The build's packed data folder.
std::string shippedDataFolder();

// Mounts the folder under "build" (making the file system when none exists)
// and loads each definition document of "build://ROOT.bundle" into the pool.
// False, with an Error naming what failed, when the bundle or a document did
// not load.
bool loadShippedDefinitions(int32_t poolIndex);

// The same into a pool of the caller's (no world needed).
bool loadShippedDefinitionsInto(Kiv::Gameplay::DefinitionPool& pool);

// Destroys the file system when loadShippedDefinitions made it (a mount in a
// file system made elsewhere stays with it).
void unmountShippedData();

} // namespace Kiv::Testing
