#pragma once
// The platform-family icon of a plaque.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CPlatformFamilyPlaqueIcon : public Component {
public:
    static uint32_t sTypeIndex;
    // Sent through a player's actor with the player's platform family.
    static constexpr uint32_t kMsgPlatformFamily = 0x7824092f;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void onMessage(Component* component, uint32_t key, ...);

    void setIconMode(uint32_t mode) { mIconMode = mode; }
    uint32_t mIconMode = 0;
};

} // namespace Kiv::Gameplay
