/*
 * Turns items with cells and spans into row and column lengths, then into positions and sizes for
 * their nodes. Adding an item stores its clamped cell in a record; measure() folds the records
 * into line lengths, a cell table and the totals from which the size queries answer. setGeometry
 * measures afresh, hands the leftover length to the lines by their shares, and sizes and places
 * the items. The row and column counts sit in mState and describe the last measuring.
 */
#include "KivComposite/Layout/LayoutGrid.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPlacement.h"
#include "KivComposite/Layout/LayoutPool.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

static_assert(sizeof(LayoutGrid) <= LayoutPool::kSlotSize);

namespace {

// Per-row or per-column measures of one measuring.
struct LineMeasure {
    float mHint;
    float mMinimum;
    float mMaximum;
    uint8_t mGrows;
};

// Appends zeroed lines until the needed count is reached. On false the array may be partly grown,
// so the caller must not index up to needed.
bool coverLines(Kiv::Base::Array<LineMeasure>& lines, uint32_t needed)
{
    while (lines.count() < needed) {
        if (!lines.add(LineMeasure{0.0f, 0.0f, 0.0f, 0}))
            return false;
    }
    return true;
}

// The index goes first because the span's limit depends on it: index 13 with span 4 stays 13 and
// the span becomes 2, while index 20 becomes 14 and leaves room for a span of 1.
void clampCell(int32_t& index, int32_t& span)
{
    index = std::clamp(index, 0, LayoutGrid::kMaxCells - 1);
    span = std::clamp(span, 1, LayoutGrid::kMaxCells - index);
}

float lineLength(int32_t cellLength, float share, float extra) { return float(cellLength) + share * extra; }

} // namespace

LayoutGrid::LayoutGrid() { mItemFlags |= kItemGeometryDirty; }

LayoutGrid* LayoutGrid::create() { return LayoutPool::make<LayoutGrid>(); }

void LayoutGrid::initRecord(GridItemRecord& record)
{
    record.mRow = 0;
    record.mRowSpan = 1;
    record.mColumn = 0;
    record.mColumnSpan = 1;
}

// Searches from the end, so if an item is recorded twice the later record is written. An item
// without a record changes nothing, which is why the callers run addItem first.
void LayoutGrid::placeRecord(LayoutItem* item, int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan)
{
    for (uint32_t i = mRecords.count(); i-- > 0;) {
        GridItemRecord& record = mRecords[i];
        if (record.mpItem != item)
            continue;
        const int32_t askedRow = row, askedColumn = column, askedRowSpan = rowSpan, askedColumnSpan = columnSpan;
        clampCell(row, rowSpan);
        clampCell(column, columnSpan);
        if (row != askedRow || column != askedColumn || rowSpan != askedRowSpan || columnSpan != askedColumnSpan) {
            KIV_LOG(Kiv::Base::kLogWarning,
                    "composite grid: cell at row %d, column %d spanning %d x %d clamped to row %d, column %d "
                    "spanning %d x %d",
                    askedRow, askedColumn, askedRowSpan, askedColumnSpan, row, column, rowSpan, columnSpan);
        }
        record.mRow = row;
        record.mRowSpan = rowSpan;
        record.mColumn = column;
        record.mColumnSpan = columnSpan;
        // The new cell alters the line lengths, so measures taken before this point no longer
        // hold.
        invalidate();
        return;
    }
}

// Column comes before row in the arguments, while the records and the warning name the row first.
void LayoutGrid::addNode(LayoutNode* node, int32_t column, int32_t row, Alignment alignment)
{
    addNode(node, column, row, 1, 1, alignment);
}

void LayoutGrid::addNode(LayoutNode* node, int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan,
                         Alignment alignment)
{
    if (!node)
        return;
    LayoutNodeItem* item = LayoutNodeItem::create(node, 0, alignment);
    // Leaving before addItem keeps the records unchanged when no item could be made.
    if (!item)
        return;
    addItem(item);
    placeRecord(item, column, row, columnSpan, rowSpan);
}

void LayoutGrid::addLayout(Layout* layout, int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan)
{
    // A grid nested directly in itself would ask itself for its measures while measuring, so that
    // call is ignored like a null one.
    if (!layout || layout == this)
        return;
    layout->setParentLayout(this);
    addItem(layout);
    placeRecord(layout, column, row, columnSpan, rowSpan);
}


// Folds the records into lines, then the lines into cells and totals. A line ends up with the
// largest demand among the items crossing it; one that no item crosses has length 0 but still
// counts when a later line is used.
void LayoutGrid::measure() const
{
    mCells.clear();
    mHint = mMinSize = mMaxSize = {0, 0};
    mContentWidth = mContentHeight = 0;
    mExpanding = 0;
    uint32_t rowCount = 0, columnCount = 0;
    // Freed at the end of every measuring.
    Kiv::Base::Array<LineMeasure> rows, columns;
    for (const GridItemRecord& record : mRecords) {
        const LayoutItem* item = record.mpItem;
        const ItemMeasures measures = measureItem(item);
        const LayoutSize hint = measures.mHint, min = measures.mMinimum, max = measures.mMaximum;
        const uint32_t expanding = measures.mExpanding;
        const bool growsH =
            (expanding & kExpandHorizontal) || (axisPolicy(measures.mLayoutFlags, true) & SizePolicy::kGrowBit);
        const bool growsV =
            (expanding & kExpandVertical) || (axisPolicy(measures.mLayoutFlags, false) & SizePolicy::kGrowBit);
        const uint32_t rowEnd = uint32_t(record.mRow + record.mRowSpan);
        const uint32_t columnEnd = uint32_t(record.mColumn + record.mColumnSpan);
        // Stops at the first item whose lines could not be stored. The counts are raised only
        // further down, so they leave this item out and setGeometry can recognise it.
        if (!coverLines(rows, rowEnd) || !coverLines(columns, columnEnd))
            break;
        const auto spread = [](Kiv::Base::Array<LineMeasure>& lines, int32_t first, int32_t span, uint32_t hintLength,
                               uint32_t minLength, uint32_t maxLength, bool grows) {
            for (int32_t i = first; i < first + span; ++i) {
                LineMeasure& line = lines[uint32_t(i)];
                // A spanning item asks an equal part of each line: a hint of 90 over 3 columns
                // asks 30 of each, and a column already at 50 keeps 50.
                line.mHint = std::max(line.mHint, float(hintLength) / float(span));
                line.mMinimum = std::max(line.mMinimum, float(minLength) / float(span));
                line.mMaximum = std::max(line.mMaximum, float(maxLength) / float(span));
                line.mGrows = uint8_t(line.mGrows | (grows ? 1 : 0));
            }
        };
        spread(rows, record.mRow, record.mRowSpan, hint.mHeight, min.mHeight, max.mHeight, growsV);
        spread(columns, record.mColumn, record.mColumnSpan, hint.mWidth, min.mWidth, max.mWidth, growsH);
        rowCount = std::min<uint32_t>(std::max(rowCount, rowEnd), kMaxCells);
        columnCount = std::min<uint32_t>(std::max(columnCount, columnEnd), kMaxCells);
        mExpanding = uint8_t(mExpanding | (growsH ? kExpandHorizontal : 0) | (growsV ? kExpandVertical : 0));
    }
    // Rows take bits 9-12 and columns bits 13-16. Four bits hold at most 15, so raising kMaxCells
    // would need wider fields here and in the getters.
    mState = (mState & ~(0xFFu << 9)) | (rowCount << 9) | (columnCount << 13);

    const auto clampedLength = [](const LineMeasure& line) {
        // The upper bound is raised to the minimum because std::clamp needs ordered bounds: hint
        // 40, minimum 50 and maximum 30 give 50. Fractions are dropped.
        return std::clamp(int32_t(line.mHint), int32_t(line.mMinimum), std::max(int32_t(line.mMinimum), int32_t(line.mMaximum)));
    };
    uint32_t growingColumns = 0, growingRows = 0;
    for (uint32_t c = 0; c < columnCount; ++c)
        growingColumns += columns[c].mGrows ? 1 : 0;
    for (uint32_t r = 0; r < rowCount; ++r)
        growingRows += rows[r].mGrows ? 1 : 0;
    // With 2 growing columns out of 4, those two get 0.5 each and the others 0; with none growing,
    // all four get 0.25. The count cannot be 0, as this runs only inside the loops over the lines.
    const auto shareOf = [](bool grows, uint32_t growing, uint32_t count) {
        if (growing > 0)
            return grows ? 1.0f / float(growing) : 0.0f;
        return 1.0f / float(count);
    };
    float y = 0.0f;
    for (uint32_t r = 0; r < rowCount; ++r) {
        float x = 0.0f;
        const int32_t height = clampedLength(rows[r]);
        for (uint32_t c = 0; c < columnCount; ++c) {
            const int32_t width = clampedLength(columns[c]);
            // Cells are stored row by row, the cell of row r and column c at r * columnCount + c;
            // setGeometry indexes them that way.
            mCells.add(GridCell{x, y, shareOf(columns[c].mGrows, growingColumns, columnCount),
                                shareOf(rows[r].mGrows, growingRows, rowCount), width, height, rows[r].mGrows,
                                columns[c].mGrows});
            x += float(width);
        }
        y += float(height);
    }
    float hintWidth = 0, minWidth = 0, maxWidth = 0, hintHeight = 0, minHeight = 0, maxHeight = 0;
    for (uint32_t c = 0; c < columnCount; ++c) {
        // Summed from the same clamped whole lengths as the cells, so that setGeometry's extra is
        // what the cells leave free.
        mContentWidth += uint32_t(clampedLength(columns[c]));
        // The fraction is dropped after each addition: a hint of 100 across three columns adds up
        // as 33, 66, 99.
        hintWidth = std::trunc(hintWidth + columns[c].mHint);
        minWidth = std::trunc(minWidth + columns[c].mMinimum);
        maxWidth = std::trunc(maxWidth + columns[c].mMaximum);
    }
    for (uint32_t r = 0; r < rowCount; ++r) {
        mContentHeight += uint32_t(clampedLength(rows[r]));
        hintHeight = std::trunc(hintHeight + rows[r].mHint);
        minHeight = std::trunc(minHeight + rows[r].mMinimum);
        maxHeight = std::trunc(maxHeight + rows[r].mMaximum);
    }
    // Without records the sizes stay at the zeros set above, and the padding is not counted.
    if (!mRecords.empty()) {
        const float padW = float(mPadding[0]) + float(mPadding[2]);
        const float padH = float(mPadding[1]) + float(mPadding[3]);
        const auto clampLength = [](float value) { return uint32_t(std::min(value, float(kLayoutMaxLength))); };
        mHint = {clampLength(hintWidth + padW), clampLength(hintHeight + padH)};
        mMinSize = {clampLength(minWidth + padW), clampLength(minHeight + padH)};
        mMaxSize = {clampLength(maxWidth + padW), clampLength(maxHeight + padH)};
    }
    markMeasured();
}

LayoutSize LayoutGrid::sizeHint() const
{
    // Overrides are applied to the result of each call, so the cached mHint stays free of them.
    measureIfStale();
    return applyHintOverrides(mHint, mOverrides, mState);
}

LayoutSize LayoutGrid::minimumSize() const
{
    measureIfStale();
    return applyMinimumOverrides(mMinSize, mOverrides, mState);
}

LayoutSize LayoutGrid::maximumSize() const
{
    measureIfStale();
    return applyMaximumOverrides(mMaxSize, mOverrides, mState);
}

uint32_t LayoutGrid::expandingDirections() const
{
    measureIfStale();
    return applyExpandingOverrides(mExpanding, mState);
}

void LayoutGrid::setGeometry(float x, float y, float width, float height)
{
    // Only the dirty flag and staleness decide here; the rectangle passed in is not compared with
    // anything.
    if (!hasItemFlag(kItemGeometryDirty) && !isStale())
        return;
    const LayoutRect rect = arrangingRect(*this, x, y, width, height);
    // Must come before the counts, content lengths and cells are read below, since it rewrites all
    // of them.
    measure();
    const LayoutMargins margins = computeMargins();
    const float contentLeft = rect.mX + margins.mLeft;
    const float contentTop = rect.mY + margins.mTop;
    // Width 300 with margins of 10 and 10 and content of 200 leaves 80, or 40 for each of two
    // growing columns. When the content is too long the extra is 0 and the lines keep their
    // measured lengths.
    const float extraWidth = std::max(0.0f, rect.mWidth - margins.mLeft - margins.mRight - float(mContentWidth));
    const float extraHeight = std::max(0.0f, rect.mHeight - margins.mTop - margins.mBottom - float(mContentHeight));
    const uint32_t rowCount = getRowCount(), columnCount = getColumnCount();
    const auto columnLength = [&](int32_t c) {
        // The first row's cells are enough, as a column has the same width and share in each row;
        // likewise rowLength reads the first column.
        const GridCell& cell = mCells[uint32_t(c)];
        return lineLength(cell.mWidth, cell.mShareH, extraWidth);
    };
    const auto rowLength = [&](int32_t r) {
        const GridCell& cell = mCells[uint32_t(r) * columnCount];
        return lineLength(cell.mHeight, cell.mShareV, extraHeight);
    };
    for (const GridItemRecord& record : mRecords) {
        // Skips items the measuring did not reach, whose lines would index past the cells.
        if (uint32_t(record.mRow + record.mRowSpan) > rowCount ||
            uint32_t(record.mColumn + record.mColumnSpan) > columnCount)
            continue;
        LayoutItem* item = record.mpItem;
        // The stored cell offsets leave out the extra length, so the origin is summed again from
        // the stretched lines before the item.
        float cellX = contentLeft, cellY = contentTop, cellW = 0.0f, cellH = 0.0f;
        for (int32_t c = 0; c < record.mColumn; ++c)
            cellX += columnLength(c);
        for (int32_t c = record.mColumn; c < record.mColumn + record.mColumnSpan; ++c)
            cellW += columnLength(c);
        for (int32_t r = 0; r < record.mRow; ++r)
            cellY += rowLength(r);
        for (int32_t r = record.mRow; r < record.mRow + record.mRowSpan; ++r)
            cellH += rowLength(r);
        const ItemMeasures measures = measureItem(item);
        const LayoutSize hint = measures.mHint, min = measures.mMinimum, max = measures.mMaximum;
        const uint32_t expanding = measures.mExpanding;
        // A growing item aims for its maximum, another for its hint, and the cell has the last
        // word, even over the minimum: hint 80 with maximum 60 gives 60 in a cell of 100, and
        // minimum 50 gives 40 in a cell of 40.
        const auto length = [](bool grows, uint32_t hintLength, uint32_t minLength, uint32_t maxLength, float cell) {
            const uint32_t top = std::max(minLength, maxLength);
            return std::min(float(std::clamp(grows ? maxLength : hintLength, minLength, top)), cell);
        };
        float w = length((axisPolicy(measures.mLayoutFlags, true) & SizePolicy::kGrowBit) ||
                             (expanding & kExpandHorizontal),
                         hint.mWidth, min.mWidth, max.mWidth, cellW);
        float h = length((axisPolicy(measures.mLayoutFlags, false) & SizePolicy::kGrowBit) ||
                             (expanding & kExpandVertical),
                         hint.mHeight, min.mHeight, max.mHeight, cellH);
        LayoutNode* node = item->getNode();
        // Sizing comes before placing, and the alignment below works from w and h as they stand
        // after this call.
        sizeItemNode(*this, node, w, h);
        const uint32_t alignment = item->getAlignment();
        placeItem(item, node, alignInCell(alignment, true, cellX, cellW, w), alignInCell(alignment, false, cellY, cellH, h),
                  w, h);
    }
    mState |= kLayoutMeasuresStale;
    // Cleared after the loop, so a dirty mark set on the grid during placing goes too. If the bit
    // was set, the clean count advances.
    setItemFlag(kItemGeometryDirty, false);
}

} // namespace Kiv::Composite
