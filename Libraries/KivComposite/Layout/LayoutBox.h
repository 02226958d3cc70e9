#pragma once
// Lines its items up in a row or a column: measures them, shares the length
// along its axis by minima, hints, stretch and expansion (integer passes
// with running-total rounding), sizes each item's node and aligns it in its
// cell. The measures are cached until something invalidates the layout, and
// every arrangement leaves them stale.
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutOverrides.h"

namespace Kiv::Composite {

struct BoxItemRecord {
    LayoutItem* mpItem;
};

// One measured item: seven words along the layout's axis, then the item's
// measures across it and the item, kept so that sharing and placing do not
// ask the item again.
struct BoxMeasure {
    uint32_t mHint;
    uint32_t mMinimum;
    uint32_t mMaximum;
    // Spacing after the item.
    uint32_t mSpacing;
    uint32_t mSize;
    // Added to the item's cell but not to its size.
    uint32_t mExtra;
    // Bits 0-13 item index, 14-17 stretch, 18 grows across, 19 a node item,
    // 29 grows, 30 empty, 31 saturated.
    uint32_t mFlags;
    uint32_t mAcrossHint;
    uint32_t mAcrossMinimum;
    uint32_t mAcrossMaximum;
    LayoutItem* mpItem;
};
constexpr uint32_t kBoxIndexMask = 0x3FFF;
constexpr uint32_t kBoxStretchShift = 14;
constexpr uint32_t kBoxGrowsAcross = 1u << 18;
constexpr uint32_t kBoxNodeItem = 1u << 19;
constexpr uint32_t kBoxGrows = 1u << 29;
constexpr uint32_t kBoxEmpty = 1u << 30;
constexpr uint32_t kBoxSaturated = 1u << 31;

class LayoutBox : public OverridableLayout<BoxItemRecord> {
public:
    enum Direction : uint32_t {
        LEFT_TO_RIGHT = 0,
        RIGHT_TO_LEFT = 1,
        TOP_TO_BOTTOM = 2,
        BOTTOM_TO_TOP = 3,
        HORIZONTAL = 0,
        VERTICAL = 2,
    };

    explicit LayoutBox(Direction direction = LEFT_TO_RIGHT) : mDirection(direction) {}
    // From the layout pool; null when it has no free slot.
    static LayoutBox* create();
    static LayoutBox* createHorizontal();
    static LayoutBox* createVertical();

    LayoutSize sizeHint() const override;
    LayoutSize minimumSize() const override;
    LayoutSize maximumSize() const override;
    uint32_t expandingDirections() const override;
    void setGeometry(float x, float y, float width, float height) override;

    // A node item with stretch 0 and "ALIGN_LEFT".
    virtual void addNode(LayoutNode* node);
    // Writes the stretch into the nested layout and makes this its parent.
    virtual void addLayout(Layout* layout, uint32_t stretch);
    void addNode(LayoutNode* node, uint32_t stretch, Alignment alignment);
    void addNode(LayoutNode* node, Alignment alignment);
    void addLayout(Layout* layout, Alignment alignment);
    void addLayout(Layout* layout, uint32_t stretch, Alignment alignment);
    void insertItem(uint32_t index, LayoutItem* item);
    void insertNode(uint32_t index, LayoutNode* node, uint32_t stretch, Alignment alignment);
    // Spacers along the axis, appended at the end.
    void addSpacing(uint32_t size, uint32_t stretch);
    void addStretch(uint32_t stretch, uint32_t size);
    void addStrut(uint32_t size, bool expanding);

    void setDirection(Direction direction);
    Direction getDirection() const { return Direction(mDirection); }
    bool isHorizontal() const { return mDirection < TOP_TO_BOTTOM; }

    // The records of the last measuring (and sharing), in placing order.
    const Kiv::Base::Array<BoxMeasure>& getMeasures() const { return mMeasures; }
    // Assigns the records' sizes and extras for an available length.
    void shareLength(int32_t available);

private:
    void measure() const override;
    // Measures and returns the number of non-empty records.
    uint32_t measureRecords() const;
    // The sharing over records just reset, with the sums of their minima and
    // of their hints above the minima.
    void shareAfterReset(int32_t available, uint64_t minima, uint64_t hints);
    // A spacer of the given lengths along and across the axis.
    void addSpacer(uint32_t along, uint32_t stretch, uint32_t alongPolicy, uint32_t acrossPolicy);
    // One sharing pass; returns what is left.
    int32_t sharePass(int32_t available, bool weighted, bool growSize, bool includeEmpty, bool clamp,
                      bool skipSaturated, bool growingOnly);

    mutable Kiv::Base::Array<BoxMeasure> mMeasures;
    mutable LayoutSize mMinSize{0, 0};
    mutable LayoutSize mMaxSize{0, 0};
    mutable LayoutSize mHint{0, 0};
    uint32_t mDirection;
    mutable uint32_t mExpanding = 0;
};

} // namespace Kiv::Composite
