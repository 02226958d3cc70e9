#pragma once
// The enumeration family: 4-byte values handed to visitors as values. The
// set-up callback lists the enumerators with addEnumValue.
//
// Include only in files that declare descriptors.
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/Visitor.h"

#include <cstring>

namespace Kiv::RTTI {

template <typename E>
class EnumDescriptor : public TypeDescriptor {
    static_assert(sizeof(E) == 4, "reflected enumerations are 4 bytes");

public:
    explicit EnumDescriptor(const char* name, SetupCallback setup = nullptr)
        : TypeDescriptor(name, setup)
    {
    }

    TypeCategory getCategory() const override { return TypeCategory::Enum; }
    uint32_t getSize() const override { return 4; }
    void construct(void* at) const override { std::memset(at, 0, 4); }
    void destruct(void*) const override {}
    void copyConstruct(void* destination, const void* source) const override { std::memcpy(destination, source, 4); }

    void accept(void* value, Visitor& visitor, const PropertyAccessor* context) const override
    {
        visitor.visitValue(value, this, context);
    }
};

} // namespace Kiv::RTTI
