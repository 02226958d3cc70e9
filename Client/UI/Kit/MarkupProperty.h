#pragma once
// The property holder of the game's markup element members, and the
// reflection of its bool and text members.
#include "KivUIML/Core/BaseProperty.h"

#include <cstdint>

namespace Kiv::RTTI {
class TypeDescriptor;
}

namespace Kiv::Solvane {

template <class T>
using MarkupProperty = Kiv::UI::UIMLProperty<T>;

// Adds the member at `offset` in the element to the descriptor: a bool
// property, or a text property (wide-string values).
void reflectBoolProperty(Kiv::RTTI::TypeDescriptor* descriptor, uint32_t offset, const char* name);
void reflectTextProperty(Kiv::RTTI::TypeDescriptor* descriptor, uint32_t offset, const char* name);

} // namespace Kiv::Solvane
