#pragma once
// The platform-family icon of a player actor's plaque: the icon of the
// player's family as this device sees it, shown only to a remote client on
// a console family. This device's family is "other", so the icon stays
// hidden. Client only.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CPlatformFamilyPlaqueIcon : public Component {
public:
    static uint32_t sTypeIndex;
    // Sent through a player's actor with the player's platform family.
    static constexpr uint32_t kMsgPlatformFamily = 0x7824092f;
    // Families 0 to 2 are used as given; a larger value reads the family of
    // the actor's CPlayerInfo.
    static constexpr uint32_t kLastFamily = 2;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void onMessage(Component* component, uint32_t key, ...);

    // The set-up: hands the plaque the icon of the family (see above).
    void setIconMode(uint32_t mode);
    // The family the set-up or the last message asked for.
    uint32_t mIconMode = 0;
};

} // namespace Kiv::Gameplay
