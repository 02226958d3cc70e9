/*
 * Runs one interface frame and turns the polled mouse and touch state into events on tree nodes. A
 * pointer's target is the captured node of its slot, or else the node the hit test finds. A press
 * on a node takes a slot, setSlotFocus moves the slot's focus as the target changes, and the
 * release frees it. Handlers can change slots while an event is sent, so routing looks the slot up
 * again by its pointer before freeing it.
 */
#include "KivComposite/Root/Root.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Input/MouseDevice.h"
#include "KivGameEntry/Input/PointerQueries.h"

#include <cmath>

namespace Kiv::Composite {

Root::Root()
{
    setLayout(LayoutStacked::create());
    setOwnPass(true);
}

Root::~Root() { mFocusListeners.release(); }

// Runs in the first update too, as the pending flag starts out true. A 1280 x 720 screen over a
// 640 x 480 design gives the scale (2, 1.5). The node, the glyph atlas and the fonts share that
// pair, while the tree is told the design size, not the pixels.
void Root::applyResize()
{
    const Kiv::Math::Vector2 scale = getRootScale();
    if (mScale.x != scale.x || mScale.y != scale.y)
        setScale(scale);
    GlyphAtlas::setGlyphScale(scale.x, scale.y);
    GlyphAtlas::reset();
    if (FontManager* fonts = getFontManager())
        fonts->setDisplayScale(scale.x, scale.y);
    notifyScreenSize(mDesignSize.x, mDesignSize.y);
}

void Root::update(float dt)
{
    if (mbResizePending) {
        applyResize();
        mbResizePending = false;
    }
    // The scheduler goes before routing, so callbacks due this frame have run when nodes hear
    // input. Posted tasks go after routing, and their changes are in place for the tree's update
    // pass.
    Scheduler::tick(dt);
    if (Kiv::Input::hasMouse())
        routeMouse();
    if (Kiv::Input::hasPointer())
        routeTouches();
    runPostedTasks();
    Node::update(dt);
}

PointerSlot* Root::findSlot(const void* pointer)
{
    // Null marks a free slot, so searching for it would return a free slot as if a pointer held
    // it.
    if (!pointer)
        return nullptr;
    for (PointerSlot& slot : mSlots)
        if (slot.mpPointer == pointer)
            return &slot;
    return nullptr;
}

// Does not check whether the pointer already has a slot: callers try findSlot first, or one
// pointer could fill two.
PointerSlot* Root::takeSlot(const void* pointer)
{
    if (!pointer)
        return nullptr;
    for (PointerSlot& slot : mSlots) {
        if (!slot.mpPointer) {
            slot = PointerSlot{pointer, nullptr, false};
            return &slot;
        }
    }
    return nullptr;
}

void Root::setSlotFocus(PointerSlot& slot, Node* node, Node* other)
{
    Node* old = slot.mpNode;
    if (node == old)
        return;
    // Kept aside, as a handler may clear the slot before the later events are built.
    const void* pointer = slot.mpPointer;
    if (node) {
        FocusEvent set(Kiv::UI::EVENT_FOCUS_SET, other, pointer);
        node->sendEvent(set, true);
        slot.mpNode = node;
        // The bound is one past the slot's index: focus in slot 4 raises it to 5, and a later
        // focus in slot 1 leaves it at 5. Without this, killFocus would stop before reaching the
        // slot.
        const uint32_t index = &slot >= mSlots && &slot < mSlots + kPointerSlots ? uint32_t(&slot - mSlots) + 1
                                                                                  : kPointerSlots;
        if (index > mFocusSlotBound)
            mFocusSlotBound = index;
        // A listener may leave the list while it hears the event.
        for (uint32_t i = 0; i < mFocusListeners.count(); ++i) {
            Node* listener = mFocusListeners[i];
            if (listener == node)
                continue;
            FocusEvent copy(Kiv::UI::EVENT_FOCUS_SET, other, pointer);
            listener->sendEvent(copy, false);
        }
    }
    if (old) {
        FocusEvent kill(Kiv::UI::EVENT_FOCUS_KILL, other, pointer);
        old->sendEvent(kill, true);
    }
    // Cleared only after the old node has heard the kill, so its handler can still find the
    // pointer's slot.
    if (!node)
        slot = PointerSlot{};
}

void Root::routeMouse()
{
    using namespace Kiv::Input;
    float x = 0.0f, y = 0.0f, wheelX = 0.0f, wheelY = 0.0f;
    getMouseState(&x, &y, &wheelX, &wheelY);
    const void* pointer = getMousePointerIdentity();
    PointerSlot* slot = findSlot(pointer);
    Node* target = (slot && slot->mbCaptured) ? slot->mpNode : hitTest({x, y}, true);

    // Buttons 0 left, 1 right, 2 middle.
    const bool pressed = isMouseButtonPressed(0) || isMouseButtonPressed(1) || isMouseButtonPressed(2);
    const bool released = isMouseButtonReleased(0) || isMouseButtonReleased(1) || isMouseButtonReleased(2);
    bool tookPart = false;
    // Only a press that lands on a node takes a slot; plain movement and presses on empty space
    // set no focus.
    if (pressed && !slot && target) {
        slot = takeSlot(pointer);
        if (!slot)
            return; // every slot taken
        setSlotFocus(*slot, target, target);
        tookPart = true;
    } else if (slot) {
        // Without capture the focus follows the mouse from node to node, and over empty space the
        // null target clears the slot.
        setSlotFocus(*slot, target, target);
        tookPart = true;
    }

    const bool moved = x != mLastMousePosition.x || y != mLastMousePosition.y;
    mLastMousePosition = {x, y};

    if (target) {
        const bool leftHeld = isMouseButtonDown(0), rightHeld = isMouseButtonDown(1);
        const bool middleHeld = isMouseButtonDown(2);
        const bool leftAux = isMouseButtonFlagged(0), rightAux = isMouseButtonFlagged(1);
        const bool middleAux = isMouseButtonFlagged(2);
        const auto send = [&](uint32_t id, float x2, float y2) {
            PointerEvent event(id, kPointerMouse, leftHeld, middleHeld, rightHeld, pointer, leftAux, x, y, x2, y2,
                               middleAux, rightAux);
            event.setModifierKeys(isKeyDown(KEY_LSHIFT), isKeyDown(KEY_RSHIFT), isKeyDown(KEY_LCONTROL),
                                  isKeyDown(KEY_RCONTROL), isKeyDown(KEY_LALT), isKeyDown(KEY_RALT),
                                  isKeyDown(KEY_COMMAND));
            target->sendEvent(event, true);
        };
        struct Button {
            uint32_t mButton;
            uint32_t mTriggered, mDown, mReleased;
        };
        const Button buttons[] = {
            {0, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, Kiv::UI::EVENT_MOUSE_LEFT_DOWN, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED},
            {2, Kiv::UI::EVENT_MOUSE_MIDDLE_TRIGGERED, Kiv::UI::EVENT_MOUSE_MIDDLE_DOWN,
             Kiv::UI::EVENT_MOUSE_MIDDLE_RELEASED},
            {1, Kiv::UI::EVENT_MOUSE_RIGHT_TRIGGERED, Kiv::UI::EVENT_MOUSE_RIGHT_DOWN,
             Kiv::UI::EVENT_MOUSE_RIGHT_RELEASED},
        };
        for (const Button& button : buttons) {
            if (isMouseButtonPressed(button.mButton))
                send(button.mTriggered, wheelX, wheelY);
            if (isMouseButtonDown(button.mButton))
                send(button.mDown, wheelX, wheelY);
            if (isMouseButtonReleased(button.mButton))
                send(button.mReleased, wheelX, wheelY);
        }
        if (std::fabs(wheelX) >= 0.001f || std::fabs(wheelY) >= 0.001f)
            send(Kiv::UI::EVENT_MOUSE_WHEEL, wheelX, wheelY);
        // Only a move sets the hover node, so a mouse at rest does not take it back from focus
        // navigation.
        if (moved)
            setHoverNode(target, kPointerMouse, x, y);
    } else if (moved && mpHoverNode) {
        clearHoverNode(mpHoverNode, kPointerMouse);
    }

    if (tookPart && released) {
        // Looked up again because a handler may have freed the slot. It is emptied before the kill
        // is sent, so that handler finds the pointer without focus.
        if (PointerSlot* held = findSlot(pointer)) {
            if (Node* node = held->mpNode) {
                *held = PointerSlot{};
                FocusEvent kill(Kiv::UI::EVENT_FOCUS_KILL, target, pointer);
                node->sendEvent(kill, true);
            } else {
                *held = PointerSlot{};
            }
        }
    }
}

void Root::routeTouches()
{
    const uint32_t count = Kiv::Input::getTouchCount();
    for (uint32_t index = 0; index < count; ++index) {
        const Kiv::Input::TouchRecord* touch = Kiv::Input::getTouch(index);
        if (!touch || !touch->mpTouch)
            continue;
        const void* pointer = touch->mpTouch;
        const Kiv::Math::Vector2 position{touch->mX, touch->mY};
        PointerSlot* slot = findSlot(pointer);
        Node* target = (slot && slot->mbCaptured) ? slot->mpNode : hitTest(position, true);
        const int32_t state = int32_t(touch->mState);
        // The bits above the low three are a signed age, and bit 0 says touching. State 9 is age
        // 1, so the touch begins; state 17 is age 2 and does not; state -7 shifts to age -1 with
        // bit 0 set, so it begins as well.
        const int32_t age = state >> 3;
        const bool touching = (state & 1) != 0;
        const bool begins = age == 1 || (age == -1 && touching);

        bool tookPart = false;
        if (begins && !slot && target) {
            slot = takeSlot(pointer);
            if (!slot)
                return; // every slot taken: no more touches this frame
            setSlotFocus(*slot, target, target);
            tookPart = true;
        } else if (slot) {
            setSlotFocus(*slot, target, target);
            tookPart = true;
        } else if (!target) {
            // Nothing to hear the touch. One that slides onto a node without having a slot goes on
            // below: it sends events but sets no focus.
            continue;
        }

        if (target) {
            const bool aux = (state & 2) != 0;
            auto send = [&](uint32_t id) {
                PointerEvent event(id, kPointerTouch, false, false, false, pointer, aux, position.x, position.y, 0.0f,
                                   0.0f, false, false);
                target->sendEvent(event, true);
            };
            if (begins)
                send(Kiv::UI::EVENT_TOUCH_TRIGGERED);
            // Above 15 means an age of 2 or more, so the frame that sends the trigger sends no
            // down.
            if (state > 15 && touching)
                send(Kiv::UI::EVENT_TOUCH_DOWN);
            if (!touching)
                send(Kiv::UI::EVENT_TOUCH_RELEASED);
        }

        if (tookPart && !touching) {
            // The slot may have been cleared by an event's handler.
            if (PointerSlot* held = findSlot(pointer)) {
                if (Node* node = held->mpNode) {
                    FocusEvent kill(Kiv::UI::EVENT_FOCUS_KILL, target, pointer);
                    node->sendEvent(kill, true);
                }
                if ((held = findSlot(pointer)))
                    *held = PointerSlot{};
            }
        }
    }
}

} // namespace Kiv::Composite
