/*
 * Resolves chain links through ActionPool from a 16-bit index and hands released actions back to
 * it, and keeps a timed action's elapsed time within its duration.
 */
#include "KivComposite/Actions/Action.h"

#include "KivComposite/Actions/ActionPool.h"

#include <algorithm>

namespace Kiv::Composite {

namespace {

const char kActionTag = 0;

} // namespace

Action* Action::getNext() const { return ActionPool::at(mNext); }

const void* Action::getTypeTag() const { return &kActionTag; }

void Action::setNext(Action* next) { mNext = ActionPool::indexOf(next); }

void Action::release(Action* action)
{
    if (!action)
        return;
    action->mNext = kNoActionIndex;
    ActionPool::recycle(action);
}

void Action::releaseChain(Action* first)
{
    while (first) {
        // Read the link before the release, which clears it.
        Action* next = first->getNext();
        release(first);
        first = next;
    }
}

TimedAction::TimedAction(Easing easing, float seconds) : mpEasing(easing) { setDuration(seconds); }

void TimedAction::setDuration(float seconds)
{
    mDuration = seconds > 0.0f ? seconds : 0.0f;
    // Cutting 5 seconds to 2 with 3 elapsed sets elapsed to 2, so the exact equality test in
    // isFinished holds.
    mElapsed = std::min(mElapsed, mDuration);
}


} // namespace Kiv::Composite
