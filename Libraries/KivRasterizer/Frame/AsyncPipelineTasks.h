#pragma once
// Two render tasks bracketing a run of other tasks: the push task turns the
// back end's background creation of pipeline states on or off (its flag)
// for the tasks after it, the pop task goes back to what was in force.
#include "KivRasterizer/Frame/RenderCommand.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class PushAsyncPipelineCreationTask : public RenderCommand {
public:
    explicit PushAsyncPipelineCreationTask(uint8_t flag) : mFlag(flag) {}
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override;

    uint8_t mFlag;
};

class PopAsyncPipelineCreationTask : public RenderCommand {
public:
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override;
};

// Add the task at the back of the list.
void addPushAsyncPipelineCreation(CommandList& list, uint8_t flag);
void addPopAsyncPipelineCreation(CommandList& list);

} // namespace Kiv::Rasterizer
