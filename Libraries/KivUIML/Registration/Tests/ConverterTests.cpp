/*
 * Tests the built-in converters that turn markup texts and simple values into typed members, and
 * the literals that keep converted values. A converter is looked up by source and destination
 * type; its entry holds a function on untyped pointers and, for text sources, a setter that writes
 * into a member through its accessor. Most converter cases run on a registry owned by the fixture,
 * with Destination as the target. The literal and page tests use the process-wide registry
 * instead, so they hold a RestoreCoreTypes that puts it back when they end.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Size.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Registration/Converters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::Color;
using Kiv::Base::HashedString;
using Kiv::Base::Size;
using Kiv::Base::String;
using Kiv::Base::WString;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Kiv::Math::Vector4;

// FNV-1a with sign-extended bytes, written out here as a reference.
uint32_t referenceFnv1a(const char* text)
{
    // An empty text hashes to 0 rather than to the FNV start value, which matches the 00000000
    // expected for an empty HashedString below.
    if (!*text)
        return 0;
    uint32_t hash = 0x811c9dc5u;
    for (; *text; ++text) {
        // Sign extension matters for bytes from 0x80 up. 0xC3 is -61 as a signed char and becomes
        // 0xffffffc3, so it also flips the upper 24 bits of the hash. ASCII texts hash the same
        // with or without it.
        hash ^= uint32_t(int32_t(static_cast<signed char>(*text)));
        // Unsigned arithmetic wraps modulo 2^32, as the hash needs.
        hash *= 16777619u;
    }
    return hash;
}

// One value of every destination type, primed with values no converter
// writes by chance, and a description of the one a case looks at.
struct Destination {
    bool mBool = false;
    char mChar = 'z';
    unsigned char mUChar = 7;
    short mShort = 7;
    unsigned short mUShort = 7;
    int mInt = 7;
    unsigned int mUInt = 7;
    float mFloat = 7.0f;
    double mDouble = 7.0;
    String mText = "old";
    WString mWide = WString("old");
    HashedString mHash{7};
    Color mColor{7};
    Vector2 mVector2{7, 8};
    Vector3 mVector3{7, 8, 9};
    Vector4 mVector4{7, 8, 9, 10};
    Size mSize{7, 8};
    ActionElement* mpAction = nullptr;

    // An action conversion leaves an element this object owns. Deleting the initial null does
    // nothing.
    ~Destination() { delete mpAction; }

    // Gives the member a converter may write for the type. Converters take an untyped pointer, so
    // the address and the type passed along with it have to agree. Types are told apart by the
    // address of their type info, and an unlisted type gives null.
    void* address(const R::ITypeInfo* type)
    {
        if (type == R::typeOf<bool>()) return &mBool;
        if (type == R::typeOf<char>()) return &mChar;
        if (type == R::typeOf<unsigned char>()) return &mUChar;
        if (type == R::typeOf<short>()) return &mShort;
        if (type == R::typeOf<unsigned short>()) return &mUShort;
        if (type == R::typeOf<int>()) return &mInt;
        if (type == R::typeOf<unsigned int>()) return &mUInt;
        if (type == R::typeOf<float>()) return &mFloat;
        if (type == R::typeOf<double>()) return &mDouble;
        if (type == R::typeOf<String>()) return &mText;
        if (type == R::typeOf<WString>()) return &mWide;
        if (type == R::typeOf<HashedString>()) return &mHash;
        if (type == R::typeOf<Color>()) return &mColor;
        if (type == R::typeOf<Vector2>()) return &mVector2;
        if (type == R::typeOf<Vector3>()) return &mVector3;
        if (type == R::typeOf<Vector4>()) return &mVector4;
        if (type == R::typeOf<Size>()) return &mSize;
        if (type == R::typeOf<ActionElement*>()) return &mpAction;
        return nullptr;
    }

    // Turns the member of the given type into text, so that one table can hold expected values of
    // every type.
    std::string describe(const R::ITypeInfo* type) const
    {
        char buffer[256];
        if (type == R::typeOf<bool>()) return mBool ? "true" : "false";
        // Printed as a number, so that control characters and bytes above 0x7f can be compared and
        // read.
        if (type == R::typeOf<char>()) return std::to_string(int(mChar));
        if (type == R::typeOf<unsigned char>()) return std::to_string(mUChar);
        if (type == R::typeOf<short>()) return std::to_string(mShort);
        if (type == R::typeOf<unsigned short>()) return std::to_string(mUShort);
        if (type == R::typeOf<int>()) return std::to_string(mInt);
        if (type == R::typeOf<unsigned int>()) return std::to_string(mUInt);
        // The comma expression fills the buffer first and then yields it; the returned std::string
        // copies it before the buffer goes away. Nine significant digits tell any two floats
        // apart, and seventeen do the same for doubles.
        if (type == R::typeOf<float>()) return std::snprintf(buffer, sizeof buffer, "%.9g", double(mFloat)), buffer;
        if (type == R::typeOf<double>()) return std::snprintf(buffer, sizeof buffer, "%.17g", mDouble), buffer;
        if (type == R::typeOf<String>()) return std::string(mText.data(), mText.size());
        if (type == R::typeOf<WString>()) {
            String narrow;
            mWide.toString(narrow);
            // The leading L marks a wide text, so an empty wide result reads as "L" and not as an
            // empty string.
            return "L" + std::string(narrow.data(), narrow.size());
        }
        // Hash and colour are shown as eight hex digits, so leading zeros stay visible.
        if (type == R::typeOf<HashedString>()) return std::snprintf(buffer, sizeof buffer, "%08x", mHash.mHash), buffer;
        if (type == R::typeOf<Color>()) return std::snprintf(buffer, sizeof buffer, "%08x", mColor.mValue), buffer;
        if (type == R::typeOf<Vector2>())
            return std::snprintf(buffer, sizeof buffer, "(%g, %g)", double(mVector2.x), double(mVector2.y)), buffer;
        if (type == R::typeOf<Vector3>())
            return std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", double(mVector3.x), double(mVector3.y),
                                 double(mVector3.z)),
                   buffer;
        if (type == R::typeOf<Vector4>())
            return std::snprintf(buffer, sizeof buffer, "(%g, %g, %g, %g)", double(mVector4.x), double(mVector4.y),
                                 double(mVector4.z), double(mVector4.w)),
                   buffer;
        if (type == R::typeOf<Size>())
            return std::snprintf(buffer, sizeof buffer, "(%g, %g)", double(mSize.mWidth), double(mSize.mHeight)), buffer;
        if (type == R::typeOf<ActionElement*>()) {
            // The cast also gives null for a null pointer, so "no dispatch" covers both no element
            // and an element of another kind.
            const auto* dispatch = dynamic_cast<const DispatchElement*>(mpAction);
            if (!dispatch)
                return "no dispatch";
            // The event name and the parameter are joined by a slash. "Shop" without a parameter
            // reads "dispatch Shop/".
            return "dispatch " + std::string(dispatch->mEventName.c_str()) + "/" + dispatch->mParameter.c_str();
        }
        return "?";
    }
};

class BuiltInConverters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Builds the core types before the converters that refer to them are entered into the
        // fixture's registry.
        buildUIMLCoreTypes();
        registerBuiltInConverters(mRegistry);
    }

    // Runs the registered converter of the pair; the case fails when the
    // pair has none.
    bool convert(const R::ITypeInfo* source, const void* value, const R::ITypeInfo* destination, Destination& out)
    {
        // The recorded failure matters because false is also a valid answer of a converter:
        // without it, a case that expects false would pass when the pair is absent.
        const ConverterEntry* entry = mRegistry.findConverter(source, destination);
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return false;
        return entry->mpConvert(source, value, destination, out.address(destination));
    }

    // Separate from UIMLTypeRegistry::get(), so a test may replace a converter here without
    // changing what other tests see.
    UIMLTypeRegistry mRegistry;
};

TEST_F(BuiltInConverters, TheThirtyEightPairsInTheirOrder)
{
    struct Pair {
        const char* mpSource;
        const char* mpDestination;
        // True in exactly the rows whose source is String, since a text setter takes a String.
        bool mbTextSetter;
    };
    const char* S = "Kiv::Base::String";
    const char* W = "Kiv::Base::WString";
    // The order is part of what is tested, because the loop compares by index. The rows add up as
    // 9 from text to numbers and bool, 3 to int, 1 from text to text, 8 from numbers to text, 2
    // between narrow and wide, 8 from numbers to wide text and 7 from text to engine types: 38.
    const Pair expected[] = {
        {S, "char", true},  {S, "unsigned char", true}, {S, "short", true}, {S, "unsigned short", true},
        {S, "int", true},   {S, "unsigned int", true},  {S, "float", true}, {S, "double", true},
        {S, "bool", true},  {"bool", "int", false},     {"float", "int", false}, {"double", "int", false},
        {S, S, true},
        {"char", S, false}, {"unsigned char", S, false}, {"short", S, false}, {"unsigned short", S, false},
        {"int", S, false},  {"unsigned int", S, false},  {"float", S, false}, {"double", S, false},
        {S, W, true},       {W, S, false},
        {"char", W, false}, {"unsigned char", W, false}, {"short", W, false}, {"unsigned short", W, false},
        {"int", W, false},  {"unsigned int", W, false},  {"float", W, false}, {"double", W, false},
        {S, "Kiv::Base::HashedString", true}, {S, "Kiv::Base::Color", true}, {S, "Kiv::Math::Vector2", true},
        {S, "Kiv::Math::Vector3", true}, {S, "Kiv::Math::Vector4", true}, {S, "Kiv::Base::Size", true},
        {S, "Kiv::UI::ActionElement*", true},
    };
    uint32_t count = 0;
    const ConverterPair* pairs = builtInConverters(count);
    // Stops the test on a mismatch, because the loop indexes expected by count.
    ASSERT_EQ(count, std::size(expected));
    for (uint32_t i = 0; i < count; ++i) {
        // The trace counts from 1, so the last pair reads 38.
        SCOPED_TRACE(std::to_string(i + 1) + ": " + expected[i].mpSource + " -> " + expected[i].mpDestination);
        EXPECT_STREQ(pairs[i].mpSource->getName(), expected[i].mpSource);
        EXPECT_STREQ(pairs[i].mpDestination->getName(), expected[i].mpDestination);
        EXPECT_EQ(pairs[i].mpSetFromText != nullptr, expected[i].mbTextSetter);
        // Looking the pair up again shows that registration entered these very functions, and
        // under the right types.
        const ConverterEntry* entry = mRegistry.findConverter(pairs[i].mpSource, pairs[i].mpDestination);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mpConvert, pairs[i].mpConvert);
        EXPECT_EQ(entry->mpSetFromText, pairs[i].mpSetFromText);
    }
    // Registering a pair twice does not raise the count, so 38 also means that no two rows share a
    // pair.
    EXPECT_EQ(mRegistry.converterCount(), 38u);
    // Pairs the list leaves out.
    EXPECT_EQ(mRegistry.findConverter(R::typeOf<int>(), R::typeOf<float>()), nullptr);
    // A missing pair gives null, and so does a null source type below; neither is an error.
    EXPECT_EQ(mRegistry.findConverter(R::typeOf<String>(), R::typeOf<Kiv::Math::EasingType>()), nullptr);
    EXPECT_EQ(mRegistry.findConverter(nullptr, R::typeOf<int>()), nullptr);
}

TEST_F(BuiltInConverters, TextsConvertByTheMarkupRules)
{
    struct Case {
        const R::ITypeInfo* mpType;
        const char* mpText;
        // Whether the converter took the text. An odd text can still be taken: "on" gives true as
        // the result and false as the bool.
        bool mbResult;
        // The destination afterwards, as describe prints it. For a refused text this shows whether
        // the old value survived.
        std::string mAfter;
    };
    char floatTenth[64];
    // Text is read at single precision even for a double, so "0.1" arrives as the nearest float
    // widened to double. That differs from the double 0.1, so the expected text is built from
    // 0.1f.
    std::snprintf(floatTenth, sizeof floatTenth, "%.17g", double(0.1f));
    char hashAbc[16];
    // The expected hashes come from the reference function above, not from the hash the library
    // provides.
    std::snprintf(hashAbc, sizeof hashAbc, "%08x", referenceFnv1a("abc"));
    char hashHigh[16];
    // Both bytes of this text are above 0x7f, so it fails if the converter hashes them without
    // sign extension.
    std::snprintf(hashHigh, sizeof hashHigh, "%08x", referenceFnv1a("\xC3\xA9"));
    // Integers keep the low bits of what was read: 300 is 256 + 44 and gives 44 as an unsigned
    // char, 40000 gives 40000 - 65536 = -25536 as a short, and 4294967296 is 2^32 and gives 0 as
    // an int. Colours keep red in the lowest byte and alpha in the highest, so #FF000080 becomes
    // 800000ff; without an alpha part it is ff.
    const Case cases[] = {
        // bool: the whole text, any letter case, no blanks
        {R::typeOf<bool>(), "TRUE", true, "true"},
        {R::typeOf<bool>(), "Yes", true, "true"},
        {R::typeOf<bool>(), "1", true, "true"},
        {R::typeOf<bool>(), " true", true, "false"},
        {R::typeOf<bool>(), "on", true, "false"},
        {R::typeOf<bool>(), "2", true, "false"},
        {R::typeOf<bool>(), "", true, "false"},
        // integers: leading digits, cut to the target's low bits
        {R::typeOf<unsigned char>(), "300", true, "44"},
        {R::typeOf<unsigned short>(), "-1", true, "65535"},
        {R::typeOf<int>(), "4294967296", true, "0"},
        {R::typeOf<int>(), "99999999999999999999", true, "-1"},
        {R::typeOf<int>(), "12px", true, "12"},
        {R::typeOf<int>(), "px12", true, "0"},
        {R::typeOf<int>(), "  -42", true, "-42"},
        {R::typeOf<int>(), "0x10", true, "0"},
        {R::typeOf<unsigned int>(), "-1", true, "4294967295"},
        {R::typeOf<char>(), "65", true, "65"},
        {R::typeOf<char>(), "A", true, "0"},
        {R::typeOf<short>(), "40000", true, "-25536"},
        // floating point at single precision
        {R::typeOf<double>(), "0.1", true, floatTenth},
        {R::typeOf<float>(), "1e3", true, "1000"},
        {R::typeOf<float>(), "abc", true, "0"},
        // texts
        {R::typeOf<String>(), "copy me", true, "copy me"},
        {R::typeOf<WString>(), "caf\xC3\xA9", true, "Lcaf\xC3\xA9"},
        {R::typeOf<WString>(), "\xFF", true, "L"},
        {R::typeOf<HashedString>(), "", true, "00000000"},
        {R::typeOf<HashedString>(), "abc", true, hashAbc},
        {R::typeOf<HashedString>(), "\xC3\xA9", true, hashHigh},
        // colours
        {R::typeOf<Color>(), "#FF000080", true, "800000ff"},
        {R::typeOf<Color>(), "0,255,0", true, "ff00ff00"},
        {R::typeOf<Color>(), "Magenta", true, "ffff00ff"},
        {R::typeOf<Color>(), "bogus", false, "ffffffff"},
        // vectors and sizes
        {R::typeOf<Vector3>(), "3", true, "(3, 3, 3)"},
        {R::typeOf<Vector3>(), "1,2", true, "(1, 2, 0)"},
        {R::typeOf<Vector3>(), "1, 2, 3", true, "(1, 2, 3)"},
        {R::typeOf<Vector3>(), "1 ,2", true, "(1, 1, 1)"},
        {R::typeOf<Vector3>(), "", false, "(7, 8, 9)"},
        {R::typeOf<Vector3>(), "x", false, "(7, 8, 9)"},
        {R::typeOf<Vector2>(), "1;2", true, "(1, 1)"},
        {R::typeOf<Vector2>(), "", false, "(7, 8)"},
        {R::typeOf<Vector4>(), "1,2", true, "(1, 2, 0, 0)"},
        {R::typeOf<Vector4>(), "1,2,3", true, "(1, 2, 3, 0)"},
        {R::typeOf<Vector4>(), "q", false, "(7, 8, 9, 10)"},
        {R::typeOf<Size>(), "640", true, "(640, 640)"},
        {R::typeOf<Size>(), "640,480", true, "(640, 480)"},
        {R::typeOf<Size>(), "", false, "(7, 8)"},
        {R::typeOf<Size>(), " +12 ,5", true, "(12, 12)"},
        {R::typeOf<Size>(), "12,x", true, "(12, 12)"},
        {R::typeOf<Size>(), "4294967295,0", true, "(4.29497e+09, 0)"},
        // Not unsigned 32-bit numbers: refused, not wrapped round.
        {R::typeOf<Size>(), "-1,5", false, "(7, 8)"},
        {R::typeOf<Size>(), "640,-1", false, "(7, 8)"},
        {R::typeOf<Size>(), "4294967296,1", false, "(7, 8)"},
        {R::typeOf<Size>(), "1,99999999999", false, "(7, 8)"},
        // a text into an action: a dispatch of that event name
        {R::typeOf<ActionElement*>(), "Shop", true, "dispatch Shop/"},
    };
    // For vectors and sizes a single number fills every component, so "3" gives (3, 3, 3), while
    // two or more fill in order and leave the rest 0, so "1,2" gives (1, 2, 0). A blank may follow
    // a comma but not come before it: "1 ,2" ends after the first number and gives (1, 1, 1).
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mpType->getName()) + " <- \"" + c.mpText + "\"");
        // A fresh destination for each case brings back the primed values. A refused vector still
        // reads (7, 8, 9), while a refused colour has been overwritten with white.
        Destination out;
        const String text(c.mpText);
        // A size whose number lies outside 0 to 4294967295 is refused whole. "640,-1" therefore
        // leaves (7, 8) and does not keep the 640, whereas "12,x" has no second number at all and
        // gives (12, 12).
        EXPECT_EQ(convert(R::typeOf<String>(), &text, c.mpType, out), c.mbResult);
        EXPECT_EQ(out.describe(c.mpType), c.mAfter);
    }
}

TEST_F(BuiltInConverters, ValuesConvertToIntegersAndTexts)
{
    struct Case {
        const char* mpWhat;
        const R::ITypeInfo* mpSource;
        // Points at one of the locals below, read as the type in mpSource, so the two have to
        // agree.
        const void* mpValue;
        const R::ITypeInfo* mpDestination;
        std::string mAfter;
    };
    const bool yes = true;
    // Conversion to int cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. 1e10 does not fit and
    // stops at 2147483647.
    const float plus = 2.9f, minus = -2.9f, huge = 1e10f, half = 0.5f, tenth = 0.1f;
    // NaN becomes 0 as an int. 1e20 is written out in full with six decimals, which takes 28
    // characters, and negative zero keeps its sign.
    const double notANumber = std::numeric_limits<double>::quiet_NaN(), big = 1e20, negativeZero = -0.0;
    // -61 is the byte 0xC3, which starts a two-byte UTF-8 sequence. Alone it passes into a String
    // as it is but gives an empty WString. Character 0 gives an empty text in both.
    const char nul = 0, high = char(-61), letter = 'A';
    // Converted as a character, so 66 becomes "B" and not "66". From short upward the integers are
    // written as digits.
    const unsigned char byte = 66;
    const short shortValue = -5;
    const unsigned short ushortValue = 65535;
    const int intValue = -123;
    // Above the largest signed int, so a signed conversion would print a negative number.
    const unsigned int uintValue = 4000000000u;
    const WString wide("h\xC3\xA9");
    const Case cases[] = {
        {"bool true", R::typeOf<bool>(), &yes, R::typeOf<int>(), "1"},
        {"2.9", R::typeOf<float>(), &plus, R::typeOf<int>(), "2"},
        {"-2.9", R::typeOf<float>(), &minus, R::typeOf<int>(), "-2"},
        {"1e10", R::typeOf<float>(), &huge, R::typeOf<int>(), "2147483647"},
        {"NaN", R::typeOf<double>(), &notANumber, R::typeOf<int>(), "0"},
        {"0.5", R::typeOf<float>(), &half, R::typeOf<String>(), "0.500000"},
        {"0.1f", R::typeOf<float>(), &tenth, R::typeOf<String>(), "0.100000"},
        {"1e20", R::typeOf<double>(), &big, R::typeOf<String>(), "100000000000000000000.000000"},
        {"-0", R::typeOf<double>(), &negativeZero, R::typeOf<String>(), "-0.000000"},
        {"character 0", R::typeOf<char>(), &nul, R::typeOf<String>(), ""},
        {"character A", R::typeOf<char>(), &letter, R::typeOf<String>(), "A"},
        {"byte -61", R::typeOf<char>(), &high, R::typeOf<String>(), "\xC3"},
        {"byte 66", R::typeOf<unsigned char>(), &byte, R::typeOf<String>(), "B"},
        {"short", R::typeOf<short>(), &shortValue, R::typeOf<String>(), "-5"},
        {"unsigned short", R::typeOf<unsigned short>(), &ushortValue, R::typeOf<String>(), "65535"},
        {"int", R::typeOf<int>(), &intValue, R::typeOf<String>(), "-123"},
        {"unsigned int", R::typeOf<unsigned int>(), &uintValue, R::typeOf<String>(), "4000000000"},
        {"wide", R::typeOf<WString>(), &wide, R::typeOf<String>(), "h\xC3\xA9"},
        {"byte -61 wide", R::typeOf<char>(), &high, R::typeOf<WString>(), "L"},
        {"character 0 wide", R::typeOf<char>(), &nul, R::typeOf<WString>(), "L"},
        {"int wide", R::typeOf<int>(), &intValue, R::typeOf<WString>(), "L-123"},
        {"float wide", R::typeOf<float>(), &half, R::typeOf<WString>(), "L0.500000"},
        {"double wide", R::typeOf<double>(), &big, R::typeOf<WString>(), "L100000000000000000000.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        Destination out;
        // Every pair in this table succeeds, even where the value is clamped or the text comes out
        // empty.
        EXPECT_TRUE(convert(c.mpSource, c.mpValue, c.mpDestination, out));
        EXPECT_EQ(out.describe(c.mpDestination), c.mAfter);
    }
}

TEST_F(BuiltInConverters, TwoActionConversionsMakeTwoElementsAndATextIntoItselfStays)
{
    const String name("Open");
    // Each destination deletes its own element at the end, so two conversions sharing one element
    // would also free it twice.
    Destination first, second;
    ASSERT_TRUE(convert(R::typeOf<String>(), &name, R::typeOf<ActionElement*>(), first));
    ASSERT_TRUE(convert(R::typeOf<String>(), &name, R::typeOf<ActionElement*>(), second));
    ASSERT_NE(first.mpAction, nullptr);
    EXPECT_NE(first.mpAction, second.mpAction);
    // Compares the exact type; a cast would accept a derived one too.
    EXPECT_EQ(first.mpAction->getTypeInfo(), R::typeOf<DispatchElement>());

    String self("same");
    const ConverterEntry* entry = mRegistry.findConverter(R::typeOf<String>(), R::typeOf<String>());
    ASSERT_NE(entry, nullptr);
    // Source and destination are the same object, so a converter that cleared the target before
    // copying would lose the text.
    EXPECT_TRUE(entry->mpConvert(R::typeOf<String>(), &self, R::typeOf<String>(), &self));
    EXPECT_STREQ(self.c_str(), "same");
}

TEST_F(BuiltInConverters, TextSettersConvertStraightIntoTheMember)
{
    struct Holder {
        int mCount = 5;
        Vector3 mOffset{7, 8, 9};
    };
    Holder holder;
    // The accessor is built by hand from the offset, so the setter finds the member at the
    // holder's address plus that offset.
    const R::PropertyAccessor count("mCount", uint32_t(offsetof(Holder, mCount)), R::typeOf<int>(), 1);
    const R::PropertyAccessor offset("mOffset", uint32_t(offsetof(Holder, mOffset)), R::typeOf<Vector3>(), 1);
    const ConverterEntry* toInt = mRegistry.findConverter(R::typeOf<String>(), R::typeOf<int>());
    const ConverterEntry* toVector = mRegistry.findConverter(R::typeOf<String>(), R::typeOf<Vector3>());
    ASSERT_NE(toInt, nullptr);
    ASSERT_NE(toVector, nullptr);
    ASSERT_NE(toInt->mpSetFromText, nullptr);
    // The leading digits are enough, as with the plain converter: "31st" gives 31.
    toInt->mpSetFromText(&holder, count, String("31st"));
    EXPECT_EQ(holder.mCount, 31);
    toVector->mpSetFromText(&holder, offset, String("4,5"));
    EXPECT_EQ(holder.mOffset.x, 4.0f);
    EXPECT_EQ(holder.mOffset.y, 5.0f);
    // The component the text leaves out is set to 0; the 9 from before does not stay.
    EXPECT_EQ(holder.mOffset.z, 0.0f);
    toVector->mpSetFromText(&holder, offset, String("")); // unreadable: the member stays
    EXPECT_EQ(holder.mOffset.x, 4.0f);
    // A pair whose source is not text has no text setter, so callers have to check for null.
    EXPECT_EQ(mRegistry.findConverter(R::typeOf<int>(), R::typeOf<String>())->mpSetFromText, nullptr);
}

// The pointer owns its element: a second conversion into it frees the first
// (a leak here fails the run under LeakSanitizer), and one that gets no
// memory keeps the pointer as it was.
TEST_F(BuiltInConverters, AnActionConvertedIntoAHeldPointerReplacesItsElement)
{
    const String name("Foo");
    Destination out;
    ASSERT_TRUE(convert(R::typeOf<String>(), &name, R::typeOf<ActionElement*>(), out));
    // The pointer already holds the first element when this runs, so the converter has to deal
    // with it.
    ASSERT_TRUE(convert(R::typeOf<String>(), &name, R::typeOf<ActionElement*>(), out));
    EXPECT_EQ(out.describe(R::typeOf<ActionElement*>()), "dispatch Foo/");

    ActionElement* kept = out.mpAction;
    // The allocator is a global, so the previous one is kept to be put back.
    const ElementAllocator previous = gElementAllocator;
    gElementAllocator = [](size_t) -> void* { return nullptr; };
    const String other("Bar");
    // An EXPECT and not an ASSERT, because returning here would leave the failing allocator in
    // place for later tests.
    EXPECT_FALSE(convert(R::typeOf<String>(), &other, R::typeOf<ActionElement*>(), out));
    gElementAllocator = previous;
    // The same address and the same event name show that the old element was neither freed nor
    // rewritten when the new one could not be made.
    EXPECT_EQ(out.mpAction, kept);
    EXPECT_EQ(out.describe(R::typeOf<ActionElement*>()), "dispatch Foo/");
}

// A text setter answers its converter: false for a text it refuses, with
// the member as that converter leaves it.
TEST_F(BuiltInConverters, TextSettersAnswerWhetherTheTextWasTaken)
{
    // The initial values differ from every value the table below sets, so a changed member can be
    // told from one left alone.
    struct Holder {
        int mWidth = 5;
        Color mTint{0x11223344u};
        Size mSize{7, 8};
    };
    const R::PropertyAccessor width("mWidth", uint32_t(offsetof(Holder, mWidth)), R::typeOf<int>(), 1);
    const R::PropertyAccessor tint("mTint", uint32_t(offsetof(Holder, mTint)), R::typeOf<Color>(), 1);
    const R::PropertyAccessor size("mSize", uint32_t(offsetof(Holder, mSize)), R::typeOf<Size>(), 1);
    const struct {
        // A reference to one of the accessors above, which therefore have to outlive the table.
        const R::PropertyAccessor& mMember;
        const char* mpText;
        bool mbTaken;
        // The whole holder is given, so each row also checks that the two members it does not name
        // stay as they were. A refused colour still expects white, 0xffffffff, while a refused
        // size expects its old 7 and 8.
        Holder mExpected;
    } cases[] = {
        {width, "12px", true, {12, Color{0x11223344u}, Size{7, 8}}},
        {tint, "red", true, {5, Color{0xff0000ffu}, Size{7, 8}}},
        {tint, "nocolour", false, {5, Color{0xffffffffu}, Size{7, 8}}},
        {size, "3,4", true, {5, Color{0x11223344u}, Size{3, 4}}},
        {size, "-1,5", false, {5, Color{0x11223344u}, Size{7, 8}}},
        {size, "99999999999", false, {5, Color{0x11223344u}, Size{7, 8}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mpText);
        // The converter follows from the member's own type, so a row needs to name just the
        // accessor.
        const ConverterEntry* entry = mRegistry.findConverter(R::typeOf<String>(), row.mMember.getType());
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->mpSetFromText, nullptr);
        Holder holder;
        // The setter is given the holder's start; the accessor leads it to the member.
        EXPECT_EQ(entry->mpSetFromText(&holder, row.mMember, String(row.mpText)), row.mbTaken);
        EXPECT_EQ(holder.mWidth, row.mExpected.mWidth);
        EXPECT_EQ(holder.mTint.mValue, row.mExpected.mTint.mValue);
        EXPECT_EQ(holder.mSize.mWidth, row.mExpected.mSize.mWidth);
        EXPECT_EQ(holder.mSize.mHeight, row.mExpected.mSize.mHeight);
    }
}

// Ignores the text and writes 1, so the result shows which converter ran: "25" gives 1 here and
// would give 25 with the built-in one.
bool writeOne(const R::ITypeInfo*, const void*, const R::ITypeInfo*, void* target)
{
    *static_cast<int*>(target) = 1;
    return true;
}

TEST_F(BuiltInConverters, APairRegisteredAgainUsesTheNewerConverter)
{
    // Registered without a text setter. The new entry replaces the old one whole, so the count
    // stays 38 and the built-in setter is gone as well, which the last check confirms.
    mRegistry.registerConverter(R::typeOf<String>(), R::typeOf<int>(), &writeOne);
    EXPECT_EQ(mRegistry.converterCount(), 38u);
    Destination out;
    const String text("25");
    EXPECT_TRUE(convert(R::typeOf<String>(), &text, R::typeOf<int>(), out));
    EXPECT_EQ(out.mInt, 1);
    EXPECT_EQ(mRegistry.findConverter(R::typeOf<String>(), R::typeOf<int>())->mpSetFromText, nullptr);
}

// Puts the core types back as registration makes them, whatever a test
// entered into the registry.
struct RestoreCoreTypes {
    ~RestoreCoreTypes()
    {
        // Clearing comes first because registering alone would not take out extra entries, such as
        // a tag a test has added. As a destructor this also runs when an ASSERT leaves the test
        // early.
        UIMLTypeRegistry::get().clear();
        registerUIMLCoreTypes();
    }
};

// A literal keeps its colour, hashed name and vector conversions whole: a
// second reading into a destination holding something else gives the same
// value, a short vector text fills the missing components with 0 each time,
// and a converter entered later is asked again.
bool writeUnitX(const R::ITypeInfo*, const void*, const R::ITypeInfo*, void* target)
{
    *static_cast<Vector3*>(target) = Vector3{1.0f, 0.0f, 0.0f};
    return true;
}

TEST(KeptLiterals, LiteralsKeepWholeColoursNamesAndVectors)
{
    registerUIMLCoreTypes();
    // Declared before the literals, so it is destroyed after them and the registry stays unchanged
    // while they exist.
    const RestoreCoreTypes restore;
    const LiteralExtension colour("255, 128, 0, 255");
    const LiteralExtension name("Model");
    const LiteralExtension pair("1, 2");
    const LiteralExtension four("1, 2, 3, 4");
    // The first round converts the text and the second may be served from the kept value. The
    // destinations start from different contents each time, so a component left unwritten would
    // show.
    for (int reading = 0; reading < 2; ++reading) {
        SCOPED_TRACE(reading);
        Color tint{uint32_t(reading)};
        ASSERT_TRUE(colour.evaluate(nullptr, &tint, R::typeOf<Color>()));
        // The parts 255, 128, 0, 255 go from the lowest byte to the highest: ff, 80, 00, ff, read
        // from the top as ff0080ff.
        EXPECT_EQ(tint.mValue, 0xff0080ffu);
        HashedString hashed{uint32_t(reading)};
        ASSERT_TRUE(name.evaluate(nullptr, &hashed, R::typeOf<HashedString>()));
        EXPECT_EQ(hashed.mHash, referenceFnv1a("Model"));
        Vector3 point{9.0f + float(reading), 9.0f, 9.0f};
        ASSERT_TRUE(pair.evaluate(nullptr, &point, R::typeOf<Vector3>()));
        EXPECT_EQ(point.x, 1.0f);
        EXPECT_EQ(point.y, 2.0f);
        // The third component was 9 before the call, so 0 shows that it was written.
        EXPECT_EQ(point.z, 0.0f);
        Vector2 flat{9.0f, 9.0f + float(reading)};
        // The same literal has just been read as a Vector3 and is read as one again in the next
        // round, so a value kept for one type must not be given out for the other.
        ASSERT_TRUE(pair.evaluate(nullptr, &flat, R::typeOf<Vector2>()));
        EXPECT_EQ(flat.x, 1.0f);
        EXPECT_EQ(flat.y, 2.0f);
        Vector4 wide{};
        ASSERT_TRUE(four.evaluate(nullptr, &wide, R::typeOf<Vector4>()));
        EXPECT_EQ(wide.w, 4.0f);
    }
    // The literal already holds (1, 2, 0) from the built-in converter. The new one gives (1, 0,
    // 0), so y tells whether the old value was used.
    UIMLTypeRegistry::get().registerConverter(R::typeOf<String>(), R::typeOf<Vector3>(), &writeUnitX);
    Vector3 point{};
    ASSERT_TRUE(pair.evaluate(nullptr, &point, R::typeOf<Vector3>()));
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_EQ(point.y, 0.0f);
}

// What a member reader takes without converting: the kept value only of
// the type and size last converted, only when that reading took the whole
// text, and only while the converter table stands as it was then.
bool writeNine(const R::ITypeInfo*, const void*, const R::ITypeInfo*, void* target)
{
    *static_cast<int32_t*>(target) = 9;
    return true;
}

TEST(KeptLiterals, KeptWholeReadingsAreHandedOutOnlyForTheirTypeAndTable)
{
    registerUIMLCoreTypes();
    const RestoreCoreTypes restore;
    // Null means that nothing kept may be handed out as an int, and the caller has to convert.
    const auto keptInt = [](const LiteralExtension& literal) -> const int32_t* {
        return static_cast<const int32_t*>(literal.keptWholeBytes(R::typeOf<int32_t>(), sizeof(int32_t)));
    };
    const LiteralExtension seven("7");
    EXPECT_EQ(keptInt(seven), nullptr) << "nothing converted yet";
    EXPECT_EQ(seven.keptWholeWide(), nullptr);
    int32_t number = 0;
    // Unlike evaluate on "12x" further down, this reading takes the entire text, so its value may
    // be handed out afterwards.
    ASSERT_TRUE(seven.evaluateWhole(nullptr, &number, R::typeOf<int32_t>()));
    ASSERT_NE(keptInt(seven), nullptr);
    EXPECT_EQ(*keptInt(seven), 7);
    // float and int32_t both have four bytes, so the size alone could not tell them apart; the
    // type has to match too.
    EXPECT_EQ(seven.keptWholeBytes(R::typeOf<float>(), sizeof(float)), nullptr) << "another type of the same size";
    EXPECT_EQ(seven.keptWholeBytes(R::typeOf<int32_t>(), 2), nullptr) << "another size";
    EXPECT_EQ(seven.keptWholeBytes(nullptr, sizeof(int32_t)), nullptr);
    EXPECT_EQ(seven.keptWholeWide(), nullptr);

    // A wide reading replaces the kept one.
    WString wide;
    ASSERT_TRUE(seven.evaluateWhole(nullptr, &wide, R::typeOf<WString>()));
    ASSERT_NE(seven.keptWholeWide(), nullptr);
    EXPECT_EQ(seven.keptWholeWide()->str(), "7");
    // One literal keeps one reading: after the wide text the int from before is gone.
    EXPECT_EQ(keptInt(seven), nullptr);

    // Read, but not whole: evaluate keeps it, a member reader may not take it.
    const LiteralExtension partial("12x");
    int32_t twelve = 0;
    // Returns true with 12 although the x is left over, so success alone does not make a reading
    // whole.
    ASSERT_TRUE(partial.evaluate(nullptr, &twelve, R::typeOf<int32_t>()));
    EXPECT_EQ(twelve, 12);
    EXPECT_EQ(keptInt(partial), nullptr);

    // A converter entered later: nothing kept from before is handed out, and
    // the next conversion asks the new one.
    const LiteralExtension eight("8");
    ASSERT_TRUE(eight.evaluateWhole(nullptr, &number, R::typeOf<int32_t>()));
    ASSERT_NE(keptInt(eight), nullptr);
    UIMLTypeRegistry::get().registerConverter(R::typeOf<String>(), R::typeOf<int32_t>(), &writeNine);
    // The literal was not touched in between; changing the converter table is enough to make its
    // kept value invalid.
    EXPECT_EQ(keptInt(eight), nullptr);
    ASSERT_TRUE(eight.evaluateWhole(nullptr, &number, R::typeOf<int32_t>()));
    EXPECT_EQ(number, 9);
    ASSERT_NE(keptInt(eight), nullptr);
    // The value kept now comes from the new converter, so a reading made after the change is
    // handed out again.
    EXPECT_EQ(*keptInt(eight), 9);
}

// A page element with plain members of the three kinds whose readers may
// refuse a text.
struct Sized : public BaseElement {
    using R::RTTIObject::getTypeInfo;
    // Declared here and defined below the descriptor, because it returns that descriptor's
    // address.
    const R::ITypeInfo* getTypeInfo() const override;

    // The defaults differ from what the test's texts could set, so a member left alone can be
    // recognised.
    int mWidth = 5;
    Color mTint{0x11223344u};
    Size mSize{7, 8};
};

// Describes the three members to the reflection system under their C++ names. The markup writes
// them as Width, Tint and Size, without the leading m.
void declareSized(R::TypeDescriptor* d)
{
    d->addProperty<int>(elementMemberOffset(&Sized::mWidth), "mWidth");
    d->addProperty<Color>(elementMemberOffset(&Sized::mTint), "mTint");
    d->addProperty<Size>(elementMemberOffset(&Sized::mSize), "mSize");
}

// This object is the type's identity: its address is returned by getTypeInfo and used for
// registration and property lookup. It takes declareSized as a template argument to learn the
// members.
ElementDescriptor<Sized, BaseElement, ElementFactoryKind::Registered, &declareSized> sSizedType("ConverterTests::Sized");
const R::ITypeInfo* Sized::getTypeInfo() const { return &sSizedType; }

// The compiled reader leaves what a refused text reaches as its converter
// does, and the member's text setter says which texts were refused.
TEST(TextSetterPage, ARefusedAttributeIsReportedNotSet)
{
    registerUIMLCoreTypes();
    UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    // The test tag leaves the process registry as the core types were.
    const RestoreCoreTypes restore;
    // Enters the tag under the hash of its name, with the factory that lets the reader create the
    // element. It follows the restore object, so the tag is removed again on every way out of the
    // test.
    registry.registerElement(Kiv::Base::hashFnv1a("ConverterTestsSized"), &sSizedType, &createElement<Sized>, nullptr,
                             nullptr);
    std::string bytes, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml("<ConverterTestsSized Width=\"12px\" Tint=\"nocolour\" Size=\"-1,5\"/>",
                                          bytes, error))
        << error;
    UIMLBinaryDataLoader reader;
    std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // The cast fails on a null root too, so one check covers both a failed read and a wrong
    // element type.
    auto* page = dynamic_cast<Sized*>(root.get());
    ASSERT_NE(page, nullptr);
    // One element shows three outcomes: "12px" is taken as 12, the unknown colour is refused yet
    // leaves white behind, and the negative size is refused and leaves 7 and 8.
    EXPECT_EQ(page->mWidth, 12);
    EXPECT_EQ(page->mTint.mValue, 0xffffffffu) << "an unknown colour name reads as white";
    EXPECT_EQ(page->mSize.mWidth, 7.0f);
    EXPECT_EQ(page->mSize.mHeight, 8.0f);

    // The same three texts as in the markup, now given to the setters directly to see the answer
    // that the members alone do not show.
    const struct {
        const char* mpMember;
        const char* mpText;
        bool mbSet;
    } attributes[] = {{"mWidth", "12px", true}, {"mTint", "nocolour", false}, {"mSize", "-1,5", false}};
    for (const auto& attribute : attributes) {
        SCOPED_TRACE(attribute.mpMember);
        // Looked up by the name given in declareSized, with its leading m.
        const R::PropertyAccessor* member = sSizedType.findProperty(attribute.mpMember);
        ASSERT_NE(member, nullptr);
        const ConverterEntry* entry = registry.findConverter(R::typeOf<String>(), member->getType());
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->mpSetFromText, nullptr);
        // A new element for each row, so that no earlier setter has touched it.
        Sized fresh;
        EXPECT_EQ(entry->mpSetFromText(&fresh, *member, String(attribute.mpText)), attribute.mbSet);
    }
}

} // namespace
