#pragma once
// Plays an animation of a view's layout on a node: the view's resource of
// the name hash, when it is an action sequence, built for the node and
// appended to the node's action chain (after stopping the node's actions
// when asked). False, the node untouched, for a null view, node or hash, a
// node that is no view controller's view, a missing resource or one that is
// no animation.
#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

bool playAnimation(Kiv::Composite::Node* view, Kiv::Composite::Node* node, const uint32_t* animationHash,
                   bool stopFirst);

} // namespace Kiv::UI
