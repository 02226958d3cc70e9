#pragma once
// The 16-byte header of an engine array as the array descriptors see it:
// {u32 count, u32 capacity, element pointer}; the elements live in one block
// from memAllocArray. ArrayOf<T> names the array of T for typeOf.
#include <cstdint>

namespace Kiv::RTTI {

struct ArrayHeader {
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    void* mpElements = nullptr;
};
static_assert(sizeof(ArrayHeader) == 16, "engine arrays have a 16-byte header");

template <typename T>
struct ArrayOf : ArrayHeader {
    T* elements() const { return static_cast<T*>(mpElements); }
};

} // namespace Kiv::RTTI
