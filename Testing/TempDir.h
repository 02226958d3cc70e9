#pragma once
// A private folder for one test: created 0700 under the build's temporary
// area (or $TMPDIR) and removed with everything in it when the object dies.
#include <string>
#include <vector>

namespace Kiv::Testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, ending in "/".
    const std::string& path() const { return mPath; }
    // path() + name.
    std::string file(const std::string& name) const { return mPath + name; }
    // Writes bytes to path() + name; true on success.
    bool write(const std::string& name, const std::string& bytes) const;
    // Reads path() + name whole; empty when missing.
    std::string read(const std::string& name) const;
    // The names in the folder (no "." or ".."), sorted.
    std::vector<std::string> entries() const;

private:
    std::string mPath;
};

} // namespace Kiv::Testing
