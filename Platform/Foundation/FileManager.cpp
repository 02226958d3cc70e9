/*
 * Creates folders and reads whole files into strings, reporting failure by returning false.
 */
#include "Platform/Foundation/FileManager.h"

#include <cstdio>
#include <sys/stat.h>

namespace Kiv::Platform {

namespace {

bool isFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool createFolderWithParents(const std::string& path)
{
    if (path.empty())
        return false;
    // mkdir fails harmlessly on folders that exist, so only the final isFolder decides. For "/a/b"
    // this makes "/a".
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
    return isFolder(path);
}

bool readTextFile(const std::string& path, std::string& text)
{
    text.clear();
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return false;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, got);
    // fread returns 0 at the end and on errors alike; on error the partial text is dropped.
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        text.clear();
    return ok;
}

} // namespace Kiv::Platform
