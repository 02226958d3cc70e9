#pragma once
// Builds the layout items and scene objects of an element tree into a view.
#include <vector>

namespace Kiv::Composite {
class LayoutItem;
}

namespace Kiv::UI {

class BaseElement;
class ViewController;

// Walks the tree below the root parent first, in document order: each element
// makes its item under its parent element's item (the root's children under
// `rootItem`), and all children of an element are made before its next
// sibling. An element that made an item is registered with the view (name,
// bindings) before its children are made; one that made none is skipped with
// its whole subtree. Null entries are skipped. When the whole tree has its
// items, each element that made one completes it, in the order they were made.
// The walk keeps no bound on the document's size. `rootChildren` is read
// once, before the first item is made: it may be the root's own list, even
// when building changes that list.
void instantiateElementTree(ViewController* view, Kiv::Composite::LayoutItem* rootItem, BaseElement* root,
                            const std::vector<BaseElement*>& rootChildren);

} // namespace Kiv::UI
