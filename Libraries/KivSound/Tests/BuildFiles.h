#pragma once
// Puts a file where a "build" mount of the folder serves it: under the
// hashed name the packed content uses ("build://<relative>" hashed).
#include "KivVFS/UrlText.h"
#include "Testing/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Kiv::Testing {

inline bool placeBuildFile(const TempDir& dir, const std::string& relative, const std::vector<uint8_t>& bytes)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(("build://" + relative).c_str(), hashed))
        return false;
    const std::string stored = std::string(hashed).substr(sizeof("build://") - 1);
    std::filesystem::create_directories(dir.path() + stored.substr(0, 2));
    return dir.write(stored, std::string(bytes.begin(), bytes.end()));
}

} // namespace Kiv::Testing
