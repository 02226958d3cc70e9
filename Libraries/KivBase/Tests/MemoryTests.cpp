#include "KivBase/Memory/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

using namespace Kiv::Base;

namespace {

// Hooks see every allocation of the process; only calls made by the test's
// own thread while a recorder is active are kept, so the recorders need no
// allocation or lock of their own.
struct AllocCall {
    void* block;
    size_t requested;
    size_t requestedAgain;
};

struct FreeCall {
    void* block;
    unsigned char firstByte; // read inside the hook: the block must still be live
};

constexpr int kMaxCalls = 64;
thread_local bool tRecording = false;
thread_local AllocCall tAllocCalls[kMaxCalls];
thread_local int tAllocCount = 0;
thread_local FreeCall tFreeCalls[kMaxCalls];
thread_local int tFreeCount = 0;
thread_local bool tPeekIntoFreedBlocks = false;

void recordAlloc(void* block, size_t requested, size_t requestedAgain)
{
    if (tRecording && tAllocCount < kMaxCalls)
        tAllocCalls[tAllocCount++] = {block, requested, requestedAgain};
}

void recordFree(void* block)
{
    if (tRecording && tFreeCount < kMaxCalls) {
        unsigned char first = 0;
        if (block && tPeekIntoFreedBlocks)
            first = *static_cast<unsigned char*>(block);
        tFreeCalls[tFreeCount++] = {block, first};
    }
}

class MemoryHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(gAllocHook, nullptr);
        ASSERT_EQ(gFreeHook, nullptr);
        tAllocCount = 0;
        tFreeCount = 0;
        tPeekIntoFreedBlocks = false;
        gAllocHook = &recordAlloc;
        gFreeHook = &recordFree;
        tRecording = true;
    }
    void TearDown() override
    {
        tRecording = false;
        gAllocHook = nullptr;
        gFreeHook = nullptr;
    }
};

struct Pair {
    const char* name;
    void* (*take)(size_t);
    void (*give)(void*);
};

const Pair kPairs[] = {
    {"memAlloc/memFree", memAlloc, memFree},
    {"memAllocArray/memFreeArray", memAllocArray, memFreeArray},
    {"rawAlloc/rawFree", rawAlloc, rawFree},
};

} // namespace

TEST(Memory, NoHooksAtStart)
{
    EXPECT_EQ(gAllocHook, nullptr);
    EXPECT_EQ(gFreeHook, nullptr);
}

TEST(Memory, EveryPairGivesUsableBlocksWithoutHooks)
{
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        auto* block = static_cast<unsigned char*>(pair.take(100));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        for (int i = 0; i < 100; ++i)
            block[i] = static_cast<unsigned char>(i);
        EXPECT_EQ(block[99], 99);
        pair.give(block);
        pair.give(nullptr);
    }
}

TEST_F(MemoryHooks, AllocHookSeesTheBlockAndTheSizeTwice)
{
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        tAllocCount = 0;
        tFreeCount = 0;
        void* block = pair.take(48);
        const uintptr_t address = reinterpret_cast<uintptr_t>(block);
        ASSERT_EQ(tAllocCount, 1);
        EXPECT_EQ(tAllocCalls[0].block, block);
        EXPECT_EQ(tAllocCalls[0].requested, 48u);
        EXPECT_EQ(tAllocCalls[0].requestedAgain, 48u);
        EXPECT_EQ(tFreeCount, 0);
        pair.give(block);
        ASSERT_EQ(tFreeCount, 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(tFreeCalls[0].block), address);
    }
}

TEST_F(MemoryHooks, FreeHookRunsBeforeTheBlockIsGivenBack)
{
    // Under AddressSanitizer a hook that ran after the release would be a
    // use after free.
    tPeekIntoFreedBlocks = true;
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        tFreeCount = 0;
        auto* block = static_cast<unsigned char*>(pair.take(8));
        block[0] = 0xA5;
        pair.give(block);
        ASSERT_EQ(tFreeCount, 1);
        EXPECT_EQ(tFreeCalls[0].firstByte, 0xA5);
    }
}

TEST_F(MemoryHooks, ReleasingNullCallsTheHookWithNull)
{
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        tFreeCount = 0;
        pair.give(nullptr);
        ASSERT_EQ(tFreeCount, 1);
        EXPECT_EQ(tFreeCalls[0].block, nullptr);
    }
}

TEST_F(MemoryHooks, ZeroBytesArePassedThrough)
{
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        tAllocCount = 0;
        void* block = pair.take(0);
        ASSERT_EQ(tAllocCount, 1);
        EXPECT_EQ(tAllocCalls[0].block, block);
        EXPECT_EQ(tAllocCalls[0].requested, 0u);
        pair.give(block);
    }
}

TEST_F(MemoryHooks, ExhaustedHeapReturnsNullAndTheHookSeesIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator stops the process on impossible requests";
#else
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        tAllocCount = 0;
        volatile size_t impossible = SIZE_MAX - 4096;
        EXPECT_EQ(pair.take(impossible), nullptr);
        ASSERT_EQ(tAllocCount, 1);
        EXPECT_EQ(tAllocCalls[0].block, nullptr);
        EXPECT_EQ(tAllocCalls[0].requested, SIZE_MAX - 4096);
    }
#endif
}

namespace {
struct alignas(64) Wide {
    unsigned char bytes[64];
};
} // namespace

TEST_F(MemoryHooks, GlobalNewAndDeleteGoThroughTheHooks)
{
    // Addresses are compared as numbers: the blocks are gone by then.
    auto lastAlloc = [] { return reinterpret_cast<uintptr_t>(tAllocCalls[tAllocCount - 1].block); };
    auto lastFree = [] { return reinterpret_cast<uintptr_t>(tFreeCalls[tFreeCount - 1].block); };

    int* single = new int(5);
    const uintptr_t singleAddress = reinterpret_cast<uintptr_t>(single);
    ASSERT_GE(tAllocCount, 1);
    EXPECT_EQ(lastAlloc(), singleAddress);
    EXPECT_EQ(tAllocCalls[tAllocCount - 1].requested, sizeof(int));
    delete single;
    ASSERT_GE(tFreeCount, 1);
    EXPECT_EQ(lastFree(), singleAddress);

    char* array = new char[33];
    const uintptr_t arrayAddress = reinterpret_cast<uintptr_t>(array);
    EXPECT_EQ(lastAlloc(), arrayAddress);
    EXPECT_EQ(tAllocCalls[tAllocCount - 1].requested, 33u);
    delete[] array;
    EXPECT_EQ(lastFree(), arrayAddress);

    Wide* wide = new Wide;
    const uintptr_t wideAddress = reinterpret_cast<uintptr_t>(wide);
    EXPECT_EQ(wideAddress % 64, 0u);
    EXPECT_EQ(lastAlloc(), wideAddress);
    delete wide;
    EXPECT_EQ(lastFree(), wideAddress);
}
