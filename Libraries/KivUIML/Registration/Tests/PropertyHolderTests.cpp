// The typed property holders: what assign takes from another property, and
// what a holder releases.
#include "AllocationCounter.h"

#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/RTTIObject.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::String;
using Kiv::Base::WString;

// Registers the core types before each test. The tests then compare a holder's three parts, its
// text, its typed value and its parsed expression, after assign or destruction.
class PropertyHolder : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }
};

TEST_F(PropertyHolder, ACopiedResourceTextGetsAnExpressionOfItsOwn)
{
    UIMLProperty<int> source(4);
    // Parsing a resource text sets the text and the expression but leaves the value at 4, so the
    // copy has three separate things to bring over.
    source.parse("{resource Pad}");
    UIMLProperty<int> target;
    EXPECT_TRUE(target.assign(source));
    EXPECT_EQ(target.text(), "{resource Pad}");
    EXPECT_EQ(target.mValue, 4);
    ASSERT_NE(target.expression(), nullptr);
    // Two holders sharing one expression would both release it, so the pointers must differ.
    EXPECT_NE(target.expression(), source.expression());
}

TEST_F(PropertyHolder, AnEmptyWideHolderFreesTheOldUnits)
{
    UIMLProperty<WString> target;
    target.parse("old");
    target.mValue.assign("some wide text");
    // The address is taken before assign, since units() is null afterwards.
    const void* oldUnits = target.mValue.units();
    const UIMLProperty<WString> empty;

    // Counting starts after the setup, so that only what assign itself releases is seen.
    AllocationCounter counter;
    // An empty source of the same kind is still copied: it clears text and value instead of being
    // skipped.
    EXPECT_TRUE(target.assign(empty));
    EXPECT_TRUE(counter.released(oldUnits));
    EXPECT_TRUE(target.mValue.isEmpty());
    EXPECT_EQ(target.mValue.units(), nullptr);
    EXPECT_TRUE(target.text().empty());
}

TEST_F(PropertyHolder, AHolderOfShortTextsFreesOnlyItsExpression)
{
    const R::ITypeInfo* type = R::typeOf<UIMLProperty<String>>();
    // The holder is built in a plain buffer through its type info, so the test picks the moment of
    // destruction and the buffer itself adds no heap release to the count.
    alignas(UIMLProperty<String>) unsigned char storage[sizeof(UIMLProperty<String>)];
    type->construct(storage);
    // The buffer is declared as bytes; launder gives a valid pointer to the object constructed in
    // it.
    auto* holder = std::launder(reinterpret_cast<UIMLProperty<String>*>(storage));
    holder->parse("short");
    holder->mValue = "tiny";
    ASSERT_NE(holder->expression(), nullptr);
    const void* expression = holder->expression();

    AllocationCounter counter;
    type->destruct(storage);
    // The four letters of "tiny" need no heap block, so the expression is the one release
    // expected.
    EXPECT_EQ(counter.releases(), 1u);
    EXPECT_TRUE(counter.released(expression));
}

// A holder of another value type (or a plain property) gives its text but
// not its bytes: the value stays and assign answers false.
TEST_F(PropertyHolder, AnotherValueTypeGivesOnlyItsText)
{
    UIMLProperty<String> text;
    text.parse("7");
    text.mValue = "a text long enough to live on the heap, not in the string";
    UIMLProperty<int> number(5);
    EXPECT_FALSE(number.assign(text));
    EXPECT_EQ(number.text(), "7");
    EXPECT_EQ(number.mValue, 5);

    // The other direction, float into string, must likewise leave the value as it was.
    UIMLProperty<float> decimal(2.5f);
    UIMLProperty<String> target;
    target.mValue = "kept";
    EXPECT_FALSE(target.assign(decimal));
    EXPECT_EQ(target.mValue, "kept");

    BaseProperty plain;
    plain.parse("{resource Pad}");
    EXPECT_FALSE(number.assign(plain));
    EXPECT_EQ(number.text(), "{resource Pad}");
    EXPECT_EQ(number.mValue, 5);
    // The result depends on the direction: a plain property as target answers true even when the
    // source is a typed holder.
    EXPECT_TRUE(plain.assign(number));

    // The same holder kind copies, also onto itself.
    UIMLProperty<String> same;
    EXPECT_TRUE(same.assign(text));
    EXPECT_EQ(same.mValue, text.mValue);
    // An assign that freed its old value before reading the source would lose the long heap text
    // here.
    EXPECT_TRUE(same.assign(same));
    EXPECT_EQ(same.mValue, text.mValue);
}

TEST_F(PropertyHolder, EveryHolderAnswersTheObjectBase)
{
    // The value type can't be told from getTypeInfo(): the int, string and vector holders and the
    // plain property give the same answer.
    const R::ITypeInfo* object = R::typeOf<R::RTTIObject>();
    EXPECT_EQ(UIMLProperty<int>().getTypeInfo(), object);
    EXPECT_EQ(UIMLProperty<WString>().getTypeInfo(), object);
    EXPECT_EQ(UIMLProperty<Kiv::Math::Vector2>().getTypeInfo(), object);
    EXPECT_EQ(BaseProperty().getTypeInfo(), object);
}

} // namespace
