#include "KivUIML/Elements/ElementTreeBuilder.h"

#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstddef>

namespace Kiv::UI {

namespace {

struct Pending {
    BaseElement* mpElement;
    BaseElement* mpParent;
    Kiv::Composite::LayoutItem* mpParentItem;
};

struct Made {
    BaseElement* mpElement;
    Kiv::Composite::LayoutItem* mpItem;
};

} // namespace

void buildElementTree(ViewController* view, Kiv::Composite::LayoutItem* rootItem, BaseElement* root,
                      const std::vector<BaseElement*>& children)
{
    std::vector<Pending> queue;
    queue.reserve(children.size());
    for (BaseElement* child : children)
        queue.push_back({child, root, rootItem});
    std::vector<Made> made;
    // The queue grows while it is read, so it is read by index.
    for (size_t next = 0; next < queue.size(); ++next) {
        const Pending pending = queue[next];
        if (!pending.mpElement)
            continue;
        Kiv::Composite::LayoutItem* item =
            pending.mpElement->createLayoutItem(view, pending.mpParent, pending.mpParentItem);
        if (!item)
            continue;
        if (view)
            view->registerItem(item, pending.mpElement);
        made.push_back({pending.mpElement, item});
        for (BaseElement* child : pending.mpElement->children())
            queue.push_back({child, pending.mpElement, item});
    }
    for (const Made& entry : made)
        entry.mpElement->completeLayoutItem(view, entry.mpItem);
}

} // namespace Kiv::UI
