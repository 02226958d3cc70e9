/*
 * Runs one playing effect: the owner's calls only change the requested state, flags and parameter
 * values, and update() acts on them later. Each update settles a pending restart, gathers time
 * while culled, derives the effective state from the request, then steps the emitters with a
 * parameter block and the combined transform and measures their bounds. Emitters and parameters
 * hang on singly linked lists in the order they were added; a parameter's position there is both
 * its public index and its block slot. reset() has to come before the lists are filled.
 */
#include "KivParticles/EffectInstance.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Math/Matrix4.h"
#include "KivParticles/EffectFormat.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/LocalTransform.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"

#include <cstring>

namespace Kiv::Particles {

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kFloatMax = 3.4028235e38f;

// Written as a negated <= so that a NaN on an axis also fails. A box that is a single point
// passes, while the inverted start box, minimum above maximum, does not.
bool validBox(const EffectBounds& box)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(box.mMinimum[axis] <= box.mMaximum[axis]))
            return false;
    return true;
}
} // namespace

uint32_t colourWithAlpha(uint32_t colour, float alpha)
{
    const float held = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f; // NaN fails both tests: 0
    // The product is truncated, not rounded: alpha 0.5 gives 127.5, stored as 127 (0x7f), so
    // colour 0xff102030 becomes 0x7f102030.
    return (colour & 0x00ffffffu) | uint32_t(held * 255.0f) << 24;
}

uint32_t parameterHash(const char* name)
{
    return Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), EffectFormat::Parameter::kHashInitial);
}

void EffectParameter::reset()
{
    std::memset(mValue, 0, sizeof mValue);
    mNameHash = 0;
    setCountAndCode(0, kResetCode);
    mpNext = nullptr;
}

void EffectParameter::setFromRecord(const uint8_t* record)
{
    namespace P = EffectFormat::Parameter;
    const uint32_t n = EffectFormat::readU8(record, P::kCount);
    std::memset(mValue, 0, sizeof mValue);
    // A count outside 1 to 4 must not reach readFloats, since mValue has room for four floats.
    if (n >= 1 && n <= 4)
        EffectFormat::readFloats(record, P::kValue, mValue, n);
    mNameHash = EffectFormat::readU32(record, P::kNameHash);
    setCountAndCode(n >= 1 && n <= 4 ? n : 0, EffectFormat::readU8(record, P::kCode));
}

void EffectParameter::setValue(const float* values, uint32_t n)
{
    if (n < 1 || n > 4 || !values)
        return;
    for (uint32_t c = 0; c < 4; ++c)
        mValue[c] = c < n ? values[c] : 0.0f;
    // Count and code share one word, so the present code is passed back in to survive the new
    // count.
    setCountAndCode(n, code());
}

void EffectInstance::takeSerial()
{
    ParticleSystem* system = ParticleSystem::getInstance();
    const uint32_t serial = system ? system->nextSerial(this) : 0;
    // The mask after the shift keeps the low 16 bits of the serial and protects the neighbouring
    // flags: 0x12345 is stored as 0x2345. Without a particle system the serial is 0.
    mFlags = (mFlags & ~kSerialMask) | (serial << kSerialShift & kSerialMask);
}

void EffectInstance::start()
{
    // Elapsed time is left alone, so a paused or stopping instance plays on from where it was. A
    // finished one stays finished here; restart() is the way back to playing.
    if (mState != 1 && mState != 5)
        mState = 1;
    takeSerial();
}

void EffectInstance::stop()
{
    // State 4 lets living particles run out before the instance finishes; state 5 ends the
    // stepping of its emitters at the next update that is not culled.
    if (mState >= 1 && mState <= 3)
        mState = (mFlags & kFinishOnStop) ? 5 : 4;
}

void EffectInstance::restart()
{
    mElapsedTime = 0.0f;
    mLastStep = 0.0f;
    mState = 1;
    // Emptying the emitters needs the particle store, which is not at hand here, so the flag
    // leaves that work to the next update().
    mFlags |= kRestartPending;
    takeSerial();
}

void EffectInstance::pause(bool hide)
{
    if (mState == 1)
        mState = hide ? 2 : 3;
}

void EffectInstance::resume()
{
    if (mState == 2 || mState == 3)
        mState = 1;
    // Counts on from the instance's own serial without asking the system, and wraps from 0xffff to
    // 0 so that no carry reaches the flags above.
    const uint32_t next = (serial() + 1) & 0xffffu;
    mFlags = (mFlags & ~kSerialMask) | next << kSerialShift;
}

void EffectInstance::release() { mFlags |= kReleaseRequested; }

void EffectInstance::getBounds(float* minimum, float* maximum) const
{
    // After reset() and until an update accepts a box, the result is inverted, with each minimum
    // above its maximum, so test the order before using it as a volume.
    std::memcpy(minimum, mBounds.mMinimum, sizeof mBounds.mMinimum);
    std::memcpy(maximum, mBounds.mMaximum, sizeof mBounds.mMaximum);
}

Emitter* EffectInstance::nextEmitter(const Emitter* emitter) const { return emitter->mpNext; }

void EffectInstance::reset()
{
    mEffectNameHash = 0;
    std::memcpy(mTransform, kIdentity, sizeof mTransform);
    std::memcpy(mLocalTransform, kIdentity, sizeof mLocalTransform);
    for (int i = 0; i < 3; ++i) {
        mPosition[i] = mRotation[i] = 0.0f;
        mScale[i] = 1.0f;
        // The inverted box stands for no bounds yet: the first point merged into it replaces both
        // ends.
        mBounds.mMinimum[i] = kFloatMax;
        mBounds.mMaximum[i] = -kFloatMax;
    }
    mPendingTime = mElapsedTime = mLastStep = 0.0f;
    mEndTime = -1.0f;
    mTimeScale = 1.0f;
    mPositionKernel = mRotationKernel = mScaleKernel = nullptr;
    mState = mEffectiveState = 0;
    mFlags = kComposeLocal | 1u;
    // Only the links are dropped. The emitter and parameter records are not touched or handed
    // back, so whoever owns them must deal with them before this call.
    mpFirstEmitter = mpLastEmitter = nullptr;
    mEmitterCount = 0;
    mpFirstParameter = mpLastParameter = nullptr;
    mParameterCount = 0;
    mLightMask = 1;
    mpSystemPrevious = mpSystemNext = nullptr;
    mpData = nullptr;
    mSortValue = 0;
    mName[0] = '\0';
}

void EffectInstance::addEmitter(Emitter* emitter)
{
    // The link is overwritten, so the emitter must not be in another list at the time.
    emitter->mpNext = nullptr;
    if (mpLastEmitter)
        mpLastEmitter->mpNext = emitter;
    else
        mpFirstEmitter = emitter;
    mpLastEmitter = emitter;
    ++mEmitterCount;
}

void EffectInstance::addParameter(EffectParameter* parameter)
{
    parameter->mpNext = nullptr;
    if (mpLastParameter)
        mpLastParameter->mpNext = parameter;
    else
        mpFirstParameter = parameter;
    // Appending keeps the indices already handed out by findParameter() valid; inserting earlier
    // would shift them and the block slots.
    mpLastParameter = parameter;
    ++mParameterCount;
}

int32_t EffectInstance::findParameter(const char* name)
{
    if (!name)
        return -1;
    const uint32_t hash = parameterHash(name);
    int32_t index = 0;
    // Names are compared by hash alone, so the first record with an equal hash wins.
    for (EffectParameter* parameter = mpFirstParameter; parameter; parameter = parameter->mpNext, ++index)
        if (parameter->mNameHash == hash)
            return index;
    ParticleSystem* system = ParticleSystem::getInstance();
    if (!system || !system->owns(this))
        return -1;
    return system->bindMaterialParameter(this, hash);
}

void EffectInstance::getParameter(int32_t index, float* out, uint32_t n) const
{
    if (index < 0 || n < 1 || n > 4 || !out)
        return;
    const EffectParameter* parameter = mpFirstParameter;
    for (int32_t i = 0; parameter && i < index; ++i)
        parameter = parameter->mpNext;
    // Components past the parameter's count read as 0, because its setters clear them. With an
    // index past the list, out keeps its old contents.
    if (parameter)
        std::memcpy(out, parameter->mValue, n * sizeof(float));
}

void EffectInstance::setParameterValue(int32_t index, const float* values, uint32_t n)
{
    if (index < 0 || n < 1 || n > 4 || !values)
        return;
    EffectParameter* parameter = mpFirstParameter;
    for (int32_t i = 0; parameter && i < index; ++i)
        parameter = parameter->mpNext;
    if (parameter)
        parameter->setValue(values, n);
}

const float* EffectInstance::parameterValue(const char* name, uint32_t* componentCount) const
{
    if (!name)
        return nullptr;
    const uint32_t hash = parameterHash(name);
    for (const EffectParameter* parameter = mpFirstParameter; parameter; parameter = parameter->mpNext)
        if (parameter->mNameHash == hash && parameter->count() > 0) {
            if (componentCount)
                *componentCount = parameter->count();
            return parameter->mValue;
        }
    return nullptr;
}

void EffectInstance::emptyEmitters(ParticleStore& store, bool killOnStopOnly)
{
    for (Emitter* emitter = mpFirstEmitter; emitter; emitter = emitter->mpNext)
        if (!killOnStopOnly || emitter->mKillOnStop)
            emitter->empty(store);
}

void EffectInstance::updateLocalTransform(const ParameterBlock* block, float systemTime, float time)
{
    // The order position, rotation, scale has to match the three constants passed after it.
    const ParticleKernel kernels[3] = {mPositionKernel, mRotationKernel, mScaleKernel};
    composeAnimatedTransform(mLocalTransform, kernels, mPosition, mRotation, mScale, block, systemTime, time);
}

void EffectInstance::update(ParticleStore& store, float systemTime, float delta)
{
    // 1-2: the step; a restart empties the emitters even while culled.
    float step = mTimeScale * delta;
    if (mFlags & kRestartPending) {
        emptyEmitters(store, false);
        mElapsedTime = 0.0f;
        mEffectiveState = 0;
        mFlags &= ~kRestartPending;
    }
    // 3-4: a culled instance only gathers its time.
    mLastStep = step;
    // lastStep() reports this frame alone, while the emitters also get the gathered time: with
    // time scale 0.5, delta 0.04 and 0.06 pending, the last step is 0.02 and the emitters advance
    // by 0.08.
    step += mPendingTime;
    if (mFlags & kCulled) {
        mPendingTime = step;
        return;
    }
    // 5-6: the effective state from the request.
    mPendingTime = 0.0f;
    const uint32_t previous = mEffectiveState;
    const uint32_t requested = mState;
    // True for the one update that first sees the stop after playing, so kill-on-stop emitters are
    // emptied once.
    const bool justStopped = previous == 1 && requested == 4;
    const uint32_t ending = (mFlags & kFinishOnStop) ? 5 : 4;
    uint32_t effective = requested;
    if (requested == 1) {
        // Zero means the emitters decide, a positive value is a limit on elapsed time, and a
        // negative one never ends. An instance without emitters counts as finished at once in the
        // first case.
        if (mEndTime != 0.0f) {
            if (mEndTime > 0.0f && mElapsedTime > mEndTime)
                effective = ending;
        } else {
            bool allFinished = true;
            for (Emitter* emitter = mpFirstEmitter; emitter && allFinished; emitter = emitter->mpNext)
                allFinished = emitter->finished(mElapsedTime);
            if (allFinished)
                effective = ending;
        }
    }
    // 7: parameters, transform and emitters.
    Kiv::Math::Matrix4 instanceWorld;
    std::memcpy(instanceWorld.m, mTransform, sizeof instanceWorld.m);
    if (effective == 1 || effective == 3 || effective == 4) {
        ParameterBlock block;
        ParameterBlock::clear(&block);
        uint32_t slot = 0;
        // The slot advances for skipped parameters too, so the kernels find each value at its list
        // index. Parameters beyond the block's slots are left out.
        for (EffectParameter* parameter = mpFirstParameter; parameter && slot < ParameterBlock::kSlotCount;
             parameter = parameter->mpNext, ++slot)
            if (!(parameter->code() & EffectParameter::kNotInBlock) && parameter->count() > 0)
                ParameterBlock::set(slot, parameter->mValue, parameter->count(), &block);
        if (justStopped)
            emptyEmitters(store, true);
        // A transform made of constants is composed once and the flag cleared; with a kernel it is
        // composed on each pass. Code that changes the position, rotation or scale constants later
        // has to set the flag again.
        if (mFlags & kComposeLocal) {
            updateLocalTransform(&block, systemTime, mElapsedTime);
            if (mPositionKernel || mRotationKernel || mScaleKernel)
                mFlags |= kComposeLocal;
            else
                mFlags &= ~kComposeLocal;
        }
        Kiv::Math::Matrix4 local, world;
        std::memcpy(local.m, mLocalTransform, sizeof local.m);
        std::memcpy(world.m, mTransform, sizeof world.m);
        // With row vectors the local transform comes first and the world transform second;
        // swapping them would apply the placement before the local offset.
        Kiv::Math::Matrix4::multiply(instanceWorld, local, world);
        for (Emitter* emitter = mpFirstEmitter; emitter; emitter = emitter->mpNext)
            emitter->step(store, effective == 1, *this, &block, instanceWorld.m, systemTime, mElapsedTime, step);
        // Advanced after the emitters ran, so they and the kernels see the time at the start of
        // the step.
        mElapsedTime += step;
        // Checked after stepping, so an instance whose last particle died in this update is
        // reported finished without waiting a frame.
        if (effective == 4) {
            bool holdsParticles = false;
            for (Emitter* emitter = mpFirstEmitter; emitter && !holdsParticles; emitter = emitter->mpNext)
                holdsParticles = emitter->mParticleCount > 0;
            if (!holdsParticles)
                effective = 5;
        }
    }
    // 8: the bounds of the particles, kept when no emitter holds any.
    if (requested == 1 || requested == 3 || requested == 4) {
        EffectBounds box{{kFloatMax, kFloatMax, kFloatMax}, {-kFloatMax, -kFloatMax, -kFloatMax}};
        for (Emitter* emitter = mpFirstEmitter; emitter; emitter = emitter->mpNext)
            emitter->addBounds(store, instanceWorld.m, box);
        if (validBox(box))
            mBounds = box;
    }
    // 9.
    mEffectiveState = effective;
}

} // namespace Kiv::Particles
