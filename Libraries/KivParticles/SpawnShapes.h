#pragma once
// The four spawn shapes. Each places the new particles of a spawn and gives
// them a direction, in the spawner's frame (times the emit matrix when one
// is given), reading its parameters from its shape kernels, one value per
// particle:
//   0 cone       spread in degrees (45), radius (0): directions over a cap
//                around +Y, positions at radius along them
//   1 box        size (1, 1, 1), direction (0, 1, 0)
//   2 ring       arc in degrees (45), outer radius (0), thickness (0),
//                height (0), direction (used with the shape flag only)
//   3 rectangle  size (1, 1) in the XZ plane, direction (0, 1, 0)
// Random draws per particle, in order: cone 2, box 3, ring 3 (radius,
// height, angle), rectangle 2.
#include "KivParticles/Spawner.h"

namespace Kiv::Particles {

class ConeSpawner final : public Spawner {
public:
    ConeSpawner();
    void spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
               const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime) override;
};

class BoxSpawner final : public Spawner {
public:
    BoxSpawner();
    void spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
               const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime) override;
};

class RingSpawner final : public Spawner {
public:
    RingSpawner();
    void spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
               const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime) override;
};

class RectangleSpawner final : public Spawner {
public:
    RectangleSpawner();
    void spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
               const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime) override;
};

static_assert(sizeof(ConeSpawner) == sizeof(Spawner) && sizeof(BoxSpawner) == sizeof(Spawner) &&
                  sizeof(RingSpawner) == sizeof(Spawner) && sizeof(RectangleSpawner) == sizeof(Spawner),
              "shapes are built in the spawner's own record");

} // namespace Kiv::Particles
