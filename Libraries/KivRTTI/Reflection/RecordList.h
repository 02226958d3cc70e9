#pragma once
// The small growable table behind a descriptor's properties, methods,
// enumerators and bases: {count, capacity, records} in engine memory. When
// full it grows to the larger of twice the count and the count plus one.
// Records are copied in and destroyed with the table.
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cstdint>
#include <new>

namespace Kiv::RTTI {

template <typename T>
class RecordList {
public:
    RecordList() = default;
    ~RecordList() { clear(); }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    uint32_t count() const { return mCount; }
    // First record, or null when the table holds none.
    const T* first() const { return mCount ? mpRecords : nullptr; }
    T& operator[](uint32_t index) { return mpRecords[index]; }
    const T& operator[](uint32_t index) const { return mpRecords[index]; }

    // Inserts a copy of `record` before `index` (at most the count). The copy
    // is taken first, so a record of this very table may be passed.
    bool insert(uint32_t index, const T& record)
    {
        T copy(record);
        if (mCount == mCapacity && !grow())
            return false;
        if (index > mCount)
            index = mCount;
        for (uint32_t i = mCount; i > index; --i) {
            new (mpRecords + i) T(mpRecords[i - 1]);
            mpRecords[i - 1].~T();
        }
        new (mpRecords + index) T(copy);
        ++mCount;
        return true;
    }
    bool append(const T& record) { return insert(mCount, record); }

    void clear()
    {
        for (uint32_t i = 0; i < mCount; ++i)
            mpRecords[i].~T();
        Kiv::Base::memFreeArray(mpRecords);
        mpRecords = nullptr;
        mCount = 0;
        mCapacity = 0;
    }

private:
    bool grow()
    {
        const uint32_t capacity = mCount * 2 > mCount + 1 ? mCount * 2 : mCount + 1;
        T* records = static_cast<T*>(Kiv::Base::memAllocArray(sizeof(T) * size_t(capacity)));
        if (!records) {
            KIV_LOG(Kiv::Base::kLogError, "Reflection table cannot grow to %u records", capacity);
            return false;
        }
        for (uint32_t i = 0; i < mCount; ++i) {
            new (records + i) T(mpRecords[i]);
            mpRecords[i].~T();
        }
        Kiv::Base::memFreeArray(mpRecords);
        mpRecords = records;
        mCapacity = capacity;
        return true;
    }

    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    T* mpRecords = nullptr;
};

} // namespace Kiv::RTTI
