#include "KivParticles/Emitter.h"

#include "KivParticles/ParticleStore.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Particles {

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void Attractor::reset()
{
    std::memset(mPosition, 0, sizeof mPosition);
    std::memcpy(mMatrix, kIdentity, sizeof mMatrix);
    mStrengthKernel = nullptr;
    mpNext = nullptr;
}

void Emitter::reset()
{
    mParticleCount = 0;
    mUnwrittenVertices = 0;
    std::memcpy(mLocalMatrix, kIdentity, sizeof mLocalMatrix);
    std::memset(mPosition, 0, sizeof mPosition);
    std::memset(mRotation, 0, sizeof mRotation);
    std::memset(mScale, 0, sizeof mScale);
    mpMaterial = nullptr;
    mAnchor[0] = mAnchor[1] = 0.0f;
    mOffset[0] = mOffset[1] = 0.0f;
    mCameraOffset = 0.0f;
    mRenderFlags = 1u << kSegmentShift; // the loader sets the rest from the file
    for (int i = 0; i < 3; ++i) {
        mLightColour[i] = 1.0f;
        mLightVector[i] = 1.0f;
        mBeamTarget[i] = mBeamTargetTangent[i] = mBeamSourceTangent[i] = 0.0f;
        mLastPosition[i] = mLastSpawnPosition[i] = 0.0f;
    }
    mLightIntensity = 1.0f;
    mLightRadius = 1.0f;
    mLightValue = 0.1f;
    mLightFlags = 7;
    mbWaitingForStart = 1;
    mKillOnStop = 0;
    mStartDelay = 0.0f;
    mDuration = -1.0f;
    std::fill(std::begin(mTransformKernels), std::end(mTransformKernels), nullptr);
    std::fill(std::begin(mStageKernels), std::end(mStageKernels), nullptr);
    mpFirstSpawner = mpLastSpawner = nullptr;
    mSpawnerCount = 0;
    mpFirstAttractor = mpLastAttractor = nullptr;
    mAttractorCount = 0;
    mpCompiledBindings = nullptr;
    mbBindingsDirty = 0;
    mBindingCount = mBindingCapacity = 0;
    mpBindings = nullptr;
    mbFirstFrame = 1;
    mDistanceAlong = mDistanceAtLastSpawn = mSpeed = mNewestWidth = 0.0f;
    mAgeAtLastDeath = -1.0f;
    mpLightSlots = nullptr;
    mpNext = nullptr;
}

bool Emitter::finished(float instanceTime) const
{
    if (mbWaitingForStart)
        return false;
    return mDuration <= 0.0f || instanceTime - mStartDelay >= mDuration;
}

float Emitter::advanceClock(float instanceTime)
{
    if (mbWaitingForStart) {
        if (instanceTime >= mStartDelay)
            mbWaitingForStart = 0;
        return 0.0f;
    }
    return instanceTime - mStartDelay;
}

void Emitter::empty(ParticleStore& store)
{
    store.give(mParticles, mParticleCount);
    mParticleCount = 0;
    mbWaitingForStart = 1;
    mbFirstFrame = 1;
    mDistanceAlong = mDistanceAtLastSpawn = mSpeed = mNewestWidth = 0.0f;
    mAgeAtLastDeath = -1.0f;
}

void Emitter::bindParameter(EffectParameter* parameter)
{
    mbBindingsDirty = 1;
    if (mBindingCount == mBindingCapacity) {
        const uint32_t capacity = std::max(2 * mBindingCapacity, mBindingCount + 1);
        auto* grown = new EffectParameter*[capacity];
        if (mBindingCount)
            std::memcpy(grown, mpBindings, mBindingCount * sizeof *grown);
        delete[] mpBindings;
        mpBindings = grown;
        mBindingCapacity = capacity;
    }
    mpBindings[mBindingCount++] = parameter;
}

void Emitter::releaseBindings()
{
    delete[] mpBindings;
    mpBindings = nullptr;
    mBindingCount = mBindingCapacity = 0;
}

void Emitter::setBaseMatrix(const float matrix[16])
{
    std::memcpy(mLocalMatrix, matrix, sizeof mLocalMatrix);
    mbFirstFrame = 1;
}

} // namespace Kiv::Particles
