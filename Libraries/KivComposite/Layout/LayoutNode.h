#pragma once
// A scene node with a size of its own, size limits, a size policy and an
// optional attached layout that places and sizes its children. Layout is
// lazy: a change requests it and the request climbs to the first ancestor
// that has one pending; the layout pass arranges once per frame where asked.
//
// The node owns its layout (returned to the pool when replaced or when the
// node is destroyed); the item in its owner-item link belongs to the parent's
// layout.
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Node/Node.h"

namespace Kiv::Composite {

class LayoutNodeItem;

// The layout-flag word: bits 0-3 horizontal policy, 4-7 vertical policy.
constexpr uint16_t kLayoutFlagWhenHidden = 1u << 10;
constexpr uint16_t kLayoutFlagExpandH = 1u << 11;
constexpr uint16_t kLayoutFlagExpandV = 1u << 12;

// The item that stands for a node in its parent's layout, with the clean-up
// that clears the item's node pointer and the invoker that calls it.
struct OwnerItemLink {
    LayoutNodeItem* mpItem = nullptr;
    void (*mpCleanup)(LayoutNodeItem* item) = nullptr;
    void (*mpInvoker)(const OwnerItemLink& link) = nullptr;
};

class LayoutNode : public Node {
public:
    LayoutNode() = default;
    // Returns the layout to the pool and empties the owner item.
    ~LayoutNode() override;

    Kiv::Math::Vector2 getSize() const override { return {mWidth, mHeight}; }
    // Node's attachTo, then a layout request (not forced).
    void attachTo(Node* parent, bool atEnd) override;
    // Runs the attached layout over the node's own size.
    void arrangeChildren() override;
    // The layout forgets all its items.
    void onDetachingChildren() override;
    void invalidateLayout(bool force) override;

    // Called after the size changed; nothing in the base.
    virtual void onSizeChanged(float width, float height);
    virtual void onLayoutBegin();
    virtual void onLayoutEnd();
    // Size-for-size rules: -1 (no constraint) in the base.
    virtual int32_t setWidthKeepAspect(int32_t width);
    virtual int32_t heightForWidth(int32_t width);
    virtual int32_t setHeightKeepAspect(int32_t height);
    virtual int32_t widthForHeight(int32_t height);
    // The layout's hint and minimum, (0, 0) without a layout.
    virtual LayoutSize sizeHint() const;
    virtual LayoutSize minimumSizeHint() const;
    virtual LayoutSize minimumSize() const { return {mMinWidth, mMinHeight}; }
    virtual LayoutSize maximumSize() const { return {mMaxWidth, mMaxHeight}; }
    virtual void setLayoutFlags(uint16_t flags) { mLayoutFlags = flags; }
    virtual uint16_t getLayoutFlags() const { return uint16_t(mLayoutFlags); }
    // Ignored when both axes change by less than 0.1; otherwise stores both,
    // marks the world transform dirty and calls onSizeChanged.
    virtual void setSize(float width, float height);

    void setSizePair(Kiv::Math::Vector2 size) { setSize(size.x, size.y); }
    void setSizePair2(LayoutSize size) { setSize(float(size.mWidth), float(size.mHeight)); }
    // Limits only store: nothing is clamped and no layout is requested.
    void setMinSize(LayoutSize size);
    void setMinHeight(uint32_t height) { mMinHeight = height; }
    void setMaxSize(LayoutSize size);
    void setMaxHeight(uint32_t height) { mMaxHeight = height; }
    void setFixedWidth(uint32_t width);
    void setFixedHeight(uint32_t height);
    void setFixedSize(LayoutSize size);
    // Lay out when hidden (bit 10).
    void setLayoutOption(bool on);
    bool isLayoutWhenHidden() const { return (mLayoutFlags & kLayoutFlagWhenHidden) != 0; }
    void setExpandWithLayout(bool horizontal, bool vertical);

    // Releases the current layout and attaches the new one (null attaches
    // none), adopting its items' parentless nodes as children.
    void setLayout(Layout* layout);
    bool hasLayout() const { return mpLayout != nullptr; }
    // Returns the layout to the pool without requesting a layout.
    void releaseLayout();

    OwnerItemLink mOwnerItem;
    Layout* mpLayout = nullptr;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    uint32_t mMinWidth = 0;
    uint32_t mMinHeight = 0;
    uint32_t mMaxWidth = kLayoutMaxLength;
    uint32_t mMaxHeight = kLayoutMaxLength;
    uint32_t mLayoutFlags = kDefaultLayoutFlags;
};

} // namespace Kiv::Composite
