#include "KivComposite/Layout/LayoutPlacement.h"

#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cmath>

namespace Kiv::Composite {

LayoutRect arrangingRect(const Layout& layout, float x, float y, float width, float height)
{
    if (layout.hasOption(kLayoutParentIsNode) && layout.mpParent) {
        const Kiv::Math::Vector2 size = static_cast<const Node*>(layout.mpParent)->getSize();
        return {0.0f, 0.0f, size.x, size.y};
    }
    return {x, y, width, height};
}

void sizeItemNode(const Layout& layout, LayoutItem* item, float& width, float& height)
{
    LayoutNode* node = item->getNode();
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

float alignInCell(uint32_t alignment, bool horizontal, float cellStart, float cellLength, float length)
{
    const uint32_t startBit = horizontal ? kAlignLeftBit : kAlignTopBit;
    const uint32_t endBit = horizontal ? kAlignRightBit : kAlignBottomBit;
    const uint32_t centreBit = horizontal ? kAlignHCentreBit : kAlignVCentreBit;
    if (alignment & startBit)
        return cellStart;
    if (alignment & endBit)
        return cellStart + cellLength - length;
    if (alignment & centreBit)
        return cellStart + std::trunc((cellLength - length) * 0.5f);
    return cellStart;
}

void placeItem(LayoutItem* item, float x, float y, float width, float height)
{
    if (LayoutNode* node = item->getNode())
        node->setPosition({x + node->mAnchor.x * width, y + node->mAnchor.y * height});
    item->setGeometry(x, y, width, height);
    item->setItemFlag(kItemGeometryDirty, false);
}

} // namespace Kiv::Composite
