#include "KivComposite/Layout/LayoutBox.h"

#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPlacement.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutSpacer.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

static_assert(sizeof(LayoutBox) <= LayoutPool::kSlotSize);

namespace {

// To the nearest whole number, halves away from zero. A float plus 0.5 is
// exact in double, so the truncation sees the true value.
int32_t roundHalfAway(float value)
{
    return int32_t(double(value) + (value >= 0.0f ? 0.5 : -0.5));
}

} // namespace

LayoutBox* LayoutBox::create() { return LayoutPool::make<LayoutBox>(LEFT_TO_RIGHT); }
LayoutBox* LayoutBox::createHorizontal() { return LayoutPool::make<LayoutBox>(LEFT_TO_RIGHT); }
LayoutBox* LayoutBox::createVertical() { return LayoutPool::make<LayoutBox>(TOP_TO_BOTTOM); }

// Adding.

void LayoutBox::addNode(LayoutNode* node) { addNode(node, 0, ALIGN_LEFT); }

void LayoutBox::addNode(LayoutNode* node, Alignment alignment) { addNode(node, 0, alignment); }

void LayoutBox::addNode(LayoutNode* node, uint32_t stretch, Alignment alignment)
{
    if (node)
        addItem(LayoutNodeItem::create(node, stretch, alignment));
}

void LayoutBox::addLayout(Layout* layout, uint32_t stretch)
{
    if (!layout || layout == this)
        return;
    layout->setStretch(stretch);
    layout->setParentLayout(this);
    addItem(layout);
}

void LayoutBox::addLayout(Layout* layout, Alignment alignment)
{
    if (!layout || layout == this)
        return;
    layout->setAlignment(alignment);
    addLayout(layout, layout->getStretch());
}

void LayoutBox::addLayout(Layout* layout, uint32_t stretch, Alignment alignment)
{
    if (!layout || layout == this)
        return;
    layout->setAlignment(alignment);
    addLayout(layout, stretch);
}

void LayoutBox::insertItem(uint32_t index, LayoutItem* item) { insertItemAt(index, item); }

void LayoutBox::insertNode(uint32_t index, LayoutNode* node, uint32_t stretch, Alignment alignment)
{
    if (node)
        insertItemAt(index, LayoutNodeItem::create(node, stretch, alignment));
}

void LayoutBox::addSpacer(uint32_t along, uint32_t stretch, uint32_t alongPolicy, uint32_t acrossPolicy)
{
    const bool horizontal = isHorizontal();
    addItem(LayoutSpacer::create(horizontal ? along : 0, horizontal ? 0 : along, stretch,
                                 horizontal ? alongPolicy : acrossPolicy, horizontal ? acrossPolicy : alongPolicy));
}

void LayoutBox::addSpacing(uint32_t size, uint32_t stretch)
{
    addSpacer(size, stretch, stretch > 0 ? SizePolicy::MINIMUM_EXPANDING : SizePolicy::FIXED, SizePolicy::MINIMUM);
}

void LayoutBox::addStretch(uint32_t stretch, uint32_t size)
{
    addSpacer(size, stretch, SizePolicy::EXPANDING, SizePolicy::FIXED);
}

void LayoutBox::addStrut(uint32_t size, bool expanding)
{
    addSpacer(size, 0, expanding ? SizePolicy::EXPANDING : SizePolicy::MINIMUM, SizePolicy::FIXED);
}

// Settings.

void LayoutBox::setDirection(Direction direction)
{
    mDirection = uint32_t(direction) & 3;
    invalidate();
}


// Measuring.

void LayoutBox::measure() const
{
    const bool horizontal = isHorizontal();
    const bool reverse = mDirection == RIGHT_TO_LEFT || mDirection == BOTTOM_TO_TOP;
    const uint32_t axisBit = horizontal ? kExpandHorizontal : kExpandVertical;
    mMeasures.clear();
    mHint = {0, 0};
    mMinSize = {0, 0};
    mMaxSize = horizontal ? LayoutSize{kLayoutMaxLength, 0} : LayoutSize{0, kLayoutMaxLength};
    mExpanding = 0;

    uint64_t hintAlong = 0, minAlong = 0, maxAlong = 0;
    uint32_t hintAcross = 0, minAcross = 0, maxAcross = 0;
    uint32_t nonEmpty = 0;
    const uint32_t count = getItemCount();
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t index = reverse ? count - 1 - k : k;
        const LayoutItem* item = mRecords[index].mpItem;
        if (isSkipped(item) || !item->hasItemFlag(kItemAffectsParentSize))
            continue;
        const ItemMeasures measures = measureItem(item);
        const LayoutSize hint = measures.mHint, min = measures.mMinimum, max = measures.mMaximum;
        const uint32_t expanding = measures.mExpanding;
        const bool empty = measures.mEmpty;
        const uint32_t stretch = item->getStretch();
        const bool grows = stretch > 0 || (expanding & axisBit);
        const auto along = [horizontal](LayoutSize size) { return horizontal ? size.mWidth : size.mHeight; };
        const auto across = [horizontal](LayoutSize size) { return horizontal ? size.mHeight : size.mWidth; };
        const uint32_t acrossBit = horizontal ? kExpandVertical : kExpandHorizontal;
        const bool growsAcross = (axisPolicy(measures.mLayoutFlags, !horizontal) & SizePolicy::kGrowBit) ||
                                 (expanding & acrossBit);
        const uint32_t flags = (index & kBoxIndexMask) | (stretch << kBoxStretchShift) | (grows ? kBoxGrows : 0) |
                               (empty ? kBoxEmpty : 0) | (growsAcross ? kBoxGrowsAcross : 0);
        if (!mMeasures.add(BoxMeasure{along(hint), along(min), along(max), 0, along(min), 0, flags, across(hint),
                                      across(min), across(max)}))
            break;
        hintAlong += along(hint);
        minAlong += along(min);
        maxAlong += along(max);
        hintAcross = std::max(hintAcross, across(hint));
        minAcross = std::max(minAcross, across(min));
        maxAcross = std::max(maxAcross, across(max));
        mExpanding |= expanding | (grows ? axisBit : 0);
        nonEmpty += empty ? 0 : 1;
    }

    // Spacing after every non-empty item that has a later non-empty one.
    const uint32_t spacing = getSpacing();
    uint32_t seen = 0;
    for (BoxMeasure& record : mMeasures) {
        if (record.mFlags & kBoxEmpty)
            continue;
        if (++seen < nonEmpty)
            record.mSpacing = spacing;
    }
    const uint64_t totalSpacing = nonEmpty > 0 ? uint64_t(spacing) * (nonEmpty - 1) : 0;

    if (!mMeasures.empty()) {
        const uint64_t padAlong = horizontal ? uint64_t(mPadding[0]) + mPadding[2] : uint64_t(mPadding[1]) + mPadding[3];
        const uint64_t padAcross = horizontal ? uint64_t(mPadding[1]) + mPadding[3] : uint64_t(mPadding[0]) + mPadding[2];
        const auto clampLength = [](uint64_t value) { return uint32_t(std::min<uint64_t>(value, kLayoutMaxLength)); };
        const auto pair = [horizontal](uint32_t along, uint32_t across) {
            return horizontal ? LayoutSize{along, across} : LayoutSize{across, along};
        };
        mHint = pair(clampLength(hintAlong + padAlong + totalSpacing), clampLength(hintAcross + padAcross));
        mMinSize = pair(clampLength(minAlong + padAlong + totalSpacing), clampLength(minAcross + padAcross));
        (void)maxAlong;
        mMaxSize = pair(kLayoutMaxLength, clampLength(maxAcross + padAcross));
    }
    mState &= ~kLayoutMeasuresStale;
}

LayoutSize LayoutBox::sizeHint() const
{
    measureIfStale();
    return applyHintOverrides(mHint, mOverrides, mState);
}

LayoutSize LayoutBox::minimumSize() const
{
    measureIfStale();
    return applyMinimumOverrides(mMinSize, mOverrides, mState);
}

LayoutSize LayoutBox::maximumSize() const
{
    measureIfStale();
    return applyMaximumOverrides(mMaxSize, mOverrides, mState);
}

uint32_t LayoutBox::expandingDirections() const
{
    measureIfStale();
    return applyExpandingOverrides(mExpanding, mState);
}

// Sharing.

int32_t LayoutBox::sharePass(int32_t available, bool weighted, bool growSize, bool includeEmpty, bool clamp,
                             bool skipSaturated, bool growingOnly)
{
    const auto selected = [&](const BoxMeasure& record) {
        if (!includeEmpty && (record.mFlags & kBoxEmpty))
            return false;
        if (skipSaturated && (record.mFlags & kBoxSaturated))
            return false;
        return !growingOnly || (record.mFlags & kBoxGrows);
    };
    uint32_t stretchSum = 0, count = 0;
    for (const BoxMeasure& record : mMeasures) {
        if (selected(record)) {
            stretchSum += (record.mFlags >> kBoxStretchShift) & 0xF;
            ++count;
        }
    }
    if (count == 0)
        return available;
    const bool byStretch = weighted && stretchSum > 0;
    const float evenShare = float(available) / float(count);
    float shares = 0.0f;
    int32_t granted = 0;
    for (BoxMeasure& record : mMeasures) {
        if (!selected(record))
            continue;
        const uint32_t stretch = (record.mFlags >> kBoxStretchShift) & 0xF;
        float share = byStretch ? float(available) * float(stretch) / float(stretchSum) : evenShare;
        if (clamp)
            share = std::min(share, std::max(0.0f, float(record.mMaximum) - float(record.mSize)));
        shares += share;
        const int32_t grant = roundHalfAway(shares - float(granted));
        granted += grant;
        if (growSize)
            record.mSize = uint32_t(std::max<int64_t>(0, int64_t(record.mSize) + grant));
        else
            record.mExtra = uint32_t(std::max<int64_t>(0, int64_t(record.mExtra) + grant));
        if (record.mSize >= record.mMaximum)
            record.mFlags |= kBoxSaturated;
    }
    return available - granted;
}

void LayoutBox::shareLength(int32_t available)
{
    for (BoxMeasure& record : mMeasures) {
        record.mSize = 0;
        record.mExtra = 0;
        record.mFlags &= ~kBoxSaturated;
    }
    if (available <= 0)
        return;

    // Minima first, then the hints above them, each scaled down to fit.
    const auto lengthPass = [this, &available](bool hints) {
        uint64_t total = 0;
        for (const BoxMeasure& record : mMeasures)
            total += hints ? (record.mHint > record.mMinimum ? record.mHint - record.mMinimum : 0) : record.mMinimum;
        if (total < 1)
            return;
        const float factor = std::min(float(available) / float(total), 1.0f);
        float cumulative = 0.0f;
        int32_t granted = 0;
        for (BoxMeasure& record : mMeasures) {
            if (record.mFlags & kBoxSaturated)
                continue;
            const uint32_t part =
                hints ? (record.mHint > record.mMinimum ? record.mHint - record.mMinimum : 0) : record.mMinimum;
            cumulative += factor * float(part);
            const int32_t grant = roundHalfAway(cumulative - float(granted));
            granted += grant;
            record.mSize += uint32_t(std::max(grant, 0));
            if (record.mSize >= record.mMaximum)
                record.mFlags |= kBoxSaturated;
            available -= grant;
        }
    };
    lengthPass(false);
    if (available <= 0)
        return;
    lengthPass(true);
    if (available <= 0)
        return;

    const struct {
        bool growSize, includeEmpty, clamp, skipSaturated, growingOnly;
    } passes[] = {
        {true, true, true, true, true},      {true, true, true, true, false},    {false, true, false, false, true},
        {false, false, false, false, false}, {false, true, false, false, false},
    };
    for (const auto& pass : passes) {
        available = sharePass(available, true, pass.growSize, pass.includeEmpty, pass.clamp, pass.skipSaturated,
                              pass.growingOnly);
        if (available <= 0)
            return;
    }
}

// Arranging.

void LayoutBox::setGeometry(float x, float y, float width, float height)
{
    if (!hasItemFlag(kItemGeometryDirty) && !isStale())
        return;
    const LayoutRect rect = arrangingRect(*this, x, y, width, height);
    measure();
    const LayoutMargins margins = computeMargins();
    const bool horizontal = isHorizontal();
    uint32_t nonEmpty = 0;
    for (const BoxMeasure& record : mMeasures)
        nonEmpty += (record.mFlags & kBoxEmpty) ? 0 : 1;
    const float totalSpacing = nonEmpty > 0 ? float(getSpacing()) * float(nonEmpty - 1) : 0.0f;
    const float whole[2] = {std::trunc(rect.mWidth), std::trunc(rect.mHeight)};
    const int32_t availableWidth = std::max(
        0, int32_t(whole[0] - margins.mLeft - margins.mRight - (horizontal ? totalSpacing : 0.0f)));
    const int32_t availableHeight = std::max(
        0, int32_t(whole[1] - margins.mTop - margins.mBottom - (horizontal ? 0.0f : totalSpacing)));

    // Size-for-size rules lower an item's maximum along the axis.
    for (BoxMeasure& record : mMeasures) {
        LayoutNode* node = mRecords[record.mFlags & kBoxIndexMask].mpItem->getNode();
        if (!node)
            continue;
        const int32_t limit = horizontal ? node->widthForHeight(availableHeight) : node->heightForWidth(availableWidth);
        if (limit > 0 && uint32_t(limit) < record.mMaximum)
            record.mMaximum = uint32_t(limit);
    }
    shareLength(horizontal ? availableWidth : availableHeight);

    const float availableAcross = float(horizontal ? availableHeight : availableWidth);
    float cursor = horizontal ? rect.mX + margins.mLeft : rect.mY + margins.mTop;
    const float acrossStart = horizontal ? rect.mY + margins.mTop : rect.mX + margins.mLeft;
    for (const BoxMeasure& record : mMeasures) {
        const float cellLength = float(record.mSize) + float(record.mExtra);
        const float cellStart = cursor;
        cursor += cellLength + float(record.mSpacing);
        if (record.mFlags & kBoxEmpty)
            continue;
        LayoutItem* item = mRecords[record.mFlags & kBoxIndexMask].mpItem;
        const float along = float(std::clamp(record.mSize, record.mMinimum, std::max(record.mMinimum, record.mMaximum)));
        const uint32_t acrossMin = record.mAcrossMinimum;
        const uint32_t acrossMax = std::max(acrossMin, record.mAcrossMaximum);
        const uint32_t acrossWanted = (record.mFlags & kBoxGrowsAcross) ? acrossMax : record.mAcrossHint;
        const float across = std::min(float(std::clamp(acrossWanted, acrossMin, acrossMax)), availableAcross);
        float w = horizontal ? along : across;
        float h = horizontal ? across : along;
        LayoutNode* node = item->getNode();
        sizeItemNode(*this, node, w, h);
        const uint32_t alignment = item->getAlignment();
        const float cellX = horizontal ? cellStart : acrossStart;
        const float cellY = horizontal ? acrossStart : cellStart;
        const float cellW = horizontal ? cellLength : availableAcross;
        const float cellH = horizontal ? availableAcross : cellLength;
        placeItem(item, node, alignInCell(alignment, true, cellX, cellW, w), alignInCell(alignment, false, cellY, cellH, h),
                  w, h);
    }
    mState |= kLayoutMeasuresStale;
    setItemFlag(kItemGeometryDirty, false);
}

} // namespace Kiv::Composite
