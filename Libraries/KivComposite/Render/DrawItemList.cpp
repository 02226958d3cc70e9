/*
 * Turns runs of draw items into named render tasks on a command list. DrawItemList::flush passes
 * its items, name and view to addCompositeTask, and append flushes a full list, so one pass can
 * yield several tasks.
 */
#include "KivComposite/Render/DrawItemList.h"

#include "KivRasterizer/Frame/RenderFrame.h"

namespace Kiv::Composite {

const char* const kScreenTaskName = "Composite task (ScreenNode)";
const char* const kViewTaskName = "Composite task (ViewNode)";
const char* const kViewRTTaskName = "Composite task (ViewRTNode)";

void addCompositeTask(Kiv::Rasterizer::CommandList* commands, const char* name,
                      Kiv::Rasterizer::GeometryItem* const* items, uint32_t count, const RenderView& view)
{
    if (!commands || !items || count == 0)
        return;
    // The task is cloned with its items, target and camera.
    RenderView copy;
    copyView(copy, view);
    CompositeTask task(name, items, count, &copy.mTarget, &copy.mCamera);
    Kiv::Rasterizer::RenderFrame::addTask(*commands, task, false);
}

void DrawItemList::flush()
{
    if (mCount != 0 && mpView)
        addCompositeTask(mpCommands, mpTaskName, mpItems, mCount, *mpView);
    // Reset even when no task was made, because append writes at mCount straight after flushing:
    // with capacity 2048, item 2049 lands at index 0.
    mCount = 0;
}

} // namespace Kiv::Composite
