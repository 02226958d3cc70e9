#include "KivRTTI/Reflection/ArrayDescriptor.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivRTTI/Reflection/ArrayIterator.h"
#include "KivRTTI/Reflection/Visitor.h"

#include <cstring>
#include <new>

namespace Kiv::RTTI {

namespace {

ArrayHeader* header(void* array)
{
    return static_cast<ArrayHeader*>(array);
}

// Moves the elements into a new block of `capacity` elements.
bool reallocate(ArrayHeader* array, uint32_t capacity, uint32_t elementSize, const char* typeName)
{
    void* block = Kiv::Base::memAllocArray(size_t(capacity) * elementSize);
    if (!block) {
        KIV_LOG(Kiv::Base::kLogError, "Array %s cannot grow to %u elements", typeName ? typeName : "", capacity);
        return false;
    }
    if (array->mCount && array->mpElements)
        std::memcpy(block, array->mpElements, size_t(array->mCount) * elementSize);
    Kiv::Base::memFreeArray(array->mpElements);
    array->mpElements = block;
    array->mCapacity = capacity;
    return true;
}

} // namespace

ArrayFamily::ArrayFamily(const char* name, SetupCallback setup, uint32_t elementSize)
    : TypeDescriptor(name, setup)
    , mElementSize(elementSize)
{
}

TypeCategory ArrayFamily::getCategory() const
{
    return TypeCategory::Array;
}

uint32_t ArrayFamily::getSize() const
{
    return sizeof(ArrayHeader);
}

void ArrayFamily::construct(void* at) const
{
    new (at) ArrayHeader();
}

void ArrayFamily::destruct(void* at) const
{
    if (!at)
        return;
    ArrayHeader* array = header(at);
    if (!array->mpElements)
        return;
    Kiv::Base::memFreeArray(array->mpElements);
    *array = ArrayHeader();
}

void ArrayFamily::copyConstruct(void* destination, const void* source) const
{
    std::memcpy(destination, source, sizeof(ArrayHeader));
}

void ArrayFamily::accept(void* value, Visitor& visitor, const PropertyAccessor* context) const
{
    visitor.visitArray(value, this, context);
}

MemberIterator ArrayFamily::createIterator(void* object) const
{
    return makeArrayIterator(header(object), mTargetType, mElementSize);
}

const ITypeInfo* ArrayFamily::getElementType() const
{
    return mTargetType;
}

uint32_t ArrayFamily::getElementCount(const void* array) const
{
    return array ? static_cast<const ArrayHeader*>(array)->mCount : 0;
}

bool ArrayFamily::resize(void* at, uint32_t count) const
{
    ArrayHeader* array = header(at);
    if (count == 0) {
        if (array->mpElements)
            array->mCount = 0;
        return true;
    }
    if (array->mCapacity < count && !reallocate(array, count, mElementSize, mName))
        return false;
    if (array->mCount < count)
        std::memset(static_cast<char*>(array->mpElements) + size_t(array->mCount) * mElementSize, 0,
                    size_t(count - array->mCount) * mElementSize);
    array->mCount = count;
    return true;
}

bool ArrayFamily::appendElement(void* at) const
{
    ArrayHeader* array = header(at);
    if (array->mCount == array->mCapacity) {
        const uint32_t doubled = array->mCapacity * 2;
        const uint32_t capacity = doubled > array->mCount + 1 ? doubled : array->mCount + 1;
        if (!reallocate(array, capacity, mElementSize, mName))
            return false;
    }
    std::memset(static_cast<char*>(array->mpElements) + size_t(array->mCount) * mElementSize, 0, mElementSize);
    ++array->mCount;
    return true;
}

bool ArrayFamily::getElement(void* at, uint32_t index, void** address, const ITypeInfo** type) const
{
    ArrayHeader* array = header(at);
    if (index >= array->mCount)
        return false;
    if (address)
        *address = static_cast<char*>(array->mpElements) + size_t(index) * mElementSize;
    if (type)
        *type = mTargetType;
    return true;
}

bool ArrayFamily::setElement(void* array, uint32_t index, const void* source) const
{
    void* element = nullptr;
    const ITypeInfo* type = nullptr;
    if (!getElement(array, index, &element, &type))
        return false;
    if (type)
        type->copyConstruct(element, source);
    return true;
}

} // namespace Kiv::RTTI
