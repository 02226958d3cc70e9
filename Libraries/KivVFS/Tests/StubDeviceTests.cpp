// File-system behaviour that needs a device with chosen faults: short reads,
// refused closes and zero-size mappings.
#include "KivBase/Memory/Memory.h"
#include "KivVFS/File.h"
#include "KivVFS/FileDevice.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/Url.h"
#include "VfsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace Kiv::VFS;

namespace {

// Shared by reference between the test, the device and its open files, so a change made in a test
// takes effect at once, even on an open handle. reportedSize is separate from content so that a
// file can claim more or fewer bytes than it delivers.
struct StubBehaviour {
    std::string content = "0123456789";
    uint64_t reportedSize = 10; // what size() answers
    int64_t chunk = 3;          // most bytes one read gives
    bool refuseClose = false;
    int releases = 0;           // release-callback calls seen
    // 99 is a count these tests never produce, so a callback that did not run cannot be mistaken
    // for one that reported 0.
    int lastRemaining = 99;
};

class StubFile : public File {
public:
    StubFile(StubBehaviour& behaviour, int32_t mode) : File(mode), mBehaviour(behaviour) {}
    bool close() override { return !mBehaviour.refuseClose; }
    int64_t read(void* buffer, int64_t count) override
    {
        // With chunk 3 the ten bytes arrive as 3, 3, 3 and 1, then 0. A position past the end
        // makes left negative, which also gives 0.
        const int64_t left = static_cast<int64_t>(mBehaviour.content.size()) - mPosition;
        const int64_t taken = std::min({count, left, mBehaviour.chunk});
        if (taken <= 0)
            return 0;
        std::memcpy(buffer, mBehaviour.content.data() + mPosition, static_cast<size_t>(taken));
        mPosition += taken;
        return taken;
    }
    int64_t write(const void*, int64_t) override { return -1; }
    int64_t seek(int64_t position) override { return mPosition = position; }
    // Hands out the same address on each call, so repeated readAll calls look like further uses of
    // one buffer.
    uint64_t map(void*& address) override
    {
        address = mBehaviour.content.data();
        return mBehaviour.reportedSize;
    }
    int32_t unmap(void*) override { return 0; }
    ReleaseCallback releaseCallback() override
    {
        // The lambda captures nothing and finds its counters through userData, the pointer that
        // releaseUserData returns.
        return [](void*, uint32_t, int32_t remaining, void* userData) {
            auto* behaviour = static_cast<StubBehaviour*>(userData);
            ++behaviour->releases;
            behaviour->lastRemaining = remaining;
        };
    }
    void* releaseUserData() override { return &mBehaviour; }
    uint64_t size() override { return mBehaviour.reportedSize; }
    bool canRead() override { return true; }
    bool canWrite() override { return false; }

private:
    StubBehaviour& mBehaviour;
    int64_t mPosition = 0;
};

class StubDevice : public FileDevice {
public:
    StubDevice(StubBehaviour& behaviour) : FileDevice("stub", kCanRead), mBehaviour(behaviour) {}
    File* open(const Url&, int32_t mode) override { return new StubFile(mBehaviour, mode); }
    bool exists(const Url&) override { return true; }
    bool isDirectory(const Url&) override { return false; }
    bool isSymbolicLink(const Url&) override { return false; }
    uint64_t fileSize(const Url&) override { return mBehaviour.reportedSize; }
    bool resolvePath(const Url&, Kiv::Base::String&) override { return false; }

private:
    StubBehaviour& mBehaviour;
};

class StubFileSystem : public VfsTest::FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        // The base SetUp has to run first, since fs() needs a file system. mBehaviour belongs to
        // the fixture and so lives on through TearDown, while the device still refers to it.
        ASSERT_TRUE(fs().addDevice(new StubDevice(mBehaviour)));
    }
    StubBehaviour mBehaviour;
};

} // namespace

TEST_F(StubFileSystem, ReadFullyGathersShortReads)
{
    const int32_t handle = openFile("stub://a.b", OpenMode::Read);
    char buffer[100];
    EXPECT_EQ(read(handle, buffer, 100, false), 3);
    // The flag makes the file system repeat short reads until the count is met or a read gives 0:
    // here 3 + 3 + 1 = 7 bytes.
    EXPECT_EQ(read(handle, buffer, 100, true), 7);
    EXPECT_EQ(std::string(buffer, 7), "3456789");
}

TEST_F(StubFileSystem, LoadFileGathersShortReads)
{
    void* out = nullptr;
    ASSERT_EQ(loadFile("stub://a.b", out, false), 10u);
    EXPECT_EQ(std::memcmp(out, "0123456789", 10), 0);
    Kiv::Base::memFreeArray(out);
}

TEST_F(StubFileSystem, LoadFileFailsWhenTheFileEndsEarly)
{
    mBehaviour.reportedSize = 16; // six bytes never come
    // The failure must look the same in both modes: size 0, a null pointer and no record, so a
    // caller has nothing to free.
    for (bool keep : {false, true}) {
        void* out = nullptr;
        EXPECT_EQ(loadFile("stub://a.b", out, keep), 0u);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(fs().recordedBufferCount(), 0u);
    }
}

TEST_F(StubFileSystem, ModeOutsideTheDeviceIsRefused)
{
    // The device offers reading only, so a mode that also asks for writing fails before a handle
    // is given out.
    EXPECT_EQ(openFile("stub://a.b", OpenMode::Read | OpenMode::Write), -1);
    void* out = nullptr;
    EXPECT_GT(loadFile("stub://a.b", out, false), 0u);
    Kiv::Base::memFreeArray(out);
}

TEST_F(StubFileSystem, RefusedCloseKeepsTheHandle)
{
    const int32_t handle = openFile("stub://a.b", OpenMode::Read);
    mBehaviour.refuseClose = true;
    // A refused close returns the handle itself, not -1, and the file stays open and usable, so
    // the close can be tried again.
    EXPECT_EQ(closeFile(handle), handle);
    EXPECT_EQ(fs().openFileCount(), 1u);
    EXPECT_EQ(size(handle), 10u);
    mBehaviour.refuseClose = false;
    EXPECT_EQ(closeFile(handle), -1);
    EXPECT_EQ(fs().openFileCount(), 0u);
}

TEST_F(StubFileSystem, SameAddressGainsUsesAndIsReleasedOncePerUse)
{
    const int32_t handle = openFile("stub://a.b", OpenMode::Read);
    const void* first = nullptr;
    const void* second = nullptr;
    ASSERT_EQ(readAll(handle, first), 10u);
    ASSERT_EQ(readAll(handle, second), 10u);
    EXPECT_EQ(first, second);
    // Two uses of one address share a single record. The callback runs on each freeBuffer with the
    // uses still left, 1 and then 0, and the record goes with the last.
    EXPECT_EQ(fs().recordedBufferCount(), 1u);
    freeBuffer(first);
    EXPECT_EQ(mBehaviour.releases, 1);
    EXPECT_EQ(mBehaviour.lastRemaining, 1);
    EXPECT_EQ(fs().recordedBufferCount(), 1u);
    freeBuffer(first);
    EXPECT_EQ(mBehaviour.releases, 2);
    EXPECT_EQ(mBehaviour.lastRemaining, 0);
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
}

TEST_F(StubFileSystem, DestroyReleasesEachRemainingUseOnce)
{
    const int32_t handle = openFile("stub://a.b", OpenMode::Read);
    const void* out = nullptr;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(readAll(handle, out), 10u);
    // Three uses are outstanding, so the callback must run three times and count down to 0, not
    // run once for the whole buffer.
    destroyFileSystem();
    EXPECT_EQ(mBehaviour.releases, 3);
    EXPECT_EQ(mBehaviour.lastRemaining, 0);
    createFileSystem(false); // for TearDown
}

TEST_F(StubFileSystem, ZeroSizeMappingIsGivenBackAtOnce)
{
    mBehaviour.reportedSize = 0;
    const int32_t handle = openFile("stub://a.b", OpenMode::Read);
    const void* out = nullptr;
    // map succeeds with a real address but size 0. readAll must release it at once with 0 uses
    // left and give the caller null, because no freeBuffer call will follow.
    EXPECT_EQ(readAll(handle, out), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
    EXPECT_EQ(mBehaviour.releases, 1);
    EXPECT_EQ(mBehaviour.lastRemaining, 0);
}
