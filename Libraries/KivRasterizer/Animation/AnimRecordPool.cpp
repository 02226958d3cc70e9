#include "KivRasterizer/Animation/AnimRecordPool.h"

#include <cstring>

namespace Kiv::Rasterizer {

void AnimRecordPool::init(void* base, uint32_t recordSize, uint16_t count)
{
    mpBase = static_cast<uint8_t*>(base);
    mRecordSize = recordSize;
    mCount = count;
    mInUse = 0;
    for (uint16_t i = 0; i < count; ++i)
        setNext(i, i + 1 < count ? static_cast<uint16_t>(i + 1) : kNone);
    mHead = count ? 0 : kNone;
    mTail = count ? static_cast<uint16_t>(count - 1) : kNone;
}

void AnimRecordPool::setNext(uint16_t index, uint16_t next) { std::memcpy(recordAt(index), &next, sizeof next); }

void* AnimRecordPool::take()
{
    if (mHead == kNone)
        return nullptr;
    const uint16_t index = mHead;
    if (mHead == mTail) {
        mHead = kNone;
        mTail = kNone;
    } else {
        std::memcpy(&mHead, recordAt(index), sizeof mHead);
    }
    ++mInUse;
    return recordAt(index);
}

bool AnimRecordPool::give(void* record)
{
    const uint16_t index = indexOf(record);
    if (index == kNone || mInUse == 0)
        return false;
    setNext(index, kNone);
    if (mHead == kNone)
        mHead = index;
    else
        setNext(mTail, index);
    mTail = index;
    --mInUse;
    return true;
}

uint16_t AnimRecordPool::indexOf(const void* record) const
{
    const auto* at = static_cast<const uint8_t*>(record);
    if (!mpBase || at < mpBase || at >= mpBase + uint64_t(mCount) * mRecordSize)
        return kNone;
    const uint64_t offset = static_cast<uint64_t>(at - mpBase);
    return offset % mRecordSize == 0 ? static_cast<uint16_t>(offset / mRecordSize) : kNone;
}

} // namespace Kiv::Rasterizer
