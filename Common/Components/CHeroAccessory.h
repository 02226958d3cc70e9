#pragma once
// An accessory worn by a hero: on the root actor of the accessory, the
// hero's handle, the value it was spawned with and the uniform colour last
// set on it. An accessory never outlives its hero: once the hero is gone,
// the next phase-4 pass destroys the accessory's actor.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

class CHeroAccessory : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kMsgSetUniformColor = 0x453606e9;

    // Phase 4: destroys the accessory's actor (deferred) once the hero no
    // longer resolves.
    static void update(Kiv::Gameplay::Component* component);
    // The uniform colour message: (red, green, blue) as doubles.
    static void onMessage(Kiv::Gameplay::Component* component, uint32_t messageHash, ...);

    Kiv::Gameplay::WeakHandle mHero;
    const void* mpDefinition = nullptr;
    const void* mpVisual = nullptr;
    uint32_t mValue = 0;
    float mColour[3] = {0.0f, 0.0f, 0.0f};
};

void registerHeroAccessory(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
