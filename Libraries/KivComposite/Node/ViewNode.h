#pragma once
// A layout node that can cut the recording walk into passes. Without an own
// pass and without a draw callback its subtree joins the caller's batch.
// Otherwise the caller's pending items become a task first, the node's own
// view is computed (with an own pass, the scissor is the node's clip
// rectangle), the draw callback (what a subclass draws, the game world for
// instance) runs into that view, and the subtree records into a list of
// its own that becomes a task after it.
#include "KivComposite/Layout/LayoutNode.h"

namespace Kiv::Composite {

class ViewNode;
struct RenderView;

using ViewDrawCallback = void (*)(Kiv::Rasterizer::RenderFrame* frame, ViewNode* node, RenderView& view,
                                  void* userData);

class ViewNode : public LayoutNode {
public:
    // 100 x 100, anchor (0, 0), visible and active, no callback, no own
    // pass.
    ViewNode();
    ~ViewNode() override = default;

    // With an own pass, a hit must also lie inside the node's bounds.
    Node* hitTest(Kiv::Math::Vector2 point, bool clipToScreen) override;
    // With an own pass, the clip rectangle narrows to the node's bounds.
    void updateWorldTransform(const WorldTransform& parent) override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view) override;
    // Marks the world transform dirty.
    void onSizeChanged(float width, float height) override;
    // The view of the node's own pass: the parent's, with an own pass the
    // scissor set to the clip rectangle (bottom-left origin).
    virtual void computeView(const RenderView& parentView, RenderView& view);
    // The parent's view with viewport and scissor on the node's rectangle.
    virtual void computeBoundsView(const RenderView& parentView, RenderView& view);

    void setOwnPass(bool ownPass) { mbOwnPass = ownPass; }
    bool hasOwnPass() const { return mbOwnPass; }

    ViewDrawCallback mpDrawCallback = nullptr;
    void* mpUserData = nullptr;
    bool mbOwnPass = false;
};

} // namespace Kiv::Composite
