#pragma once
// The user-interface event ids, each held in a global named after its
// string (EVENT_MOUSE holds the id of "UI::EVENT_MOUSE"). They are set by
// registerUIEvents, which runs once at start-up before anything sends an
// event; until then they are 0.
#include <cstdint>

namespace Kiv::UI {

extern uint32_t EVENT_MOUSE;
extern uint32_t EVENT_MOUSE_LEFT_TRIGGERED;
extern uint32_t EVENT_MOUSE_LEFT_DOWN;
extern uint32_t EVENT_MOUSE_LEFT_RELEASED;
extern uint32_t EVENT_MOUSE_MIDDLE_TRIGGERED;
extern uint32_t EVENT_MOUSE_MIDDLE_DOWN;
extern uint32_t EVENT_MOUSE_MIDDLE_RELEASED;
extern uint32_t EVENT_MOUSE_RIGHT_TRIGGERED;
extern uint32_t EVENT_MOUSE_RIGHT_DOWN;
extern uint32_t EVENT_MOUSE_RIGHT_RELEASED;
extern uint32_t EVENT_MOUSE_WHEEL;
extern uint32_t EVENT_TOUCH;
extern uint32_t EVENT_TOUCH_TRIGGERED;
extern uint32_t EVENT_TOUCH_DOWN;
extern uint32_t EVENT_TOUCH_RELEASED;
extern uint32_t EVENT_HOVER;
extern uint32_t EVENT_HOVER_CHANGED;
extern uint32_t EVENT_FOCUS;
extern uint32_t EVENT_FOCUS_SET;
extern uint32_t EVENT_FOCUS_KILL;
extern uint32_t EVENT_TEXT;
extern uint32_t EVENT_TEXT_UPDATED;
extern uint32_t EVENT_TEXT_CANCELLED;
extern uint32_t EVENT_TEXT_BEGIN;
extern uint32_t EVENT_TEXT_RETURN;
extern uint32_t EVENT_TEXT_ENDED;
extern uint32_t EVENT_TEXT_KEYBOARD_SHOW;
extern uint32_t EVENT_TEXT_LEFT;
extern uint32_t EVENT_TEXT_RIGHT;
extern uint32_t EVENT_COMMAND;
extern uint32_t EVENT_COMMAND_CLICK;
extern uint32_t EVENT_COMMAND_HELD;
extern uint32_t EVENT_SLIDER_CHANGED;
extern uint32_t EVENT_SLIDER_TRIGGERD;
extern uint32_t EVENT_SLIDER_DOWN;
extern uint32_t EVENT_SLIDER_RELEASED;
extern uint32_t EVENT_SCROLL;
extern uint32_t EVENT_SCROLL_ENDED;
extern uint32_t EVENT_SCROLL_RELEASED;
extern uint32_t EVENT_VIDEO_FINISHED;
extern uint32_t EVENT_HOVER_KEY;

// The number of ids above, in table order.
constexpr uint32_t kUIEventCount = 41;

} // namespace Kiv::UI

namespace Kiv::Composite {

// Computes the 41 ids in table order, then the class ids of the six event
// classes from the ids of their family names. Running it again recomputes
// the same values.
void registerUIEvents();

// The names of the ids in table order, and the globals they are kept in.
struct UIEventName {
    const char* mpName;
    uint32_t* mpId;
};
extern const UIEventName kUIEventNames[Kiv::UI::kUIEventCount];

} // namespace Kiv::Composite
