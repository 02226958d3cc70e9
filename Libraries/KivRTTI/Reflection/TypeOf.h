#pragma once
// The descriptor of a reflected type, named by the C++ type. Each reflected
// type specialises typeOf once, in the file that defines its descriptor, and
// declares that specialisation where users can see it (as below for the
// engine's base types).
//
// The answer is the address of the descriptor's static storage, fixed at link
// time: tables may keep it before the descriptor's own static initialiser has
// run. Call nothing on it before static initialisation is over.
#include "KivBase/Strings/String.h"

namespace Kiv::RTTI {

class ITypeInfo;
class RTTIObject;
template <typename T>
struct ArrayOf;

template <typename T>
const ITypeInfo* typeOf();

// The engine's base types (BaseTypes.cpp).
template <> const ITypeInfo* typeOf<bool>();
template <> const ITypeInfo* typeOf<char>();
template <> const ITypeInfo* typeOf<unsigned char>();
template <> const ITypeInfo* typeOf<short>();
template <> const ITypeInfo* typeOf<unsigned short>();
template <> const ITypeInfo* typeOf<int>();
template <> const ITypeInfo* typeOf<unsigned int>();
template <> const ITypeInfo* typeOf<float>();
template <> const ITypeInfo* typeOf<double>();
template <> const ITypeInfo* typeOf<Kiv::Base::String>();
template <> const ITypeInfo* typeOf<int*>();
template <> const ITypeInfo* typeOf<char*>();
template <> const ITypeInfo* typeOf<ArrayOf<int>>();
template <> const ITypeInfo* typeOf<ArrayOf<float>>();
template <> const ITypeInfo* typeOf<ArrayOf<int*>>();
template <> const ITypeInfo* typeOf<ITypeInfo*>();
template <> const ITypeInfo* typeOf<ITypeInfo>();
template <> const ITypeInfo* typeOf<RTTIObject>();

} // namespace Kiv::RTTI
