#pragma once
// Where the player hears the world from: it follows the camera.
// Registered with its handlers; they do nothing yet.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CAudioListener : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 1;
    // Phase 6.
    static void update(Component* component);

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
};

} // namespace Kiv::Gameplay
