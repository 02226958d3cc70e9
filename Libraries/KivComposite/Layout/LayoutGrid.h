#pragma once
// Places items in the cells of a table of at most 15 rows and 15 columns,
// each item spanning one or more rows and columns. Growing rows and columns
// share the extra length equally. Every item is measured and placed (no
// skip rule, no affects-parent-size).
//
// Items beyond the table are clamped when they are added: a row or column
// below 0 becomes 0 and one above 14 becomes 14, a span below 1 becomes 1
// and a span past the 15th row or column is cut to fit; a Warning names the
// cell.
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutOverrides.h"

namespace Kiv::Composite {

struct GridItemRecord {
    LayoutItem* mpItem;
    int32_t mRow;
    int32_t mRowSpan;
    int32_t mColumn;
    int32_t mColumnSpan;
};

struct GridCell {
    // Offsets from the content origin.
    float mX;
    float mY;
    // Fractions of the extra width and height the cell receives.
    float mShareH;
    float mShareV;
    int32_t mWidth;
    int32_t mHeight;
    uint8_t mRowGrows;
    uint8_t mColumnGrows;
};

class LayoutGrid : public OverridableLayout<GridItemRecord, true> {
public:
    static constexpr int32_t kMaxCells = 15;

    LayoutGrid();
    // From the layout pool; null when it has no free slot.
    static LayoutGrid* create();

    LayoutSize sizeHint() const override;
    LayoutSize minimumSize() const override;
    LayoutSize maximumSize() const override;
    uint32_t expandingDirections() const override;
    void setGeometry(float x, float y, float width, float height) override;

    // A node item with stretch 0 at a cell, spans 1 (or the spans given).
    void addNode(LayoutNode* node, int32_t column, int32_t row, Alignment alignment);
    void addNode(LayoutNode* node, int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan,
                 Alignment alignment);
    // A nested layout, made a child layout of this one.
    void addLayout(Layout* layout, int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan);

    // Its size overrides count a minimum only when not 0 and a maximum only
    // below 65535.

    uint32_t getRowCount() const { return (mState >> 9) & 0xF; }
    uint32_t getColumnCount() const { return (mState >> 13) & 0xF; }
    const GridItemRecord* getRecord(uint32_t index) const
    {
        return index < mRecords.count() ? &mRecords[index] : nullptr;
    }
    const Kiv::Base::Array<GridCell>& getCells() const { return mCells; }

protected:
    void initRecord(GridItemRecord& record) override;

private:
    void measure() const override;
    // Writes the (clamped) cell of the item's record.
    void placeRecord(LayoutItem* item, int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan);

    // In this order so that the grid fits one pool slot (the first field
    // fills the end of the base).
    mutable uint32_t mContentWidth = 0;
    mutable Kiv::Base::Array<GridCell> mCells;
    mutable uint32_t mContentHeight = 0;
    mutable uint8_t mExpanding = 0;
    mutable LayoutSize mMinSize{0, 0};
    mutable LayoutSize mMaxSize{0, 0};
    mutable LayoutSize mHint{0, 0};
};

} // namespace Kiv::Composite
