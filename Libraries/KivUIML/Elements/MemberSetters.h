#pragma once
// The run-time setters of element members: what a pushed value or a
// trigger's text does to the scene object an element made. A setter is
// registered per element class and member name, from the classes'
// declarations; the lookup takes the element's own class first, else the
// first class registered for the member that the element derives from.
// Setter keys are the FNV-1a hash of "Set" followed by the member name
// without its first character ("mVisible" -> "SetVisible"); member hashes
// are the FNV-1a hash of the whole name. The registries are made by the
// first registration and are never freed.
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivBase/Math/Color.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Core/AssignPropertyValue.h"

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kiv::Base {
class HashRegistry;
}

namespace Kiv::UI {

class BaseElement;

// Applies the value (of valueType) to the element's item, converting with
// the binding's converter key when the member's type differs; true when it
// was applied, false (nothing changed) when the value does not convert.
using MemberSetter = bool (*)(BaseElement* element, Kiv::Composite::LayoutItem* item,
                              const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey);

// The setters of one member hash, by element class, in registration order.
using ClassSetterMap = std::vector<std::pair<const Kiv::RTTI::ITypeInfo*, MemberSetter>>;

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

// What a member's converted value starts as before the conversion writes
// it: a colour is opaque black, everything else is zeroed.
template <class Value>
Value memberStartValue()
{
    if constexpr (std::is_same_v<Value, Kiv::Base::Color>)
        return Kiv::Base::Color{0xff000000u};
    else
        return Value{};
}

// The scene object a setter drives: the item's node (or control) when the
// target class is a node, else the item's layout; null when the item holds
// none of the target class.
template <class Target>
Target* memberTarget(Kiv::Composite::LayoutItem* item)
{
    if (!item)
        return nullptr;
    if constexpr (std::is_base_of_v<Kiv::Composite::Layout, Target>)
        return dynamic_cast<Target*>(item->asLayout());
    else
        return dynamic_cast<Target*>(item->getNode());
}

// The setter of one member: the value is taken as it is when the member's
// type is a kind of the value's type, else it is converted into a local
// with the converter key; then the one operation the member drives runs on
// the target with it. False, the target left as it was, when the value does
// not convert or the item holds no target of the class. Converted texts
// and arrays are released when the call returns. Nothing is logged here.
template <class Target, class Value, void (*Apply)(Target& target, const Value& value)>
bool setMember(BaseElement*, Kiv::Composite::LayoutItem* item, const Kiv::RTTI::ITypeInfo* valueType,
               const void* value, uint32_t converterKey)
{
    Target* target = memberTarget<Target>(item);
    if (!target || !valueType || !value)
        return false;
    const Kiv::RTTI::ITypeInfo* memberType = Kiv::RTTI::typeOf<Value>();
    if (memberType->isKindOf(valueType)) {
        Apply(*target, *static_cast<const Value*>(value));
        return true;
    }
    Value local = memberStartValue<Value>();
    if (!assignPropertyValue(valueType, value, memberType, &local, converterKey))
        return false;
    Apply(*target, local);
    return true;
}

} // namespace Kiv::UI
