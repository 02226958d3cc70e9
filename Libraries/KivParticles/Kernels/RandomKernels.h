#pragma once
// Random ranges for new particles: low + (high - low) x r per component,
// r taken from the particle's seed (component c uses the fraction of
// seed x 256^c), optionally times one component of a parameter slot
// (slot < 0: not scaled). One value per listed particle.
#include "KivParticles/Kernels/KernelSupport.h"

namespace Kiv::Particles::Kernels {

inline float seedFraction(float seed, uint32_t component)
{
    float value = seed;
    for (uint32_t c = 0; c < component; ++c)
        value *= 256.0f;
    value -= float(int64_t(value));
    return value >= 0.0f && value < 1.0f ? value : 0.0f;
}

template <uint32_t N>
inline int randomRange(const float (&low)[N], const float (&high)[N], int32_t slot, uint32_t component, uint32_t count,
                       void* out, const uint16_t* indices, const ParticleStore* store, const ParameterBlock* block)
{
    float* values = static_cast<float*>(out);
    const float scale = slot >= 0 ? blockValue(block, uint32_t(slot), component) : 1.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const float seed = store && indices ? store->mSeed[indices[i]] : 0.0f;
        for (uint32_t c = 0; c < N; ++c)
            values[i * N + c] = (low[c] + (high[c] - low[c]) * seedFraction(seed, c)) * scale;
    }
    return int(count);
}

} // namespace Kiv::Particles::Kernels
