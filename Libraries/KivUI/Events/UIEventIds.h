#pragma once
// The event ids of the controls layer. Each id is made from the event's name:
// (lookup2 of the name's bytes with the initial value 0x12345678, low 24
// bits) + 128, so every id lies in 128..16,777,343. The ids are compile-time
// constants: they hold before any event exists and need no start-up order.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"

#include <cstdint>
#include <string_view>

namespace Kiv::UI {

constexpr uint32_t uiEventId(std::string_view name)
{
    return (Kiv::Base::hashLookup2(name, Kiv::Base::kLookup2TypeSeed) & 0xFFFFFFu) + 128u;
}

// Defined once for the whole program, in this order.
inline constexpr uint32_t EVENT_FLICKABLE_LAYER_HORIZONTAL_MOVE = uiEventId("UI::EVENT_FLICKABLE_LAYER_HORIZONTAL_MOVE");
inline constexpr uint32_t EVENT_FLICKABLE_LAYER_VERTICAL_MOVE = uiEventId("UI::EVENT_FLICKABLE_LAYER_VERTICAL_MOVE");
inline constexpr uint32_t EVENT_POPUP_OPEN = uiEventId("UI::EVENT_POPUP_OPEN");
inline constexpr uint32_t EVENT_POPUP_CLOSE = uiEventId("UI::EVENT_POPUP_CLOSE");
inline constexpr uint32_t EVENT_POPUP_FOREGROUND = uiEventId("UI::EVENT_POPUP_FOREGROUND");
inline constexpr uint32_t EVENT_POPUP_BACKGROUND = uiEventId("UI::EVENT_POPUP_BACKGROUND");
inline constexpr uint32_t EVENT_POPUP_STACK_EMPTY = uiEventId("UI::EVENT_POPUP_STACK_EMPTY");
inline constexpr uint32_t EVENT_POPUP_STACK_ACTIVE = uiEventId("UI::EVENT_POPUP_STACK_ACTIVE");
inline constexpr uint32_t EVENT_SELECTED_TAB_CHANGED = uiEventId("UI::EVENT_SELECTED_TAB_CHANGED");
inline constexpr uint32_t EVENT_TAB_NAVIGATOR_SCREEN_CHANGED = uiEventId("UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED");
inline constexpr uint32_t EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED = uiEventId("UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED");
inline constexpr uint32_t EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED = uiEventId("UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED");
inline constexpr uint32_t EVENT_DIALOG = uiEventId("UI::EVENT_DIALOG");
inline constexpr uint32_t EVENT_DIALOG_ACCEPT = uiEventId("UI::EVENT_DIALOG_ACCEPT");
inline constexpr uint32_t EVENT_DIALOG_REJECT = uiEventId("UI::EVENT_DIALOG_REJECT");
inline constexpr uint32_t EVENT_SELECT = uiEventId("UI::EVENT_SELECT");
inline constexpr uint32_t EVENT_SELECT_ITEM = uiEventId("UI::EVENT_SELECT_ITEM");
inline constexpr uint32_t EVENT_DESELECT_ITEM = uiEventId("UI::EVENT_DESELECT_ITEM");
inline constexpr uint32_t EVENT_DOUBLE_CLICK = uiEventId("UI::EVENT_DOUBLE_CLICK");
inline constexpr uint32_t EVENT_FOREGROUND = uiEventId("UI::EVENT_FOREGROUND");
inline constexpr uint32_t EVENT_BACKGROUND = uiEventId("UI::EVENT_BACKGROUND");
inline constexpr uint32_t EVENT_SCREEN = uiEventId("UI::EVENT_SCREEN");
inline constexpr uint32_t EVENT_SCREEN_SHOW = uiEventId("UI::EVENT_SCREEN_SHOW");
inline constexpr uint32_t EVENT_SCREEN_HIDE = uiEventId("UI::EVENT_SCREEN_HIDE");
inline constexpr uint32_t EVENT_SCREEN_HIDDEN = uiEventId("UI::EVENT_SCREEN_HIDDEN");
inline constexpr uint32_t EVENT_TAP_AND_HOLD_STARTED = uiEventId("UI::EVENT_TAP_AND_HOLD_STARTED");
inline constexpr uint32_t EVENT_TAP_AND_HOLD_CANCELED = uiEventId("UI::EVENT_TAP_AND_HOLD_CANCELED");
inline constexpr uint32_t EVENT_TAP_AND_HOLD_COMPLETED = uiEventId("UI::EVENT_TAP_AND_HOLD_COMPLETED");
inline constexpr uint32_t EVENT_REQUEST_SHOW_TOOLTIP = uiEventId("UI::EVENT_REQUEST_SHOW_TOOLTIP");
inline constexpr uint32_t EVENT_REQUEST_HIDE_TOOLTIP = uiEventId("UI::EVENT_REQUEST_HIDE_TOOLTIP");
inline constexpr uint32_t EVENT_STYLE_STATE_ACTIVATED = uiEventId("UI::EVENT_STYLE_STATE_ACTIVATED");
inline constexpr uint32_t EVENT_STYLE_STATE_DEACTIVATED = uiEventId("UI::EVENT_STYLE_STATE_DEACTIVATED");
inline constexpr uint32_t EVENT_GAMEPAD_BUTTON_TRIGGERED = uiEventId("UI::EVENT_GAMEPAD_BUTTON_TRIGGERED");
inline constexpr uint32_t EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED = uiEventId("UI::EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED");
inline constexpr uint32_t EVENT_GAMEPAD_BUTTON_HOLD = uiEventId("UI::EVENT_GAMEPAD_BUTTON_HOLD");
inline constexpr uint32_t EVENT_GAMEPAD_BUTTON_RELEASED = uiEventId("UI::EVENT_GAMEPAD_BUTTON_RELEASED");
inline constexpr uint32_t EVENT_KEYBOARD_BUTTON_TRIGGERED = uiEventId("UI::EVENT_KEYBOARD_BUTTON_TRIGGERED");
inline constexpr uint32_t EVENT_KEYBOARD_BUTTON_LONG_TRIGGERED = uiEventId("UI::EVENT_KEYBOARD_BUTTON_LONG_TRIGGERED");
inline constexpr uint32_t EVENT_KEYBOARD_BUTTON_HOLD = uiEventId("UI::EVENT_KEYBOARD_BUTTON_HOLD");
inline constexpr uint32_t EVENT_KEYBOARD_BUTTON_RELEASED = uiEventId("UI::EVENT_KEYBOARD_BUTTON_RELEASED");

// The number of ids above.
constexpr uint32_t kUIEventIdCount = 40;

struct UIEventName {
    const char* mpName;
    uint32_t mId;
};

// The ids above with their names, in the same order.
inline constexpr UIEventName kUIEventNames[kUIEventIdCount] = {
    {"UI::EVENT_FLICKABLE_LAYER_HORIZONTAL_MOVE", EVENT_FLICKABLE_LAYER_HORIZONTAL_MOVE},
    {"UI::EVENT_FLICKABLE_LAYER_VERTICAL_MOVE", EVENT_FLICKABLE_LAYER_VERTICAL_MOVE},
    {"UI::EVENT_POPUP_OPEN", EVENT_POPUP_OPEN},
    {"UI::EVENT_POPUP_CLOSE", EVENT_POPUP_CLOSE},
    {"UI::EVENT_POPUP_FOREGROUND", EVENT_POPUP_FOREGROUND},
    {"UI::EVENT_POPUP_BACKGROUND", EVENT_POPUP_BACKGROUND},
    {"UI::EVENT_POPUP_STACK_EMPTY", EVENT_POPUP_STACK_EMPTY},
    {"UI::EVENT_POPUP_STACK_ACTIVE", EVENT_POPUP_STACK_ACTIVE},
    {"UI::EVENT_SELECTED_TAB_CHANGED", EVENT_SELECTED_TAB_CHANGED},
    {"UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED", EVENT_TAB_NAVIGATOR_SCREEN_CHANGED},
    {"UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED", EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED},
    {"UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED", EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED},
    {"UI::EVENT_DIALOG", EVENT_DIALOG},
    {"UI::EVENT_DIALOG_ACCEPT", EVENT_DIALOG_ACCEPT},
    {"UI::EVENT_DIALOG_REJECT", EVENT_DIALOG_REJECT},
    {"UI::EVENT_SELECT", EVENT_SELECT},
    {"UI::EVENT_SELECT_ITEM", EVENT_SELECT_ITEM},
    {"UI::EVENT_DESELECT_ITEM", EVENT_DESELECT_ITEM},
    {"UI::EVENT_DOUBLE_CLICK", EVENT_DOUBLE_CLICK},
    {"UI::EVENT_FOREGROUND", EVENT_FOREGROUND},
    {"UI::EVENT_BACKGROUND", EVENT_BACKGROUND},
    {"UI::EVENT_SCREEN", EVENT_SCREEN},
    {"UI::EVENT_SCREEN_SHOW", EVENT_SCREEN_SHOW},
    {"UI::EVENT_SCREEN_HIDE", EVENT_SCREEN_HIDE},
    {"UI::EVENT_SCREEN_HIDDEN", EVENT_SCREEN_HIDDEN},
    {"UI::EVENT_TAP_AND_HOLD_STARTED", EVENT_TAP_AND_HOLD_STARTED},
    {"UI::EVENT_TAP_AND_HOLD_CANCELED", EVENT_TAP_AND_HOLD_CANCELED},
    {"UI::EVENT_TAP_AND_HOLD_COMPLETED", EVENT_TAP_AND_HOLD_COMPLETED},
    {"UI::EVENT_REQUEST_SHOW_TOOLTIP", EVENT_REQUEST_SHOW_TOOLTIP},
    {"UI::EVENT_REQUEST_HIDE_TOOLTIP", EVENT_REQUEST_HIDE_TOOLTIP},
    {"UI::EVENT_STYLE_STATE_ACTIVATED", EVENT_STYLE_STATE_ACTIVATED},
    {"UI::EVENT_STYLE_STATE_DEACTIVATED", EVENT_STYLE_STATE_DEACTIVATED},
    {"UI::EVENT_GAMEPAD_BUTTON_TRIGGERED", EVENT_GAMEPAD_BUTTON_TRIGGERED},
    {"UI::EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED", EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED},
    {"UI::EVENT_GAMEPAD_BUTTON_HOLD", EVENT_GAMEPAD_BUTTON_HOLD},
    {"UI::EVENT_GAMEPAD_BUTTON_RELEASED", EVENT_GAMEPAD_BUTTON_RELEASED},
    {"UI::EVENT_KEYBOARD_BUTTON_TRIGGERED", EVENT_KEYBOARD_BUTTON_TRIGGERED},
    {"UI::EVENT_KEYBOARD_BUTTON_LONG_TRIGGERED", EVENT_KEYBOARD_BUTTON_LONG_TRIGGERED},
    {"UI::EVENT_KEYBOARD_BUTTON_HOLD", EVENT_KEYBOARD_BUTTON_HOLD},
    {"UI::EVENT_KEYBOARD_BUTTON_RELEASED", EVENT_KEYBOARD_BUTTON_RELEASED},
};

// Copies that the controls and client layers read as constants of their own;
// equal to the ids they copy by construction.
inline constexpr uint32_t kSelectEventId = EVENT_SELECT;
inline constexpr uint32_t kScreenEventId = EVENT_SCREEN;
inline constexpr uint32_t kRequestShowTooltipEventId = EVENT_REQUEST_SHOW_TOOLTIP;
inline constexpr uint32_t kRequestHideTooltipEventId = EVENT_REQUEST_HIDE_TOOLTIP;
inline constexpr uint32_t kStyleStateActivatedEventId = EVENT_STYLE_STATE_ACTIVATED;
inline constexpr uint32_t kGamepadButtonTriggeredEventId = EVENT_GAMEPAD_BUTTON_TRIGGERED;
inline constexpr uint32_t kKeyboardButtonTriggeredEventId = EVENT_KEYBOARD_BUTTON_TRIGGERED;

// Ids each source that includes this header holds for itself (internal
// linkage); every copy has the same value, so an event sent by one source is
// recognised by another. The navigation ids belong to the composite layer's
// navigation stack, the last two to the popup manager.
constexpr uint32_t EVENT_NAVIGATION_WAS_POPPED = uiEventId("EVENT_NAVIGATION_WAS_POPPED");
constexpr uint32_t EVENT_NAVIGATION_WAS_PUSHED = uiEventId("EVENT_NAVIGATION_WAS_PUSHED");
constexpr uint32_t EVENT_NAVIGATION_WILL_POP = uiEventId("EVENT_NAVIGATION_WILL_POP");
constexpr uint32_t EVENT_DISMISS_NAVIGATION = uiEventId("EVENT_DISMISS_NAVIGATION");
constexpr uint32_t EVENT_DISMISS_ALL_NAVIGATION = uiEventId("EVENT_DISMISS_ALL_NAVIGATION");
constexpr uint32_t EVENT_VISIBILITY_CHANGED = uiEventId("EVENT_VISIBILITY_CHANGED");
constexpr uint32_t EVENT_REQUEST_DISMISS_POPUP = uiEventId("UI::EVENT_REQUEST_DISMISS_POPUP");
constexpr uint32_t EVENT_POPUP_CLOSED = uiEventId("UI::EVENT_POPUP_CLOSED");

// The FNV-1a hash of "Default", kept beside the per-source ids.
constexpr uint32_t kDefaultNameHash = 0x19DC307Eu;
static_assert(Kiv::Base::hashFnv1a("Default") == kDefaultNameHash);

// Style name of the tab bar.
inline constexpr const char* kTabBarStyleName = "tabbar";

// Two factor pairs the controls scale by.
struct FactorPair {
    float mFirst;
    float mSecond;
};
inline constexpr FactorPair kNarrowWideFactors{0.4f, 1.0f};
inline constexpr FactorPair kWideNarrowFactors{1.0f, 0.4f};

// An empty callback slot: three pointer-sized words, all zero.
struct CallbackSlot {
    void* mWords[3];
};
inline constexpr CallbackSlot kEmptyCallbackSlot{{nullptr, nullptr, nullptr}};

// The cache of input-device button images; the input-device button image
// fills the slot and releases it at exit. Null until then.
class InputDeviceImageCache;
inline InputDeviceImageCache* gpInputDeviceImageCache = nullptr;

static_assert(EVENT_SELECT == 0xFA1421u);

} // namespace Kiv::UI
