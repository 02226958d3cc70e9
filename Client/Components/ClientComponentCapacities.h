#pragma once
// The client's overrides of the pool sizes of the engine's client component
// types, set right after the game's own overrides and before the client
// types register.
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

void setClientComponentCapacities(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
