#pragma once
// The local transform of an instance, emitter or spawner: row-major with row
// vectors, translation in the fourth row. Rotation about X, then Y, then Z
// (degrees x pi/180, the C library's sincosf), rows 1 to 3 scaled after.
#include "KivParticles/KernelTable.h"

namespace Kiv::Particles {

void composeLocalTransform(float out[16], const float position[3], const float rotation[3], const float scale[3]);

// The same with each part taken from its kernel when one is given (called
// for one value with no particles, no store and no emitter context), else
// from the constant.
void composeAnimatedTransform(float out[16], const ParticleKernel kernels[3], const float position[3],
                              const float rotation[3], const float scale[3], const ParameterBlock* block,
                              float systemTime, float time);

} // namespace Kiv::Particles
