#pragma once
// The game's value converters for layout bindings. Each is called as
// (source type, source, target type, target); the target must be a
// Kiv::Base::WString. True when the target was written; false leaves it as
// it was.
#include <cstdint>

namespace Kiv::RTTI {
class ITypeInfo;
}

namespace Kiv::Solvane {

// A number of milliseconds (int, or float truncated toward zero) as the
// duration text of the whole seconds.
bool msTimeConverter(const Kiv::RTTI::ITypeInfo* sourceType, const void* source,
                     const Kiv::RTTI::ITypeInfo* targetType, void* target);
// A number of seconds (int, or float truncated) as its duration text.
bool secTimeConverter(const Kiv::RTTI::ITypeInfo* sourceType, const void* source,
                      const Kiv::RTTI::ITypeInfo* targetType, void* target);
// Any value the markup can turn into a text, with its colour tags turned
// into colour codes.
bool colorize(const Kiv::RTTI::ITypeInfo* sourceType, const void* source, const Kiv::RTTI::ITypeInfo* targetType,
              void* target);

} // namespace Kiv::Solvane
