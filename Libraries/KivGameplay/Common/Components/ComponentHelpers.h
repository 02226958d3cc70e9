#pragma once
// Small helpers every gameplay component uses: the owning actor, the first
// child of a class, class tests by type index, and the component's row of
// the world tables (slot tag, flag word, state byte, 48-bit world id).
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentType.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

// A class's type index before it is registered.
constexpr uint32_t kNoTypeIndex = 0xffff;

inline bool isOfType(const Component* component, uint32_t typeIndex)
{
    const ComponentType* type = Component::typeOf(component);
    return type && typeIndex != kNoTypeIndex && type->mTypeIndex == typeIndex;
}

// The component as T when it is of that class, else null.
template <class T>
T* componentAs(Component* component)
{
    return isOfType(component, T::sTypeIndex) ? static_cast<T*>(component) : nullptr;
}

// The owning actor: the component itself when it is a CActor, else the first
// CActor up its parent chain; null when there is none.
CActor* findActor(Component* component);

// The first direct child of the class, in child order, or null.
Component* findChildOfType(const Component* parent, uint32_t typeIndex);
template <class T>
T* findChild(const Component* parent)
{
    return static_cast<T*>(findChildOfType(parent, T::sTypeIndex));
}

// The direct children of the class in child order, at most `maximum` of
// them in `out`; answers how many there are in all (more than `maximum`
// when some were left out).
uint32_t childrenOfType(const Component* parent, uint32_t typeIndex, Component** out, uint32_t maximum);

// The live component of the class whose world id has the low 48 bits of
// `id`, or null (an id of 0, or the class not registered).
Component* findByWorldId(uint32_t typeIndex, uint64_t id);
template <class T>
T* findByWorldId(uint64_t id)
{
    return componentAs<T>(findByWorldId(T::sTypeIndex, id));
}

// The component's row of the world tables. Components of classes without
// world tables (or without a world) read 0 and write nothing.
uint32_t getSlotTag(const Component* component);
void setSlotTag(const Component* component, uint32_t tag);
uint64_t getWorldFlags(const Component* component);
// The world flags of each of count components into out, as getWorldFlags
// reads them one at a time (for a frame's long lists of one type).
void getWorldFlags(const Component* const* components, uint32_t count, uint64_t* out);
// Sets (on) or clears the bits of the mask.
void changeWorldFlags(const Component* component, uint64_t mask, bool on);
uint8_t getStateByte(const Component* component);
void setStateByte(const Component* component, uint8_t value);
// The 48-bit world id (0 without one).
uint64_t getWorldId(const Component* component);

} // namespace Kiv::Gameplay
