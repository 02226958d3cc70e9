#pragma once
// What the kernel families share: the particle attributes they read and
// the sampling of 64-point curves.
#include "KivParticles/KernelTable.h"
#include "KivParticles/ParticleStore.h"

#include <cstdint>
#include <cstring>

namespace Kiv::Particles::Kernels {

constexpr uint32_t kCurveSamples = 64;
constexpr uint32_t kNoiseEntries = 256;

// Component c of parameter slot `slot`; 0 without a block or for a slot
// outside the block.
inline float blockValue(const ParameterBlock* block, uint32_t slot, uint32_t component)
{
    if (!block || slot >= ParameterBlock::kSlotCount || component >= 4)
        return 0.0f;
    float value;
    std::memcpy(&value, block->mBytes[slot] + 4 * component, sizeof value);
    return value;
}

// The particle's age over its lifetime; 0 for an endless or unset lifetime.
inline float normalisedAge(const ParticleStore& store, uint16_t index, float emitterTime)
{
    const float lifetime = store.mLifetime[index];
    if (!(lifetime > 0.0f))
        return 0.0f;
    return (emitterTime - store.mBirthTime[index]) / lifetime;
}

// N components of a curve sampled at 64 points between keyStart and keyEnd,
// linearly interpolated, held at the first and last samples outside.
template <uint32_t N>
inline void sampleCurve(const float (&samples)[kCurveSamples * N], float keyStart, float keyEnd, float t, float* out)
{
    float position = keyEnd > keyStart ? (t - keyStart) / (keyEnd - keyStart) * float(kCurveSamples - 1) : 0.0f;
    if (!(position > 0.0f)) { // before the range, or NaN
        std::memcpy(out, samples, N * sizeof(float));
        return;
    }
    if (position >= float(kCurveSamples - 1)) {
        std::memcpy(out, samples + (kCurveSamples - 1) * N, N * sizeof(float));
        return;
    }
    const uint32_t at = uint32_t(position);
    const float blend = position - float(at);
    for (uint32_t c = 0; c < N; ++c)
        out[c] = samples[at * N + c] + (samples[(at + 1) * N + c] - samples[at * N + c]) * blend;
}

// The noise-table entry a seed picks (seeds lie in [0, 1)).
inline uint32_t noiseIndex(float seed)
{
    float scaled = seed * float(kNoiseEntries);
    if (!(scaled >= 0.0f))
        scaled = 0.0f;
    if (scaled > float(kNoiseEntries - 1))
        scaled = float(kNoiseEntries - 1);
    return uint32_t(scaled);
}

} // namespace Kiv::Particles::Kernels
