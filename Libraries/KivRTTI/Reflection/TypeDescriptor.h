#pragma once
// The data and shared operations of every descriptor. A reflected type's
// descriptor is one static object of a family class (ValueDescriptor.h,
// EnumDescriptor.h, PointerDescriptor.h, ArrayDescriptor.h,
// ClassDescriptor.h), built by a static initialiser:
//
//   void setupButton(TypeDescriptor* d)
//   {
//       d->setClassTag(1);
//       d->addBaseType(typeOf<RTTIObject>(), 0);
//       d->addProperty<Kiv::Base::String>(offsetof(Button, mName), "mName");
//       registerDescriptor(d, &createInstance<Button>);
//   }
//   ClassDescriptor<Button> sButtonType("Button", &setupButton);
//   template <> const ITypeInfo* typeOf<Button>() { return &sButtonType; }
//
// The set-up callback runs inside the descriptor's constructor, before the
// family's operations are active: it may store other descriptors' addresses
// (typeOf) but must call nothing on them. Every descriptor derives from this
// class; the base and inherited-property walks rely on that.
#include "KivRTTI/Reflection/DescriptorList.h"
#include "KivRTTI/Reflection/EnumValue.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/MethodEntry.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/RecordList.h"
#include "KivRTTI/Reflection/TypeId.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <cstdint>

namespace Kiv::RTTI {

class TypeDescriptor : public ITypeInfo, public DescriptorListEntry {
public:
    using SetupCallback = void (*)(TypeDescriptor* descriptor);

    // Joins the descriptor list, takes the id from the name (kept, not
    // copied) and then runs `setup` when given.
    explicit TypeDescriptor(const char* name, SetupCallback setup = nullptr);
    ~TypeDescriptor() override;

    // --- Declaration steps (set-up callbacks) ---
    void setClassTag(int32_t tag) { mClassTag = tag; }
    // A direct base and its byte offset inside this class; a base already
    // present keeps its first offset.
    void addBaseType(const ITypeInfo* base, int32_t offset);
    // A member of type M at `offset`.
    template <typename M>
    void addProperty(uint32_t offset, const char* name)
    {
        addPropertyOfType(offset, name, typeOf<M>());
    }
    void addPropertyOfType(uint32_t offset, const char* name, const ITypeInfo* type);
    // A member whose type is looked up when it is first asked for (a type
    // built by a module that this one cannot see).
    void addPropertyOfType(uint32_t offset, const char* name, PropertyAccessor::TypeGetter typeGetter);
    void addEnumValue(const char* name, uint32_t value);
    void addMethod(const char* name, const MethodInvoker* invoker);
    // Appends copies of the properties the base declares itself (not those it
    // inherited already), shifted by `offset`, then those of the base's own
    // bases, depth first (see resolveInheritedProperties).
    void inheritProperties(const ITypeInfo* base, int32_t offset);
    // inheritProperties for each direct base in base-address order, once per
    // descriptor (later calls do nothing); what resolveInheritedProperties
    // does for every descriptor.
    void inheritBaseProperties();

    // The direct bases in base-address order, each with its byte offset.
    uint32_t getBaseCount() const { return mBases.count(); }
    const ITypeInfo* getBaseType(uint32_t index, int32_t* offset = nullptr) const
    {
        if (index >= mBases.count())
            return nullptr;
        if (offset)
            *offset = mBases[index].mOffset;
        return mBases[index].mpBase;
    }

    // Walk of every descriptor in construction order.
    static TypeDescriptor* firstInList();
    TypeDescriptor* nextInList() const;
    static uint32_t listCount();

    // --- Operations shared by every family ---
    const char* getName() const override;
    const TypeId* getTypeId() const override;
    bool isValue() const override;
    bool isEnum() const override;
    bool isPointer() const override;
    bool isArray() const override;
    bool isClass() const override;
    bool hasClassTag() const override;
    int32_t getClassTag() const override;
    bool isKindOf(const ITypeInfo* other) const override;
    void copyConstructTo(const void* source, void* destination) const override;
    // Walks the properties; the array family walks elements instead.
    MemberIterator createIterator(void* object) const override;
    uint32_t getPropertyCount() const override;
    const PropertyAccessor* getProperties() const override;
    const PropertyAccessor* findProperty(const char* name) const override;
    uint32_t getMethodCount() const override;
    const MethodEntry* getMethods() const override;
    const MethodEntry* findMethod(const char* name) const override;
    uint32_t getEnumValueCount() const override;
    const EnumValue* getEnumValues() const override;
    const ITypeInfo* getPointeeType() const override;
    bool isSameType(const ITypeInfo* other) const override;
    bool isDifferentType(const ITypeInfo* other) const override;
    const ITypeInfo* getElementType() const override;
    uint32_t getElementCount(const void* array) const override;
    bool resize(void* array, uint32_t count) const override;
    bool appendElement(void* array) const override;
    bool getElement(void* array, uint32_t index, void** address, const ITypeInfo** type) const override;
    bool setElement(void* array, uint32_t index, const void* source) const override;

protected:
    // A direct base; the table is kept in base-address order.
    struct BaseEntry {
        const ITypeInfo* mpBase;
        int32_t mOffset;
    };

    int32_t mClassTag = -1;
    const char* mName;
    TypeId mTypeId;
    RecordList<BaseEntry> mBases;
    RecordList<PropertyAccessor> mProperties;
    RecordList<MethodEntry> mMethods;
    RecordList<EnumValue> mEnumValues;
    // Pointer and array types: the type pointed to, or the element type.
    const ITypeInfo* mTargetType = nullptr;

private:
    // The properties the type declared itself come first in mProperties;
    // once its bases' properties were appended, this many of them.
    uint32_t declaredPropertyCount() const { return mbInherited ? mDeclaredCount : mProperties.count(); }

    uint32_t mDeclaredCount = 0;
    bool mbInherited = false;
};

} // namespace Kiv::RTTI
