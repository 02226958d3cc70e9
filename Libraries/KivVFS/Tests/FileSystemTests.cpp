/*
 * Exercises the free functions against a disk device mounted on a temporary folder, and the life
 * of the process-wide instance behind them. Most tests go through a fixture that mounts the folder
 * first, then follow handles, buffer records and file mappings from creation to release. The
 * instance is shared by the whole process, so a test that creates one must also destroy it before
 * the next test starts. The last test queries a disk device directly, without mounting it.
 */
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Memory/Memory.h"
#include "KivVFS/Devices/Disk/FileDeviceDisk.h"
#include "KivVFS/FileObserver.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/Url.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "VfsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace Kiv::VFS;

namespace {

// Gives each test an "appdata" disk mount on its own temporary folder, holding one file of ten
// bytes whose digits equal their offsets.
class DiskFileSystem : public VfsTest::FileSystemFixture {
protected:
    void SetUp() override
    {
        // Has to run first: mount() returns false while no instance exists.
        FileSystemFixture::SetUp();
        ASSERT_TRUE(mount("appdata", mDir.path().c_str(), false));
        ASSERT_TRUE(mDir.write("ten.txt", "0123456789"));
    }
};

} // namespace

TEST(FileSystemLifetime, CreateAndDestroy)
{
    EXPECT_FALSE(fileSystemExists());
    // With no instance the call returns the failure handle without looking at the URL.
    EXPECT_EQ(openFile("appdata://x.y", OpenMode::Read), -1);
    createFileSystem(false);
    EXPECT_TRUE(fileSystemExists());
    EXPECT_EQ(getObserver(), nullptr);
    destroyFileSystem();
    EXPECT_FALSE(fileSystemExists());
    EXPECT_EQ(getFileSystem(), nullptr);
}

TEST(FileSystemLifetime, BuildMountOnTheBundleDataFolder)
{
    char resources[1024];
    ASSERT_TRUE(Kiv::Base::gDeviceInfo.getPath(3, resources, sizeof resources));
    const std::string dataPath = std::string(resources) + "Data";
    // The folder may or may not exist where the test runs, so the expectations below follow
    // whichever branch createFileSystem takes.
    const bool present = Kiv::Base::fileExists(dataPath.c_str());

    Kiv::Testing::LogCapture capture;
    createFileSystem(true);
    if (present) {
        EXPECT_FALSE(mount("build", "/elsewhere", false)) << "build is mounted already";
    } else {
        EXPECT_TRUE(capture.contains("Unable to access the build folder: " + dataPath));
        // The failed build mount left the scheme free, so it can still be taken.
        EXPECT_TRUE(mount("build", "/elsewhere", false));
    }
    destroyFileSystem();
}

TEST_F(DiskFileSystem, SecondMountOfASchemeIsRefused)
{
    Kiv::Testing::TempDir other;
    ASSERT_TRUE(other.write("ten.txt", "other"));
    // The refused device is deleted inside addDevice, so the test has nothing to release.
    EXPECT_FALSE(mount("appdata", other.path().c_str(), false));
    EXPECT_FALSE(fs().addDevice(nullptr));
    // The first device still serves the scheme.
    EXPECT_EQ(fileSize("appdata://ten.txt"), 10u);
    // Schemes are compared case-sensitively.
    EXPECT_TRUE(mount("AppData", other.path().c_str(), false));
    // The sizes tell the devices apart: ten.txt has 10 bytes in the first folder and 5 in the
    // other.
    EXPECT_EQ(fileSize("AppData://ten.txt"), 5u);
}

TEST_F(DiskFileSystem, HandlesAreOneBasedAndFreedSlotsAreReused)
{
    const int32_t first = openFile("appdata://ten.txt", OpenMode::Read);
    const int32_t second = openFile("appdata://ten.txt", OpenMode::Read);
    const int32_t third = openFile("appdata://ten.txt", OpenMode::Read);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);
    EXPECT_EQ(fs().openFileCount(), 3u);

    // For closeFile, -1 is the success answer; the handle itself would mean that the file stayed
    // open.
    EXPECT_EQ(closeFile(first), -1);
    EXPECT_EQ(openFile("appdata://ten.txt", OpenMode::Read), 1);
    // Last freed, first reused.
    EXPECT_EQ(closeFile(2), -1);
    EXPECT_EQ(closeFile(3), -1);
    // Free slots work as a stack. Closing 2 and then 3 leaves 3 on top, so the opens give 3, then
    // 2, and with no free slot left the table grows to 4.
    EXPECT_EQ(openFile("appdata://ten.txt", OpenMode::Read), 3);
    EXPECT_EQ(openFile("appdata://ten.txt", OpenMode::Read), 2);
    EXPECT_EQ(openFile("appdata://ten.txt", OpenMode::Read), 4);
    EXPECT_EQ(fs().openFileCount(), 4u);
}

TEST_F(DiskFileSystem, InvalidHandlesAreRefused)
{
    const int32_t handle = openFile("appdata://ten.txt", OpenMode::Read);
    ASSERT_EQ(handle, 1);
    const int32_t second = openFile("appdata://ten.txt", OpenMode::Read);
    ASSERT_EQ(closeFile(second), -1); // slot 2 is now free
    char buffer[4];
    // Points at a known address so that the loop can tell whether a failed readAll left it
    // untouched.
    const void* out = buffer;
    // Covers zero and negatives, the freed slot (2), the first handle past the two-slot table (3)
    // and one far beyond it.
    for (int32_t bad : {0, -1, -7, 2, 3, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(closeFile(bad), -1);
        EXPECT_EQ(read(bad, buffer, 4, true), 0);
        EXPECT_EQ(seek(bad, 3), 0);
        EXPECT_EQ(size(bad), 0u);
        EXPECT_EQ(readAll(bad, out), 0u);
        EXPECT_EQ(out, buffer);
    }
    // The refused closes must not lower the count or disturb the one live handle.
    EXPECT_EQ(fs().openFileCount(), 1u);
    EXPECT_EQ(size(handle), 10u);
}

TEST_F(DiskFileSystem, OpenFailures)
{
    // Each URL fails for its own reason: no such file, no device for the scheme, a space in the
    // name, a step up to the parent folder.
    for (const char* url : {"appdata://missing.txt", "nowhere://ten.txt", "appdata://bad name.txt", "appdata://../x.y"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(openFile(url, OpenMode::Read), -1);
    }
    // A mode with a bit the device lacks.
    EXPECT_EQ(openFile("appdata://ten.txt", 8), -1);
    // A failed open must not leave a slot counted as in use.
    EXPECT_EQ(fs().openFileCount(), 0u);
}

TEST_F(DiskFileSystem, ReadFullyAndOnce)
{
    const int32_t handle = openFile("appdata://ten.txt", OpenMode::Read);
    char buffer[100] = {};
    // Asking for more than the file holds is no error: the count returned is what was there, 10 of
    // 100.
    EXPECT_EQ(read(handle, buffer, 100, true), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(read(handle, buffer, 100, true), 0);
    // The position was at the end; the negative seek is taken as 0, so the next read starts again
    // at "0123".
    EXPECT_EQ(seek(handle, -5), 0);
    EXPECT_EQ(read(handle, buffer, 4, false), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(seek(handle, 7), 7);
    // From position 7 only 10 - 7 = 3 bytes remain.
    EXPECT_EQ(read(handle, buffer, 100, false), 3);
    EXPECT_EQ(read(handle, buffer, 0, true), 0);
    EXPECT_EQ(read(handle, buffer, -1, true), 0);
}

TEST_F(DiskFileSystem, ReadAllMapsUntilFreed)
{
    const int32_t handle = openFile("appdata://ten.txt", OpenMode::Read);
    const void* first = nullptr;
    const void* second = nullptr;
    ASSERT_EQ(readAll(handle, first), 10u);
    ASSERT_EQ(readAll(handle, second), 10u);
    // On the disk device each readAll makes its own mapping, so two calls give two records,
    // whereas repeated calls on a pack file share one address.
    EXPECT_EQ(fs().recordedBufferCount(), 2u);
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 2);
    EXPECT_EQ(closeFile(handle), -1);
    // Readable after the close.
    EXPECT_EQ(std::memcmp(first, "0123456789", 10), 0);
    freeBuffer(first);
    // The handle is already closed here; this overload ignores it and goes by the address.
    freeBuffer(handle, second);
    freeBuffer(second); // no longer recorded: ignored
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 0);
}

TEST_F(DiskFileSystem, ReadAllOfAnEmptyFileFails)
{
    ASSERT_TRUE(mDir.write("empty.txt", ""));
    const int32_t handle = openFile("appdata://empty.txt", OpenMode::Read);
    ASSERT_GT(handle, 0);
    const void* out = nullptr;
    // An empty file opens normally, but its readAll gives the same 0 as a failure, with nothing
    // recorded to free.
    EXPECT_EQ(readAll(handle, out), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
}

TEST_F(DiskFileSystem, LoadFileReadsTheHashedPath)
{
    std::string hashed;
    ASSERT_TRUE(hashedPath("appdata://notes/ten.txt", hashed));
    const Url stored(hashed);
    ASSERT_TRUE(stored.valid);
    // mkdir makes a single level, so this relies on the hashed directory being one folder deep.
    ASSERT_EQ(::mkdir(mDir.file(stored.directory).c_str(), 0700), 0);
    ASSERT_TRUE(mDir.write(stored.directory + stored.fileName, "abcdefghij"));

    void* out = nullptr;
    ASSERT_EQ(loadFile("appdata://notes/ten.txt", out, false), 10u);
    EXPECT_EQ(std::memcmp(out, "abcdefghij", 10), 0);
    // Without keep the buffer is not recorded and belongs to the caller. freeBuffer would ignore
    // it, so it must go back through memFreeArray.
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
    Kiv::Base::memFreeArray(out);

    out = nullptr;
    ASSERT_EQ(loadFile("appdata://notes/ten.txt", out, true), 10u);
    EXPECT_EQ(fs().recordedBufferCount(), 1u);
    freeBuffer(out);
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
    // loadFile opens a handle of its own and must have closed it on every call.
    EXPECT_EQ(fs().openFileCount(), 0u);

    // Plain names are not read: ten.txt is not stored under its hashed name.
    out = nullptr;
    EXPECT_EQ(loadFile("appdata://ten.txt", out, false), 0u);
    EXPECT_EQ(loadFile("no separator", out, false), 0u);
    EXPECT_EQ(loadFile("nowhere://ten.txt", out, false), 0u);
    // Still null after three failed loads: failure never writes to the output.
    EXPECT_EQ(out, nullptr);
}

TEST_F(DiskFileSystem, KeptLoadsAreFreedWithTheFileSystem)
{
    std::string hashed;
    ASSERT_TRUE(hashedPath("appdata://kept.bin", hashed));
    const Url stored(hashed);
    ASSERT_EQ(::mkdir(mDir.file(stored.directory).c_str(), 0700), 0);
    ASSERT_TRUE(mDir.write(stored.directory + stored.fileName, "kept"));
    void* out = nullptr;
    ASSERT_EQ(loadFile("appdata://kept.bin", out, true), 4u);
    // TearDown destroys the file system; the leak checker sees the buffer go.
}

TEST_F(DiskFileSystem, ExistsSizeAndResolve)
{
    EXPECT_TRUE(exists("appdata://ten.txt"));
    EXPECT_FALSE(exists("appdata://eleven.txt"));
    EXPECT_FALSE(exists("other://ten.txt"));
    EXPECT_FALSE(exists("appdata://ten.txt/"));
    EXPECT_EQ(fileSize("appdata://ten.txt"), 10u);
    // A missing file also gives 0, so only exists() tells it from an empty one.
    EXPECT_EQ(fileSize("appdata://eleven.txt"), 0u);
    std::string native;
    // Nothing exists at a/b/c.d, so resolving only translates the path and does not look for the
    // file.
    ASSERT_TRUE(resolvePath("appdata://a/b/c.d", native));
    EXPECT_EQ(native, mDir.path() + "/a/b/c.d");
    EXPECT_FALSE(resolvePath("appdata://a/../c.d", native));
    EXPECT_FALSE(resolvePath("nowhere://c.d", native));
}

TEST_F(DiskFileSystem, DiskDeviceCreatesOnlyWhenAsked)
{
    EXPECT_EQ(openFile("appdata://new.bin", OpenMode::Read | OpenMode::Write), -1);
    // The refused open must not leave an empty file behind.
    EXPECT_FALSE(exists("appdata://new.bin"));
    const int32_t handle = openFile("appdata://new.bin", OpenMode::Read | OpenMode::Write | OpenMode::Create);
    ASSERT_GT(handle, 0);
    struct stat info;
    ASSERT_EQ(::stat(mDir.file("new.bin").c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(closeFile(handle), -1);
}

TEST_F(DiskFileSystem, DiskDeviceQueries)
{
    ASSERT_EQ(::mkdir(mDir.file("folder").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(mDir.file("ten.txt").c_str(), mDir.file("link.txt").c_str()), 0);
    FileDeviceDisk device(mDir.path(), "disk");
    EXPECT_TRUE(device.isDirectory(Url("disk://folder")));
    EXPECT_FALSE(device.isDirectory(Url("disk://ten.txt")));
    // The query must examine the link itself; one that followed it would see the ordinary file
    // ten.txt.
    EXPECT_TRUE(device.isSymbolicLink(Url("disk://link.txt")));
    EXPECT_FALSE(device.isSymbolicLink(Url("disk://ten.txt")));
    EXPECT_TRUE(device.isAvailable());
    EXPECT_FALSE(device.reservedQuery());
    EXPECT_TRUE(device.supportsMode(OpenMode::Read | OpenMode::Write | OpenMode::Create));
    // One unknown bit is enough to refuse the whole mode, even beside a supported one.
    EXPECT_FALSE(device.supportsMode(8 | OpenMode::Read));
    EXPECT_TRUE(device.canRead());
    EXPECT_TRUE(device.canWrite());
}
