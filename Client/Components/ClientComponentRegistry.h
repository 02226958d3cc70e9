#pragma once
// The game's client side of the component type table: the pool sizes of the
// engine's client component types (set right after the game's own overrides,
// before any type registers) and the fourteen client component classes of
// the game, registered last, in a fixed order that is also the order in which
// their phases run.
#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

struct ClientComponentCapacity {
    const char* mpName;
    uint32_t mCapacity;
};

// The 18 overrides, in the order they are set.
const ClientComponentCapacity* clientComponentCapacities(uint32_t& count);

void setClientPoolCapacities(Kiv::Gameplay::ComponentRegistry& registry);

// Calls each class's registration routine in table order.
void registerClientComponents(Kiv::Gameplay::ComponentRegistry& registry);

// The registry the classes' registration routines (which take no argument)
// register with while registerClientComponents runs; null outside it, and a
// routine called then registers nothing.
Kiv::Gameplay::ComponentRegistry* clientRegistrationTarget();

// A registration row: the class name and its default pool capacity.
struct ClientComponentRow {
    const char* mpName;
    uint32_t mDefaultCapacity;
};

// The fourteen rows in registration order.
const ClientComponentRow* clientComponentRows(uint32_t& count);

} // namespace Kiv::Solvane
