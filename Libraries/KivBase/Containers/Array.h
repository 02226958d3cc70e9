#pragma once
// The engine's growable array: {u32 count, u32 capacity, element pointer},
// the same 16 bytes that reflected design data holds, so a loaded array and
// one built in code are one thing. Storage comes from memAllocArray and
// grows to max(2 x capacity, needed); removing an element moves the last
// one into its place (order is not kept). Not locked.
#include "KivBase/Memory/Memory.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Kiv::Base {

template <class T>
class Array {
public:
    Array() = default;
    ~Array() { release(); }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    Array(Array&& other) noexcept : mCount(other.mCount), mCapacity(other.mCapacity), mpElements(other.mpElements)
    {
        other.mCount = 0;
        other.mCapacity = 0;
        other.mpElements = nullptr;
    }
    Array& operator=(Array&& other) noexcept
    {
        if (this != &other) {
            release();
            mCount = std::exchange(other.mCount, 0);
            mCapacity = std::exchange(other.mCapacity, 0);
            mpElements = std::exchange(other.mpElements, nullptr);
        }
        return *this;
    }

    uint32_t count() const { return mCount; }
    uint32_t capacity() const { return mCapacity; }
    bool empty() const { return mCount == 0; }
    T* data() { return mpElements; }
    const T* data() const { return mpElements; }
    // Unchecked, as a plain array.
    T& operator[](uint32_t index) { return mpElements[index]; }
    const T& operator[](uint32_t index) const { return mpElements[index]; }
    T* begin() { return mpElements; }
    T* end() { return mpElements + mCount; }
    const T* begin() const { return mpElements; }
    const T* end() const { return mpElements + mCount; }

    // Room for at least `needed` elements: max(2 x capacity, needed). False,
    // the array unchanged, when memory runs out or the count would not fit.
    bool reserve(uint32_t needed)
    {
        if (needed <= mCapacity)
            return true;
        uint64_t grown = uint64_t(mCapacity) * 2;
        if (grown < needed)
            grown = needed;
        if (grown > UINT32_MAX || grown * sizeof(T) > SIZE_MAX / 2)
            return false;
        T* elements = static_cast<T*>(memAllocArray(size_t(grown) * sizeof(T)));
        if (!elements)
            return false;
        for (uint32_t i = 0; i < mCount; ++i) {
            new (elements + i) T(std::move(mpElements[i]));
            mpElements[i].~T();
        }
        memFreeArray(mpElements);
        mpElements = elements;
        mCapacity = static_cast<uint32_t>(grown);
        return true;
    }

    // Appends a copy or a moved value; null when memory runs out.
    template <class... Args>
    T* add(Args&&... args)
    {
        if (mCount == UINT32_MAX || !reserve(mCount + 1))
            return nullptr;
        T* element = new (mpElements + mCount) T(std::forward<Args>(args)...);
        ++mCount;
        return element;
    }

    // Inserts at index (at most count), shifting the tail up by one; null
    // when memory runs out or the index lies past the end.
    template <class... Args>
    T* insertAt(uint32_t index, Args&&... args)
    {
        if (index > mCount || !add(std::forward<Args>(args)...))
            return nullptr;
        for (uint32_t i = mCount - 1; i > index; --i)
            std::swap(mpElements[i], mpElements[i - 1]);
        return mpElements + index;
    }
    // Shifts the tail down by one, keeping the order; false outside the count.
    bool eraseAt(uint32_t index)
    {
        if (index >= mCount)
            return false;
        for (uint32_t i = index; i + 1 < mCount; ++i)
            std::swap(mpElements[i], mpElements[i + 1]);
        mpElements[mCount - 1].~T();
        --mCount;
        return true;
    }
    // Moves the last element into the hole; false outside the count.
    bool removeAt(uint32_t index)
    {
        if (index >= mCount)
            return false;
        const uint32_t last = mCount - 1;
        if (index != last)
            mpElements[index] = std::move(mpElements[last]);
        mpElements[last].~T();
        mCount = last;
        return true;
    }

    // Destroys the elements; the storage stays.
    void clear()
    {
        for (uint32_t i = 0; i < mCount; ++i)
            mpElements[i].~T();
        mCount = 0;
    }

    // Destroys the elements and frees the storage.
    void release()
    {
        clear();
        memFreeArray(mpElements);
        mpElements = nullptr;
        mCapacity = 0;
    }

private:
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    T* mpElements = nullptr;
};

static_assert(sizeof(Array<int>) == 16, "engine arrays have a 16-byte header");

} // namespace Kiv::Base
