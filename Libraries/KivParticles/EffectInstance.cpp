#include "KivParticles/EffectInstance.h"

#include "KivParticles/ParticleSystem.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivParticles/EffectFormat.h"

#include <cstring>

namespace Kiv::Particles {

uint32_t parameterHash(const char* name)
{
    return Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), EffectFormat::Parameter::kHashInitial);
}

uint32_t colourWithAlpha(uint32_t colour, float alpha)
{
    const float held = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f; // NaN fails both tests: 0
    return (colour & 0x00ffffffu) | uint32_t(held * 255.0f) << 24;
}

void EffectInstance::start()
{
    if (mRequested == RequestedState::Playing || mRequested >= RequestedState::Killed)
        return;
    mRequested = RequestedState::Playing;
    mbRegistered = true;
}

void EffectInstance::stop()
{
    if (mRequested >= RequestedState::Playing && mRequested <= RequestedState::Paused)
        mRequested = mbStopImmediately ? RequestedState::Killed : RequestedState::Stopping;
}

void EffectInstance::restart()
{
    mTime = 0.0f;
    mStartTime = 0.0f;
    mRequested = RequestedState::Playing;
    mRun = RunState::Idle;
    mbRegistered = true;
}

void EffectInstance::pause(bool hide)
{
    if (mRequested == RequestedState::Playing)
        mRequested = hide ? RequestedState::PausedHidden : RequestedState::Paused;
}

void EffectInstance::resume()
{
    if (mRequested == RequestedState::PausedHidden || mRequested == RequestedState::Paused)
        mRequested = RequestedState::Playing;
}

int32_t EffectInstance::findParameter(const char* name)
{
    if (!name)
        return -1;
    const uint32_t hash = parameterHash(name);
    for (size_t i = 0; i < mSlotHashes.size(); ++i)
        if (mSlotHashes[i] == hash)
            return int32_t(i);
    if (!mpData)
        return -1;
    for (uint32_t parameter : mpData->mParameterHashes)
        if (parameter == hash) {
            mSlotHashes.push_back(hash);
            mSlotValues.push_back(SlotValue{0, {0.0f, 0.0f, 0.0f, 0.0f}});
            return int32_t(mSlotHashes.size() - 1);
        }
    return -1;
}

void EffectInstance::setParameterValue(int32_t slot, const float* values, uint32_t componentCount)
{
    if (slot < 0 || size_t(slot) >= mSlotValues.size() || !values)
        return;
    SlotValue& target = mSlotValues[size_t(slot)];
    target.mCount = componentCount < kMaxComponents ? componentCount : kMaxComponents;
    std::memcpy(target.mValues, values, target.mCount * sizeof(float));
}

const float* EffectInstance::parameterValue(const char* name, uint32_t* componentCount) const
{
    if (!name)
        return nullptr;
    const uint32_t hash = parameterHash(name);
    for (size_t i = 0; i < mSlotHashes.size(); ++i)
        if (mSlotHashes[i] == hash && mSlotValues[i].mCount > 0) {
            if (componentCount)
                *componentCount = mSlotValues[i].mCount;
            return mSlotValues[i].mValues;
        }
    return nullptr;
}

void EffectInstance::clearSlots()
{
    mSlotHashes.clear();
    mSlotValues.clear();
}

void EffectInstance::reset(const EffectData* data, const char* name)
{
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(mTransform, kIdentity, sizeof mTransform);
    mTimeScale = 1.0f;
    mEndTime = -1.0f;
    mbStopImmediately = false;
    mFlags = 0;
    mSortValue = 0;
    mpData = data;
    mName = name ? name : "";
    clearSlots();
    mRequested = RequestedState::None;
    mRun = RunState::Idle;
    mTime = 0.0f;
    mStartTime = 0.0f;
    mBounds = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    mbRegistered = false;
    mbReleased.store(false, std::memory_order_relaxed);
}

void EffectInstance::advance(float delta)
{
    if (mRun != RunState::Finished) {
        switch (mRequested) {
        case RequestedState::Playing:
            if (!mbRegistered)
                break;
            mRun = RunState::Playing;
            mTime += delta * mTimeScale;
            if (mEndTime >= 0.0f && mTime >= mEndTime)
                mRun = RunState::Finished;
            break;
        case RequestedState::Stopping: // no particles are left to fade out
        case RequestedState::Killed:
            mRun = RunState::Finished;
            break;
        default: // paused: the clock holds
            break;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        mBounds.mMinimum[axis] = mTransform[12 + axis] - 0.5f;
        mBounds.mMaximum[axis] = mTransform[12 + axis] + 0.5f;
    }
}

} // namespace Kiv::Particles
