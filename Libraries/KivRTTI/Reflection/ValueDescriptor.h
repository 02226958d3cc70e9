#pragma once
// The value family: plain values (the arithmetic types, Kiv::Base::String).
// Trivially copyable values are zeroed and copied as bytes; others (the
// string) are built, copied and destroyed through their own constructors and
// destructor, so a copied string owns its own buffer.
//
// Include only in files that declare descriptors.
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/Visitor.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace Kiv::RTTI {

template <typename T>
class ValueDescriptor : public TypeDescriptor {
public:
    explicit ValueDescriptor(const char* name, SetupCallback setup = nullptr)
        : TypeDescriptor(name, setup)
    {
    }

    TypeCategory getCategory() const override { return TypeCategory::Value; }
    uint32_t getSize() const override { return sizeof(T); }

    void construct(void* at) const override
    {
        if constexpr (std::is_trivially_copyable_v<T>)
            std::memset(at, 0, sizeof(T));
        else
            new (at) T();
    }

    void destruct([[maybe_unused]] void* at) const override
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            if (at)
                static_cast<T*>(at)->~T();
        }
    }

    void copyConstruct(void* destination, const void* source) const override
    {
        if constexpr (std::is_trivially_copyable_v<T>)
            std::memcpy(destination, source, sizeof(T));
        else
            new (destination) T(*static_cast<const T*>(source));
    }

    void accept(void* value, Visitor& visitor, const PropertyAccessor* context) const override
    {
        visitor.visitValue(value, this, context);
    }
};

} // namespace Kiv::RTTI
