#pragma once
// The effects and sounds content starts on a client: a particle effect
// (CParticleFX, the running instance of a ".pfx" file, attached to the actor
// it plays on or standing in the world) and a sound emitter (CSoundEmitter,
// one FMOD event, following its actor or left where it started). Headless
// they keep what was asked and whether it still plays.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Particles {
class EffectInstance;
}

namespace Kiv::Gameplay {

class CParticleFX : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Stops the effect: at once, or letting its particles run out.
    void stop(bool immediately);

    const char* mpPath = nullptr;
    Kiv::Particles::EffectInstance* mpInstance = nullptr; // null while no instance is loaded
    Kiv::Math::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    uint32_t mColour = 0xff000000u;
    uint8_t mFlags = 0;
    uint8_t mbPlaying = 1;
    uint8_t mbStoppedAtOnce = 0;
};

class CSoundEmitter : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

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
