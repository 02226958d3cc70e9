#pragma once
// Target providers that need no navigation agent:
//   PointTargetProvider     a fixed point, optionally for a limited time
//   LineTargetProvider      a straight line from a start to a destination at
//                           a speed
//   ApproachActorTargetProvider  reaches another actor in a given time,
//                           following it while it moves
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Movement/TargetProvider.h"

namespace Kiv::Gameplay {

class CActor;

// Kind 0, flags 0. Facing the unit X axis; finishes only through its time
// limit (-1: none).
class PointTargetProvider : public TargetProvider {
public:
    PointTargetProvider(const Kiv::Math::Vector3& point, float timeLimit) : mPoint(point), mLimit(timeLimit) {}

    uint32_t getTarget(TargetInfo& target) override;
    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return 0; }
    float getTimeLeft(const Kiv::Math::Vector3& current) override;
    const Kiv::Math::Vector3* getGoal() override { return &mPoint; }
    float getSpeed(const Kiv::Math::Vector3& current) override;

private:
    Kiv::Math::Vector3 mPoint;
    TimeLimit mLimit;
};

// Kind 6, flags 7. Invalid for a speed not above 0. Faces the direction
// given, or (when it is shorter than FLT_EPSILON) the horizontal direction
// from the start to the destination; lands exactly on the destination.
class LineTargetProvider : public TargetProvider {
public:
    LineTargetProvider(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& destination,
                       const Kiv::Math::Vector3& direction, float speed)
        : mStart(start), mDestination(destination), mDirection(direction), mSpeed(speed)
    {
    }

    uint32_t getTarget(TargetInfo& target) override;
    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return kProviderFlag0 | kProviderFlag1 | kProviderFlag2; }
    // Remaining distance / speed; -1 for a speed not above 0.
    float getTimeLeft(const Kiv::Math::Vector3& current) override;
    const Kiv::Math::Vector3* getGoal() override { return &mDestination; }
    float getSpeed(const Kiv::Math::Vector3& current) override;

private:
    Kiv::Math::Vector3 mStart;
    Kiv::Math::Vector3 mDestination;
    Kiv::Math::Vector3 mDirection;
    float mSpeed;
};

// Kind 7, flags 6. Each frame the position closes the remaining gap to the
// actor in proportion to the time left, so it meets the actor exactly when
// the time runs out. An actor that dies leaves its last known position as
// the goal (actor id 0 from then on); invalid only when it is dead at the
// start.
class ApproachActorTargetProvider : public TargetProvider {
public:
    ApproachActorTargetProvider(const Kiv::Math::Vector3& start, CActor* actor, float time);

    uint32_t getTarget(TargetInfo& target) override;
    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return kProviderFlag1 | kProviderFlag2; }
    float getTimeLeft(const Kiv::Math::Vector3& current) override;
    const Kiv::Math::Vector3* getGoal() override { return &mLastKnown; }
    // Distance to the actor's last known position / max(time left, delta).
    float getSpeed(const Kiv::Math::Vector3& current) override;

private:
    Kiv::Math::Vector3 mStart;
    WeakHandle mActor;
    Kiv::Math::Vector3 mLastKnown;
    float mTimeLeft;
};

} // namespace Kiv::Gameplay
