#pragma once
// The sound emitter content starts on a client (CSoundEmitter, one FMOD
// event, following its actor or left where it started). Headless it keeps
// what was asked and whether it still plays; its start is recorded by the
// sound layer. Particle effects are CParticleFX.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

// Registered as "CSound3D".
class CSoundEmitter : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;

    // Registers the type and its handlers (phase 5 and its batch, nothing
    // yet); answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void update(Component* component);
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    void stop() { mbPlaying = 0; }

    const char* mpEvent = nullptr;
    Kiv::Math::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    uint8_t mbPositional = 0;
    uint8_t mbFollows = 0;
    uint8_t mbPlaying = 1;
};

} // namespace Kiv::Gameplay
