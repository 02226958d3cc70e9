#pragma once
// Target providers that steer through the mover's navigation agent: the
// agent is placed at a start position (own position set, facing reset to
// the actor's forward, pending path request dropped), given a destination
// and updated once per frame; the record reports the agent's position and
// facing. A provider whose agent has died is invalid.
//   NavigateTargetProvider       a path to a destination
//   TimedNavigateTargetProvider  the same with a time limit
//   ActorRelativeTargetProvider  a path to another actor, re-aimed each frame
//   TurnTargetProvider           stands and turns to a direction
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Movement/TargetProvider.h"

namespace Kiv::Gameplay {

class CActor;
class CNavAgent;

// What the agent kinds share: the agent's handle, the last goal handed out
// and the reporting.
class AgentTargetProvider : public TargetProvider {
public:
    explicit AgentTargetProvider(CNavAgent* agent);

    // The last point of the agent's path.
    const Kiv::Math::Vector3* getGoal() override;
    // The agent's speed while it follows its path, else 0.
    float getSpeed(const Kiv::Math::Vector3& current) override;

protected:
    // The live agent; a dead one clears the handle.
    CNavAgent* agent();
    // Position and facing of the agent, the kind, the actor id.
    static void report(CNavAgent* agent, TargetInfo& target, uint32_t kind, uint64_t actorId);
    static bool isFollowing(const CNavAgent* agent);

    WeakHandle mAgent;
    Kiv::Math::Vector3 mGoal = Kiv::Math::Vector3::kZero;
};

// Kind 3, flags 1; no time limit. Each frame's step is clipped against the
// blocker zones with a margin of 0.5; finished once the agent stops
// following its path.
class NavigateTargetProvider : public AgentTargetProvider {
public:
    NavigateTargetProvider(CNavAgent* agent, const Kiv::Math::Vector3& start,
                           const Kiv::Math::Vector3& destination);

    uint32_t getTarget(TargetInfo& target) override;
    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return kProviderFlag0; }
    float getTimeLeft(const Kiv::Math::Vector3&) override { return -1.0f; }

protected:
    // Steps the agent for the frame and reports; clip: against blocker zones.
    uint32_t step(TargetInfo& target, bool clip);

    Kiv::Math::Vector3 mStart;
    Kiv::Math::Vector3 mDestination;
};

// Kind 3, flags 7; the time limit first, then the step without clipping.
class TimedNavigateTargetProvider : public NavigateTargetProvider {
public:
    TimedNavigateTargetProvider(CNavAgent* agent, const Kiv::Math::Vector3& start,
                                const Kiv::Math::Vector3& destination, float timeLimit);

    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return kProviderFlag0 | kProviderFlag1 | kProviderFlag2; }
    float getTimeLeft(const Kiv::Math::Vector3&) override { return mLimit.timeLeft(); }

private:
    TimeLimit mLimit;
};

// Kind 4, flags 7. Invalid when the other actor is dead at the start; with
// the clip flag the first destination is clipped against the blocker zones
// (margin 0.35) and a failed clip is invalid. Later the agent follows the
// actor's current position; once the actor dies it keeps going to the last
// destination and the record's actor id becomes 0.
class ActorRelativeTargetProvider : public AgentTargetProvider {
public:
    ActorRelativeTargetProvider(CNavAgent* agent, const Kiv::Math::Vector3& start, CActor* other, bool clip,
                                float timeLimit);

    uint32_t getTarget(TargetInfo& target) override;
    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return kProviderFlag0 | kProviderFlag1 | kProviderFlag2; }
    float getTimeLeft(const Kiv::Math::Vector3&) override { return mLimit.timeLeft(); }

private:
    Kiv::Math::Vector3 mStart;
    WeakHandle mOther;
    uint8_t mbClip;
    TimeLimit mLimit;
};

// Kind 5, flags 0. The agent stands at the position and turns to the
// direction (normalised; (1, 0, 0) when too short), at once with the
// immediate flag; finished once it neither follows a path nor still turns.
class TurnTargetProvider : public AgentTargetProvider {
public:
    TurnTargetProvider(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& direction, CNavAgent* agent,
                       bool immediate);

    uint32_t getTarget(TargetInfo& target) override;
    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return 0; }
    float getTimeLeft(const Kiv::Math::Vector3&) override { return -1.0f; }

private:
    uint32_t status(const CNavAgent* agent) const;

    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mDirection;
    uint8_t mbImmediate;
};

} // namespace Kiv::Gameplay
