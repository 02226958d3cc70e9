#pragma once
// Conversion of a value between reflected types, the one conversion of the
// markup layer, in this order: an enumeration takes a text by its names
// (ignoring case, whole names, first match in table order) or an integer
// as it is, and nothing else; with a converter hash the application's
// converters of that name are asked, the newest first, and decide when
// there are any; then the converter registered for the pair of types.
// Only a pair without a registered converter gets the built-in reading:
// equal texts are copied, a text becomes a number, a boolean
// ("true"/"false" ignoring case, "1"/"0") or a wide text when it reads
// completely, and numbers convert between each other and to text.
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <cstdint>

namespace Kiv::Base {
class WString;
}

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Base::WString>();
}

namespace Kiv::UI {

// False, with the target untouched, when the value cannot be converted.
bool assignPropertyValue(const Kiv::RTTI::ITypeInfo* sourceType, const void* source,
                         const Kiv::RTTI::ITypeInfo* targetType, void* target, uint32_t converterHash = 0);

// Whether all of the text reads as one value of a number or flag type
// (bool, char, the short and int types, float, double). A number is an
// optional sign and decimal digits (for float and double also a point and
// an exponent, or the words for infinity and not-a-number) with nothing
// before or after it, within the type's range; a flag is "true", "yes",
// "1", "false", "no" or "0", ignoring case. The registered converters read
// the leading number of a text and let the rest go ("12x" gives 12, "x" 0);
// a reader that must refuse such texts asks here first. True for every
// other type, whose conversion decides for itself.
bool textReadsWhole(const Kiv::Base::String& text, const Kiv::RTTI::ITypeInfo* type);

} // namespace Kiv::UI
