#include "KivComposite/Layout/LayoutNodeItem.h"

#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"

#include <algorithm>
#include <typeinfo>

namespace Kiv::Composite {

namespace {

void invokeCleanup(const OwnerItemLink& link)
{
    if (link.mpCleanup)
        link.mpCleanup(link.mpItem);
}

uint32_t policyH(uint16_t flags) { return flags & 0xF; }
uint32_t policyV(uint16_t flags) { return (flags >> 4) & 0xF; }

uint32_t hintAxis(uint32_t hint, uint32_t minHint, uint32_t min, uint32_t max, uint32_t policy)
{
    if (policy & SizePolicy::kIgnoreBit)
        return 0;
    uint32_t size = std::max(hint, minHint);
    size = std::min(size, max);
    return std::max(size, min);
}

uint32_t minimumAxis(uint32_t hint, uint32_t minHint, uint32_t min, uint32_t max, uint32_t policy)
{
    if (policy & SizePolicy::kIgnoreBit)
        return 0;
    uint32_t size = (policy & SizePolicy::kShrinkBit) ? minHint : std::max(hint, minHint);
    return min == 0 ? std::min(size, max) : min;
}

uint32_t maximumAxis(uint32_t hint, uint32_t min, uint32_t max, uint32_t policy)
{
    if (max == kLayoutMaxLength && !(policy & SizePolicy::kGrowBit))
        return std::max(hint, min);
    return max;
}

} // namespace

LayoutNodeItem::LayoutNodeItem(LayoutNode* node, uint32_t stretch, uint32_t alignment)
    : LayoutItem(stretch, alignment), mpNode(node)
{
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

ItemMeasures LayoutNodeItem::measureAll() const
{
    if (!mpNode || !mpNode->isActive())
        return {kLayoutZeroSize, kLayoutZeroSize, kLayoutZeroSize, 0, mpNode ? mpNode->getLayoutFlags() : uint16_t(0),
                true};
    const LayoutSize hint = mpNode->sizeHint(), minHint = mpNode->minimumSizeHint();
    const LayoutSize min = mpNode->minimumSize(), max = mpNode->maximumSize();
    const uint16_t flags = mpNode->getLayoutFlags();
    const uint32_t h = policyH(flags), v = policyV(flags);
    ItemMeasures measures;
    measures.mHint = {hintAxis(hint.mWidth, minHint.mWidth, min.mWidth, max.mWidth, h),
                      hintAxis(hint.mHeight, minHint.mHeight, min.mHeight, max.mHeight, v)};
    measures.mMinimum = {minimumAxis(hint.mWidth, minHint.mWidth, min.mWidth, max.mWidth, h),
                         minimumAxis(hint.mHeight, minHint.mHeight, min.mHeight, max.mHeight, v)};
    measures.mMaximum = {maximumAxis(hint.mWidth, min.mWidth, max.mWidth, h),
                         maximumAxis(hint.mHeight, min.mHeight, max.mHeight, v)};
    uint32_t directions = ((h & SizePolicy::kExpandBit) ? kExpandHorizontal : 0) |
                          ((v & SizePolicy::kExpandBit) ? kExpandVertical : 0);
    if (Layout* layout = mpNode->mpLayout) {
        const uint32_t inner = layout->expandingDirections();
        if ((flags & kLayoutFlagExpandH) && (h & SizePolicy::kGrowBit) && (inner & kExpandHorizontal))
            directions |= kExpandHorizontal;
        if ((flags & kLayoutFlagExpandV) && (v & SizePolicy::kGrowBit) && (inner & kExpandVertical))
            directions |= kExpandVertical;
    }
    measures.mExpanding = directions;
    measures.mLayoutFlags = flags;
    measures.mEmpty = false;
    return measures;
}

LayoutSize LayoutNodeItem::sizeHint() const { return measureAll().mHint; }
LayoutSize LayoutNodeItem::minimumSize() const { return measureAll().mMinimum; }
LayoutSize LayoutNodeItem::maximumSize() const { return measureAll().mMaximum; }
uint32_t LayoutNodeItem::expandingDirections() const { return measureAll().mExpanding; }

ItemMeasures measureItem(const LayoutItem* item)
{
    // Other item kinds may name a node too (a view's root item names its
    // view); only a node item measures its node in one pass.
    if (item->getNode() && typeid(*item) == typeid(LayoutNodeItem))
        return static_cast<const LayoutNodeItem*>(item)->measureAll();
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
