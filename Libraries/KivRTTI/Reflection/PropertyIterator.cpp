#include "KivRTTI/Reflection/PropertyIterator.h"

#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"

namespace Kiv::RTTI {

PropertyIterator::PropertyIterator(void* object, const ITypeInfo* type)
    : mpObject(object)
    , mpType(type)
{
}

void PropertyIterator::begin()
{
    mpCursor = mpType->getProperties();
}

void PropertyIterator::next()
{
    if (!atEnd())
        ++mpCursor;
}

bool PropertyIterator::atEnd() const
{
    if (!mpCursor)
        return true;
    return uint32_t(mpCursor - mpType->getProperties()) >= mpType->getPropertyCount();
}

const char* PropertyIterator::name() const
{
    return atEnd() ? nullptr : mpCursor->mName;
}

const ITypeInfo* PropertyIterator::type() const
{
    return atEnd() ? nullptr : mpCursor->getType();
}

void PropertyIterator::accept(Visitor& visitor) const
{
    if (!atEnd())
        mpCursor->accept(mpObject, visitor);
}

void PropertyIterator::set(const void* source) const
{
    if (!atEnd())
        mpCursor->set(mpObject, source);
}

void PropertyIterator::get(void* destination) const
{
    if (!atEnd())
        mpCursor->get(mpObject, destination);
}

void PropertyIterator::address(void** address) const
{
    if (!atEnd())
        mpCursor->getAddress(mpObject, address);
}

MemberIterator makePropertyIterator(void* object, const ITypeInfo* type)
{
    return MemberIterator(new PropertyIterator(object, type));
}

} // namespace Kiv::RTTI
