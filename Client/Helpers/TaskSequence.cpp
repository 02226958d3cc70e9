/*
 * Lets the steps' own reports drive the sequence: start() runs the first step, and an accepted
 * success moves mCurrent on and starts the next step from inside that report. Both report paths
 * pass isCurrent() before they change any state.
 */
#include "Client/Helpers/TaskSequence.h"

#include <utility>

namespace Kiv::Solvane {

void TaskSequence::Step::succeeded()
{
    if (mpSequence)
        mpSequence->stepSucceeded(this);
}

void TaskSequence::Step::failed(const char* name, uint32_t code)
{
    if (mpSequence)
        mpSequence->stepFailed(this, name, code);
}

TaskSequence::TaskSequence(const CompletionCallback& onComplete, const FailureCallback& onFailure)
    : mOnComplete(onComplete), mOnFailure(onFailure)
{
}

TaskSequence::~TaskSequence()
{
    // A step that reports while it is being deleted finds no sequence.
    for (std::unique_ptr<Step>& step : mSteps)
        step->mpSequence = nullptr;
    mSteps.clear();
}

void TaskSequence::add(std::unique_ptr<Step> step)
{
    if (!step)
        return;
    step->mpSequence = this;
    // Doubles the capacity but grows by at least one: 0, 1, 2, 4, 8.
    if (mSteps.size() == mSteps.capacity())
        mSteps.reserve(mSteps.size() * 2 > mSteps.size() + 1 ? mSteps.size() * 2 : mSteps.size() + 1);
    mSteps.push_back(std::move(step));
}

void TaskSequence::start()
{
    mbFailed = false;
    mCurrent = 0;
    if (!mSteps.empty())
        mSteps.front()->start();
}

bool TaskSequence::isCurrent(const Step* step) const
{
    // The index checks turn away reports made before start() (-1) and after completion (mCurrent
    // equals the number of steps).
    return !mbFailed && mCurrent >= 0 && static_cast<size_t>(mCurrent) < mSteps.size() && mSteps[mCurrent].get() == step;
}

void TaskSequence::stepSucceeded(Step* step)
{
    if (!isCurrent(step))
        return;
    // Moved on before the next start(), so a step that succeeds inside its own start() is already
    // the current one.
    ++mCurrent;
    if (static_cast<size_t>(mCurrent) < mSteps.size()) {
        mSteps[mCurrent]->start();
        return;
    }
    // No member is touched after the callback or after a step's start(), as either may end the
    // sequence.
    if (mOnComplete.mpFunction)
        mOnComplete.mpFunction(mOnComplete);
}

void TaskSequence::stepFailed(Step* step, const char* name, uint32_t code)
{
    if (!isCurrent(step))
        return;
    // Set before the callback runs, so a further report made from inside it is ignored.
    mbFailed = true;
    if (mOnFailure.mpFunction)
        mOnFailure.mpFunction(mOnFailure, name, code);
}

} // namespace Kiv::Solvane
