#pragma once
// Fills: the same constant written into every listed slot (answer the
// count).
#include "KivParticles/Kernels/KernelSupport.h"

namespace Kiv::Particles::Kernels {

template <uint32_t N>
inline int fill(const float (&value)[N], uint32_t count, void* out)
{
    float* values = static_cast<float*>(out);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(values + i * N, value, N * sizeof(float));
    return int(count);
}

} // namespace Kiv::Particles::Kernels
