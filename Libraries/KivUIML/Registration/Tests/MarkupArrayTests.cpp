// The element-aware operations of the five markup array types, run through
// their descriptors as generic code does.
#include "AllocationCounter.h"

#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::String;
using Kiv::Base::WString;

// True for the three property types and false for the two string types, which have no expression
// or flag word to check.
template <class E>
constexpr bool kIsProperty = std::is_base_of_v<BaseProperty, E>;

// Distinct element contents, long enough to live on the heap.
std::string sampleText(int index)
{
    // Text on the heap makes an element own memory, so destroying one shows up in the release
    // counter. The index keeps the elements distinguishable.
    return "element " + std::to_string(index) + " with a text longer than any inline buffer";
}

// Builds the same element for the same index each time, so a test can compare an array slot with a
// fresh sample instead of keeping copies.
template <class E>
E sample(int index)
{
    E element;
    const std::string text = sampleText(index);
    if constexpr (std::is_same_v<E, String>) {
        element = text;
    } else if constexpr (std::is_same_v<E, WString>) {
        element.assign(text.c_str());
    } else {
        // The rebuild test expects properties parsed from this braced form to answer a non-null
        // expression.
        element.parse(("{resource " + text + "}").c_str());
        // The typed properties also get their value set directly, so that a copy which keeps the
        // text but loses the value is noticed. A plain BaseProperty is given its text only.
        if constexpr (std::is_same_v<E, UIMLProperty<String>>)
            element.mValue = text;
        else if constexpr (std::is_same_v<E, UIMLProperty<WString>>)
            element.mValue.assign(text.c_str());
    }
    return element;
}

// Flattens an element to one comparable string. A typed property gives its markup text, a bar and
// its value, so a difference in either half fails the comparison; a default-built element gives
// the reference for fresh slots.
template <class E>
std::string contentOf(const E& element)
{
    if constexpr (std::is_same_v<E, String>) {
        return element;
    } else if constexpr (std::is_same_v<E, WString>) {
        return element.str();
    } else {
        std::string content = element.text();
        if constexpr (std::is_same_v<E, UIMLProperty<String>>)
            content += "|" + element.mValue;
        else if constexpr (std::is_same_v<E, UIMLProperty<WString>>)
            content += "|" + element.mValue.str();
        return content;
    }
}

// Runs the tests once for each element type. Changes go through the descriptor in mpType, while
// the fields of mArray are read directly to see count, capacity and block.
template <class E>
class MarkupArray : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        mpType = R::typeOf<R::ArrayOf<E>>();
        ASSERT_NE(mpType, nullptr);
        mpType->construct(&mArray);
    }
    // Also runs after the test that has already destroyed the array, so destruct has to accept an
    // array with no block and a count of 0.
    void TearDown() override { mpType->destruct(&mArray); }

    // `count` sample elements, appended and set.
    void fill(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            // Starting from the current count lets fill continue a partly filled array: after one
            // append, fill(3) writes samples 1 to 3 and leaves slot 0 alone.
            const uint32_t index = mpType->getElementCount(&mArray);
            ASSERT_TRUE(mpType->appendElement(&mArray));
            const E value = sample<E>(int(index));
            ASSERT_TRUE(mpType->setElement(&mArray, index, &value));
        }
    }
    // Does no range check, and the reference goes stale when the array moves to a larger block.
    E& at(uint32_t index) { return mArray.elements()[index]; }

    const R::ITypeInfo* mpType = nullptr;
    R::ArrayOf<E> mArray;
};

using ElementTypes = ::testing::Types<String, WString, BaseProperty, UIMLProperty<String>, UIMLProperty<WString>>;
TYPED_TEST_SUITE(MarkupArray, ElementTypes);

TYPED_TEST(MarkupArray, TheElementTypeIsTheDescriptorsTarget)
{
    EXPECT_EQ(this->mpType->getElementType(), R::typeOf<TypeParam>());
    EXPECT_TRUE(this->mpType->isArray());
}

TYPED_TEST(MarkupArray, EmptyingKeepsTheBlockForTheNextResize)
{
    this->fill(3);
    void* block = this->mArray.mpElements;
    // Three appends take the capacity through 1, 2 and 4, which leaves one slot spare.
    ASSERT_EQ(this->mArray.mCapacity, 4u);
    ASSERT_TRUE(this->mpType->resize(&this->mArray, 0));
    EXPECT_EQ(this->mArray.mCount, 0u);
    EXPECT_EQ(this->mArray.mCapacity, 4u);
    EXPECT_EQ(this->mArray.mpElements, block);

    AllocationCounter counter;
    // Four elements fit the kept capacity exactly, so neither the block nor the default elements
    // may allocate.
    ASSERT_TRUE(this->mpType->resize(&this->mArray, 4));
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(this->mArray.mpElements, block);
    EXPECT_EQ(this->mpType->getElementCount(&this->mArray), 4u);
    // Slot 1 held sample 1 before the array was emptied; a default value here shows that it was
    // built anew and not just counted again.
    EXPECT_EQ(contentOf(this->at(1)), contentOf(TypeParam()));
}

TYPED_TEST(MarkupArray, ResizeGrowsExactlyAndShrinksOnlyTheTail)
{
    this->fill(2);
    ASSERT_TRUE(this->mpType->resize(&this->mArray, 5));
    // Growing from 2 to 5 gives exactly 5, where doubling as in appendElement would give 8.
    EXPECT_EQ(this->mArray.mCapacity, 5u);
    EXPECT_EQ(contentOf(this->at(0)), contentOf(sample<TypeParam>(0)));
    EXPECT_EQ(contentOf(this->at(4)), contentOf(TypeParam()));

    // Slot 3 gets heap text because the default element in slot 4 need not own any, and the shrink
    // below must have something to release.
    const TypeParam value = sample<TypeParam>(3);
    ASSERT_TRUE(this->mpType->setElement(&this->mArray, 3, &value));
    {
        // Two elements go; one of them owns heap memory.
        AllocationCounter counter;
        ASSERT_TRUE(this->mpType->resize(&this->mArray, 3));
        EXPECT_EQ(counter.allocations(), 0u);
        EXPECT_GE(counter.releases(), 1u);
    }
    EXPECT_EQ(this->mArray.mCount, 3u);
    EXPECT_EQ(contentOf(this->at(0)), contentOf(sample<TypeParam>(0)));
    EXPECT_EQ(contentOf(this->at(1)), contentOf(sample<TypeParam>(1)));

    AllocationCounter counter;
    // Resizing to the current count must leave the elements as they are, with no rebuild that
    // would allocate or release.
    ASSERT_TRUE(this->mpType->resize(&this->mArray, 3));
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(counter.releases(), 0u);
    EXPECT_EQ(contentOf(this->at(1)), contentOf(sample<TypeParam>(1)));
}

TYPED_TEST(MarkupArray, IndexesAtOrPastTheCountAnswerFalseAndTouchNothing)
{
    this->fill(2);
    const TypeParam value = sample<TypeParam>(9);
    // The first index equals the count; the second is the largest possible, where a check written
    // as index + 1 would wrap to 0 and pass.
    for (uint32_t index : {2u, 0xFFFFFFFFu}) {
        // Both outputs start with recognisable values, so a failed call that writes to either is
        // caught.
        void* address = &this->mArray;
        const R::ITypeInfo* type = R::typeOf<int>();
        EXPECT_FALSE(this->mpType->getElement(&this->mArray, index, &address, &type));
        EXPECT_EQ(address, &this->mArray);
        EXPECT_EQ(type, R::typeOf<int>());
        EXPECT_FALSE(this->mpType->setElement(&this->mArray, index, &value));
    }
    void* address = nullptr;
    const R::ITypeInfo* type = nullptr;
    ASSERT_TRUE(this->mpType->getElement(&this->mArray, 1, &address, &type));
    // The address points at the slot inside the block, not at a copy.
    EXPECT_EQ(address, &this->at(1));
    EXPECT_EQ(type, R::typeOf<TypeParam>());
}

TYPED_TEST(MarkupArray, AppendingDoublesTheCapacity)
{
    ASSERT_TRUE(this->mpType->appendElement(&this->mArray));
    EXPECT_EQ(this->mArray.mCapacity, 1u);
    // Continues at index 1 and takes the capacity through 2 and 4; the fifth append then needs 8.
    this->fill(3);
    EXPECT_EQ(this->mArray.mCapacity, 4u);
    ASSERT_TRUE(this->mpType->appendElement(&this->mArray));
    EXPECT_EQ(this->mArray.mCapacity, 8u);
    EXPECT_EQ(this->mArray.mCount, 5u);
    // The rebuilt elements keep what they held.
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(contentOf(this->at(i)), contentOf(sample<TypeParam>(int(i)))) << i;
}

// Properties rebuilt in a grown block keep their text, with an expression
// of their own and a cleared flag word.
TYPED_TEST(MarkupArray, RebuiltPropertiesKeepTheirTextWithAFreshExpression)
{
    // For the two string types the body is dropped at compile time and the test passes without
    // checking anything.
    if constexpr (kIsProperty<TypeParam>) {
        this->fill(2);
        // A capacity of 2 forces the resize to 3 into a new block, and the nonzero flag word shows
        // that it is cleared there and not carried over.
        this->at(0).mReserved = 7;
        ASSERT_TRUE(this->mpType->resize(&this->mArray, 3));
        EXPECT_EQ(contentOf(this->at(0)), contentOf(sample<TypeParam>(0)));
        EXPECT_NE(this->at(0).expression(), nullptr);
        // Two elements sharing one expression would both try to free it.
        EXPECT_NE(this->at(0).expression(), this->at(1).expression());
        EXPECT_EQ(this->at(0).mReserved, 0u);
    }
}

// Setting an element replaces the old one, which is destroyed (the leak
// checker sees the rest); setting it from itself keeps it.
TYPED_TEST(MarkupArray, SettingAnElementTwiceLeaksNothing)
{
    this->fill(1);
    const TypeParam first = sample<TypeParam>(5);
    const TypeParam second = sample<TypeParam>(6);
    ASSERT_TRUE(this->mpType->setElement(&this->mArray, 0, &first));
    ASSERT_TRUE(this->mpType->setElement(&this->mArray, 0, &second));
    EXPECT_EQ(contentOf(this->at(0)), contentOf(second));
    // The source is the slot being replaced, so its content has to survive the destruction of the
    // old element.
    ASSERT_TRUE(this->mpType->setElement(&this->mArray, 0, &this->at(0)));
    EXPECT_EQ(contentOf(this->at(0)), contentOf(second));
}

TYPED_TEST(MarkupArray, DestroyingFreesEveryElementAndTheBlock)
{
    this->fill(3);
    // Emptying by resize keeps the block, but destruct gives it up and resets all three fields,
    // which lets TearDown call it once more.
    this->mpType->destruct(&this->mArray);
    EXPECT_EQ(this->mArray.mCount, 0u);
    EXPECT_EQ(this->mArray.mCapacity, 0u);
    EXPECT_EQ(this->mArray.mpElements, nullptr);
}

} // namespace
