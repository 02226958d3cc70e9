/*
 * Each add function builds its task on the stack and passes it to RenderFrame::addTask. Running a
 * task only forwards to the back end, the push handing over the flag it was constructed with.
 */
#include "KivRasterizer/Frame/AsyncPipelineTasks.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderFrame.h"

namespace Kiv::Rasterizer {

void PushAsyncPipelineCreationTask::execute() { Backend::pushAsyncPipelineCreation(mFlag); }

void PopAsyncPipelineCreationTask::execute() { Backend::popAsyncPipelineCreation(); }

void addPushAsyncPipelineCreation(CommandList& list, uint8_t flag)
{
    const PushAsyncPipelineCreationTask task(flag);
    RenderFrame::addTask(list, task, false);
}

void addPopAsyncPipelineCreation(CommandList& list)
{
    const PopAsyncPipelineCreationTask task;
    RenderFrame::addTask(list, task, false);
}

} // namespace Kiv::Rasterizer
