/*
 * Lets one pointer at a time drag a content node by moving the mover that holds it. A press on the
 * handle captures the pointer and notes where it and the mover stood, each drag event works out
 * the offset from those two, and a release or a focus kill gives the pointer back. mDragPointer
 * ties the handlers together: it is null between drags, and events of another pointer are ignored
 * while it is set.
 */
#include "KivUI/Controls/DraggableNode.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"

#include <cmath>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

constexpr uint16_t kPartLayoutFlags = 0x1855;
constexpr uint8_t kDraggedAlpha = 0x7f;

} // namespace

// Moves the node to the front of its siblings on the next update pass.
class DraggableNode::FrontTask : public C::Updater {
public:
    explicit FrontTask(DraggableNode* node) : mpNode(node) {}
    bool step() override
    {
        // Cleared first, so that a later press can queue a new task and the destructor does not
        // withdraw one that has already run.
        mpNode->mpFrontTask = nullptr;
        if (C::Node* parent = mpNode->mpParent) {
            mpNode->removeFromParent(true);
            parent->addChild(mpNode, true);
        }
        return true;
    }

private:
    DraggableNode* mpNode;
};

DraggableNode::DraggableNode()
{
    mpMover = new C::LayoutNode();
    mpMover->setFlag(C::kNodeOwnedByParent, true);
    mpMover->setLayoutFlags(kPartLayoutFlags);
    addChild(mpMover, true);
    mpHandle = new C::LayoutNode();
    mpHandle->setFlag(C::kNodeOwnedByParent, true);
    mpHandle->setLayoutFlags(kPartLayoutFlags);
    // Matches mbDraggable, which starts at 0; setDraggable changes both together.
    mpHandle->setFlag(C::kNodeHittable, false);
    mpMover->addChild(mpHandle, true);
    mpLayout = C::LayoutStacked::create();
    if (mpLayout) {
        setLayout(mpLayout);
        mpLayout->addNode(mpHandle, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    }

    // Mouse and touch share the handlers, which cast the event to a PointerEvent, so these may
    // only be bound to pointer events.
    bindListener<&Kiv::UI::EVENT_MOUSE, &DraggableNode::onPress>(*mpHandle, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &DraggableNode::onPress>(*mpHandle, Kiv::UI::EVENT_TOUCH_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &DraggableNode::onDrag>(*mpHandle, Kiv::UI::EVENT_MOUSE_LEFT_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &DraggableNode::onDrag>(*mpHandle, Kiv::UI::EVENT_TOUCH_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &DraggableNode::onRelease>(*mpHandle, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED,
                                                                    this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &DraggableNode::onRelease>(*mpHandle, Kiv::UI::EVENT_TOUCH_RELEASED, this);
    bindPlainListener<&DraggableNode::onCancel>(*this, Kiv::UI::EVENT_FOCUS_KILL, this);
}

DraggableNode::~DraggableNode()
{
    if (mpFrontTask)
        C::unregisterUpdater(mpFrontTask);
    mpFrontTask = nullptr;
    // The capture is given back only while the handle still holds this very pointer; another node
    // may have taken it since the press.
    if (mDragPointer && C::getPointerOfNode(mpHandle) == mDragPointer)
        C::releasePointerCapture(mDragPointer);
    mDragPointer = nullptr;
}

void DraggableNode::setContent(C::LayoutNode* content)
{
    mpContent = content;
    if (content) {
        mpMover->addChild(content, true);
        if (mpLayout)
            mpLayout->addNode(content, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    }
    // The handle lies over whatever the mover holds.
    mpHandle->removeFromParent(true);
    mpMover->addChild(mpHandle, true);
}

// Turning dragging off in mid-drag stops the movement at once, but the drag stays open: onRelease
// does not look at mbDraggable, so the release still restores the alpha and frees the pointer.
void DraggableNode::setDraggable(bool draggable)
{
    mbDraggable = draggable ? 1 : 0;
    mpHandle->setFlag(C::kNodeHittable, draggable);
}

void DraggableNode::setOffset(Kiv::Math::Vector2 offset)
{
    if (mpMover->mPosition.x != offset.x || mpMover->mPosition.y != offset.y)
        mpMover->setPosition(offset);
}

Kiv::Math::Vector2 DraggableNode::offset() const { return mpMover->mPosition; }

void DraggableNode::onPress(C::Event& event)
{
    if (!mbDraggable || mDragPointer)
        return;
    // The reordering waits for the update pass, because it takes this node out of its parent,
    // which would change the tree while the press is still being delivered. One pending task is
    // enough for several presses.
    if (mbBringToFront && !mpFrontTask)
        mpFrontTask = static_cast<FrontTask*>(C::registerUpdater(new FrontTask(this)));
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    mDragPointer = pointer.mpSource;
    C::setPointerCapture(pointer.mpSource, mpHandle);
    mPressPosition = {std::trunc(pointer.mX), std::trunc(pointer.mY)};
    mStartOffset = mpMover->mPosition;
}

void DraggableNode::onDrag(C::Event& event)
{
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    if (!mbDraggable || !mDragPointer || pointer.mpSource != mDragPointer || !mpParent)
        return;
    // Measured from the press and not from the last event, so rounding does not add up over a long
    // drag. A press at x 100.6 counts as 100 and a pointer at 131.9 as 131, which gives 31.
    const Kiv::Math::Vector2 d{std::trunc(pointer.mX) - mPressPosition.x, std::trunc(pointer.mY) - mPressPosition.y};
    const Kiv::Math::Vector2 scale = getWorldTransform().mScale;
    // The pointer's distance is divided by the node's world scale so that the content keeps up
    // with the pointer: 31 at scale 2 moves the offset by 15.5, from a start of 5 to 20.5. A scale
    // of 0 would divide by zero, so the distance is then used as it is.
    const Kiv::Math::Vector2 moved{mStartOffset.x + (scale.x != 0.0f ? d.x / scale.x : d.x),
                                   mStartOffset.y + (scale.y != 0.0f ? d.y / scale.y : d.y)};
    setOffset(moved);
    // Only a drag right or down shows through.
    if ((d.x > 2.0f || d.y > 2.0f) && getAlpha() != kDraggedAlpha)
        setAlpha(kDraggedAlpha);
}

void DraggableNode::onRelease(C::Event& event)
{
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    if (!mDragPointer || pointer.mpSource != mDragPointer)
        return;
    // Kept in a local because the field is cleared before the capture is checked and released.
    const void* released = mDragPointer;
    mDragPointer = nullptr;
    if (getAlpha() != 0xff)
        setAlpha(0xff);
    // The pointer is free again: left bound, a mouse would keep sending
    // its events to the handle.
    if (C::getPointerOfNode(mpHandle) == released)
        C::releasePointerCapture(released);
}

void DraggableNode::onCancel(C::Event&)
{
    // The alpha stays as the drag left it.
    const void* cancelled = mDragPointer;
    mDragPointer = nullptr;
    if (cancelled && C::getPointerOfNode(mpHandle) == cancelled)
        C::releasePointerCapture(cancelled);
}

} // namespace Kiv::UI
