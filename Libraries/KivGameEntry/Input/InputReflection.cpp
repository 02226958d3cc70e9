// The input enumerations as the markup layer sees them: registered for
// reflection under their own names, so that markup can name keys, buttons,
// axes, sticks, mouse buttons and icon sources.
#include "KivGameEntry/Input/InputReflection.h"

#include "KivRTTI/Reflection/DescriptorSlot.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"

namespace Kiv::Input {

namespace {

using Kiv::RTTI::EnumDescriptor;
using Kiv::RTTI::EnumValue;
using Kiv::RTTI::TypeDescriptor;

// A new value is 0, the first enumerator, rather than whatever the
// allocator left.
template <typename E>
void* createZeroed()
{
    return new E{};
}

// Each row writes the markup name and its constant separately and nothing compares the two, so a
// renamed key must be changed in both. Row order is the order in which setup calls addEnumValue.
const EnumValue kKeyValues[] = {
    {"KEY_A", KEY_A}, {"KEY_B", KEY_B}, {"KEY_C", KEY_C}, {"KEY_D", KEY_D}, {"KEY_E", KEY_E}, {"KEY_F", KEY_F},
    {"KEY_G", KEY_G}, {"KEY_H", KEY_H}, {"KEY_I", KEY_I}, {"KEY_J", KEY_J}, {"KEY_K", KEY_K}, {"KEY_L", KEY_L},
    {"KEY_M", KEY_M}, {"KEY_N", KEY_N}, {"KEY_O", KEY_O}, {"KEY_P", KEY_P}, {"KEY_Q", KEY_Q}, {"KEY_R", KEY_R},
    {"KEY_S", KEY_S}, {"KEY_T", KEY_T}, {"KEY_U", KEY_U}, {"KEY_V", KEY_V}, {"KEY_W", KEY_W}, {"KEY_X", KEY_X},
    {"KEY_Y", KEY_Y}, {"KEY_Z", KEY_Z}, {"KEY_1", KEY_1}, {"KEY_2", KEY_2}, {"KEY_3", KEY_3}, {"KEY_4", KEY_4},
    {"KEY_5", KEY_5}, {"KEY_6", KEY_6}, {"KEY_7", KEY_7}, {"KEY_8", KEY_8}, {"KEY_9", KEY_9}, {"KEY_0", KEY_0},
    {"KEY_NUMPAD1", KEY_NUMPAD1}, {"KEY_NUMPAD2", KEY_NUMPAD2}, {"KEY_NUMPAD3", KEY_NUMPAD3},
    {"KEY_NUMPAD4", KEY_NUMPAD4}, {"KEY_NUMPAD5", KEY_NUMPAD5}, {"KEY_NUMPAD6", KEY_NUMPAD6},
    {"KEY_NUMPAD7", KEY_NUMPAD7}, {"KEY_NUMPAD8", KEY_NUMPAD8}, {"KEY_NUMPAD9", KEY_NUMPAD9},
    {"KEY_NUMPAD0", KEY_NUMPAD0}, {"KEY_F1", KEY_F1}, {"KEY_F2", KEY_F2}, {"KEY_F3", KEY_F3}, {"KEY_F4", KEY_F4},
    {"KEY_F5", KEY_F5}, {"KEY_F6", KEY_F6}, {"KEY_F7", KEY_F7}, {"KEY_F8", KEY_F8}, {"KEY_F9", KEY_F9},
    {"KEY_F10", KEY_F10}, {"KEY_F11", KEY_F11}, {"KEY_F12", KEY_F12}, {"KEY_F13", KEY_F13}, {"KEY_F14", KEY_F14},
    {"KEY_F15", KEY_F15}, {"KEY_ESCAPE", KEY_ESCAPE}, {"KEY_TILDE", KEY_TILDE}, {"KEY_TAB", KEY_TAB},
    {"KEY_CAPSLOCK", KEY_CAPSLOCK}, {"KEY_MINUS", KEY_MINUS}, {"KEY_EQUALS", KEY_EQUALS},
    {"KEY_BACKSPACE", KEY_BACKSPACE}, {"KEY_BACKSLASH", KEY_BACKSLASH}, {"KEY_APOSTROPHE", KEY_APOSTROPHE},
    {"KEY_SEMICOLON", KEY_SEMICOLON}, {"KEY_SLASH", KEY_SLASH}, {"KEY_PERIOD", KEY_PERIOD},
    {"KEY_COMMA", KEY_COMMA}, {"KEY_RETURN", KEY_RETURN}, {"KEY_SPACE", KEY_SPACE}, {"KEY_LSHIFT", KEY_LSHIFT},
    {"KEY_RSHIFT", KEY_RSHIFT}, {"KEY_LCONTROL", KEY_LCONTROL}, {"KEY_RCONTROL", KEY_RCONTROL},
    {"KEY_LALT", KEY_LALT}, {"KEY_RALT", KEY_RALT}, {"KEY_LBRACKET", KEY_LBRACKET}, {"KEY_RBRACKET", KEY_RBRACKET},
    {"KEY_INSERT", KEY_INSERT}, {"KEY_DELETE", KEY_DELETE}, {"KEY_HOME", KEY_HOME}, {"KEY_END", KEY_END},
    {"KEY_PAGEUP", KEY_PAGEUP}, {"KEY_PAGEDOWN", KEY_PAGEDOWN}, {"KEY_LEFT", KEY_LEFT}, {"KEY_RIGHT", KEY_RIGHT},
    {"KEY_UP", KEY_UP}, {"KEY_DOWN", KEY_DOWN}, {"KEY_NUM_LOCK", KEY_NUM_LOCK}, {"KEY_NUM_DIV", KEY_NUM_DIV},
    {"KEY_NUM_MUL", KEY_NUM_MUL}, {"KEY_NUM_SUB", KEY_NUM_SUB}, {"KEY_NUM_ADD", KEY_NUM_ADD},
    {"KEY_NUM_ENTER", KEY_NUM_ENTER}, {"KEY_NUM_PERIOD", KEY_NUM_PERIOD}, {"KEY_SCROLL_LOCK", KEY_SCROLL_LOCK},
    {"KEY_SYSRQ", KEY_SYSRQ}, {"KEY_BREAK", KEY_BREAK}, {"KEY_COMMAND", KEY_COMMAND},
};

// Position in this table is not the value: the numbers jump from 14 to 17, so
// GAMEPAD_LOGICAL_BUTTON_OK sits at index 15 but carries 17.
const EnumValue kGamepadButtonValues[] = {
    {"GAMEPAD_BUTTON_LEFT", GAMEPAD_BUTTON_LEFT}, {"GAMEPAD_BUTTON_TOP", GAMEPAD_BUTTON_TOP},
    {"GAMEPAD_BUTTON_RIGHT", GAMEPAD_BUTTON_RIGHT}, {"GAMEPAD_BUTTON_BOTTOM", GAMEPAD_BUTTON_BOTTOM},
    {"GAMEPAD_BUTTON_D_UP", GAMEPAD_BUTTON_D_UP}, {"GAMEPAD_BUTTON_D_RIGHT", GAMEPAD_BUTTON_D_RIGHT},
    {"GAMEPAD_BUTTON_D_DOWN", GAMEPAD_BUTTON_D_DOWN}, {"GAMEPAD_BUTTON_D_LEFT", GAMEPAD_BUTTON_D_LEFT},
    {"GAMEPAD_BUTTON_RBUMP", GAMEPAD_BUTTON_RBUMP}, {"GAMEPAD_BUTTON_LBUMP", GAMEPAD_BUTTON_LBUMP},
    {"GAMEPAD_BUTTON_RTHUMB", GAMEPAD_BUTTON_RTHUMB}, {"GAMEPAD_BUTTON_LTHUMB", GAMEPAD_BUTTON_LTHUMB},
    {"GAMEPAD_BUTTON_VENDOR", GAMEPAD_BUTTON_VENDOR}, {"GAMEPAD_BUTTON_OPT_RIGHT", GAMEPAD_BUTTON_OPT_RIGHT},
    {"GAMEPAD_BUTTON_OPT_LEFT", GAMEPAD_BUTTON_OPT_LEFT}, {"GAMEPAD_LOGICAL_BUTTON_OK", GAMEPAD_LOGICAL_BUTTON_OK},
    {"GAMEPAD_LOGICAL_BUTTON_BACK", GAMEPAD_LOGICAL_BUTTON_BACK},
};

// GAMEPAD_AXIS_MAX is registered along with the axes although it is a bound: its 8 is one past
// GAMEPAD_AXIS_RBUMP, so an axis named in markup can be a number that stands for no axis.
const EnumValue kGamepadAxisValues[] = {
    {"GAMEPAD_AXIS_RTHUMB_X", GAMEPAD_AXIS_RTHUMB_X}, {"GAMEPAD_AXIS_RTHUMB_Y", GAMEPAD_AXIS_RTHUMB_Y},
    {"GAMEPAD_AXIS_LTHUMB_X", GAMEPAD_AXIS_LTHUMB_X}, {"GAMEPAD_AXIS_LTHUMB_Y", GAMEPAD_AXIS_LTHUMB_Y},
    {"GAMEPAD_AXIS_RTRIG", GAMEPAD_AXIS_RTRIG}, {"GAMEPAD_AXIS_LTRIG", GAMEPAD_AXIS_LTRIG},
    {"GAMEPAD_AXIS_LBUMP", GAMEPAD_AXIS_LBUMP}, {"GAMEPAD_AXIS_RBUMP", GAMEPAD_AXIS_RBUMP},
    {"GAMEPAD_AXIS_MAX", GAMEPAD_AXIS_MAX},
};

const EnumValue kGamepadJoystickValues[] = {
    {"GAMEPAD_JOYSTICK_LEFT", GAMEPAD_JOYSTICK_LEFT}, {"GAMEPAD_JOYSTICK_RIGHT", GAMEPAD_JOYSTICK_RIGHT},
};

const EnumValue kMouseButtonValues[] = {
    {"MOUSE_BUTTON_LEFT", MOUSE_BUTTON_LEFT}, {"MOUSE_BUTTON_RIGHT", MOUSE_BUTTON_RIGHT},
    {"MOUSE_BUTTON_MIDDLE", MOUSE_BUTTON_MIDDLE}, {"MOUSE_BUTTON_MAX", MOUSE_BUTTON_MAX},
};

// A name here does not promise a drawing: the keyboard's renderDeviceIcon handles only
// CONTROL_SOURCE_KEYBOARD and CONTROL_SOURCE_KEYBOARD_ARROWS and answers false for the others,
// CONTROL_SOURCE_MAX included.
const EnumValue kControlSourceValues[] = {
    {"CONTROL_SOURCE_GAMEPAD", CONTROL_SOURCE_GAMEPAD},
    {"CONTROL_SOURCE_GAMEPAD_DPAD", CONTROL_SOURCE_GAMEPAD_DPAD},
    {"CONTROL_SOURCE_GAMEPAD_BUTTONS", CONTROL_SOURCE_GAMEPAD_BUTTONS},
    {"CONTROL_SOURCE_KEYBOARD", CONTROL_SOURCE_KEYBOARD},
    {"CONTROL_SOURCE_KEYBOARD_ARROWS", CONTROL_SOURCE_KEYBOARD_ARROWS},
    {"CONTROL_SOURCE_MOUSE", CONTROL_SOURCE_MOUSE}, {"CONTROL_SOURCE_MAX", CONTROL_SOURCE_MAX},
};

template <class E>
using Slot = Kiv::RTTI::DescriptorSlot<EnumDescriptor<E>>;

// Defined before sOwnEnumerations, so these slots are constructed before it and destroyed after
// it, and its destructor can still call destroy on them.
Slot<Key> sKeyType;
Slot<GamepadButton> sGamepadButtonType;
Slot<GamepadAxis> sGamepadAxisType;
Slot<GamepadJoystick> sGamepadJoystickType;
Slot<MouseButton> sMouseButtonType;
Slot<ControlSource> sControlSourceType;

// Must match the number of enumerators in ReflectedEnumeration, since it bounds the index checks
// and sizes gBuilt, mOwned and kSlots. Raising it without a new kSlots row leaves that row with
// null function pointers, and the start-up loop would call one.
constexpr uint32_t kEnumerationCount = 6;
// Constant-initialised, hence false before any dynamic initialiser runs. A build requested earlier
// by another file's initialiser keeps its flag when sOwnEnumerations is constructed, so that
// descriptor is not built twice.
constinit bool gBuilt[kEnumerationCount] = {};

// The set-up of each descriptor: its enumerators, then the factory.
template <class E, const auto& kValues>
void setup(TypeDescriptor* descriptor)
{
    // kValues refers to the array itself, so the loop takes the length from its type and a new row
    // needs no count changed.
    for (const EnumValue& value : kValues)
        descriptor->addEnumValue(value.mName, value.mValue);
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<E>);
}

// What the module's own initialiser built, destroyed at exit in reverse.
class OwnEnumerations {
public:
    OwnEnumerations()
    {
        // A false answer means another caller built the descriptor, so it stays off the list. If
        // Key (4) already exists, mOwned becomes 0, 1, 2, 3, 5 with mCount 5, and the destructor
        // goes through 5, 3, 2, 1, 0.
        for (uint32_t i = 0; i < kEnumerationCount; ++i)
            if (buildReflectedEnumeration(ReflectedEnumeration(i)))
                mOwned[mCount++] = ReflectedEnumeration(i);
    }
    ~OwnEnumerations()
    {
        while (mCount > 0)
            destroyReflectedEnumeration(mOwned[--mCount]);
    }
    OwnEnumerations(const OwnEnumerations&) = delete;
    OwnEnumerations& operator=(const OwnEnumerations&) = delete;

private:
    // Only the first mCount entries mean anything; the zeros after them would read as GamepadAxis,
    // whose value is 0.
    ReflectedEnumeration mOwned[kEnumerationCount] = {};
    uint32_t mCount = 0;
};

// Its constructor already uses kSlots, defined further down. That works because kSlots is
// constexpr and so is filled in before dynamic initialisation starts.
OwnEnumerations sOwnEnumerations;

} // namespace

namespace {

// How each enumeration is built and destroyed, in the order of
// ReflectedEnumeration.
struct EnumerationSlot {
    void (*mpBuild)();
    void (*mpDestroy)();
};

// The enumerator's number is the index into this table, so a row in the wrong place would build
// another type than the one asked for: Key is 4 and must stay the fifth row. The lambdas capture
// nothing, which lets them convert to plain function pointers.
constexpr EnumerationSlot kSlots[kEnumerationCount] = {
    {[] { sGamepadAxisType.build("Kiv::Input::GamepadAxis", &setup<GamepadAxis, kGamepadAxisValues>); },
     [] { sGamepadAxisType.destroy(); }},
    {[] { sMouseButtonType.build("Kiv::Input::MouseButton", &setup<MouseButton, kMouseButtonValues>); },
     [] { sMouseButtonType.destroy(); }},
    {[] { sControlSourceType.build("Kiv::Input::ControlSource", &setup<ControlSource, kControlSourceValues>); },
     [] { sControlSourceType.destroy(); }},
    {[] { sGamepadButtonType.build("Kiv::Input::GamepadButton", &setup<GamepadButton, kGamepadButtonValues>); },
     [] { sGamepadButtonType.destroy(); }},
    {[] { sKeyType.build("Kiv::Input::Key", &setup<Key, kKeyValues>); }, [] { sKeyType.destroy(); }},
    {[] {
         sGamepadJoystickType.build("Kiv::Input::GamepadJoystick",
                                    &setup<GamepadJoystick, kGamepadJoystickValues>);
     },
     [] { sGamepadJoystickType.destroy(); }},
};

} // namespace

bool buildReflectedEnumeration(ReflectedEnumeration which)
{
    const uint32_t index = uint32_t(which);
    // The range test comes first so that gBuilt is never read past its end. Both refusals look
    // alike to the caller: false means it owns nothing and must not destroy.
    if (index >= kEnumerationCount || gBuilt[index])
        return false;
    kSlots[index].mpBuild();
    gBuilt[index] = true;
    return true;
}

void destroyReflectedEnumeration(ReflectedEnumeration which)
{
    const uint32_t index = uint32_t(which);
    // gBuilt records that a descriptor exists, not who built it, so a call from a non-owner would
    // destroy it as well. Callers have to keep to what buildReflectedEnumeration answered.
    if (index >= kEnumerationCount || !gBuilt[index])
        return;
    kSlots[index].mpDestroy();
    gBuilt[index] = false;
}

} // namespace Kiv::Input

namespace Kiv::RTTI {
// These specialisations can name the slots of the unnamed namespace because they share its source
// file. None of them calls buildReflectedEnumeration; they only ask the slot for its address.
template <> const ITypeInfo* typeOf<Kiv::Input::Key>() { return Kiv::Input::sKeyType.address(); }
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadButton>() { return Kiv::Input::sGamepadButtonType.address(); }
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadAxis>() { return Kiv::Input::sGamepadAxisType.address(); }
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadJoystick>() { return Kiv::Input::sGamepadJoystickType.address(); }
template <> const ITypeInfo* typeOf<Kiv::Input::MouseButton>() { return Kiv::Input::sMouseButtonType.address(); }
template <> const ITypeInfo* typeOf<Kiv::Input::ControlSource>() { return Kiv::Input::sControlSourceType.address(); }
} // namespace Kiv::RTTI
