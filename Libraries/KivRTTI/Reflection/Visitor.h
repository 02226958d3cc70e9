#pragma once
// What a caller implements to receive reflected values (a serialiser, a
// printer, a comparer). Every operation does nothing unless overridden.
#include <cstdint>

namespace Kiv::RTTI {

class ITypeInfo;
class PropertyAccessor;

class Visitor {
public:
    virtual ~Visitor();

    // Plain values and enumerations.
    virtual void visitValue(void* value, const ITypeInfo* type, const PropertyAccessor* context);
    // Classes.
    virtual void visitObject(void* value, const ITypeInfo* type, const PropertyAccessor* context);
    // Engine arrays.
    virtual void visitArray(void* value, const ITypeInfo* type, const PropertyAccessor* context);
    // Pointers: `pointerAddress` holds the pointer; `pointeeType` is the
    // dynamic type of what it points to (the static pointee when unknown).
    virtual void visitPointer(void* pointerAddress, const ITypeInfo* pointerType, const ITypeInfo* pointeeType,
                              const PropertyAccessor* context);
};

} // namespace Kiv::RTTI
