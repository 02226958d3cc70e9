#pragma once
// A render task: a list of geometry items, the render pass their records
// run through and the draw list the items' engines fill during evaluation.
// Producers build tasks on their stack; the frame keeps clones.
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/RenderCommand.h"

#include <cstdint>

namespace Kiv::Rasterizer {

struct GeometryItem;

class RenderTask : public RenderCommand {
public:
    // items: count pointers to items (each names its engine); the array is
    // copied into the frame when the task is cloned.
    RenderTask(GeometryItem* const* items, uint32_t count, RenderPass* pass, bool sorted);
    RenderTask(const RenderTask& other);

    RenderCommand* clone(FrameArenas& arenas) const override;
    // Hands each item to its engine's addDraw; with a listener, only the
    // items of that listener.
    void evaluate(RenderFrame& frame, FrameListener* listener) override;
    // Sorts the draw list by key when the task was built sorted.
    void prepare() override;
    // Runs the draw list through the pass.
    void execute() override;
    RenderTask* asTargetTask() override { return this; }

    DrawList& drawList() { return mDrawList; }
    RenderPass* pass() const { return mpPass; }
    uint32_t lastRunCount() const { return mLastRun; }
    uint32_t itemCount() const { return mCount; }

protected:
    // For subclasses' clones: gives copy its own copy of the item array.
    void copyItemsInto(RenderTask& copy, FrameArenas& arenas) const;

private:
    GeometryItem* const* mpItems;
    uint32_t mCount;
    RenderPass* mpPass;
    DrawList mDrawList;
    bool mbSorted;
    uint32_t mLastRun = 0;
};

} // namespace Kiv::Rasterizer
