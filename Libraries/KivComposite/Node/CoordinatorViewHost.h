#pragma once
// What a flow coordinator shows its views on: a root node carrying a
// stacked layout that shows every view, over which one view at a time is
// set.
#include "KivComposite/Layout/LayoutItem.h"

#include <cstdint>

namespace Kiv::Composite {

class LayoutNode;
class Node;

class CoordinatorViewHost {
public:
    // Attaches a stacked layout (every view shown) from the pool to the
    // root; a null root hosts nothing.
    explicit CoordinatorViewHost(LayoutNode* root);
    ~CoordinatorViewHost() = default;
    CoordinatorViewHost(const CoordinatorViewHost&) = delete;
    CoordinatorViewHost& operator=(const CoordinatorViewHost&) = delete;

    // Empties the layout and adds the view with the alignment, no margins,
    // filling.
    void setView(LayoutNode* view, Alignment alignment);
    void removeView(Node* view);
    LayoutNode* getRoot() const { return mpRoot; }

private:
    LayoutNode* mpRoot;
    // The layout made here; views are set only while the root still has it.
    class LayoutStacked* mpLayout = nullptr;
};

} // namespace Kiv::Composite
