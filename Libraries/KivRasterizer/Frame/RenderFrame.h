#pragma once
// The render frame: the ordered GPU work of one displayed frame. Producers
// take command lists from the frame and record commands into them; the
// application submits the frame once per frame: prepare flattens the lists
// into one chain and lets every frame listener evaluate it in its own job,
// execute runs every command in order on the calling thread, and both arena
// halves are reset. The chains are touched by the frame thread only.
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderCommand.h"

#include <cstdint>
#include <vector>

namespace Kiv::Base {
class DispatchQueue;
}

namespace Kiv::Rasterizer {

class FrameListener;

class RenderFrame {
public:
    // Fewest evaluation job records kept; one per listener beyond that.
    static constexpr uint32_t kMinimumEvaluationJobs = 16;

    // One listener's evaluation job: the chain from its first entry.
    struct EvaluationJob {
        RenderFrame* mpFrame;
        FrameListener* mpListener;
        RenderCommand* mpFirst;
    };

    // evaluationQueue: the concurrent queue listeners evaluate on, or null
    // to evaluate on the calling thread. resultCache is emptied by prepare.
    RenderFrame(FrameArenas* arenas, FrameResultCache* resultCache, Kiv::Base::DispatchQueue* evaluationQueue);
    RenderFrame(const RenderFrame&) = delete;
    RenderFrame& operator=(const RenderFrame&) = delete;

    // A new, empty list in the recording half, linked into the frame's
    // list chain at the front or the back (producers use the back).
    CommandList* newCommandList(bool atFront);
    // Links a clone of the task into the list; the caller keeps its object.
    static RenderCommand* addTask(CommandList& list, const RenderCommand& task, bool atFront);
    // A new, empty list nested in the list.
    static CommandList* addCommandList(CommandList& list, bool atFront);

    // Prepare, the jobs waiting on the render queue, execute.
    void submit();
    void prepare();
    void execute();
    // The body of one evaluation job (an EvaluationJob).
    static void evaluateForListener(void* job);

    const CommandChain& commandLists() const { return mCommandLists; }
    const CommandChain& executionChain() const { return mExecution; }
    FrameArenas* arenas() const { return mpArenas; }
    FrameResultCache* resultCache() const { return mpResultCache; }
    // Commands the last execute ran.
    uint32_t lastExecutedCount() const { return mLastExecuted; }

private:
    void evaluate();

    CommandChain mCommandLists;
    CommandChain mExecution;
    FrameArenas* mpArenas;
    FrameResultCache* mpResultCache;
    Kiv::Base::DispatchQueue* mpEvaluationQueue;
    std::vector<EvaluationJob> mJobs;
    uint32_t mLastExecuted = 0;
};

} // namespace Kiv::Rasterizer
