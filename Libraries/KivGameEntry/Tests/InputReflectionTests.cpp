// The input enumerations' reflection: each registered under its qualified
// name with every enumerator.
#include "KivGameEntry/Input/InputReflection.h"
#include "KivRTTI/Reflection/EnumValue.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeId.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kiv::Input;
using Kiv::RTTI::ITypeInfo;
using Kiv::RTTI::typeOf;

namespace {

// The value of the named enumerator, or -1.
int64_t valueOf(const ITypeInfo* type, const char* name)
{
    for (uint32_t i = 0; i < type->getEnumValueCount(); ++i) {
        if (std::strcmp(type->getEnumValues()[i].mName, name) == 0)
            return type->getEnumValues()[i].mValue;
    }
    return -1;
}

} // namespace

TEST(InputReflection, EnumerationsAreRegisteredUnderTheirNames)
{
    struct Case {
        const ITypeInfo* type;
        const char* name;
        uint32_t count;
        const char* last;
        uint32_t lastValue;
    };
    const Case cases[] = {
        {typeOf<Key>(), "Kiv::Input::Key", 105, "KEY_COMMAND", 104},
        {typeOf<GamepadButton>(), "Kiv::Input::GamepadButton", 17, "GAMEPAD_LOGICAL_BUTTON_BACK", 18},
        {typeOf<GamepadAxis>(), "Kiv::Input::GamepadAxis", 9, "GAMEPAD_AXIS_MAX", 8},
        {typeOf<GamepadJoystick>(), "Kiv::Input::GamepadJoystick", 2, "GAMEPAD_JOYSTICK_RIGHT", 1},
        {typeOf<MouseButton>(), "Kiv::Input::MouseButton", 4, "MOUSE_BUTTON_MAX", 3},
        {typeOf<ControlSource>(), "Kiv::Input::ControlSource", 7, "CONTROL_SOURCE_MAX", 6},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_NE(test.type, nullptr);
        EXPECT_STREQ(test.type->getName(), test.name);
        EXPECT_TRUE(test.type->isEnum());
        EXPECT_EQ(test.type->getSize(), 4u);
        EXPECT_EQ(test.type->getTypeId()->value, Kiv::RTTI::djb2Hash(test.name));
        ASSERT_EQ(test.type->getEnumValueCount(), test.count);
        EXPECT_STREQ(test.type->getEnumValues()[test.count - 1].mName, test.last);
        EXPECT_EQ(test.type->getEnumValues()[test.count - 1].mValue, test.lastValue);
        // Registered already: a second registration of the id is refused.
        EXPECT_FALSE(Kiv::RTTI::registerDescriptor(test.type, nullptr));
    }
    // Built once, before the program's entry: a later request builds none.
    for (uint32_t which = 0; which < 6; ++which)
        EXPECT_FALSE(buildReflectedEnumeration(ReflectedEnumeration(which))) << which;
    const ITypeInfo* keys = typeOf<Key>();
    EXPECT_EQ(valueOf(keys, "KEY_A"), 0);
    EXPECT_EQ(valueOf(keys, "KEY_0"), 35);
    EXPECT_EQ(valueOf(keys, "KEY_NUM_ENTER"), 99);
    const ITypeInfo* buttons = typeOf<GamepadButton>();
    EXPECT_EQ(valueOf(buttons, "GAMEPAD_BUTTON_OPT_LEFT"), 14);
    EXPECT_EQ(valueOf(buttons, "GAMEPAD_LOGICAL_BUTTON_OK"), 17);
}
