#pragma once
// The markup's built-in typed converters, entered into the element type
// registry after the element types. Texts become numbers, booleans, wide
// texts, hashes, colours, vectors, sizes and dispatch actions; numbers
// become texts and wide texts; bool, float and double become int. Every
// converter from a text also sets members from text.
//
// How texts are read:
// - integers: leading blanks, a sign and the decimal digits up to the first
//   other character; the rest is ignored and no digits give 0. The value
//   saturates at the 64-bit limits and is then cut to the target's low bits
//   ("300" into unsigned char is 44).
// - float and double: the C library's reading at single precision.
// - bool: true for exactly "true", "1" or "yes" in any letter case.
// - vectors ("%f,%f[,%f[,%f]]") and sizes ("%u,%u"): one value read fills
//   every component; a Vector3 given two ends with z 0, a Vector4 given two
//   or three ends with zeros; nothing read reports false and leaves the
//   target as it was.
// - an action element pointer: a new dispatch element that sends the text
//   as its event name (the pointer's earlier element is not released).
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <cstdint>

namespace Kiv::UI {

// One registered pair, in registration order.
struct ConverterPair {
    const Kiv::RTTI::ITypeInfo* mpSource;
    const Kiv::RTTI::ITypeInfo* mpDestination;
    Converter mpConvert;
    TextSetter mpSetFromText;
};

// The 38 pairs in registration order (`count` receives the count).
const ConverterPair* builtInConverters(uint32_t& count);

// Enters every pair into the registry.
void registerBuiltInConverters(UIMLTypeRegistry& registry);

} // namespace Kiv::UI
