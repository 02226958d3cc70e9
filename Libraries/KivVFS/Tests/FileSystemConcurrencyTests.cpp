/*
 * Runs the reader/writer lock and then a whole mounted file system under several threads at once.
 * Workers record trouble in atomics, and the main thread checks those after joining them, when
 * plain reads of the shared state are free of races. The file system test opens, maps, closes and
 * frees files of one pack device, then expects no open file, recorded buffer or mapping to remain.
 */
#include "KivVFS/FileSystem.h"
#include "KivVFS/LockWord.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"
#include "VfsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::VFS;

namespace {

constexpr int kThreads = 6;

} // namespace

TEST(LockWordConcurrency, WritersExcludeEveryoneReadersShare)
{
    LockWord lock;
    // Two plain values that writers keep equal; readers must never see them differ.
    uint64_t left = 0;
    uint64_t right = 0;
    std::atomic<int> readersInside{0};
    std::atomic<int> maxReadersInside{0};
    std::atomic<bool> torn{false};
    std::atomic<bool> writerSawReader{false};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                // One turn in four writes, and adding t staggers the threads so that their write
                // turns do not line up.
                if ((i + t) % 4 == 0) {
                    WriteLock guard(lock);
                    // Readers raise this count after taking the lock and lower it before releasing
                    // it, so a writer that holds the lock must find zero.
                    if (readersInside.load() != 0)
                        writerSawReader = true;
                    if ((lock.value() & LockWord::kWriterBit) == 0)
                        torn = true;
                    ++left;
                    ++right;
                } else {
                    ReadLock guard(lock);
                    const int inside = readersInside.fetch_add(1) + 1;
                    int seen = maxReadersInside.load();
                    while (inside > seen && !maxReadersInside.compare_exchange_weak(seen, inside)) {
                    }
                    if (left != right)
                        torn = true;
                    // Must come before the guard's destructor releases the lock; otherwise a
                    // writer could enter and still see this reader counted.
                    readersInside.fetch_sub(1);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(torn);
    EXPECT_FALSE(writerSawReader);
    // 3000 turns are 750 full cycles of four, so each thread writes 750 times whatever its offset:
    // 6 * 750 = 4500. A turn count that is not a multiple of 4 would break this sum.
    EXPECT_EQ(left, static_cast<uint64_t>(kThreads * 3000 / 4));
    EXPECT_EQ(lock.value(), 0u);
}

TEST(LockWordConcurrency, ReadersCountInTheLowBits)
{
    LockWord lock;
    lock.lockRead();
    lock.lockRead();
    EXPECT_EQ(lock.value(), 2u);
    lock.unlockRead();
    lock.unlockRead();
    // Takes the lock only when the word is 0, so a missing unlockRead above would leave this
    // spinning forever.
    lock.lockWrite();
    EXPECT_EQ(lock.value(), LockWord::kWriterBit);
    lock.unlockWrite();
    EXPECT_EQ(lock.value(), 0u);
}

TEST(FileSystemConcurrency, ThreadsShareOnePackDevice)
{
    Kiv::Testing::TempDir dir;
    Kiv::Testing::PackWriter writer;
    std::vector<std::string> urls;
    for (int i = 0; i < 24; ++i) {
        const std::string url = "pack://Shared/item" + std::to_string(i) + ".bin";
        // Sizes run from 1000 to 7900 bytes and fill letters from 'A' to 'X', so a mixed-up file
        // shows in both its length and its content.
        writer.addFile(url, std::string(1000 + 300 * static_cast<size_t>(i), static_cast<char>('A' + i)));
        std::string hashed;
        ASSERT_TRUE(hashedPath(url.c_str(), hashed));
        // openFile takes a URL as it stands, so the hashed form is kept. The order matches
        // writer.items(), which lets one index pick both the URL and its expected bytes.
        urls.push_back(hashed);
    }
    ASSERT_TRUE(writer.writePacks(dir.path() + "Pack"));
    createFileSystem(false);
    ASSERT_TRUE(mount("pack", (dir.path() + "Pack").c_str(), true));

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // 7 and 24 share no factor, so any 24 rounds in a row take a thread through all 24
                // files. In round 0 the threads start on items 0 to 5.
                const size_t index = static_cast<size_t>(round * 7 + t) % urls.size();
                const std::string& expected = writer.items()[index].bytes;
                const int32_t handle = openFile(urls[index].c_str(), OpenMode::Read);
                if (handle < 1) {
                    ++failures;
                    continue;
                }
                const void* first = nullptr;
                const void* second = nullptr;
                // Both calls must give the same address, so the buffer gathers two uses and needs
                // the two freeBuffer calls below.
                if (readAll(handle, first) != expected.size() || readAll(handle, second) != expected.size()
                    || first != second)
                    ++failures;
                // Closed before the bytes are compared, to prove that the buffer outlives its
                // handle.
                if (closeFile(handle) != -1)
                    ++failures;
                if (first && std::memcmp(first, expected.data(), expected.size()) != 0)
                    ++failures;
                freeBuffer(first);
                freeBuffer(second);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(getFileSystem()->openFileCount(), 0u);
    EXPECT_EQ(getFileSystem()->recordedBufferCount(), 0u);
    destroyFileSystem();
    EXPECT_EQ(VfsTest::mappingsUnder(dir.path()), 0);
}
