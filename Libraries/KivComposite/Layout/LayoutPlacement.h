#pragma once
// The steps of arranging that the layouts share: the rectangle a layout
// arranges in, sizing an item's node, aligning inside a cell and handing the
// result to the item.
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>

namespace Kiv::Composite {

struct LayoutRect {
    float mX;
    float mY;
    float mWidth;
    float mHeight;
};

// A layout whose parent is a node arranges within (0, 0) and the node's
// size; any other arranges within the rectangle given.
LayoutRect arrangingRect(const Layout& layout, float x, float y, float width, float height);

// Sets the item's node's size (divided by its scale under the node-units
// option; a scale of 0.001 or less gives 0) and reads the lengths back from
// the node. Without a node the lengths stay as they are.
inline void sizeItemNode(const Layout& layout, LayoutNode* node, float& width, float& height)
{
    if (!node)
        return;
    float w = width, h = height;
    if (layout.hasOption(kLayoutNodeUnits)) {
        w = node->mScale.x > 0.001f ? w / node->mScale.x : 0.0f;
        h = node->mScale.y > 0.001f ? h / node->mScale.y : 0.0f;
    }
    node->setSize(w, h);
    const Kiv::Math::Vector2 size = node->getSize();
    width = size.x;
    height = size.y;
}

// Position of a length inside a cell on one axis: start for no bits or the
// start bit, end minus the length for the end bit, centred (truncated toward
// zero) for the centre bit.
inline float alignInCell(uint32_t alignment, bool horizontal, float cellStart, float cellLength, float length)
{
    const uint32_t bits = horizontal ? alignment : alignment >> 3;
    if (bits & kAlignLeftBit)
        return cellStart;
    if (bits & kAlignRightBit)
        return cellStart + cellLength - length;
    if (bits & kAlignHCentreBit)
        return cellStart + float(int32_t((cellLength - length) * 0.5f));
    return cellStart;
}

// Moves the item's node (may be null) so that its anchor lands on the
// rectangle, calls the item's setGeometry and clears its geometry-dirty bit.
inline void placeItem(LayoutItem* item, LayoutNode* node, float x, float y, float width, float height)
{
    if (node)
        node->setPosition({x + node->mAnchor.x * width, y + node->mAnchor.y * height});
    item->setGeometry(x, y, width, height);
    item->setItemFlag(kItemGeometryDirty, false);
}

// The policy bits of a layout-flag word on one axis.
inline uint32_t axisPolicy(uint16_t layoutFlags, bool horizontal)
{
    return horizontal ? (layoutFlags & 0xFu) : ((layoutFlags >> 4) & 0xFu);
}

} // namespace Kiv::Composite
