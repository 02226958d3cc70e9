#pragma once
// A fixed pool of equal records over memory it does not own. A free record
// keeps the index of the next free one in its first 16 bits (0xFFFF: none);
// records are taken from the head and given back at the tail, so a freed
// record is reused only after every record freed before it.
#include <cstdint>

namespace Kiv::Rasterizer {

class AnimRecordPool {
public:
    static constexpr uint16_t kNone = 0xFFFF;

    // Links `count` records of `recordSize` bytes at `base` in index order.
    void init(void* base, uint32_t recordSize, uint16_t count);
    // The head record, or null when none is free. Its bytes are left as they are.
    void* take();
    // Appends the record at the tail. Addresses that are not a record of
    // this pool are ignored (false).
    bool give(void* record);

    uint32_t inUse() const { return mInUse; }
    // Where the in-use count lives, for reports made elsewhere.
    const uint32_t* inUseCounter() const { return &mInUse; }
    uint32_t capacity() const { return mCount; }
    uint16_t head() const { return mHead; }
    uint16_t tail() const { return mTail; }
    // The record's index, or kNone for an address outside the pool.
    uint16_t indexOf(const void* record) const;

private:
    uint8_t* recordAt(uint16_t index) const { return mpBase + uint32_t(index) * mRecordSize; }
    void setNext(uint16_t index, uint16_t next);

    uint8_t* mpBase = nullptr;
    uint32_t mRecordSize = 0;
    uint16_t mCount = 0;
    uint16_t mHead = kNone;
    uint16_t mTail = kNone;
    uint32_t mInUse = 0;
};

} // namespace Kiv::Rasterizer
