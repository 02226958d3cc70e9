#pragma once
// The client side of a flex-hex run choice.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CFlexHexChoiceClient : public Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t key, ...);
};

} // namespace Kiv::Gameplay
