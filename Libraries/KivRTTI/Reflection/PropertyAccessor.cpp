#include "KivRTTI/Reflection/PropertyAccessor.h"

#include "KivRTTI/Reflection/ITypeInfo.h"

namespace Kiv::RTTI {

PropertyAccessor::PropertyAccessor(const char* name, uint32_t offset, const ITypeInfo* type, uint32_t flags,
                                   TypeGetter typeGetter)
    : mName(name)
    , mOffset(offset)
    , mType(type)
    , mFlags(flags)
    , mTypeGetter(typeGetter)
{
}

PropertyAccessor::~PropertyAccessor() = default;

void PropertyAccessor::getAddress(void* object, void** address) const
{
    *address = static_cast<char*>(object) + mOffset;
}

void PropertyAccessor::accept(void* object, Visitor& visitor) const
{
    if (const ITypeInfo* type = getType())
        type->accept(static_cast<char*>(object) + mOffset, visitor, this);
}

void PropertyAccessor::set(void* object, const void* source) const
{
    if (const ITypeInfo* type = getType())
        type->copyConstruct(static_cast<char*>(object) + mOffset, source);
}

void PropertyAccessor::get(const void* object, void* destination) const
{
    if (const ITypeInfo* type = getType())
        type->copyConstructTo(static_cast<const char*>(object) + mOffset, destination);
}

const ITypeInfo* PropertyAccessor::getType() const
{
    if (mType)
        return mType;
    return mTypeGetter ? mTypeGetter(0) : nullptr;
}

} // namespace Kiv::RTTI
