#pragma once
// A source of movement targets, frame by frame: a point, a path through the
// navigation mesh, another actor, a line, a turn, a locator, a ballistic
// jump. Providers are constructed in place in their MovementTarget's storage
// and never allocated on their own; one that reports a status other than
// kProviderValid is destroyed by its holder.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Movement/TargetInfo.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Provider status values.
enum : uint32_t {
    kProviderValid = 0,    // continue
    kProviderFinished = 1,
    kProviderInvalid = 2,  // something it refers to died
};

// Provider flags (constant per kind); the controllers read bits 0 and 1.
enum : uint32_t {
    kProviderFlag0 = 0x1,
    kProviderFlag1 = 0x2,
    kProviderFlag2 = 0x4,
};

class TargetProvider {
public:
    virtual ~TargetProvider() = default;

    // Writes the current target into the record.
    virtual uint32_t getTarget(TargetInfo& target) = 0;
    // Advances by one world frame; may update the record.
    virtual uint32_t advance(TargetInfo& target) = 0;
    virtual uint32_t getFlags() const = 0;
    // Seconds left; -1 without a limit.
    virtual float getTimeLeft(const Kiv::Math::Vector3& current) = 0;
    virtual const Kiv::Math::Vector3* getGoal() = 0;
    virtual float getSpeed(const Kiv::Math::Vector3& current) = 0;
};

// A time limit counted down by the world frame's delta. A limit not above
// -0.5 means none (kept as -1).
class TimeLimit {
public:
    explicit TimeLimit(float seconds) : mTimeLeft(seconds > -0.5f ? seconds : -1.0f) {}

    bool isLimited() const { return mTimeLeft > -0.5f; }
    // With a limit: time left -= delta; once it is below one frame's delta
    // it becomes 0 and the answer is true (finished).
    bool countDown(float delta)
    {
        if (!isLimited())
            return false;
        mTimeLeft -= delta;
        if (mTimeLeft < delta) {
            mTimeLeft = 0.0f;
            return true;
        }
        return false;
    }
    float timeLeft() const { return mTimeLeft; }

private:
    float mTimeLeft;
};

} // namespace Kiv::Gameplay
