/*
 * Lays items out one after another along one axis, in either direction. Measuring turns the items
 * that take part into records, in the order they are placed, and sums up the box's own hint,
 * minimum and maximum. Arranging measures again, shares the length left after margins and spacing
 * among the records, then walks them with a cursor to size and place the non-empty items. The size
 * queries use cached totals and measure only when these are stale. Sharing writes into the same
 * records, so arranging ends by marking the measures stale.
 */
#include "KivComposite/Layout/LayoutBox.h"

#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutNodeMeasures.h"
#include "KivComposite/Layout/LayoutPlacement.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutRounding.h"
#include "KivComposite/Layout/LayoutSpacer.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

// Boxes come from LayoutPool::make, so the class has to fit a pool slot; a field too many stops
// the build here.
static_assert(sizeof(LayoutBox) <= LayoutPool::kSlotSize);

namespace {

// The record's node, read afresh: the hooks of nodes placed before it may
// have destroyed it. A node item holds it; any other item is asked.
LayoutNode* recordNode(const BoxMeasure& record)
{
    // The flag is set in measureRecords only for an item that LayoutNodeItem::exactly accepted,
    // which is what makes the cast valid.
    if (record.mFlags & kBoxNodeItem)
        return static_cast<const LayoutNodeItem*>(record.mpItem)->mpNode;
    return record.mpItem->getNode();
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
    // Everything is set before addItem: when the insertion fails, the layout has gone back to the
    // pool and must not be touched any more.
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
    // The length and the policies are given relative to the axis and turned into width and height
    // here: 12 in a vertical box makes a spacer 0 wide and 12 high.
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
    // Two bits hold the four directions. The axis and the order of the records both depend on
    // them, so the measures have to be redone.
    mDirection = uint32_t(direction) & 3;
    invalidate();
}


// Measuring.

void LayoutBox::measure() const { measureRecords(); }

uint32_t LayoutBox::measureRecords() const
{
    const bool horizontal = isHorizontal();
    // The reversed directions read the items from last to first, so that setGeometry can use one
    // cursor that moves forward. With three items, k = 0 then reads index 2.
    const bool reverse = mDirection == RIGHT_TO_LEFT || mDirection == BOTTOM_TO_TOP;
    const uint32_t axisBit = horizontal ? kExpandHorizontal : kExpandVertical;
    const uint32_t acrossBit = horizontal ? kExpandVertical : kExpandHorizontal;
    mMeasures.clear();
    // These values stand when no item takes part: hint and minimum are 0, without the padding, and
    // the maximum is open along the axis.
    mHint = {0, 0};
    mMinSize = {0, 0};
    mMaxSize = horizontal ? LayoutSize{kLayoutMaxLength, 0} : LayoutSize{0, kLayoutMaxLength};
    uint32_t expandingAll = 0;

    // The sums along the axis are 64 bits wide so that long items cannot wrap round before the
    // clamp. Across the axis the largest item counts, not the sum.
    uint64_t hintAlong = 0, minAlong = 0;
    uint32_t hintAcross = 0, minAcross = 0, maxAcross = 0;
    const uint32_t spacing = getSpacing();
    uint32_t nonEmpty = 0;
    BoxMeasure* lastNonEmpty = nullptr;
    // One growth for the whole list; without memory nothing is measured.
    const uint32_t count = mMeasures.reserve(getItemCount()) ? getItemCount() : 0;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t index = reverse ? count - 1 - k : k;
        LayoutItem* item = mRecords[index].mpItem;
        // A node item's node is at hand; any other item is asked for its.
        const LayoutNodeItem* nodeItem = LayoutNodeItem::exactly(item);
        LayoutNode* node = nodeItem ? nodeItem->mpNode : item->getNode();
        // An item left out here gets no record, so it takes neither length nor spacing and
        // setGeometry does not place it.
        if (skipsItem(item, node) || !item->hasItemFlag(kItemAffectsParentSize))
            continue;
        const ItemMeasures measures = (nodeItem && node) ? nodeItem->measureAll() : measureItem(item);
        const uint32_t expanding = measures.mExpanding;
        const uint32_t stretch = item->getStretch();
        // A stretch alone makes an item grow along the axis, even when its expanding bits do not
        // say so.
        const bool grows = stretch > 0 || (expanding & axisBit);
        const bool growsAcross = (axisPolicy(measures.mLayoutFlags, !horizontal) & SizePolicy::kGrowBit) ||
                                 (expanding & acrossBit);
        BoxMeasure record;
        if (horizontal) {
            record.mHint = measures.mHint.mWidth;
            record.mMinimum = measures.mMinimum.mWidth;
            record.mMaximum = measures.mMaximum.mWidth;
            record.mAcrossHint = measures.mHint.mHeight;
            record.mAcrossMinimum = measures.mMinimum.mHeight;
            record.mAcrossMaximum = measures.mMaximum.mHeight;
        } else {
            record.mHint = measures.mHint.mHeight;
            record.mMinimum = measures.mMinimum.mHeight;
            record.mMaximum = measures.mMaximum.mHeight;
            record.mAcrossHint = measures.mHint.mWidth;
            record.mAcrossMinimum = measures.mMinimum.mWidth;
            record.mAcrossMaximum = measures.mMaximum.mWidth;
        }
        // Spacing after every non-empty item but the last; empty items
        // (spacers among them) take none on either side.
        record.mSpacing = measures.mEmpty ? 0 : spacing;
        record.mSize = record.mMinimum;
        record.mExtra = 0;
        record.mFlags = (index & kBoxIndexMask) | (stretch << kBoxStretchShift) | (grows ? kBoxGrows : 0) |
                        (measures.mEmpty ? kBoxEmpty : 0) | (growsAcross ? kBoxGrowsAcross : 0) |
                        (nodeItem ? kBoxNodeItem : 0);
        record.mpItem = item;
        mMeasures.add(record);
        // The pointer stays good while further records are added, because the reserve above
        // already made room for all of them.
        if (!measures.mEmpty)
            lastNonEmpty = &mMeasures[mMeasures.count() - 1];
        hintAlong += record.mHint;
        minAlong += record.mMinimum;
        hintAcross = std::max(hintAcross, record.mAcrossHint);
        minAcross = std::max(minAcross, record.mAcrossMinimum);
        maxAcross = std::max(maxAcross, record.mAcrossMaximum);
        expandingAll |= expanding | (grows ? axisBit : 0);
        nonEmpty += measures.mEmpty ? 0 : 1;
    }
    mExpanding = expandingAll;

    // Spacing lies only between non-empty items: three of them with a spacing of 8 take 16, so the
    // last one's own spacing is removed to agree with that sum.
    if (lastNonEmpty)
        lastNonEmpty->mSpacing = 0;
    const uint64_t totalSpacing = nonEmpty > 0 ? uint64_t(spacing) * (nonEmpty - 1) : 0;

    if (!mMeasures.empty()) {
        const uint64_t padAlong = horizontal ? uint64_t(mPadding[0]) + mPadding[2] : uint64_t(mPadding[1]) + mPadding[3];
        const uint64_t padAcross = horizontal ? uint64_t(mPadding[1]) + mPadding[3] : uint64_t(mPadding[0]) + mPadding[2];
        // Hints and minima may pass 65535 (a column longer than that still
        // gets its whole length); a maximum of 65535 or more is no limit.
        const auto clampLength = [](uint64_t value) {
            return uint32_t(std::min<uint64_t>(value, kLayoutLongestLength));
        };
        const auto clampMaximum = [](uint64_t value) { return uint32_t(std::min<uint64_t>(value, kLayoutMaxLength)); };
        const auto pair = [horizontal](uint32_t along, uint32_t across) {
            return horizontal ? LayoutSize{along, across} : LayoutSize{across, along};
        };
        mHint = pair(clampLength(hintAlong + padAlong + totalSpacing), clampLength(uint64_t(hintAcross) + padAcross));
        mMinSize = pair(clampLength(minAlong + padAlong + totalSpacing), clampLength(uint64_t(minAcross) + padAcross));
        // Along the axis the maximum stays open whatever the items say.
        mMaxSize = pair(kLayoutMaxLength, clampMaximum(uint64_t(maxAcross) + padAcross));
    }
    markMeasured();
    return nonEmpty;
}

LayoutSize LayoutBox::sizeHint() const
{
    // The cached totals are kept free of overrides, which are applied at each read.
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
    // Empty and saturated records can be left out, and growingOnly keeps to those that may grow.
    // When no record is selected the whole length is returned for the next pass.
    const uint32_t reject = (includeEmpty ? 0 : kBoxEmpty) | (skipSaturated ? kBoxSaturated : 0);
    const uint32_t require = growingOnly ? kBoxGrows : 0;
    const auto selected = [reject, require](const BoxMeasure& record) {
        return (record.mFlags & reject) == 0 && (record.mFlags & require) == require;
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
    // Once a selected record has a stretch, those with 0 get nothing in this pass: 90 over
    // stretches of 1, 2 and 0 gives 30, 60 and 0. Without any stretch the split is even.
    const bool byStretch = weighted && stretchSum > 0;
    const float evenShare = float(available) / float(count);
    float shares = 0.0f;
    RunningGrants grants(available);
    for (BoxMeasure& record : mMeasures) {
        if (!selected(record))
            continue;
        const uint32_t stretch = (record.mFlags >> kBoxStretchShift) & 0xF;
        float share = byStretch ? float(available) * float(stretch) / float(stretchSum) : evenShare;
        // The share stops at the room below the maximum: a record at 40 with a maximum of 50 takes
        // 10 of a share of 30, and the other 20 is left for a later pass.
        if (clamp)
            share = std::min(share, std::max(0.0f, float(record.mMaximum) - float(record.mSize)));
        shares += share;
        // The running sum is passed on, not the single share, so fractions carry over: 100 among
        // three records runs through 33.3, 66.7 and 100.
        const int32_t grant = grants.grant(shares);
        // Growing mSize makes the item itself longer, while mExtra lengthens only its cell.
        if (growSize)
            record.mSize = uint32_t(std::max<int64_t>(0, int64_t(record.mSize) + grant));
        else
            record.mExtra = uint32_t(std::max<int64_t>(0, int64_t(record.mExtra) + grant));
        if (record.mSize >= record.mMaximum)
            record.mFlags |= kBoxSaturated;
    }
    return available - grants.getGranted();
}

namespace {

// Clears what a sharing assigns, adding the record's minimum and the part of
// its hint above the minimum to the sums.
void resetShare(BoxMeasure& record, uint64_t& minima, uint64_t& hints)
{
    // Sizes start from 0 because the minimum is shared out too. A minimum of 30 with a hint of 50
    // adds 30 and 20 to the sums; a hint below the minimum adds 0.
    record.mSize = 0;
    record.mExtra = 0;
    record.mFlags &= ~kBoxSaturated;
    minima += record.mMinimum;
    hints += record.mHint > record.mMinimum ? record.mHint - record.mMinimum : 0;
}

} // namespace

void LayoutBox::shareLength(int32_t available)
{
    // The sums must come from the same records that are then shared. setGeometry does this reset
    // in its own walk and calls shareAfterReset directly.
    uint64_t minima = 0, hints = 0;
    for (BoxMeasure& record : mMeasures)
        resetShare(record, minima, hints);
    shareAfterReset(available, minima, hints);
}

void LayoutBox::shareAfterReset(int32_t available, uint64_t minima, uint64_t hints)
{
    const auto aboveMinimum = [](const BoxMeasure& record) {
        return record.mHint > record.mMinimum ? record.mHint - record.mMinimum : 0;
    };
    // The records then keep size 0, but setGeometry still gives each non-empty item its minimum.
    if (available <= 0)
        return;

    // Minima first, then the hints above them, each scaled down to fit.
    const auto lengthPass = [this, &available, &aboveMinimum](bool byHints, uint64_t total) {
        if (total < 1)
            return;
        // Scales down only: minima of 60 and 40 in a length of 50 become 30 and 20, while in a
        // length of 200 they are met in full and 100 is left.
        const float factor = std::min(float(available) / float(total), 1.0f);
        float cumulative = 0.0f;
        RunningGrants grants(available);
        for (BoxMeasure& record : mMeasures) {
            // A record whose minimum already reached its maximum takes nothing for its hint; that
            // length stays for the passes below.
            if (record.mFlags & kBoxSaturated)
                continue;
            const uint32_t part = byHints ? aboveMinimum(record) : record.mMinimum;
            cumulative += factor * float(part);
            const int32_t grant = grants.grant(cumulative);
            record.mSize += uint32_t(std::max(grant, 0));
            if (record.mSize >= record.mMaximum)
                record.mFlags |= kBoxSaturated;
            available -= grant;
        }
    };
    lengthPass(false, minima);
    if (available <= 0)
        return;
    lengthPass(true, hints);
    if (available <= 0)
        return;

    // Growing records are lengthened up to their maxima first, then any record with room. What is
    // left only widens cells: those of growing records, else of non-empty ones, else of all. With
    // 30 left, a growing record at 40 with a maximum of 50 takes 10; if the others are full, the
    // third pass adds the remaining 20 to its cell.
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
    // Dirty geometry or stale measures are each enough to arrange; a different rectangle alone is
    // not.
    if (!hasItemFlag(kItemGeometryDirty) && !isStale())
        return;
    const LayoutRect rect = arrangingRect(*this, x, y, width, height);
    // The records are rebuilt for each arrangement, since sharing changes their sizes and the
    // limits below may lower their maxima.
    const uint32_t nonEmpty = measureRecords();
    const LayoutMargins margins = computeMargins();
    const bool horizontal = isHorizontal();
    const float totalSpacing = nonEmpty > 0 ? float(getSpacing()) * float(nonEmpty - 1) : 0.0f;
    // Whole units are shared out: a width of 200.7 with margins of 10 on both sides and two gaps
    // of 8 leaves 200 - 20 - 16 = 164. A rectangle that is too small leaves 0, not a negative
    // length.
    const float whole[2] = {std::trunc(rect.mWidth), std::trunc(rect.mHeight)};
    const int32_t availableWidth = std::max(
        0, int32_t(whole[0] - margins.mLeft - margins.mRight - (horizontal ? totalSpacing : 0.0f)));
    const int32_t availableHeight = std::max(
        0, int32_t(whole[1] - margins.mTop - margins.mBottom - (horizontal ? 0.0f : totalSpacing)));

    // Size-for-size rules lower an item's maximum along the axis; the same
    // walk readies the records for the sharing.
    uint64_t minima = 0, hints = 0;
    for (BoxMeasure& record : mMeasures) {
        if (LayoutNode* node = recordNode(record)) {
            const int32_t limit =
                horizontal ? node->widthForHeight(availableHeight) : node->heightForWidth(availableWidth);
            // A limit of 0 or less leaves the maximum alone. It has to be lowered before the
            // sharing, which tests records against it.
            if (limit > 0 && uint32_t(limit) < record.mMaximum)
                record.mMaximum = uint32_t(limit);
        }
        resetShare(record, minima, hints);
    }
    shareAfterReset(horizontal ? availableWidth : availableHeight, minima, hints);

    const float availableAcross = float(horizontal ? availableHeight : availableWidth);
    float cursor = horizontal ? rect.mX + margins.mLeft : rect.mY + margins.mTop;
    const float acrossStart = horizontal ? rect.mY + margins.mTop : rect.mX + margins.mLeft;
    for (const BoxMeasure& record : mMeasures) {
        const float cellLength = float(record.mSize) + float(record.mExtra);
        const float cellStart = cursor;
        // The cursor moves on before empty records are passed over, so a spacer takes up its
        // length though it is not placed.
        cursor += cellLength + float(record.mSpacing);
        if (record.mFlags & kBoxEmpty)
            continue;
        LayoutItem* item = record.mpItem;
        // The item keeps its minimum even in a shorter cell: 30 in a cell of 20 stays 30. The
        // upper bound is raised to the minimum because std::clamp needs ordered bounds and the
        // limit above may have gone below it.
        const float along = float(std::clamp(record.mSize, record.mMinimum, std::max(record.mMinimum, record.mMaximum)));
        const uint32_t acrossMin = record.mAcrossMinimum;
        const uint32_t acrossMax = std::max(acrossMin, record.mAcrossMaximum);
        // An item that grows across asks for its maximum, any other for its hint, and the
        // available space caps both: in 120 a hint of 40 stays 40 and an open maximum becomes 120.
        const uint32_t acrossWanted = (record.mFlags & kBoxGrowsAcross) ? acrossMax : record.mAcrossHint;
        const float across = std::min(float(std::clamp(acrossWanted, acrossMin, acrossMax)), availableAcross);
        float w = horizontal ? along : across;
        float h = horizontal ? across : along;
        LayoutNode* node = recordNode(record);
        sizeItemNode(*this, node, w, h);
        const uint32_t alignment = item->getAlignment();
        const float cellX = horizontal ? cellStart : acrossStart;
        const float cellY = horizontal ? acrossStart : cellStart;
        const float cellW = horizontal ? cellLength : availableAcross;
        const float cellH = horizontal ? availableAcross : cellLength;
        // A cell can be larger than its item, through extra length along the axis or spare room
        // across it, and the alignment settles where the item sits.
        placeItem(item, node, alignInCell(alignment, true, cellX, cellW, w), alignInCell(alignment, false, cellY, cellH, h),
                  w, h);
    }
    // The records now hold sizes and maxima that fit this rectangle only, so the next size query
    // has to measure anew.
    mState |= kLayoutMeasuresStale;
    setItemFlag(kItemGeometryDirty, false);
}

} // namespace Kiv::Composite
