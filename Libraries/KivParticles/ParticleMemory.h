#pragma once
// The one block of particle memory: the store and the six pools.
#include "KivParticles/Emitter.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/FixedPool.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/Spawner.h"

namespace Kiv::Particles {

struct ParticleMemory {
    ParticleStore mStore;
    FixedPool<EffectInstance, 2048> mInstances;
    FixedPool<Emitter, 4096> mEmitters;
    FixedPool<Spawner, 4096> mSpawners;
    FixedPool<EffectParameter, 2048> mParameters;
    FixedPool<Attractor, 128> mAttractors;
    FixedPool<LightSlots, 4096> mLightSlots;
};

} // namespace Kiv::Particles
