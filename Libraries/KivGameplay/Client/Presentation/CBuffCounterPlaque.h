#pragma once
// A number on an actor's plaque that counts one buff's stacks or variable.
// Registered with its handlers; they do nothing yet.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CBuffCounterPlaque : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;
    // Phase 4.
    static void update(Component* component);
    // Before the instance is freed.
    static void onDestroyed(Component* component);

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
};

} // namespace Kiv::Gameplay
