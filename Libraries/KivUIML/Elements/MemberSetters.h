#pragma once
// The run-time setters of element members: what a pushed value or a
// trigger's text does to the scene object an element made. A setter is
// registered per element class and member name, from the classes'
// declarations; the lookup takes the element's own class first, else the
// first registered class it derives from. Setter keys are the FNV-1a hash
// of "Set" followed by the member name without its first character
// ("mVisible" -> "SetVisible"); member hashes are the FNV-1a hash of the
// whole name. The registries are made by the first registration and are
// never freed.
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <cstdint>
#include <unordered_map>

namespace Kiv::Base {
class HashRegistry;
}

namespace Kiv::Composite {
class LayoutItem;
}

namespace Kiv::UI {

class BaseElement;

// Applies the value (of valueType) to the element's item, converting with
// the binding's converter key when the member's type differs; false, with
// the item unchanged, when the value does not convert.
using MemberSetter = bool (*)(BaseElement* element, Kiv::Composite::LayoutItem* item,
                              const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey);

// The setters of one member hash, by element class.
using ClassSetterMap = std::unordered_map<const Kiv::RTTI::ITypeInfo*, MemberSetter>;

// Registers the setter of the member for the class; a setter registered
// again for the same class and member replaces the earlier one. A setter
// key keeps the first member hash it was given.
void registerMemberAccessor(const Kiv::RTTI::ITypeInfo* type, const Kiv::Base::String& name, MemberSetter setter);
// The setter of the member hash for the class, or null.
MemberSetter findMemberSetter(const Kiv::RTTI::ITypeInfo* type, uint32_t memberHash);
// The member hash a setter key names, or 0.
uint32_t memberForSetterKey(uint32_t setterKey);

// Setter key -> member hash (values are uint32_t); null before the first
// registration.
Kiv::Base::HashRegistry* setterKeys();
// Member hash -> ClassSetterMap* (values are pointers to the maps); null
// before the first registration.
Kiv::Base::HashRegistry* memberSetters();
// The class map of a member hash, or null.
const ClassSetterMap* findClassSetters(uint32_t memberHash);
// Forgets every setter (tests).
void clearMemberSetters();
// The registries set aside, so that a test can work on empty ones and then
// put the declared setters back (tests).
struct MemberSetterTables {
    Kiv::Base::HashRegistry* mpSetterKeys = nullptr;
    Kiv::Base::HashRegistry* mpMemberSetters = nullptr;
};
// Leaves no registries behind.
MemberSetterTables takeMemberSetters();
// Forgets the registries there are and puts these back.
void restoreMemberSetters(MemberSetterTables tables);

// Appends the property record of a member of type M at `offset` in the
// class: flags 1, no type resolver.
template <class M>
void addMember(Kiv::RTTI::TypeDescriptor* descriptor, uint32_t offset, const char* name)
{
    descriptor->addPropertyOfType(offset, name, Kiv::RTTI::typeOf<M>());
}

} // namespace Kiv::UI
