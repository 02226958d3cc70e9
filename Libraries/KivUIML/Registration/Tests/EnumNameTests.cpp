/*
 * Compares the reflected name tables of the easing and input enums with lists written out by hand,
 * then turns markup text into those enums. The fixture registers the core types first, since the
 * descriptors and conversions used here depend on that. Tables are read straight from the type
 * descriptors, while text goes through assignPropertyValue, either directly or by way of a parsed
 * property that is resolved to a target type. Failing conversions are checked for the value they
 * leave behind as well as for their result.
 */
#include "KivGameEntry/Input/InputReflection.h"
#include "KivRTTI/Reflection/EnumValue.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::String;

class EnumNames : public ::testing::Test {
protected:
    // Runs before each test, so registration has to tolerate being repeated when several tests
    // share one process.
    void SetUp() override { registerUIMLCoreTypes(); }
};

using NameTable = std::vector<std::pair<std::string, uint32_t>>;

// Copies the descriptor's raw array into pairs that can be compared as a whole. A null array gives
// an empty table, because the loop condition tests the pointer before the count.
NameTable tableOf(const R::ITypeInfo* type)
{
    NameTable table;
    const R::EnumValue* values = type->getEnumValues();
    for (uint32_t i = 0; values && i < type->getEnumValueCount(); ++i)
        table.emplace_back(values[i].mName, values[i].mValue);
    return table;
}

// Names whose value is their position.
NameTable inOrder(std::initializer_list<const char*> names)
{
    // The size is read before the new entry is added, so the first name gets 0, the second 1, and
    // so on.
    NameTable table;
    for (const char* name : names)
        table.emplace_back(name, uint32_t(table.size()));
    return table;
}

TEST_F(EnumNames, EveryTableHoldsItsNamesAndValuesInOrder)
{
    // Position is value in these lists: EASE_IMMEDIATE is 0 and EASE_OUT_BACK, the 24th name, is
    // 23. Inserting a name in the middle shifts each value after it.
    const NameTable easing = inOrder({"EASE_IMMEDIATE", "EASE_LINEAR", "EASE_IN_QUAD", "EASE_OUT_QUAD",
        "EASE_IN_OUT_QUAD", "EASE_IN_CUBIC", "EASE_OUT_CUBIC", "EASE_IN_OUT_CUBIC", "EASE_IN_QUART", "EASE_OUT_QUART",
        "EASE_IN_OUT_QUART", "EASE_IN_QUINT", "EASE_OUT_QUINT", "EASE_IN_OUT_QUINT", "EASE_IN_SINE", "EASE_OUT_SINE",
        "EASE_IN_OUT_SINE", "EASE_IN_EXPO", "EASE_OUT_EXPO", "EASE_IN_OUT_EXPO", "EASE_IN_CIRC", "EASE_OUT_CIRC",
        "EASE_IN_OUT_CIRC", "EASE_OUT_BACK"});
    const NameTable axis = inOrder({"GAMEPAD_AXIS_RTHUMB_X", "GAMEPAD_AXIS_RTHUMB_Y", "GAMEPAD_AXIS_LTHUMB_X",
        "GAMEPAD_AXIS_LTHUMB_Y", "GAMEPAD_AXIS_RTRIG", "GAMEPAD_AXIS_LTRIG", "GAMEPAD_AXIS_LBUMP",
        "GAMEPAD_AXIS_RBUMP", "GAMEPAD_AXIS_MAX"});
    const NameTable mouse = inOrder({"MOUSE_BUTTON_LEFT", "MOUSE_BUTTON_RIGHT", "MOUSE_BUTTON_MIDDLE",
        "MOUSE_BUTTON_MAX"});
    const NameTable source = inOrder({"CONTROL_SOURCE_GAMEPAD", "CONTROL_SOURCE_GAMEPAD_DPAD",
        "CONTROL_SOURCE_GAMEPAD_BUTTONS", "CONTROL_SOURCE_KEYBOARD", "CONTROL_SOURCE_KEYBOARD_ARROWS",
        "CONTROL_SOURCE_MOUSE", "CONTROL_SOURCE_MAX"});
    // Not const, because this enum has a gap. The fifteen names here take 0 to 14, and the two
    // logical buttons are appended with explicit values; inOrder would have given them 15 and 16.
    NameTable button = inOrder({"GAMEPAD_BUTTON_LEFT", "GAMEPAD_BUTTON_TOP", "GAMEPAD_BUTTON_RIGHT",
        "GAMEPAD_BUTTON_BOTTOM", "GAMEPAD_BUTTON_D_UP", "GAMEPAD_BUTTON_D_RIGHT", "GAMEPAD_BUTTON_D_DOWN",
        "GAMEPAD_BUTTON_D_LEFT", "GAMEPAD_BUTTON_RBUMP", "GAMEPAD_BUTTON_LBUMP", "GAMEPAD_BUTTON_RTHUMB",
        "GAMEPAD_BUTTON_LTHUMB", "GAMEPAD_BUTTON_VENDOR", "GAMEPAD_BUTTON_OPT_RIGHT", "GAMEPAD_BUTTON_OPT_LEFT"});
    button.emplace_back("GAMEPAD_LOGICAL_BUTTON_OK", 17);
    button.emplace_back("GAMEPAD_LOGICAL_BUTTON_BACK", 18);
    const NameTable joystick = inOrder({"GAMEPAD_JOYSTICK_LEFT", "GAMEPAD_JOYSTICK_RIGHT"});
    const NameTable keys = inOrder({"KEY_A", "KEY_B", "KEY_C", "KEY_D", "KEY_E", "KEY_F", "KEY_G", "KEY_H", "KEY_I",
        "KEY_J", "KEY_K", "KEY_L", "KEY_M", "KEY_N", "KEY_O", "KEY_P", "KEY_Q", "KEY_R", "KEY_S", "KEY_T", "KEY_U",
        "KEY_V", "KEY_W", "KEY_X", "KEY_Y", "KEY_Z", "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7",
        "KEY_8", "KEY_9", "KEY_0", "KEY_NUMPAD1", "KEY_NUMPAD2", "KEY_NUMPAD3", "KEY_NUMPAD4", "KEY_NUMPAD5",
        "KEY_NUMPAD6", "KEY_NUMPAD7", "KEY_NUMPAD8", "KEY_NUMPAD9", "KEY_NUMPAD0", "KEY_F1", "KEY_F2", "KEY_F3",
        "KEY_F4", "KEY_F5", "KEY_F6", "KEY_F7", "KEY_F8", "KEY_F9", "KEY_F10", "KEY_F11", "KEY_F12", "KEY_F13",
        "KEY_F14", "KEY_F15", "KEY_ESCAPE", "KEY_TILDE", "KEY_TAB", "KEY_CAPSLOCK", "KEY_MINUS", "KEY_EQUALS",
        "KEY_BACKSPACE", "KEY_BACKSLASH", "KEY_APOSTROPHE", "KEY_SEMICOLON", "KEY_SLASH", "KEY_PERIOD", "KEY_COMMA",
        "KEY_RETURN", "KEY_SPACE", "KEY_LSHIFT", "KEY_RSHIFT", "KEY_LCONTROL", "KEY_RCONTROL", "KEY_LALT",
        "KEY_RALT", "KEY_LBRACKET", "KEY_RBRACKET", "KEY_INSERT", "KEY_DELETE", "KEY_HOME", "KEY_END", "KEY_PAGEUP",
        "KEY_PAGEDOWN", "KEY_LEFT", "KEY_RIGHT", "KEY_UP", "KEY_DOWN", "KEY_NUM_LOCK", "KEY_NUM_DIV", "KEY_NUM_MUL",
        "KEY_NUM_SUB", "KEY_NUM_ADD", "KEY_NUM_ENTER", "KEY_NUM_PERIOD", "KEY_SCROLL_LOCK", "KEY_SYSRQ",
        "KEY_BREAK", "KEY_COMMAND"});
    // Guards the handwritten list itself before it is used as the expectation: with 105 names the
    // last, KEY_COMMAND, must be 104. A name dropped or doubled here fails at this line instead of
    // as a long table difference.
    ASSERT_EQ(keys.size(), 105u);

    struct Case {
        const char* mName;
        const R::ITypeInfo* mType;
        // A reference, so the tables above must outlive the cases; they are locals of the same
        // test.
        const NameTable& mTable;
    };
    const Case cases[] = {
        {"Kiv::Math::EasingType", R::typeOf<Kiv::Math::EasingType>(), easing},
        {"Kiv::Input::GamepadAxis", R::typeOf<Kiv::Input::GamepadAxis>(), axis},
        {"Kiv::Input::MouseButton", R::typeOf<Kiv::Input::MouseButton>(), mouse},
        {"Kiv::Input::ControlSource", R::typeOf<Kiv::Input::ControlSource>(), source},
        {"Kiv::Input::GamepadButton", R::typeOf<Kiv::Input::GamepadButton>(), button},
        {"Kiv::Input::GamepadJoystick", R::typeOf<Kiv::Input::GamepadJoystick>(), joystick},
        {"Kiv::Input::Key", R::typeOf<Kiv::Input::Key>(), keys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_STREQ(c.mType->getName(), c.mName);
        EXPECT_TRUE(c.mType->isEnum());
        // The tests in this file hand a uint32_t to the converter as storage for the enum, which
        // holds only while the enum is four bytes wide.
        EXPECT_EQ(c.mType->getSize(), 4u);
        // Compares length, order, names and values at once, so a surplus registered name fails
        // just as a missing one does.
        EXPECT_EQ(tableOf(c.mType), c.mTable);
    }
}

// Converts markup text into the enum as the value converter does; false when
// it fails.
bool convert(const char* text, const R::ITypeInfo* type, uint32_t& value)
{
    // The converter takes untyped pointers, so each descriptor must match the object behind its
    // pointer: String for the source, and a four-byte enum for the result.
    const String source(text);
    return assignPropertyValue(R::typeOf<String>(), &source, type, &value);
}

TEST_F(EnumNames, TextConvertsByNameIgnoringCase)
{
    struct Case {
        const char* mText;
        const R::ITypeInfo* mType;
        uint32_t mValue;
    };
    // The numbers follow from the tables above. The letters take 0 to 25, and the digit row starts
    // with KEY_1 at 26 and ends with KEY_0 at 35, so KEY_0 comes after KEY_9.
    const Case cases[] = {
        {"ease_out_back", R::typeOf<Kiv::Math::EasingType>(), 23},
        {"Ease_Out_Back", R::typeOf<Kiv::Math::EasingType>(), 23},
        {"EASE_IMMEDIATE", R::typeOf<Kiv::Math::EasingType>(), 0},
        {"ease_out_quad", R::typeOf<Kiv::Math::EasingType>(), 3},
        {"GAMEPAD_LOGICAL_BUTTON_OK", R::typeOf<Kiv::Input::GamepadButton>(), 17},
        {"GAMEPAD_LOGICAL_BUTTON_BACK", R::typeOf<Kiv::Input::GamepadButton>(), 18},
        {"gamepad_button_opt_left", R::typeOf<Kiv::Input::GamepadButton>(), 14},
        {"KEY_COMMAND", R::typeOf<Kiv::Input::Key>(), 104},
        {"KEY_0", R::typeOf<Kiv::Input::Key>(), 35},
        {"KEY_1", R::typeOf<Kiv::Input::Key>(), 26},
        {"KEY_F1", R::typeOf<Kiv::Input::Key>(), 46},
        {"KEY_ESCAPE", R::typeOf<Kiv::Input::Key>(), 61},
        {"key_space", R::typeOf<Kiv::Input::Key>(), 75},
        {"GAMEPAD_AXIS_MAX", R::typeOf<Kiv::Input::GamepadAxis>(), 8},
        {"MOUSE_BUTTON_MAX", R::typeOf<Kiv::Input::MouseButton>(), 3},
        {"CONTROL_SOURCE_MAX", R::typeOf<Kiv::Input::ControlSource>(), 6},
        {"GAMEPAD_JOYSTICK_RIGHT", R::typeOf<Kiv::Input::GamepadJoystick>(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mText);
        // No case expects 999, so a conversion that answers true without writing is noticed.
        uint32_t value = 999;
        EXPECT_TRUE(convert(c.mText, c.mType, value));
        EXPECT_EQ(value, c.mValue);
    }
}

TEST_F(EnumNames, NoButtonNameGivesFifteenOrSixteen)
{
    // Reads the registered table rather than the list above, so it holds the gap between 14 and 17
    // on its own.
    for (const auto& [name, value] : tableOf(R::typeOf<Kiv::Input::GamepadButton>())) {
        EXPECT_NE(value, 15u) << name;
        EXPECT_NE(value, 16u) << name;
    }
}

TEST_F(EnumNames, UnknownTextAndDigitsFailAndIntegersAreCopied)
{
    const R::ITypeInfo* easing = R::typeOf<Kiv::Math::EasingType>();
    // Matching is on the whole text: a prefix shared by several names, a name with one letter too
    // many and a name behind a space all fail, and a digit is not read as a value.
    for (const char* text : {"5", "", "EASE_OUT", "EASE_OUT_BACKX", " EASE_LINEAR"}) {
        SCOPED_TRACE(text);
        // 7 is a valid easing value but not the result of any text here, so a write during a
        // failed conversion would show.
        uint32_t value = 7;
        EXPECT_FALSE(convert(text, easing, value));
        EXPECT_EQ(value, 7u);
    }
    // A real int takes another path than digits in a text: its value is copied without a name
    // lookup, so 23 arrives as 23.
    const int integer = 23;
    uint32_t value = 0;
    EXPECT_TRUE(assignPropertyValue(R::typeOf<int>(), &integer, easing, &value));
    EXPECT_EQ(value, 23u);
}

TEST_F(EnumNames, ADigitAttributeLogsTheFailedConversion)
{
    Kiv::Testing::LogCapture log;
    BaseProperty property;
    // Parsing succeeds because the target type is not known yet; the text is rejected when resolve
    // is given the enum type.
    ASSERT_TRUE(property.parse("5"));
    uint32_t value = 4;
    EXPECT_FALSE(property.resolve(nullptr, &value, R::typeOf<Kiv::Math::EasingType>()));
    EXPECT_EQ(value, 4u);
    EXPECT_TRUE(log.contains("Failed to convert value for 5 to Kiv::Math::EasingType"));

    // A named value through a holder of the enum.
    UIMLProperty<Kiv::Math::EasingType> holder;
    ASSERT_TRUE(holder.parse("EASE_IN_OUT_SINE"));
    EXPECT_TRUE(holder.resolve(nullptr, &holder.mValue, R::typeOf<Kiv::Math::EasingType>()));
    // Ties the markup name to the C++ enumerator, which is spelled differently: EASE_IN_OUT_SINE
    // stands at position 16 of the easing table.
    EXPECT_EQ(holder.mValue, Kiv::Math::Easing::kSineInOut);
}

} // namespace
