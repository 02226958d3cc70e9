/*
 * Sizes, places and shows the items of a stack laid over one another. The measuring pass caches
 * the largest minimum and hint among the items, plus padding, and the size queries pass that cache
 * through the overrides. Arranging measures again, then works out a length and a start per axis
 * for each item from its own record, independent of its siblings. Mode and current index together
 * decide which nodes are visible, and the index is shifted when a record is removed so that it
 * keeps naming the same item.
 */
#include "KivComposite/Layout/LayoutStacked.h"

#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPlacement.h"
#include "KivComposite/Layout/LayoutPool.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

static_assert(sizeof(LayoutStacked) <= LayoutPool::kSlotSize);

LayoutStacked* LayoutStacked::create() { return LayoutPool::make<LayoutStacked>(); }

void LayoutStacked::initRecord(StackedItemRecord& record)
{
    record.mLeft = record.mTop = record.mRight = record.mBottom = 0;
    record.mFill = 1;
    record.mUseAlignmentAnchor = 0;
}

void LayoutStacked::appendWith(LayoutItem* item, int32_t left, int32_t top, int32_t right, int32_t bottom, bool fill,
                               bool useAlignmentAnchor)
{
    // The record exists only if the item was really added, so the count is compared before
    // anything is written. Without this check a refused item would lead to a write past the last
    // record.
    const uint32_t before = getItemCount();
    addItem(item);
    if (getItemCount() == before)
        return;
    StackedItemRecord& record = mRecords[before];
    record.mLeft = left;
    record.mTop = top;
    record.mRight = right;
    record.mBottom = bottom;
    record.mFill = fill ? 1 : 0;
    record.mUseAlignmentAnchor = useAlignmentAnchor ? 1 : 0;
}

void LayoutStacked::addNode(LayoutNode* node, Alignment alignment, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, bool fill, bool useAlignmentAnchor)
{
    if (!node)
        return;
    appendWith(LayoutNodeItem::create(node, 0, alignment), left, top, right, bottom, fill, useAlignmentAnchor);
    // The last item is checked against the node because nothing may have been appended, and then
    // the last item is an older one. A page added in this mode is hidden unless its index is
    // already the current one.
    if (mMode == STACK_ONE && getItemCount() > 0 && getItemAt(getItemCount() - 1)->getNode() == node)
        applyVisibility(getItemCount() - 1);
}

void LayoutStacked::addLayout(Layout* layout, Alignment alignment, int32_t left, int32_t top, int32_t right,
                              int32_t bottom, bool fill, bool useAlignmentAnchor)
{
    if (!layout || layout == this)
        return;
    layout->setStretch(0);
    layout->setParentLayout(this);
    layout->setAlignment(alignment);
    appendWith(layout, left, top, right, bottom, fill, useAlignmentAnchor);
}

void LayoutStacked::addLayout(Layout* layout)
{
    if (!layout || layout == this)
        return;
    layout->setStretch(0);
    layout->setParentLayout(this);
    addItem(layout);
}

void LayoutStacked::applyVisibility(uint32_t index)
{
    LayoutItem* item = getItemAt(index);
    LayoutNode* node = item ? item->getNode() : nullptr;
    if (!node)
        return;
    // With the index at -1 no item matches, so showing one page at a time hides them all until an
    // index is set.
    const bool visible = mMode == STACK_ALL || int32_t(index) == mCurrentIndex;
    node->setFlag(kNodeVisible, visible);
    if (FocusEngine* engine = node->getFocusEngine())
        registerFocusEngine(engine, visible);
}

void LayoutStacked::setMode(Mode mode)
{
    if (uint32_t(mode) == mMode)
        return;
    mMode = mode;
    for (uint32_t i = 0; i < getItemCount(); ++i)
        applyVisibility(i);
    requestArrange();
}

void LayoutStacked::setCurrentIndex(int32_t index)
{
    if (index < 0 || index == mCurrentIndex || uint32_t(index) >= getItemCount())
        return;
    // The index is stored in both modes, so one chosen while all items show takes effect at a
    // later switch to single-page mode.
    mCurrentIndex = index;
    if (mMode == STACK_ONE) {
        for (uint32_t i = 0; i < getItemCount(); ++i)
            applyVisibility(i);
    }
    requestArrange();
}

void LayoutStacked::onRecordRemoved(uint32_t index)
{
    // Keeps the index on the same item: with 3 current, removing 1 leaves 2, and removing 5
    // changes nothing. Removing 3 itself gives -1, meaning no current item.
    if (int32_t(index) == mCurrentIndex)
        mCurrentIndex = -1;
    else if (int32_t(index) < mCurrentIndex)
        --mCurrentIndex;
}

void LayoutStacked::setMaximumSize(LayoutSize size)
{
    setMaximumWidth(size.mWidth);
    setMaximumHeight(size.mHeight);
}
void LayoutStacked::setFixedSize(LayoutSize size)
{
    setFixedWidth(size.mWidth);
    setFixedHeight(size.mHeight);
}

void LayoutStacked::measure() const
{
    mMinSize = mHint = {0, 0};
    mExpanding = 0;
    // Margins may be negative, so the sum is made in signed 64 bits and stopped at zero: length 10
    // with margins of -30 gives 0 instead of wrapping to a huge unsigned value.
    const auto grown = [](uint32_t length, int32_t margins) {
        return uint32_t(std::max<int64_t>(0, int64_t(length) + margins));
    };
    for (const StackedItemRecord& record : mRecords) {
        const LayoutItem* item = record.mpItem;
        // Items without the flag add nothing to the stack's size, yet arranging still places them.
        if (isSkipped(item) || !item->hasItemFlag(kItemAffectsParentSize))
            continue;
        const int32_t marginsH = record.mLeft + record.mRight, marginsV = record.mTop + record.mBottom;
        const ItemMeasures measures = measureItem(item);
        const LayoutSize min = measures.mMinimum, hint = measures.mHint;
        mMinSize = {std::max(mMinSize.mWidth, grown(min.mWidth, marginsH)),
                    std::max(mMinSize.mHeight, grown(min.mHeight, marginsV))};
        mHint = {std::max(mHint.mWidth, grown(hint.mWidth, marginsH)),
                 std::max(mHint.mHeight, grown(hint.mHeight, marginsV))};
        mExpanding |= measures.mExpanding;
    }
    // A stack with no records measures zero, without padding. Otherwise padding is added in 64
    // bits and the result capped, so a very long item cannot overflow.
    if (!mRecords.empty()) {
        const auto padded = [](uint32_t length, uint32_t padding) {
            return uint32_t(std::min<uint64_t>(uint64_t(length) + padding, kLayoutLongestLength));
        };
        const uint32_t padW = uint32_t(mPadding[0]) + mPadding[2], padH = uint32_t(mPadding[1]) + mPadding[3];
        mMinSize = {padded(mMinSize.mWidth, padW), padded(mMinSize.mHeight, padH)};
        mHint = {padded(mHint.mWidth, padW), padded(mHint.mHeight, padH)};
    }
    markMeasured();
}

LayoutSize LayoutStacked::sizeHint() const
{
    // Overrides are applied on each read and the cache keeps the plain measured values.
    measureIfStale();
    return applyHintOverrides(mHint, mOverrides, mState);
}

LayoutSize LayoutStacked::minimumSize() const
{
    measureIfStale();
    return applyMinimumOverrides(mMinSize, mOverrides, mState);
}

LayoutSize LayoutStacked::maximumSize() const { return applyMaximumOverrides(kLayoutMaxSize, mOverrides, mState); }

uint32_t LayoutStacked::expandingDirections() const
{
    measureIfStale();
    return applyExpandingOverrides(mExpanding, mState);
}

namespace {

// The length of a stacked item on one axis.
float stackLength(bool fill, bool grows, uint32_t hint, uint32_t min, uint32_t max, float contentLength,
                  float marginStart, float marginEnd)
{
    // Margins are capped at the content length so that the rest is never negative. The minimum is
    // applied after the maximum and wins if they conflict. A filling item still never exceeds the
    // content less its margins: content 100, margins 10 and 10, minimum 90 gives 80, 90, then 80
    // again. Without fill, a hint of 120 stays 120 and overflows.
    const float margins = std::min(contentLength, marginStart + marginEnd);
    float length = std::max(0.0f, fill && grows ? contentLength - margins : float(hint));
    length = std::min(length, float(max));
    length = std::max(length, float(min));
    if (fill && length >= contentLength - margins)
        length = contentLength - margins;
    return length;
}

// Where a stacked item of the given length starts on one axis. The length
// is the one the node took, which a node of its own size may make differ
// from the one it was given.
float stackPosition(uint32_t alignment, bool horizontal, float length, float contentStart, float contentLength,
                    float marginStart, float marginEnd)
{
    const uint32_t startBit = horizontal ? kAlignLeftBit : kAlignTopBit;
    const uint32_t endBit = horizontal ? kAlignRightBit : kAlignBottomBit;
    const uint32_t centreBit = horizontal ? kAlignHCentreBit : kAlignVCentreBit;
    const float contentEnd = contentStart + contentLength;
    float position = contentStart + marginStart;
    // When several bits of one axis are set, start wins over end and end over centre. With none
    // set the item sits at the start margin.
    if (alignment & startBit) {
        position = contentStart + marginStart;
    } else if (alignment & endBit) {
        position = contentEnd - length - marginEnd;
    } else if (alignment & centreBit) {
        // Centring ignores the margins until they would be violated. For content 100 and length 40
        // the offset is 30; a start margin of 35 pushes it to 35, while an end margin of 40 pulls
        // it back to 20. The end margin is applied last, so it wins over the start margin.
        const float centred = std::trunc((contentLength - length) * 0.5f);
        const float offset = marginStart != 0.0f && marginStart >= centred ? marginStart : centred;
        position = contentStart + offset;
        if (marginEnd != 0.0f)
            position = std::min(position, contentEnd - length - marginEnd);
    }
    return position;
}

} // namespace

void LayoutStacked::setGeometry(float x, float y, float width, float height)
{
    if (!hasItemFlag(kItemGeometryDirty) && !isStale())
        return;
    const LayoutRect rect = arrangingRect(*this, x, y, width, height);
    measure();
    const LayoutMargins margins = computeMargins();
    const float contentWidth = std::max(0.0f, rect.mWidth - margins.mLeft - margins.mRight);
    const float contentHeight = std::max(0.0f, rect.mHeight - margins.mTop - margins.mBottom);
    const float contentLeft = rect.mX + margins.mLeft, contentTop = rect.mY + margins.mTop;
    for (const StackedItemRecord& record : mRecords) {
        LayoutItem* item = record.mpItem;
        if (isSkipped(item))
            continue;
        const ItemMeasures measures = measureItem(item);
        if (measures.mEmpty)
            continue;
        const LayoutSize hint = measures.mHint, min = measures.mMinimum, max = measures.mMaximum;
        const uint32_t expanding = measures.mExpanding;
        const uint32_t alignment = item->getAlignment();
        const bool fill = record.mFill != 0;
        float w = stackLength(fill,
                              (axisPolicy(measures.mLayoutFlags, true) & SizePolicy::kGrowBit) ||
                                  (expanding & kExpandHorizontal),
                              hint.mWidth, min.mWidth, max.mWidth, contentWidth, float(record.mLeft),
                              float(record.mRight));
        float h = stackLength(fill,
                              (axisPolicy(measures.mLayoutFlags, false) & SizePolicy::kGrowBit) ||
                                  (expanding & kExpandVertical),
                              hint.mHeight, min.mHeight, max.mHeight, contentHeight, float(record.mTop),
                              float(record.mBottom));
        LayoutNode* node = item->getNode();
        // This has to come before the positions are computed, because end and centre alignment
        // depend on the length the node really took.
        sizeItemNode(*this, node, w, h);
        const Kiv::Math::Vector2 anchor = node ? node->mAnchor : Kiv::Math::Vector2{0.0f, 0.0f};
        Kiv::Math::Vector2 factors = anchor;
        if (record.mUseAlignmentAnchor)
            getAnchorFactors(alignment, factors.x, factors.y);
        const float px = stackPosition(alignment, true, w, contentLeft, contentWidth, float(record.mLeft),
                                       float(record.mRight));
        const float py = stackPosition(alignment, false, h, contentTop, contentHeight, float(record.mTop),
                                       float(record.mBottom));
        // The node's position is where its anchor lies, while the item's geometry is its top-left
        // corner. With px 10, width 80 and both factors 0.5, the node goes to 50 and the item to
        // 10. If the alignment gives 0.5 but the node's anchor is 0, both are 50.
        if (node)
            node->setPosition({px + factors.x * w, py + factors.y * h});
        item->setGeometry(std::trunc(px + (factors.x - anchor.x) * w), std::trunc(py + (factors.y - anchor.y) * h), w,
                          h);
        // Cleared only after the item's own call, since a nested stack returns early when its flag
        // is clear and its measures are current.
        item->setItemFlag(kItemGeometryDirty, false);
    }
    // Arranging may have resized nodes, so the measures taken above are not kept for later size
    // queries.
    mState |= kLayoutMeasuresStale;
    setItemFlag(kItemGeometryDirty, false);
}

} // namespace Kiv::Composite
