#include "KivUIML/Elements/ElementTreeBuilder.h"

#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ViewController.h"

#include <vector>

namespace Kiv::UI {

namespace {

struct Entry {
    BaseElement* mpParent;
    Kiv::Composite::LayoutItem* mpParentItem;
    BaseElement* mpElement;
    Kiv::Composite::LayoutItem* mpItem;
};

// Puts `children` on top of the `pending` stack so that the first is taken
// next.
void pushChildren(std::vector<Entry>& pending, const std::vector<BaseElement*>& children, BaseElement* parent,
                  Kiv::Composite::LayoutItem* parentItem)
{
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        pending.push_back({parent, parentItem, *child, nullptr});
}

} // namespace

void instantiateElementTree(ViewController* view, Kiv::Composite::LayoutItem* rootItem, BaseElement* root,
                            const std::vector<BaseElement*>& rootChildren)
{
    std::vector<Entry> pending;
    std::vector<Entry> created;
    pushChildren(pending, rootChildren, root, rootItem);
    while (!pending.empty()) {
        Entry entry = pending.back();
        pending.pop_back();
        if (!entry.mpElement)
            continue;
        entry.mpItem = entry.mpElement->createLayoutItem(view, entry.mpParent, entry.mpParentItem);
        if (!entry.mpItem)
            continue;
        created.push_back(entry);
        pushChildren(pending, entry.mpElement->children(), entry.mpElement, entry.mpItem);
        if (view)
            view->registerItem(entry.mpItem, entry.mpElement);
    }
    for (const Entry& entry : created)
        entry.mpElement->completeLayoutItem(view, entry.mpItem);
}

} // namespace Kiv::UI
