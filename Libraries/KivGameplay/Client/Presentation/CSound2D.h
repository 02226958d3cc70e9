#pragma once
// A sound without a position.
// Registered with its handlers; they do nothing yet.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CSound2D : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;
    // Phase 5.
    static void update(Component* component);

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
};

} // namespace Kiv::Gameplay
