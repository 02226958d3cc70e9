/*
 * Wraps one child and changes its result or limits how often it is ticked. The simple decorators
 * map the returned status, while the timed ones compare a clock with a stored time and answer
 * without touching the child during the wait. Throttle and cooldown share the world-time delay of
 * WorldDelayNode; the other two timed nodes measure real seconds since their own creation.
 */
#include "KivGameplay/Common/Behavior/DecoratorNodes.h"

#include "KivBase/Math/HalfFloat.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/WorldFrame.h"

#include <algorithm>
#include <cstdlib>

namespace Kiv::Gameplay {

namespace {

constexpr float kRandScale = 4.6566128730773926e-10f; // 2^-31

// A missing child counts as Failure, so an empty succeeder or inverter answers Success.
BehaviorStatus tickFirstChild(BehaviorTreeNode* child, BehaviorTreeContext& context,
                              BehaviorTreeNode*& runningLeaf)
{
    return child ? child->tick(context, runningLeaf) : BehaviorStatus::Failure;
}

double secondsSince(uint64_t ticks)
{
    uint64_t now = 0;
    Kiv::Base::highResTicks(now);
    return Kiv::Base::ticksToSeconds(now - ticks);
}

uint64_t ticksNow()
{
    uint64_t now = 0;
    Kiv::Base::highResTicks(now);
    return now;
}

} // namespace

BehaviorStatus SucceederNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    const BehaviorStatus status = tickFirstChild(mpFirstChild, context, runningLeaf);
    return status == BehaviorStatus::Failure ? BehaviorStatus::Success : status;
}

BehaviorStatus InverterNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    switch (tickFirstChild(mpFirstChild, context, runningLeaf)) {
    case BehaviorStatus::Success:
        return BehaviorStatus::Failure;
    case BehaviorStatus::Failure:
        return BehaviorStatus::Success;
    default:
        return BehaviorStatus::None;
    }
}

BehaviorStatus FailerNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    // The child is ticked for its effects only; even Running is replaced by Failure.
    tickFirstChild(mpFirstChild, context, runningLeaf);
    return BehaviorStatus::Failure;
}

WorldDelayNode* WorldDelayNode::setDelay(bool gateOnSuccess, float minimum, float maximum)
{
    // With a world time of 0 or more, -1 lets the first update through without a wait.
    mReadyTime = -1.0f;
    // Half floats round the delays: above 2048 not every whole second can be represented, and the
    // largest finite value is 65504.
    mMinDelay = Kiv::Base::halfFromFloat(minimum);
    mMaxDelay = Kiv::Base::halfFromFloat(maximum);
    mbGateOnSuccess = gateOnSuccess ? 1 : 0;
    return this;
}

float WorldDelayNode::drawDelay() const
{
    const float minimum = Kiv::Base::halfToFloat(mMinDelay);
    // A maximum below the minimum is raised to it, so 5 and 3 always give 5. With 2 and 6, a draw
    // of 2^30 scales to 0.5 and gives 4.
    const float maximum = std::max(minimum, Kiv::Base::halfToFloat(mMaxDelay));
    const float r = static_cast<float>(Kiv::Base::drawRandom()) * kRandScale;
    return minimum + r * (maximum - minimum);
}

void WorldDelayNode::restart(float now) { mReadyTime = now + drawDelay(); }

BehaviorStatus ThrottleNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    const float now = getWorldTime();
    if (now < mReadyTime) {
        // During the wait the child is not ticked. Without the gate the answer is Success whatever
        // the child last returned; with it, the outcome of the last run is repeated.
        if (!mbGateOnSuccess)
            return BehaviorStatus::Success;
        return mbLastRunSucceeded ? BehaviorStatus::Success : BehaviorStatus::Failure;
    }
    mbLastRunSucceeded = 0;
    const BehaviorStatus status = tickFirstChild(mpFirstChild, context, runningLeaf);
    if (!mbGateOnSuccess) {
        // Without the gate any status starts the wait, Running included. It counts from the time
        // read before the child ran: at 10 with a delay of 3, the child is next ticked at 13.
        restart(now);
        return status;
    }
    if (status != BehaviorStatus::Success)
        return status;
    restart(now);
    mbLastRunSucceeded = 1;
    return BehaviorStatus::Success;
}

BehaviorStatus CooldownNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    const float now = getWorldTime();
    if (now < mReadyTime)
        return BehaviorStatus::Failure;
    const BehaviorStatus status = tickFirstChild(mpFirstChild, context, runningLeaf);
    // With the gate, a child that fails or is still running may be ticked again at the next
    // update, since only Success starts the cooldown.
    if (!mbGateOnSuccess || status == BehaviorStatus::Success)
        restart(now);
    return status;
}

RealTimeCooldownNode::RealTimeCooldownNode() : mCreationTicks(ticksNow()) {}

float RealTimeCooldownNode::currentDuration() { return mCurrentDuration; }

void RealTimeCooldownNode::drawDuration()
{
    mCurrentDuration =
        mMinDuration + static_cast<float>(Kiv::Base::drawRandom()) * (mMaxDuration - mMinDuration) * kRandScale;
}

RealTimeCooldownNode* RealTimeCooldownNode::setDuration(float minimum, float maximum)
{
    mMinDuration = minimum;
    mMaxDuration = maximum;
    drawDuration();
    return this;
}

BehaviorStatus RealTimeCooldownNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    const double now = secondsSince(mCreationTicks);
    // An mLastSuccess of 0 means that no wait is active. After a success at 12 seconds with a
    // duration of 5, updates answer Success without the child until 17.
    if (mLastSuccess > 0.0 && now - mLastSuccess < static_cast<double>(currentDuration()))
        return BehaviorStatus::Success;
    // Cleared before the child runs, so a result other than Success leaves no wait behind.
    mLastSuccess = 0.0;
    const BehaviorStatus status = tickFirstChild(mpFirstChild, context, runningLeaf);
    if (status != BehaviorStatus::Success)
        return status;
    mLastSuccess = now;
    // Each success draws a new length for the wait that follows it.
    drawDuration();
    return BehaviorStatus::Success;
}

MinIntervalNode::MinIntervalNode() : mCreationTicks(ticksNow()) {}

MinIntervalNode* MinIntervalNode::setInterval(bool flag, float minimum, float maximum)
{
    mMinInterval = minimum;
    mMaxInterval = maximum;
    // Drawn once here and kept for all later waits, unlike the duration of RealTimeCooldownNode.
    mInterval = minimum + static_cast<float>(Kiv::Base::drawRandom()) * (maximum - minimum) * kRandScale;
    mbFlag = flag ? 1 : 0;
    return this;
}

BehaviorStatus MinIntervalNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    const double now = secondsSince(mCreationTicks);
    if (now - mLastRun < static_cast<double>(mInterval))
        return BehaviorStatus::Failure;
    const BehaviorStatus status = tickFirstChild(mpFirstChild, context, runningLeaf);
    // Running starts the interval as well, so a running child is held back too. With an interval
    // of 2 and a run at 5, updates before 7 answer Failure.
    if (status == BehaviorStatus::Success || status == BehaviorStatus::Running)
        mLastRun = now;
    return status;
}

BehaviorStatus OnceNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    if (mbDone)
        return BehaviorStatus::Failure;
    const BehaviorStatus status = tickFirstChild(mpFirstChild, context, runningLeaf);
    // Only Success closes the node for good; after Failure or Running the child is ticked again
    // next time.
    if (status == BehaviorStatus::Success)
        mbDone = 1;
    return status;
}

} // namespace Kiv::Gameplay
