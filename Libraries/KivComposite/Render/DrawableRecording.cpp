/*
 * Decides whether a node's item joins the pass's list, then passes the recording on to its
 * children.
 */
#include "KivComposite/Render/DrawableRecording.h"

#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/DrawItemList.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/RootServices.h"

namespace Kiv::Composite {

void recordDrawable(Node* node, Drawable* drawable, Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                    const RenderView& view)
{
    if (!node)
        return;
    const WorldTransform& world = node->getWorldTransform();
    // Returning here skips the children as well, unlike the culling below, which leaves out only
    // this node's own item.
    if (world.mAlpha <= 0.0f)
        return;
    Kiv::Math::Vector2 min, max;
    node->getPixelRect(min, max);
    // The screen's size only stands in for an unset right or bottom edge.
    const bool unsetFar = world.mClip[2] == -1 || world.mClip[3] == -1;
    const Kiv::Math::Vector2 screen = unsetFar ? getScreenSize() : Kiv::Math::Vector2{0.0f, 0.0f};
    const float left = world.mClip[0] == -1 ? 0.0f : float(world.mClip[0]);
    const float top = world.mClip[1] == -1 ? 0.0f : float(world.mClip[1]);
    const float right = world.mClip[2] == -1 ? screen.x : float(world.mClip[2]);
    const float bottom = world.mClip[3] == -1 ? screen.y : float(world.mClip[3]);
    // The comparisons are strict, so touching edges are kept: with a clip left of 100 and max.x of
    // 100, 100 > 100 is false and the item is added.
    const bool culled = left > max.x || top > max.y || min.x > right || min.y > bottom;
    if (!culled && drawable) {
        // A drawable made before the renderer names it at its first record.
        Kiv::Rasterizer::GeometryItem* item = drawable->getItem();
        if (!item->mpEngine)
            item->mpEngine = QuadRenderer::getInstance();
        items.append(item);
    }
    // The qualified name bypasses virtual dispatch. A plain call would enter the node's own
    // override, and one that calls recordDrawable would recurse without end.
    node->Node::recordRenderTasks(frame, items, view);
}

} // namespace Kiv::Composite
