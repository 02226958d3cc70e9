#include "KivComposite/Layout/LayoutNode.h"

#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutPool.h"

#include <cmath>

namespace Kiv::Composite {

LayoutNode::~LayoutNode()
{
    releaseLayout();
    if (mOwnerItem.mpInvoker)
        mOwnerItem.mpInvoker(mOwnerItem);
    mOwnerItem = {};
}

void LayoutNode::attachTo(Node* parent, bool atEnd)
{
    Node::attachTo(parent, atEnd);
    invalidateLayout(false);
}

void LayoutNode::invalidateLayout(bool force)
{
    if (!isLayoutRequested())
        mFlags |= kNodeLayoutRequested;
    if (Node* parent = mpParent) {
        if (force)
            parent->invalidateLayout(true);
        else if (!parent->isLayoutRequested())
            parent->invalidateLayout(false);
    }
    if (mpLayout)
        mpLayout->invalidate();
}

void LayoutNode::arrangeChildren()
{
    onLayoutBegin();
    if (mpLayout) {
        mpLayout->invalidate();
        // A layout whose parent is a node arranges within the node's size.
        mpLayout->setGeometry(0.0f, 0.0f, 100.0f, 100.0f);
    }
    onLayoutEnd();
    mFlags &= ~kNodeLayoutRequested;
}

void LayoutNode::onDetachingChildren()
{
    if (mpLayout)
        mpLayout->clear();
}

void LayoutNode::onSizeChanged(float, float) {}
void LayoutNode::onLayoutBegin() {}
void LayoutNode::onLayoutEnd() {}
int32_t LayoutNode::setWidthKeepAspect(int32_t) { return -1; }
int32_t LayoutNode::heightForWidth(int32_t) { return -1; }
int32_t LayoutNode::setHeightKeepAspect(int32_t) { return -1; }
int32_t LayoutNode::widthForHeight(int32_t) { return -1; }

LayoutSize LayoutNode::sizeHint() const { return mpLayout ? mpLayout->sizeHint() : kLayoutZeroSize; }
LayoutSize LayoutNode::minimumSizeHint() const { return mpLayout ? mpLayout->minimumSize() : kLayoutZeroSize; }

void LayoutNode::setSize(float width, float height)
{
    if (std::fabs(width - mWidth) < 0.1f && std::fabs(height - mHeight) < 0.1f)
        return;
    mWidth = width;
    mHeight = height;
    invalidateWorldTransform();
    onSizeChanged(width, height);
}

void LayoutNode::setMinSize(LayoutSize size)
{
    mMinWidth = size.mWidth;
    mMinHeight = size.mHeight;
}

void LayoutNode::setMaxSize(LayoutSize size)
{
    mMaxWidth = size.mWidth;
    mMaxHeight = size.mHeight;
}

void LayoutNode::setFixedWidth(uint32_t width)
{
    mMinWidth = width;
    mMaxWidth = width;
}

void LayoutNode::setFixedHeight(uint32_t height)
{
    mMinHeight = height;
    mMaxHeight = height;
}

void LayoutNode::setFixedSize(LayoutSize size)
{
    setFixedWidth(size.mWidth);
    setFixedHeight(size.mHeight);
}

void LayoutNode::setLayoutOption(bool on)
{
    mLayoutFlags = on ? (mLayoutFlags | kLayoutFlagWhenHidden) : (mLayoutFlags & ~uint32_t(kLayoutFlagWhenHidden));
}

void LayoutNode::setExpandWithLayout(bool horizontal, bool vertical)
{
    mLayoutFlags = (mLayoutFlags & ~uint32_t(kLayoutFlagExpandH | kLayoutFlagExpandV)) |
                   (horizontal ? kLayoutFlagExpandH : 0u) | (vertical ? kLayoutFlagExpandV : 0u);
}

void LayoutNode::setLayout(Layout* layout)
{
    if (mpLayout != layout)
        releaseLayout();
    mpLayout = layout;
    if (layout) {
        layout->setParentNode(this);
        layout->adopt(this);
        layout->invalidate();
        // A layout that cannot tell it stays invalid ends the claims of the
        // layouts above this node.
        if (!layout->isWhollyInvalid())
            noteLayoutCleaned();
    }
    invalidateLayout(false);
}

void LayoutNode::releaseLayout()
{
    Layout* layout = mpLayout;
    mpLayout = nullptr;
    LayoutPool::release(layout);
}

} // namespace Kiv::Composite
