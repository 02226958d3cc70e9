/*
 * Checks a string of 16-bit units: decoding from UTF-8 and wide text, encoding back, formatting,
 * editing, searching and replacing. Decoding is compared with a separate validator and encoder
 * written here, over exhaustive short inputs and over a long text cut or damaged at each byte. A
 * recurring rule is that invalid UTF-8 empties the whole string instead of keeping the valid part.
 * Many tests also pin the capacity, since some operations take exact storage, some grow by
 * doubling and some reuse what is there. Others pass a string to its own methods to check that its
 * units are not overwritten before they are read.
 */
#include "KivBase/Text/WString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using namespace Kiv::Base;

namespace {

std::vector<WUnit> unitsOf(const WString& text)
{
    // Copies by length, so zero units are kept and a string without storage gives an empty vector.
    return std::vector<WUnit>(text.units(), text.units() + text.length());
}

WString fromBytes(const std::string& bytes)
{
    WString text;
    // Passing the byte count lets zero bytes inside the text through, which a terminated string
    // could not carry.
    text.assignUtf8(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return text;
}

// Takes any UTF-8 text despite its name; the replace test passes two- and three-byte characters
// through it.
WString ascii(const char* text)
{
    return WString(text);
}

// UTF-8 per RFC 3629, written independently of the decoder's table: the
// length of the valid sequence at the start of `bytes`, or 0.
size_t referenceSequenceLength(const uint8_t* bytes, size_t count)
{
    // Read without a check, so count must be at least 1; the loop in referenceValid() guarantees
    // that.
    const uint8_t b0 = bytes[0];
    // Testing the index before the byte makes a sequence cut off by the end of the text count as
    // invalid.
    auto inRange = [&](size_t i, uint8_t low, uint8_t high) { return i < count && bytes[i] >= low && bytes[i] <= high; };
    if (b0 < 0x80)
        return 1;
    // C0 and C1 are left out because they could only encode values below 0x80, which fit in one
    // byte.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return inRange(1, 0x80, 0xBF) ? 2 : 0;
    // A second byte below A0 would encode a value under 0x800 in three bytes, which is overlong:
    // E0 80 AF would be 0x2F.
    if (b0 == 0xE0)
        return inRange(1, 0xA0, 0xBF) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF)
        return inRange(1, 0x80, 0xBF) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    // Stopping the second byte at 9F keeps out the surrogates D800 to DFFF.
    if (b0 == 0xED)
        return inRange(1, 0x80, 0x9F) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    // A second byte below 90 would give a value under 0x10000, which needs only three bytes.
    if (b0 == 0xF0)
        return inRange(1, 0x90, 0xBF) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3)
        return inRange(1, 0x80, 0xBF) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    // The limit of 8F ends the range at 0x10FFFF, the highest code point.
    if (b0 == 0xF4)
        return inRange(1, 0x80, 0x8F) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    // Reached by stray continuation bytes, by C0 and C1, and by F5 to FF.
    return 0;
}

// Empty text counts as valid here although it decodes to an empty string, so the tests that
// compare this with isEmpty() use only non-empty texts.
bool referenceValid(const std::string& text)
{
    // Plain char may be signed, and then bytes from 0x80 up would be negative and fail the range
    // checks.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t at = 0; at < text.size();) {
        const size_t length = referenceSequenceLength(bytes + at, text.size() - at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// Puts the bits in groups of six behind a lead byte that gives the length: 0x20AC becomes E2 82
// AC. Surrogates are not refused but encoded like other values, which the round-trip test uses to
// produce invalid input.
std::string encodeReference(uint32_t codePoint)
{
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

} // namespace

// --- Decoding ----------------------------------------------------------------

struct DecodeCase {
    // Also used as the suffix of the test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // A std::string rather than a pointer, so that a case can contain a zero byte.
    std::string bytes;
    std::vector<WUnit> units;
};

// GoogleTest finds this by argument-dependent lookup and then prints the case's name instead of
// its raw bytes.
void PrintTo(const DecodeCase& test, std::ostream* out)
{
    *out << test.name;
}

class WStringDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(WStringDecode, GivesUnits)
{
    const DecodeCase& test = GetParam();
    EXPECT_EQ(unitsOf(fromBytes(test.bytes)), test.units);
}

// Code points above 0xFFFF keep only their low 16 bits, so 0x1F600 becomes the single unit 0xF600
// and not a surrogate pair. One bad sequence anywhere empties the result, even after valid text.
// Some literals are split because a hex escape would swallow a following letter such as "b" as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, WStringDecode,
    testing::Values(DecodeCase{"Ascii", "Hi!", {'H', 'i', '!'}},
                    DecodeCase{"TwoBytes", "\xC3\xA9", {0x00E9}},
                    DecodeCase{"ThreeBytes", "\xE2\x82\xAC", {0x20AC}},
                    DecodeCase{"FourBytesKeepLow16", "\xF0\x9F\x98\x80", {0xF600}},
                    DecodeCase{"Mixed", "a\xC3\xA9\xE2\x82\xAC" "b", {'a', 0xE9, 0x20AC, 'b'}},
                    DecodeCase{"HighestPlane", "\xF4\x8F\xBF\xBF", {0xFFFF}},
                    DecodeCase{"ZeroByteIsCharacter", std::string("a\0b", 3), {'a', 0, 'b'}},
                    DecodeCase{"LeadAlone", "\xC3", {}},
                    DecodeCase{"EncodedSurrogate", "\xED\xA0\x80", {}},
                    DecodeCase{"OverlongNul", "\xC0\x80", {}},
                    DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", {}},
                    DecodeCase{"StrayContinuation", "\x80", {}},
                    DecodeCase{"AboveMaximum", "\xF4\x90\x80\x80", {}},
                    DecodeCase{"LeadF5", "\xF5\x80\x80\x80", {}},
                    DecodeCase{"CutAfterValidText", "abc\xE2\x82", {}},
                    DecodeCase{"InvalidInTheMiddle", "ab\xFF" "cd", {}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(WStringDecoding, MatchesReferenceOnAllShortSequences)
{
    // Every one- and two-byte text, and every three-byte text whose first
    // two bytes are a lead E0..F4 and any byte.
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            // Being non-empty can stand for being valid because valid text of at least one byte
            // gives at least one unit, even for zero bytes.
            ASSERT_EQ(!fromBytes(pair).isEmpty(), referenceValid(pair)) << std::hex << a << " " << b;
        }
    }
    for (uint32_t a = 0xE0; a <= 0xF4; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            // Both ends of the continuation range 80 to BF, the values just outside it, and zero.
            // After a lead from F0 up, three bytes are never enough, so those texts are all
            // invalid.
            for (uint32_t c : {0x00u, 0x7Fu, 0x80u, 0xBFu, 0xC0u}) {
                const std::string text{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                ASSERT_EQ(!fromBytes(text).isEmpty(), referenceValid(text)) << std::hex << a << " " << b << " " << c;
            }
        }
    }
}

TEST(WStringDecoding, EveryCodePointRoundTripsItsLow16Bits)
{
    WString text;
    for (uint32_t codePoint = 1; codePoint <= 0x10FFFF; ++codePoint) {
        const std::string bytes = encodeReference(codePoint);
        // The same string is used throughout, so the surrogate check also shows that the unit from
        // the previous round is gone.
        text.assignUtf8(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (surrogate) {
            ASSERT_TRUE(text.isEmpty()) << std::hex << codePoint;
        } else {
            // One unit even above 0xFFFF: 0x10000 gives a single unit of value 0, not an empty
            // string.
            ASSERT_EQ(text.length(), 1u) << std::hex << codePoint;
            ASSERT_EQ(*text.at(0), static_cast<WUnit>(codePoint)) << std::hex << codePoint;
        }
    }
}

TEST(WStringDecoding, ErrorsAnywhereInLongTextAreFound)
{
    // Mixed text, long enough that validation splits it; every cut and every
    // broken byte is checked against the reference.
    std::string text;
    std::vector<WUnit> units;
    // Covers sequences of one to four bytes. The eight take 17 bytes together, and 40 rounds
    // repeat them five times, for 85 bytes.
    const uint32_t codePoints[] = {'a', 0xE9, 0x20AC, 0x1F600, 'b', 0x7FF, 0xFFFD, ' '};
    for (int i = 0; i < 40; ++i) {
        const uint32_t codePoint = codePoints[i % 8];
        text += encodeReference(codePoint);
        units.push_back(static_cast<WUnit>(codePoint));
    }
    EXPECT_EQ(unitsOf(fromBytes(text)), units);

    // Runs from 1 to one less than the size, so neither half is ever empty.
    for (size_t cut = 1; cut < text.size(); ++cut) {
        const std::string prefix = text.substr(0, cut);
        const WString decoded = fromBytes(prefix);
        ASSERT_EQ(!decoded.isEmpty(), referenceValid(prefix)) << cut;
        const std::string suffix = text.substr(cut);
        ASSERT_EQ(!fromBytes(suffix).isEmpty(), referenceValid(suffix)) << cut;
    }
    for (size_t at = 0; at < text.size(); ++at) {
        std::string broken = text;
        // FF occurs nowhere in UTF-8, so this must fail at each position.
        broken[at] = '\xFF';
        ASSERT_TRUE(fromBytes(broken).isEmpty()) << at;
        // 80 can be valid in place of another continuation byte: C3 A9 turned into C3 80 is still
        // a character. The reference therefore decides.
        broken[at] = '\x80';
        ASSERT_EQ(fromBytes(broken).isEmpty(), !referenceValid(broken)) << at;
    }
}

TEST(WStringDecoding, InvalidTextEmptiesButKeepsStorage)
{
    WString text("hello");
    const uint32_t capacity = text.capacity();
    // A two-byte lead with nothing after it.
    text.assign("\xC3");
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(text.capacity(), capacity);
    text.assign("hello");
    text.assign(nullptr);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(text.capacity(), capacity);
    text.assign("");
    EXPECT_TRUE(text.isEmpty());
}

TEST(WStringDecoding, GrowsToExactLengthOnlyWhenNeeded)
{
    WString text("abcdef");
    EXPECT_EQ(text.capacity(), 6u);
    text.assign("xy");
    EXPECT_EQ(unitsOf(text), (std::vector<WUnit>{'x', 'y'}));
    EXPECT_EQ(text.capacity(), 6u);
    text.assign("0123456789");
    // Growth on assignment is exact, 10 units and not twice the old 6.
    EXPECT_EQ(text.capacity(), 10u);
    EXPECT_EQ(text.str(), "0123456789");
}

// --- Construction and conversion --------------------------------------------

TEST(WStringConstruction, EmptyForms)
{
    const WString none(nullptr);
    EXPECT_TRUE(none.isEmpty());
    // An empty string made from null has no storage at all, unlike one emptied later, which keeps
    // its buffer.
    EXPECT_EQ(none.units(), nullptr);
    EXPECT_TRUE(WString::empty().isEmpty());
    EXPECT_EQ(WString::empty().capacity(), 0u);
    EXPECT_TRUE(emptyWString.isEmpty());
    EXPECT_EQ(emptyWString.units(), nullptr);
}

TEST(WStringConstruction, CopiesTakeExactStorage)
{
    WString source("abcd");
    // Appends a copy of the first unit. The five units no longer fit in four, so the capacity
    // doubles.
    source.insertRange(4, source.at(0), source.at(1)); // capacity now 8
    ASSERT_EQ(source.capacity(), 8u);

    const WString copied(source);
    EXPECT_EQ(copied.capacity(), 5u);
    EXPECT_NE(copied.units(), source.units());
    EXPECT_TRUE(copied.equals(source));

    WString assigned("something longer");
    assigned = source;
    // Assigning a string does not reuse the 16 units held before; the storage is replaced by one
    // of exactly the source's length.
    EXPECT_EQ(assigned.capacity(), 5u);
    EXPECT_EQ(assigned.str(), "abcda");

    WString& alias = assigned;
    assigned = alias; // self-assignment changes nothing
    EXPECT_EQ(assigned.str(), "abcda");

    // Assigning an empty string gives the storage up, whereas clear() keeps it.
    assigned = WString();
    EXPECT_TRUE(assigned.isEmpty());
    EXPECT_EQ(assigned.capacity(), 0u);
    EXPECT_EQ(assigned.units(), nullptr);

    const WString viaCopy = source.copy();
    EXPECT_EQ(viaCopy.capacity(), 5u);
}

TEST(WStringConstruction, FromOtherForms)
{
    EXPECT_EQ(WString::fromStdString(String("\xC3\xA9t\xC3\xA9")).length(), 3u);
    EXPECT_EQ(WString::fromInt(-42).str(), "-42");

    const wchar_t wide[] = {L'a', static_cast<wchar_t>(0x1F600), static_cast<wchar_t>(0x20AC), 0};
    // Each wide character is reduced to its low 16 bits, and the terminating zero is not included.
    EXPECT_EQ(unitsOf(WString::fromWide32(wide)), (std::vector<WUnit>{'a', 0xF600, 0x20AC}));
    EXPECT_TRUE(WString::fromWide32(nullptr).isEmpty());
    EXPECT_TRUE(WString::fromWide32(L"").isEmpty());

    WString into("xyz");
    into.assignWide32(L"q");
    EXPECT_EQ(into.str(), "q");
    into.clear();
    EXPECT_TRUE(into.isEmpty());
    EXPECT_EQ(into.capacity(), 3u);
}

TEST(WStringConstruction, EqualsAndDiffers)
{
    EXPECT_TRUE(ascii("abc").equals(ascii("abc")));
    // The result is only 0 or 1 and says nothing about which string sorts first.
    EXPECT_EQ(ascii("abc").differs(ascii("abc")), 0);
    EXPECT_EQ(ascii("abc").differs(ascii("abd")), 1);
    EXPECT_EQ(ascii("abc").differs(ascii("ab")), 1);
    WString cleared("abc");
    cleared.clear();
    // Capacity plays no part in equality: one string still has storage, the other never had.
    EXPECT_TRUE(cleared.equals(WString()));
}

TEST(WStringEncoding, UnitsToUtf8)
{
    struct Case {
        std::vector<WUnit> units;
        std::string bytes;
    };
    // 0x7FF is the last value that fits in two bytes, and 0x800 the first that needs three.
    const Case cases[] = {
        {{0x41}, "A"},
        {{0xE9}, "\xC3\xA9"},
        {{0x7FF}, "\xDF\xBF"},
        {{0x800}, "\xE0\xA0\x80"},
        {{0xD83D}, "\xED\xA0\xBD"}, // lone surrogates are encoded as they are
        {{0xFFFF}, "\xEF\xBF\xBF"},
    };
    for (const Case& test : cases) {
        std::wstring wide(test.units.begin(), test.units.end());
        const WString text = WString::fromWide32(wide.c_str());
        char buffer[16];
        const uint32_t written = text.toUtf8(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, written), test.bytes);
        // The terminator is written but not counted in the result.
        EXPECT_EQ(buffer[written], '\0');
    }
}

TEST(WStringEncoding, BoundedBufferStopsWithFourBytesLeft)
{
    const wchar_t euros[] = {0x20AC, 0x20AC, 0x20AC, 0};
    const WString text = WString::fromWide32(euros);
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    // The first character takes 3 of the 6 bytes. With only 3 left the loop stops, since it goes
    // on only while more than 4 remain.
    EXPECT_EQ(text.toUtf8(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer), "\xE2\x82\xAC");

    for (int32_t size = 1; size <= 4; ++size) {
        char tiny[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(ascii("abc").toUtf8(tiny, size), 0u) << size;
        EXPECT_EQ(tiny[0], '\0');
    }

    char room[13]; // length * 4 + 1
    // A size of 0 means no limit, so the caller must supply the room: 3 * 4 + 1 = 13 bytes for the
    // worst case, of which 9 are used here.
    EXPECT_EQ(text.toUtf8(room, 0), 9u);
    EXPECT_EQ(room[9], '\0');

    char empty[8] = {'x'};
    EXPECT_EQ(WString().toUtf8(empty, sizeof empty), 0u);
    EXPECT_EQ(empty[0], '\0');
}

TEST(WStringEncoding, LongTextRoundTrips)
{
    std::string source;
    for (int i = 0; i < 3000; ++i)
        source += i % 3 == 0 ? "a" : (i % 3 == 1 ? "\xC3\xA9" : "\xE2\x82\xAC");
    const WString text(source.c_str());
    // The length counts units, while the source has 6000 bytes: 1000 characters each of one, two
    // and three bytes.
    EXPECT_EQ(text.length(), 3000u);
    EXPECT_EQ(text.str(), source);
    String out("old");
    text.toString(out);
    EXPECT_EQ(out, source);
    EXPECT_EQ(WString().str(), "");
}

TEST(WStringFormat, PrintsAndAssigns)
{
    WString text;
    // Returns the number of bytes printed, 4 here, not the 3 units stored, because the last
    // character takes two bytes.
    EXPECT_EQ(text.format("%d %s", 7, "\xC3\xA9"), 4);
    EXPECT_EQ(unitsOf(text), (std::vector<WUnit>{'7', ' ', 0xE9}));

    EXPECT_EQ(text.formatWide(L"%d-%ls", 12, L"ab"), 5);
    EXPECT_EQ(text.str(), "12-ab");
}

TEST(WStringFormat, LongResultsAreCut)
{
    const std::string longText(1100, 'x');
    WString text;
    // The result is the full length before the cut, so a value above 1023 tells the caller that
    // text was lost.
    EXPECT_EQ(text.format("%s", longText.c_str()), 1100);
    EXPECT_EQ(text.length(), 1023u);

    // The cut falls between the two bytes of the last character.
    const std::string cutInside = std::string(1022, 'y') + "\xC3\xA9";
    // Of the 1024 bytes, 1023 are kept and the last of them is a lone C3. That is invalid UTF-8,
    // so the whole string ends up empty.
    EXPECT_EQ(text.format("%s", cutInside.c_str()), 1024);
    EXPECT_TRUE(text.isEmpty());
}

TEST(WStringFormat, WideOverflowLeavesTextUnchanged)
{
    WString text("keep");
    const std::wstring longText(5000, L'w');
    // Unlike format(), which cuts long results, the wide form reports -1 and does not touch the
    // text.
    EXPECT_EQ(text.formatWide(L"%ls", longText.c_str()), -1);
    EXPECT_EQ(text.str(), "keep");
}

// --- Editing -------------------------------------------------------------------

TEST(WStringEdit, AppendGrowsExactly)
{
    WString text("ab");
    text.append(ascii("cde"));
    EXPECT_EQ(text.str(), "abcde");
    EXPECT_EQ(text.capacity(), 5u);
    // Source and target are the same string here, and its storage has to grow while its units are
    // being copied.
    text.append(text);
    EXPECT_EQ(text.str(), "abcdeabcde");
    text.append(WString());
    EXPECT_EQ(text.length(), 10u);

    WString roomy("0123456789");
    roomy.assign("ab");
    // The same with room to spare: four units fit in the ten available, so the capacity does not
    // change.
    roomy.append(roomy);
    EXPECT_EQ(roomy.str(), "abab");
    EXPECT_EQ(roomy.capacity(), 10u);
}

TEST(WStringEdit, InsertRangeGrowsGeometrically)
{
    WString text("ad");
    const WString middle("bc");
    ASSERT_TRUE(text.insertRange(1, middle.at(0), middle.at(2)));
    EXPECT_EQ(text.str(), "abcd");
    EXPECT_EQ(text.capacity(), 4u); // max(2 * 2, 4)
    const WString one("e");
    ASSERT_TRUE(text.insertRange(4, one.at(0), one.at(1)));
    EXPECT_EQ(text.str(), "abcde");
    // Five units exceed the capacity of 4, so the new one is max(2 * 4, 5) = 8.
    EXPECT_EQ(text.capacity(), 8u);

    // A range out of the string itself.
    ASSERT_TRUE(text.insertRange(0, text.at(3), text.at(5)));
    EXPECT_EQ(text.str(), "deabcde");
    // Inserts the whole string into itself after "de"; 14 units exceed the capacity of 8, so this
    // time the storage is also replaced.
    ASSERT_TRUE(text.insertRange(2, text.at(0), text.at(7)));
    EXPECT_EQ(text.str(), "dedeabcdeabcde");

    // Position 15 is past the end of 14 units. A position equal to the length is allowed, as the
    // insert at 4 above shows.
    EXPECT_FALSE(text.insertRange(15, one.at(0), one.at(1)));
    // The range ends before it begins, so it is refused and the text keeps its length.
    EXPECT_FALSE(text.insertRange(0, one.at(1), one.at(0)));
    EXPECT_EQ(text.length(), 14u);
}

TEST(WStringEdit, Substring)
{
    const WString text("abc");
    struct Case {
        uint32_t start;
        uint32_t count;
        const char* expected;
    };
    // Counts are limited to what remains after start. The largest count matters because 1 +
    // 0xFFFFFFFF wraps to 0 in 32 bits, so a plain sum could not be used as the end.
    const Case cases[] = {
        {5, 10, ""}, {1, 10, "bc"}, {0, 3, "abc"}, {1, 1, "b"}, {3, 1, ""}, {1, 0xFFFFFFFFu, "bc"}, {0, 0, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(text.substring(test.start, test.count).str(), test.expected) << test.start << "," << test.count;
    EXPECT_EQ(text.substring(1, 10).capacity(), 2u);
}

TEST(WStringSearch, Find)
{
    const WString text("abcabc");
    struct Case {
        uint32_t start;
        const char* what;
        bool found;
        uint32_t position;
    };
    const Case cases[] = {
        {0, "bc", true, 1}, {2, "bc", true, 4}, {5, "bc", false, 0}, {0, "abcabcd", false, 0},
        {0, "", false, 0},  {6, "a", false, 0}, {0, "abcabc", true, 0}, {0, "cab", true, 2},
    };
    for (const Case& test : cases) {
        // A value that no match can give, so the check below sees whether a failed search left the
        // position alone.
        uint32_t position = 99;
        EXPECT_EQ(text.find(test.start, ascii(test.what), position), test.found) << test.what << "@" << test.start;
        EXPECT_EQ(position, test.found ? test.position : 99u) << test.what;
    }
    uint32_t position = 0;
    EXPECT_FALSE(WString().find(0, ascii("a"), position));
}

TEST(WStringSearch, FindChar)
{
    const WString text("a-b-c");
    int32_t position = 0;
    EXPECT_TRUE(text.findChar(0, '-', position));
    EXPECT_EQ(position, 1);
    EXPECT_TRUE(text.findChar(2, '-', position));
    EXPECT_EQ(position, 3);
    EXPECT_FALSE(text.findChar(4, '-', position));
    // Unlike find(), a failed search does write the position, setting it to -1.
    EXPECT_EQ(position, -1);
    position = 0;
    EXPECT_FALSE(text.findChar(9, 'a', position));
    EXPECT_EQ(position, -1);
}

TEST(WStringSearch, ExtractBetween)
{
    WString inner("untouched");
    uint32_t open = 77;
    uint32_t close = 77;
    ASSERT_TRUE(ascii("a[b]c").extractBetween(0, '[', ']', false, &inner, &open, &close));
    EXPECT_EQ(inner.str(), "b");
    // The positions are those of the two delimiters themselves; the inner text lies strictly
    // between them.
    EXPECT_EQ(open, 1u);
    EXPECT_EQ(close, 3u);

    struct Case {
        const char* text;
        uint32_t start;
        bool escapes;
        bool found;
        const char* inner;
    };
    const Case cases[] = {
        {"a\\[b]c", 0, true, false, ""},      // the only open unit is escaped
        {"a\\[b]c", 0, false, true, "b"},     // ... and counts without escapes
        {"[a\\]b]", 0, true, true, "a\\]b"},  // escaped close unit skipped
        {"[]", 0, false, true, ""},
        {"abc[", 0, false, false, ""},        // open unit is the last unit
        {"a[bc", 0, false, false, ""},        // no close unit
        {"[a][b]", 1, false, true, "b"},      // search from start
        {"[a]", 5, false, false, ""},
        {"", 0, false, false, ""},
    };
    for (const Case& test : cases) {
        // Filled beforehand, so a failed search can be seen to leave both the text and the
        // position as they were.
        WString out("keep");
        uint32_t openAt = 77;
        EXPECT_EQ(ascii(test.text).extractBetween(test.start, '[', ']', test.escapes, &out, &openAt, nullptr), test.found)
            << test.text;
        if (test.found) {
            EXPECT_EQ(out.str(), test.inner) << test.text;
        } else {
            EXPECT_EQ(out.str(), "keep") << test.text;
            EXPECT_EQ(openAt, 77u) << test.text;
        }
    }

    EXPECT_EQ(ascii("x(yz)").extractBetweenCopy(0, '(', ')', false).str(), "yz");
    EXPECT_TRUE(ascii("x(yz").extractBetweenCopy(0, '(', ')', false).isEmpty());
    // The three outputs are optional; with none given, the call only tells whether a pair exists.
    EXPECT_TRUE(ascii("[b]").extractBetween(0, '[', ']', false, nullptr, nullptr, nullptr));

    WString self("a[bc]d");
    // The output is the searched string itself, so the inner units must be read before its old
    // content is replaced.
    ASSERT_TRUE(self.extractBetween(0, '[', ']', false, &self, nullptr, nullptr));
    EXPECT_EQ(self.str(), "bc");
}

TEST(WStringReplace, Replace)
{
    struct Case {
        const char* text;
        bool all;
        uint32_t start;
        const char* what;
        const char* with;
        bool replaced;
        const char* result;
    };
    // The start applies to the search only, and the text before it is kept: "a.b.c" from 2 skips
    // the dot at 1 and gives "a.b::c". The result tells whether anything was replaced, so it is
    // true even when the text ends up empty.
    const Case cases[] = {
        {"aaa", true, 0, "a", "aa", true, "aaaaaa"}, // inserted text is not searched again
        {"xab", true, 0, "ab", "x", true, "xx"},
        {"ab", true, 0, "bc", "x", false, "ab"},
        {"ab", false, 0, "ab", "", true, ""},        // the whole text by nothing
        {"abab", false, 0, "ab", "c", true, "cab"},
        {"abab", false, 1, "ab", "c", true, "abc"},
        {"abab", true, 0, "ab", "", true, ""},
        {"a.b.c", true, 2, ".", "::", true, "a.b::c"},
        {"abc", true, 3, "c", "x", false, "abc"},  // start at the end
        {"abc", true, 0, "", "x", false, "abc"},   // empty pattern
        {"", true, 0, "a", "x", false, ""},
        {"ab", true, 0, "abc", "x", false, "ab"},  // pattern longer than text
        {"abc", false, 0, "bc", "\xC3\xA9\xE2\x82\xAC", true, "a\xC3\xA9\xE2\x82\xAC"},
    };
    for (const Case& test : cases) {
        WString text(test.text);
        const bool replaced = test.all ? text.replaceAll(test.start, ascii(test.what), ascii(test.with))
                                       : text.replaceFirst(test.start, ascii(test.what), ascii(test.with));
        EXPECT_EQ(replaced, test.replaced) << test.text << " " << test.what;
        EXPECT_EQ(text.str(), test.result) << test.text << " " << test.what;
        // A replacement leaves storage of exactly the new length. Empty results are left out of
        // this check.
        if (!text.isEmpty() && test.replaced) {
            EXPECT_EQ(text.capacity(), text.length()) << test.text;
        }
    }
}

TEST(WStringReplace, ArgumentsMayBeTheStringItself)
{
    WString text("ab");
    // The replacement is the text being changed: "b" becomes the old "ab", giving "aab", so the
    // old units must survive until the result is built.
    EXPECT_TRUE(text.replaceAll(0, ascii("b"), text));
    EXPECT_EQ(text.str(), "aab");
    // Now the pattern is the text itself, which matches as a whole at 0.
    EXPECT_TRUE(text.replaceFirst(0, text, ascii("z")));
    EXPECT_EQ(text.str(), "z");
}
