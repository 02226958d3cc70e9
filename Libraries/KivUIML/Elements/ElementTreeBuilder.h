#pragma once
// Builds the layout items and scene objects of an element tree into a view.
#include <vector>

namespace Kiv::Composite {
class LayoutItem;
}

namespace Kiv::UI {

class BaseElement;
class ViewController;

// Breadth first from the root's children: each element makes its item under
// its parent element's item (the root's children under the root item), the
// view registers every new item, and only elements that made an item have
// their children built. When the whole tree has its items, each element
// that made one completes it, in the order they were made.
void buildElementTree(ViewController* view, Kiv::Composite::LayoutItem* rootItem, BaseElement* root,
                      const std::vector<BaseElement*>& children);

} // namespace Kiv::UI
