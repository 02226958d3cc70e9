#pragma once
// One particle source of an effect instance: up to 256 particles of the
// shared store, its spawners and attractors, an optional material with the
// instance parameters its shader binds, and its clock (start delay and
// duration). The loader fills it from the compiled effect; the instance
// update runs its step once a frame.
#include "KivParticles/KernelTable.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class ShaderHandle;
}

namespace Kiv::Particles {

struct EffectBounds;
class EffectInstance;
struct EffectParameter;
struct ParticleStore;
class Spawner;

// A point that pulls the emitter's particles.
struct Attractor {
    void reset();

    float mPosition[3];
    float mMatrix[16];
    ParticleKernel mStrengthKernel;
    Attractor* mpNext;
};

// One light reference per particle slot of a light-emitting emitter.
struct LightSlots {
    void* mLights[256];
};

struct Emitter {
    static constexpr uint32_t kMaxParticles = 256;
    // Render flags.
    static constexpr uint32_t kRenderKindMask = 0xfu;
    static constexpr uint32_t kFacingShift = 4;
    static constexpr uint32_t kBlendShift = 8;
    static constexpr uint32_t kSpaceShift = 10;
    static constexpr uint32_t kSegmentShift = 12;
    static constexpr uint32_t kSegmentMask = 0x7fffu << kSegmentShift;
    static constexpr uint32_t kRibbonToOrigin = 1u << 27;
    static constexpr uint32_t kRibbonTail = 1u << 28;
    static constexpr uint32_t kTextureVLength = 1u << 29;
    static constexpr uint32_t kCameraOffsetEnabled = 1u << 30;
    static constexpr uint32_t kSkipState7 = 1u << 31;
    // Stage kernels, in the order they run.
    enum Stage : uint32_t {
        kDrag = 0,
        kAcceleration = 1,
        kRenderOffset = 2,
        kRenderScale = 3,
        kSizeGrowth = 4,
        kSpin = 5,
        kColour = 6,
    };

    // The values of a record fresh from the pool (every field is written).
    void reset();
    uint32_t renderKind() const { return mRenderFlags & kRenderKindMask; }
    uint32_t space() const { return (mRenderFlags >> kSpaceShift) & 3u; }
    uint32_t facing() const { return (mRenderFlags >> kFacingShift) & 0xfu; }
    uint32_t blend() const { return (mRenderFlags >> kBlendShift) & 3u; }
    // The beam segment count; 0 counts as 1.
    uint32_t segments() const
    {
        const uint32_t segments = (mRenderFlags & kSegmentMask) >> kSegmentShift;
        return segments ? segments : 1u;
    }
    // False while waiting for the start delay; true when the duration is 0
    // or less or has passed.
    bool finished(float instanceTime) const;
    // The clock of one step: waiting ends once the instance time reaches
    // the start delay. Answers the emitter time of the step.
    float advanceClock(float instanceTime);
    // One frame: bindings, clock, transform, motion, death, spawning (when
    // allowed), the stages over the particles, render copies, lights and
    // beam ends. world is the instance's world matrix, delta the step.
    // Answers the emitter time of the step.
    float step(ParticleStore& store, bool spawningAllowed, EffectInstance& instance, const ParameterBlock* block,
               const float world[16], float systemTime, float instanceTime, float delta);
    // Merges the box of its particles' render extents into box (replacing
    // an invalid box); no particles leave it unchanged.
    void addBounds(const ParticleStore& store, const float world[16], EffectBounds& box) const;
    // Detaches and destroys the light of every live particle that has one.
    void releaseParticleLights();
    // The same, then frees the bindings array.
    void releaseLightsAndBindings();
    // Its particles back to the store, its counters to their start values.
    void empty(ParticleStore& store);
    // Adds the parameter to the bindings of its material.
    void bindParameter(EffectParameter* parameter);
    // Frees the bindings array.
    void releaseBindings();
    void setBaseMatrix(const float matrix[16]);

    uint16_t mParticles[kMaxParticles];
    uint32_t mParticleCount;
    int32_t mUnwrittenVertices;
    float mLocalMatrix[16];
    float mPosition[3];
    float mRotation[3];
    float mScale[3];
    Kiv::Rasterizer::ShaderHandle* mpMaterial;
    float mAnchor[2];
    float mOffset[2];
    float mCameraOffset;
    uint32_t mRenderFlags;
    float mLightColour[3];
    float mLightVector[3];
    float mLightIntensity;
    float mLightRadius;
    float mLightValue;
    uint8_t mLightFlags;
    float mBeamTarget[3];
    float mBeamTargetTangent[3];
    float mBeamSourceTangent[3];
    uint8_t mbWaitingForStart;
    uint8_t mKillOnStop;
    float mStartDelay;
    float mDuration;
    ParticleKernel mTransformKernels[3];
    ParticleKernel mStageKernels[7];
    Spawner* mpFirstSpawner;
    Spawner* mpLastSpawner;
    uint32_t mSpawnerCount;
    Attractor* mpFirstAttractor;
    Attractor* mpLastAttractor;
    uint32_t mAttractorCount;
    void* mpCompiledBindings;
    uint8_t mbBindingsDirty;
    uint32_t mBindingCount;
    uint32_t mBindingCapacity;
    EffectParameter** mpBindings;
    float mLastPosition[3];
    uint8_t mbFirstFrame;
    float mLastSpawnPosition[3];
    float mDistanceAlong;
    float mDistanceAtLastSpawn;
    float mSpeed;
    float mNewestWidth;
    float mAgeAtLastDeath;
    LightSlots* mpLightSlots;
    Emitter* mpNext;
};

} // namespace Kiv::Particles
