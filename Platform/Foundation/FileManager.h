#pragma once
// The few file-manager services the device record needs: making a folder with
// its parents and reading a small text file whole.
#include <string>

namespace Kiv::Platform {

// Makes the folder and any missing parents (mode 0700); true when it exists
// as a folder afterwards.
bool createFolderWithParents(const std::string& path);

// Reads the file whole into `text`; false (and `text` empty) when it cannot
// be read.
bool readTextFile(const std::string& path, std::string& text);

} // namespace Kiv::Platform
