#pragma once
// The few file-manager services the device record needs: making a folder with
// its parents, reading a small text file whole and replacing a file
// atomically.
#include <string>

namespace Kiv::Platform {

// Makes the folder and any missing parents (mode 0700); true when it exists
// as a folder afterwards.
bool createFolderWithParents(const std::string& path);

// Reads the file whole into `text`; false (and `text` empty) when it cannot
// be read.
bool readTextFile(const std::string& path, std::string& text);

// Writes the bytes to a new temporary file beside `path`, then renames it
// over `path`, so readers see the old file or the whole new one.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace Kiv::Platform
