// The typed value elements: their value types, and how their value goes
// into members, out to callers and onto arrays.
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/BoolValueElement.h"
#include "KivUIML/Elements/ColorValueElement.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/StringsValueElement.h"
#include "KivUIML/Elements/Vector2ValueElement.h"
#include "KivUIML/Elements/Vector3ValueElement.h"
#include "KivUIML/Elements/Vector4ValueElement.h"
#include "KivUIML/Elements/WStringValueElement.h"
#include "KivUIML/Elements/WStringsValueElement.h"
#include "KivUIML/Reflection/MarkupArrays.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::String;
using Kiv::Base::WString;

// An object with reflected members of several types, reached through
// property records as generic code reaches an element's members.
struct Target {
    // The starting numbers serve as markers: later checks for 3 and 1.5f show that a refused write
    // left the member alone.
    int mInt = 3;
    float mFloat = 1.5f;
    String mText;
    R::ArrayOf<int> mInts;
    R::ArrayOf<float> mFloats;
    R::ArrayOf<String> mTexts;
};

// Every test gets a fresh Target and one property record for each of its members. Inside a test
// the bare name mInt is therefore the record, while mTarget.mInt is the value it leads to.
class ValueElements : public ::testing::Test {
protected:
    // This runs before each test, so registering the core types again in the same process has to
    // be harmless.
    void SetUp() override { registerUIMLCoreTypes(); }
    // The arrays are filled through descriptors and are released the same way, whether or not the
    // test touched them. Destroying an array that is still empty frees nothing.
    void TearDown() override
    {
        R::typeOf<R::ArrayOf<int>>()->destruct(&mTarget.mInts);
        R::typeOf<R::ArrayOf<float>>()->destruct(&mTarget.mFloats);
        R::typeOf<R::ArrayOf<String>>()->destruct(&mTarget.mTexts);
    }

    Target mTarget;
    // A record joins a byte offset in Target with the descriptor of the member found there, so
    // offset and type must name the same member. The records are built with the fixture, before
    // SetUp() runs, so typeOf() has to work ahead of registerUIMLCoreTypes().
    const R::PropertyAccessor mInt{"mInt", offsetof(Target, mInt), R::typeOf<int>(), 1};
    const R::PropertyAccessor mFloat{"mFloat", offsetof(Target, mFloat), R::typeOf<float>(), 1};
    const R::PropertyAccessor mText{"mText", offsetof(Target, mText), R::typeOf<String>(), 1};
    const R::PropertyAccessor mInts{"mInts", offsetof(Target, mInts), R::typeOf<R::ArrayOf<int>>(), 1};
    const R::PropertyAccessor mFloats{"mFloats", offsetof(Target, mFloats), R::typeOf<R::ArrayOf<float>>(), 1};
    const R::PropertyAccessor mTexts{"mTexts", offsetof(Target, mTexts), R::typeOf<R::ArrayOf<String>>(), 1};
};

TEST_F(ValueElements, EachClassHoldsItsValueTypeAsItsContent)
{
    struct Row {
        // The factory returns a bare pointer, and the loop below takes ownership of it. The
        // element is then deleted through ValueElement, which needs a virtual destructor for that.
        std::function<ValueElement*()> mMake;
        const char* mClass;
        const char* mValueType;
    };
    const Row rows[] = {
        {[] { return new IntValueElement; }, "Kiv::UI::IntValueElement", "int"},
        {[] { return new FloatValueElement; }, "Kiv::UI::FloatValueElement", "float"},
        {[] { return new BoolValueElement; }, "Kiv::UI::BoolValueElement", "bool"},
        {[] { return new StringValueElement; }, "Kiv::UI::StringValueElement", "Kiv::Base::String"},
        {[] { return new WStringValueElement; }, "Kiv::UI::WStringValueElement", "Kiv::Base::WString"},
        {[] { return new ColorValueElement; }, "Kiv::UI::ColorValueElement", "Kiv::Base::Color"},
        {[] { return new StringsValueElement; }, "Kiv::UI::StringsValueElement", "Kiv::Base::Array<Kiv::Base::String>"},
        {[] { return new WStringsValueElement; }, "Kiv::UI::WStringsValueElement",
         "Kiv::Base::Array<Kiv::Base::WString>"},
        {[] { return new Vector2ValueElement; }, "Kiv::UI::Vector2ValueElement", "Kiv::Math::Vector2"},
        {[] { return new Vector3ValueElement; }, "Kiv::UI::Vector3ValueElement", "Kiv::Math::Vector3"},
        {[] { return new Vector4ValueElement; }, "Kiv::UI::Vector4ValueElement", "Kiv::Math::Vector4"},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<ValueElement> element(row.mMake());
        ASSERT_STREQ(element->getTypeInfo()->getName(), row.mClass);
        EXPECT_TRUE(element->getTypeInfo()->isKindOf(R::typeOf<ValueElement>())) << row.mClass;
        // A null type would be dereferenced on the next line, so this check ends the test instead
        // of just recording a failure.
        ASSERT_NE(element->getValueType(), nullptr) << row.mClass;
        EXPECT_STREQ(element->getValueType()->getName(), row.mValueType);
        // The content property and the element's own accessors must lead to one and the same
        // storage. The record is named mValue, its descriptor is the very pointer getValueType()
        // returns, and its address for this element equals valueAddress().
        const R::PropertyAccessor* content = element->getContentProperty();
        ASSERT_NE(content, nullptr) << row.mClass;
        EXPECT_STREQ(content->mName, "mValue");
        EXPECT_EQ(content->getType(), element->getValueType()) << row.mClass;
        void* address = nullptr;
        content->getAddress(element.get(), &address);
        EXPECT_EQ(address, element->valueAddress()) << row.mClass;
        // Besides its value, each class has to expose mKey with the hashed string type. The lookup
        // is asserted first because the next line uses its result.
        ASSERT_NE(element->getTypeInfo()->findProperty("mKey"), nullptr) << row.mClass;
        EXPECT_EQ(element->getTypeInfo()->findProperty("mKey")->getType(), R::typeOf<Kiv::Base::HashedString>());
    }
}

TEST_F(ValueElements, AValueGoesOnlyIntoAMemberOfItsOwnType)
{
    const IntValueElement element(42);
    // There is no conversion between number types: the int 42 is refused by the float member,
    // which keeps 1.5f. The same element then writes 42 into the int member.
    EXPECT_FALSE(element.applyToProperty(&mTarget, &mFloat));
    EXPECT_EQ(mTarget.mFloat, 1.5f);
    EXPECT_TRUE(element.applyToProperty(&mTarget, &mInt));
    EXPECT_EQ(mTarget.mInt, 42);

    // A text member's old heap text is released (the leak checker sees it).
    mTarget.mText = "an old text long enough to be held on the heap, not inline";
    StringValueElement text;
    text.mValue = "a new text long enough to be held on the heap, not inline";
    EXPECT_TRUE(text.applyToProperty(&mTarget, &mText));
    EXPECT_EQ(mTarget.mText, text.mValue);
    // The refused text leaves the 42 from the earlier write in place, not the initial 3.
    EXPECT_FALSE(text.applyToProperty(&mTarget, &mInt));
    EXPECT_EQ(mTarget.mInt, 42);
}

TEST_F(ValueElements, AListGoesIntoAnArrayMemberAsACopyOfItsOwn)
{
    // The element lives on the heap so that it can be destroyed before the member is read for the
    // last time.
    auto list = std::make_unique<StringsValueElement>();
    const R::ITypeInfo* texts = R::typeOf<R::ArrayOf<String>>();
    // appendElement() adds one default element, which the next line fills through elements().
    texts->appendElement(&list->mValue);
    list->mValue.elements()[0] = "a listed text long enough to be held on the heap";
    // The member starts with one text of its own, so the write has to replace the contents. Adding
    // to them would give a count of 2 where 1 is expected below.
    texts->appendElement(&mTarget.mTexts);
    mTarget.mTexts.elements()[0] = "the member's old text, also held on the heap";

    EXPECT_TRUE(list->applyToProperty(&mTarget, &mTexts));
    ASSERT_EQ(mTarget.mTexts.mCount, 1u);
    // Different element addresses show a deep copy. With shared storage the member would dangle
    // after list.reset(), and TearDown() would free the same elements a second time.
    EXPECT_NE(mTarget.mTexts.mpElements, list->mValue.mpElements);
    EXPECT_EQ(mTarget.mTexts.elements()[0], list->mValue.elements()[0]);
    // The element goes first; the member's copy stays readable.
    list.reset();
    EXPECT_EQ(mTarget.mTexts.elements()[0], "a listed text long enough to be held on the heap");
}

TEST_F(ValueElements, ReadingGivesTheValueOnlyForItsOwnType)
{
    StringValueElement text;
    text.mValue = "own value";
    // Source and destination are the same string here, so the read must not clear or free the
    // destination before it has copied the text.
    EXPECT_TRUE(text.readValue(&text.mValue, R::typeOf<String>()));
    EXPECT_EQ(text.mValue, "own value");

    String out = "before";
    // The descriptor names a wide string while the address is that of a String. The refusal has to
    // come before anything is written, or the bytes of out would be overwritten as another type.
    EXPECT_FALSE(text.readValue(&out, R::typeOf<WString>()));
    EXPECT_EQ(out, "before");
    EXPECT_TRUE(text.readValue(&out, R::typeOf<String>()));
    EXPECT_EQ(out, "own value");

    const FloatValueElement decimal;
    int number = 9;
    // A float value is not rounded or cut to fit an int, so number stays 9 until the int element
    // writes -4.
    EXPECT_FALSE(decimal.readValue(&number, R::typeOf<int>()));
    EXPECT_EQ(number, 9);
    const IntValueElement integer(-4);
    EXPECT_TRUE(integer.readValue(&number, R::typeOf<int>()));
    EXPECT_EQ(number, -4);
}

TEST_F(ValueElements, AppendingAddsToAnArrayOfTheValueTypeAndStillAnswersFalse)
{
    const IntValueElement element(17);
    // The false answer does not mean that nothing was added: the count goes from 0 to 1 here and
    // to 2 with the second call. A caller can't tell an append from a refusal by the result and
    // has to look at the array.
    EXPECT_FALSE(element.appendToArrayProperty(&mTarget, &mInts));
    ASSERT_EQ(mTarget.mInts.mCount, 1u);
    EXPECT_EQ(mTarget.mInts.elements()[0], 17);
    EXPECT_FALSE(element.appendToArrayProperty(&mTarget, &mInts));
    EXPECT_EQ(mTarget.mInts.mCount, 2u);

    // Both kinds of mismatch leave the target alone: an array with another element type stays at
    // count 0, and a member that is no array keeps its 3.
    EXPECT_FALSE(element.appendToArrayProperty(&mTarget, &mFloats));
    EXPECT_EQ(mTarget.mFloats.mCount, 0u);
    EXPECT_FALSE(element.appendToArrayProperty(&mTarget, &mInt));
    EXPECT_EQ(mTarget.mInt, 3);

    StringValueElement text;
    text.mValue = "appended text long enough to be held on the heap, not inline";
    EXPECT_FALSE(text.appendToArrayProperty(&mTarget, &mTexts));
    ASSERT_EQ(mTarget.mTexts.mCount, 1u);
    // The array's text and the element's are both destroyed after this test, one by TearDown() and
    // one by its own destructor, so each needs its own buffer.
    EXPECT_EQ(mTarget.mTexts.elements()[0], text.mValue);
}

TEST_F(ValueElements, TheElementsTextGoesToItsValue)
{
    IntValueElement integer;
    // The text is converted to the type of the value: "42" becomes the int 42 and "2.5" the float
    // 2.5f. Literals such as these get through with a null first argument.
    EXPECT_TRUE(setElementText(nullptr, &integer, "42"));
    EXPECT_EQ(integer.mValue, 42);
    FloatValueElement decimal;
    EXPECT_TRUE(setElementText(nullptr, &decimal, "2.5"));
    // Exact comparison works because 2.5 has an exact float representation.
    EXPECT_EQ(decimal.mValue, 2.5f);
    StringValueElement text;
    EXPECT_TRUE(setElementText(nullptr, &text, "inner text"));
    EXPECT_EQ(text.mValue, "inner text");
}

} // namespace
