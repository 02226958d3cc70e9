#pragma once
// The records sent through the scene graph. An event is built on the sender's
// stack, sent to one node and handed to the listeners of that node and, when
// it bubbles, of its event parents. Events own no memory. Each class is told
// apart by a class id, the event id of its family name; isType matches the
// exact class only.
#include <cstdint>

namespace Kiv::Composite {

class Node;

// Class id of the plain event: the id of "Composite::EVENT".
extern uint32_t EVENT;

class Event {
public:
    Event(uint32_t id, void* data = nullptr) : mId(id), mpData(data) {}
    virtual ~Event() = default;
    // A new record of the same class with every field copied; the caller
    // deletes it.
    virtual Event* clone() const;
    virtual bool isType(uint32_t classId) const;

    void setHandled() { mHandled = 1; }
    void clearHandled() { mHandled = 0; }
    bool isHandled() const { return mHandled != 0; }
    void* getData() const { return mpData; }

    // The node the event was sent to; left as it is while the event bubbles.
    Node* mpTarget = nullptr;
    int32_t mValue = 0;
    uint32_t mId;
    void* mpData;
    uint8_t mHandled = 0;

protected:
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
};

// Pointer kinds held in a pointer event's value.
constexpr int32_t kPointerMouse = 1;
constexpr int32_t kPointerTouch = 2;
constexpr int32_t kPointerFocusClick = 4;

// Flag bits of a pointer event.
constexpr uint16_t kPointerLeftHeld = 1u << 0;
constexpr uint16_t kPointerMiddleHeld = 1u << 1;
constexpr uint16_t kPointerRightHeld = 1u << 2;
constexpr uint16_t kPointerLeftAux = 1u << 3;
constexpr uint16_t kPointerMiddleAux = 1u << 4;
constexpr uint16_t kPointerRightAux = 1u << 5;
constexpr uint16_t kPointerLeftShift = 1u << 6;
constexpr uint16_t kPointerRightShift = 1u << 7;
constexpr uint16_t kPointerLeftControl = 1u << 8;
constexpr uint16_t kPointerRightControl = 1u << 9;
constexpr uint16_t kPointerLeftAlt = 1u << 10;
constexpr uint16_t kPointerRightAlt = 1u << 11;
constexpr uint16_t kPointerCommand = 1u << 12;

// Mouse, touch and the click of focus navigation. Class id "UI::EVENT_MOUSE".
class PointerEvent : public Event {
public:
    PointerEvent(uint32_t id, int32_t value, bool leftHeld, bool middleHeld, bool rightHeld, const void* source,
                 bool leftAux, float x, float y, float x2, float y2, bool middleAux, bool rightAux);
    Event* clone() const override;
    bool isType(uint32_t classId) const override;

    // Each argument sets (true) or clears its bit 6..12.
    void setModifierKeys(bool leftShift, bool rightShift, bool leftControl, bool rightControl, bool leftAlt,
                         bool rightAlt, bool command);
    bool isShiftDown() const { return (mFlags & (kPointerLeftShift | kPointerRightShift)) != 0; }
    bool isControlDown() const { return (mFlags & (kPointerLeftControl | kPointerRightControl)) != 0; }
    bool isAltDown() const { return (mFlags & (kPointerLeftAlt | kPointerRightAlt)) != 0; }
    bool isCommandDown() const { return (mFlags & kPointerCommand) != 0; }

    static uint32_t sClassId;

    // The input record that produced the event.
    const void* mpSource;
    float mX;
    float mY;
    // The wheel movement of a wheel event, else 0.
    float mX2;
    float mY2;
    int32_t mPointerIndex = -1;
    uint16_t mFlags = 0;
};

// Class id "UI::EVENT_HOVER".
class HoverEvent : public Event {
public:
    HoverEvent(uint32_t id, int32_t value, bool hovering, float x, float y)
        : Event(id), mHovering(hovering ? 1 : 0), mX(x), mY(y)
    {
        mValue = value;
    }
    Event* clone() const override;
    bool isType(uint32_t classId) const override;

    static uint32_t sClassId;

    uint8_t mHovering;
    float mX;
    float mY;
};

// Class id "UI::EVENT_FOCUS".
class FocusEvent : public Event {
public:
    FocusEvent(uint32_t id, Node* node, const void* source) : Event(id), mpNode(node), mpSource(source) {}
    Event* clone() const override;
    bool isType(uint32_t classId) const override;

    static uint32_t sClassId;

    // The node the change concerns; may be null.
    Node* mpNode;
    // The input record that caused it; may be null.
    const void* mpSource;
};

// Class id "UI::EVENT_TEXT".
class TextEvent : public Event {
public:
    explicit TextEvent(uint32_t id) : Event(id) {}
    Event* clone() const override;
    bool isType(uint32_t classId) const override;

    static uint32_t sClassId;
};

// One int in the value. Class id "UI::EVENT_COMMAND".
class ValueEvent : public Event {
public:
    ValueEvent(uint32_t id, int32_t value) : Event(id) { mValue = value; }
    Event* clone() const override;
    bool isType(uint32_t classId) const override;

    static uint32_t sClassId;
};

// Class id "UI::EVENT_SCROLL".
class ScrollEvent : public Event {
public:
    ScrollEvent(uint32_t id, float offsetX, float offsetY, bool flag)
        : Event(id), mOffsetX(offsetX), mOffsetY(offsetY), mFlag(flag ? 1 : 0)
    {
    }
    Event* clone() const override;
    bool isType(uint32_t classId) const override;

    static uint32_t sClassId;

    float mOffsetX;
    float mOffsetY;
    uint8_t mFlag;
};

} // namespace Kiv::Composite
