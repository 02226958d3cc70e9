#pragma once
// Curves over a particle's normalised age (emitter time - birth) / lifetime,
// sampled at 64 points over the key range; and values a particle's seed
// picks from a 256-entry noise table (low + (high - low) x entry). One
// value per listed particle.
#include "KivParticles/Kernels/KernelSupport.h"

namespace Kiv::Particles::Kernels {

template <uint32_t N>
inline int ageCurve(const float (&samples)[kCurveSamples * N], float keyStart, float keyEnd, uint32_t count, void* out,
                    const uint16_t* indices, const ParticleStore* store, float emitterTime)
{
    float* values = static_cast<float*>(out);
    for (uint32_t i = 0; i < count; ++i) {
        const float t = store && indices ? normalisedAge(*store, indices[i], emitterTime) : 0.0f;
        sampleCurve<N>(samples, keyStart, keyEnd, t, values + i * N);
    }
    return int(count);
}

template <uint32_t N>
inline int seedNoise(const float (&table)[kNoiseEntries], const float (&low)[N], const float (&high)[N],
                     uint32_t count, void* out, const uint16_t* indices, const ParticleStore* store)
{
    float* values = static_cast<float*>(out);
    for (uint32_t i = 0; i < count; ++i) {
        const float entry = table[noiseIndex(store && indices ? store->mSeed[indices[i]] : 0.0f)];
        for (uint32_t c = 0; c < N; ++c)
            values[i * N + c] = low[c] + (high[c] - low[c]) * entry;
    }
    return int(count);
}

} // namespace Kiv::Particles::Kernels
