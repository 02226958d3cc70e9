/*
 * Builds 4x4 local matrices from position, rotation in degrees and scale. composeAnimatedTransform
 * first replaces each part that has a kernel with that kernel's value, then passes all three to
 * composeLocalTransform, which does the matrix work.
 */
#include "KivParticles/LocalTransform.h"

#include <cmath>
#include <cstring>

namespace Kiv::Particles {

void composeLocalTransform(float out[16], const float position[3], const float rotation[3], const float scale[3])
{
    constexpr float kRadians = 3.14159265358979323846f * (1.0f / 180.0f);
    // An angle of 0 (most records) has sine 0 and cosine 1 exactly.
    auto turn = [](float degrees, float& sine, float& cosine) {
        if (degrees == 0.0f) {
            sine = 0.0f;
            cosine = 1.0f;
        } else {
            sincosf(degrees * kRadians, &sine, &cosine);
        }
    };
    float sx, cx, sy, cy, sz, cz;
    turn(rotation[0], sx, cx);
    turn(rotation[1], sy, cy);
    turn(rotation[2], sz, cz);
    // The product X * Y * Z for row vectors. A turn of 90 degrees about Z alone gives cz near 0
    // and sz = 1, so the first row becomes about (0, 1, 0): local X ends up along Y.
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
    // Four floats per part, since a kernel may write up to 4, and each row then keeps the 16-byte
    // alignment kernels expect.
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
