/*
 * Sizes the root node to the screen and starts each frame's recording, with a view, item array and
 * command list that the whole tree below records into.
 */
#include "KivComposite/Node/ScreenNode.h"

#include "KivComposite/Render/DrawItemList.h"
#include "KivRasterizer/Frame/RenderFrame.h"

#include <algorithm>

namespace Kiv::Composite {

void ScreenNode::onScreenSizeChanged(float width, float height)
{
    setSize(width, height);
    invalidateLayout(false);
}

void ScreenNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame)
{
    if (!frame)
        return;
    const Kiv::Math::Vector2 size = getScaledSize();
    RenderView view;
    setScreenView(view, uint32_t(std::clamp(size.x, 0.0f, 65535.0f)), uint32_t(std::clamp(size.y, 0.0f, 65535.0f)));
    Kiv::Rasterizer::GeometryItem* entries[kScreenPassItems];
    DrawItemList items{entries, kScreenPassItems, 0, frame->newCommandList(false), kScreenTaskName, &view};
    ViewNode::recordRenderTasks(frame, items, view);
    // Items still pending sit in the local array, so they must become tasks before this function
    // returns.
    items.flush();
}

} // namespace Kiv::Composite
