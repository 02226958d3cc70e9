/*
 * Holds one owned content node, sizes it by its own hint and keeps the pointer to it current.
 */
#include "KivComposite/Nodes/ClipNode.h"

namespace Kiv::Composite {

ClipNode::ClipNode() { setOwnPass(true); }

void ClipNode::setContent(LayoutNode* content)
{
    if (content == mpContent)
        return;
    if (mpContent) {
        LayoutNode* old = mpContent;
        // Cleared before the detach, so an onChildRemoved call caused by it finds no match in
        // mpContent. The release waits until the node has left the tree.
        mpContent = nullptr;
        old->detach(false, false);
        if (old->hasFlag(kNodeOwnedByParent))
            old->release();
    }
    mpContent = content;
    if (content) {
        content->attachTo(this, true);
        content->setFlag(kNodeOwnedByParent, true);
    }
    invalidateLayout(false);
}

LayoutSize ClipNode::sizeHint() const
{
    return mpContent ? mpContent->sizeHint() : LayoutSize{0, 0};
}

LayoutSize ClipNode::minimumSizeHint() const
{
    return mpContent ? mpContent->minimumSizeHint() : LayoutSize{0, 0};
}

void ClipNode::arrangeChildren()
{
    if (mpContent) {
        mpContent->setPosition({0.0f, 0.0f});
        const LayoutSize hint = mpContent->sizeHint();
        // A hint with a zero or negative side is ignored, and the content keeps the size it had.
        if (hint.mWidth > 0 && hint.mHeight > 0)
            mpContent->setSizePair2(hint);
    }
    ViewNode::arrangeChildren();
}

void ClipNode::onChildRemoved(Node* child)
{
    if (child == mpContent)
        mpContent = nullptr;
    ViewNode::onChildRemoved(child);
}

} // namespace Kiv::Composite
