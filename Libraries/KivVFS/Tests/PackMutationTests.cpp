// Pack files made by the writer, then cut, overwritten and scrambled: the
// device must skip what it cannot trust and never read outside a pack.
#include "KivVFS/Devices/Pack/FileDevicePack.h"
#include "KivVFS/File.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/Url.h"
#include "Testing/LogCapture.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"
#include "VfsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Kiv::VFS;
using Kiv::Testing::PackWriter;

namespace {

// Each outcome, accepted or refused, must come up in more than a tenth of the rounds, that is over
// 40 times.
constexpr int kRounds = 400;

// Builds one pack of up to five entries, all under prefix 0E so that a single file holds them.
// With a 4096-byte page the four found entries have 2048, 3413, 4778 and 6144 bytes, filled with
// the letters a to d.
PackWriter fixtureWriter()
{
    PackWriter writer;
    const size_t page = FileDevicePack::pageSize();
    writer.addFile("pack://UI/App.xaml", "<App/>");
    // More entries of the same prefix, found by name, with sizes around a page.
    for (int i = 0, found = 0; found < 4 && i < 20000; ++i) {
        const std::string url = "pack://m" + std::to_string(i) + ".bin";
        if (PackWriter::hashedName(url).compare(0, 2, "0E") != 0)
            continue;
        writer.addFile(url, std::string(page / 2 + static_cast<size_t>(found) * page / 3, static_cast<char>('a' + found)));
        ++found;
    }
    return writer;
}

void mutate(std::string& bytes, std::mt19937& random)
{
    // Gives an index below limit. A limit of 0 is answered with 0, because limit - 1 would wrap
    // round to the largest size_t.
    auto pick = [&](size_t limit) { return limit ? std::uniform_int_distribution<size_t>(0, limit - 1)(random) : 0; };
    switch (random() % 5) {
    case 0: // cut short
        bytes.resize(pick(bytes.size() + 1));
        break;
    case 1: // scramble some bytes anywhere
        for (int n = 1 + static_cast<int>(random() % 8); n > 0 && !bytes.empty(); --n)
            bytes[pick(bytes.size())] = static_cast<char>(random());
        break;
    case 2: { // overwrite one directory word (count, offset or size)
        // The count and five 24-byte entries make 124 bytes, so at most 31 words can be hit, id
        // words included; a changed id makes that entry's lookup miss. After an earlier cut there
        // may be fewer than 4 bytes, which is why the loop below also checks the length.
        const size_t words = std::min<size_t>(bytes.size(), 4 + 24 * 5) / 4;
        const size_t at = 4 * pick(words);
        // Half of the values stay below 70000, near real offsets and sizes, so that some pass for
        // valid; the rest span all 32 bits.
        const uint32_t value = random() % 2 ? static_cast<uint32_t>(random()) : static_cast<uint32_t>(random() % 70000);
        for (int i = 0; i < 4 && at + static_cast<size_t>(i) < bytes.size(); ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
        break;
    }
    case 3: // all random
        bytes.resize(pick(3 * 4096));
        for (char& c : bytes)
            c = static_cast<char>(random());
        break;
    default: // grow with junk
        bytes.append(pick(5000), static_cast<char>(random()));
        break;
    }
}

} // namespace

TEST(PackMutation, DamagedPacksNeverReadOutside)
{
    const PackWriter writer = fixtureWriter();
    ASSERT_GE(writer.items().size(), 3u);
    const std::string original = writer.packBytes("0E");
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 random(20240611u);
    int accepted = 0;
    int refused = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Starting from the intact pack keeps damage from piling up over the rounds.
        std::string bytes = original;
        mutate(bytes, random);
        if (random() % 3 == 0)
            mutate(bytes, random);

        Kiv::Testing::TempDir dir;
        ASSERT_EQ(::mkdir((dir.path() + "Pack").c_str(), 0700), 0);
        ASSERT_TRUE(Kiv::Testing::writeWholeFile(dir.path() + "Pack/0E.pack", bytes));
        Kiv::Testing::LogCapture capture;
        {
            // The inner scope destroys the device before the mappings are counted.
            FileDevicePack device(dir.path() + "Pack", "pack");
            if (device.packCount() == 0) {
                ++refused;
                EXPECT_GE(capture.count(), 1u) << "a refused pack is reported";
                continue;
            }
            ++accepted;
            for (const PackWriter::Item& item : writer.items()) {
                const Url url("pack://0E/" + item.hashedName);
                const uint64_t expected = device.fileSize(url);
                EXPECT_LE(expected, bytes.size());
                File* file = device.open(url, OpenMode::Read);
                // exists and open must agree even on a damaged directory, or a caller could be
                // promised an entry that it cannot open.
                EXPECT_EQ(file != nullptr, device.exists(url));
                if (!file)
                    continue;
                ASSERT_EQ(file->size(), expected);
                // Every byte of the entry is touched through both paths.
                std::string copy(expected, '\0');
                // Asks for one byte more than the entry has; the read must still stop at the
                // entry's end.
                EXPECT_EQ(file->read(copy.data(), static_cast<int64_t>(expected) + 1), static_cast<int64_t>(expected));
                void* mapped = nullptr;
                const uint64_t mappedSize = file->map(mapped);
                // Adding up the bytes reads the whole view, so a view reaching beyond the mapped
                // pages would crash here.
                uint32_t sum = 0;
                for (uint64_t i = 0; i < mappedSize; ++i)
                    sum += static_cast<const uint8_t*>(mapped)[i];
                EXPECT_EQ(std::memcmp(mapped, copy.data(), mappedSize), 0) << sum;
                void* userData = file->releaseUserData();
                file->close();
                file->releaseCallback()(mapped, static_cast<uint32_t>(mappedSize), 0, userData);
                delete file;
            }
        }
        EXPECT_EQ(VfsTest::mappingsUnder(dir.path()), 0);
    }
    // The mutations reach both outcomes.
    EXPECT_GT(accepted, kRounds / 10);
    EXPECT_GT(refused, kRounds / 10);
}
