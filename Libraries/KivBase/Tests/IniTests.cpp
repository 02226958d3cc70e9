/*
 * Tests reading, checking and writing INI files through IniFile, and the IniSettings wrappers that
 * take the path first. Each test writes exact bytes to a file in its own temporary folder, calls
 * the functions with its path, and compares returned values or the whole file afterwards. Write
 * tests also compare inode numbers: an unchanged inode means the file was left alone or
 * overwritten in place, a new one means a temporary file was renamed over it. Failure tests put
 * folders in the way or swap in a failing sync, then check that the old contents survive.
 */
#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Ini/IniFile.h"
#include "KivBase/Ini/IniSettings.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace Kiv::Base;
using Kiv::Testing::TempDir;
using namespace std::string_literals;

namespace {

class IniFixture : public testing::Test {
protected:
    // A failed assertion here returns from this helper only; the calling test is marked failed but
    // goes on running.
    void write(const std::string& bytes) { ASSERT_TRUE(mDir.write("User.ini", bytes)); }
    std::string contents() const { return mDir.read("User.ini"); }
    const char* path() const { return mPath.c_str(); }
    bool exists(const std::string& name) const
    {
        struct stat info;
        return stat(mDir.file(name).c_str(), &info) == 0;
    }
    // Returns 0 when the file cannot be examined, so a test that expects equal inodes should start
    // from an existing file.
    ino_t inode() const
    {
        struct stat info;
        return stat(mPath.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    // Reads a string and also checks that the returned length is that of the text in the buffer,
    // without the terminating zero. The buffer holds 255 characters, so longer values need a
    // direct call to getString.
    std::string get(const char* section, const char* key, const char* defaultValue = "<default>")
    {
        char buffer[256];
        const uint32_t length = IniFile::getString(section, key, defaultValue, buffer, sizeof buffer, path());
        EXPECT_EQ(length, std::strlen(buffer));
        return buffer;
    }

    TempDir mDir;
    // Built from mDir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string mPath = mDir.file("User.ini");
};

class IniRead : public IniFixture {};
class IniWrite : public IniFixture {};

} // namespace

// --- Reading -------------------------------------------------------------------

TEST_F(IniRead, ValueWithCommentAnyCase)
{
    write("[Audio]\nvolume = 0.5 ; comment\n");
    // Section and key names match in any letter case. The value ends before the comment, and the
    // blank between them is dropped too.
    for (const char* section : {"Audio", "AUDIO", "audio"}) {
        for (const char* key : {"volume", "Volume", "VOLUME"}) {
            EXPECT_FLOAT_EQ(IniFile::getFloat(section, key, 9.0f, path()), 0.5f) << section << key;
            EXPECT_EQ(get(section, key), "0.5") << section << key;
        }
    }
}

TEST_F(IniRead, Numbers)
{
    write("[N]\nhex=0x1F\nupper=0X10\nmixed=12abc\nneg=-7\nempty=\nword=abc\nf=2.5e1\n");
    EXPECT_EQ(IniFile::getLong("N", "hex", -1, path()), 31);
    EXPECT_EQ(IniFile::getLong("N", "upper", -1, path()), 16);
    EXPECT_EQ(IniFile::getLong("N", "mixed", -1, path()), 12);
    EXPECT_EQ(IniFile::getLong("N", "neg", -1, path()), -7);
    // An empty value counts as absent and gives the default, while a value with no leading digits,
    // as in the next check, is read as 0.
    EXPECT_EQ(IniFile::getLong("N", "empty", -1, path()), -1);
    EXPECT_EQ(IniFile::getLong("N", "word", -1, path()), 0);
    EXPECT_EQ(IniFile::getLong("N", "missing", -1, path()), -1);
    EXPECT_EQ(IniFile::getLong("Other", "hex", 5, path()), 5);
    EXPECT_FLOAT_EQ(IniFile::getFloat("N", "f", 0.0f, path()), 25.0f);
    EXPECT_FLOAT_EQ(IniFile::getFloat("N", "empty", 1.5f, path()), 1.5f);
    EXPECT_EQ(IniFile::getLong("N", "hex", 3, mDir.file("none.ini").c_str()), 3);
}

TEST_F(IniRead, Booleans)
{
    write("[B]\na=yes\nb=True\nc=1\nd=no\ne=false\nf=0\ng=maybe\nh=\ni=Y\nj=N\n");
    struct Case {
        const char* key;
        int value; // 1 true, 0 false, -1 the default
    };
    const Case cases[] = {{"a", 1},  {"b", 1},  {"c", 1},  {"d", 0},  {"e", 0},      {"f", 0},
                          {"g", -1}, {"h", -1}, {"i", 1},  {"j", 0},  {"missing", -1}};
    for (const Case& test : cases) {
        // Each key is read with both defaults; with a single one, a value that was really parsed
        // could not be told from a default that happens to match. The keys "g" and "h" follow the
        // default, as an unknown word and an empty value are neither true nor false.
        for (bool defaultValue : {false, true}) {
            const bool expected = test.value < 0 ? defaultValue : test.value == 1;
            EXPECT_EQ(IniFile::getBool("B", test.key, defaultValue, path()), expected) << test.key << defaultValue;
        }
    }
}

TEST_F(IniRead, LineGrammar)
{
    write("top = unnamed\n"
          "; a comment = not a key\n"
          "# another: comment\n"
          "no separator here\n"
          "[ Spaced Name ]\n"
          "colon: yes\n"
          "eq=a:b\n"
          "  indented\t=\tvalue\t\r\n"
          "crlf=dos\r\n"
          "hash=x#y\n"
          "[broken\n"
          "after=broken\n"
          "[Last]\n"
          "k=last");
    // A null section and an empty one both mean the keys above the first header.
    EXPECT_EQ(get(nullptr, "top"), "unnamed");
    EXPECT_EQ(get("", "top"), "unnamed");
    EXPECT_EQ(get(nullptr, "; a comment"), "<default>");
    EXPECT_EQ(get("Spaced Name", "colon"), "yes");
    // The first separator on the line splits it, so the colon stays in the value "a:b". In the
    // line "colon: yes" the colon is itself the separator.
    EXPECT_EQ(get("spaced name", "eq"), "a:b");
    EXPECT_EQ(get("Spaced Name", "indented"), "value");
    EXPECT_EQ(get("Spaced Name", "crlf"), "dos");
    // A "#" starts a comment even with no blank before it, so "x#y" is cut to "x".
    EXPECT_EQ(get("Spaced Name", "hash"), "x");
    EXPECT_EQ(get("Spaced Name", "top"), "<default>");
    // A line starting with "[" ends the section even without "]".
    EXPECT_EQ(get("Spaced Name", "after"), "<default>");
    EXPECT_EQ(get("Last", "k"), "last");
    // A null default reads as an empty string.
    EXPECT_EQ(get("Missing", "k", nullptr), "");
}

TEST_F(IniRead, QuotedValues)
{
    write("[Q]\n"
          "plain=a;b\n"
          "quoted=\"a;b\"\n"
          "escaped=\"say \\\"hi\\\" # ok\"  ; trailing comment\n"
          "doubled=\"x\"\"y\"\n"
          "blank=\"ends \"\n"
          "half=\"open\n"
          "empty=\"\"\n");
    EXPECT_EQ(get("Q", "plain"), "a");
    // Inside quotes, ";" and "#" are ordinary characters, and blanks before the closing quote are
    // kept. A quote within the value can be written with a backslash or doubled, as the next two
    // checks show.
    EXPECT_EQ(get("Q", "quoted"), "a;b");
    EXPECT_EQ(get("Q", "escaped"), "say \"hi\" # ok");
    EXPECT_EQ(get("Q", "doubled"), "x\"y");
    EXPECT_EQ(get("Q", "blank"), "ends ");
    // With no closing quote the value is not treated as quoted, so the opening quote stays in the
    // text.
    EXPECT_EQ(get("Q", "half"), "\"open");
    EXPECT_EQ(get("Q", "empty"), "");
}

TEST_F(IniRead, GetStringBuffers)
{
    write("[S]\nk=abcdef\n");
    char buffer[8];
    // Size 4 leaves room for three characters and the terminating zero, and the return value
    // counts what was stored, not the full length of 6. Defaults are cut in the same way.
    EXPECT_EQ(IniFile::getString("S", "k", "d", buffer, 4, path()), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(IniFile::getString("S", "x", "defaults", buffer, 4, path()), 3u);
    EXPECT_STREQ(buffer, "def");
    EXPECT_EQ(IniFile::getString("S", "k", "d", buffer, 1, path()), 0u);
    EXPECT_STREQ(buffer, "");

    // Seven letters and the terminating zero fill all 8 bytes. A null key, a null buffer or a size
    // of zero or less returns 0 and leaves the buffer as it was.
    std::memcpy(buffer, "untouch", 8);
    EXPECT_EQ(IniFile::getString("S", nullptr, "d", buffer, 8, path()), 0u);
    EXPECT_EQ(IniFile::getString("S", "k", "d", buffer, 0, path()), 0u);
    EXPECT_EQ(IniFile::getString("S", "k", "d", buffer, -5, path()), 0u);
    EXPECT_EQ(IniFile::getString("S", "k", "d", nullptr, 8, path()), 0u);
    EXPECT_STREQ(buffer, "untouch");
}

TEST_F(IniRead, Sections)
{
    write("x=1\n[First]\n a=1\n  [ Second ]\n[broken\n[Third]x\n");
    char buffer[16];
    // Only named headers are counted, from 0. The key above the first header adds no section,
    // "[broken" is passed over for want of its bracket, and "[Third]x" counts because text after
    // the bracket is ignored.
    const std::pair<int32_t, const char*> cases[] = {{0, "First"}, {1, "Second"}, {2, "Third"}, {3, ""}};
    for (const auto& [index, name] : cases) {
        EXPECT_EQ(IniFile::getSection(index, buffer, sizeof buffer, path()), std::strlen(name));
        EXPECT_STREQ(buffer, name);
    }
    EXPECT_EQ(IniFile::getSection(1, buffer, 4, path()), 3u);
    EXPECT_STREQ(buffer, "Sec");

    std::memcpy(buffer, "untouched", 10);
    // A negative index or a zero size leaves the buffer alone, whereas an index past the last
    // section or a missing file empties it.
    EXPECT_EQ(IniFile::getSection(-1, buffer, sizeof buffer, path()), 0u);
    EXPECT_EQ(IniFile::getSection(0, buffer, 0, path()), 0u);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(IniFile::getSection(0, buffer, sizeof buffer, mDir.file("none.ini").c_str()), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(IniRead, LongLinesComeInPieces)
{
    // A 5,000-byte comment line, then a key: each 4,095-byte piece is a line.
    write("[L]\n;" + std::string(5000, 'c') + "\nk=v\nlong=" + std::string(5000, 'v') + "\n");
    // The comment line is 5001 bytes long, so its second piece is 906 letters without a separator,
    // which is not taken for a key.
    EXPECT_EQ(get("L", "k"), "v");
    char buffer[8192];
    // The first piece includes the five bytes of "long=", which leaves 4090 bytes of value. The
    // other 910 bytes come as a separate piece and are not joined on.
    EXPECT_EQ(IniFile::getString("L", "long", "", buffer, sizeof buffer, path()), 4095u - 5u);
}

TEST_F(IniRead, MalformedInputIsHarmless)
{
    std::string junk("[A]\n=no key\n\x01\x02=\x03\n[]\n=\n");
    junk += "k\0ey=zero\n"s;
    junk += "[B\n]\n\"\"\"=\"\"\"\nk=\"\\\n";
    junk += std::string(300, '\xFF');
    write(junk);
    // A line with nothing before its separator can be read back with an empty key.
    EXPECT_EQ(get("A", ""), "no key");
    EXPECT_EQ(get("A", "k"), "<default>");
    EXPECT_EQ(get("", "k"), "<default>");
    // "[B" has no closing bracket, so it opens no section named B and the key below it cannot be
    // reached under that name.
    EXPECT_EQ(get("B", "k"), "<default>");
    char buffer[8];
    // The results are not compared; the calls only have to return without harm on this input.
    for (int32_t index = 0; index < 4; ++index)
        IniFile::getSection(index, buffer, sizeof buffer, path());
}

// --- Checking ------------------------------------------------------------------

struct CheckCase {
    const char* mpName;
    std::string mText;
    // Only the start of the message is compared, so an entry may give just the line number and the
    // first word.
    const char* mpError; // "" when the file passes
};

TEST_F(IniRead, CheckFindsTheFirstLineTheReadersPassOver)
{
    const CheckCase cases[] = {
        {"empty file", "", ""},
        {"every kind of line", "top = 1\n; note\n  # note\n\n[ S ]\nk: v\ncrlf=dos\r\nlast=no feed", ""},
        {"words without a separator", "[S]\nk=1\nno separator here\n",
         "line 3: neither a section header, a key line (\"key = value\") nor a comment"},
        {"header without its bracket", "k=1\n[broken\n", "line 2: a section header without \"]\""},
        {"separator without a key", "[S]\n = 5\n", "line 2: a key line without a key"},
        // The second piece of an overlong comment is no line of its own.
        {"overlong comment", ";" + std::string(5000, 'c') + "\nk=v\nbad\n", "line 3: neither"},
        {"zero byte inside a line", "a=1\0x\nb=2\nbad\n"s, "line 3: neither"},
    };
    for (const CheckCase& entry : cases) {
        write(entry.mText);
        // The preset text shows that a passing check clears the error instead of leaving an old
        // one behind.
        std::string error = "stale";
        const bool passed = IniFile::checkFile(path(), error);
        EXPECT_EQ(passed, *entry.mpError == '\0') << entry.mpName;
        if (*entry.mpError)
            EXPECT_EQ(error.rfind(entry.mpError, 0), 0u) << entry.mpName << ": " << error;
        else
            EXPECT_EQ(error, "") << entry.mpName;
    }
}

TEST_F(IniRead, CheckRefusesWhatCannotBeRead)
{
    std::string error;
    EXPECT_FALSE(IniFile::checkFile(mDir.file("Missing.ini").c_str(), error));
    // The second half is the system's text for the error number, so the open failure itself has to
    // be what is reported.
    EXPECT_EQ(error, "cannot be read: No such file or directory");
    EXPECT_FALSE(IniFile::checkFile(nullptr, error));
    EXPECT_FALSE(IniFile::checkFile("", error));
    // A folder opens as a stream; its first read fails.
    ASSERT_EQ(mkdir(path(), 0700), 0);
    EXPECT_FALSE(IniFile::checkFile(path(), error));
    EXPECT_EQ(error, "cannot be read: Is a directory");
}

// --- Writing -------------------------------------------------------------------

TEST_F(IniWrite, SameValueLeavesTheFileAlone)
{
    write("volume=0.5\n");
    const ino_t before = inode();
    // Writing the value already present succeeds without replacing the file.
    EXPECT_TRUE(IniFile::putString(nullptr, "volume", "0.5", path()));
    EXPECT_EQ(contents(), "volume=0.5\n");
    EXPECT_EQ(inode(), before);
}

TEST_F(IniWrite, SameLengthOverwritesInPlace)
{
    write("[A]\nvolume=0.5\nother=1\n");
    const ino_t before = inode();
    EXPECT_TRUE(IniFile::putString("A", "volume", "0.7", path()));
    EXPECT_EQ(contents(), "[A]\nvolume=0.7\nother=1\n");
    EXPECT_EQ(inode(), before);
    // The last line without a line feed gains one in place.
    write("volume=0.55");
    // The old line is 11 bytes without a line feed, and "volume=0.7" with one is also 11, so the
    // new line fits exactly and no byte has to move.
    EXPECT_TRUE(IniFile::putString(nullptr, "volume", "0.7", path()));
    EXPECT_EQ(contents(), "volume=0.7\n");
}

TEST_F(IniWrite, OtherLengthRewritesThroughTheTemporaryFile)
{
    write("; settings\nvolume=0.5\n\n[B]\nx=1\n");
    const ino_t before = inode();
    EXPECT_TRUE(IniFile::putString("", "volume", "0.75", path()));
    EXPECT_EQ(contents(), "; settings\nvolume=0.75\n\n[B]\nx=1\n");
    // The new value makes the line one byte longer, so the rest of the file must shift. The new
    // contents go to another file, which exists beside the old one until it takes its name, hence
    // the new inode.
    EXPECT_NE(inode(), before);
    // The temporary name is the path with its last character replaced by "~"; after the rename
    // nothing is left under it.
    EXPECT_FALSE(exists("User.in~"));
}

TEST_F(IniWrite, NewKeysAndSections)
{
    write("[A]\nx=1");
    // The last line has no line feed, so one must be added first, or the new header would run on
    // from "x=1".
    EXPECT_TRUE(IniFile::putString("B", "y", "2", path()));
    EXPECT_EQ(contents(), "[A]\nx=1\n[B]\ny=2\n");

    // A new key goes to the end of its section, before the next header.
    write("[A]\nx=1\n\n[B]\nz=3\n");
    EXPECT_TRUE(IniFile::putString("A", "y", "2", path()));
    // The blank line belongs to section A, so the new key lands after it and directly above the
    // next header.
    EXPECT_EQ(contents(), "[A]\nx=1\n\ny=2\n[B]\nz=3\n");

    write("top=1\n[A]\nx=1\n");
    EXPECT_TRUE(IniFile::putString(nullptr, "second", "2", path()));
    // The unnamed section ends at the first header. Appending at the end of the file would have
    // put the key into A.
    EXPECT_EQ(contents(), "top=1\nsecond=2\n[A]\nx=1\n");

    write("[A]\nx=1");
    EXPECT_TRUE(IniFile::putString("A", "y", "2", path()));
    EXPECT_EQ(contents(), "[A]\nx=1\ny=2\n");

    write("");
    EXPECT_TRUE(IniFile::putString("S", "k", "v", path()));
    EXPECT_EQ(contents(), "[S]\nk=v\n");
}

TEST_F(IniWrite, MissingFileIsCreated)
{
    EXPECT_TRUE(IniFile::putString("Audio", "volume", "0.5", path()));
    EXPECT_EQ(contents(), "[Audio]\nvolume=0.5\n");

    const std::string bare = mDir.file("Bare.ini");
    // Keys of the unnamed section are written without a header line.
    EXPECT_TRUE(IniFile::putString(nullptr, "k", "v", bare.c_str()));
    EXPECT_EQ(mDir.read("Bare.ini"), "k=v\n");

    const std::string never = mDir.file("Never.ini");
    // Deleting from a file that does not exist succeeds, since there is nothing to remove, and
    // must not create the file.
    EXPECT_TRUE(IniFile::putString("S", "k", nullptr, never.c_str()));
    EXPECT_TRUE(IniFile::putString("S", nullptr, nullptr, never.c_str()));
    EXPECT_FALSE(exists("Never.ini"));

    Kiv::Testing::LogCapture log;
    // The file is created when missing, but its folders are not.
    EXPECT_FALSE(IniFile::putString("S", "k", "v", mDir.file("no/such/folder.ini").c_str()));
    EXPECT_TRUE(log.contains("cannot create"));
    EXPECT_FALSE(IniFile::putString("S", "k", "v", nullptr));
}

TEST_F(IniWrite, ValuesRoundTrip)
{
    const char* values[] = {"a;b", "x ", "tab\t", "say \"hi\"", "#hash", "", "plain", "a\\b", "quote\"", "\xC3\xA9t\xC3\xA9"};
    // The same key is written again each time, so every value replaces the one before it. The list
    // mixes values that would be cut or trimmed if written bare, such as "a;b", with ones that
    // need no quotes.
    for (const char* value : values) {
        EXPECT_TRUE(IniFile::putString("V", "k", value, path())) << value;
        EXPECT_EQ(get("V", "k"), value) << value;
    }
    IniFile::putString("V", "k", "a;b", path());
    // Without the quotes, the value would be read back as "a".
    EXPECT_EQ(contents(), "[V]\nk=\"a;b\"\n");
    IniFile::putString("V", "k", "x ", path());
    EXPECT_EQ(contents(), "[V]\nk=\"x \"\n");
    IniFile::putString("V", "k", "say \"hi\"", path());
    EXPECT_EQ(contents(), "[V]\nk=\"say \\\"hi\\\"\"\n");
}

TEST_F(IniWrite, Deleting)
{
    write("[A]\na=1\nb=2\n[B]\nc=3\n");
    const ino_t before = inode();
    // A null value deletes the key. When the key or its section is absent the call still succeeds,
    // and the file is not replaced.
    EXPECT_TRUE(IniFile::putString("A", "missing", nullptr, path()));
    EXPECT_TRUE(IniFile::putString("Nowhere", "a", nullptr, path()));
    EXPECT_EQ(contents(), "[A]\na=1\nb=2\n[B]\nc=3\n");
    EXPECT_EQ(inode(), before);

    // Deleting ignores letter case as reading does, so section "a" and key "A" match "[A]" and
    // "a=1".
    EXPECT_TRUE(IniFile::putString("a", "A", nullptr, path()));
    EXPECT_EQ(contents(), "[A]\nb=2\n[B]\nc=3\n");

    write("top=0\n[A]\na=1\n; note\n\n[B]\nb=2\n[C]\nc=3\n");
    // A null key deletes the whole section, from its header up to the next one. The comment and
    // blank line above "[B]" belong to A and stay.
    EXPECT_TRUE(IniFile::putString("B", nullptr, nullptr, path()));
    EXPECT_EQ(contents(), "top=0\n[A]\na=1\n; note\n\n[C]\nc=3\n");
    // With a null key the value plays no part; the section is deleted all the same.
    EXPECT_TRUE(IniFile::putString("C", nullptr, "ignored", path()));
    EXPECT_EQ(contents(), "top=0\n[A]\na=1\n; note\n\n");
    // With both names null only the keys above the first header go, and the named sections remain.
    EXPECT_TRUE(IniFile::putString(nullptr, nullptr, nullptr, path()));
    EXPECT_EQ(contents(), "[A]\na=1\n; note\n\n");
    EXPECT_FALSE(exists("User.in~"));
}

TEST_F(IniWrite, KeptBytesAreCopiedExactly)
{
    const std::string original = "[A]\r\nodd\0line\r\n; comment\nk=1\n[B]\n"s + std::string(5000, 'z') + "\n";
    write(original);
    // The longer value forces a full rewrite, so every other byte passes through the copy: CRLF
    // endings, a zero byte within a line, and a line longer than one 4,095-byte read.
    EXPECT_TRUE(IniFile::putString("A", "k", "22", path()));
    std::string expected = original;
    expected.replace(expected.find("k=1"), 3, "k=22");
    EXPECT_EQ(contents(), expected);

    // A zero byte before the key does not throw the in-place offset off.
    write("a\0b=x\nk=1\n"s);
    // The line "k=1" starts at offset 6. Measuring the line before it as a C string would stop at
    // the zero byte after one character and place the write too early.
    EXPECT_TRUE(IniFile::putString(nullptr, "k", "2", path()));
    EXPECT_EQ(contents(), "a\0b=x\nk=2\n"s);
}

TEST_F(IniWrite, FolderInTheWayFailsAndKeepsTheFile)
{
    write("volume=0.5\n");
    // A folder already holds the temporary name, so the longer value below cannot be written out.
    ASSERT_EQ(mkdir(mDir.file("User.in~").c_str(), 0700), 0);
    Kiv::Testing::LogCapture log;
    EXPECT_FALSE(IniFile::putString(nullptr, "volume", "0.75", path()));
    EXPECT_EQ(contents(), "volume=0.5\n");
    EXPECT_GT(log.count(), 0u);
    // An in-place write needs no temporary file.
    EXPECT_TRUE(IniFile::putString(nullptr, "volume", "0.7", path()));
    EXPECT_EQ(contents(), "volume=0.7\n");
}

namespace {

int gSyncs = 0;
// Behaves like a sync call that fails with an input/output error, and counts how often it is
// called.
int failingSync(int)
{
    ++gSyncs;
    errno = EIO;
    return -1;
}

} // namespace

TEST_F(IniWrite, RewriteReachesTheDiskBeforeItReplacesTheSettings)
{
    // A temporary that cannot be synced could be empty after a power loss:
    // it must not take the settings' name.
    write("[Audio]\nvolume=0.5\n");
    const FileOperations& system = fileOperations();
    // Only the sync step is replaced; opening, writing and renaming are still the real ones, so a
    // temporary file really is created. The entries are positional and must follow the order of
    // the structure's members.
    const FileOperations failing = {system.open, system.write, failingSync, system.rename};
    gSyncs = 0;
    setFileOperations(&failing);
    Kiv::Testing::LogCapture log;
    const bool written = IniFile::putString("Audio", "volume", "0.75", path());
    // The real operations go back before any check runs. The table is a local variable, so leaving
    // it installed would keep a pointer to it after the test ends.
    setFileOperations(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(gSyncs, 1);
    EXPECT_EQ(contents(), "[Audio]\nvolume=0.5\n");
    // The failed attempt also removes its temporary file.
    EXPECT_FALSE(exists("User.in~"));
    EXPECT_GT(log.count(), 0u);

    // The same call succeeds once syncing works, which shows that the failure came from the sync
    // alone.
    EXPECT_TRUE(IniFile::putString("Audio", "volume", "0.75", path()));
    EXPECT_EQ(contents(), "[Audio]\nvolume=0.75\n");
}

TEST_F(IniWrite, NameEndingInTildeIsNotRewritten)
{
    // Its temporary file would be the file itself.
    ASSERT_TRUE(mDir.write("Odd.in~", "k=1\n"));
    const std::string odd = mDir.file("Odd.in~");
    Kiv::Testing::LogCapture log;
    // The longer value needs a rewrite, which is refused here because replacing the last character
    // with "~" gives the same name.
    EXPECT_FALSE(IniFile::putString(nullptr, "k", "22", odd.c_str()));
    EXPECT_EQ(mDir.read("Odd.in~"), "k=1\n");
    EXPECT_TRUE(IniFile::putString(nullptr, "k", "2", odd.c_str())); // in place
    EXPECT_EQ(mDir.read("Odd.in~"), "k=2\n");
}

TEST_F(IniWrite, UnreadableSettingsPathFails)
{
    // The settings path is a folder: it opens but cannot be read or replaced.
    ASSERT_EQ(mkdir(path(), 0700), 0);
    Kiv::Testing::LogCapture log;
    // An unreadable path must not be treated like a missing file, which would be created; the
    // folder has to stay as it is.
    EXPECT_FALSE(IniFile::putString("S", "k", "v", path()));
    EXPECT_FALSE(exists("User.in~"));
    struct stat info;
    ASSERT_EQ(stat(path(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(IniWrite, LineFeedsAreRefused)
{
    write("[A]\nname=x\n");
    Kiv::Testing::LogCapture log;
    // Written as it stands, this value would end its own line and add a section and a key of its
    // own. The same holds for a line feed in a section or key name, so all three are refused.
    EXPECT_FALSE(IniFile::putString("A", "name", "evil\n[Other]\nk=1", path()));
    EXPECT_FALSE(IniFile::putString("A\n", "name", "v", path()));
    EXPECT_FALSE(IniFile::putString("A", "na\nme", "v", path()));
    EXPECT_EQ(contents(), "[A]\nname=x\n");
    // Each refusal is logged once.
    EXPECT_EQ(log.count(), 3u);
}

TEST_F(IniWrite, Numbers)
{
    EXPECT_TRUE(IniFile::putLong("N", "long", -1234567890123LL, path()));
    // The path comes before the value here, unlike in putLong.
    EXPECT_TRUE(IniFile::putFloat("N", "float", path(), 0.5f));
    // A float is written with six decimals, so 0.5 becomes "0.500000" in the file.
    EXPECT_EQ(contents(), "[N]\nlong=-1234567890123\nfloat=0.500000\n");
    EXPECT_EQ(IniFile::getLong("N", "long", 0, path()), -1234567890123LL);
    EXPECT_FLOAT_EQ(IniFile::getFloat("N", "float", 0.0f, path()), 0.5f);
}

// --- Settings wrappers -----------------------------------------------------------

TEST_F(IniWrite, SettingsWrappers)
{
    EXPECT_TRUE(IniSettings::putInt(path(), "S", "int", -1));
    // The largest 32-bit value must be written as 4294967295 and not as -1, and it is read back
    // below through a wider type.
    EXPECT_TRUE(IniSettings::putUnsigned(path(), "S", "unsigned", 0xFFFFFFFFu));
    EXPECT_TRUE(IniSettings::putInt64(path(), "S", "big", INT64_MIN));
    EXPECT_TRUE(IniSettings::putFloat(path(), "S", "f", 1.25f));
    EXPECT_TRUE(IniSettings::putString(String(path()), String("S"), String("s"), String("text")));
    EXPECT_TRUE(IniSettings::putString(path(), "S", "word", "abc"));
    EXPECT_EQ(contents(), "[S]\nint=-1\nunsigned=4294967295\nbig=-9223372036854775808\nf=1.250000\ns=text\nword=abc\n");

    EXPECT_EQ(IniSettings::getLong(path(), "S", "int", 0), -1);
    EXPECT_EQ(IniSettings::getLong(path(), "S", "unsigned", 0), 4294967295LL);
    // The lowest 64-bit value has no positive counterpart, so code that parsed the digits first
    // and negated afterwards could overflow here.
    EXPECT_EQ(IniSettings::getInt64(path(), "S", "big", 0), INT64_MIN);
    EXPECT_EQ(IniSettings::getInt64(path(), "S", "missing", 42), 42);
    // The key exists, so the default 42 is not used; a word without digits reads as 0.
    EXPECT_EQ(IniSettings::getInt64(path(), "S", "word", 42), 0);
    EXPECT_FLOAT_EQ(IniSettings::getFloat(String(path()), String("S"), String("f"), 0.0f), 1.25f);
    EXPECT_TRUE(IniSettings::getBool(path(), "S", "int", false) == false); // "-" is neither
    EXPECT_EQ(IniSettings::getString(path(), "S", "s", "d"), "text");
    EXPECT_EQ(IniSettings::getString(String(path()), String("S"), String("none"), String("d")), "d");
    char buffer[3];
    // Three bytes hold two characters and the terminating zero, so "text" is cut to "te".
    EXPECT_EQ(IniSettings::getStringInto(path(), "S", "s", buffer, sizeof buffer, "d"), 2u);
    EXPECT_STREQ(buffer, "te");
    EXPECT_EQ(IniSettings::getSectionName(path(), 0), "S");
    // Section 1 does not exist, and the string form returns an empty string for it.
    EXPECT_EQ(IniSettings::getSectionName(String(path()), 1), "");
}
