#pragma once
// The class family: objects with properties and bases. Construction zeroes
// the object and runs its default constructor (an abstract class has nothing
// to build); destruction runs its destructor (virtual for polymorphic
// classes).
//
// The copies are byte copies of the whole object, table pointer included:
// when the class owns heap memory, source and copy then share it and exactly
// one of the two may be destroyed.
//
// Include only in files that declare descriptors.
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/Visitor.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace Kiv::RTTI {

template <typename T>
class ClassDescriptor : public TypeDescriptor {
public:
    explicit ClassDescriptor(const char* name, SetupCallback setup = nullptr)
        : TypeDescriptor(name, setup)
    {
    }

    TypeCategory getCategory() const override { return TypeCategory::Class; }
    uint32_t getSize() const override { return sizeof(T); }

    void construct([[maybe_unused]] void* at) const override
    {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            std::memset(at, 0, sizeof(T));
            new (at) T();
        }
    }

    void destruct(void* at) const override
    {
        if (at)
            static_cast<T*>(at)->~T();
    }

    void copyConstruct(void* destination, const void* source) const override
    {
        std::memcpy(destination, source, sizeof(T));
    }

    void accept(void* value, Visitor& visitor, const PropertyAccessor* context) const override
    {
        visitor.visitObject(value, this, context);
    }
};

} // namespace Kiv::RTTI
