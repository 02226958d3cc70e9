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

// Mounts the folder as loadShippedDefinitions does and loads the one
// shipped definition document at `url` (build://<path>) into the caller's
// pool. False, with an Error, when it did not load.
bool loadShippedDocument(const char* url, Kiv::Gameplay::DefinitionPool& pool);

// Destroys the file system when loadShippedDefinitions made it (a mount in a
// file system made elsewhere stays with it).
void unmountShippedData();

} // namespace Kiv::Testing
