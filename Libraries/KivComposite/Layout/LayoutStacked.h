#pragma once
// Lays all its items over one content rectangle, each with its own margins,
// fill and alignment, and shows either all of them or only the current one.
// Visibility is applied when the mode, the current index or the items
// change, not when others show or hide the nodes.
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutOverrides.h"

namespace Kiv::Composite {

struct StackedItemRecord {
    LayoutItem* mpItem;
    int32_t mLeft;
    int32_t mTop;
    int32_t mRight;
    int32_t mBottom;
    // On an axis where the item may grow it takes the whole content length
    // less its margins.
    uint8_t mFill;
    // Position the node by the point the alignment names instead of its own
    // anchor.
    uint8_t mUseAlignmentAnchor;
};

class LayoutStacked : public OverridableLayout<StackedItemRecord> {
public:
    enum Mode : uint32_t {
        STACK_ONE = 0,
        STACK_ALL = 1,
    };

    LayoutStacked() = default;
    // From the layout pool; null when it has no free slot.
    static LayoutStacked* create();

    LayoutSize sizeHint() const override;
    LayoutSize minimumSize() const override;
    // The overrides when set, else 65535: maxima are not measured.
    LayoutSize maximumSize() const override;
    uint32_t expandingDirections() const override;
    void setGeometry(float x, float y, float width, float height) override;

    virtual void addNode(LayoutNode* node, Alignment alignment, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, bool fill, bool useAlignmentAnchor);
    virtual void addLayout(Layout* layout, Alignment alignment, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, bool fill, bool useAlignmentAnchor);
    // Margins 0, fill set, no alignment anchor.
    virtual void addLayout(Layout* layout);

    // A change of mode or index updates the pages' visibility and asks the
    // node holding the layout to arrange again.
    void setMode(Mode mode);
    Mode getMode() const { return Mode(mMode); }
    // Ignored below 0, when unchanged and when not below the item count.
    void setCurrentIndex(int32_t index);
    int32_t getCurrentIndex() const { return mCurrentIndex; }

    void setMaximumSize(LayoutSize size);
    void setFixedSize(LayoutSize size);

    // The record of the item at the index; null past the end.
    const StackedItemRecord* getRecord(uint32_t index) const
    {
        return index < mRecords.count() ? &mRecords[index] : nullptr;
    }

protected:
    void initRecord(StackedItemRecord& record) override;
    void onRecordRemoved(uint32_t index) override;

private:
    void measure() const override;
    // Shows the item's node when every item is shown or it is the current
    // one, and registers or removes its focus engine to match.
    void applyVisibility(uint32_t index);
    void appendWith(LayoutItem* item, int32_t left, int32_t top, int32_t right, int32_t bottom, bool fill,
                    bool useAlignmentAnchor);

    mutable LayoutSize mMinSize{0, 0};
    mutable LayoutSize mHint{0, 0};
    mutable uint32_t mExpanding = 0;
    uint32_t mMode = STACK_ALL;
    int32_t mCurrentIndex = -1;
};

} // namespace Kiv::Composite
