#pragma once
// A text shown on an actor's plaque.
// Registered with its handlers; they do nothing yet.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CTextOverlayPlaqueAttachment : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;
    // Before the instance is freed.
    static void onDestroyed(Component* component);

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
};

} // namespace Kiv::Gameplay
