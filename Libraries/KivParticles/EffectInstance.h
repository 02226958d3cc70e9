#pragma once
// One playing use of a registered effect: what its owner asks of it (the
// requested state), what the particle system makes of that (the run state),
// where it stands (a 4x4 transform the placement writes whole), its own
// clock with a time scale, a start and an end time, and the values of the
// effect parameters its owner feeds by slot. Instances come from the
// particle system's pool (ParticleSystem::getEffect) and go back to it after
// release. Content may give an instance a 7-bit sort value; it is kept
// apart from the flag word, whose bits are the system's own (never cull,
// restart pending, ...), so a sort value can never set one of them. No
// particles are simulated here: the bounds are a unit box at the
// translation.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Particles {

struct EffectData;

// What the owner asks of an instance.
enum class RequestedState : uint8_t {
    None = 0, // taken from the pool, not started
    Playing = 1,
    PausedHidden = 2,
    Paused = 3,
    Stopping = 4,
    Killed = 5,
};

// What the particle system reports.
enum class RunState : uint8_t {
    Idle = 0,
    Playing = 1,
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

class EffectInstance {
public:
    static constexpr uint32_t kMaxComponents = 4;

    // The 7-bit sort value content gave the instance (0 until given).
    uint32_t sortField() const { return mSortValue; }
    // Keeps the low 7 bits of `value`; the flag word is not touched.
    void setSortField(uint32_t value) { mSortValue = uint8_t(value & 0x7fu); }

    // Playing, unless it already plays or was killed; the system advances
    // it from its next update.
    void start();
    // Requested states 1 to 3 become 4, or 5 with the immediate-stop flag.
    void stop();
    void kill() { mRequested = RequestedState::Killed; }
    // The clock and the start time back to 0, playing, advanced again.
    void restart();
    // From playing to paused, hidden (hide) or shown.
    void pause(bool hide);
    // Paused (either way) back to playing.
    void resume();
    // End time = start time + seconds.
    void setLifetime(float seconds) { mEndTime = mStartTime + seconds; }
    // Hands the instance back: the system returns it to the pool at its next
    // update, and nothing may use it afterwards.
    void release() { mbReleased.store(true, std::memory_order_release); }

    // The slot of the named parameter, made on first use; -1 when the
    // effect has no such parameter.
    int32_t findParameter(const char* name);
    // Writes up to four components into the slot; -1 and unknown slots do
    // nothing.
    void setParameterValue(int32_t slot, const float* values, uint32_t componentCount);
    // The values last written under the parameter name, with their count;
    // null when the slot was never written.
    const float* parameterValue(const char* name, uint32_t* componentCount = nullptr) const;

    RequestedState requestedState() const { return mRequested; }
    RunState runState() const { return mRun; }
    bool isReleased() const { return mbReleased.load(std::memory_order_acquire); }
    // The registered effect's name.
    const std::string& name() const { return mName; }
    float time() const { return mTime; }
    float startTime() const { return mStartTime; }
    const EffectBounds& bounds() const { return mBounds; }

    float mTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float mTimeScale = 1.0f;
    float mEndTime = -1.0f; // on the instance's clock; -1 no end
    bool mbStopImmediately = false;
    uint32_t mFlags = 0;

private:
    uint8_t mSortValue = 0;

    friend class ParticleSystem;

    // A slot's values; the names lie apart, so the values written every
    // frame sit together.
    struct SlotValue {
        uint32_t mCount; // components written; 0 until written
        float mValues[kMaxComponents];
    };

    // Back to the state of an instance fresh from the pool, for the effect.
    void reset(const EffectData* data, const char* name);
    void clearSlots();
    // One update of the system: the clock, the run state and the bounds. A
    // stop or kill finishes the instance even when it was never started.
    void advance(float delta);

    const EffectData* mpData = nullptr; // null for an effect not registered
    std::string mName;
    std::vector<uint32_t> mSlotHashes;   // by slot: the names' hashes
    std::vector<SlotValue> mSlotValues;  // by slot
    RequestedState mRequested = RequestedState::None;
    RunState mRun = RunState::Idle;
    float mTime = 0.0f;
    float mStartTime = 0.0f;
    EffectBounds mBounds{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    bool mbRegistered = false;
    bool mbTaken = false;
    std::atomic<bool> mbReleased{false};
};

} // namespace Kiv::Particles
