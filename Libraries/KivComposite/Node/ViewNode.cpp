/*
 * Lets a node narrow clipping to its rectangle and split the recording walk into separate passes.
 * The transform update stores the clip in the cached world transform, and computeView later turns
 * it into a scissor. While recording, the caller's pending items go out first, then the draw
 * callback runs, then the children's items follow, which keeps the painting order.
 */
#include "KivComposite/Node/ViewNode.h"

#include "KivComposite/Render/DrawItemList.h"
#include "KivComposite/Root/RootServices.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

namespace {

uint16_t toU16(float value) { return uint16_t(std::clamp(value, 0.0f, 65535.0f)); }

} // namespace

ViewNode::ViewNode()
{
    mWidth = 100.0f;
    mHeight = 100.0f;
    mAnchor = {0.0f, 0.0f};
    setFlag(kNodeVisible | kNodeActive, true);
}

Node* ViewNode::hitTest(Kiv::Math::Vector2 point, bool clipToScreen)
{
    Node* found = Node::hitTest(point, clipToScreen);
    if (!found || !mbOwnPass)
        return found;
    Kiv::Math::Vector2 min, max;
    getPixelRect(min, max);
    if (min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y)
        return found;
    return nullptr;
}

void ViewNode::updateWorldTransform(const WorldTransform& parent)
{
    // Read before the base call: a clean node keeps its transform, whose clip has already been
    // narrowed.
    const bool dirty = isWorldDirty();
    Node::updateWorldTransform(parent);
    if (!dirty || !mbOwnPass)
        return;
    Kiv::Math::Vector2 min, max;
    getPixelRect(min, max);
    const int16_t edges[4] = {int16_t(min.x), int16_t(min.y), int16_t(max.x), int16_t(max.y)};
    int16_t* clip = mWorld.mClip;
    // Here -1 means no limit on that edge, so the node's own edge is taken; otherwise the tighter
    // one wins. An inherited clip of (0, 0, 800, 600) and edges (700, 50, 900, 200) give (700, 50,
    // 800, 200).
    clip[0] = clip[0] == -1 ? edges[0] : std::max(clip[0], edges[0]);
    clip[1] = clip[1] == -1 ? edges[1] : std::max(clip[1], edges[1]);
    clip[2] = clip[2] == -1 ? edges[2] : std::min(clip[2], edges[2]);
    clip[3] = clip[3] == -1 ? edges[3] : std::min(clip[3], edges[3]);
}

void ViewNode::onSizeChanged(float, float) { invalidateWorldTransform(); }

void ViewNode::computeView(const RenderView& parentView, RenderView& view)
{
    copyView(view, parentView);
    if (!mbOwnPass)
        return;
    const WorldTransform& world = getWorldTransform();
    const Kiv::Math::Vector2 screen = getScreenSize();
    const float left = world.mClip[0] == -1 ? 0.0f : float(world.mClip[0]);
    const float top = world.mClip[1] == -1 ? 0.0f : float(world.mClip[1]);
    const float right = world.mClip[2] == -1 ? screen.x : float(world.mClip[2]);
    const float bottom = world.mClip[3] == -1 ? screen.y : float(world.mClip[3]);
    // Y is flipped to a bottom-left origin: on a 600-high screen, clip (700, 50, 800, 200) gives x
    // 700, y 400, width 100, height 150. A clip with crossed edges ends up with zero size.
    view.mTarget.setScissor(toU16(left), toU16(std::floor(screen.y - bottom)), toU16(std::max(0.0f, right - left)),
                            toU16(std::max(0.0f, bottom - top)));
}

// Works from the pixel rectangle, not the stored clip, so clipping by ancestors does not shrink
// the result.
void ViewNode::computeBoundsView(const RenderView& parentView, RenderView& view)
{
    copyView(view, parentView);
    Kiv::Math::Vector2 min, max;
    getPixelRect(min, max);
    const Kiv::Math::Vector2 screen = getScreenSize();
    view.mTarget.setViewportAndScissor(toU16(std::floor(min.x)), toU16(std::floor(screen.y - max.y)),
                                       toU16(std::max(0.0f, std::floor(max.x - min.x))),
                                       toU16(std::max(0.0f, std::floor(max.y - min.y))));
}

void ViewNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view)
{
    if (!mbOwnPass && !mpDrawCallback) {
        Node::recordRenderTasks(frame, items, view);
        return;
    }
    // What the caller recorded so far draws before this pass.
    if (items.mCount != 0) {
        addCompositeTask(items.mpCommands, kViewTaskName, items.mpItems, items.mCount, view);
        // The caller goes on using this list for later siblings; without the reset, these items
        // would be submitted twice.
        items.mCount = 0;
    }
    RenderView own;
    computeView(view, own);
    if (mpDrawCallback)
        mpDrawCallback(frame, this, own, mpUserData);
    Kiv::Rasterizer::GeometryItem* entries[kViewPassItems];
    DrawItemList children{entries, kViewPassItems, 0, items.mpCommands, kViewTaskName, &own};
    Node::recordRenderTasks(frame, children, own);
    children.flush();
}

} // namespace Kiv::Composite
