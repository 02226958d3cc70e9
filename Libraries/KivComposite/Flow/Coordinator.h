#pragma once
// A flow coordinator owns one stretch of the screen flow and the
// coordinators of the sub-flows it started. Coordinators form a tree that
// is updated once per frame, children before their parent; a finished
// child is deleted by its parent's next update. Requests (deep-link
// records) are offered down the tree until a coordinator accepts one.
//
// Adding a child is the derived coordinator's: it appends it with
// addChild, links it back however it needs, and calls its start. Frame
// thread only.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Node/CoordinatorViewHost.h"

#include <cstdint>

namespace Kiv::Composite {

class DeepLink;
class LayoutNode;

class Coordinator {
public:
    // The view host gives the node a stacked layout showing every view.
    explicit Coordinator(LayoutNode* node);
    // Deletes every child, then the view host goes.
    virtual ~Coordinator();
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    // Begins the flow; the parent calls it right after adding the child.
    virtual void start() = 0;
    // The coordinator's own per-frame work, after its children's.
    virtual void onUpdate() {}
    // Offers the request to the children that have not finished, from the
    // first; true once one accepts. A derived coordinator may take the
    // request itself and call this to offer it further.
    virtual bool handle(DeepLink* request);

    // Ends the flow; the parent deletes the coordinator at its next update.
    void finish() { mFinished = 1; }
    bool isFinished() const { return mFinished != 0; }
    void removeAllChildren();
    // Deletes the finished children (the last child moves into each hole),
    // updates the others, then runs onUpdate.
    void update();

    // Appends the child (owned from now on); false, and the child deleted,
    // when memory runs out.
    bool addChild(Coordinator* child);
    uint32_t getChildCount() const { return mChildren.count(); }
    Coordinator* getChild(uint32_t index) const { return index < mChildren.count() ? mChildren[index] : nullptr; }
    CoordinatorViewHost& getViewHost() { return mViewHost; }

protected:
    Kiv::Base::Array<Coordinator*> mChildren;
    CoordinatorViewHost mViewHost;
    uint8_t mFinished = 0;
};

} // namespace Kiv::Composite
