// The packed data held for a world's life: while a hold lives, the files
// stay readable whatever unmount is asked for meanwhile; the last hold to end
// takes down the file system it made (or one whose unmount was asked for),
// and leaves alone one made elsewhere.
#include "KivVFS/FileSystem.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Kiv::Testing::ShippedDataHold;

constexpr char kShippedFile[] = "build://Skeletons/Drone.skeleton";

bool readable()
{
    std::string hashed;
    std::string bytes;
    return Kiv::Testing::readShippedFile(kShippedFile, hashed, bytes) && !bytes.empty();
}

class ShippedDataHoldTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Kiv::VFS::fileSystemExists()) << "a file system left by another test"; }
    void TearDown() override
    {
        if (Kiv::VFS::fileSystemExists())
            Kiv::VFS::destroyFileSystem();
    }
};

TEST_F(ShippedDataHoldTest, AnUnmountWaitsForTheLastHold)
{
    auto outer = std::make_unique<ShippedDataHold>();
    ASSERT_TRUE(outer->mounted());
    EXPECT_TRUE(readable());
    {
        ShippedDataHold inner;
        EXPECT_TRUE(inner.mounted());
        // A loader that mounts and unmounts on its own, as the stage's
        // descriptor look-up does.
        ASSERT_TRUE(Kiv::Testing::mountShippedData());
        Kiv::Testing::unmountShippedData();
        EXPECT_TRUE(readable()) << "unmounted under a live hold";
    }
    EXPECT_TRUE(readable()) << "the inner hold took the data with it";
    outer.reset();
    EXPECT_FALSE(Kiv::VFS::fileSystemExists()) << "the file system the hold made outlived it";
    EXPECT_FALSE(readable());
    // Held again, the data comes back.
    ShippedDataHold again;
    EXPECT_TRUE(again.mounted());
    EXPECT_TRUE(readable());
}

TEST_F(ShippedDataHoldTest, AFileSystemMadeElsewhereStaysAfterTheHold)
{
    Kiv::VFS::createFileSystem(false);
    {
        ShippedDataHold hold;
        ASSERT_TRUE(hold.mounted());
        EXPECT_TRUE(readable());
    }
    EXPECT_TRUE(Kiv::VFS::fileSystemExists());
    EXPECT_TRUE(readable());
}

// A test that makes its own file system around the mount and destroys it
// takes the mount with it: the next test's own file system is mounted again
// (the splash screens' second golden found no data after the first).
TEST_F(ShippedDataHoldTest, EachFileSystemMadeElsewhereIsMountedAgain)
{
    for (int round = 0; round < 2; ++round) {
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::Testing::mountShippedData()) << round;
        EXPECT_TRUE(readable()) << round;
        Kiv::Testing::unmountShippedData();
        EXPECT_TRUE(readable()) << "a file system made elsewhere keeps its mount, " << round;
        Kiv::VFS::destroyFileSystem();
    }
}

} // namespace
