#pragma once
// Helpers shared by the file-system tests: a fixture that owns the process's
// file system and a private folder, and a look at the process's mappings.
#include "KivVFS/FileSystem.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace VfsTest {

// Lines of /proc/self/maps that name a file under the folder.
inline int mappingsUnder(const std::string& folder)
{
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.find(folder) != std::string::npos)
            ++count;
    }
    return count;
}

class FileSystemFixture : public testing::Test {
protected:
    void SetUp() override { Kiv::VFS::createFileSystem(false); }
    void TearDown() override
    {
        Kiv::VFS::destroyFileSystem();
        EXPECT_EQ(mappingsUnder(mDir.path()), 0);
    }

    Kiv::VFS::FileSystem& fs() { return *Kiv::VFS::getFileSystem(); }

    Kiv::Testing::TempDir mDir;
};

} // namespace VfsTest
