// The engine's eighteen base types, declared in this order by this file's
// static initialiser. "Kiv::RTTI::ITypeInfo" is listed but not registered;
// "::Kiv::RTTI::RTTIObject" carries class tag 1.
#include "KivRTTI/Reflection/ArrayDescriptor.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/RTTIObject.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/ValueDescriptor.h"

namespace Kiv::RTTI {

namespace {

using Kiv::Base::String;

template <typename T>
void registerType(TypeDescriptor* descriptor)
{
    registerDescriptor(descriptor, &createInstance<T>);
}

void registerRttiObject(TypeDescriptor* descriptor)
{
    descriptor->setClassTag(1);
    registerDescriptor(descriptor, &createInstance<RTTIObject>);
}

ValueDescriptor<bool> sBoolType("bool", &registerType<bool>);
ValueDescriptor<char> sCharType("char", &registerType<char>);
ValueDescriptor<unsigned char> sUnsignedCharType("unsigned char", &registerType<unsigned char>);
ValueDescriptor<short> sShortType("short", &registerType<short>);
ValueDescriptor<unsigned short> sUnsignedShortType("unsigned short", &registerType<unsigned short>);
ValueDescriptor<int> sIntType("int", &registerType<int>);
ValueDescriptor<unsigned int> sUnsignedIntType("unsigned int", &registerType<unsigned int>);
ValueDescriptor<float> sFloatType("float", &registerType<float>);
ValueDescriptor<double> sDoubleType("double", &registerType<double>);
ValueDescriptor<String> sStringType("Kiv::Base::String", &registerType<String>);
PointerDescriptor<int*> sIntPointerType("int*", &registerType<int*>);
PointerDescriptor<char*> sCharPointerType("char*", &registerType<char*>);
ArrayDescriptor<int> sIntArrayType("Kiv::Base::Array<int>", &registerType<ArrayOf<int>>);
ArrayDescriptor<float> sFloatArrayType("Kiv::Base::Array<float>", &registerType<ArrayOf<float>>);
ArrayDescriptor<int*> sIntPointerArrayType("Kiv::Base::Array<int*>", &registerType<ArrayOf<int*>>);
PointerDescriptor<ITypeInfo*> sTypeInfoPointerType("Kiv::RTTI::ITypeInfo*", &registerType<ITypeInfo*>);
ClassDescriptor<ITypeInfo> sTypeInfoType("Kiv::RTTI::ITypeInfo");
ClassDescriptor<RTTIObject> sRttiObjectType("::Kiv::RTTI::RTTIObject", &registerRttiObject);

} // namespace

template <> const ITypeInfo* typeOf<bool>() { return &sBoolType; }
template <> const ITypeInfo* typeOf<char>() { return &sCharType; }
template <> const ITypeInfo* typeOf<unsigned char>() { return &sUnsignedCharType; }
template <> const ITypeInfo* typeOf<short>() { return &sShortType; }
template <> const ITypeInfo* typeOf<unsigned short>() { return &sUnsignedShortType; }
template <> const ITypeInfo* typeOf<int>() { return &sIntType; }
template <> const ITypeInfo* typeOf<unsigned int>() { return &sUnsignedIntType; }
template <> const ITypeInfo* typeOf<float>() { return &sFloatType; }
template <> const ITypeInfo* typeOf<double>() { return &sDoubleType; }
template <> const ITypeInfo* typeOf<String>() { return &sStringType; }
template <> const ITypeInfo* typeOf<int*>() { return &sIntPointerType; }
template <> const ITypeInfo* typeOf<char*>() { return &sCharPointerType; }
template <> const ITypeInfo* typeOf<ArrayOf<int>>() { return &sIntArrayType; }
template <> const ITypeInfo* typeOf<ArrayOf<float>>() { return &sFloatArrayType; }
template <> const ITypeInfo* typeOf<ArrayOf<int*>>() { return &sIntPointerArrayType; }
template <> const ITypeInfo* typeOf<ITypeInfo*>() { return &sTypeInfoPointerType; }
template <> const ITypeInfo* typeOf<ITypeInfo>() { return &sTypeInfoType; }
template <> const ITypeInfo* typeOf<RTTIObject>() { return &sRttiObjectType; }

} // namespace Kiv::RTTI
