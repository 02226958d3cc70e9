#include "KivRTTI/Reflection/ArrayIterator.h"

#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/ITypeInfo.h"

#include <cstddef>

namespace Kiv::RTTI {

ArrayIterator::ArrayIterator(ArrayHeader* array, const ITypeInfo* elementType, uint32_t elementSize)
    : mpArray(array)
    , mpElementType(elementType)
    , mElementSize(elementSize)
{
}

void ArrayIterator::begin()
{
    mIndex = 0;
}

void ArrayIterator::next()
{
    if (mIndex != UINT32_MAX)
        ++mIndex;
}

bool ArrayIterator::atEnd() const
{
    return mIndex >= mpArray->mCount;
}

const char* ArrayIterator::name() const
{
    return nullptr;
}

const ITypeInfo* ArrayIterator::type() const
{
    return mpElementType;
}

void* ArrayIterator::element() const
{
    return static_cast<char*>(mpArray->mpElements) + size_t(mIndex) * mElementSize;
}

void ArrayIterator::accept(Visitor& visitor) const
{
    if (!atEnd() && mpElementType)
        mpElementType->accept(element(), visitor, nullptr);
}

void ArrayIterator::set(const void* source) const
{
    if (!atEnd() && mpElementType)
        mpElementType->copyConstruct(element(), source);
}

void ArrayIterator::get(void* destination) const
{
    if (!atEnd() && mpElementType)
        mpElementType->copyConstructTo(element(), destination);
}

void ArrayIterator::address(void** address) const
{
    if (!atEnd())
        *address = element();
}

MemberIterator makeArrayIterator(ArrayHeader* array, const ITypeInfo* elementType, uint32_t elementSize)
{
    return MemberIterator(new ArrayIterator(array, elementType, elementSize));
}

} // namespace Kiv::RTTI
