#pragma once
// What kivdata does: reads the manifest, makes each listed file's bytes from
// its source and writes them twice, as pack files (one per prefix of the
// hashed names) and as a hashed folder, so the game finds the same bytes
// under the same URLs whichever folder it mounts.
#include "Tools/kivdata/Manifest.h"

#include <string>

namespace Kiv::Tools {

struct ContentFolders {
    std::string manifest; // the manifest file
    std::string sources;  // the folder the manifest's paths are relative to
    std::string pack;     // receives the pack files
    std::string data;     // receives the hashed folder
};

// The bytes stored for one entry, made from its source's bytes; false with a
// reason in `error`.
bool contentBytes(const ManifestEntry& entry, const std::string& source, std::string& bytes, std::string& error);

// False with a reason in `error`; nothing is written unless every entry was made.
bool buildContent(const ContentFolders& folders, std::string& error);

} // namespace Kiv::Tools
