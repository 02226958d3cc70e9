#pragma once
// The timeline elements that shape the flow of time: a wait (AB_Time), a call
// (AB_Callback), the end mark of length estimates (AB_EstimateStop) and a
// wait for a condition or for the owner's move to end (AB_DelayUntil).
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/ValueSource.h"

namespace Kiv::Gameplay {

// Waits for the duration, evaluated anew at every call (a randomised one
// draws each time). The first frame of the wait does not count towards it.
class AB_Time : public TimelineElement {
public:
    explicit AB_Time(const ValueSource& duration) : mDuration(duration) {}

    void restart(TimelineContext& context) override;
    bool isFinished(TimelineContext& context) override;
    void update(TimelineContext& context) override;
    float timeToConsume(TimelineContext& context) override;
    void estimate(TimelineContext& context, bool& stop, float& seconds) override;

    ValueSource mDuration;
    float mElapsed = 0.0f;
    bool mbFirstUpdatePending = false;
};

// Calls the function with the context; finished at once, takes no time.
class AB_Callback : public TimelineElement {
public:
    using Function = void (*)(TimelineContext& context);

    explicit AB_Callback(Function function) : mpfnCallback(function) {}

    void update(TimelineContext& context) override;

    Function mpfnCallback;
};

// Does nothing; estimates of the timeline's length end here.
class AB_EstimateStop : public TimelineElement {
public:
    void update(TimelineContext& context) override;
    void estimate(TimelineContext& context, bool& stop, float& seconds) override;
};

// Waits until the time limit (when set) runs out, or else until the
// predicate holds (without one: at once), or (waiting for movement) until the
// owner's move has ended: once a move was seen, or after 0.5 s without one,
// the wait is over as soon as the owner's movement controller has no active
// move. Unlike AB_Time, the first frame counts.
class AB_DelayUntil : public TimelineElement {
public:
    using Predicate = bool (*)(TimelineContext& context);

    AB_DelayUntil(bool waitForMovement, Predicate predicate, const TypedValue32& timeLimit)
        : mbWaitForMovement(waitForMovement), mpfnPredicate(predicate), mTimeLimit(timeLimit)
    {
    }

    void restart(TimelineContext& context) override;
    bool isFinished(TimelineContext& context) override;
    void update(TimelineContext& context) override;

    float mElapsed = 0.0f;
    bool mbWaitForMovement;
    Predicate mpfnPredicate;
    TypedValue32 mTimeLimit; // kind 0: none
    bool mbMovementSeen = false;
};

} // namespace Kiv::Gameplay
