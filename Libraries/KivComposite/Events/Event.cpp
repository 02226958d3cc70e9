/*
 * Gives each event class a heap copy of itself through clone and a type test through isType, so
 * code holding only an Event pointer can duplicate it or find out its class without RTTI. The test
 * compares one id per class and does not follow inheritance.
 */
#include "KivComposite/Events/Event.h"

#include "KivComposite/Events/EventId.h"

namespace Kiv::Composite {

uint32_t EVENT = eventIdFromName("Composite::EVENT");

// While a class still has id 0, its isType answers true for 0.
uint32_t PointerEvent::sClassId = 0;
uint32_t HoverEvent::sClassId = 0;
uint32_t FocusEvent::sClassId = 0;
uint32_t TextEvent::sClassId = 0;
uint32_t ValueEvent::sClassId = 0;
uint32_t ScrollEvent::sClassId = 0;

// The caller owns the copy. A derived class needs its own override, or this one would copy only
// the Event part.
Event* Event::clone() const { return new Event(*this); }
// Only a plain Event answers to EVENT; the derived classes below match just their own id.
bool Event::isType(uint32_t classId) const { return classId == EVENT; }

PointerEvent::PointerEvent(uint32_t id, int32_t value, bool leftHeld, bool middleHeld, bool rightHeld,
                           const void* source, bool leftAux, float x, float y, float x2, float y2, bool middleAux,
                           bool rightAux)
    : Event(id), mpSource(source), mX(x), mY(y), mX2(x2), mY2(y2)
{
    mValue = value;
    // Assigns the whole flag word with no modifier keys in it, so setModifierKeys has to come
    // after construction.
    mFlags = uint16_t((leftHeld ? kPointerLeftHeld : 0) | (middleHeld ? kPointerMiddleHeld : 0) |
                      (rightHeld ? kPointerRightHeld : 0) | (leftAux ? kPointerLeftAux : 0) |
                      (middleAux ? kPointerMiddleAux : 0) | (rightAux ? kPointerRightAux : 0));
}

void PointerEvent::setModifierKeys(bool leftShift, bool rightShift, bool leftControl, bool rightControl,
                                   bool leftAlt, bool rightAlt, bool command)
{
    // The order must match the modifier bits, which run upwards from kPointerLeftShift: index 2,
    // leftControl, uses that bit shifted left by 2.
    const bool keys[] = {leftShift, rightShift, leftControl, rightControl, leftAlt, rightAlt, command};
    for (uint32_t i = 0; i < 7; ++i) {
        const uint16_t bit = uint16_t(kPointerLeftShift << i);
        // Released keys are cleared as well, so a second call replaces the first one's result,
        // while the button bits stay untouched.
        mFlags = keys[i] ? uint16_t(mFlags | bit) : uint16_t(mFlags & ~bit);
    }
}

// The copy shares mpSource with the original, as only the pointer is copied.
Event* PointerEvent::clone() const { return new PointerEvent(*this); }
bool PointerEvent::isType(uint32_t classId) const { return classId == sClassId; }
Event* HoverEvent::clone() const { return new HoverEvent(*this); }
bool HoverEvent::isType(uint32_t classId) const { return classId == sClassId; }
Event* FocusEvent::clone() const { return new FocusEvent(*this); }
bool FocusEvent::isType(uint32_t classId) const { return classId == sClassId; }
Event* TextEvent::clone() const { return new TextEvent(*this); }
bool TextEvent::isType(uint32_t classId) const { return classId == sClassId; }
Event* ValueEvent::clone() const { return new ValueEvent(*this); }
bool ValueEvent::isType(uint32_t classId) const { return classId == sClassId; }
Event* ScrollEvent::clone() const { return new ScrollEvent(*this); }
bool ScrollEvent::isType(uint32_t classId) const { return classId == sClassId; }

} // namespace Kiv::Composite
