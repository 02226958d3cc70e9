/*
 * Checks that content stored in pack files reads back the same as content stored as loose hashed
 * files, and how the pack device treats odd or damaged packs. A PackWriter collects URL and
 * content pairs, then writes them as a hashed folder, as packs, or as raw bytes that a test can
 * alter. One group of tests mounts both forms and works through handles, buffers and loadFile; the
 * other builds FileDevicePack directly on hand-made files. Buffers are counted by use and can
 * outlive their handle, so many tests finish by counting the mappings left.
 */
#include "KivBase/Codec/Md5.h"
#include "KivBase/Memory/Memory.h"
#include "KivVFS/Devices/Pack/FileDevicePack.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/Url.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/PackWriter.h"
#include "VfsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Kiv::VFS;
using Kiv::Testing::PackWriter;

namespace {

// The same count and seed give the same bytes, so a test can call this again for the expected
// content. The seed wraps modulo 2^32, and each byte is taken from its bits 16 to 23.
std::string patternBytes(size_t count, uint32_t seed)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Gives the hashed form that openFile, exists and fileSize need on these mounts. A failure is
// recorded but does not stop the test, which goes on with an empty string.
std::string hashed(const std::string& url)
{
    std::string out;
    EXPECT_TRUE(hashedPath(url.c_str(), out));
    return out;
}

std::string hexOf(const std::string& raw)
{
    std::string hex;
    Kiv::Base::Md5::toHex(reinterpret_cast<const uint8_t*>(raw.data()), hex, 0);
    return hex;
}

// Stores the lowest byte first, the order used by the pack's count, offset and size words: 1000
// (0x3E8) becomes E8 03 00 00. There is no bounds check, so at + 4 must not exceed the length.
void putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// The same content served twice: "data://" from a hashed folder through the
// disk device and "pack://" from pack files through the pack device.
class PackedContent : public VfsTest::FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        // Sizes just below, at and just above one page, and one of three pages and 17 bytes,
        // exercise the rounding of mappings to pages. Keep the order of the calls: later tests
        // take items()[5] as level_03.map and items()[6] as theme.ogg.
        const size_t page = FileDevicePack::pageSize();
        mWriter.addFile("build://UI/App.xaml", "<App/>");
        mWriter.addFile("build://empty.bin", "");
        mWriter.addFile("build://one.bin", "1");
        mWriter.addFile("build://Maps/level_01.map", patternBytes(page - 1, 1));
        mWriter.addFile("build://Maps/level_02.map", patternBytes(page, 2));
        mWriter.addFile("build://Maps/level_03.map", patternBytes(page + 1, 3));
        mWriter.addFile("build://Sound/theme.ogg", patternBytes(3 * page + 17, 4));
        for (int i = 0; i < 40; ++i)
            mWriter.addFile("build://Text/line" + std::to_string(i) + ".txt", "line " + std::to_string(i));
        ASSERT_TRUE(mWriter.writeHashedFolder(mDir.path() + "Data"));
        ASSERT_TRUE(mWriter.writePacks(mDir.path() + "Pack"));
        ASSERT_TRUE(mount("data", (mDir.path() + "Data").c_str(), false));
        ASSERT_TRUE(mount("pack", (mDir.path() + "Pack").c_str(), true));
    }

    static std::string as(const std::string& scheme, const std::string& url)
    {
        return scheme + url.substr(url.find("://"));
    }

    PackWriter mWriter;
};

} // namespace

// Pins the pack layout: a 4-byte entry count, then a 24-byte directory entry per file (16 bytes of
// id, 4 of offset, 4 of size), then the contents. One 6-byte file therefore makes 4 + 24 + 6 = 34
// bytes.
TEST(PackWriter, PutsTheExampleInPack0EUnderItsId)
{
    PackWriter writer;
    ASSERT_TRUE(writer.addFile("build://UI/App.xaml", "<App/>"));
    EXPECT_FALSE(writer.addFile("no separator", "x"));
    EXPECT_EQ(PackWriter::hashedName("build://UI/App.xaml"), "0EA071485FE63EF633FADB3484FC36E9");
    ASSERT_EQ(writer.prefixes(), std::vector<std::string>{"0E"});
    const std::string pack = writer.packBytes("0E");
    ASSERT_EQ(pack.size(), 4u + 24u + 6u);
    EXPECT_EQ(pack.substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(hexOf(pack.substr(4, 16)), "3307155589ECC8A4AE9078A1C9106D48");
    // The content begins at byte 28 yet its offset is 0, so offsets count from the end of the
    // directory.
    EXPECT_EQ(pack.substr(20, 8), std::string("\0\0\0\0\x06\0\0\0", 8));
    EXPECT_EQ(pack.substr(28), "<App/>");

    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(writer.writePacks(dir.path() + "Pack"));
    EXPECT_EQ(dir.read("Pack/0E.pack"), pack);
    ASSERT_TRUE(writer.writeHashedFolder(dir.path() + "Data"));
    EXPECT_EQ(dir.read("Data/0E/0EA071485FE63EF633FADB3484FC36E9"), "<App/>");
}

TEST_F(PackedContent, BothDevicesServeTheSameBytes)
{
    for (const PackWriter::Item& item : mWriter.items()) {
        SCOPED_TRACE(item.url);
        for (const char* scheme : {"data", "pack"}) {
            SCOPED_TRACE(scheme);
            // The calls on this URL need the hashed form, while loadFile further down is given the
            // plain one and hashes it itself.
            const std::string url = hashed(as(scheme, item.url));
            EXPECT_TRUE(exists(url.c_str()));
            EXPECT_EQ(fileSize(url.c_str()), item.bytes.size());

            const int32_t handle = openFile(url.c_str(), OpenMode::Read);
            ASSERT_GT(handle, 0);
            EXPECT_EQ(size(handle), item.bytes.size());
            const void* mapped = nullptr;
            const uint64_t mappedSize = readAll(handle, mapped);
            ASSERT_EQ(mappedSize, item.bytes.size());
            if (mappedSize > 0) {
                EXPECT_EQ(std::memcmp(mapped, item.bytes.data(), item.bytes.size()), 0);
                freeBuffer(handle, mapped);
            }
            std::string copy(item.bytes.size() + 8, '\0');
            EXPECT_EQ(read(handle, copy.data(), static_cast<int64_t>(copy.size()), true),
                      static_cast<int64_t>(item.bytes.size()));
            EXPECT_EQ(copy.substr(0, item.bytes.size()), item.bytes);
            EXPECT_EQ(closeFile(handle), -1);

            // With keep false the caller owns an array and releases it with memFreeArray; with
            // keep true it holds a recorded buffer that goes back through freeBuffer.
            for (bool keep : {false, true}) {
                void* loaded = nullptr;
                const uint64_t loadedSize = loadFile(as(scheme, item.url).c_str(), loaded, keep);
                ASSERT_EQ(loadedSize, item.bytes.size());
                if (loadedSize == 0) {
                    EXPECT_EQ(loaded, nullptr);
                    continue;
                }
                EXPECT_EQ(std::memcmp(loaded, item.bytes.data(), item.bytes.size()), 0);
                if (keep)
                    freeBuffer(loaded);
                else
                    Kiv::Base::memFreeArray(loaded);
            }
        }
    }
    EXPECT_EQ(fs().openFileCount(), 0u);
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 0);
}

TEST_F(PackedContent, PackNamesChooseTheirPrefix)
{
    // A one-character name and a folder are not packs; the rest of a longer
    // name is free.
    ASSERT_EQ(::mkdir(mDir.file("Pack2").c_str(), 0700), 0);
    // The bytes are a valid pack, so the one-character name must be what keeps it out.
    ASSERT_TRUE(mDir.write("Pack2/0", mWriter.packBytes("0E")));
    ASSERT_EQ(::mkdir(mDir.file("Pack2/0Efolder").c_str(), 0700), 0);
    {
        FileDevicePack device(mDir.path() + "Pack2", "p2");
        EXPECT_EQ(device.packCount(), 0u);
    }
    ASSERT_TRUE(mDir.write("Pack2/0E-anything-after-the-prefix", mWriter.packBytes("0E")));
    FileDevicePack device(mDir.path() + "Pack2", "p2");
    EXPECT_EQ(device.packCount(), 1u);
    EXPECT_TRUE(device.exists(Url("p2://0E/0EA071485FE63EF633FADB3484FC36E9")));
    EXPECT_EQ(device.fileSize(Url("p2://0E/0EA071485FE63EF633FADB3484FC36E9")), 6u);
    EXPECT_FALSE(device.isDirectory(Url("p2://0E/0EA071485FE63EF633FADB3484FC36E9")));
    EXPECT_FALSE(device.isSymbolicLink(Url("p2://0E/0EA071485FE63EF633FADB3484FC36E9")));
    EXPECT_TRUE(device.supportsMode(OpenMode::Read));
}

TEST_F(PackedContent, LookupMisses)
{
    EXPECT_TRUE(exists("pack://0E/0EA071485FE63EF633FADB3484FC36E9"));
    // Right pack, missing entry; a prefix without a pack; no directory at all.
    for (const char* url : {"pack://0E/0E000000000000000000000000000000", "pack://ZZ/ZZ000000000000000000000000000000",
                            "pack://b.c", "pack://0/0EA071485FE63EF633FADB3484FC36E9",
                            "pack://0E/X/0EA071485FE63EF633FADB3484FC36E9", "pack://UI/App.xaml"}) {
        SCOPED_TRACE(url);
        // A miss reports size 0, just as an empty entry does, so the size alone cannot tell a
        // caller that an entry is missing.
        EXPECT_FALSE(exists(url));
        EXPECT_EQ(fileSize(url), 0u);
        EXPECT_EQ(openFile(url, OpenMode::Read), -1);
    }
    std::string native;
    ASSERT_TRUE(resolvePath("pack://0E/0EA071485FE63EF633FADB3484FC36E9", native));
    EXPECT_EQ(native, mDir.path() + "Pack/0E/0EA071485FE63EF633FADB3484FC36E9");
}

TEST_F(PackedContent, EmptyEntry)
{
    const std::string url = hashed("pack://empty.bin");
    EXPECT_TRUE(exists(url.c_str()));
    EXPECT_EQ(fileSize(url.c_str()), 0u);
    // An entry without content still opens. Reads give 0, and readAll gives a null pointer and
    // records nothing, so there is no buffer to free.
    const int32_t handle = openFile(url.c_str(), OpenMode::Read);
    ASSERT_GT(handle, 0);
    char buffer[4];
    EXPECT_EQ(read(handle, buffer, 4, true), 0);
    const void* out = nullptr;
    EXPECT_EQ(readAll(handle, out), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
    EXPECT_EQ(closeFile(handle), -1);
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 0);
}

TEST_F(PackedContent, SeekPastTheEndThenReadNothing)
{
    const int32_t handle = openFile(hashed("pack://UI/App.xaml").c_str(), OpenMode::Read);
    ASSERT_GT(handle, 0);
    // Seeks are clamped to the 6 bytes of the file: 100 becomes 6, and -3 below becomes 0.
    EXPECT_EQ(seek(handle, 100), 6);
    char buffer[8];
    EXPECT_EQ(read(handle, buffer, 8, false), 0);
    EXPECT_EQ(seek(handle, -3), 0);
    EXPECT_EQ(seek(handle, 4), 4);
    EXPECT_EQ(read(handle, buffer, 8, true), 2);
    EXPECT_EQ(std::string(buffer, 2), "/>");
    char ignored;
    EXPECT_EQ(Kiv::VFS::getFileSystem()->read(handle, &ignored, 1, false), 0);
    EXPECT_EQ(closeFile(handle), -1);
}

TEST_F(PackedContent, BufferOutlivesItsHandleUntilFreed)
{
    const std::string url = hashed("pack://Sound/theme.ogg");
    const std::string& expected = mWriter.items()[6].bytes;
    const int32_t handle = openFile(url.c_str(), OpenMode::Read);
    ASSERT_GT(handle, 0);
    // The mapping already exists after openFile, and both readAll calls below share it instead of
    // adding more.
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 1);
    const void* first = nullptr;
    const void* second = nullptr;
    ASSERT_EQ(readAll(handle, first), expected.size());
    ASSERT_EQ(readAll(handle, second), expected.size());
    EXPECT_EQ(first, second);
    EXPECT_EQ(closeFile(handle), -1);
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 1);
    EXPECT_EQ(std::memcmp(first, expected.data(), expected.size()), 0);
    freeBuffer(first);
    // first and second are one address with two uses. The first release only lowers the count, so
    // the data must stay readable until the second.
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 1);
    EXPECT_EQ(std::memcmp(second, expected.data(), expected.size()), 0);
    freeBuffer(second);
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 0);
    EXPECT_EQ(fs().recordedBufferCount(), 0u);
}

TEST_F(PackedContent, EveryOpenHasItsOwnMapping)
{
    const std::string url = hashed("pack://Maps/level_03.map");
    // Each open maps the pages for itself; with one shared view, closing a and freeing its buffer
    // could take the pages away from b.
    const int32_t a = openFile(url.c_str(), OpenMode::Read);
    const int32_t b = openFile(url.c_str(), OpenMode::Read);
    const void* fromA = nullptr;
    const void* fromB = nullptr;
    ASSERT_GT(readAll(a, fromA), 0u);
    ASSERT_GT(readAll(b, fromB), 0u);
    EXPECT_NE(fromA, fromB);
    EXPECT_EQ(closeFile(a), -1);
    freeBuffer(fromA);
    // The other open's view is untouched by the release of pages it shares.
    EXPECT_EQ(std::memcmp(fromB, mWriter.items()[5].bytes.data(), mWriter.items()[5].bytes.size()), 0);
    EXPECT_EQ(closeFile(b), -1);
    freeBuffer(fromB);
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 0);
}

TEST_F(PackedContent, OpenBuffersAreReleasedWithTheFileSystem)
{
    const int32_t handle = openFile(hashed("pack://Sound/theme.ogg").c_str(), OpenMode::Read);
    const void* out = nullptr;
    ASSERT_GT(readAll(handle, out), 0u);
    ASSERT_GT(readAll(handle, out), 0u);
    Kiv::Testing::LogCapture capture;
    // Two uses and an open handle are still outstanding here. Destroying the file system must
    // settle them all, and out dangles from then on.
    destroyFileSystem();
    EXPECT_EQ(capture.count(), 0u) << "no page count went below zero";
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 0);
    createFileSystem(false);
}

namespace {

// Single packs with hand-made layouts and faults.
class PackLayouts : public testing::Test {
protected:
    std::string folder() const { return mDir.path() + "Pack"; }
    // Can be called repeatedly, as the mkdir result is ignored and the folder may already exist. A
    // failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void writePack(const std::string& name, const std::string& bytes)
    {
        ::mkdir(folder().c_str(), 0700);
        ASSERT_TRUE(Kiv::Testing::writeWholeFile(folder() + "/" + name, bytes));
    }
    static std::string urlOf(const std::string& plain)
    {
        std::string out;
        hashedPath(plain.c_str(), out);
        return out;
    }

    Kiv::Testing::TempDir mDir;
};

// Reads an entry through open, map and release, as the file system does.
std::string readEntry(FileDevicePack& device, const std::string& url)
{
    File* file = device.open(Url(url), OpenMode::Read);
    if (!file)
        return "<none>";
    std::string bytes(file->size(), '\0');
    EXPECT_EQ(file->read(bytes.data(), static_cast<int64_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
    void* mapped = nullptr;
    const uint64_t mappedSize = file->map(mapped);
    EXPECT_EQ(mappedSize, bytes.size());
    if (mapped) {
        EXPECT_EQ(std::memcmp(mapped, bytes.data(), bytes.size()), 0);
    }
    // The user data is taken before close, and the callback runs after it, because a view may
    // outlive its open file. The 0 means that no uses remain. The object is deleted last, since
    // releaseCallback() is still called on it.
    void* userData = file->releaseUserData();
    file->close();
    file->releaseCallback()(mapped, static_cast<uint32_t>(mappedSize), 0, userData);
    delete file;
    return bytes;
}

} // namespace

TEST_F(PackLayouts, EntriesEndingOnAPageBoundary)
{
    const size_t page = FileDevicePack::pageSize();
    PackWriter writer;
    // Two entries with one prefix: the first fills the file up to the end of
    // its first page, the second is empty and starts exactly at the file end.
    std::vector<std::string> urls;
    // About one name in 256 hashes to a given two-digit prefix, so two hits come long before the
    // limit, which only stops an endless search.
    for (int i = 0; urls.size() < 2 && i < 10000; ++i) {
        const std::string url = "pack://f" + std::to_string(i) + ".bin";
        if (PackWriter::hashedName(url).compare(0, 2, "3A") == 0)
            urls.push_back(url);
    }
    ASSERT_EQ(urls.size(), 2u);
    // The count and two directory entries take 52 bytes. With a 4096-byte page the first content
    // is 4044 bytes and ends at 4096, where the empty second entry starts.
    const size_t header = 4 + 2 * 24;
    writer.addFile(urls[0], patternBytes(page - header, 9));
    writer.addFile(urls[1], "");
    writePack("3A.pack", writer.packBytes("3A"));
    ASSERT_EQ(writer.packBytes("3A").size(), page);

    Kiv::Testing::LogCapture capture;
    FileDevicePack device(folder(), "pack");
    EXPECT_EQ(readEntry(device, urlOf(urls[0])), patternBytes(page - header, 9));
    EXPECT_EQ(readEntry(device, urlOf(urls[1])), "");
    EXPECT_EQ(capture.count(), 0u);
    EXPECT_EQ(VfsTest::mappingsUnder(mDir.path()), 0);
}

TEST_F(PackLayouts, FaultyPacksAreSkippedWithAWarning)
{
    PackWriter writer;
    writer.addFile("pack://UI/App.xaml", "<App/>");
    // This pack has 34 bytes. A count of 2 needs 4 + 2 * 24 = 52 for the directory alone. A count
    // of 0xffffffff needs 103079215084, which does not fit in 32 bits, so the size check must use
    // wider arithmetic.
    const std::string good = writer.packBytes("0E");
    std::string countPastEnd = good;
    putU32(countPastEnd, 0, 2);
    std::string hugeCount = good;
    putU32(hugeCount, 0, 0xffffffffu);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"three bytes", good.substr(0, 3)},
        {"directory cut short", good.substr(0, 20)},
        {"count past the end", countPastEnd},
        {"count overflowing", hugeCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps one case's pack from being listed in the next.
        Kiv::Testing::TempDir dir;
        ::mkdir((dir.path() + "Pack").c_str(), 0700);
        ASSERT_TRUE(Kiv::Testing::writeWholeFile(dir.path() + "Pack/0E.pack", c.bytes));
        Kiv::Testing::LogCapture capture;
        FileDevicePack device(dir.path() + "Pack", "pack");
        EXPECT_EQ(device.packCount(), 0u);
        EXPECT_GE(capture.count(), 1u);
        EXPECT_EQ(device.open(Url(urlOf("pack://UI/App.xaml")), OpenMode::Read), nullptr);
    }
}

TEST_F(PackLayouts, EntriesPastTheEndAreSkipped)
{
    PackWriter writer;
    writer.addFile("pack://UI/App.xaml", "<App/>");
    std::string other;
    for (int i = 0; other.empty() && i < 10000; ++i) {
        const std::string url = "pack://g" + std::to_string(i) + ".bin";
        if (PackWriter::hashedName(url).compare(0, 2, "0E") == 0)
            other = url;
    }
    ASSERT_FALSE(other.empty());
    writer.addFile(other, "second");
    std::string bytes = writer.packBytes("0E");
    // Byte 24 follows the count, the id and the offset. The pack holds 4 + 48 + 6 + 6 = 64 bytes,
    // so 1000 cannot fit; the second entry's words stay intact and it must still be served.
    putU32(bytes, 4 + 20, 1000); // the first entry's size now runs past the end
    writePack("0E.pack", bytes);

    Kiv::Testing::LogCapture capture;
    FileDevicePack device(folder(), "pack");
    EXPECT_TRUE(capture.contains("past the end"));
    EXPECT_EQ(device.packCount(), 1u);
    EXPECT_FALSE(device.exists(Url(urlOf("pack://UI/App.xaml"))));
    EXPECT_EQ(readEntry(device, urlOf(other)), "second");
}

TEST_F(PackLayouts, FirstPackOfAPrefixServes)
{
    PackWriter first;
    first.addFile("pack://UI/App.xaml", "first");
    PackWriter second;
    second.addFile("pack://UI/App.xaml", "second");
    // Both names start with 0E, and only one pack can serve a prefix. 0E.a is kept, and the
    // warning names 0E.b.
    writePack("0E.a", first.packBytes("0E"));
    writePack("0E.b", second.packBytes("0E"));

    Kiv::Testing::LogCapture capture;
    FileDevicePack device(folder(), "pack");
    EXPECT_EQ(device.packCount(), 1u);
    EXPECT_TRUE(capture.contains("0E.b"));
    EXPECT_EQ(readEntry(device, urlOf("pack://UI/App.xaml")), "first");
}

TEST_F(PackLayouts, UnlistableFolderGivesNoPacks)
{
    Kiv::Testing::LogCapture capture;
    // The folder is never created. Construction still succeeds, logs exactly once and leaves a
    // device whose lookups miss.
    FileDevicePack device(mDir.path() + "Missing", "pack");
    EXPECT_EQ(device.packCount(), 0u);
    EXPECT_EQ(capture.count(), 1u);
    EXPECT_FALSE(device.exists(Url(urlOf("pack://UI/App.xaml"))));
}
