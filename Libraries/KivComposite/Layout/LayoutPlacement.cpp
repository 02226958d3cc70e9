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

} // namespace Kiv::Composite
