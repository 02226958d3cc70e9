#include "KivBase/Strings/StringUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace Kiv::Base;

namespace {

// A field followed by guard bytes, so writes past the given size show up.
struct GuardedField {
    static constexpr uint32_t kCapacity = 300;
    static constexpr char kFill = '#';
    char bytes[kCapacity + 16];

    GuardedField() { std::memset(bytes, kFill, sizeof(bytes)); }
    void set(const std::string& text) { std::memcpy(bytes, text.c_str(), text.size() + 1); }
    bool untouchedFrom(uint32_t offset) const
    {
        for (uint32_t i = offset; i < sizeof(bytes); ++i)
            if (bytes[i] != kFill)
                return false;
        return true;
    }
};

struct CopyCase {
    const char* name;
    uint32_t size;
    const char* source; // null: no source
    int result;
    const char* text;   // null: field not written at all
};

} // namespace

TEST(BoundedCopy, CopyCases)
{
    const std::string text127(127, 'a');
    const std::string text128(128, 'a');
    const CopyCase cases[] = {
        {"fits", 8, "abc", 0, "abc"},
        {"exactly fills", 4, "abc", 0, "abc"},
        {"one too long", 3, "abc", -2, "ab"},
        {"127 into 128", 128, text127.c_str(), 0, text127.c_str()},
        {"128 into 128", 128, text128.c_str(), -2, text127.c_str()},
        {"empty source", 8, "", 0, ""},
        {"size 1", 1, "abc", -2, ""},
        {"null source empties", 8, nullptr, -1, ""},
        {"size 0 writes nothing", 0, "abc", -1, nullptr},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedField field;
        EXPECT_EQ(strCopy(field.bytes, c.size, c.source), c.result);
        if (c.text) {
            EXPECT_STREQ(field.bytes, c.text);
        }
        EXPECT_TRUE(field.untouchedFrom(c.size == 0 ? 0 : (c.source ? c.size : 1)));
    }
}

TEST(BoundedCopy, CopyZeroFillsTheRestOfTheField)
{
    char field[8];
    std::memset(field, 'x', sizeof(field));
    ASSERT_EQ(strCopy(field, sizeof(field), "ab"), 0);
    for (size_t i = 2; i < sizeof(field); ++i)
        EXPECT_EQ(field[i], '\0') << i;
}

TEST(BoundedCopy, NullDestination)
{
    EXPECT_EQ(strCopy(nullptr, 8, "abc"), -1);
    EXPECT_EQ(strAppend(nullptr, 8, "abc"), -1);
}

namespace {

struct AppendCase {
    const char* name;
    const char* initial;
    uint32_t size;
    const char* source;
    int result;
    const char* text;
};

} // namespace

TEST(BoundedCopy, AppendCases)
{
    const AppendCase cases[] = {
        {"fits", "ab", 8, "cd", 0, "abcd"},
        {"exactly fills", "ab", 5, "cd", 0, "abcd"},
        {"truncated", "abc", 6, "defgh", -2, "abcde"},
        {"into empty", "", 4, "xyz", 0, "xyz"},
        {"text already size-1, non-empty source", "abc", 4, "x", -2, "abc"},
        {"text already size-1, empty source", "abc", 4, "", 0, "abc"},
        {"null source leaves text", "abc", 8, nullptr, -1, "abc"},
        {"size 0", "abc", 0, "x", -1, "abc"},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedField field;
        field.set(c.initial);
        EXPECT_EQ(strAppend(field.bytes, c.size, c.source), c.result);
        EXPECT_STREQ(field.bytes, c.text);
        uint32_t end = std::max<uint32_t>(c.size, static_cast<uint32_t>(std::strlen(c.initial)) + 1);
        EXPECT_TRUE(field.untouchedFrom(end));
    }
}

TEST(BoundedCopy, AppendToAFieldWithoutTerminatorWritesNothing)
{
    char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(strAppend(field, sizeof(field), "x"), -1);
    EXPECT_EQ(std::memcmp(field, "abcd", 4), 0);
}

TEST(StringFormat, BoundedFormatCases)
{
    char buffer[8];
    const char* noFormat = nullptr;

    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(strFormatN(buffer, 0, "%d", 1), -1);
    EXPECT_EQ(buffer[0], 'x');

    EXPECT_EQ(strFormatN(nullptr, 8, "%d", 1), -1);

    EXPECT_EQ(strFormatN(buffer, sizeof(buffer), noFormat, 1), -1);
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(strFormatN(buffer, 4, "%s", "abcdef"), 6);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');

    EXPECT_EQ(strFormatN(buffer, sizeof(buffer), "%d-%s", 42, "z"), 4);
    EXPECT_STREQ(buffer, "42-z");
}

TEST(StringFormat, UnboundedFormat)
{
    char buffer[32];
    EXPECT_EQ(strFormat(buffer, "%s %03d", "id", 7), 6);
    EXPECT_STREQ(buffer, "id 007");
}

TEST(StringFormat, FormatStringProducesTextOfAnyLength)
{
    for (size_t length : {0u, 1u, 1023u, 1024u, 1025u, 5000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'q');
        String out = "old";
        formatString(out, "%s", text.c_str());
        EXPECT_EQ(out, text);
    }
}

TEST(StringFormat, AppendFormatKeepsWhatWasThere)
{
    String out = "head:";
    appendFormat(out, "%d", 12);
    appendFormat(out, "%s", std::string(3000, 'z').c_str());
    EXPECT_EQ(out, "head:12" + std::string(3000, 'z'));

    formatString(out, "%c", 'k');
    EXPECT_EQ(out, "k");
}

TEST(StringFormat, EmptyStringIsEmpty)
{
    EXPECT_TRUE(emptyString.empty());
    EXPECT_EQ(&emptyString, &Kiv::Base::emptyString);
}

namespace {

struct ParseIntCase {
    const char* text;
    int64_t value;
    bool ok;
};

} // namespace

TEST(TextParse, ParseIntCases)
{
    const ParseIntCase cases[] = {
        {"0", 0, true},
        {"-42", -42, true},
        {"+17", 17, true},
        {"12x", 12, false},
        {"12 ", 12, false},
        {"", 0, true},
        {"9223372036854775807", std::numeric_limits<int64_t>::max(), true},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min(), true},
        {"99999999999999999999", std::numeric_limits<int64_t>::max(), false},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min(), false},
    };
    for (const ParseIntCase& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok;
        EXPECT_EQ(parseInt(c.text, ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(TextParse, ParseIntReportsRangeErrorAndClearsOldOnes)
{
    bool ok = false;
    parseInt("99999999999999999999", ok);
    EXPECT_EQ(errno, ERANGE);

    errno = ERANGE;
    EXPECT_EQ(parseInt("5", ok), 5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(errno, 0);
}

TEST(TextParse, StrToIntSaturatesThenKeepsTheLowBits)
{
    const struct {
        const char* mpText;
        int mExpected;
    } cases[] = {
        {"  31abc", 31},
        {"-17", -17},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -2147483647 - 1},
        {"4294967295", -1},
        {"4294967296", 0},
        {"99999999999999999999", -1},
        {"-99999999999999999999", 0},
        {"", 0},
        {"x", 0},
        {nullptr, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mpText ? row.mpText : "null");
        EXPECT_EQ(strToInt(row.mpText), row.mExpected);
    }
}

TEST(TextParse, CLibraryConversions)
{
    EXPECT_EQ(strToInt("  31abc"), 31);
    EXPECT_FLOAT_EQ(strToFloat("2.5e1"), 25.0f);
    int a = 0;
    char word[8] = {};
    EXPECT_EQ(strScan("7 seven", "%d %7s", &a, word), 2);
    EXPECT_EQ(a, 7);
    EXPECT_STREQ(word, "seven");
}

namespace {

struct ColorCase {
    const char* text;
    bool ok;
    Rgba8 colour;
};

} // namespace

TEST(TextParse, ParseColorCases)
{
    const ColorCase cases[] = {
        {"#FF000080", true, {255, 0, 0, 128}},
        {"#ff0000", true, {255, 0, 0, 255}},
        {"#0a1B2c", true, {10, 27, 44, 255}},
        {"#zz00G0", true, {0, 0, 0, 255}},   // non-digits count as 0
        {"300,-5,10", true, {255, 0, 10, 255}},
        {"1,2,3,4", true, {1, 2, 3, 4}},
        {"1,2,3,999", true, {1, 2, 3, 255}},
        {"1,2", false, {0, 0, 0, 255}},
        {"", false, {0, 0, 0, 255}},
        {"#FF00", false, {0, 0, 0, 255}},    // wrong length: decimal scan fails
        {"red", false, {0, 0, 0, 255}},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.text);
        Rgba8 colour{9, 9, 9, 9};
        EXPECT_EQ(parseColor(colour, c.text), c.ok);
        EXPECT_EQ(colour.red, c.colour.red);
        EXPECT_EQ(colour.green, c.colour.green);
        EXPECT_EQ(colour.blue, c.colour.blue);
        EXPECT_EQ(colour.alpha, c.colour.alpha);
    }
}

namespace {

struct MatchCase {
    const char* text;
    const char* pattern;
    bool match;
};

} // namespace

TEST(TextMatch, WildcardCases)
{
    const MatchCase cases[] = {
        {"abc", "a*c", true},
        {"abc", "a?c", true},
        {"abc", "*", true},
        {"ab", "a?c", false},
        {"", "*", true},
        {"", "?", false},
        {"", "", true},
        {"a", "", false},
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"ac", "a*c", true},
        {"abcbc", "a*bc", true},
        {"abcbd", "a*bc", false},
        {"file.bin", "*.bin", true},
        {"file.bink", "*.bin", false},
        {"x/y/z", "x*z", true},
        {"abc", "**?**", true},
        {"abc", "????", false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
        EXPECT_EQ(wildcardMatch(c.text, c.pattern), c.match);
    }
}

// The definition, split by split: a star takes nothing or one more
// character.
bool matchesBySplits(const char* text, const char* pattern)
{
    if (!*pattern)
        return !*text;
    if (*pattern == '*')
        return matchesBySplits(text, pattern + 1) || (*text && matchesBySplits(text + 1, pattern));
    return *text && (*pattern == '?' || *pattern == *text) && matchesBySplits(text + 1, pattern + 1);
}

TEST(TextMatch, WildcardAgreesWithEverySplitAndStaysFastOnManyStars)
{
    // Every text over {a, b} up to 5 long against every pattern over
    // {a, b, ?, *} up to 4 long.
    const auto all = [](const std::string& letters, size_t longest) {
        std::vector<std::string> out{""};
        for (size_t from = 0; out.back().size() < longest;) {
            const size_t to = out.size();
            for (size_t i = from; i < to; ++i)
                for (char c : letters)
                    out.push_back(out[i] + c);
            from = to;
        }
        return out;
    };
    const std::vector<std::string> texts = all("ab", 5);
    const std::vector<std::string> patterns = all("ab?*", 4);
    for (const std::string& pattern : patterns)
        for (const std::string& text : texts)
            ASSERT_EQ(wildcardMatch(text.c_str(), pattern.c_str()), matchesBySplits(text.c_str(), pattern.c_str()))
                << text << " ~ " << pattern;

    // Many stars and a last character that never comes: trying every split
    // would not finish.
    const std::string text(200, 'a');
    std::string pattern;
    for (int i = 0; i < 40; ++i)
        pattern += "*a";
    EXPECT_FALSE(wildcardMatch(text.c_str(), (pattern + "b").c_str()));
    EXPECT_TRUE(wildcardMatch(text.c_str(), (pattern + "*").c_str()));
}

TEST(TextMatch, EndsWithCases)
{
    const struct {
        const char* text;
        const char* suffix;
        bool ignoreCase;
        bool result;
    } cases[] = {
        {"level.xaml", ".xaml", false, true},
        {"level.XAML", ".xaml", false, false},
        {"level.XAML", ".xaml", true, true},
        {"aml", ".xaml", true, false},
        {"abc", "", false, true},
        {"", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.suffix);
        EXPECT_EQ(strEndsWith(c.text, c.suffix, c.ignoreCase), c.result);
    }
}

TEST(TextMatch, CaseMappingTouchesAsciiLettersOnly)
{
    String text = "MiXed 1-\xC3\xA9";
    toLowerInPlace(text);
    EXPECT_EQ(text, "mixed 1-\xC3\xA9");
    toUpperInPlace(text);
    EXPECT_EQ(text, "MIXED 1-\xC3\xA9");
}

TEST(TextMatch, PathJoinCases)
{
    const struct {
        const char* base;
        const char* relative;
        const char* joined;
    } cases[] = {
        {"data/", "/x.bin", "data/x.bin"},
        {"", "x", "./x"},
        {"/", "x", "./x"},
        {"data", "x", "data/x"},
        {"data\\\\/", "\\/sub/x", "data/sub/x"},
        {"/abs/dir", "x", "/abs/dir/x"},
        {"data", "", "data/"},
        {"", "", "./"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.relative);
        EXPECT_EQ(pathJoin(c.base, c.relative), c.joined);
    }
}

TEST(CString, LayerEdgeCases)
{
    EXPECT_TRUE(strIsEmpty(nullptr));
    EXPECT_TRUE(strIsEmpty(""));
    EXPECT_FALSE(strIsEmpty("a"));
    EXPECT_EQ(strCompareN("abcX", "abcY", 3u), 0);
    EXPECT_EQ(strCompareNNoCase("ABCx", "abcy", 3u), 0);
    EXPECT_EQ(strCompareNoCase("Path", "pATH"), 0);

    struct Record {
        char name[16];
    } record;
    Record* same = strCopyRaw(&record, "named");
    EXPECT_EQ(same, &record);
    EXPECT_STREQ(record.name, "named");

    char tokens[] = "a,b,,c";
    std::string seen;
    for (char* token = strTokenize(tokens, ","); token; token = strTokenize(nullptr, ","))
        seen += token;
    EXPECT_EQ(seen, "abc");
}
