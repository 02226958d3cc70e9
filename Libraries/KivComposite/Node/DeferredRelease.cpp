#include "KivComposite/Node/DeferredRelease.h"

#include "KivBase/Containers/Array.h"
#include "KivComposite/Node/Node.h"

namespace Kiv::Composite {

namespace {

// Frame thread only. Entries are cleared (not removed) by forgetDeferredRelease.
Kiv::Base::Array<Node*>& deferredList()
{
    static Kiv::Base::Array<Node*> list;
    return list;
}

} // namespace

void Node::releaseDeferred()
{
    // Queueing twice would free the node twice.
    if (isReleasePending())
        return;
    mFlags &= ~kNodeActive;
    detach(false, true);
    mFlags &= ~kNodeLayoutRequested;
    if (!deferredList().add(this)) {
        // No room to queue it: free it now rather than leak it.
        release();
        return;
    }
    mFlagsByte |= kNodeReleasePending;
}

void forgetDeferredRelease(Node* node)
{
    for (Node*& entry : deferredList()) {
        if (entry == node)
            entry = nullptr;
    }
}

void flushDeferredReleases()
{
    Kiv::Base::Array<Node*>& list = deferredList();
    // Last queued first: a released subtree queues its descendants before
    // its root, so the root's destructor (and the controllers it deletes)
    // still finds the nodes it holds alive. Nodes queued by a release during
    // the flush are released by it too.
    while (list.count() > 0) {
        const uint32_t last = list.count() - 1;
        Node* node = list[last];
        list.removeAt(last);
        if (node) {
            node->mFlagsByte &= uint8_t(~kNodeReleasePending);
            node->release();
        }
    }
}

uint32_t getDeferredReleaseCount()
{
    uint32_t count = 0;
    for (const Node* entry : deferredList())
        count += entry ? 1 : 0;
    return count;
}

} // namespace Kiv::Composite
