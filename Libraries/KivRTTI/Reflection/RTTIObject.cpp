#include "KivRTTI/Reflection/RTTIObject.h"

#include "KivRTTI/Reflection/TypeOf.h"

namespace Kiv::RTTI {

RTTIObject::~RTTIObject() = default;

const ITypeInfo* RTTIObject::getTypeInfo() const
{
    return typeOf<RTTIObject>();
}

void RTTIObject::getTypeInfo(const ITypeInfo** descriptor) const
{
    if (descriptor)
        *descriptor = getTypeInfo();
}

} // namespace Kiv::RTTI
