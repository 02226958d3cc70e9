#include "KivRTTI/Reflection/TypeDescriptor.h"

#include "KivRTTI/Reflection/MemberIterator.h"
#include "KivRTTI/Reflection/PropertyIterator.h"

#include <cstring>
#include <functional>
#include <set>

namespace Kiv::RTTI {

namespace {

// Every descriptor is a TypeDescriptor; only call this on constructed ones.
const TypeDescriptor* asDescriptor(const ITypeInfo* type)
{
    return static_cast<const TypeDescriptor*>(type);
}

// How far isKindOf follows a chain of single bases before it walks the
// general way.
constexpr uint32_t kSingleBaseSteps = 32;

} // namespace

TypeDescriptor::TypeDescriptor(const char* name, SetupCallback setup)
    : mName(name)
    , mTypeId(djb2Hash(name))
{
    if (setup)
        setup(this);
}

TypeDescriptor::~TypeDescriptor() = default;

void TypeDescriptor::addBaseType(const ITypeInfo* base, int32_t offset)
{
    if (!base) {
        KIV_LOG(Kiv::Base::kLogError, "Type %s: null base type", mName ? mName : "");
        return;
    }
    // Ordered by address without reading the base: it may not be built yet.
    const std::less<const ITypeInfo*> before;
    uint32_t index = 0;
    while (index < mBases.count() && before(mBases[index].mpBase, base))
        ++index;
    if (index < mBases.count() && mBases[index].mpBase == base)
        return;
    mBases.insert(index, BaseEntry{base, offset});
}

void TypeDescriptor::addPropertyOfType(uint32_t offset, const char* name, const ITypeInfo* type)
{
    mProperties.append(PropertyAccessor(name, offset, type, 1));
}

void TypeDescriptor::addPropertyOfType(uint32_t offset, const char* name, PropertyAccessor::TypeGetter typeGetter)
{
    mProperties.append(PropertyAccessor(name, offset, nullptr, 1, typeGetter));
}

void TypeDescriptor::addEnumValue(const char* name, uint32_t value)
{
    mEnumValues.append(EnumValue{name, value});
}

void TypeDescriptor::addMethod(const char* name, const MethodInvoker* invoker)
{
    mMethods.append(MethodEntry{name, invoker});
}

void TypeDescriptor::inheritProperties(const ITypeInfo* baseType, int32_t offset)
{
    if (!baseType)
        return;
    const TypeDescriptor* base = asDescriptor(baseType);
    // The count is taken first and each record copied before it is appended,
    // so the walk stays sound even when the base is this very descriptor. A
    // base that holds its own inherited copies already gives only what it
    // declares: its bases are walked below.
    const uint32_t count = base->declaredPropertyCount();
    for (uint32_t i = 0; i < count; ++i) {
        PropertyAccessor inherited(base->mProperties[i]);
        inherited.mOffset = uint32_t(int64_t(inherited.mOffset) + offset);
        inherited.mType = inherited.getType();
        inherited.mTypeGetter = nullptr;
        mProperties.append(inherited);
    }
    for (uint32_t i = 0; i < base->mBases.count(); ++i) {
        const BaseEntry entry = base->mBases[i];
        inheritProperties(entry.mpBase, offset + entry.mOffset);
    }
}

void TypeDescriptor::inheritBaseProperties()
{
    if (mbInherited)
        return;
    mDeclaredCount = mProperties.count();
    mbInherited = true;
    for (uint32_t i = 0; i < mBases.count(); ++i) {
        const BaseEntry entry = mBases[i];
        inheritProperties(entry.mpBase, entry.mOffset);
    }
}

TypeDescriptor* TypeDescriptor::firstInList()
{
    return static_cast<TypeDescriptor*>(firstEntry());
}

TypeDescriptor* TypeDescriptor::nextInList() const
{
    return static_cast<TypeDescriptor*>(nextEntry());
}

uint32_t TypeDescriptor::listCount()
{
    return entryCount();
}

const char* TypeDescriptor::getName() const
{
    return mName;
}

const TypeId* TypeDescriptor::getTypeId() const
{
    return &mTypeId;
}

bool TypeDescriptor::isValue() const
{
    return getCategory() == TypeCategory::Value;
}

bool TypeDescriptor::isEnum() const
{
    return getCategory() == TypeCategory::Enum;
}

bool TypeDescriptor::isPointer() const
{
    return getCategory() == TypeCategory::Pointer;
}

bool TypeDescriptor::isArray() const
{
    return getCategory() == TypeCategory::Array;
}

bool TypeDescriptor::isClass() const
{
    return getCategory() == TypeCategory::Class;
}

bool TypeDescriptor::hasClassTag() const
{
    return mClassTag != -1;
}

int32_t TypeDescriptor::getClassTag() const
{
    return mClassTag;
}

bool TypeDescriptor::isKindOf(const ITypeInfo* other) const
{
    if (!other)
        return false;
    if (isSameType(other))
        return true;
    // Most classes have one base: such a chain is walked without work lists
    // while it stays single, for a bounded number of steps (a faulty cycle
    // falls through to the full walk). A chain that ends has been seen whole.
    const TypeDescriptor* chain = this;
    for (uint32_t step = 0; step < kSingleBaseSteps && chain->mBases.count() == 1; ++step) {
        const ITypeInfo* base = chain->mBases[0].mpBase;
        if (base->isSameType(other))
            return true;
        chain = asDescriptor(base);
    }
    if (chain->mBases.count() == 0)
        return false;
    // Lowest address first; a base reached twice (shared bases, or a faulty
    // cycle) is looked at and expanded once.
    std::set<const ITypeInfo*> work;
    std::set<const ITypeInfo*> visited;
    for (uint32_t i = 0; i < mBases.count(); ++i)
        work.insert(mBases[i].mpBase);
    while (!work.empty()) {
        const ITypeInfo* base = *work.begin();
        work.erase(work.begin());
        if (!visited.insert(base).second)
            continue;
        if (base->isSameType(other))
            return true;
        const TypeDescriptor* descriptor = asDescriptor(base);
        for (uint32_t i = 0; i < descriptor->mBases.count(); ++i)
            work.insert(descriptor->mBases[i].mpBase);
    }
    return false;
}

void TypeDescriptor::copyConstructTo(const void* source, void* destination) const
{
    copyConstruct(destination, source);
}

MemberIterator TypeDescriptor::createIterator(void* object) const
{
    return makePropertyIterator(object, this);
}

uint32_t TypeDescriptor::getPropertyCount() const
{
    return mProperties.count();
}

const PropertyAccessor* TypeDescriptor::getProperties() const
{
    return mProperties.first();
}

const PropertyAccessor* TypeDescriptor::findProperty(const char* name) const
{
    if (!name)
        return nullptr;
    for (uint32_t i = 0; i < mProperties.count(); ++i)
        if (mProperties[i].mName && std::strcmp(mProperties[i].mName, name) == 0)
            return &mProperties[i];
    return nullptr;
}

uint32_t TypeDescriptor::getMethodCount() const
{
    return mMethods.count();
}

const MethodEntry* TypeDescriptor::getMethods() const
{
    return mMethods.first();
}

const MethodEntry* TypeDescriptor::findMethod(const char* name) const
{
    if (!name)
        return nullptr;
    for (uint32_t i = 0; i < mMethods.count(); ++i)
        if (mMethods[i].mName && std::strcmp(mMethods[i].mName, name) == 0)
            return &mMethods[i];
    return nullptr;
}

uint32_t TypeDescriptor::getEnumValueCount() const
{
    return mEnumValues.count();
}

const EnumValue* TypeDescriptor::getEnumValues() const
{
    return mEnumValues.first();
}

const ITypeInfo* TypeDescriptor::getPointeeType() const
{
    return nullptr;
}

bool TypeDescriptor::isSameType(const ITypeInfo* other) const
{
    return other && other->getTypeId()->value == mTypeId.value;
}

bool TypeDescriptor::isDifferentType(const ITypeInfo* other) const
{
    return !isSameType(other);
}

const ITypeInfo* TypeDescriptor::getElementType() const
{
    return nullptr;
}

uint32_t TypeDescriptor::getElementCount(const void*) const
{
    return 0;
}

bool TypeDescriptor::resize(void*, uint32_t) const
{
    return false;
}

bool TypeDescriptor::appendElement(void*) const
{
    return false;
}

bool TypeDescriptor::getElement(void*, uint32_t, void**, const ITypeInfo**) const
{
    return false;
}

bool TypeDescriptor::setElement(void*, uint32_t, const void*) const
{
    return false;
}

} // namespace Kiv::RTTI
