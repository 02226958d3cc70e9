#pragma once
// Walks the elements of an engine array (ArrayHeader.h) in index order.
#include "KivRTTI/Reflection/MemberIterator.h"

namespace Kiv::RTTI {

struct ArrayHeader;

class ArrayIterator final : public MemberIteratorImpl {
public:
    ArrayIterator(ArrayHeader* array, const ITypeInfo* elementType, uint32_t elementSize);

    void begin() override;
    void next() override;
    bool atEnd() const override;
    // Elements have no name: null.
    const char* name() const override;
    const ITypeInfo* type() const override;
    void accept(Visitor& visitor) const override;
    void set(const void* source) const override;
    void get(void* destination) const override;
    void address(void** address) const override;

private:
    void* element() const;

    ArrayHeader* mpArray;
    const ITypeInfo* mpElementType;
    uint32_t mElementSize;
    uint32_t mIndex = 0;
};

MemberIterator makeArrayIterator(ArrayHeader* array, const ITypeInfo* elementType, uint32_t elementSize);

} // namespace Kiv::RTTI
