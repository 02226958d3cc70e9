#pragma once
// The named element of a view by the FNV-1a hash of its name.
#include <cstdint>

namespace Kiv::Composite {
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::UI {

// Null for a null view or a node that is no view controller's view.
Kiv::Composite::LayoutNode* findMemberByHash(Kiv::Composite::Node* view, uint32_t nameHash);

} // namespace Kiv::UI
