#pragma once
// The interface of every reflected type's descriptor: a class, an enumeration,
// a pointer type, an engine array type or a plain value. One statically
// allocated descriptor exists per type; code that knows nothing of a type
// finds its members by name, walks and copies its values through it.
//
// Every implementation derives from TypeDescriptor (TypeDescriptor.h); the
// per-type operations come from the families in ValueDescriptor.h,
// EnumDescriptor.h, PointerDescriptor.h, ArrayDescriptor.h and
// ClassDescriptor.h. Descriptors are read without locks once static
// initialisation is over.
#include <cstdint>

namespace Kiv::RTTI {

class MemberIterator;
class PropertyAccessor;
class Visitor;
struct EnumValue;
struct MethodEntry;
struct TypeId;

enum class TypeCategory : uint32_t {
    Value = 0,    // arithmetic types and Kiv::Base::String
    Enum = 1,     // enumerations (4 bytes)
    Pointer = 2,
    Array = 3,    // engine arrays {count, capacity, elements}
    Class = 4,    // classes and structures with properties
};

class ITypeInfo {
public:
    virtual ~ITypeInfo() = default;

    virtual const char* getName() const = 0;
    virtual const TypeId* getTypeId() const = 0;
    virtual TypeCategory getCategory() const = 0;
    virtual bool isValue() const = 0;
    virtual bool isEnum() const = 0;
    virtual bool isPointer() const = 0;
    virtual bool isArray() const = 0;
    virtual bool isClass() const = 0;
    // Bytes of one value of the type.
    virtual uint32_t getSize() const = 0;
    virtual bool hasClassTag() const = 0;
    virtual int32_t getClassTag() const = 0;
    // True when this type or one of its direct or indirect bases has the same
    // id as `other`.
    virtual bool isKindOf(const ITypeInfo* other) const = 0;

    // Raw-storage operations. The copies build a value at the destination as
    // if it held none: destruct a live destination first.
    virtual void construct(void* at) const = 0;
    virtual void destruct(void* at) const = 0;
    virtual void copyConstruct(void* destination, const void* source) const = 0;
    virtual void copyConstructTo(const void* source, void* destination) const = 0;
    // Hands the value to the visitor; `context` is the property through which
    // the value was reached, or whatever the caller passes.
    virtual void accept(void* value, Visitor& visitor, const PropertyAccessor* context) const = 0;
    // Walks the properties of an object, or the elements of an array. The
    // object must outlive the iterator.
    virtual MemberIterator createIterator(void* object) const = 0;

    virtual uint32_t getPropertyCount() const = 0;
    // First property, or null when there is none.
    virtual const PropertyAccessor* getProperties() const = 0;
    // First property with this name, or null.
    virtual const PropertyAccessor* findProperty(const char* name) const = 0;
    virtual uint32_t getMethodCount() const = 0;
    virtual const MethodEntry* getMethods() const = 0;
    virtual const MethodEntry* findMethod(const char* name) const = 0;
    virtual uint32_t getEnumValueCount() const = 0;
    virtual const EnumValue* getEnumValues() const = 0;
    // Pointer types: the type pointed to; all others: null.
    virtual const ITypeInfo* getPointeeType() const = 0;
    virtual bool isSameType(const ITypeInfo* other) const = 0;
    virtual bool isDifferentType(const ITypeInfo* other) const = 0;

    // Array types only (the others answer null, 0 or false).
    virtual const ITypeInfo* getElementType() const = 0;
    virtual uint32_t getElementCount(const void* array) const = 0;
    virtual bool resize(void* array, uint32_t count) const = 0;
    virtual bool appendElement(void* array) const = 0;
    // Element `index` (below the count): its address and type; otherwise false
    // and the outputs are left alone.
    virtual bool getElement(void* array, uint32_t index, void** address, const ITypeInfo** type) const = 0;
    virtual bool setElement(void* array, uint32_t index, const void* source) const = 0;
};

} // namespace Kiv::RTTI
