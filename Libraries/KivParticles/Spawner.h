#pragma once
// A spawner of an emitter: how many particles it emits in a step (a rate
// per second or per unit of distance with a carried fraction, plus a burst
// at emitter time 0) and the first values of each new particle (seed,
// place and direction from its shape, birth time, colour, speed, size,
// rotation, lifetime). The shape is one of four classes on this base
// (SpawnShapes.h), constructed in place in the pooled record.
#include "KivParticles/KernelTable.h"

#include <cstdint>

namespace Kiv::Particles {

struct Emitter;

// The built-in kernels (each fills one value per listed particle and
// answers the count, except the uniform rate of 150).
enum class DefaultKernel : uint8_t {
    Three,     // 3.0
    Rate150,   // 150.0, one value, answers 1
    Ones2,     // (1, 1)
    Ones3,     // (1, 1, 1)
    Up,        // (0, 1, 0)
    FortyFive, // 45.0
    Zero,      // 0.0
};
ParticleKernel defaultKernel(DefaultKernel which);

class Spawner {
public:
    enum Shape : int32_t { kCone = 0, kBox = 1, kRing = 2, kRectangle = 3, kNoShape = 4 };
    static constexpr uint32_t kShapeKernelCount = 5;
    // Emission amounts are held here before they are counted.
    static constexpr float kMaxAmount = 65536.0f;

    Spawner() = default;
    virtual ~Spawner() = default;
    // The shape's destroy operation (nothing for the four shapes).
    virtual void destroyShape() {}
    // Writes position and velocity of the listed particles.
    virtual void spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
                       const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime);

    // Records the kind and constructs shape 0..3 in the record: the base
    // values, then the kind's own default shape kernels. Answers the record
    // as the shape built (a kind above 3 is recorded, nothing constructed).
    static Spawner* setShape(Spawner* record, int32_t kind);
    void initBase();
    // The cone's defaults: spread 45, radius 0.
    void initSphericalCap();
    void destroy() { destroyShape(); }
    void setTransform(const float matrix[16]);
    // Recomposes the shape transform from its kernels or constants.
    void updateTransform(const ParameterBlock* block, float systemTime, float emitterTime);
    bool hasTransformKernel() const { return mTransformKernels[0] || mTransformKernels[1] || mTransformKernels[2]; }

    // The particles this spawner emits in the step (NaN or negative rates
    // and bursts count as 0; amounts are held to [0, 65,536]).
    int32_t emissionCount(const Emitter& emitter, const ParameterBlock* block, const EmitterContext* context,
                          float systemTime, float emitterTime, float step, float distance);
    // First values of the new particles, in the order given.
    void initParticles(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
                       const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime);

    float mShapeTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float mPosition[3] = {0, 0, 0};
    float mRotation[3] = {0, 0, 0};
    float mScale[3] = {0, 0, 0};
    float mAccumulator = 0.0f;
    uint8_t mbBurstDone = 0;
    ParticleKernel mTransformKernels[3] = {};
    ParticleKernel mBurstKernel = nullptr;
    int32_t mEmissionMode = 0;
    ParticleKernel mRateKernel = nullptr;
    ParticleKernel mColourKernel = nullptr;
    ParticleKernel mSpeedKernel = nullptr;
    ParticleKernel mSizeKernel = nullptr;
    ParticleKernel mRotationKernel = nullptr;
    ParticleKernel mLifetimeKernel = nullptr;
    ParticleKernel mShapeKernels[kShapeKernelCount] = {};
    uint8_t mShapeFlag = 0;
    int32_t mShapeKind = kNoShape;
    Spawner* mpNext = nullptr;
};

// Per-particle kernel results into the store (scratch on the stack, at most
// 256 particles a call): an answer of 1 applies element 0 to every listed
// particle, any other answer element i to particle indices[i].
void scatterVec4(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
                 float (*destination)[4], const ParameterBlock* block, const EmitterContext* context,
                 float systemTime, float emitterTime);
void scatterVec2(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
                 float (*destination)[2], const ParameterBlock* block, const EmitterContext* context,
                 float systemTime, float emitterTime);
void scatterFloat(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
                  float* destination, const ParameterBlock* block, const EmitterContext* context, float systemTime,
                  float emitterTime);
void scaleVelocities(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
                     const ParameterBlock* block, const EmitterContext* context, float systemTime, float emitterTime);

// A fraction in [0, 1) from the presentation's sequence (r x 2^-31).
float drawFraction();

} // namespace Kiv::Particles
