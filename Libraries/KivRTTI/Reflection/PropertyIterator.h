#pragma once
// Walks an object's properties in table order: own properties first, then
// the inherited ones as resolved by resolveInheritedProperties.
#include "KivRTTI/Reflection/MemberIterator.h"

namespace Kiv::RTTI {

class PropertyAccessor;

class PropertyIterator final : public MemberIteratorImpl {
public:
    PropertyIterator(void* object, const ITypeInfo* type);

    void begin() override;
    // Moves on unless already at the end.
    void next() override;
    bool atEnd() const override;
    const char* name() const override;
    const ITypeInfo* type() const override;
    void accept(Visitor& visitor) const override;
    void set(const void* source) const override;
    void get(void* destination) const override;
    void address(void** address) const override;

private:
    void* mpObject;
    const ITypeInfo* mpType;
    const PropertyAccessor* mpCursor = nullptr;
};

MemberIterator makePropertyIterator(void* object, const ITypeInfo* type);

} // namespace Kiv::RTTI
