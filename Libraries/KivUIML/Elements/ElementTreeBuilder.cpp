#include "KivUIML/Elements/ElementTreeBuilder.h"

#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ViewController.h"

#include <deque>

namespace Kiv::UI {

namespace {

struct Entry {
    BaseElement* mpParent;
    Kiv::Composite::LayoutItem* mpParentItem;
    BaseElement* mpElement;
    Kiv::Composite::LayoutItem* mpItem;
};

// Puts `children` at the front of `pending` so that the first is taken next.
void pushFront(std::deque<Entry>& pending, const std::vector<BaseElement*>& children, BaseElement* parent,
               Kiv::Composite::LayoutItem* parentItem)
{
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        pending.push_front({parent, parentItem, *child, nullptr});
}

} // namespace

void instantiateElementTree(ViewController* view, Kiv::Composite::LayoutItem* rootItem, BaseElement* root,
                            const std::vector<BaseElement*>& rootChildren)
{
    std::deque<Entry> pending;
    std::vector<Entry> created;
    pushFront(pending, rootChildren, root, rootItem);
    while (!pending.empty()) {
        Entry entry = pending.front();
        pending.pop_front();
        if (!entry.mpElement)
            continue;
        entry.mpItem = entry.mpElement->createLayoutItem(view, entry.mpParent, entry.mpParentItem);
        if (!entry.mpItem)
            continue;
        created.push_back(entry);
        pushFront(pending, entry.mpElement->children(), entry.mpElement, entry.mpItem);
        if (view)
            view->registerItem(entry.mpItem, entry.mpElement);
    }
    for (const Entry& entry : created)
        entry.mpElement->completeLayoutItem(view, entry.mpItem);
}

} // namespace Kiv::UI
