#include "KivRTTI/Schema/TypeRegistration.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"

namespace Kiv::RTTI {

namespace {

constexpr uint32_t kPointerSize = 8;
constexpr uint32_t kEnumSize = 4;
constexpr uint32_t kTypeNameSize = 256;

} // namespace

void registerPointerType(TypeInfo& type, const char* name, const TypeInfo& pointee)
{
    registerType(&type, kTypePointer, name, kPointerSize, kPointerSize);
    type.detail = &pointee;
}

void registerStructType(StructType& type, const char* name, uint32_t size, uint32_t alignment,
                        const TypeField* fields, const uint32_t* fieldCount)
{
    if (!name)
        name = "";
    registerType(&type.value, kTypeStruct, name, size, alignment);
    type.value.detail = fields;
    type.value.count = fieldCount;

    char pointerName[kTypeNameSize];
    if (Kiv::Base::strCopy(pointerName, kTypeNameSize, name) != 0
        || Kiv::Base::strAppend(pointerName, kTypeNameSize, "*") != 0)
        KIV_LOG(Kiv::Base::kLogError, "Type name \"%s\" is too long for its pointer types", name);
    registerPointerType(type.pointer, pointerName, type.value);
    if (Kiv::Base::strAppend(pointerName, kTypeNameSize, "*") != 0)
        KIV_LOG(Kiv::Base::kLogError, "Type name \"%s\" is too long for its list type", name);
    registerPointerType(type.list, pointerName, type.pointer);
}

void registerEnumType(TypeInfo& type, const EnumEntry* values, const uint32_t* valueCount)
{
    registerType(&type, kTypeEnum, "", kEnumSize, kEnumSize);
    type.detail = values;
    type.count = valueCount;
}

void registerPrimitiveType(TypeInfo& type, uint32_t subKind, uint32_t size, uint32_t alignment)
{
    registerType(&type, kTypePrimitive, "", size, alignment);
    type.word |= subKind << 21;
}

} // namespace Kiv::RTTI
