#pragma once
// A fixed number of records and the chain of the free ones: while a record
// is free its first two bytes hold the index of the next free record. At
// construction record i links to i + 1, the head is 0 and the tail the
// last record. A record taken comes from the head; a record given back is
// appended at the tail, so records are reused in the order they were
// freed. Taking and giving are not locked: the owner holds its pool lock.
// A taken record is constructed in place (default-initialised: records
// without member initialisers hold no values yet) and the caller resets it;
// a record given back is destroyed.
#include <cstdint>
#include <cstring>
#include <new>

namespace Kiv::Particles {

template <typename T, uint32_t kCapacity>
class FixedPool {
    static_assert(kCapacity > 0 && kCapacity < 0xffffu, "16-bit links with 0xFFFF as the end");
    static_assert(sizeof(T) >= sizeof(uint16_t), "a free record holds its link");

public:
    static constexpr uint16_t kEnd = 0xffffu;
    static constexpr uint32_t capacity() { return kCapacity; }

    FixedPool()
    {
        for (uint32_t i = 0; i < kCapacity; ++i)
            setLink(i, uint16_t(i + 1 < kCapacity ? i + 1 : kEnd));
        mHead = 0;
        mTail = uint16_t(kCapacity - 1);
        mUsed = 0;
    }
    FixedPool(const FixedPool&) = delete;
    FixedPool& operator=(const FixedPool&) = delete;
    // Records still taken are the owner's to give back first.
    ~FixedPool() = default;

    // The record at the head, or null when none is free.
    T* take()
    {
        if (mHead == kEnd)
            return nullptr;
        const uint16_t index = mHead;
        mHead = index == mTail ? kEnd : link(index);
        ++mUsed;
        return new (mRecords[index].mBytes) T;
    }

    // Appends the record (one of this pool's, taken) at the tail.
    void give(T* record)
    {
        const uint16_t index = uint16_t(indexOf(record));
        record->~T();
        setLink(index, kEnd);
        if (mHead == kEnd)
            mHead = index;
        else
            setLink(mTail, index);
        mTail = index;
        --mUsed;
    }

    bool owns(const T* record) const
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(record);
        const auto* first = mRecords[0].mBytes;
        return bytes >= first && bytes < first + sizeof(mRecords) &&
               (bytes - first) % sizeof(Slot) == 0;
    }
    uint32_t indexOf(const T* record) const
    {
        return uint32_t((reinterpret_cast<const unsigned char*>(record) - mRecords[0].mBytes) / sizeof(Slot));
    }
    int32_t used() const { return mUsed; }
    uint16_t head() const { return mHead; }
    uint16_t tail() const { return mTail; }

private:
    struct Slot {
        alignas(T) unsigned char mBytes[sizeof(T)];
    };

    uint16_t link(uint32_t index) const
    {
        uint16_t next;
        std::memcpy(&next, mRecords[index].mBytes, sizeof next);
        return next;
    }
    void setLink(uint32_t index, uint16_t next) { std::memcpy(mRecords[index].mBytes, &next, sizeof next); }

    uint16_t mHead;
    uint16_t mTail;
    int32_t mUsed;
    Slot mRecords[kCapacity];
};

} // namespace Kiv::Particles
