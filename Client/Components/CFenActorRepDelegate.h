#pragma once
// The game's delegate of an actor's representation: it follows the actor's
// life (spawn, team, death, hero ready, damage, brush volumes, loadout,
// transformation, ability activation) for the representation.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CFenActorRepDelegate : public Component {
public:
    static uint32_t sTypeIndex;
    // Sent through the actor's tree when a hit deals at least one point.
    static constexpr uint32_t kMsgDamageFlash = 0x198503f1;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t key, ...);
};

} // namespace Kiv::Gameplay
