#pragma once
// Creation, destruction and enumeration of pooled components. Creation takes
// a slot from the type's pool; destruction is immediate (freeComponent) or
// deferred (Component::destroy, markForDestroy) to the sweep that the world
// runs around every phase (processPendingDestroys). Everything here runs on
// the frame thread, except marking, which phase handlers on worker threads
// may do too.
#include <cstdint>

namespace Kiv::Gameplay {

class Component;
struct ComponentType;

// A new instance of the type under the parent, or null when the parent is
// missing, the type index is unknown, or the pool is full or missing.
Component* createComponent(Component* parent, uint32_t typeIndex);
// The same, but a null parent leaves the component without one.
Component* spawnComponent(uint32_t typeIndex, Component* parent);

// Immediate destruction: phase-1 handler, onDetached on the children, the
// destructor (which frees the children), then the slot goes back to the free
// part of the list.
void freeComponent(ComponentType* type, Component* component);
void freeComponentNow(Component* component);

// Marks the component alone for deferred destruction.
void markForDestroy(Component* component);
// Marks every used instance of the type.
void destroyAllOfType(uint32_t typeIndex);

// Puts the child at the front of the parent's children (unlinking it from a
// previous parent first) and records the parent in the world tables.
void addChild(Component* parent, Component* child);
// Unlinks the component from its parent and records that it has none; the
// component lives on outside any tree.
void detachFromParent(Component* component);
// Unlinks the component from its parent, then frees it now.
void detachAndFree(Component* component);

// The instances of the first min(used, maximum) used positions, in list
// order; without includePending those waiting for destruction are skipped.
uint32_t enumerateComponents(Component** out, uint32_t maximum, uint32_t typeIndex, bool includePending);

// The deferred-destroy sweep of one type: frees every marked instance of the
// dirty word range in ascending slot order.
void processPendingDestroys(ComponentType* type);
// Frees now every used instance of the type that has no parent.
void freeRootComponents(ComponentType* type);

} // namespace Kiv::Gameplay
