#pragma once
// The client's presentation of the level, a child of the CLevel: the
// presentation components (the weather among them) sit in its subtree.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CLevelRep : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 1;
    // The level's synchronisation messages; nothing is done with them yet.
    static constexpr uint32_t kMessages[] = {0x62d50829, 0xa90e0ad7};

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void onMessage(Component* component, uint32_t messageHash, ...);
};

} // namespace Kiv::Gameplay
