#pragma once
// A node action: a small object that changes a node over time, run by the
// node's action chain (or by a container action). Every action lives in one
// 64-byte slot of the action pool; chains are linked through the 16-bit pool
// index of the following action, never by pointers. Frame thread only.
#include <cstdint>

namespace Kiv::Composite {

class Node;

// An easing function in the classic form easing(t, begin, change, duration);
// actions call it as easing(progress, 0, 1, 1). Null means linear.
using Easing = float (*)(float t, float begin, float change, float duration);

// The pool index that names no action.
constexpr uint16_t kNoActionIndex = 0xFFFF;

// One step of a chain: whether the action had finished before its update,
// and whether it has after it.
struct ActionStep {
    bool mbWasFinished;
    bool mbFinished;
};

class Action {
public:
    // Run by the pool before the slot is recycled.
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // The base answers finished: an action without a duration.
    virtual bool isFinished() const { return true; }
    virtual void update(Node* node, float dt)
    {
        (void)node;
        (void)dt;
    }
    // Makes the action run again from its start.
    virtual void reset() {}
    // The following action of the chain, or null.
    virtual Action* getNext() const;
    // The tag every action class answers.
    virtual const void* getTypeTag() const;
    // isFinished, update, isFinished in one call, what chains and sequences
    // run each frame. A class may answer it without the calls, but always
    // as they would.
    virtual ActionStep step(Node* node, float dt)
    {
        const bool wasFinished = isFinished();
        update(node, dt);
        return {wasFinished, isFinished()};
    }

    // Stores next's pool index (none for null, or for an action outside the
    // pool).
    void setNext(Action* next);
    uint16_t getNextIndex() const { return mNext; }

    // Returns the action to the pool: its next becomes none, its destructor
    // runs and its slot goes to the tail of the free list. Null does nothing.
    static void release(Action* action);
    // Releases the action and every one that follows it in its chain.
    static void releaseChain(Action* first);

protected:
    Action() = default;

private:
    uint16_t mNext = kNoActionIndex;
};

// Actions with a duration: elapsed advances by dt, clamped to the duration.
class TimedAction : public Action {
public:
    bool isFinished() const override { return mElapsed == mDuration; }
    void update(Node* node, float dt) override
    {
        (void)node;
        // A negative dt does not run time backwards.
        const float elapsed = mElapsed + (dt > 0.0f ? dt : 0.0f);
        mElapsed = elapsed < mDuration ? elapsed : mDuration;
    }
    void reset() override { mElapsed = 0.0f; }
    // Reads the finished test above in place. A class that answers
    // isFinished otherwise overrides step too (the pool checks this when it
    // builds one).
    ActionStep step(Node* node, float dt) override
    {
        const bool wasFinished = mElapsed == mDuration;
        update(node, dt);
        return {wasFinished, mElapsed == mDuration};
    }

    // Negative durations are taken as 0.
    void setDuration(float seconds);
    float getDuration() const { return mDuration; }
    void setEasing(Easing easing) { mpEasing = easing; }
    float getElapsed() const { return mElapsed; }

protected:
    TimedAction() = default;
    TimedAction(Easing easing, float seconds);
    // step for a class T that keeps the finished test above, calling T's
    // own update directly (so that it can be inlined where T's update is
    // defined): a chain step then costs one call.
    template <class T>
    static ActionStep stepAs(T& action, Node* node, float dt)
    {
        const bool wasFinished = action.mElapsed == action.mDuration;
        action.T::update(node, dt);
        return {wasFinished, action.mElapsed == action.mDuration};
    }
    // elapsed / duration (1 for a zero duration), passed through the easing.
    float easedProgress() const
    {
        const float t = progress();
        return mpEasing ? mpEasing(t, 0.0f, 1.0f, 1.0f) : t;
    }
    // elapsed / duration, 1 for a zero duration.
    float progress() const { return mDuration > 0.0f ? mElapsed / mDuration : 1.0f; }

    float mDuration = 0.0f;
    Easing mpEasing = nullptr;
    float mElapsed = 0.0f;
};

} // namespace Kiv::Composite
