// Strings sources: records packed into the table file the game loads (read
// back through the localisation tables), the lines refused with where and
// why, and the shipped English table through the manifest.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/Manifest.h"
#include "Tools/kivdata/StringsSource.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Tools;

namespace {

// Gives each test an initialised localisation system and two helpers that work on one table:
// load() fills "t" and text() reads from it. A test that looks up texts has to call load() first.
class StringsSourceTest : public ::testing::Test {
protected:
    void SetUp() override { Kiv::Base::Localization::init(); }
    void TearDown() override { Kiv::Base::Localization::shutdown(); }

    // Loads the compiled bytes into the table "t"; the record count read.
    uint32_t load(const std::string& bytes)
    {
        // Starts at 0, so a load that fails without setting a count does not return a stray value.
        uint32_t records = 0;
        // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions that
        // return void.
        EXPECT_TRUE(Kiv::Base::Localization::loadTable("t", bytes.data(), uint32_t(bytes.size()), true, &records));
        return records;
    }
    // Takes the hash, not the key, so records written as "#" ids and records written with a name
    // are looked up the same way.
    static std::string text(uint32_t hash) { return Kiv::Base::getLocalizedText(hash, "t").str(); }
};

TEST_F(StringsSourceTest, IdAndOrdinaryRecordsLoadBack)
{
    // Mixes the forms a line may take: a comment, an empty line, a lone "#", a Windows line end,
    // leading blanks, and a last line without a line end.
    const std::string source = "# a comment\n"
                               "\n"
                               "#2D357EE7 Tip: keep moving.\n"
                               "PLAY   Play now\r\n"
                               "  MULTI Two\\nlines,\\ta tab and a \\\\ backslash  \n"
                               "#\n"
                               "#abc Not an id\n"
                               "UNICODE Jouer à nouveau";
    std::string bytes;
    std::string error;
    ASSERT_TRUE(compileStrings(source, "en.strings", bytes, error)) << error;
    // Eight lines, of which the comment, the empty line and the lone "#" make no record.
    EXPECT_EQ(load(bytes), 5u);
    // The eight hex digits are the hash itself and are not hashed again.
    EXPECT_EQ(text(0x2D357EE7u), "Tip: keep moving.");
    EXPECT_EQ(text(Kiv::Base::hashFnv1a("PLAY")), "Play now");
    // Blanks before the key are dropped but the two at the end of the text are kept. The doubled
    // backslashes in the source string reach the compiler as single ones, and it turns them into a
    // line end, a tab and a backslash.
    EXPECT_EQ(text(Kiv::Base::hashFnv1a("MULTI")), "Two\nlines,\ta tab and a \\ backslash  ");
    // A key that is not "#" and eight hex digits is an ordinary key.
    EXPECT_EQ(text(Kiv::Base::hashFnv1a("#abc")), "Not an id");
    EXPECT_EQ(text(Kiv::Base::hashFnv1a("UNICODE")), "Jouer à nouveau");
}

TEST_F(StringsSourceTest, BadLinesAreRefusedWithWhereAndWhy)
{
    // One byte over the limit of 255, as the text below is one over 65535, so an off-by-one in
    // either check would show.
    const std::string longKey(256, 'k');
    const std::string longText(65536, 'x');
    const struct {
        const char* mpName;
        // A std::string, so that the source with a NUL inside keeps its full 11 bytes; a plain C
        // string would end at "A nul". Ids are compared by value, which is why "#0000abcd" repeats
        // "#0000ABCD" although the spelling differs.
        std::string mSource;
        std::string mError;
    } cases[] = {
        {"a key without text", "A fine\nLONELY\n", "s:2: \"LONELY\" has no text"},
        {"a key with blanks only after it", "LONELY   \t\n", "s:1: \"LONELY\" has no text"},
        {"a key listed twice", "A one\nB two\nA three\n", "s:3: \"A\" is listed twice"},
        {"an id listed twice", "#0000ABCD one\n#0000ABCD two\n", "s:2: \"#0000ABCD\" is listed twice"},
        {"an id listed again in lower case", "#0000ABCD one\n#0000abcd two\n", "s:2: \"#0000abcd\" is listed twice"},
        {"an unknown escape", "A bad \\q escape\n", "s:1: unknown escape \"\\q\""},
        {"a lone backslash at the end", "A ends in \\\n", "s:1: the text ends in a lone backslash"},
        {"a key longer than 255 bytes", longKey + " text\n", "s:1: the key is longer than 255 bytes"},
        {"a text longer than 65535 bytes", "A " + longText + "\n", "s:1: the text is longer than 65535 bytes"},
        {"a text that is not UTF-8", "A caf\xe9\n", "s:1: the text is not clean UTF-8"},
        {"an overlong UTF-8 form", "A \xc0\xaf\n", "s:1: the text is not clean UTF-8"},
        {"a UTF-16 surrogate", "A \xed\xa0\x80\n", "s:1: the text is not clean UTF-8"},
        {"a control character", std::string("A bell\x07 here\n"), "s:1: the text is not clean UTF-8"},
        {"a NUL inside the text", std::string("A nul\0here\n", 11), "s:1: the text is not clean UTF-8"},
        {"a key that is not UTF-8", "K\xff text\n", "s:1: the key is not clean UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        // Filled beforehand, so the check for emptiness below proves that a refusal clears the
        // output.
        std::string bytes = "left over";
        std::string error;
        EXPECT_FALSE(compileStrings(c.mSource, "s", bytes, error));
        EXPECT_EQ(error, c.mError);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST_F(StringsSourceTest, AnEmptySourceMakesAnEmptyTable)
{
    // Here the old content must go on success too: a source without records is valid and gives
    // zero bytes, not an error.
    std::string bytes = "left over";
    std::string error;
    ASSERT_TRUE(compileStrings("# nothing\n\n", "s", bytes, error)) << error;
    EXPECT_TRUE(bytes.empty());
}

TEST_F(StringsSourceTest, TheManifestPacksAStringsEntryAndRefusesOptions)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest("strings Localization/english.strings\n", "m", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::Strings);
    std::string bytes;
    // The source text is passed in directly, so the shipped file of that name plays no part in
    // this test.
    ASSERT_TRUE(contentBytes(entries[0], "#923B623F Continue\nQUIT Quit\n", bytes, error)) << error;
    // Loading the bytes shows that the manifest route gives the same table format as
    // compileStrings.
    EXPECT_EQ(load(bytes), 2u);
    EXPECT_EQ(text(0x923B623Fu), "Continue");
    EXPECT_EQ(text(Kiv::Base::hashFnv1a("QUIT")), "Quit");
    // A bad record names the manifest's path and its line.
    EXPECT_FALSE(contentBytes(entries[0], "OK fine\nBAD\n", bytes, error));
    // The first record is good, so the line number 2 shows that counting goes on past accepted
    // lines.
    EXPECT_EQ(error, "Localization/english.strings:2: \"BAD\" has no text");

    entries.clear();
    EXPECT_FALSE(parseManifest("strings Localization/english.strings key=3\n", "m", entries, error));
}

TEST_F(StringsSourceTest, TheShippedEnglishTableHoldsTheStartUpTexts)
{
    std::string source;
    ASSERT_TRUE(readNativeFile(Kiv::Testing::sourcePath("Data/Localization/english.strings"), source));
    std::string bytes;
    std::string error;
    ASSERT_TRUE(compileStrings(source, "english.strings", bytes, error)) << error;
    // The count is ignored, so records can be added to the shipped table without touching this
    // test.
    load(bytes);
    // The failure popup's messages and buttons, the hints and the reminders.
    for (uint32_t id : {0xCC638F66u, 0x1ADA8578u, 0x19E27558u, 0x4DA06FE1u, 0xFFE986CDu, 0x923B623Fu, 0x2D357EE7u,
                        0x2E35807Au, 0x2F35820Du}) {
        SCOPED_TRACE(id);
        // Only asks for some text, which leaves the wording of these entries free to change. The
        // two compared in full below are fixed: changing them in the table means changing them
        // here.
        EXPECT_FALSE(text(id).empty());
    }
    EXPECT_EQ(text(Kiv::Base::hashFnv1a("LOCAL_NOTIFICATIONS_NOTIFICATION_TITLE_0")), "Come back!");
    // The text a match's drop-in and invitation links are shared with.
    EXPECT_EQ(text(0x840027E9u), "Join my run in Solvane!");
    // Five numbered pairs of a title and a message, ten keys in all, from TITLE_0 and MESSAGE_0 to
    // TITLE_4 and MESSAGE_4. A pair with only one half present fails.
    for (int pair = 0; pair < 5; ++pair) {
        SCOPED_TRACE(pair);
        for (const char* kind : {"TITLE", "MESSAGE"}) {
            const std::string key =
                std::string("LOCAL_NOTIFICATIONS_NOTIFICATION_") + kind + "_" + std::to_string(pair);
            // The full key is printed on failure, since the hash alone would not tell which record
            // is absent.
            EXPECT_FALSE(text(Kiv::Base::hashFnv1a(key.c_str())).empty()) << key;
        }
    }
}

} // namespace
