#pragma once
// The unit a layout arranges, and the vocabulary every layout shares. Sizes
// are pairs of u32 in the owner node's units; 65535 means no limit. An item
// answers a size hint, a minimum, a maximum and the directions in which it
// wants to expand; a layout sizes and places the item's node and then calls
// its setGeometry. Items and layouts live in the layout pool (LayoutPool.h).
#include <cstdint>

namespace Kiv::Composite {

class Layout;
class LayoutNode;

struct LayoutSize {
    uint32_t mWidth;
    uint32_t mHeight;
};

constexpr uint32_t kLayoutMaxLength = 65535;
// The longest hint or minimum a layout reports. 65535 is "no limit" only as
// a maximum: content may be longer than that (a long scrolling column), and
// cutting its measures there would squeeze its items into each other. The
// bound keeps lengths exact in the f32 sizes nodes take (2^24).
constexpr uint32_t kLayoutLongestLength = 1u << 24;
constexpr LayoutSize kLayoutZeroSize{0, 0};
constexpr LayoutSize kLayoutMaxSize{kLayoutMaxLength, kLayoutMaxLength};

// Alignment of an item in its cell (6 bits): 1 left, 2 right, 4 horizontal
// centre, 8 top, 16 bottom, 32 vertical centre.
enum Alignment : uint32_t {
    ALIGN_NONE = 0,
    ALIGN_TOP_LEFT = 9,
    ALIGN_TOP_CENTER = 12,
    ALIGN_TOP_RIGHT = 10,
    ALIGN_LEFT = 33,
    ALIGN_CENTER = 36,
    ALIGN_RIGHT = 34,
    ALIGN_BOTTOM_LEFT = 17,
    ALIGN_BOTTOM_CENTER = 20,
    ALIGN_BOTTOM_RIGHT = 18,
};
constexpr uint32_t kAlignLeftBit = 1;
constexpr uint32_t kAlignRightBit = 2;
constexpr uint32_t kAlignHCentreBit = 4;
constexpr uint32_t kAlignTopBit = 8;
constexpr uint32_t kAlignBottomBit = 16;
constexpr uint32_t kAlignVCentreBit = 32;
constexpr uint32_t kAlignHorizontalBits = 7;
constexpr uint32_t kAlignVerticalBits = 56;

namespace SizePolicy {
// One per axis (4 bits): 1 may grow, 2 wants to expand, 4 may shrink, 8 the
// size hint is ignored.
enum Policy : uint32_t {
    FIXED = 0,
    MINIMUM = 1,
    MAXIMUM = 4,
    PREFERRED = 5,
    EXPANDING = 7,
    MINIMUM_EXPANDING = 3,
    IGNORED = 13,
};
constexpr uint32_t kGrowBit = 1;
constexpr uint32_t kExpandBit = 2;
constexpr uint32_t kShrinkBit = 4;
constexpr uint32_t kIgnoreBit = 8;
} // namespace SizePolicy

// Expanding directions (2 bits).
constexpr uint32_t kExpandHorizontal = 1;
constexpr uint32_t kExpandVertical = 2;

// The item flag word.
constexpr uint16_t kItemAlignmentMask = 0x003F;
constexpr uint16_t kItemStretchShift = 6;
constexpr uint16_t kItemStretchMask = 0x03C0;
constexpr uint16_t kItemGeometryDirty = 1u << 10;
constexpr uint16_t kItemEnabled = 1u << 11;
constexpr uint16_t kItemAffectsParentSize = 1u << 12;

// Layout cleanliness, for skipping invalidations that would change nothing.
// The count grows whenever any item loses its geometry-dirty bit or any
// layout its measures-stale bit; it starts at 1 and skips 0 when it wraps.
// Frame thread only.
uint32_t layoutCleanCount();
void noteLayoutCleaned();

class LayoutItem {
public:
    LayoutItem(uint32_t stretch, uint32_t alignment);
    virtual ~LayoutItem() = default;
    LayoutItem(const LayoutItem&) = delete;
    LayoutItem& operator=(const LayoutItem&) = delete;

    virtual LayoutSize sizeHint() const;
    virtual LayoutSize minimumSize() const;
    virtual LayoutSize maximumSize() const;
    virtual uint32_t expandingDirections() const;
    // Two fixed queries that no item kind overrides and nothing reads.
    virtual bool hasLengthRule() const { return false; }
    virtual int32_t lengthRule(int32_t length) const
    {
        (void)length;
        return -1;
    }
    // Nothing in the base.
    virtual void setGeometry(float x, float y, float width, float height);
    // Sets geometry dirty.
    virtual void invalidate();
    virtual LayoutNode* getNode() const { return nullptr; }
    virtual Layout* asLayout() { return nullptr; }
    virtual bool isEmpty() const { return false; }
    // A hook without behaviour.
    virtual void reservedHook() {}

    uint32_t getAlignment() const { return mItemFlags & kItemAlignmentMask; }
    void setAlignment(uint32_t alignment)
    {
        mItemFlags = uint16_t((mItemFlags & ~kItemAlignmentMask) | (alignment & kItemAlignmentMask));
    }
    uint32_t getStretch() const { return (mItemFlags & kItemStretchMask) >> kItemStretchShift; }
    void setStretch(uint32_t stretch)
    {
        mItemFlags = uint16_t((mItemFlags & ~kItemStretchMask) | ((stretch & 0xF) << kItemStretchShift));
    }
    bool hasItemFlag(uint16_t flag) const { return (mItemFlags & flag) == flag; }
    void setItemFlag(uint16_t flag, bool on)
    {
        if (!on && (flag & mItemFlags & kItemGeometryDirty))
            noteLayoutCleaned();
        mItemFlags = on ? uint16_t(mItemFlags | flag) : uint16_t(mItemFlags & ~flag);
    }

    uint16_t mItemFlags;
    // Set by the node item (a final class) only, so that a layout tells it
    // apart without asking the item's class.
    bool mbNodeItem = false;
};

// Everything a layout asks of an item, gathered in one go.
struct ItemMeasures {
    LayoutSize mHint;
    LayoutSize mMinimum;
    LayoutSize mMaximum;
    uint32_t mExpanding;
    // The node's layout-flag word; 0 for an item without a node.
    uint16_t mLayoutFlags;
    bool mEmpty;
};

// The item's measures: a node item's come from one query of each of its
// node's measures, any other item's from its own slots.
ItemMeasures measureItem(const LayoutItem* item);

} // namespace Kiv::Composite
