/*
 * Makes a uniquely named folder, serves files in it by name and deletes it at the end; the path
 * stays empty when creation failed.
 */
#include "Testing/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>

namespace Kiv::Testing {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so the pattern must be writable. An empty TMPDIR counts
    // as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kivtest-XXXXXX";
    if (char* made = mkdtemp(pattern.data()))
        mPath = std::string(made) + "/";
    else
        std::perror("mkdtemp");
}

TempDir::~TempDir()
{
    if (mPath.empty())
        return;
    // With an error code, remove_all reports file system errors there instead of throwing them out
    // of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

bool TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string TempDir::read(const std::string& name) const
{
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(mPath, ignored))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace Kiv::Testing
