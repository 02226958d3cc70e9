#pragma once
// The list behind Node::releaseDeferred and flushDeferredReleases, as the
// node's destructor reaches it.
namespace Kiv::Composite {

class Node;

// Clears the node's entry, so a node deleted while queued is not freed again
// by the flush.
void forgetDeferredRelease(Node* node);

} // namespace Kiv::Composite
