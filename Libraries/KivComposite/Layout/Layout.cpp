/*
 * Does the bookkeeping shared by the layout kinds: inserting and removing items, handing
 * parentless nodes to the owner node and tracking which layouts are still wholly invalid. Items
 * are reached through getItemAt and the record calls, which the concrete kinds supply. The
 * padding, spacing and parent setters only store their values, so a change made between passes
 * needs requestArrange as well.
 */
#include "KivComposite/Layout/Layout.h"

#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivComposite/Root/RootServices.h"

#include <algorithm>

namespace Kiv::Composite {

using Kiv::Math::Vector2;

namespace {

// Enclosing layouts deeper than this are taken for a cycle.
constexpr uint32_t kMaxLayoutDepth = 1024;

} // namespace

Layout::Layout() : LayoutItem(0, ALIGN_NONE) {}

void Layout::invalidate()
{
    if (isWhollyInvalid())
        return;
    bool itemsStayInvalid = true;
    const uint32_t count = getItemCount();
    for (uint32_t i = 0; i < count; ++i) {
        LayoutItem* item = getItemAt(i);
        item->invalidate();
        // An earlier false cuts short only the staysInvalid test; the items after it are still
        // invalidated.
        itemsStayInvalid = itemsStayInvalid && staysInvalid(item);
    }
    finishInvalidation(itemsStayInvalid);
}

bool Layout::staysInvalid(LayoutItem* item)
{
    if (Layout* nested = item->asLayout())
        return nested->isWhollyInvalid();
    if (!item->mbNodeItem)
        return true;
    // A node item is only as invalid as its node's own layout; without a node or a layout there is
    // nothing below it to be cleaned.
    const LayoutNode* node = item->getNode();
    return !node || !node->mpLayout || node->mpLayout->isWhollyInvalid();
}

void Layout::finishInvalidation(bool itemsStayInvalid)
{
    mItemFlags |= kItemGeometryDirty;
    markStale();
    // The count is read after the items were invalidated. Once it moves on, mInvalidAt no longer
    // matches and the next invalidate walks the items again.
    mInvalidAt = itemsStayInvalid && remembersInvalidation() ? layoutCleanCount() : 0;
}

void Layout::requestArrange()
{
    invalidate();
    if (Node* owner = getOwnerNode())
        owner->invalidateLayout(false);
}

void Layout::clear()
{
    const uint32_t count = getItemCount();
    for (uint32_t i = 0; i < count; ++i)
        LayoutPool::release(getItemAt(i));
    // The records go last, because getItemAt reads the items through them.
    clearRecords();
}

bool Layout::insertItemAt(uint32_t index, LayoutItem* item)
{
    if (!item)
        return false;
    Node* owner = getOwnerNode();
    // A node that already has a parent stays where it is. Without an owner yet, parentless nodes
    // wait for a later adopt.
    if (LayoutNode* node = item->getNode()) {
        if (!node->mpParent && owner)
            node->attachTo(owner, true);
    } else if (Layout* nested = item->asLayout()) {
        if (owner)
            nested->adopt(owner);
    }
    if (!insertRecord(index, item)) {
        // Not kept: the item was handed over, so it goes back to the pool.
        LayoutPool::release(item);
        return false;
    }
    // A wholly invalid layout stays so once the new item is invalid too;
    // an item that cannot say so ends every claim of the layouts above.
    if (isWhollyInvalid()) {
        item->invalidate();
        if (!staysInvalid(item)) {
            mInvalidAt = 0;
            noteLayoutCleaned();
        }
    } else {
        invalidate();
    }
    return true;
}

void Layout::addItem(LayoutItem* item) { insertItemAt(getItemCount(), item); }

bool Layout::removeNode(Node* node)
{
    if (!node)
        return false;
    const uint32_t count = getItemCount();
    for (uint32_t i = 0; i < count; ++i) {
        LayoutItem* item = getItemAt(i);
        if (item->getNode() != node)
            continue;
        // The hook runs while the record and its item still exist. The record must be gone before
        // invalidate, which would otherwise reach the released item.
        onRecordRemoved(i);
        LayoutPool::release(item);
        removeRecordAt(i);
        invalidate();
        return true;
    }
    return false;
}

bool Layout::isSkipped(const LayoutItem* item) const
{
    if (!item)
        return true;
    return skipsItem(item, item->getNode());
}

bool Layout::skipsItem(const LayoutItem* item, const LayoutNode* node) const
{
    // A hidden node keeps its place when either the node or this layout asks for it; a disabled
    // item is skipped in any case.
    if (node && !node->isVisible() && !node->isLayoutWhenHidden() && !hasOption(kLayoutHiddenItems))
        return true;
    return !item->hasItemFlag(kItemEnabled);
}

void Layout::adopt(Node* ownerNode)
{
    if (!ownerNode)
        return;
    const uint32_t count = getItemCount();
    for (uint32_t i = 0; i < count; ++i) {
        LayoutItem* item = getItemAt(i);
        if (LayoutNode* node = item->getNode()) {
            if (!node->mpParent)
                node->attachTo(ownerNode, true);
        } else if (Layout* nested = item->asLayout()) {
            nested->adopt(ownerNode);
        }
    }
}

void Layout::setPadding(uint32_t padding) { setPadding(padding, padding, padding, padding); }

void Layout::setPadding(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
{
    // Each side is kept in 16 bits, so values must not pass 65535: 65536 would be stored as 0.
    mPadding[0] = uint16_t(left);
    mPadding[1] = uint16_t(top);
    mPadding[2] = uint16_t(right);
    mPadding[3] = uint16_t(bottom);
}

void Layout::getPadding(uint32_t* left, uint32_t* top, uint32_t* right, uint32_t* bottom) const
{
    uint32_t* outputs[] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i) {
        if (outputs[i])
            *outputs[i] = mPadding[i];
    }
}

// Every negative value becomes -1, the unset mark, and large ones stop at the int16_t limit: 40000
// is kept as 32767.
void Layout::setSpacing(int32_t spacing) { mSpacing = int16_t(spacing < 0 ? -1 : std::min(spacing, 32767)); }

void Layout::setSafeArea(bool respect, bool collapse)
{
    setOption(kLayoutRespectSafeArea, respect);
    setOption(kLayoutCollapseSafeArea, collapse);
}

void Layout::setParentNode(Node* node)
{
    // The pointer and the option bit change together, because mpParent is a void pointer and the
    // bit alone decides which type it is cast back to.
    mpParent = node;
    mOptions |= kLayoutParentIsNode;
}

void Layout::setParentLayout(Layout* layout)
{
    mpParent = layout;
    mOptions &= uint8_t(~kLayoutParentIsNode);
}

Layout* Layout::getParentLayout() const
{
    return hasOption(kLayoutParentIsNode) ? nullptr : static_cast<Layout*>(mpParent);
}

Node* Layout::getOwnerNode() const
{
    const Layout* layout = this;
    for (uint32_t depth = 0; depth < kMaxLayoutDepth; ++depth) {
        // A new layout has the node bit set and a null parent, so the walk ends here with null.
        if (layout->hasOption(kLayoutParentIsNode))
            return static_cast<Node*>(layout->mpParent);
        if (!layout->mpParent)
            return nullptr;
        layout = static_cast<const Layout*>(layout->mpParent);
    }
    return nullptr;
}

LayoutMargins Layout::computeMargins() const
{
    const LayoutMargins padding{float(mPadding[0]), float(mPadding[1]), float(mPadding[2]), float(mPadding[3])};
    if (!hasOption(kLayoutRespectSafeArea))
        return padding;
    const ScreenInsets insets = getSafeAreaInsets();
    LayoutMargins safe{float(insets.mLeft), float(insets.mTop), float(insets.mRight), float(insets.mBottom)};
    Node* owner = getOwnerNode();
    // An owner without a parent takes the insets as they are. For any other owner they are
    // converted to its local space and only the part that reaches into it counts: with a top inset
    // of 40, an unscaled owner whose top is at 30 gets 10, and one at 100 gets max(0, -60) = 0.
    if (owner && owner->mpParent) {
        const Vector2 topLeft = owner->worldToLocal({float(insets.mLeft), float(insets.mTop)});
        const Vector2 screen = getScreenSize();
        const Vector2 bottomRight =
            owner->worldToLocal({screen.x - float(insets.mRight), screen.y - float(insets.mBottom)});
        const Vector2 size = owner->getSize();
        safe = {std::max(0.0f, topLeft.x), std::max(0.0f, topLeft.y), std::max(0.0f, size.x - bottomRight.x),
                std::max(0.0f, size.y - bottomRight.y)};
    }
    const bool collapse = hasOption(kLayoutCollapseSafeArea);
    // A safe margin of 10 and a padding of 8 give 10 when collapsed and 18 when added.
    const auto combine = [collapse](float margin, float pad) { return collapse ? std::max(margin, pad) : margin + pad; };
    return {combine(safe.mLeft, padding.mLeft), combine(safe.mTop, padding.mTop),
            combine(safe.mRight, padding.mRight), combine(safe.mBottom, padding.mBottom)};
}

} // namespace Kiv::Composite
