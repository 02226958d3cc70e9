#pragma once
// The pointer family. A visitor receives a pointer with the dynamic type of
// what it points to: a "getTypeInfo" method of the pointee type when it has
// one, else the object's own getTypeInfo when the pointee is an RTTIObject,
// else the static pointee type.
//
// Include only in files that declare descriptors.
#include "KivRTTI/Reflection/RTTIObject.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/Visitor.h"

#include <type_traits>

namespace Kiv::RTTI {

// The dynamic type of `pointer`, a pointer to `pointee`; `object` is the same
// pointer seen as an RTTIObject, or null when the C++ pointee type is none.
const ITypeInfo* dynamicPointeeType(const ITypeInfo* pointee, void* pointer, const RTTIObject* object);

template <typename P>
class PointerDescriptor : public TypeDescriptor {
    static_assert(std::is_pointer_v<P>, "pointer descriptors describe pointer types");
    using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;

public:
    explicit PointerDescriptor(const char* name, SetupCallback setup = nullptr)
        : TypeDescriptor(name, setup)
    {
        mTargetType = typeOf<Pointee>();
    }

    TypeCategory getCategory() const override { return TypeCategory::Pointer; }
    uint32_t getSize() const override { return sizeof(P); }
    void construct(void* at) const override { *static_cast<P*>(at) = nullptr; }
    void destruct(void*) const override {}
    void copyConstruct(void* destination, const void* source) const override
    {
        *static_cast<P*>(destination) = *static_cast<const P*>(source);
    }
    const ITypeInfo* getPointeeType() const override { return mTargetType; }

    void accept(void* value, Visitor& visitor, const PropertyAccessor* context) const override
    {
        P pointer = value ? *static_cast<P*>(value) : nullptr;
        const RTTIObject* object = nullptr;
        if constexpr (std::is_base_of_v<RTTIObject, Pointee>)
            object = pointer;
        visitor.visitPointer(value, this,
                             dynamicPointeeType(mTargetType, const_cast<Pointee*>(pointer), object), context);
    }
};

} // namespace Kiv::RTTI
