/*
 * Serves frame memory from the arena picked by the low bit of the recording index, under one lock
 * for allocation and reset.
 */
#include "KivRasterizer/Frame/FrameArenas.h"

namespace Kiv::Rasterizer {

FrameArenas::FrameArenas()
    : mArenas{{&Kiv::Base::LinearArena::growHeap, kMinimumBlockSize},
              {&Kiv::Base::LinearArena::growHeap, kMinimumBlockSize}}
{
}

FrameArenas::~FrameArenas()
{
    SpinLockScope hold(mLock);
    mArenas[0].reset(false);
    mArenas[1].reset(false);
}

void* FrameArenas::allocate(size_t bytes, size_t alignment)
{
    SpinLockScope hold(mLock);
    return mArenas[mRecordingIndex & 1].allocate(bytes, alignment);
}

void FrameArenas::resetHalves()
{
    // Pointers obtained from allocate must not be used after this, as later allocations reuse the
    // blocks.
    SpinLockScope hold(mLock);
    const uint32_t recording = mRecordingIndex & 1;
    mArenas[recording].reset(true);
    mArenas[recording ^ 1].reset(true);
}

} // namespace Kiv::Rasterizer
