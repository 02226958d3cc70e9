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

void sizeItemNode(const Layout& layout, LayoutNode* node, float& width, float& height)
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

void placeItem(LayoutItem* item, LayoutNode* node, float x, float y, float width, float height)
{
    if (node)
        node->setPosition({x + node->mAnchor.x * width, y + node->mAnchor.y * height});
    item->setGeometry(x, y, width, height);
    item->setItemFlag(kItemGeometryDirty, false);
}

} // namespace Kiv::Composite
