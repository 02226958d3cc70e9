// The reflection of the game's markup bool and text members.
#include "Client/UI/Kit/MarkupProperty.h"

#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace R = Kiv::RTTI;
using Kiv::Solvane::MarkupProperty;

// Registers a sample struct whose descriptor callback reflects one bool and one text markup
// member, then reads the descriptor back through its type interface and checks names, offsets,
// property types and lookup by name. Registration and expectations take their offsets from the
// same helper over a live sample, so no layout is written down by hand.
struct ReflectedSample {
    // Keeps the reflected members away from offset zero, so an offset that was never filled in
    // cannot pass by chance.
    uint64_t mHead = 0;
    MarkupProperty<bool> mShown;
    MarkupProperty<Kiv::Base::WString> mCaption;
};

// Measures the distance in bytes from the start of a live object; the member must belong to that
// same object.
uint32_t offsetIn(const ReflectedSample& sample, const void* member)
{
    return uint32_t(static_cast<const uint8_t*>(member) - reinterpret_cast<const uint8_t*>(&sample));
}

R::ClassDescriptor<ReflectedSample> sSampleType("MarkupPropertyTests::ReflectedSample", [](R::TypeDescriptor* d) {
    const ReflectedSample sample;
    Kiv::Solvane::reflectBoolProperty(d, offsetIn(sample, &sample.mShown), "mShown");
    Kiv::Solvane::reflectTextProperty(d, offsetIn(sample, &sample.mCaption), "mCaption");
});

TEST(MarkupProperty, BoolAndTextMembersAreReflectedWithTheirPropertyTypes)
{
    const ReflectedSample sample;
    const R::ITypeInfo* type = &sSampleType;
    ASSERT_EQ(type->getPropertyCount(), 2u);
    const R::PropertyAccessor& shown = type->getProperties()[0];
    const R::PropertyAccessor& caption = type->getProperties()[1];
    EXPECT_STREQ(shown.mName, "mShown");
    EXPECT_EQ(shown.mOffset, offsetIn(sample, &sample.mShown));
    EXPECT_EQ(shown.getType(), R::typeOf<MarkupProperty<bool>>());
    EXPECT_STREQ(caption.mName, "mCaption");
    EXPECT_EQ(caption.mOffset, offsetIn(sample, &sample.mCaption));
    EXPECT_EQ(caption.getType(), R::typeOf<MarkupProperty<Kiv::Base::WString>>());
    EXPECT_NE(shown.getType(), caption.getType());
    // Compares addresses: the lookup has to return the array's own element, not an equal copy.
    EXPECT_EQ(type->findProperty("mCaption"), &caption);
}

} // namespace
