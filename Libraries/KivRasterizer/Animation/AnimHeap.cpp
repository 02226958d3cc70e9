#include "KivRasterizer/Animation/AnimHeap.h"

#include "KivBase/Log/Log.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kAlignment = 8;
constexpr size_t kReportBytes = 2048;

std::atomic<int> gSamplers{0};

void markFree(AnimHeapBlock* block, AnimHeapBlock* next)
{
    block->mpNext = next;
    block->mpOwner = nullptr;
    block->mbInUse = 0;
}

} // namespace

void AnimHeap::init(void* region, uint32_t size, AnimRelocateFunction relocate)
{
    mpRegion = static_cast<uint8_t*>(region);
    mpEnd = mpRegion + (size & ~(kAlignment - 1));
    mpRelocate = relocate;
    mpFirst = nullptr;
    if (size < kHeaderSize)
        return;
    mpFirst = reinterpret_cast<AnimHeapBlock*>(mpRegion);
    std::memset(mpFirst, 0, sizeof *mpFirst);
}

void AnimHeap::setPoolCounts(const uint32_t* instancesInUse, const uint32_t* resourcesInUse)
{
    mpInstancesInUse = instancesInUse;
    mpResourcesInUse = resourcesInUse;
}

void AnimHeap::beginSampling() { gSamplers.fetch_add(1, std::memory_order_relaxed); }

void AnimHeap::endSampling() { gSamplers.fetch_sub(1, std::memory_order_relaxed); }

bool AnimHeap::samplingInProgress() { return gSamplers.load(std::memory_order_relaxed) != 0; }

uint32_t AnimHeap::extentOf(const AnimHeapBlock* block) const
{
    const uint8_t* end = block->mpNext ? reinterpret_cast<const uint8_t*>(block->mpNext) : mpEnd;
    return static_cast<uint32_t>(end - reinterpret_cast<const uint8_t*>(block));
}

bool AnimHeap::ownsData(const void* data) const
{
    for (const AnimHeapBlock* block = mpFirst; block; block = block->mpNext) {
        if (reinterpret_cast<const uint8_t*>(block) + kHeaderSize == data)
            return block->mbInUse != 0;
    }
    return false;
}

AnimHeapBlock* AnimHeap::slideDown(AnimHeapBlock* free)
{
    AnimHeapBlock* used = free->mpNext;
    AnimHeapBlock* after = used->mpNext;
    const uint32_t extent = extentOf(used);
    std::memmove(free, used, extent);
    auto* rest = reinterpret_cast<AnimHeapBlock*>(reinterpret_cast<uint8_t*>(free) + extent);
    markFree(rest, after);
    free->mpNext = rest;
    if (mpRelocate)
        mpRelocate(free->mpOwner, reinterpret_cast<uint8_t*>(free) + kHeaderSize);
    return rest;
}

void AnimHeap::compactStep()
{
    for (AnimHeapBlock* block = mpFirst; block; block = block->mpNext) {
        if (block->mbInUse || !block->mpNext)
            continue;
        AnimHeapBlock* follower = block->mpNext;
        if (!follower->mbInUse)
            block->mpNext = follower->mpNext;
        else
            slideDown(block);
        return;
    }
}

void AnimHeap::compactFully()
{
    AnimHeapBlock* block = mpFirst;
    while (block) {
        if (block->mbInUse) {
            block = block->mpNext;
            continue;
        }
        AnimHeapBlock* follower = block->mpNext;
        if (!follower)
            break;
        if (!follower->mbInUse)
            block->mpNext = follower->mpNext;
        else
            block = slideDown(block);
    }
}

AnimHeapBlock* AnimHeap::firstFit(uint32_t size, void* owner)
{
    for (AnimHeapBlock* block = mpFirst; block; block = block->mpNext) {
        if (block->mbInUse)
            continue;
        const uint64_t extent = extentOf(block);
        if (extent < uint64_t(size) + kHeaderSize)
            continue;
        block->mpOwner = owner;
        block->mbInUse = 1;
        if (extent - (uint64_t(size) + kHeaderSize) > kHeaderSize) {
            auto* rest = reinterpret_cast<AnimHeapBlock*>(reinterpret_cast<uint8_t*>(block) + kHeaderSize + size);
            markFree(rest, block->mpNext);
            block->mpNext = rest;
        }
        return block;
    }
    return nullptr;
}

void* AnimHeap::allocate(uint32_t size, void* owner)
{
    assert(!samplingInProgress());
    if (!mpFirst)
        return nullptr;
    compactStep();
    const uint64_t rounded = (uint64_t(size) + kAlignment - 1) & ~uint64_t(kAlignment - 1);
    AnimHeapBlock* block = nullptr;
    if (rounded <= static_cast<uint64_t>(mpEnd - mpRegion)) {
        block = firstFit(static_cast<uint32_t>(rounded), owner);
        if (!block) {
            compactFully();
            block = firstFit(static_cast<uint32_t>(rounded), owner);
        }
    } else {
        compactFully();
    }
    if (block)
        return reinterpret_cast<uint8_t*>(block) + kHeaderSize;

    const Usage use = usage();
    char report[kReportBytes];
    std::snprintf(report, sizeof report,
                  "AnimationManager alloc of %d bytes failed. Free: %d, num allocs: %d, largest free: %d, clips: %d, "
                  "cliprscs: %d",
                  static_cast<int>(size), static_cast<int>(use.mFreeBytes), static_cast<int>(use.mUsedBlocks),
                  static_cast<int>(use.mLargestFree), static_cast<int>(mpInstancesInUse ? *mpInstancesInUse : 0),
                  static_cast<int>(mpResourcesInUse ? *mpResourcesInUse : 0));
    KIV_LOG(Kiv::Base::kLogWarning, "%s", report);
    return nullptr;
}

void AnimHeap::free(void* data)
{
    assert(!samplingInProgress());
    if (!data || !ownsData(data))
        return;
    auto* block = reinterpret_cast<AnimHeapBlock*>(static_cast<uint8_t*>(data) - kHeaderSize);
    block->mpOwner = nullptr;
    block->mbInUse = 0;
    compactStep();
}

AnimHeap::Usage AnimHeap::usage() const
{
    Usage use{};
    for (const AnimHeapBlock* block = mpFirst; block; block = block->mpNext) {
        if (block->mbInUse) {
            ++use.mUsedBlocks;
            continue;
        }
        const uint32_t extent = extentOf(block);
        use.mFreeBytes += extent;
        use.mLargestFree = std::max(use.mLargestFree, extent);
    }
    return use;
}

} // namespace Kiv::Rasterizer
