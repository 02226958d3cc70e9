/*
 * Runs a tree of owned coordinators: update deletes finished children and steps the others, and
 * handle offers a request depth-first until one accepts it.
 */
#include "KivComposite/Flow/Coordinator.h"

#include <utility>

namespace Kiv::Composite {

Coordinator::Coordinator(LayoutNode* node) : mViewHost(node) {}

Coordinator::~Coordinator() { removeAllChildren(); }

void Coordinator::removeAllChildren()
{
    // The list is empty before the first child goes: a child's teardown
    // sees no half-deleted siblings.
    Kiv::Base::Array<Coordinator*> children = std::move(mChildren);
    for (Coordinator* child : children)
        delete child;
}

void Coordinator::update()
{
    uint32_t i = 0;
    while (i < mChildren.count()) {
        Coordinator* child = mChildren[i];
        if (!child || child->isFinished()) {
            mChildren.removeAt(i);
            delete child;
            // The last child now sits at i, so i stays put and that child is examined next.
            continue;
        }
        child->update();
        ++i;
    }
    onUpdate();
}

bool Coordinator::handle(DeepLink* request)
{
    for (uint32_t i = 0; i < mChildren.count(); ++i) {
        Coordinator* child = mChildren[i];
        if (child && !child->isFinished() && child->handle(request))
            return true;
    }
    return false;
}

bool Coordinator::addChild(Coordinator* child)
{
    if (!child)
        return false;
    // Ownership passes with the call, so a failed append has to delete the child; the caller must
    // not use it after false.
    if (!mChildren.add(child)) {
        delete child;
        return false;
    }
    return true;
}

} // namespace Kiv::Composite
