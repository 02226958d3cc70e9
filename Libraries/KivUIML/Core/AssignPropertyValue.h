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

} // namespace Kiv::UI
