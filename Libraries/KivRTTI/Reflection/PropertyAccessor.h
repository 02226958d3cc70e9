#pragma once
// One property of a reflected type: a named member at a byte offset, with the
// member's type. Records are copied by value into the descriptor's table.
#include <cstdint>

namespace Kiv::RTTI {

class ITypeInfo;
class Visitor;

class PropertyAccessor {
public:
    // Supplies the member type when mType is null; called with 0.
    using TypeGetter = const ITypeInfo* (*)(uint64_t);

    PropertyAccessor(const char* name, uint32_t offset, const ITypeInfo* type, uint32_t flags,
                     TypeGetter typeGetter = nullptr);
    virtual ~PropertyAccessor();
    PropertyAccessor(const PropertyAccessor&) = default;
    PropertyAccessor& operator=(const PropertyAccessor&) = default;

    // address = object + mOffset.
    virtual void getAddress(void* object, void** address) const;
    // The member type's accept on the member, with this property as context.
    virtual void accept(void* object, Visitor& visitor) const;
    // Copy-constructs the member from `source` (the member is overwritten, not
    // destroyed first).
    virtual void set(void* object, const void* source) const;
    // Copy-constructs the member's value into `destination`.
    virtual void get(const void* object, void* destination) const;

    // mType when set, else mTypeGetter(0) (null when neither is given).
    const ITypeInfo* getType() const;

    const char* mName;
    uint32_t mOffset;
    const ITypeInfo* mType;
    uint32_t mFlags;  // 1 for every registered property
    TypeGetter mTypeGetter;
};

} // namespace Kiv::RTTI
