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
    // Nodes queued by a release during the flush are released by it too.
    for (uint32_t i = 0; i < list.count(); ++i) {
        Node* node = list[i];
        list[i] = nullptr;
        if (node) {
            node->mFlagsByte &= uint8_t(~kNodeReleasePending);
            node->release();
        }
    }
    list.clear();
}

uint32_t getDeferredReleaseCount()
{
    uint32_t count = 0;
    for (const Node* entry : deferredList())
        count += entry ? 1 : 0;
    return count;
}

} // namespace Kiv::Composite
