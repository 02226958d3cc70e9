#pragma once
// Constants: one value for every listed particle (answer 1).
#include "KivParticles/Kernels/KernelSupport.h"

namespace Kiv::Particles::Kernels {

template <uint32_t N>
inline int constant(const float (&value)[N], uint32_t count, void* out)
{
    if (count > 0)
        std::memcpy(out, value, N * sizeof(float));
    return 1;
}

} // namespace Kiv::Particles::Kernels
