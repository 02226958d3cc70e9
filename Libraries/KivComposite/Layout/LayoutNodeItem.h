#pragma once
// A layout item that stands for a layout node. The item and the node point
// at each other: the node's owner-item link holds the item with a clean-up
// that clears the item's node pointer when the node is destroyed first (the
// item then behaves as empty). Destroying the item clears the node's link.
#include "KivComposite/Layout/LayoutItem.h"

namespace Kiv::Composite {

// The layout-flag word of a node without one of its own: "PREFERRED" on
// both axes, expanding with its layout on both.
constexpr uint16_t kDefaultLayoutFlags = 0x1855;

class LayoutNodeItem final : public LayoutItem {
public:
    LayoutNodeItem(LayoutNode* node, uint32_t stretch, uint32_t alignment);
    ~LayoutNodeItem() override;
    // From the layout pool; null when it has no free slot.
    static LayoutNodeItem* create(LayoutNode* node, uint32_t stretch, uint32_t alignment);

    LayoutSize sizeHint() const override;
    LayoutSize minimumSize() const override;
    LayoutSize maximumSize() const override;
    uint32_t expandingDirections() const override;
    // Runs the node's layout-begin hook, its own layout over the rectangle
    // when it has one, then its layout-end hook.
    void setGeometry(float x, float y, float width, float height) override;
    void invalidate() override;
    LayoutNode* getNode() const override { return mpNode; }
    // True without a node or when the node is inactive.
    bool isEmpty() const override;

    // The four measures and the node's flags with one query of each node
    // measure; an empty item measures zero (LayoutNodeMeasures.h).
    inline ItemMeasures measureAll() const;

    virtual uint16_t getLayoutFlags() const;
    virtual void setLayoutFlags(uint16_t flags);

    // The item as a node item when it is one; null otherwise (other kinds
    // of item that name a node answer their own measures).
    static const LayoutNodeItem* exactly(const LayoutItem* item)
    {
        return item && item->mbNodeItem ? static_cast<const LayoutNodeItem*>(item) : nullptr;
    }

    // The owner-item link's clean-up.
    static void forgetNode(LayoutNodeItem* item);

    LayoutNode* mpNode;
};

} // namespace Kiv::Composite
