#pragma once
// The array family: engine arrays (ArrayHeader.h) of one element type.
//
// The copies copy the 16-byte header only: source and copy then share one
// element block, and exactly one of the two headers may be destroyed (the
// other is discarded without destruct). Elements are zeroed, moved and freed
// as bytes.
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"

namespace Kiv::RTTI {

class ArrayFamily : public TypeDescriptor {
public:
    ArrayFamily(const char* name, SetupCallback setup, uint32_t elementSize);

    TypeCategory getCategory() const override;
    uint32_t getSize() const override;
    // An empty header: no count, no capacity, no block.
    void construct(void* at) const override;
    // Frees the block (when the address and the block are not null) and
    // empties the header.
    void destruct(void* at) const override;
    void copyConstruct(void* destination, const void* source) const override;
    void accept(void* value, Visitor& visitor, const PropertyAccessor* context) const override;
    MemberIterator createIterator(void* object) const override;

    const ITypeInfo* getElementType() const override;
    uint32_t getElementCount(const void* array) const override;
    // Grows to exactly `count` elements when the capacity is short, zeroes the
    // new ones; shrinking keeps the capacity and the block. False only when
    // memory runs out (the array is then unchanged).
    bool resize(void* array, uint32_t count) const override;
    // Appends one zeroed element, growing to the larger of twice the capacity
    // and the count plus one.
    bool appendElement(void* array) const override;
    bool getElement(void* array, uint32_t index, void** address, const ITypeInfo** type) const override;
    // Copy-constructs element `index` from `source`; false at or beyond the
    // count.
    bool setElement(void* array, uint32_t index, const void* source) const override;

protected:
    uint32_t mElementSize;
};

template <typename E>
class ArrayDescriptor : public ArrayFamily {
public:
    explicit ArrayDescriptor(const char* name, SetupCallback setup = nullptr)
        : ArrayFamily(name, setup, sizeof(E))
    {
        mTargetType = typeOf<E>();
    }
};

} // namespace Kiv::RTTI
