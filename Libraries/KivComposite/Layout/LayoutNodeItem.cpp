#include "KivComposite/Layout/LayoutNodeItem.h"

#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeMeasures.h"
#include "KivComposite/Layout/LayoutPool.h"


namespace Kiv::Composite {

namespace {

void invokeCleanup(const OwnerItemLink& link)
{
    if (link.mpCleanup)
        link.mpCleanup(link.mpItem);
}

} // namespace

LayoutNodeItem::LayoutNodeItem(LayoutNode* node, uint32_t stretch, uint32_t alignment)
    : LayoutItem(stretch, alignment), mpNode(node)
{
    mbNodeItem = true;
    if (node)
        node->mOwnerItem = {this, &forgetNode, &invokeCleanup};
}

LayoutNodeItem::~LayoutNodeItem()
{
    if (mpNode && mpNode->mOwnerItem.mpItem == this)
        mpNode->mOwnerItem = {};
}

LayoutNodeItem* LayoutNodeItem::create(LayoutNode* node, uint32_t stretch, uint32_t alignment)
{
    return LayoutPool::make<LayoutNodeItem>(node, stretch, alignment);
}

void LayoutNodeItem::forgetNode(LayoutNodeItem* item)
{
    if (item)
        item->mpNode = nullptr;
}

bool LayoutNodeItem::isEmpty() const { return !mpNode || !mpNode->isActive(); }

LayoutSize LayoutNodeItem::sizeHint() const { return measureAll().mHint; }
LayoutSize LayoutNodeItem::minimumSize() const { return measureAll().mMinimum; }
LayoutSize LayoutNodeItem::maximumSize() const { return measureAll().mMaximum; }
uint32_t LayoutNodeItem::expandingDirections() const { return measureAll().mExpanding; }

ItemMeasures measureItem(const LayoutItem* item)
{
    // Other item kinds may name a node too (a view's root item names its
    // view); only a node item measures its node in one pass.
    if (item->getNode()) {
        if (const LayoutNodeItem* nodeItem = LayoutNodeItem::exactly(item))
            return nodeItem->measureAll();
    }
    return {item->sizeHint(), item->minimumSize(), item->maximumSize(), item->expandingDirections(), 0,
            item->isEmpty()};
}

void LayoutNodeItem::setGeometry(float x, float y, float width, float height)
{
    LayoutNode* node = mpNode;
    if (!node)
        return;
    node->onLayoutBegin();
    if (Layout* layout = node->mpLayout) {
        node->clearLayoutRequest();
        layout->setGeometry(x, y, width, height);
    }
    node->onLayoutEnd();
}

void LayoutNodeItem::invalidate()
{
    mItemFlags |= kItemGeometryDirty;
    if (mpNode && mpNode->mpLayout)
        mpNode->mpLayout->invalidate();
}

uint16_t LayoutNodeItem::getLayoutFlags() const { return mpNode ? mpNode->getLayoutFlags() : kDefaultLayoutFlags; }

void LayoutNodeItem::setLayoutFlags(uint16_t flags)
{
    if (mpNode)
        mpNode->setLayoutFlags(flags);
}

static_assert(sizeof(LayoutNodeItem) <= LayoutPool::kSlotSize);

} // namespace Kiv::Composite
