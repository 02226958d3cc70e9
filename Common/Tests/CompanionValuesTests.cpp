/*
 * Checks a table of typed values, keyed by definition and field, by sending it through its own
 * byte form. The first test fills a table with the setters, encodes it, parses the bytes into a
 * second table and reads them back with the caller's defaults. The second takes one well-formed
 * encoding, damages it in a different way for each case and expects the parser to refuse it. The
 * last looks up declared fields by definition name and field name. Each test builds its own
 * tables, so the order of the tests does not matter.
 */
#include "Common/DesignData/CompanionValues.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using Kiv::Solvane::CompanionKind;
using Kiv::Solvane::CompanionValues;

namespace {

// Writes low byte first, so 0xfffffff0 becomes f0 ff ff ff. The string must already hold four
// bytes from `at`, because operator[] does not grow it.
void putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

bool parse(CompanionValues& table, const std::string& bytes)
{
    return table.parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

TEST(CompanionValues, EveryKindRoundTripsThroughTheTableFile)
{
    CompanionValues written;
    const uint32_t mode = CompanionValues::keyOf("Mode");
    const uint32_t actor = CompanionValues::keyOf("Actor");
    written.setBool(mode, "Flag", true);
    written.setBool(mode, "Off", false);
    // A negative number shows that the sign survives the trip through the unsigned words of the
    // file.
    written.setInt(actor, "Count", -7);
    written.setFloat(actor, "Scale", 1.25f);
    written.setText(actor, "Graph", "HeroGraph");
    written.setText(actor, "Empty", "");
    written.setBool(0, "Flag", true); // no definition: nothing set
    written.setBool(mode, "", true);  // no field: nothing set
    // Eight sets, two of them refused, leave six; a text of length zero still counts as a value.
    EXPECT_EQ(written.size(), 6u);

    CompanionValues read;
    ASSERT_TRUE(parse(read, written.encode()));
    EXPECT_EQ(read.size(), 6u);
    EXPECT_TRUE(read.readBool(mode, "Flag"));
    // The default is the opposite of the stored value, so false can come from the entry alone.
    EXPECT_FALSE(read.readBool(mode, "Off", true));
    EXPECT_EQ(read.readInt(actor, "Count"), -7);
    EXPECT_EQ(read.readFloat(actor, "Scale"), 1.25f);
    EXPECT_STREQ(read.readText(actor, "Graph"), "HeroGraph");
    EXPECT_STREQ(read.readText(actor, "Empty", "x"), "");
    EXPECT_EQ(read.encode(), written.encode());

    // Absent values, values of another kind and other definitions give the
    // caller's default.
    EXPECT_TRUE(read.readBool(mode, "Missing", true));
    // The stored bool is not converted to 1; a kind mismatch counts as absent.
    EXPECT_EQ(read.readInt(mode, "Flag", 3), 3);
    EXPECT_EQ(read.readFloat(actor, "Count", 2.0f), 2.0f);
    EXPECT_EQ(read.readText(actor, "Scale"), nullptr);
    EXPECT_FALSE(read.readBool(actor, "Flag"));
    EXPECT_FALSE(read.readBool(0, "Flag"));

    // A value set again replaces the first, of whatever kind.
    read.setInt(mode, "Flag", 9);
    EXPECT_EQ(read.readInt(mode, "Flag"), 9);
    EXPECT_TRUE(read.readBool(mode, "Flag", true));
    read.clear();
    EXPECT_EQ(read.size(), 0u);

    // A table without entries still encodes to something the parser accepts, unlike the
    // zero-length input refused in the next test.
    CompanionValues empty;
    ASSERT_TRUE(parse(empty, CompanionValues().encode()));
    EXPECT_EQ(empty.size(), 0u);
}

TEST(CompanionValues, MalformedTablesAreRefusedAndLeaveTheTableEmpty)
{
    CompanionValues sample;
    sample.setBool(CompanionValues::keyOf("Mode"), "Flag", true);
    sample.setText(CompanionValues::keyOf("Mode"), "Name", "ab");
    // Entries in key order: the text's entry and the bool's, then "ab\0".
    const std::string good = sample.encode();
    // A 12-byte header, two 16-byte entries and three bytes of text make 47. Within an entry the
    // definition key is at 0, the field key at 4, the kind at 8 and the value at 12.
    ASSERT_EQ(good.size(), 12u + 32u + 3u);
    // Which key sorts first depends on the key values, so the order is read from the kind of the
    // first entry.
    const bool textFirst = good[12 + 8] == char(CompanionKind::kText);
    const size_t text = textFirst ? 12 : 28;
    const size_t flag = textFirst ? 28 : 12;

    struct Case {
        const char* what;
        std::string bytes;
    };
    auto edited = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        putU32(bytes, at, value);
        return bytes;
    };
    float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    std::string floatNan = edited(flag + 8, uint32_t(CompanionKind::kFloat));
    putU32(floatNan, flag + 12, nanBits);
    // Copies both keys of the text entry over those of the bool, so two entries of different kinds
    // name the same field.
    std::string twice = good;
    twice.replace(flag, 8, good.substr(text, 8));
    std::string unterminated = good;
    unterminated.back() = 'c';
    // The huge sizes test for wrapping: 12 + 32 + 0xfffffff0 is 28 in 32 bits, which would look
    // small enough to fit. Text offset 3 is the first one outside the three text bytes.
    const Case cases[] = {
        {"empty", ""},
        {"short header", good.substr(0, 11)},
        {"bad magic", "CVT1" + good.substr(4)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte more", good + '\0'},
        {"count past the end", edited(4, 0xffffffffu)},
        {"text bytes past the end", edited(8, 0xfffffff0u)},
        {"no definition key", edited(flag, 0)},
        {"no field key", edited(flag + 4, 0)},
        {"unknown kind", edited(flag + 8, 4)},
        {"bool of 2", edited(flag + 12, 2)},
        {"float not finite", floatNan},
        {"text past the text bytes", edited(text + 12, 3)},
        {"text without its zero", unterminated},
        {"one field twice", twice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompanionValues table;
        // An entry from before the parse shows that a refusal empties the table instead of keeping
        // old contents.
        table.setBool(1, "Kept", true);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        EXPECT_FALSE(parse(table, c.bytes));
        EXPECT_EQ(table.size(), 0u);
        EXPECT_TRUE(log.contains("CompanionValues: the table")) << c.what;
    }
    // The unedited bytes parse, so the refusals above come from the edits.
    CompanionValues table;
    EXPECT_TRUE(parse(table, good));
    EXPECT_FALSE(table.parse(nullptr, 0));
}

TEST(CompanionValues, TheGameModeTakesItsRunFlowFlags)
{
    namespace Flag = Kiv::Solvane::GameModeCompanion;
    for (const char* name : {Flag::kChapterCompletion, Flag::kDebugRoomVars, Flag::kReturnToSameChapterOnDefeat}) {
        SCOPED_TRACE(name);
        const Kiv::Solvane::CompanionField* field = Kiv::Solvane::findCompanionField("GameMode", name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->mKind, CompanionKind::kBool);
        // The same field name under another definition finds nothing; both names have to match.
        EXPECT_EQ(Kiv::Solvane::findCompanionField("Actor", name), nullptr);
    }
    EXPECT_EQ(Kiv::Solvane::findCompanionField("GameMode", "ModeKind"), nullptr);
}
