/*
 * Builds string tables in memory, loads them raw or as base64 and looks the texts up by hashed
 * key. The helpers carry a test from record bytes through Localization::loadTable to
 * getLocalizedText. The store, its default table and the current language are global state, so
 * fixture tests run between init and shutdown, while the LocalizationStore tests make those calls
 * themselves. The last tests cover the choice of a language from a list of codes and the code and
 * file name of each language.
 */
#include "KivBase/Codec/Base64.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "Testing/LogCapture.h"
#include "Testing/StringsWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace Kiv::Base;

namespace {

std::string record(const std::string& key, const std::string& value)
{
    return Kiv::Testing::stringsRecord(key, value);
}

std::string encoded(const std::string& bytes) { return Kiv::Testing::base64Text(bytes); }

// The size is passed explicitly, so data may hold zero bytes, which record headers and the random
// input need.
bool load(const char* table, const std::string& data, bool isEncoded)
{
    return Localization::loadTable(table, data.data(), static_cast<uint32_t>(data.size()), isEncoded);
}

// Hashes the key as the loader does for ordinary keys. A null table name searches the default
// table, so a test must set that first or name its table.
std::string text(const char* key, const char* table = nullptr)
{
    return getLocalizedText(hashFnv1a(key), table).str();
}

// Each test starts with an empty store and leaves none behind, so a table name such as "t" can be
// reused from test to test.
class LocalizationTable : public testing::Test {
protected:
    void SetUp() override { Localization::init(); }
    void TearDown() override { Localization::shutdown(); }
};

} // namespace

TEST_F(LocalizationTable, EncodedTableLoadsIntoTheDefault)
{
    std::string base64 = encoded(record("MENU_PLAY", "Play") + record("MENU_QUIT", "Quitter \xC3\xA9") + record("", "x"));
    // Line breaks and stray characters in the file are skipped.
    base64.insert(8, "\r\n");
    // Inserted at 3, these two characters split the first group of four base64 digits, so skipping
    // has to work inside a group and not only between groups. They also push the line break from 8
    // to 10.
    base64.insert(3, " !");
    ASSERT_TRUE(load("default", base64, true));
    Localization::setDefaultTable("default");

    EXPECT_EQ(text("MENU_PLAY"), "Play");
    EXPECT_EQ(text("MENU_QUIT"), "Quitter \xC3\xA9");
    EXPECT_EQ(text("MENU_QUIT", "default"), "Quitter \xC3\xA9");
    // Length counts characters, not bytes: the accented letter takes two bytes in UTF-8, so 10
    // bytes give 9.
    EXPECT_EQ(getLocalizedText(hashFnv1a("MENU_QUIT")).length(), 9u);
    EXPECT_EQ(text("MISSING"), "");
    EXPECT_EQ(text("MENU_PLAY", "other"), "");
}

// A key of "#" and exactly eight hexadecimal digits stores its text under
// that number; any other key, however close, under its FNV-1a.
TEST_F(LocalizationTable, IdKeysAreStoredUnderTheirNumber)
{
    struct Case {
        const char* mpKey;
        uint32_t mId;
    };
    // The last five keys each miss the form in one way: a digit short, a letter that is not
    // hexadecimal, a digit too many, no "#", and a sign in place of a digit. The sign matters
    // because common number parsers would accept it.
    const Case cases[] = {
        {"#2D357EE7", 0x2D357EE7u},
        {"#ffe986cd", 0xFFE986CDu},
        {"#00000001", 1u},
        {"#2D357EE", hashFnv1a("#2D357EE")},
        {"#2D357EEG", hashFnv1a("#2D357EEG")},
        {"#2D357EE70", hashFnv1a("#2D357EE70")},
        {"2D357EE71", hashFnv1a("2D357EE71")},
        {"#-2D357EE", hashFnv1a("#-2D357EE")},
    };
    std::string data;
    for (const Case& c : cases)
        data += record(c.mpKey, std::string("text of ") + c.mpKey);
    ASSERT_TRUE(load("ids", data, false));
    for (const Case& c : cases)
        EXPECT_EQ(getLocalizedText(c.mId, "ids").str(), std::string("text of ") + c.mpKey) << c.mpKey;
    // A key stored under its number is not stored under its hash as well.
    EXPECT_EQ(getLocalizedText(hashFnv1a("#2D357EE7"), "ids").str(), "");
}

TEST_F(LocalizationTable, HashZeroGivesTheEmptyText)
{
    // The empty key hashes to 0, and 0 is never looked up.
    ASSERT_TRUE(load("default", record("", "hidden"), false));
    Localization::setDefaultTable("default");
    EXPECT_TRUE(getLocalizedText(0).isEmpty());
    EXPECT_TRUE(getLocalizedText(0, "default").isEmpty());
}

TEST_F(LocalizationTable, NullNameMeansTheDefaultTable)
{
    Localization::setDefaultTable("main");
    // The null name is resolved at load time, so K lands in "main" and stays there. Once "second"
    // is the default, the same lookup finds nothing.
    ASSERT_TRUE(load(nullptr, record("K", "v"), false));
    EXPECT_EQ(text("K", "main"), "v");
    EXPECT_EQ(text("K"), "v");
    Localization::setDefaultTable("second");
    EXPECT_EQ(text("K"), "");
}

TEST_F(LocalizationTable, SecondLoadMergesAndNeverEmpties)
{
    ASSERT_TRUE(load("t", record("A", "first A") + record("B", "first B") + record("C", "first C"), false));
    // The tables come in different encodings, yet merge by key. The value of C ends after the lead
    // byte of a two-byte sequence, and 0xFF never occurs in UTF-8, so both are invalid.
    ASSERT_TRUE(load("t", encoded(record("A", "second A") + record("B", "") + record("C", "bad \xC3") + record("D", "\xFF")),
                     true));
    EXPECT_EQ(text("A", "t"), "second A");
    EXPECT_EQ(text("B", "t"), "first B"); // an empty value keeps the earlier text
    EXPECT_EQ(text("C", "t"), "first C"); // so does an invalid one
    // A new entry with an invalid value is stored empty.
    EXPECT_EQ(text("D", "t"), "");
}

TEST_F(LocalizationTable, TruncatedRecordEndsTheParse)
{
    std::string data = record("A", "alpha") + record("B", "beta");
    // One missing byte at the end of "beta" drops the whole of B, not just its last letter.
    // Records before the cut stay and the load still succeeds.
    data.pop_back();
    ASSERT_TRUE(load("t", data, false));
    EXPECT_EQ(text("A", "t"), "alpha");
    EXPECT_EQ(text("B", "t"), "");

    // A header alone, and a value length pointing far past the end.
    ASSERT_TRUE(load("u", std::string("\x01\xFF", 2), false));
    // A key length of 1 and a value length of 65535 are followed by the key byte alone, so K must
    // not be stored.
    ASSERT_TRUE(load("u", std::string("\x01\xFF\xFFK", 4), false));
    EXPECT_EQ(text("K", "u"), "");
}

TEST_F(LocalizationTable, TheRecordCountTellsAnEmptyParseFromALoad)
{
    const std::string two = record("A", "a") + record("B", "");
    struct Case {
        const char* what;
        std::string data;
        bool encoded;
        bool answer;
        uint32_t records;
    };
    // A record with an empty value still counts, so the whole data gives 2. Without its last byte
    // B is incomplete and only A counts. Input that decodes to nothing is a successful load of 0
    // records, while a size of 0 is a failure.
    const Case cases[] = {
        {"raw", two, false, true, 2},
        {"base64", encoded(two), true, true, 2},
        {"a record cut short", two.substr(0, two.size() - 1), false, true, 1},
        {"no whole record", record("LONGKEY", "text").substr(0, 5), false, true, 0},
        {"base64 of nothing", "====", true, true, 0},
        {"white space only", " \r\n", true, true, 0},
        {"no data", "", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a number no case expects, which shows that the count is written even when the
        // load returns false.
        uint32_t records = 99;
        EXPECT_EQ(Localization::loadTable("count", c.data.data(), uint32_t(c.data.size()), c.encoded, &records),
                  c.answer);
        EXPECT_EQ(records, c.records);
    }
}

TEST_F(LocalizationTable, LongKeysAndValues)
{
    // 255 and 65535 are the largest lengths that fit in one and two bytes, so a length read as
    // signed or cut short would show here.
    const std::string key(255, 'k');
    const std::string value(65535, 'v');
    ASSERT_TRUE(load("t", encoded(record(key, value)), true));
    EXPECT_EQ(getLocalizedText(hashFnv1a(key.c_str()), "t").length(), value.size());
}

TEST_F(LocalizationTable, BadArguments)
{
    // A null pointer is refused even with a size, and a valid pointer is refused with a size of 0.
    EXPECT_FALSE(Localization::loadTable("t", nullptr, 10, true));
    EXPECT_FALSE(Localization::loadTable("t", "abcd", 0, true));
    // Too short to decode anything: still a table, still true.
    EXPECT_TRUE(load("t", "QQ", true));
}

TEST_F(LocalizationTable, CorruptDataNeverCrashes)
{
    // A fixed seed makes each run feed the same bytes, so a crash can be repeated.
    uint32_t state = 12345;
    auto nextByte = [&state] {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so the byte is taken from
        // bit 16 upwards.
        return static_cast<char>(state >> 16);
    };
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 1 to 600 in mixed order: round 100 gives 700 % 600 + 1 = 101. Even rounds
        // go through the base64 decoder and odd ones straight to the record parser, all into one
        // table.
        std::string data(static_cast<size_t>(round) * 7 % 600 + 1, '\0');
        for (char& byte : data)
            byte = nextByte();
        EXPECT_TRUE(load("fuzz", data, round % 2 == 0));
    }
    // Lookups after garbage still answer.
    getLocalizedText(hashFnv1a("anything"), "fuzz");
}

// Needs to start with no store, so it does not use the fixture. It then walks through init,
// shutdown, a second init and an init on top of a live store, checking that no text outlives any
// of these steps.
TEST(LocalizationStore, LookupsWithoutAStoreAreEmpty)
{
    EXPECT_TRUE(getLocalizedText(hashFnv1a("K")).isEmpty());
    Kiv::Testing::LogCapture log;
    EXPECT_FALSE(load("t", record("K", "v"), false));
    EXPECT_TRUE(log.contains("before init"));

    Localization::init();
    ASSERT_TRUE(load("t", record("K", "v"), false));
    EXPECT_EQ(text("K", "t"), "v");
    Localization::shutdown();
    EXPECT_TRUE(getLocalizedText(hashFnv1a("K"), "t").isEmpty());

    Localization::init();
    EXPECT_TRUE(getLocalizedText(hashFnv1a("K"), "t").isEmpty()); // a fresh store
    ASSERT_TRUE(load("t", record("K", "v"), false));
    Localization::init();
    EXPECT_TRUE(getLocalizedText(hashFnv1a("K"), "t").isEmpty()); // init starts empty again
    Localization::shutdown();
}

TEST(LocalizationStore, InitAndShutdownResetTheLanguage)
{
    // The language can be set without a store; both init and shutdown put it back to English.
    setLanguage(7);
    EXPECT_EQ(getLanguage(), 7);
    Localization::init();
    EXPECT_EQ(getLanguage(), kLanguageEnglish);
    setLanguage(4);
    Localization::shutdown();
    EXPECT_EQ(getLanguage(), kLanguageEnglish);
}

TEST(LocalizationLanguage, FromCodes)
{
    // Codes are tried from left to right and the first supported one wins: "pl-PL fr-FR" passes
    // over Polish to French, and "de en" stays with German. When none matches, the answer is 1,
    // English, which is also what "zh-CN" gives.
    const std::pair<const char*, int32_t> cases[] = {
        {"pl-PL fr-FR", 4},
        {"zh-Hant-TW", 15},
        {"zh-CN", 1},
        {"", 1},
        {"en-GB", 1},
        {"pt-BR", 10},
        {"zh-Hans-CN", 14},
        {"zh-HK", 15},
        {"zh-TW", 15},
        {"ar-SA de-DE", 0},
        {"  ja-JP  ", 7},
        {"xx yy ko", 8},
        {"de en", 2},
        {"EN-us", 1}, // no match: prefixes compare with case
    };
    for (const auto& [codes, language] : cases)
        EXPECT_EQ(languageFromCodes(codes), language) << codes;
    EXPECT_EQ(languageFromCodes(nullptr), 1);

    // Only the first 255 characters are read.
    const std::string longCodes = std::string(255, 'x') + " fr";
    EXPECT_EQ(languageFromCodes(longCodes.c_str()), 1);
    // 251 + 3 = 254 characters, so "fr" is still inside the limit. In the string above it begins
    // at index 256 and is lost.
    const std::string justFits = std::string(251, 'x') + " fr";
    EXPECT_EQ(languageFromCodes(justFits.c_str()), 4);
}

TEST(LocalizationLanguage, CodesAndFileNames)
{
    // Outside the range of 0 to 15 the code falls back to "en" but the file name is null, so
    // callers of languageFileName must check the result.
    EXPECT_STREQ(languageCode(16), "en");
    EXPECT_STREQ(languageCode(-1), "en");
    EXPECT_STREQ(languageCode(0), "ar");
    EXPECT_STREQ(languageCode(14), "zh-Hans");
    EXPECT_STREQ(languageCode(15), "zh-Hant");
    EXPECT_EQ(languageFileName(16), nullptr);
    EXPECT_EQ(languageFileName(-1), nullptr);
    EXPECT_STREQ(languageFileName(1), "english.strings");
    EXPECT_STREQ(languageFileName(10), "localization_pt_BR.strings");
    EXPECT_STREQ(languageFileName(15), "localization_zh_TW.strings");
    for (int32_t index = 0; index < kLanguageCount; ++index) {
        // Every code chooses its own language.
        EXPECT_EQ(languageFromCodes(languageCode(index)), index) << index;
    }
}
