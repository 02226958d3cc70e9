#pragma once
// The screen node at the top of the composite tree. It holds the design size
// (the user interface's coordinate space) and the screen size in pixels,
// scales the one onto the other, owns the 32 pointer slots with their focus
// nodes, the focus listeners and the hover node, and runs the frame's update:
// the resize, the scheduler, pointer routing, the posted tasks and the tree's
// update pass. Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivBase/Math/Vector.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/RootServices.h"

namespace Kiv::Composite {

struct PointerSlot {
    const void* mpPointer = nullptr; // null = free
    Node* mpNode = nullptr;
    bool mbCaptured = false;
};

class Root : public ScreenNode {
public:
    static constexpr uint32_t kPointerSlots = 32;

    // A stacked layout, its own pass, 640 x 480 for both sizes.
    Root();
    ~Root() override;

    // The resize when pending, the scheduler, pointer routing, the posted
    // tasks, then the tree's update pass.
    void update(float dt);

    // The pointer's slot, or null.
    PointerSlot* findSlot(const void* pointer);
    // The first free slot, now holding the pointer; null when all are taken.
    PointerSlot* takeSlot(const void* pointer);
    // Moves the slot's focus to node: the new node hears "UI::EVENT_FOCUS_SET"
    // (bubbling, then every focus listener but node without bubbling), then
    // the old one "UI::EVENT_FOCUS_KILL". A null node clears the slot.
    void setSlotFocus(PointerSlot& slot, Node* node, Node* other);

    Kiv::Math::Vector2 mDesignSize{640.0f, 480.0f};
    Kiv::Math::Vector2 mScreenSize{640.0f, 480.0f};
    // The design size times the root scale, kept by the two size setters
    // (hit tests clamp to it at every node).
    Kiv::Math::Vector2 mScaledDesignSize{640.0f, 480.0f};
    Kiv::Math::Vector2 mLastMousePosition{-1.0f, -1.0f};
    bool mbResizePending = true;
    PointerSlot mSlots[kPointerSlots];
    Kiv::Base::Array<Node*> mFocusListeners;
    Node* mpHoverNode = nullptr;
    // Every slot at or past this index has no focus node: only a focus set
    // gives a slot one (and raises the bound), and a focus kill that leaves
    // the last slots empty lowers it. Node teardown walks the slots below.
    uint32_t mFocusSlotBound = 0;

private:
    void applyResize();
    void routeMouse();
    void routeTouches();
};

// The design size times the root scale, per axis: the screen rectangle hit
// tests clip to (640 x 480 while the library is stopped). Inline, as every
// hittable node's hit test asks for it.
inline Kiv::Math::Vector2 getScaledDesignSize()
{
    const Root* root = getRoot();
    return root ? root->mScaledDesignSize : Kiv::Math::Vector2{kDefaultScreenWidth, kDefaultScreenHeight};
}

} // namespace Kiv::Composite
