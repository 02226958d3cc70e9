/*
 * Tests how a URL is split into scheme, directory and file name, and how its text is turned into a
 * hashed path. A table of cases drives one parameterized test for Url, covering accepted and
 * refused forms; separate tests cover null input, hashedPath and schemeOf. The two text functions
 * report failure by their result and leave the output alone.
 */
#include "KivVFS/Url.h"
#include "KivVFS/UrlText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using Kiv::VFS::Url;

namespace {

struct UrlCase {
    const char* text;
    bool valid;
    const char* scheme;
    const char* directory;
    const char* fileName;
};

// The last slash splits the path, and the directory keeps it: a/b/c/d.e gives a/b/c/ and d.e. The
// segments . and .. are refused, while ... is an ordinary name. In the invalid rows the last three
// columns are not compared. New rows belong at the end, as the row number is part of the test
// name.
const UrlCase kUrlCases[] = {
    {"build://UI/App.xaml", true, "build", "UI/", "App.xaml"},
    {"build:///x.y", true, "build", "", "x.y"},
    {"build://0E/0EA071485FE63EF633FADB3484FC36E9", true, "build", "0E/", "0EA071485FE63EF633FADB3484FC36E9"},
    {"a://b:c.d", true, "a", "", "b:c.d"},
    {"appdata://User.ini", true, "appdata", "", "User.ini"},
    {"build://a/b/c/d.e", true, "build", "a/b/c/", "d.e"},
    {"build://dir/file", true, "build", "dir/", "file"},
    {"build://a//b.c", true, "build", "a//", "b.c"},
    {"build://a_b-c/d-e_f.g.h", true, "build", "a_b-c/", "d-e_f.g.h"},
    {"build://.../x.y", true, "build", ".../", "x.y"},
    {"build://", false, "", "", ""},
    {"build:///", false, "", "", ""},
    {"build://a.b/c", false, "", "", ""},
    {"build://dir/", false, "", "", ""},
    {"build://dir/file.", false, "", "", ""},
    {"build://dir/.hidden", false, "", "", ""},
    {"my file://x.y", false, "", "", ""},
    {"/abs://x.y", false, "", "", ""},
    {"", false, "", "", ""},
    {"noscheme", false, "", "", ""},
    {"://x.y", false, "", "", ""},
    {"build:/x.y", false, "", "", ""},
    {"build:x.y", false, "", "", ""},
    {"build://x?.y", false, "", "", ""},
    {"build://caf\xc3\xa9.txt", false, "", "", ""},
    {"build://a/../b.c", false, "", "", ""},
    {"build://./a.b", false, "", "", ""},
    {"build://a/./b.c", false, "", "", ""},
    {"build://../x.y", false, "", "", ""},
    {"appdata://../../x.y", false, "", "", ""},
    {"build://a/..", false, "", "", ""},
};

class UrlTable : public testing::TestWithParam<UrlCase> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of UrlCase.
// Without it the raw bytes, pointers included, would be printed.
void PrintTo(const UrlCase& c, std::ostream* out)
{
    *out << '\'' << c.text << '\'';
}

// "3_build___a_b_c": the row number, then the URL with every other character
// as '_' (test names must stay the same from run to run).
std::string caseName(const testing::TestParamInfo<UrlCase>& info)
{
    // The number keeps names unique and non-empty: the empty text in row 18 becomes 18_. The cast
    // below matters for the bytes of the accented letter, since isalnum is undefined for negative
    // values.
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.text; *c; ++c)
        name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
}

} // namespace

TEST_P(UrlTable, Parses)
{
    const UrlCase& expected = GetParam();
    Url url(expected.text);
    ASSERT_EQ(url.valid, expected.valid) << expected.text;
    if (!expected.valid) {
        EXPECT_TRUE(url.text.empty());
        return;
    }
    EXPECT_EQ(url.text, expected.text);
    EXPECT_EQ(url.scheme, expected.scheme);
    EXPECT_EQ(url.directory, expected.directory);
    EXPECT_EQ(url.fileName, expected.fileName);
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlTable, testing::ValuesIn(kUrlCases), caseName);

TEST(Url, NullTextIsEmptyAndInvalid)
{
    // The cast selects the const char* constructor for the null pointer.
    Url url(static_cast<const char*>(nullptr));
    EXPECT_FALSE(url.valid);
    EXPECT_TRUE(url.scheme.empty());
}

TEST(UrlText, HashedPathOfTheDocumentedExample)
{
    std::string out;
    ASSERT_TRUE(Kiv::VFS::hashedPath("build://UI/App.xaml", out));
    EXPECT_EQ(out, "build://0E/0EA071485FE63EF633FADB3484FC36E9");
}

TEST(UrlText, HashedPathKeepsCaseAndLeadingSlashesOfThePath)
{
    std::string plain, upper, slashed;
    ASSERT_TRUE(Kiv::VFS::hashedPath("build://UI/App.xaml", plain));
    ASSERT_TRUE(Kiv::VFS::hashedPath("build://ui/app.xaml", upper));
    // The third slash belongs to the hashed text and changes the result, although Url drops it
    // when parsing.
    ASSERT_TRUE(Kiv::VFS::hashedPath("build:///UI/App.xaml", slashed));
    EXPECT_NE(plain, upper);
    EXPECT_NE(plain, slashed);
    EXPECT_EQ(slashed.compare(0, 8, "build://"), 0);
}

TEST(UrlText, WithoutSeparatorNothingIsWritten)
{
    for (const char* text : {"build:/UI/App.xaml", "UI/App.xaml", "", static_cast<const char*>(nullptr)}) {
        // The marker text shows that a failed call does not clear or partly fill the output.
        std::string out = "untouched";
        EXPECT_FALSE(Kiv::VFS::hashedPath(text, out));
        EXPECT_EQ(out, "untouched");
        EXPECT_FALSE(Kiv::VFS::schemeOf(text, out));
        EXPECT_EQ(out, "untouched");
    }
}

TEST(UrlText, SchemeOfTakesTextBeforeTheFirstSeparator)
{
    std::string out;
    ASSERT_TRUE(Kiv::VFS::schemeOf("appdata://User.ini", out));
    EXPECT_EQ(out, "appdata");
    ASSERT_TRUE(Kiv::VFS::schemeOf("a://b://c", out));
    EXPECT_EQ(out, "a");
}
