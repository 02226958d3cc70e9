#pragma once
// Values driven by the instance or the emitter: parameter-slot components
// times a scale plus an offset, or a curve over the emitter time. One value
// for every listed particle (answer 1).
#include "KivParticles/Kernels/KernelSupport.h"

namespace Kiv::Particles::Kernels {

template <uint32_t N>
inline int parameterDriven(uint32_t slot, const float (&scale)[N], const float (&offset)[N], uint32_t count, void* out,
                           const ParameterBlock* block)
{
    if (count == 0)
        return 1;
    float* values = static_cast<float*>(out);
    for (uint32_t c = 0; c < N; ++c)
        values[c] = blockValue(block, slot, c) * scale[c] + offset[c];
    return 1;
}

template <uint32_t N>
inline int timeCurve(const float (&samples)[kCurveSamples * N], float keyStart, float keyEnd, uint32_t count, void* out,
                     float emitterTime)
{
    if (count > 0)
        sampleCurve<N>(samples, keyStart, keyEnd, emitterTime, static_cast<float*>(out));
    return 1;
}

} // namespace Kiv::Particles::Kernels
