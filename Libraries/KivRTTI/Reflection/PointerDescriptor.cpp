#include "KivRTTI/Reflection/PointerDescriptor.h"

#include "KivRTTI/Reflection/MethodEntry.h"

namespace Kiv::RTTI {

const ITypeInfo* dynamicPointeeType(const ITypeInfo* pointee, void* pointer, const RTTIObject* object)
{
    if (!pointer || !pointee)
        return pointee;
    if (const MethodEntry* method = pointee->findMethod("getTypeInfo")) {
        if (!method->mpInvoker)
            return pointee;
        const ITypeInfo* result = nullptr;
        void* arguments[1] = {&result};
        method->mpInvoker->invoke(pointer, arguments);
        return result ? result : pointee;
    }
    if (object && pointee->isKindOf(typeOf<RTTIObject>()))
        return object->getTypeInfo();
    return pointee;
}

} // namespace Kiv::RTTI
