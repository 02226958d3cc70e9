#pragma once
// A layout node that shows one content node, cut to its own bounds: the
// content keeps its own size and sits at the node's top-left corner, and
// whatever of it lies outside the node is not drawn (the node records its
// subtree into a pass whose scissor is its clip rectangle) nor hit.
#include "KivComposite/Node/ViewNode.h"

namespace Kiv::Composite {

class ClipNode : public ViewNode {
public:
    ClipNode();
    ~ClipNode() override = default;

    // Replaces the content: the old one is detached (and released when the
    // node owned it), the new one attached and owned. Null shows nothing.
    void setContent(LayoutNode* content);
    LayoutNode* getContent() const { return mpContent; }

    // The content's hints, so a parent's layout makes room for it.
    LayoutSize sizeHint() const override;
    LayoutSize minimumSizeHint() const override;
    // Places the content at (0, 0) and lets it lay out its own children.
    void arrangeChildren() override;
    void onChildRemoved(Node* child) override;

private:
    LayoutNode* mpContent = nullptr;
};

} // namespace Kiv::Composite
