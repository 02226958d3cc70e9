#pragma once
// The world's table of component types, in registration order, and the
// operations over all of it.
#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;
class WorldBlock;
struct ComponentType;

struct ComponentTypeTable {
    ComponentType* mpTypes;
    uint32_t mCount;
};

ComponentTypeTable getComponentTypes();
// Null for an unknown index.
ComponentType* getComponentType(uint32_t typeIndex);
// Installed by world set-up; {null, 0} clears it.
void setComponentTypes(ComponentTypeTable table);

uint32_t getComponentTypeUsed(uint32_t typeIndex);
uint32_t getComponentTypeCapacity(uint32_t typeIndex);

// Copies the registry's types into the block, lays out every pool and builds
// the world tables of the current world (GameplayWorld.h). The table is
// empty when the types do not fit.
ComponentTypeTable layoutComponentTypes(const ComponentRegistry& registry, WorldBlock& block);

// Whether a component of the type may have, at any depth below it, a
// component whose type handles the message: false only when no type ever
// linked below the type's instances (nor below those, and so on) handles it,
// so a broadcast may pass over such a subtree. Null answers true.
bool subtreeMayHandle(const ComponentType* type, uint32_t hash);

// Frees the root components of every type, then returns every pool to its
// initial state.
void clearAllComponents();

} // namespace Kiv::Gameplay
