#pragma once
// The run-time setters of element members: what a pushed value or a
// trigger's text does to the scene object an element made. A setter is
// registered per element class and member name; the lookup takes the
// element's own class first, else the first registered class it derives
// from. Setter keys are the FNV-1a hash of "Set" followed by the member name
// without its first character ("mVisible" -> "SetVisible").
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Composite {
class LayoutItem;
}

namespace Kiv::RTTI {
class ITypeInfo;
}

namespace Kiv::UI {

class BaseElement;

// Applies the value (of valueType) to the element's item, converting with
// the binding's converter key when the member's type differs; false, with
// the item unchanged, when the value does not convert.
using MemberSetter = bool (*)(BaseElement* element, Kiv::Composite::LayoutItem* item,
                              const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey);

// Registers the setter of the member for the class. A class's first setter
// of a member stays; a setter key keeps the first member it named.
void registerMemberAccessor(const Kiv::RTTI::ITypeInfo* type, const Kiv::Base::String& name, MemberSetter setter);
// The setter of the member hash for the class, or null.
MemberSetter findMemberSetter(const Kiv::RTTI::ITypeInfo* type, uint32_t memberHash);
// The member hash a setter key names, or 0.
uint32_t memberForSetterKey(uint32_t setterKey);
// Forgets every setter (tests).
void clearMemberSetters();

} // namespace Kiv::UI
