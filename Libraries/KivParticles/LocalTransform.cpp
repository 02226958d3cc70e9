#include "KivParticles/LocalTransform.h"

#include <cmath>
#include <cstring>

namespace Kiv::Particles {

void composeLocalTransform(float out[16], const float position[3], const float rotation[3], const float scale[3])
{
    constexpr float kRadians = 3.14159265358979323846f * (1.0f / 180.0f);
    float sx, cx, sy, cy, sz, cz;
    sincosf(rotation[0] * kRadians, &sx, &cx);
    sincosf(rotation[1] * kRadians, &sy, &cy);
    sincosf(rotation[2] * kRadians, &sz, &cz);
    const float rows[3][3] = {{cy * cz, cy * sz, -sy},
                              {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                              {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out[4 * r + c] = rows[r][c] * scale[r];
        out[4 * r + 3] = 0.0f;
    }
    out[12] = position[0];
    out[13] = position[1];
    out[14] = position[2];
    out[15] = 1.0f;
}

void composeAnimatedTransform(float out[16], const ParticleKernel kernels[3], const float position[3],
                              const float rotation[3], const float scale[3], const ParameterBlock* block,
                              float systemTime, float time)
{
    const float* parts[3] = {position, rotation, scale};
    alignas(16) float values[3][4];
    for (int part = 0; part < 3; ++part) {
        if (kernels[part]) {
            kernels[part](1, values[part], nullptr, nullptr, block, nullptr, systemTime, time, 0.0f);
            parts[part] = values[part];
        }
    }
    composeLocalTransform(out, parts[0], parts[1], parts[2]);
}

} // namespace Kiv::Particles
