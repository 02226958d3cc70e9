#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;
namespace R = Kiv::RTTI;

enum class Placement : uint32_t { Left = 1, Center = 4, CenterLeft = 5 };

R::EnumDescriptor<Placement> sPlacementType("TypedAssignmentTests::Placement", [](R::TypeDescriptor* d) {
    d->addEnumValue("ALIGN_LEFT", 1);
    d->addEnumValue("ALIGN_CENTER", 4);
    d->addEnumValue("ALIGN_CENTER_LEFT", 5);
});

// A value type no converter is registered for.
struct Opaque {
    int mValue = 3;
};
R::ClassDescriptor<Opaque> sOpaqueType("TypedAssignmentTests::Opaque");

bool gKeyedCalled = false;

class TypedAssignment : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        gKeyedCalled = false;
    }
};

TEST_F(TypedAssignment, EnumerationsTakeWholeNamesInAnyCaseOrAnInteger)
{
    struct Case {
        const char* text;
        bool accepted;
        uint32_t value;
    } cases[] = {
        {"align_center", true, 4},
        {"ALIGN_CENTER", true, 4},
        {"Align_Center_Left", true, 5},
        {"ALIGN_CENT", false, 0},      // only the beginning of a name
        {"ALIGN_CENTER_", false, 0},
        {"4", false, 0},               // numbers are not names
        {"", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 0;
        const String text = c.text;
        EXPECT_EQ(assignPropertyValue(R::typeOf<String>(), &text, &sPlacementType, &value), c.accepted) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    const int seven = 7;
    uint32_t value = 0;
    EXPECT_TRUE(assignPropertyValue(R::typeOf<int>(), &seven, &sPlacementType, &value));
    EXPECT_EQ(value, 7u) << "an integer is stored even when no name has its value";
    const float real = 4.0f;
    value = 0;
    EXPECT_FALSE(assignPropertyValue(R::typeOf<float>(), &real, &sPlacementType, &value));
    EXPECT_EQ(value, 0u);
}

TEST_F(TypedAssignment, TextsGoThroughTheRegisteredPairConverter)
{
    // The registered reading: "12px" is the number 12, which the built-in
    // reading refuses.
    const String pixels = "12px";
    int number = 0;
    EXPECT_TRUE(assignPropertyValue(R::typeOf<String>(), &pixels, R::typeOf<int>(), &number));
    EXPECT_EQ(number, 12);
    // A converter name nobody registered leaves the pair converter to decide.
    number = 0;
    EXPECT_TRUE(assignPropertyValue(R::typeOf<String>(), &pixels, R::typeOf<int>(), &number,
                                    Kiv::Base::hashFnv1a("NoSuchConverter")));
    EXPECT_EQ(number, 12);

    Kiv::Math::Vector2 vector{3.0f, 4.0f};
    const String letters = "abc";
    EXPECT_FALSE(assignPropertyValue(R::typeOf<String>(), &letters, R::typeOf<Kiv::Math::Vector2>(), &vector));
    EXPECT_FLOAT_EQ(vector.x, 3.0f);
    EXPECT_FLOAT_EQ(vector.y, 4.0f);

    Opaque opaque;
    for (const char* text : {"", "1", "abc", "{Resource X}"}) {
        const String value = text;
        EXPECT_FALSE(assignPropertyValue(R::typeOf<String>(), &value, &sOpaqueType, &opaque)) << text;
        EXPECT_EQ(opaque.mValue, 3);
    }
}

TEST_F(TypedAssignment, AKeyedConverterDecidesWhenItIsRegistered)
{
    const uint32_t key = Kiv::Base::hashFnv1a("TypedAssignmentTests.Refuse");
    registerKeyedConverter(key, [](const R::ITypeInfo*, const void*, const R::ITypeInfo*, void*) {
        gKeyedCalled = true;
        return false;
    });
    const String text = "5";
    int number = 1;
    EXPECT_FALSE(assignPropertyValue(R::typeOf<String>(), &text, R::typeOf<int>(), &number, key))
        << "a keyed converter's refusal is not overruled by the pair converter";
    EXPECT_TRUE(gKeyedCalled);
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(assignPropertyValue(R::typeOf<String>(), &text, R::typeOf<int>(), &number));
    EXPECT_EQ(number, 5);
}

} // namespace
