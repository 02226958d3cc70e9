#pragma once
// One playing copy of a compiled effect. The particle system takes the
// record from its pool, resets it and has the loader attach the effect's
// emitters and parameters; the owner then places it (the world transform,
// row-major with row vectors), plays, pauses, stops and kills it and feeds
// its named parameters, and the system updates it once a frame.
//
// The requested state is what the owner asks (0 idle, 1 playing, 2 frozen,
// 3 emission paused, 4 stopping, 5 finished); the effective state is what
// the last update made of it, and owners poll it for 5. Content may give an
// instance a 7-bit sort value; it is kept apart from the flag word.
#include "KivParticles/KernelTable.h"

#include <cstdint>

namespace Kiv::Particles {

struct CameraFrame;
struct EffectData;
struct Emitter;
struct ParticleVertex;
struct ParticleStore;
class ParticleSystem;

// What the owner asks of an instance.
enum class RequestedState : uint8_t {
    None = 0, // taken from the pool, not started
    Playing = 1,
    PausedHidden = 2, // frozen: nothing is updated
    Paused = 3,       // particles simulated, nothing emitted
    Stopping = 4,
    Killed = 5,
};

// What the last update made of the request.
enum class RunState : uint8_t {
    Idle = 0,
    Playing = 1,
    Frozen = 2,
    EmissionPaused = 3,
    Stopping = 4,
    Finished = 5,
};

struct EffectBounds {
    float mMinimum[3];
    float mMaximum[3];
};

// The colour (red in the lowest byte) with its alpha byte set from a value
// in 0..1 (held there; NaN gives 0).
uint32_t colourWithAlpha(uint32_t colour, float alpha);

// The hash a parameter name is known by (lookup2 of its bytes).
uint32_t parameterHash(const char* name);

// One named parameter of an instance (a pool record).
struct EffectParameter {
    static constexpr uint32_t kResetCode = 63;
    // Code bit 5 (bit 8 of the word): the value is not written to the
    // parameter block.
    static constexpr uint32_t kNotInBlock = 0x20;

    // Value zero, hash 0, count 0, code 63, no link.
    void reset();
    // From a 24-byte file record: the first n words for n = 1..4 (any other
    // n keeps the value zero and the count 0), the hash and the code's low
    // six bits.
    void setFromRecord(const uint8_t* record);
    // n = 1..4 components; the others become 0 and the count n. Other n do
    // nothing.
    void setValue(const float* values, uint32_t n);
    uint32_t count() const { return mCountAndCode & 7u; }
    uint32_t code() const { return (mCountAndCode >> 3) & 63u; }
    void setCountAndCode(uint32_t count, uint32_t code) { mCountAndCode = uint16_t((count & 7u) | (code & 63u) << 3); }

    float mValue[4];
    uint32_t mNameHash;
    uint16_t mCountAndCode;
    EffectParameter* mpNext;
};

class EffectInstance {
public:
    // Flag word.
    static constexpr uint32_t kCullingMask = 0x3u;
    static constexpr uint32_t kSerialShift = 2;
    static constexpr uint32_t kSerialMask = 0xffffu << kSerialShift;
    static constexpr uint32_t kInstantiated = 1u << 18;
    static constexpr uint32_t kReleaseRequested = 1u << 19;
    static constexpr uint32_t kCulled = 1u << 20;
    static constexpr uint32_t kFinishOnStop = 1u << 21;
    static constexpr uint32_t kNeverCull = 1u << 22;
    static constexpr uint32_t kRestartPending = 1u << 23;
    static constexpr uint32_t kComposeLocal = 1u << 24;
    static constexpr uint32_t kUnscaledDelta = 1u << 25;
    static constexpr uint32_t kMaxComponents = 4;
    static constexpr uint32_t kNameBytes = 128;

    // The 7-bit sort value content gave the instance (0 until given).
    uint32_t sortField() const { return mSortValue; }
    // Keeps the low 7 bits of `value`; the flag word is not touched.
    void setSortField(uint32_t value) { mSortValue = uint8_t(value & 0x7fu); }

    // Playing unless playing or finished; takes a new serial either way.
    void start();
    // 1, 2 and 3 become 4, or 5 with kFinishOnStop.
    void stop();
    void kill() { mState = uint32_t(RequestedState::Killed); }
    // Elapsed time and last step 0, playing, restart pending, a new serial.
    void restart();
    // Only from playing: frozen (hide) or emission paused.
    void pause(bool hide);
    // 2 and 3 become 1; the serial grows by 1 (16 bits) in every state.
    void resume();
    bool isActive() const { return mState == 1 || mState == 3 || mState == 4; }
    // End time = elapsed time + seconds.
    void setLifetime(float seconds) { mEndTime = mElapsedTime + seconds; }
    void setCulled(bool on) { mFlags = on ? mFlags | kCulled : mFlags & ~kCulled; }
    // Hands the instance back: the system destroys it at its next update,
    // and nothing may use it afterwards.
    void release();

    // The index of the named parameter in the list, or -1. A name only a
    // material of the instance declares is made (code 63) on first use.
    int32_t findParameter(const char* name);
    // Copies n (1..4) components of parameter `index`; -1, an index past
    // the list and other n do nothing.
    void getParameter(int32_t index, float* out, uint32_t n) const;
    // Sets n (1..4) components, zeroing the rest, count n, code kept.
    void setParameterValue(int32_t index, const float* values, uint32_t n);
    // The parameter of the name with its count; null when the instance has
    // none of that name or its count is 0.
    const float* parameterValue(const char* name, uint32_t* componentCount = nullptr) const;

    RequestedState requestedState() const { return RequestedState(mState); }
    RunState runState() const { return RunState(mEffectiveState); }
    bool isReleased() const { return (mFlags & kReleaseRequested) != 0; }
    bool isInstantiated() const { return (mFlags & kInstantiated) != 0; }
    bool isCulled() const { return (mFlags & kCulled) != 0; }
    uint32_t serial() const { return (mFlags & kSerialMask) >> kSerialShift; }
    uint32_t cullingMode() const { return mFlags & kCullingMask; }
    // The effect's name (cut at 127 bytes).
    const char* name() const { return mName; }
    float time() const { return mElapsedTime; }
    float lastStep() const { return mLastStep; }
    float getPendingTime() const { return mPendingTime; }
    const EffectBounds& bounds() const { return mBounds; }
    void getBounds(float* minimum, float* maximum) const;
    const float* localTransform() const { return mLocalTransform; }

    Emitter* firstEmitter() const { return mpFirstEmitter; }
    Emitter* nextEmitter(const Emitter* emitter) const;
    uint32_t emitterCount() const { return mEmitterCount; }
    EffectParameter* firstParameter() const { return mpFirstParameter; }
    EffectParameter* nextParameter(const EffectParameter* parameter) const { return parameter->mpNext; }
    uint32_t parameterCount() const { return mParameterCount; }

    // The reset values; the lists become empty.
    void reset();
    void addEmitter(Emitter* emitter);
    void addParameter(EffectParameter* parameter);
    // One frame: the nine steps (restart, pending time, culling, state,
    // parameter block, transform, emitters, end, bounds).
    void update(ParticleStore& store, float systemTime, float delta);
    // Writes the vertices of every emitter, in list order, one run after
    // the other from out on (ParticleVertices.h), and answers the output
    // after them. An instance whose world transform cannot be inverted
    // fills its runs with zeroed vertices.
    ParticleVertex* writeVertices(const ParticleStore& store, ParticleVertex* out, const CameraFrame& camera) const;
    // Composes the local transform from the constants or the kernels.
    void updateLocalTransform(const ParameterBlock* block, float systemTime, float time);

    uint32_t mEffectNameHash = 0;
    float mTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // world
    float mLocalTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float mPosition[3] = {0, 0, 0};
    float mRotation[3] = {0, 0, 0}; // degrees
    float mScale[3] = {1, 1, 1};
    EffectBounds mBounds{{3.4028235e38f, 3.4028235e38f, 3.4028235e38f}, {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f}};
    float mPendingTime = 0.0f;
    float mElapsedTime = 0.0f;
    float mLastStep = 0.0f;
    float mEndTime = -1.0f; // -1 no end; 0 when the emitters finish; else once elapsed exceeds it
    float mTimeScale = 1.0f;
    ParticleKernel mPositionKernel = nullptr;
    ParticleKernel mRotationKernel = nullptr;
    ParticleKernel mScaleKernel = nullptr;
    uint32_t mState = 0;
    uint32_t mEffectiveState = 0;
    uint32_t mFlags = kComposeLocal | 1u;
    Emitter* mpFirstEmitter = nullptr;
    Emitter* mpLastEmitter = nullptr;
    uint32_t mEmitterCount = 0;
    EffectParameter* mpFirstParameter = nullptr;
    EffectParameter* mpLastParameter = nullptr;
    uint32_t mParameterCount = 0;
    uint16_t mLightMask = 1;
    EffectInstance* mpSystemPrevious = nullptr;
    EffectInstance* mpSystemNext = nullptr;

private:
    friend class ParticleSystem;

    void takeSerial();
    void emptyEmitters(ParticleStore& store, bool killOnStopOnly);

    const EffectData* mpData = nullptr; // the cached effect it was made from
    uint8_t mSortValue = 0;
    char mName[kNameBytes] = {};
};

} // namespace Kiv::Particles
