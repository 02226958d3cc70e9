#pragma once
// The presentation of a shot: its mesh, effects and sounds.
// Registered with its handlers; they do nothing yet.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CShotRep : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 1024;
    static constexpr uint32_t kMessages[] = {0x559e07da, 0x2ffd05a3, 0x2a700554};
    // Phase 6.
    static void update(Component* component);
    // The messages it handles (kMessages).
    static void onMessage(Component* component, uint32_t messageHash, ...);

    // The shot's definition, whose presentation it shows.
    const void* mpShotDefinition = nullptr;

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
};

} // namespace Kiv::Gameplay
