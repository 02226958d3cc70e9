#include "KivRasterizer/Frame/RenderTask.h"

#include "KivRasterizer/Frame/GeometryEngine.h"

namespace Kiv::Rasterizer {

RenderTask::RenderTask(GeometryItem* const* items, uint32_t count, RenderPass* pass, bool sorted)
    : mpItems(items), mCount(items ? count : 0), mpPass(pass), mbSorted(sorted)
{
}

// The copy starts with an empty draw list of its own.
RenderTask::RenderTask(const RenderTask& other)
    : RenderCommand(other), mpItems(other.mpItems), mCount(other.mCount), mpPass(other.mpPass),
      mbSorted(other.mbSorted)
{
}

RenderCommand* RenderTask::clone(FrameArenas& arenas) const
{
    RenderTask* copy = arenas.allocateCopy(*this);
    copyItemsInto(*copy, arenas);
    return copy;
}

void RenderTask::copyItemsInto(RenderTask& copy, FrameArenas& arenas) const
{
    if (mCount == 0)
        return;
    auto** items =
        static_cast<GeometryItem**>(arenas.allocate(sizeof(GeometryItem*) * mCount, FrameArenas::kObjectAlignment));
    for (uint32_t index = 0; index < mCount; ++index)
        items[index] = mpItems[index];
    copy.mpItems = items;
}

void RenderTask::evaluate(RenderFrame& frame, FrameListener* listener)
{
    for (uint32_t index = 0; index < mCount; ++index) {
        GeometryItem* item = mpItems[index];
        if (!item || !item->mpEngine || (listener && item->mpEngine != listener))
            continue;
        item->mpEngine->addDraw(&frame, mpPass, this, item, &mDrawList);
    }
}

void RenderTask::prepare()
{
    if (mbSorted)
        mDrawList.sort();
}

void RenderTask::execute() { mLastRun = mDrawList.run(mpPass); }

} // namespace Kiv::Rasterizer
