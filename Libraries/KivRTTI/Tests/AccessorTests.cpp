/*
 * Exercises the reflection descriptors through the ITypeInfo interface: values, enumerations,
 * pointers, arrays, classes and the member iterators they create. Most tests run construct, copy
 * and destruct on raw marked storage and then compare bytes, so a write outside the type's size
 * shows up. A recording visitor captures what accept hands over, and the tests compare those
 * addresses and descriptors by identity. The reflected sample types, their file-scope descriptors
 * and the typeOf specialisations depend on each other, so their order matters: specialisations are
 * declared first, descriptors follow, and the specialisations' bodies come last.
 */
#include "KivRTTI/Reflection/ArrayDescriptor.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/MemberIterator.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/RTTIObject.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/ValueDescriptor.h"
#include "KivRTTI/Reflection/Visitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace Kiv::RTTI;
using Kiv::Base::String;

namespace {

// Raw storage filled with a marker byte, so a test sees exactly which bytes
// an operation wrote.
struct alignas(16) Storage {
    // 64 bytes leave a marked tail behind the types built here; a double, for example, should
    // change bytes 0 to 7 and leave 8 to 63 at the marker.
    unsigned char bytes[64];
    explicit Storage(unsigned char fill = 0xAA) { std::memset(bytes, fill, sizeof(bytes)); }
    void* at() { return bytes; }
    // The fill passed here has to match the one given to the constructor. With `from` 0 the whole
    // buffer is checked, which is how a test proves that nothing was written.
    bool untouchedFrom(size_t from, unsigned char fill = 0xAA) const
    {
        for (size_t i = from; i < sizeof(bytes); ++i)
            if (bytes[i] != fill)
                return false;
        return true;
    }
    // `count` must not exceed the 64 bytes of the buffer, since the loop has no bound of its own.
    bool zeroUpTo(size_t count) const
    {
        for (size_t i = 0; i < count; ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    }
};

// One recorded visitor call. `pointee` stays null except for pointer calls, and `kind` names the
// visitor method that ran, so a value routed to the wrong method is noticed.
struct Call {
    std::string kind;
    void* value;
    const ITypeInfo* type;
    const ITypeInfo* pointee;
    const PropertyAccessor* context;
};

// Appends one entry per callback and does not descend into the value itself. Tests assert the
// number of entries before reading index 0, because an accept that made no call would leave the
// vector empty.
class Recorder : public Visitor {
public:
    void visitValue(void* value, const ITypeInfo* type, const PropertyAccessor* context) override
    {
        mCalls.push_back({"value", value, type, nullptr, context});
    }
    void visitObject(void* value, const ITypeInfo* type, const PropertyAccessor* context) override
    {
        mCalls.push_back({"object", value, type, nullptr, context});
    }
    void visitArray(void* value, const ITypeInfo* type, const PropertyAccessor* context) override
    {
        mCalls.push_back({"array", value, type, nullptr, context});
    }
    void visitPointer(void* value, const ITypeInfo* type, const ITypeInfo* pointee,
                      const PropertyAccessor* context) override
    {
        mCalls.push_back({"pointer", value, type, pointee, context});
    }

    std::vector<Call> mCalls;
};

// Reflected test types.
class Widget : public RTTIObject {
public:
    using RTTIObject::getTypeInfo;
    // The using-declaration keeps the base class's other overloads of this name, if it has some,
    // visible beside the override, which would hide them otherwise.
    const ITypeInfo* getTypeInfo() const override;
    int32_t mSize = 0;
};

// Second level of the chain Button, Widget, RTTIObject. It serves the dynamic type check, the
// isKindOf check across two steps and the inherited property walk.
class Button : public Widget {
public:
    using Widget::getTypeInfo;
    const ITypeInfo* getTypeInfo() const override;
    int32_t mLabel = 0;
};

struct MixPad {
    double mPad = 1.0;
};

// An RTTIObject that does not start at the object's first byte.
class Mixed : public MixPad, public RTTIObject {
public:
    using RTTIObject::getTypeInfo;
    const ITypeInfo* getTypeInfo() const override;
};

// An RTTIObject whose descriptor does not say so.
class Quiet : public RTTIObject {};

// Not an RTTIObject; its descriptor carries a "getTypeInfo" method.
struct Gadget {
    // Selects what the reflected "getTypeInfo" method answers: 1 gives a type, while the default 0
    // leaves the result unwritten.
    int32_t mKind = 0;
};

// The constructor sets mImage to 7, a value that zeroed memory cannot show, so a test can tell
// that the constructor really ran after the storage was cleared.
struct Card {
    Card()
        : mImage(7)
    {
    }
    String mName;
    int32_t mImage;
};

// Counts destructor runs of Tracked. It is global and therefore keeps its value between tests, so
// a test has to reset it before counting.
int gTrackedDestroyed = 0;
class Tracked : public RTTIObject {
public:
    ~Tracked() override { ++gTrackedDestroyed; }
};

// The fixed underlying type makes the enumeration 4 bytes wide, which the size check relies on.
// The values 0, 1 and 2 match the numbers given to the descriptor below.
enum class Color : uint32_t { Red, Green, Blue };

// Gives a short-lived descriptor something to describe, so that the list count can be tested
// without disturbing the file-scope descriptors.
struct Blank {
    int32_t mUnused = 0;
};

} // namespace

namespace Kiv::RTTI {
// An explicit specialisation must be declared before the first use that would instantiate the
// primary template. The getTypeInfo overrides and the descriptor lambdas below use these, while
// the bodies have to wait until the descriptors exist.
template <> const ITypeInfo* typeOf<Widget>();
template <> const ITypeInfo* typeOf<Button>();
template <> const ITypeInfo* typeOf<Mixed>();
template <> const ITypeInfo* typeOf<Quiet>();
template <> const ITypeInfo* typeOf<Gadget>();
} // namespace Kiv::RTTI

namespace {

const ITypeInfo* Widget::getTypeInfo() const
{
    return typeOf<Widget>();
}

const ITypeInfo* Button::getTypeInfo() const
{
    return typeOf<Button>();
}

const ITypeInfo* Mixed::getTypeInfo() const
{
    return typeOf<Mixed>();
}

// Measures where Base sits inside Derived by converting the address of a real object and
// subtracting. The result follows the layout the compiler chose, so the registered offset needs no
// assumption about the order of bases.
template <typename Derived, typename Base>
int32_t baseOffset()
{
    // The conversion is done on a living object. Being a function-local static, the probe is built
    // on the first call, so it is ready even when a file-scope descriptor asks during static
    // initialisation.
    static const Derived probe{};
    return int32_t(reinterpret_cast<const char*>(static_cast<const Base*>(&probe)) -
                   reinterpret_cast<const char*>(&probe));
}

// Works like baseOffset but for a data member, through a pointer to member. It also serves classes
// with virtual functions such as Widget, where the standard does not guarantee that offsetof
// works.
template <typename T, typename M>
uint32_t offsetIn(M T::*member)
{
    static const T probe{};
    return uint32_t(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

// Answers double for a gadget of kind 1, nothing otherwise.
class GadgetTypeInvoker : public MethodInvoker {
public:
    // The result goes out through arguments[0], the address of a descriptor pointer. For another
    // kind that pointer keeps whatever the caller put there, so the caller must set it beforehand
    // to recognise a missing answer.
    void invoke(void* object, void** arguments) const override
    {
        auto* result = static_cast<const ITypeInfo**>(arguments[0]);
        if (static_cast<Gadget*>(object)->mKind == 1)
            *result = typeOf<double>();
    }
};
// Stands ahead of sGadgetType because objects in one source file are initialised in the order of
// their definitions, and that descriptor's lambda takes this object's address.
const GadgetTypeInvoker gGadgetTypeInvoker;

// The pointer descriptors come first: their pointees are built later.
PointerDescriptor<Widget*> sWidgetPointerType("AccessorWidget*");
PointerDescriptor<Mixed*> sMixedPointerType("AccessorMixed*");
PointerDescriptor<Quiet*> sQuietPointerType("AccessorQuiet*");
// Points at a const Gadget, yet the expected static pointee is the descriptor of plain Gadget; the
// const appears in the name alone.
PointerDescriptor<const Gadget*> sGadgetPointerType("const AccessorGadget*");

// The lambda fills in the base and the property and then registers the descriptor together with a
// creation function. The base offset is measured, and the property offset is relative to Widget
// itself.
ClassDescriptor<Widget> sWidgetType("AccessorWidget", [](TypeDescriptor* d) {
    d->addBaseType(typeOf<RTTIObject>(), baseOffset<Widget, RTTIObject>());
    d->addProperty<int>(offsetIn(&Widget::mSize), "mSize");
    registerDescriptor(d, &createInstance<Widget>);
});
// Names only its direct base and its own property. RTTIObject and mSize have to be reached through
// Widget, which the isKindOf and inherited property tests depend on.
ClassDescriptor<Button> sButtonType("AccessorButton", [](TypeDescriptor* d) {
    d->addBaseType(typeOf<Widget>(), baseOffset<Button, Widget>());
    d->addProperty<int>(offsetIn(&Button::mLabel), "mLabel");
    registerDescriptor(d, &createInstance<Button>);
});
// Records the base with its measured offset, so a Mixed address can be turned into the address of
// its RTTIObject part before a virtual call is made on it.
ClassDescriptor<Mixed> sMixedType("AccessorMixed", [](TypeDescriptor* d) {
    d->addBaseType(typeOf<RTTIObject>(), baseOffset<Mixed, RTTIObject>());
});
// Without a lambda no base is recorded, so the descriptor cannot reveal that Quiet derives from
// RTTIObject. The pointer test expects the static pointee for it.
ClassDescriptor<Quiet> sQuietType("AccessorQuiet");
// Has no base entry but does carry the method, so a dynamic type can come from the invoker alone
// and not from a virtual call.
ClassDescriptor<Gadget> sGadgetType("AccessorGadget",
                                    [](TypeDescriptor* d) { d->addMethod("getTypeInfo", &gGadgetTypeInvoker); });
// The order of these two calls is the order the iterator test expects: mName first, then mImage.
ClassDescriptor<Card> sCardType("AccessorCard", [](TypeDescriptor* d) {
    d->addProperty<String>(offsetIn(&Card::mName), "mName");
    d->addProperty<int>(offsetIn(&Card::mImage), "mImage");
});
EnumDescriptor<Color> sColorType("AccessorColor", [](TypeDescriptor* d) {
    d->addEnumValue("RED", 0);
    d->addEnumValue("GREEN", 1);
    d->addEnumValue("BLUE", 2);
});

} // namespace

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Widget>() { return &sWidgetType; }
template <> const ITypeInfo* typeOf<Button>() { return &sButtonType; }
template <> const ITypeInfo* typeOf<Mixed>() { return &sMixedType; }
template <> const ITypeInfo* typeOf<Quiet>() { return &sQuietType; }
template <> const ITypeInfo* typeOf<Gadget>() { return &sGadgetType; }
} // namespace Kiv::RTTI

namespace {

// A made-up address that serves as a marker. Tests compare it with what the visitor received, to
// show that accept passes the context on unchanged; it must not be dereferenced.
const PropertyAccessor* const kSomeContext = reinterpret_cast<const PropertyAccessor*>(0x40);

// ---------------------------------------------------------------------------
// Value family

TEST(AccessorValue, PlainValuesTouchExactlyTheirBytes)
{
    const ITypeInfo* types[] = {typeOf<bool>(),         typeOf<char>(), typeOf<unsigned char>(),
                                typeOf<short>(),        typeOf<unsigned short>(), typeOf<int>(),
                                typeOf<unsigned int>(), typeOf<float>(), typeOf<double>()};
    // Sizes come from the descriptor, so one body serves 1-byte to 8-byte types. The trace names
    // the type when a check in the loop fails.
    for (const ITypeInfo* type : types) {
        SCOPED_TRACE(type->getName());
        const uint32_t size = type->getSize();
        EXPECT_EQ(type->getCategory(), TypeCategory::Value);

        Storage value;
        type->construct(value.at());
        EXPECT_TRUE(value.zeroUpTo(size));
        EXPECT_TRUE(value.untouchedFrom(size));

        Storage source;
        // Gives each byte its own nonzero value, 01 02 03 04 for an int, so a copy that is too
        // short, shifted or reversed differs from the source. A bool gets the byte 1, which is a
        // valid value.
        for (uint32_t i = 0; i < size; ++i)
            source.bytes[i] = uint8_t(i + 1);
        Storage copy;
        type->copyConstruct(copy.at(), source.at());
        EXPECT_EQ(std::memcmp(copy.bytes, source.bytes, size), 0);
        EXPECT_TRUE(copy.untouchedFrom(size));
        Storage copyTo;
        // The two copy calls take their arguments in opposite order: copyConstruct has the
        // destination first, copyConstructTo the source. Swapping them here would overwrite the
        // source with marker bytes.
        type->copyConstructTo(source.at(), copyTo.at());
        EXPECT_EQ(std::memcmp(copyTo.bytes, source.bytes, size), 0);
        EXPECT_TRUE(copyTo.untouchedFrom(size));

        // Destroying a plain value must leave its bytes alone, so the copy still equals the source
        // afterwards.
        type->destruct(copy.at());
        EXPECT_EQ(std::memcmp(copy.bytes, source.bytes, size), 0);

        Recorder recorder;
        type->accept(value.at(), recorder, kSomeContext);
        ASSERT_EQ(recorder.mCalls.size(), 1u);
        EXPECT_EQ(recorder.mCalls[0].kind, "value");
        EXPECT_EQ(recorder.mCalls[0].value, value.at());
        EXPECT_EQ(recorder.mCalls[0].type, type);
        EXPECT_EQ(recorder.mCalls[0].context, kSomeContext);
    }
}

// Pins the size to the literal 8. The loop in the previous test takes the size from the descriptor
// and would go along with a wrong one.
TEST(AccessorValue, DoubleConstructsEightZeroBytes)
{
    Storage value;
    typeOf<double>()->construct(value.at());
    EXPECT_EQ(typeOf<double>()->getSize(), 8u);
    EXPECT_TRUE(value.zeroUpTo(8));
    EXPECT_TRUE(value.untouchedFrom(8));
}

TEST(AccessorValue, StringsAreBuiltCopiedAndFreedAsStrings)
{
    const ITypeInfo* type = typeOf<String>();
    // The texts are 0, 5 and 44 characters long, so the empty string and a fairly long one go
    // through the same build, copy and free steps.
    for (const std::string& text : {std::string(), std::string("short"), std::string(40, 'q') + "tail"}) {
        SCOPED_TRACE(text);
        // Raw bytes with the size and alignment of a String. No String lives in them until
        // construct or a copy runs, and each must be destroyed by hand because the arrays have no
        // destructor that would do it.
        alignas(String) unsigned char source[sizeof(String)];
        alignas(String) unsigned char copy[sizeof(String)];
        alignas(String) unsigned char copyTo[sizeof(String)];
        type->construct(source);
        EXPECT_TRUE(reinterpret_cast<String*>(source)->empty());
        *reinterpret_cast<String*>(source) = text;

        type->copyConstruct(copy, source);
        type->copyConstructTo(source, copyTo);
        type->destruct(source); // the copies own their own text
        EXPECT_EQ(*reinterpret_cast<String*>(copy), text);
        EXPECT_EQ(*reinterpret_cast<String*>(copyTo), text);
        type->destruct(copy);
        type->destruct(copyTo);
    }
    // A null address is accepted by destruct and does nothing.
    type->destruct(nullptr);
}

// ---------------------------------------------------------------------------
// Enumeration family

TEST(AccessorEnum, FourByteValues)
{
    EXPECT_EQ(sColorType.getCategory(), TypeCategory::Enum);
    EXPECT_TRUE(sColorType.isEnum());
    EXPECT_EQ(sColorType.getSize(), 4u);
    EXPECT_EQ(sColorType.getPointeeType(), nullptr);
    EXPECT_EQ(sColorType.getEnumValueCount(), 3u);

    Storage value;
    sColorType.construct(value.at());
    EXPECT_TRUE(value.zeroUpTo(4));
    EXPECT_TRUE(value.untouchedFrom(4));
    // Blue has the value 2, so a copy that merely zeroed the destination would be told apart from
    // a real one.
    const Color blue = Color::Blue;
    Storage copy;
    sColorType.copyConstruct(copy.at(), &blue);
    EXPECT_EQ(*reinterpret_cast<Color*>(copy.at()), Color::Blue);
    EXPECT_TRUE(copy.untouchedFrom(4));

    // Enumerations have no visitor method of their own in this interface: they arrive as values,
    // and the descriptor passed along tells them apart.
    Recorder recorder;
    sColorType.accept(copy.at(), recorder, nullptr);
    ASSERT_EQ(recorder.mCalls.size(), 1u);
    EXPECT_EQ(recorder.mCalls[0].kind, "value");
    EXPECT_EQ(recorder.mCalls[0].type, &sColorType);

    // The three registered enumerators are not members, so the walk is at its end right after
    // begin.
    MemberIterator members = sColorType.createIterator(copy.at());
    members.begin();
    EXPECT_TRUE(members.atEnd());
}

// ---------------------------------------------------------------------------
// Pointer family

TEST(AccessorPointer, ConstructAndCopyThePointer)
{
    const ITypeInfo* type = typeOf<int*>();
    EXPECT_EQ(type->getSize(), 8u);
    Storage value;
    type->construct(value.at());
    EXPECT_EQ(*reinterpret_cast<int**>(value.at()), nullptr);
    EXPECT_TRUE(value.untouchedFrom(8));
    int target = 3;
    // The object being copied is the pointer variable, so the calls take its address, an int**.
    // The copy must hold the same target address and not a copy of the 3.
    int* source = &target;
    Storage copy;
    type->copyConstruct(copy.at(), &source);
    EXPECT_EQ(*reinterpret_cast<int**>(copy.at()), &target);
    EXPECT_TRUE(copy.untouchedFrom(8));
    // Destroying a pointer neither frees nor clears it. The target is a local variable here, so
    // freeing it would be an error.
    type->destruct(copy.at());
    EXPECT_EQ(*reinterpret_cast<int**>(copy.at()), &target);
}

// Checks how the pointee type is chosen. A null pointer or an object without a dynamic answer
// gives the static pointee; an object that can name its type gives that type instead.
TEST(AccessorPointer, VisitorReceivesTheDynamicPointeeType)
{
    Widget widget;
    Button button;
    Mixed mixed;
    Quiet quiet;
    Gadget plainGadget;
    Gadget typedGadget;
    typedGadget.mKind = 1;
    int number = 4;

    struct Case {
        const char* name;
        const ITypeInfo* pointerType;
        void* pointer;
        const ITypeInfo* expected;
    };
    // The Button goes in as a Widget* yet must be reported as a Button. The quiet row has a real
    // RTTIObject but a descriptor that hides it. The two gadget rows differ only in mKind: 1
    // answers double, 0 writes nothing and falls back to Gadget.
    const Case cases[] = {
        {"null char*", typeOf<char*>(), nullptr, typeOf<char>()},
        {"int*", typeOf<int*>(), &number, typeOf<int>()},
        {"widget", &sWidgetPointerType, &widget, &sWidgetType},
        {"button seen as widget", &sWidgetPointerType, static_cast<Widget*>(&button), &sButtonType},
        {"null widget", &sWidgetPointerType, nullptr, &sWidgetType},
        {"mixed at an offset", &sMixedPointerType, &mixed, &sMixedType},
        {"quiet (descriptor not an object)", &sQuietPointerType, &quiet, &sQuietType},
        {"gadget method answers", &sGadgetPointerType, &typedGadget, typeOf<double>()},
        {"gadget method answers nothing", &sGadgetPointerType, &plainGadget, &sGadgetType},
        {"type info pointer", typeOf<ITypeInfo*>(), const_cast<ITypeInfo*>(typeOf<int>()), typeOf<ITypeInfo>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // accept takes the address of the pointer variable, not the pointer, so the null cases
        // still pass a valid address that holds null.
        void* value = c.pointer;
        Recorder recorder;
        c.pointerType->accept(&value, recorder, kSomeContext);
        ASSERT_EQ(recorder.mCalls.size(), 1u);
        const Call& call = recorder.mCalls[0];
        EXPECT_EQ(call.kind, "pointer");
        // The visitor is given the pointer's own location, which lets it replace the pointer as
        // well as follow it.
        EXPECT_EQ(call.value, &value);
        EXPECT_EQ(call.type, c.pointerType);
        EXPECT_EQ(call.pointee, c.expected);
        EXPECT_EQ(call.context, kSomeContext);
    }

    // No pointer at all: the static pointee.
    Recorder recorder;
    // Here the variable's address itself is null, so there is nothing to read, unlike the null
    // widget row above.
    sWidgetPointerType.accept(nullptr, recorder, nullptr);
    ASSERT_EQ(recorder.mCalls.size(), 1u);
    EXPECT_EQ(recorder.mCalls[0].pointee, &sWidgetType);
}

TEST(AccessorPointer, PointeeIsFixedAtLinkTime)
{
    // These pointer descriptors were built before their pointees.
    EXPECT_EQ(sWidgetPointerType.getPointeeType(), &sWidgetType);
    // Reading the name through the pointer descriptor shows that the pointee is fully built by
    // now, not merely that the address matches.
    EXPECT_STREQ(sWidgetPointerType.getPointeeType()->getName(), "AccessorWidget");
    EXPECT_EQ(sGadgetPointerType.getPointeeType(), &sGadgetType);
    // Follows two recorded bases, from Button to Widget and from there to RTTIObject.
    EXPECT_TRUE(sButtonType.isKindOf(typeOf<RTTIObject>()));
}

// ---------------------------------------------------------------------------
// Array family

class AccessorArray : public ::testing::Test {
protected:
    // Frees the block through the descriptor after each test. It also runs when a test has already
    // destroyed the header, so destroying an emptied header must do nothing.
    void TearDown() override { mType->destruct(&mArray); }

    // Resizes first and then writes straight into the block. On a fresh array the capacity equals
    // the number of values, which later tests count on. A failing ASSERT_TRUE leaves only this
    // helper, not the calling test.
    void fill(std::initializer_list<int> values)
    {
        ASSERT_TRUE(mType->resize(&mArray, uint32_t(values.size())));
        int* elements = mArray.elements();
        for (int value : values)
            *elements++ = value;
    }
    // Takes mCount elements, not mCapacity, so spare slots stay out of the comparison.
    std::vector<int> values() const
    {
        return std::vector<int>(mArray.elements(), mArray.elements() + mArray.mCount);
    }

    const ITypeInfo* mType = typeOf<ArrayOf<int>>();
    ArrayOf<int> mArray;
};

TEST_F(AccessorArray, ConstructGivesAnEmptyHeader)
{
    Storage value;
    mType->construct(value.at());
    // An empty header is 16 zero bytes: no block, count 0 and capacity 0. That is why destroying
    // it right away has nothing to free.
    EXPECT_TRUE(value.zeroUpTo(16));
    EXPECT_TRUE(value.untouchedFrom(16));
    EXPECT_EQ(mType->getElementCount(value.at()), 0u);
    mType->destruct(value.at());
    mType->destruct(nullptr);
}

// Growing from 3 to 5 keeps the old values and zeroes the two new slots. The capacity becomes
// exactly 5, whereas appending to a full array doubles it.
TEST_F(AccessorArray, ResizeGrowsKeepsAndZeroes)
{
    fill({1, 2, 3});
    ASSERT_TRUE(mType->resize(&mArray, 5));
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_EQ(mArray.mCapacity, 5u);
    EXPECT_EQ(mType->getElementCount(&mArray), 5u);
}

TEST_F(AccessorArray, ResizeShrinksWithoutReleasing)
{
    fill({1, 2, 3, 4, 5});
    void* block = mArray.mpElements;
    ASSERT_TRUE(mType->resize(&mArray, 2));
    EXPECT_EQ(values(), (std::vector<int>{1, 2}));
    EXPECT_EQ(mArray.mCapacity, 5u);
    EXPECT_EQ(mArray.mpElements, block);
    // Growing again within the capacity zeroes the reused slots.
    ASSERT_TRUE(mType->resize(&mArray, 4));
    // Slots 2 and 3 still held 3 and 4 from before the shrink. They must read 0 now, although the
    // block was neither moved nor reallocated.
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(mArray.mpElements, block);
}

// An array without a block must not gain one from a resize to 0, while a filled one keeps its
// block and its capacity of 2 for later use.
TEST_F(AccessorArray, ResizeToZero)
{
    ASSERT_TRUE(mType->resize(&mArray, 0));
    EXPECT_EQ(mArray.mCount, 0u);
    EXPECT_EQ(mArray.mCapacity, 0u);
    EXPECT_EQ(mArray.mpElements, nullptr);

    fill({7, 8});
    void* block = mArray.mpElements;
    ASSERT_TRUE(mType->resize(&mArray, 0));
    EXPECT_EQ(mArray.mCount, 0u);
    EXPECT_EQ(mArray.mCapacity, 2u);
    EXPECT_EQ(mArray.mpElements, block);
}

TEST_F(AccessorArray, AppendDoublesAFullArray)
{
    fill({1, 2, 3, 4});
    ASSERT_EQ(mArray.mCapacity, 4u);
    ASSERT_TRUE(mType->appendElement(&mArray));
    EXPECT_EQ(mArray.mCapacity, 8u);
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4, 0}));
    // The sixth element fits into the spare room left by the doubling, so the capacity stays 8.
    ASSERT_TRUE(mType->appendElement(&mArray));
    EXPECT_EQ(mArray.mCapacity, 8u);
    EXPECT_EQ(mArray.mCount, 6u);
}

TEST_F(AccessorArray, AppendToAnEmptyArray)
{
    // Doubling a capacity of 0 would stay at 0, so the first append has to start at 1; the second
    // then doubles that to 2.
    ASSERT_TRUE(mType->appendElement(&mArray));
    EXPECT_EQ(mArray.mCapacity, 1u);
    EXPECT_EQ(values(), (std::vector<int>{0}));
    ASSERT_TRUE(mType->appendElement(&mArray));
    EXPECT_EQ(mArray.mCapacity, 2u);
}

TEST_F(AccessorArray, GetAndSetElementStayWithinTheCount)
{
    fill({5, 6});
    ASSERT_TRUE(mType->resize(&mArray, 2));
    // Two marker values, an address that is not to be dereferenced and a descriptor that is not
    // the element type, show that a refused call leaves both outputs as they were.
    int* const sentinelAddress = reinterpret_cast<int*>(0x10);
    void* address = sentinelAddress;
    const ITypeInfo* type = &sColorType;
    // Index 2 is the first one past the count. UINT32_MAX becomes 0 when 1 is added, so a bounds
    // check written that way would let it through.
    for (uint32_t index : {2u, 3u, UINT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(mType->getElement(&mArray, index, &address, &type));
        EXPECT_EQ(address, sentinelAddress);
        EXPECT_EQ(type, &sColorType);
        const int value = 1;
        EXPECT_FALSE(mType->setElement(&mArray, index, &value));
    }
    ASSERT_TRUE(mType->getElement(&mArray, 1, &address, &type));
    EXPECT_EQ(address, mArray.elements() + 1);
    EXPECT_EQ(type, typeOf<int>());

    const int nine = 9;
    EXPECT_TRUE(mType->setElement(&mArray, 0, &nine));
    EXPECT_EQ(values(), (std::vector<int>{9, 6}));
}

// A copy takes over the header and not the elements, so several headers share one block without
// counting owners. Only one of them may be destroyed; a second destruct would free the same block
// again.
TEST_F(AccessorArray, CopySharesOneBlock)
{
    fill({1, 2, 3});
    ArrayOf<int> copy;
    mType->copyConstruct(&copy, &mArray);
    EXPECT_EQ(copy.mpElements, mArray.mpElements);
    EXPECT_EQ(copy.mCount, 3u);
    EXPECT_EQ(copy.mCapacity, mArray.mCapacity);
    ArrayOf<int> copyTo;
    mType->copyConstructTo(&mArray, &copyTo);
    EXPECT_EQ(copyTo.mpElements, mArray.mpElements);
    // Exactly one header is destroyed (TearDown); the copies are dropped.
}

// TearDown destroys the same header once more, so the fields must be reset here or the block would
// be freed twice.
TEST_F(AccessorArray, DestructFreesAndEmpties)
{
    fill({1, 2});
    mType->destruct(&mArray);
    EXPECT_EQ(mArray.mCount, 0u);
    EXPECT_EQ(mArray.mCapacity, 0u);
    EXPECT_EQ(mArray.mpElements, nullptr);
}

TEST_F(AccessorArray, VisitorReceivesTheArray)
{
    Recorder recorder;
    mType->accept(&mArray, recorder, kSomeContext);
    ASSERT_EQ(recorder.mCalls.size(), 1u);
    EXPECT_EQ(recorder.mCalls[0].kind, "array");
    EXPECT_EQ(recorder.mCalls[0].value, &mArray);
    EXPECT_EQ(recorder.mCalls[0].type, mType);
    EXPECT_EQ(recorder.mCalls[0].context, kSomeContext);
}

TEST(AccessorArrayElements, EachArrayUsesItsElementSize)
{
    const ITypeInfo* pointers = typeOf<ArrayOf<int*>>();
    EXPECT_EQ(pointers->getElementType(), typeOf<int*>());
    ArrayOf<int*> array;
    ASSERT_TRUE(pointers->resize(&array, 3));
    void* address = nullptr;
    const ITypeInfo* type = nullptr;
    ASSERT_TRUE(pointers->getElement(&array, 2, &address, &type));
    // The element at index 2 lies 2 * 8 = 16 bytes into the block, so the step has to be the size
    // of a pointer and not that of an int.
    EXPECT_EQ(address, static_cast<char*>(array.mpElements) + 16);
    EXPECT_EQ(type, typeOf<int*>());
    EXPECT_EQ(array.elements()[2], nullptr);
    pointers->destruct(&array);

    const ITypeInfo* floats = typeOf<ArrayOf<float>>();
    EXPECT_EQ(floats->getElementType(), typeOf<float>());
    ArrayOf<float> numbers;
    ASSERT_TRUE(floats->appendElement(&numbers));
    const float half = 0.5f;
    EXPECT_TRUE(floats->setElement(&numbers, 0, &half));
    EXPECT_EQ(numbers.elements()[0], 0.5f);
    floats->destruct(&numbers);

    // Only array types have elements.
    int value = 0;
    EXPECT_EQ(typeOf<int>()->getElementType(), nullptr);
    EXPECT_EQ(typeOf<int>()->getElementCount(&value), 0u);
    EXPECT_FALSE(typeOf<int>()->resize(&value, 2));
    EXPECT_FALSE(typeOf<int>()->appendElement(&value));
    // The null output addresses are acceptable because a type without elements refuses before it
    // would write to them.
    EXPECT_FALSE(typeOf<int>()->getElement(&value, 0, nullptr, nullptr));
}

// ---------------------------------------------------------------------------
// Class family

TEST(AccessorClass, RttiObjectConstructWritesTheTableAndAZeroWord)
{
    const ITypeInfo* type = typeOf<RTTIObject>();
    Storage value;
    type->construct(value.at());
    auto* object = static_cast<RTTIObject*>(value.at());
    // The call is virtual, so it works only if construct ran a real constructor that set up the
    // virtual table; zeroed bytes alone would not do.
    EXPECT_EQ(object->getTypeInfo(), type);
    EXPECT_EQ(object->mReserved, 0u);
    EXPECT_TRUE(value.untouchedFrom(16));

    // A nonzero word tells a true copy from a freshly built object, whose word would be 0.
    object->mReserved = 7;
    Storage copy;
    type->copyConstruct(copy.at(), value.at());
    auto* copied = static_cast<RTTIObject*>(copy.at());
    EXPECT_EQ(copied->getTypeInfo(), type);
    EXPECT_EQ(copied->mReserved, 7u);
    EXPECT_TRUE(copy.untouchedFrom(16));
    type->destruct(copy.at());
    type->destruct(value.at());

    Recorder recorder;
    type->accept(value.at(), recorder, nullptr);
    ASSERT_EQ(recorder.mCalls.size(), 1u);
    EXPECT_EQ(recorder.mCalls[0].kind, "object");
    EXPECT_EQ(recorder.mCalls[0].type, type);
}

TEST(AccessorClass, DestructRunsTheVirtualDestructor)
{
    gTrackedDestroyed = 0;
    alignas(Tracked) unsigned char storage[sizeof(Tracked)];
    // Placement new keeps the object in local storage, so destruct may run the destructor but must
    // not release memory. The descriptor is that of the base, hence the Tracked destructor is
    // reached by virtual dispatch.
    RTTIObject* object = new (storage) Tracked();
    typeOf<RTTIObject>()->destruct(object);
    EXPECT_EQ(gTrackedDestroyed, 1);
    typeOf<RTTIObject>()->destruct(nullptr);
    EXPECT_EQ(gTrackedDestroyed, 1);
}

// An interface cannot be built, so construct must leave all 64 marker bytes alone. Destroying
// through it still works, because the virtual destructor finds the real class.
TEST(AccessorClass, InterfaceBuildsNothingAndDestroysVirtually)
{
    const ITypeInfo* type = typeOf<ITypeInfo>();
    Storage value;
    type->construct(value.at());
    EXPECT_TRUE(value.untouchedFrom(0));
    type->destruct(nullptr);

    // A descriptor destroyed through the interface leaves the list.
    const uint32_t listed = TypeDescriptor::listCount();
    alignas(ClassDescriptor<Blank>) unsigned char storage[sizeof(ClassDescriptor<Blank>)];
    ITypeInfo* descriptor = new (storage) ClassDescriptor<Blank>("AccessorTemporary");
    // Building a descriptor adds it to the shared list and its destructor takes it out. Were it
    // left in, the list would point at this function's local storage after the return.
    EXPECT_EQ(TypeDescriptor::listCount(), listed + 1);
    type->destruct(descriptor);
    EXPECT_EQ(TypeDescriptor::listCount(), listed);
}

TEST(AccessorClass, ConstructZeroesThenRunsTheConstructor)
{
    Storage value;
    sCardType.construct(value.at());
    auto* card = static_cast<Card*>(value.at());
    EXPECT_TRUE(card->mName.empty());
    // Zeroing alone would leave 0 here; the 7 comes from Card's constructor.
    EXPECT_EQ(card->mImage, 7);
    EXPECT_TRUE(value.untouchedFrom(sizeof(Card)));
    sCardType.destruct(card);
}

// ---------------------------------------------------------------------------
// Iterators

TEST(AccessorIterator, PropertiesInTableOrder)
{
    Card card;
    card.mName = "queen";
    MemberIterator members = sCardType.createIterator(&card);
    // The walk is started with begin before the position is asked for, as in each iterator test
    // here.
    members.begin();

    ASSERT_FALSE(members.atEnd());
    EXPECT_STREQ(members.name(), "mName");
    EXPECT_EQ(members.type(), typeOf<String>());
    void* address = nullptr;
    members.address(&address);
    EXPECT_EQ(address, &card.mName);
    alignas(String) unsigned char name[sizeof(String)];
    members.get(name); // builds a new string in raw storage
    EXPECT_EQ(*reinterpret_cast<String*>(name), "queen");
    typeOf<String>()->destruct(name);
    Recorder recorder;
    members.accept(recorder);
    ASSERT_EQ(recorder.mCalls.size(), 1u);
    EXPECT_EQ(recorder.mCalls[0].value, &card.mName);
    // The context is the very accessor that findProperty returns, so a visitor can tell which
    // property it was reached through.
    EXPECT_EQ(recorder.mCalls[0].context, sCardType.findProperty("mName"));

    members.next();
    ASSERT_FALSE(members.atEnd());
    EXPECT_STREQ(members.name(), "mImage");
    EXPECT_EQ(members.type(), typeOf<int>());
    const int image = 12;
    // set writes through to the object the iterator was created on, not to a copy of it.
    members.set(&image);
    EXPECT_EQ(card.mImage, 12);

    members.next();
    EXPECT_TRUE(members.atEnd());
    // Stepping on from the end stays at the end, where name and type are null instead of repeating
    // the last member.
    members.next();
    EXPECT_TRUE(members.atEnd());
    EXPECT_EQ(members.name(), nullptr);
    EXPECT_EQ(members.type(), nullptr);
}

TEST(AccessorIterator, OwnPropertiesBeforeInheritedOnes)
{
    // Button's descriptor lists only mLabel itself, so inherited properties are resolved before
    // the iterator is created; the walk is then expected to go on to mSize.
    resolveInheritedProperties();
    Button button;
    MemberIterator members = sButtonType.createIterator(&button);
    std::vector<std::string> names;
    std::vector<void*> addresses;
    for (members.begin(); !members.atEnd(); members.next()) {
        names.push_back(members.name());
        void* address = nullptr;
        members.address(&address);
        addresses.push_back(address);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"mLabel", "mSize"}));
    // The address of mSize has to lie inside the Button, which shows that the inherited offset is
    // applied to the derived object.
    EXPECT_EQ(addresses, (std::vector<void*>{&button.mLabel, &button.mSize}));
}

TEST(AccessorIterator, TypeWithoutPropertiesIsAtTheEndAfterBegin)
{
    int value = 0;
    MemberIterator members = typeOf<int>()->createIterator(&value);
    members.begin();
    EXPECT_TRUE(members.atEnd());
    EXPECT_EQ(members.name(), nullptr);
    members.next();
    EXPECT_TRUE(members.atEnd());
}

TEST(AccessorIterator, ArrayElementsInIndexOrder)
{
    const ITypeInfo* type = typeOf<ArrayOf<int>>();
    ArrayOf<int> array;
    ASSERT_TRUE(type->resize(&array, 3));
    array.elements()[0] = 10;
    array.elements()[1] = 20;
    array.elements()[2] = 30;

    MemberIterator members = type->createIterator(&array);
    std::vector<int> seen;
    for (members.begin(); !members.atEnd(); members.next()) {
        EXPECT_EQ(members.name(), nullptr);
        EXPECT_EQ(members.type(), typeOf<int>());
        void* address = nullptr;
        members.address(&address);
        // `seen` grows further down in the loop, so its size equals the index of the current
        // element here.
        EXPECT_EQ(address, array.elements() + seen.size());
        int value = 0;
        members.get(&value);
        seen.push_back(value);
        Recorder recorder;
        members.accept(recorder);
        ASSERT_EQ(recorder.mCalls.size(), 1u);
        EXPECT_EQ(recorder.mCalls[0].kind, "value");
        EXPECT_EQ(recorder.mCalls[0].value, address);
        // An element is not reached through a property, so there is no accessor to pass as
        // context.
        EXPECT_EQ(recorder.mCalls[0].context, nullptr);
        const int doubled = value * 2;
        // Each element is overwritten after it was read: 10, 20 and 30 become 20, 40 and 60, while
        // `seen` keeps the earlier values.
        members.set(&doubled);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(array.elements()[2], 60);
    members.next();
    EXPECT_TRUE(members.atEnd());
    type->destruct(&array);
}

TEST(AccessorIterator, EmptyArrayIsAtTheEndAfterBegin)
{
    const ITypeInfo* type = typeOf<ArrayOf<float>>();
    ArrayOf<float> array;
    MemberIterator members = type->createIterator(&array);
    members.begin();
    EXPECT_TRUE(members.atEnd());
    members.next();
    EXPECT_TRUE(members.atEnd());
}

// After begin and one next the position is mImage. Move construction and move assignment must both
// carry that position along instead of starting over.
TEST(AccessorIterator, MovedIteratorKeepsWalking)
{
    Card card;
    MemberIterator first = sCardType.createIterator(&card);
    first.begin();
    first.next();
    MemberIterator second(std::move(first));
    EXPECT_STREQ(second.name(), "mImage");
    // Starts out on a type without members, so the assignment has to replace its whole state,
    // descriptor and object included.
    MemberIterator third = typeOf<int>()->createIterator(&card.mImage);
    third = std::move(second);
    EXPECT_STREQ(third.name(), "mImage");
}

} // namespace
