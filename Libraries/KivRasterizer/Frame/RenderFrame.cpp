/*
 * Runs a frame in stages: recorded lists are flattened into one chain, listeners evaluate it, the
 * chain moves to mExecution, and its commands run in order. The arenas holding the commands are
 * reset as the last step of execute, so no pointer to a command may be kept past it.
 */
#include "KivRasterizer/Frame/RenderFrame.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivRasterizer/Frame/FrameListener.h"
#include "KivRasterizer/RenderSteps.h"

#include <algorithm>
#include <utility>

namespace Kiv::Rasterizer {

RenderFrame::RenderFrame(FrameArenas* arenas, FrameResultCache* resultCache, Kiv::Base::DispatchQueue* evaluationQueue)
    : mpArenas(arenas), mpResultCache(resultCache), mpEvaluationQueue(evaluationQueue)
{
}

CommandList* RenderFrame::newCommandList(bool atFront)
{
    CommandList* list = mpArenas->make<CommandList>(mpArenas);
    mCommandLists.push(list, atFront);
    return list;
}

RenderCommand* RenderFrame::addTask(CommandList& list, const RenderCommand& task, bool atFront)
{
    // The clone goes into the list's own arenas, so a task built on the caller's stack may go away
    // after this call.
    RenderCommand* copy = task.clone(*list.arenas());
    list.children().push(copy, atFront);
    return copy;
}

CommandList* RenderFrame::addCommandList(CommandList& list, bool atFront)
{
    CommandList* nested = list.arenas()->make<CommandList>(list.arenas());
    list.children().push(nested, atFront);
    return nested;
}

void RenderFrame::submit()
{
    prepare();
    takeRenderQueue();
    execute();
}

void RenderFrame::prepare()
{
    for (FrameListener* listener = FrameListener::first(); listener; listener = listener->nextListener())
        listener->beginFrame();
    if (mpResultCache)
        mpResultCache->clear();

    // Flatten: every list's commands take its place in the chain.
    for (RenderCommand* entry = mCommandLists.mpHead; entry;) {
        // Saved first because unlink nulls the list's links. Children go in behind their list and
        // ahead of next, so they are not visited again: lists A(a1, a2) and B(b1) become a1, a2,
        // b1.
        RenderCommand* next = entry->next();
        if (CommandList* list = entry->asCommandList()) {
            list->flattenInto(mCommandLists, list);
            mCommandLists.unlink(list);
        }
        entry = next;
    }

    evaluate();

    for (FrameListener* listener = FrameListener::first(); listener; listener = listener->nextListener())
        listener->endFrame();
    // execute leaves mExecution empty, so the swap also hands an empty chain back for new
    // recording.
    std::swap(mCommandLists, mExecution);
}

void RenderFrame::evaluate()
{
    // Without a queue one walk serves all listeners, and beginEvaluation and endEvaluation are not
    // called.
    if (!mpEvaluationQueue || !mpEvaluationQueue->isCreated()) {
        for (RenderCommand* entry = mCommandLists.mpHead; entry; entry = entry->next())
            entry->evaluate(*this, nullptr);
        return;
    }
    if (!mCommandLists.empty()) {
        // Sized before any job is posted, since the jobs hold pointers into mJobs and a
        // reallocation would leave them dangling. 3 listeners give 16 records, 20 give 20.
        mJobs.assign(std::max<size_t>(kMinimumEvaluationJobs, FrameListener::count()), EvaluationJob{});
        size_t index = 0;
        for (FrameListener* listener = FrameListener::first(); listener; listener = listener->nextListener()) {
            mJobs[index] = EvaluationJob{this, listener, mCommandLists.mpHead};
            mpEvaluationQueue->async(&RenderFrame::evaluateForListener, &mJobs[index]);
            ++index;
        }
    }
    mpEvaluationQueue->waitIdle();
}

void RenderFrame::evaluateForListener(void* job)
{
    const EvaluationJob& record = *static_cast<EvaluationJob*>(job);
    record.mpListener->beginEvaluation();
    for (RenderCommand* entry = record.mpFirst; entry; entry = entry->next())
        entry->evaluate(*record.mpFrame, record.mpListener);
    record.mpListener->endEvaluation();
}

void RenderFrame::execute()
{
    // All commands are prepared before the first one begins, so beforeExecute already sees draw
    // lists in their final order.
    for (RenderCommand* entry = mExecution.mpHead; entry; entry = entry->next())
        entry->prepare();
    for (FrameListener* listener = FrameListener::first(); listener; listener = listener->nextListener())
        listener->beforeExecute();
    for (RenderCommand* entry = mExecution.mpHead; entry; entry = entry->next()) {
        entry->begin();
        entry->execute();
        entry->end();
    }
    mLastExecuted = mExecution.mCount;
    mExecution.clear();
    for (FrameListener* listener = FrameListener::first(); listener; listener = listener->nextListener())
        listener->afterExecute();
    mpArenas->resetHalves();
}

} // namespace Kiv::Rasterizer
