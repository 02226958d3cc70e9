#pragma once
// A layout node holding one content node that the player can move with a
// mouse or a touch while dragging is on: the owner restores a saved offset
// with setOffset, turns dragging on while the player rearranges the
// controls and reads the offsets back. The content sits in a mover whose
// position is the offset; a handle over the content takes the pointer
// events (and answers hit tests only while dragging is on). While a drag
// has moved the content right or down the node is drawn half transparent.
// Frame thread only.
#include "KivBase/Math/Vector.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class LayoutStacked;
}

namespace Kiv::UI {

class DraggableNode : public Kiv::Composite::LayoutNode {
public:
    DraggableNode();
    // Withdraws a bring-to-front task still pending.
    ~DraggableNode() override;
    DraggableNode(const DraggableNode&) = delete;
    DraggableNode& operator=(const DraggableNode&) = delete;

    // The content (not owned) becomes the mover's last child and an item of
    // the node's layout; the handle goes back on top of it.
    void setContent(Kiv::Composite::LayoutNode* content);
    // Dragging on or off; the handle answers hit tests exactly while on.
    void setDraggable(bool draggable);
    bool isDraggable() const { return mbDraggable != 0; }
    void setOffset(Kiv::Math::Vector2 offset);
    Kiv::Math::Vector2 offset() const;

    virtual void onPress(Kiv::Composite::Event& event);
    virtual void onDrag(Kiv::Composite::Event& event);
    virtual void onRelease(Kiv::Composite::Event& event);
    virtual void onCancel(Kiv::Composite::Event& event);

    Kiv::Composite::LayoutNode* mover() const { return mpMover; }
    Kiv::Composite::LayoutNode* handle() const { return mpHandle; }
    Kiv::Composite::LayoutNode* content() const { return mpContent; }
    const void* dragPointer() const { return mDragPointer; }

    Kiv::Composite::LayoutStacked* mpLayout = nullptr;
    Kiv::Composite::LayoutNode* mpMover = nullptr;
    Kiv::Composite::LayoutNode* mpContent = nullptr;
    Kiv::Composite::LayoutNode* mpHandle = nullptr;
    const void* mDragPointer = nullptr;
    Kiv::Math::Vector2 mPressPosition{0.0f, 0.0f};
    Kiv::Math::Vector2 mStartOffset{0.0f, 0.0f};
    uint8_t mbDraggable = 0;
    uint8_t mbBringToFront = 1;

private:
    class FrontTask;
    friend class FrontTask;

    FrontTask* mpFrontTask = nullptr;
};

} // namespace Kiv::UI
