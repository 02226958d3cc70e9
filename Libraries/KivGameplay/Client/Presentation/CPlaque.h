#pragma once
// The world-space plaque over an actor: its bars and labels.
// Registered with its handlers; they do nothing yet.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CPlaque : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;
    static constexpr uint32_t kMessages[] = {0x554207b0, 0x52be0776, 0x5c5807f7, 0x7631093a, 0x53ab0786, 0x236c04bd,
                                             0x5aa407f4, 0xa2290ad0, 0x704008e2};
    // Phase 4.
    static void update(Component* component);
    // The messages it handles (kMessages).
    static void onMessage(Component* component, uint32_t messageHash, ...);

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
};

} // namespace Kiv::Gameplay
