#pragma once
// An actor's part in the client's fog of war: its vision source.
// Registered with its handlers; they do nothing yet.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CFogOfWarRep : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;
    // Phase 3, over the whole pool.
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
};

} // namespace Kiv::Gameplay
