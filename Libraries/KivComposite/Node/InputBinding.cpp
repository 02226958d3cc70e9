#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivGameEntry/Input/Bindings.h"

#include <cstdint>

namespace Kiv::Composite {

namespace {

// Stored value of a forwarding listener: the name hash in the low 32 bits,
// then the button (bits 32-39), the phase (bits 40-47) and bit 48 for the
// hover-key form.
constexpr uint64_t kHoverKeyForm = 1ull << 48;

uint64_t packForward(uint32_t hash, uint32_t button, uint32_t phase)
{
    return uint64_t(hash) | (uint64_t(button) << 32) | (uint64_t(phase) << 40);
}

void forwardPointer(uint64_t stored, Event& event, uint64_t userValue)
{
    if (!event.isType(PointerEvent::sClassId))
        return;
    const PointerEvent& pointer = static_cast<const PointerEvent&>(event);
    const uint32_t hash = uint32_t(stored);
    // Positions reach the bindings as whole numbers.
    const float x = float(int32_t(pointer.mX));
    const float y = float(int32_t(pointer.mY));
    if (stored & kHoverKeyForm) {
        Kiv::Input::dispatchKeyEvent(0, uint32_t(pointer.mPointerIndex), hash, userValue, pointer.isShiftDown(),
                                     pointer.isAltDown(), pointer.isControlDown(), pointer.isCommandDown(), x, y);
        return;
    }
    const uint32_t button = uint32_t(stored >> 32) & 0xFF;
    const uint32_t phase = uint32_t(stored >> 40) & 0xFF;
    Kiv::Input::dispatchMouseEvent(phase, button, hash, userValue, pointer.isShiftDown(), pointer.isAltDown(),
                                   pointer.isControlDown(), pointer.isCommandDown(), x, y);
}

} // namespace

void Node::bindInputEvents(const char* name)
{
    const uint64_t user = uint64_t(reinterpret_cast<uintptr_t>(this));
    // Buttons 0 left, 1 right, 2 middle; phases 0 triggered, 1 down, 2 released.
    const struct {
        uint32_t mEventId;
        uint32_t mButton;
        uint32_t mPhase;
    } buttons[] = {
        {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, 0, 0},   {Kiv::UI::EVENT_MOUSE_LEFT_DOWN, 0, 1},
        {Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, 0, 2},    {Kiv::UI::EVENT_MOUSE_MIDDLE_TRIGGERED, 2, 0},
        {Kiv::UI::EVENT_MOUSE_MIDDLE_DOWN, 2, 1},      {Kiv::UI::EVENT_MOUSE_MIDDLE_RELEASED, 2, 2},
        {Kiv::UI::EVENT_MOUSE_RIGHT_TRIGGERED, 1, 0},  {Kiv::UI::EVENT_MOUSE_RIGHT_DOWN, 1, 1},
        {Kiv::UI::EVENT_MOUSE_RIGHT_RELEASED, 1, 2},
    };
    if (!name) {
        // Registered without callbacks: the events are taken, nothing is
        // forwarded.
        const auto ignore = [](uint64_t, Event&, uint64_t) {};
        addListener(Kiv::UI::EVENT_HOVER_KEY, EventHandler::function(ignore), user);
        for (const auto& entry : buttons)
            addListener(entry.mEventId, EventHandler::function(ignore), user);
        return;
    }
    const uint32_t hash = Kiv::Base::hashFnv1a(name);
    // A node forwards once under a name, however often it is bound.
    for (const ListenerEntry& entry : getListeners())
        if (entry.mEventId == Kiv::UI::EVENT_HOVER_KEY &&
            entry.mHandler.callsFunction(&forwardPointer, uint64_t(hash) | kHoverKeyForm))
            return;
    addListener(Kiv::UI::EVENT_HOVER_KEY, EventHandler::function(&forwardPointer, uint64_t(hash) | kHoverKeyForm),
                user);
    for (const auto& entry : buttons)
        addListener(entry.mEventId, EventHandler::function(&forwardPointer, packForward(hash, entry.mButton, entry.mPhase)),
                    user);
}

} // namespace Kiv::Composite
