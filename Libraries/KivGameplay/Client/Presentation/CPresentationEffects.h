#pragma once
// The effects and sounds content starts on a client: a particle effect
// (CParticleFX, the running instance of a ".pfx" file, attached to the actor
// it plays on or standing in the world) and a sound emitter (CSoundEmitter,
// one FMOD event, following its actor or left where it started). Headless
// they keep what was asked and whether it still plays; an effect owns the
// particle library's instance it was spawned with, a sound emitter's start
// is recorded by the sound layer.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Particles {
class EffectInstance;
}

namespace Kiv::Gameplay {

class ComponentRegistry;

class CParticleFX : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 512;
    static constexpr uint32_t kMessages[] = {0x0dc302c4, 0x554207b0, 0x3de9069b, 0x3cce0681, 0x4ad5073e, 0x553507da,
                                             0x447d06f3, 0x553407d6, 0x53d60798, 0x5d15080e, 0x363b0618, 0x3c480670};

    // Registers the type and its handlers; answers its index. Nothing is
    // done in them yet; phase 6 runs in parallel.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void onCreated(Component* component);
    static void onDestroyed(Component* component);
    static void lateUpdate(Component* component);
    static void lateUpdateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
    static void onMessage(Component* component, uint32_t messageHash, ...);

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    CParticleFX() = default;
    // Releases the instance.
    ~CParticleFX();
    CParticleFX(const CParticleFX&) = delete;
    CParticleFX& operator=(const CParticleFX&) = delete;

    // Stops the effect: at once, or letting its particles run out.
    void stop(bool immediately);
    // The effect stops following its actor and plays out where it is.
    void detach();
    // Holds the effect's playback for the seconds (the longer hold wins).
    void pause(float seconds);

    const char* mpPath = nullptr;
    Kiv::Particles::EffectInstance* mpInstance = nullptr; // null while no instance is loaded
    Kiv::Math::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    uint32_t mColour = 0xff000000u;
    uint32_t mEffectId = 0; // the id an ability registered it under (0: none)
    float mPausedFor = 0.0f;
    uint8_t mFlags = 0;
    uint8_t mbPlaying = 1;
    uint8_t mbStoppedAtOnce = 0;
    uint8_t mbFollowing = 0;
};

// The actor's latest effect registered under the id; null for an id of 0
// or none.
CParticleFX* findEffect(Component* actor, uint32_t effectId);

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
