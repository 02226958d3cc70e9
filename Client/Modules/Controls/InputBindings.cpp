/*
 * Builds the menu and gameplay binding sets of the input map from constant tables. Each register
 * method empties or creates its set and walks the rows; the helpers derive an event id, add
 * bindings that tie a control to that id, and attach a handler under the same id and table. Since
 * the id joins the two, a binding and its handler have to use the same name or constant. Keys are
 * looked up during the build, so a changed key takes effect only when the sets are built again.
 */
#include "Client/Modules/Controls/InputBindings.h"

#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputHandlers.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Keys.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

namespace In = Kiv::Input;
namespace H = InputHandlers;
using Kiv::Base::hashFnv1a;

// Table numbers for addBinding and addCallback. A row's bindings and handlers go in under the same
// number.
constexpr uint32_t kPrimary = 0;
constexpr uint32_t kSecondary = 1;
constexpr uint32_t kHeld = In::TRIGGER_HELD;
constexpr uint32_t kReleased = In::TRIGGER_RELEASED;
constexpr uint32_t kTriggered = In::TRIGGER_TRIGGERED;
// Allowed-modifier mask with all eight bits set. With a required mask of 0 the key matches
// whatever modifiers are down, while an allowed mask of 0 accepts the key only without modifiers.
constexpr uint8_t kAnyModifier = 0xff;

// One mode of a family with the handler its event gets (none: the events
// exist already and keep their handlers).
struct FamilyMode {
    uint32_t mMode;
    H::Handler mHandler;
};

// A per-slot family: three events per slot, each bound to the control on its
// own slot (unless mbBind is false) with the mode of its name.
struct FamilyRow {
    const char* mpPrefix;
    uint32_t mKind;
    uint32_t mControl;
    uint32_t mTable;
    // False adds handlers only, for events that another row of the same set binds. The kind and
    // control of such a row are not read, but its prefix and table must equal those of the binding
    // row.
    bool mbBind;
    // The order decides only the order of registration; each entry carries its own mode, so rows
    // may list them differently.
    FamilyMode mModes[3];
};

// A fixed event with a key taken from an action (or a fixed key when the
// action id is 0).
struct KeyRow {
    // The event: the hash of its name, or the id when it is not 0.
    const char* mpEvent;
    // When it is not 0 this id wins and mpEvent is not hashed, so renaming the event in such a row
    // has no effect on the id.
    uint32_t mEventId;
    // Looked up through getActionKey. An id that the action table does not hold reads as kUnbound,
    // and the row then adds nothing.
    uint32_t mAction;
    uint32_t mMode;
    uint8_t mRequired;
    uint8_t mAllowed;
    H::Handler mHandler;
};

// The events registered by id rather than by a name's hash.
constexpr uint32_t kBackEvent = 0x62bbe4a8;         // "ui_back"
constexpr uint32_t kBackGamepadEvent = 0x9721e198;  // "ui_back_gamepad"
constexpr uint32_t kMenuGamepadEvent = 0x5a5a2b72;  // "ui_menu_gamepad"
constexpr uint32_t kToolKeyEvent = 0x7f863a85;      // "tool_ability_key"
constexpr uint32_t kToolKeyHeldEvent = 0x3d1d2f87;  // "tool_ability_key_held"
constexpr uint32_t kSpecialKeyEvent = 0x169e9b7e;   // "special_ability_key"
constexpr uint32_t kSpecialKeyHeldEvent = 0x8f53f26c; // "special_ability_key_held"

// The families' lists: {held, released, triggered} in the order the rows
// name their modes.
#define KIV_FAMILY_DEVICE(word)                                                                                       \
    {{kHeld, &H::device<&InputMap::mOnGamepad##word##Held>},                                                       \
     {kReleased, &H::device<&InputMap::mOnGamepad##word##Released>},                                               \
     {kTriggered, &H::device<&InputMap::mOnGamepad##word##Triggered>}}
// Differs from the device list in what listeners receive: slot, direction and magnitude instead of
// the slot alone. The word is pasted into the member name, so each word needs its Held, Released
// and Triggered lists in InputMap.
#define KIV_FAMILY_STICK(word)                                                                                        \
    {{kHeld, &H::stick<&InputMap::mOnGamepad##word##Held>},                                                        \
     {kReleased, &H::stick<&InputMap::mOnGamepad##word##Released>},                                                \
     {kTriggered, &H::stick<&InputMap::mOnGamepad##word##Triggered>}}
// One function serves all three modes, because it reads the binding's trigger and turns it into a
// press, hold or release of the repeater.
#define KIV_FAMILY_DPAD_NAVIGATION(direction)                                                                         \
    {{kHeld, &H::dpadNavigation<direction>},                                                                       \
     {kReleased, &H::dpadNavigation<direction>},                                                                   \
     {kTriggered, &H::dpadNavigation<direction>}}
// Null handlers make addFamily add the bindings alone.
#define KIV_FAMILY_NO_HANDLER {{kHeld, nullptr}, {kReleased, nullptr}, {kTriggered, nullptr}}

// The D-pad prefixes appear twice on purpose: the first row binds the button and raises the
// per-slot lists, the second hangs the navigation handler on the same event ids. Binding in both
// rows would add the same control to the same event twice. The left stick feeds the repeater here,
// while the gameplay set gives the same event names to the stick lists; the handlers belong to the
// set, not to the name.
const FamilyRow kMenuDpadRows[] = {
    {"GamepadDpadLeft", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_LEFT, kPrimary, true, KIV_FAMILY_DEVICE(DpadLeft)},
    {"GamepadDpadTop", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_UP, kPrimary, true, KIV_FAMILY_DEVICE(DpadTop)},
    {"GamepadDpadRight", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_RIGHT, kPrimary, true,
     KIV_FAMILY_DEVICE(DpadRight)},
    {"GamepadDpadBottom", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_DOWN, kPrimary, true,
     KIV_FAMILY_DEVICE(DpadBottom)},
    {"GamepadButtonOK", In::BINDING_PAD_BUTTON, In::GAMEPAD_LOGICAL_BUTTON_OK, kPrimary, true,
     KIV_FAMILY_DEVICE(ButtonOK)},
    {"GamepadButtonBACK", In::BINDING_PAD_BUTTON, In::GAMEPAD_LOGICAL_BUTTON_BACK, kPrimary, true,
     KIV_FAMILY_DEVICE(ButtonBACK)},
    {"NoOp", In::BINDING_PAD_STICK, In::GAMEPAD_JOYSTICK_RIGHT, kSecondary, true, KIV_FAMILY_STICK(NoOp)},
    // The D-pad's events again: their second handler feeds the repeater.
    {"GamepadDpadLeft", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_LEFT, kPrimary, false,
     KIV_FAMILY_DPAD_NAVIGATION(InputMap::kLeft)},
    {"GamepadDpadTop", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_UP, kPrimary, false,
     KIV_FAMILY_DPAD_NAVIGATION(InputMap::kUp)},
    {"GamepadDpadRight", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_RIGHT, kPrimary, false,
     KIV_FAMILY_DPAD_NAVIGATION(InputMap::kRight)},
    {"GamepadDpadBottom", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_DOWN, kPrimary, false,
     KIV_FAMILY_DPAD_NAVIGATION(InputMap::kDown)},
    {"GamepadStickLeft", In::BINDING_PAD_STICK, In::GAMEPAD_JOYSTICK_LEFT, kPrimary, true,
     {{kTriggered, &H::stickNavigation}, {kHeld, &H::stickNavigation}, {kReleased, &H::stickNavigation}}},
};

// Each direction needs its triggered, held and released row, since the repeater is driven by all
// three: without the released row it would not be told that the key went up. The run_details row
// allows no modifiers, unlike its gameplay counterpart.
const KeyRow kMenuKeyRows[] = {
    {"navigate_up_triggered", 0, InputActions::kNavigateUp, kTriggered, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kUp>},
    {"navigate_up_held", 0, InputActions::kNavigateUp, kHeld, 0, kAnyModifier, &H::keyNavigation<InputMap::kUp>},
    {"navigate_up_released", 0, InputActions::kNavigateUp, kReleased, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kUp>},
    {"navigate_down_triggered", 0, InputActions::kNavigateDown, kTriggered, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kDown>},
    {"navigate_down_held", 0, InputActions::kNavigateDown, kHeld, 0, kAnyModifier, &H::keyNavigation<InputMap::kDown>},
    {"navigate_down_released", 0, InputActions::kNavigateDown, kReleased, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kDown>},
    {"navigate_left_triggered", 0, InputActions::kNavigateLeft, kTriggered, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kLeft>},
    {"navigate_left_held", 0, InputActions::kNavigateLeft, kHeld, 0, kAnyModifier, &H::keyNavigation<InputMap::kLeft>},
    {"navigate_left_released", 0, InputActions::kNavigateLeft, kReleased, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kLeft>},
    {"navigate_right_triggered", 0, InputActions::kNavigateRight, kTriggered, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kRight>},
    {"navigate_right_held", 0, InputActions::kNavigateRight, kHeld, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kRight>},
    {"navigate_right_released", 0, InputActions::kNavigateRight, kReleased, 0, kAnyModifier,
     &H::keyNavigation<InputMap::kRight>},
    {"run_details", 0, InputActions::kRunDetails, kTriggered, 0, 0, &H::plain<&InputMap::mOnMenuRunDetails>},
};

// The movement rows use the same four actions as menu navigation, so rebinding one changes both
// sets. They are bound as held only, because moveKey raises a unit vector for each held event and
// has no use for the press or release.
const KeyRow kGameplayKeyRows[] = {
    {"dash_ability", 0, InputActions::kDash, kTriggered, 0, kAnyModifier, &H::plain<&InputMap::mOnDashTriggered>},
    {"dash_ability_held", 0, InputActions::kDash, kHeld, 0, kAnyModifier, &H::plain<&InputMap::mOnDashHeld>},
    {"primary_ability", 0, InputActions::kAttack, kTriggered, 0, kAnyModifier,
     &H::plain<&InputMap::mOnAttackTriggered>},
    {"primary_ability_held", 0, InputActions::kAttack, kHeld, 0, kAnyModifier, &H::plain<&InputMap::mOnAttackHeld>},
    {"tool_ability_key", kToolKeyEvent, InputActions::kTool, kTriggered, 0, kAnyModifier,
     &H::plain<&InputMap::mOnToolTriggered>},
    {"tool_ability_key_held", kToolKeyHeldEvent, InputActions::kTool, kHeld, 0, kAnyModifier,
     &H::plain<&InputMap::mOnToolHeld>},
    {"special_ability_key", kSpecialKeyEvent, InputActions::kSpecial, kTriggered, 0, kAnyModifier,
     &H::plain<&InputMap::mOnSpecialTriggered>},
    {"special_ability_key_held", kSpecialKeyHeldEvent, InputActions::kSpecial, kHeld, 0, kAnyModifier,
     &H::plain<&InputMap::mOnSpecialHeld>},
    {"movement_up", 0, InputActions::kNavigateUp, kHeld, 0, kAnyModifier, &H::moveKey<InputMap::kUp>},
    {"movement_left", 0, InputActions::kNavigateLeft, kHeld, 0, kAnyModifier, &H::moveKey<InputMap::kLeft>},
    {"movement_down", 0, InputActions::kNavigateDown, kHeld, 0, kAnyModifier, &H::moveKey<InputMap::kDown>},
    {"movement_right", 0, InputActions::kNavigateRight, kHeld, 0, kAnyModifier, &H::moveKey<InputMap::kRight>},
    {"run_details", 0, InputActions::kRunDetails, kTriggered, 0, kAnyModifier, &H::plain<&InputMap::mOnRunDetails>},
    {"open_screen", 0, InputActions::kOpenScreen, kTriggered, 0, kAnyModifier, &H::plain<&InputMap::mOnOpenScreen>},
    {"interact", 0, InputActions::kInteract, kTriggered, 0, kAnyModifier, &H::plain<&InputMap::mOnInteract>},
};

// Each bumper is bound twice, as an axis and as a button, under the same event ids, so either form
// of the control reaches the same lists. Only the axis rows carry handlers; repeating them in the
// button rows would register each handler a second time. The face prefixes end in an underscore of
// their own, which gives names such as "Gamepad_FaceX__0_held"; dropping it would change the
// hashed ids.
const FamilyRow kGameplayPadRows[] = {
    {"GamepadDpadLeft", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_LEFT, kPrimary, true, KIV_FAMILY_DEVICE(DpadLeft)},
    {"GamepadDpadTop", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_UP, kPrimary, true, KIV_FAMILY_DEVICE(DpadTop)},
    {"GamepadDpadRight", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_RIGHT, kPrimary, true,
     KIV_FAMILY_DEVICE(DpadRight)},
    {"GamepadDpadBottom", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_DOWN, kPrimary, true,
     KIV_FAMILY_DEVICE(DpadBottom)},
    {"GamepadStickLeft", In::BINDING_PAD_STICK, In::GAMEPAD_JOYSTICK_LEFT, kSecondary, true,
     KIV_FAMILY_STICK(StickLeft)},
    {"GamepadStickRight", In::BINDING_PAD_STICK, In::GAMEPAD_JOYSTICK_RIGHT, kSecondary, true,
     KIV_FAMILY_STICK(StickRight)},
    {"GamepadStickLeftClick", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_LTHUMB, kPrimary, true,
     KIV_FAMILY_DEVICE(StickLeftClick)},
    {"GamepadStickRightClick", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_RTHUMB, kPrimary, true,
     KIV_FAMILY_DEVICE(StickRightClick)},
    {"GamepadTriggerLeft", In::BINDING_PAD_AXIS, In::GAMEPAD_AXIS_LTRIG, kPrimary, true,
     KIV_FAMILY_DEVICE(TriggerLeft)},
    {"GamepadTriggerRight", In::BINDING_PAD_AXIS, In::GAMEPAD_AXIS_RTRIG, kPrimary, true,
     KIV_FAMILY_DEVICE(TriggerRight)},
    // The bumpers: the analog channels with the handlers, then the buttons.
    {"GamepadBumperLeft", In::BINDING_PAD_AXIS, In::GAMEPAD_AXIS_LBUMP, kPrimary, true, KIV_FAMILY_DEVICE(BumperLeft)},
    {"GamepadBumperRight", In::BINDING_PAD_AXIS, In::GAMEPAD_AXIS_RBUMP, kPrimary, true,
     KIV_FAMILY_DEVICE(BumperRight)},
    {"GamepadBumperLeft", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_LBUMP, kPrimary, true, KIV_FAMILY_NO_HANDLER},
    {"GamepadBumperRight", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_RBUMP, kPrimary, true, KIV_FAMILY_NO_HANDLER},
    {"Gamepad_FaceX_", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_LEFT, kPrimary, true, KIV_FAMILY_DEVICE(FaceX)},
    {"Gamepad_FaceY_", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_TOP, kPrimary, true, KIV_FAMILY_DEVICE(FaceY)},
    {"Gamepad_FaceB_", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_RIGHT, kPrimary, true, KIV_FAMILY_DEVICE(FaceB)},
    {"Gamepad_FaceA_", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_BOTTOM, kPrimary, true, KIV_FAMILY_DEVICE(FaceA)},
    {"GamepadButtonOptionLeft", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_OPT_LEFT, kPrimary, true,
     KIV_FAMILY_DEVICE(ButtonOptionLeft)},
    {"GamepadButtonOptionRight", In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_OPT_RIGHT, kPrimary, true,
     KIV_FAMILY_DEVICE(ButtonOptionRight)},
};

#undef KIV_FAMILY_DEVICE
#undef KIV_FAMILY_STICK
#undef KIV_FAMILY_DPAD_NAVIGATION
#undef KIV_FAMILY_NO_HANDLER

// An emptied set of that id, made when missing; null without the input
// system's binding registry (or with a full one).
In::BindingSet* emptySet(uint32_t id)
{
    // An existing set is reused and emptied, so building again after a key change does not pile
    // new rows on old ones.
    In::BindingSet* set = In::findBindingSet(id);
    if (!set)
        set = In::createBindingSet(id);
    // Creation can fail as well, so the result is tested again and callers must accept null.
    if (set)
        set->clear();
    return set;
}

void addHandler(In::BindingSet& set, uint32_t id, H::Handler handler, uint32_t table)
{
    // The function pointer travels inside the delegate, so a handler has to be a plain function
    // without state of its own.
    set.addCallback(id, H::delegateOf(handler), table);
}

// Picks the initialiser that fits the kind of control. The kind must agree with the control
// constant, since buttons, axes and sticks are passed as the same plain integer type.
void padBinding(In::Binding& binding, uint32_t kind, uint32_t id, uint32_t mode, uint32_t control, uint8_t slot)
{
    switch (kind) {
    case In::BINDING_PAD_STICK:
        In::Binding::initStick(binding, id, mode, control, slot);
        break;
    case In::BINDING_PAD_AXIS:
        In::Binding::initAxis(binding, id, mode, control, slot);
        break;
    // Covers BINDING_PAD_BUTTON and any other kind.
    default:
        In::Binding::initGamepadButton(binding, id, mode, control, slot);
        break;
    }
}

void addFamily(In::BindingSet& set, const FamilyRow& row)
{
    // A bound row yields three bindings for each slot. Every slot and mode has its own event id,
    // so a listener can be reached for one pad and one phase of the press.
    for (uint8_t slot = 0; slot < InputMap::kGamepadCount; ++slot) {
        for (const FamilyMode& mode : row.mModes) {
            // For prefix "GamepadDpadLeft", slot 3 and held this hashes "GamepadDpadLeft_3_held".
            // Rows with the same prefix therefore arrive at the same id, which is what the
            // handler-only and binding-only rows depend on.
            const uint32_t id = hashFnv1a(InputBindings::familyEventName(row.mpPrefix, slot, mode.mMode).c_str());
            if (row.mbBind) {
                In::Binding binding;
                padBinding(binding, row.mKind, id, mode.mMode, row.mControl, slot);
                set.addBinding(binding, row.mTable);
            }
            // Independent of mbBind: a row can bind, attach handlers, or do both.
            if (mode.mHandler)
                addHandler(set, id, mode.mHandler, row.mTable);
        }
    }
}

void addKeyRow(In::BindingSet& set, const InputMap& map, const KeyRow& row)
{
    const int32_t key = map.getActionKey(row.mAction);
    // An unbound action gets neither binding nor handler. The test is against -1 and not 0,
    // because 0 is a real key: movement_left has it as its default. It also keeps -1 from reaching
    // the unsigned cast below, where it would become 0xffffffff.
    if (key == InputActions::kUnbound)
        return;
    const uint32_t id = row.mEventId ? row.mEventId : hashFnv1a(row.mpEvent);
    In::Binding binding;
    // The last argument is 0 here, whereas the mouse events pass the hash of a region name.
    In::Binding::initKey(binding, id, row.mMode, uint32_t(key), row.mRequired, row.mAllowed, 0);
    set.addBinding(binding, kPrimary);
    addHandler(set, id, row.mHandler, kPrimary);
}

// "ui_back": Escape released with no modifier, or the auxiliary button.
void addKeyboardBack(In::BindingSet& set)
{
    // Both bindings share one id and so one handler; listeners of mOnBack cannot tell Escape from
    // the auxiliary button.
    const uint32_t id = kBackEvent;
    In::Binding binding;
    In::Binding::initKey(binding, id, kReleased, In::KEY_ESCAPE, 0, 0, 0);
    set.addBinding(binding, kPrimary);
    // Unlike Escape, which acts on release, this one acts on the press.
    In::Binding::initAuxButton(binding, id, kTriggered, 1);
    set.addBinding(binding, kPrimary);
    addHandler(set, id, &H::keyboardBack, kPrimary);
}

// One event with a binding per slot and a single handler.
void addPerSlotEvent(In::BindingSet& set, uint32_t id, uint32_t mode, uint32_t button, H::Handler handler)
{
    // All slots share the id, in contrast to addFamily, so the handler has to take the pad from
    // the event's slot.
    for (uint8_t slot = 0; slot < InputMap::kGamepadCount; ++slot) {
        In::Binding binding;
        In::Binding::initGamepadButton(binding, id, mode, button, slot);
        set.addBinding(binding, kPrimary);
    }
    // Outside the loop, so that the handler is registered once and not once per slot.
    addHandler(set, id, handler, kPrimary);
}

// Mode and button are template parameters because the handler is a bare function pointer with no
// room for them. Using the same pair for the binding and the handler keeps the matched button and
// the raised list in step.
template <uint32_t Mode, uint32_t Button>
void addMouseEvent(In::BindingSet& set, const char* name)
{
    const uint32_t id = hashFnv1a(name);
    In::Binding binding;
    // Matches with any modifiers; the handler passes the modifiers on, so listeners can tell them
    // apart.
    In::Binding::initMouseButton(binding, id, Mode, Button, 0, kAnyModifier, hashFnv1a(InputBindings::kGameViewRegion));
    set.addBinding(binding, kPrimary);
    addHandler(set, id, &H::mouse<Mode, Button>, kPrimary);
}

} // namespace

std::string InputBindings::familyEventName(const char* prefix, uint32_t slot, uint32_t mode)
{
    // Indexed by the trigger mode: 0 is triggered, 1 held, 2 released. The words must stay in the
    // numeric order of the trigger constants, or bindings would get names of another mode.
    static const char* const kModes[] = {"triggered", "held", "released"};
    // Ample for the prefixes in use: the longest, "GamepadButtonOptionRight", has 24 characters
    // and gives 36 with a one-digit slot and "triggered". snprintf cuts a longer name short and
    // still terminates it, but two cut names could then hash alike.
    char name[96];
    // A mode of 3 or more leaves the last part empty, as in "GamepadDpadLeft_3_".
    std::snprintf(name, sizeof(name), "%s_%u_%s", prefix, unsigned(slot), mode < 3 ? kModes[mode] : "");
    return name;
}

void InputMap::registerMenuBindings()
{
    // Does nothing without an input map, so the map has to exist before the sets can be built.
    InputMap* map = instance();
    if (!map)
        return;
    // Connects the repeater's four directions to the navigate lists. This does not depend on the
    // binding set and happens even when none can be made.
    for (uint8_t direction : {kDown, kUp, kLeft, kRight})
        map->mNavRepeat.setHandler(direction, H::repeaterSlot(direction));
    if (In::BindingSet* set = emptySet(kMenuBindingSet)) {
        addKeyboardBack(*set);
        // The BACK button is bound here on release and again by its family row below. This event
        // checks the focus and raises mOnBack; the family raises the per-slot lists without a
        // focus check.
        addPerSlotEvent(*set, kBackGamepadEvent, kReleased, In::GAMEPAD_LOGICAL_BUTTON_BACK, &H::gamepadBack);
        addPerSlotEvent(*set, kMenuGamepadEvent, kTriggered, In::GAMEPAD_BUTTON_OPT_RIGHT,
                        &H::device<&InputMap::mOnGamepadMenuButton>);
        for (const FamilyRow& row : kMenuDpadRows)
            addFamily(*set, row);
        for (const KeyRow& row : kMenuKeyRows)
            addKeyRow(*set, *map, row);
    }
    // Set even if the binding set is null. The hook reports the context on top of the stack.
    In::activeControllerHook = &H::focusedDeviceProvider;
}

void InputMap::registerGameplayBindings()
{
    InputMap* map = instance();
    if (!map)
        return;
    // Only this set is emptied; the menu set stays as it is, so a key change has to call both
    // register methods.
    In::BindingSet* set = emptySet(kGameplayBindingSet);
    if (!set)
        return;
    // Keyboard back is in both sets, while the gamepad back event is added to the menu set alone.
    addKeyboardBack(*set);
    // Mouse buttons are fixed and not part of the action table, so rebinding leaves them alone.
    // The second number is the button and also the index into the map's array of lists for that
    // mode. These events raise the mouse lists, whereas the key rows for the same abilities raise
    // lists such as mOnAttackTriggered.
    addMouseEvent<kTriggered, 0>(*set, "primary_triggered");
    addMouseEvent<kTriggered, 1>(*set, "special_triggered");
    addMouseEvent<kTriggered, 2>(*set, "tool_triggered");
    addMouseEvent<kHeld, 0>(*set, "primary_held");
    addMouseEvent<kHeld, 1>(*set, "special_held");
    addMouseEvent<kHeld, 2>(*set, "tool_held");
    addMouseEvent<kReleased, 0>(*set, "primary_released");
    addMouseEvent<kReleased, 1>(*set, "special_released");
    addMouseEvent<kReleased, 2>(*set, "tool_released");
    for (const KeyRow& row : kGameplayKeyRows)
        addKeyRow(*set, *map, row);
    for (const FamilyRow& row : kGameplayPadRows)
        addFamily(*set, row);
}

} // namespace Kiv::Solvane
