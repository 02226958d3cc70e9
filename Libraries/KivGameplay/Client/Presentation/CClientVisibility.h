#pragma once
// Whether an actor may be seen on this client at all: a representation
// refuses to show its mesh while the flag is off.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CClientVisibility : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 5, over the whole pool; nothing yet.
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    uint8_t mbVisible = 1;
};

} // namespace Kiv::Gameplay
