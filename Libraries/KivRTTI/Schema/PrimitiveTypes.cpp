#include "KivRTTI/Schema/PrimitiveTypes.h"

#include "KivRTTI/Schema/TypeRegistration.h"

namespace Kiv::RTTI {

TypeInfo gTypeChar;
TypeInfo gTypeSignedChar;
TypeInfo gTypeUnsignedChar;
TypeInfo gTypeShort;
TypeInfo gTypeUnsignedShort;
TypeInfo gTypeInt;
TypeInfo gTypeUnsignedInt;
TypeInfo gTypeFloat;
TypeInfo gTypeDouble;
TypeInfo gTypeBool;
TypeInfo gTypeCharPointer;

namespace {

void registerAll()
{
    registerPrimitiveType(gTypeChar, kPrimitiveChar, 1, 1);
    registerPrimitiveType(gTypeSignedChar, kPrimitiveChar, 1, 1);
    registerPrimitiveType(gTypeUnsignedChar, kPrimitiveUnsignedChar, 1, 1);
    registerPrimitiveType(gTypeShort, kPrimitiveShort, 2, 2);
    registerPrimitiveType(gTypeUnsignedShort, kPrimitiveUnsignedShort, 2, 2);
    registerPrimitiveType(gTypeInt, kPrimitiveInt, 4, 4);
    registerPrimitiveType(gTypeUnsignedInt, kPrimitiveUnsignedInt, 4, 4);
    registerPrimitiveType(gTypeFloat, kPrimitiveFloat, 4, 4);
    registerPrimitiveType(gTypeDouble, kPrimitiveDouble, 8, 8);
    registerPrimitiveType(gTypeBool, kPrimitiveBool, 1, 1);
    registerPointerType(gTypeCharPointer, "char*", gTypeChar);
}

} // namespace

void registerPrimitiveTypes()
{
    static const bool registered = (registerAll(), true);
    (void)registered;
}

} // namespace Kiv::RTTI
