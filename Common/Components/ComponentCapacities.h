#pragma once
// The game's start-up table of component pool capacities: the engine's
// types first, then the game's own classes. The registration callback
// applies it before the engine registers its types; the first capacity set
// for a name wins, so the game's values stand.
// CBlockerZone, CLevelSynchronizationHelper, CPredictiveMovement and
// CRigidBody are not in the table and keep the engine's defaults.
#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

class ComponentCapacities {
public:
    struct Entry {
        const char* mpName;
        uint32_t mCapacity;
    };
    static constexpr uint32_t kEngineCount = 41;
    static constexpr uint32_t kCount = 68;

    // The table in the game's order.
    static const Entry* entries();
    // The game's capacity for the type named, or 0 when the table has none.
    static uint32_t capacityOf(const char* typeName);
    // Sets every entry as a capacity override of the registry.
    static void apply(Kiv::Gameplay::ComponentRegistry& registry);
};

// The game's overrides of the engine's pool sizes (the table's engine part,
// in order); the first step of the component registration callback.
void setCommonComponentCapacities(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
