#pragma once
// What kivdata does: reads the manifest, makes each listed file's bytes from
// its source and writes them twice, as pack files (one per prefix of the
// hashed names) and as a hashed folder, so the game finds the same bytes
// under the same URLs whichever folder it mounts.
#include "Tools/kivdata/Manifest.h"

#include <string>
#include <vector>

namespace Kiv::Solvane {
class CompanionValues;
}

namespace Kiv::Tools {

struct ContentFolders {
    std::string manifest; // the manifest file
    std::string sources;  // the folder the manifest's paths are relative to
    std::string pack;     // receives the pack files
    std::string data;     // receives the hashed folder
};

// One file of the game data: its path below the data folder (its URL is
// build://<path>) and its bytes. A named file is stored under its path as
// it stands, "<first two letters>/<name>", instead of the hashed name.
struct ContentFile {
    std::string path;
    std::string bytes;
    bool named = false;
};

// The files one entry makes from its source's bytes: first the file under
// the entry's own path (a program library's under its code name), then any
// further ones (a level's navigation mesh and the mesh it is drawn with);
// a music source makes only its parts' files, in its order. False with a
// reason in `error`. A definitions source's companion values go into
// `companions` when given.
bool contentFiles(const ManifestEntry& entry, const std::string& source, std::vector<ContentFile>& files,
                  std::string& error, Kiv::Solvane::CompanionValues* companions = nullptr);
// The bytes stored under the entry's own path.
bool contentBytes(const ManifestEntry& entry, const std::string& source, std::string& bytes, std::string& error,
                  Kiv::Solvane::CompanionValues* companions = nullptr);

// False with a reason in `error`; nothing is written unless every entry was
// made. Besides the entries' files it writes the companion table of all
// definitions sources (CompanionValues::kTableUrl).
bool buildContent(const ContentFolders& folders, std::string& error);

// The bytes of a regular file of this machine; false when it is not one or
// cannot be read.
bool readNativeFile(const std::string& path, std::string& bytes);
// The source of an entry below the data folder: its path, except that an
// effect served as <name>.pfx is written as <name>.fx.json.
std::string sourceName(const ManifestEntry& entry);

} // namespace Kiv::Tools
