// The user defaults on the host: one JSON object in defaults.json under the
// device root, written whole at each change and read again by synchronize.
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

using Kiv::Platform::HostProfile;
using Kiv::Platform::NSUserDefaults;
using Kiv::Testing::LogCapture;
using Kiv::Testing::TempDir;

namespace {

// A device of its own for each test; the root folder is made by the store.
class UserDefaultsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Platform::createFolderWithParents(mDir.file("device")));
        ASSERT_TRUE(HostProfile::current().setDeviceRoot(mDir.file("device/")));
        mDefaults.reset();
    }
    void TearDown() override { HostProfile::current().setDeviceRoot(""); }

    std::string fileBytes() const { return mDir.read("device/defaults.json"); }

    TempDir mDir;
    NSUserDefaults mDefaults;
};

using UserDefaults = UserDefaultsFixture;

uint64_t numberOr(NSUserDefaults& defaults, const char* key, uint64_t fallback)
{
    uint64_t value = fallback;
    defaults.unsignedLongLongForKey(key, value);
    return value;
}

} // namespace

// Numbers and flags are written to the file at once and a second store on
// the same device (another process) reads them back exactly.
TEST_F(UserDefaults, ValuesReachTheFileAndAnotherStoreReadsThem)
{
    uint64_t untouched = 7;
    EXPECT_FALSE(mDefaults.unsignedLongLongForKey("never", untouched));
    EXPECT_EQ(untouched, 7u);
    EXPECT_FALSE(mDefaults.hasKey("never"));
    EXPECT_TRUE(mDefaults.boolForKey("never", true));

    mDefaults.setUnsignedLongLong("zero", 0);
    mDefaults.setUnsignedLongLong("max", UINT64_MAX);
    mDefaults.setUnsignedLongLong("max", 18446744073709551615ull);
    mDefaults.setBool("flag", true);
    EXPECT_EQ(numberOr(mDefaults, "zero", 9), 0u) << "a stored 0 is not the default";

    rapidjson::Document written;
    written.Parse(fileBytes().c_str());
    ASSERT_TRUE(written.IsObject()) << fileBytes();
    EXPECT_EQ(written.MemberCount(), 3u) << "a key set twice is held once";
    EXPECT_TRUE(written["max"].IsUint64());
    EXPECT_EQ(written["max"].GetUint64(), UINT64_MAX);
    EXPECT_TRUE(written["flag"].IsTrue());

    NSUserDefaults other;
    EXPECT_EQ(numberOr(other, "max", 1), UINT64_MAX);
    EXPECT_EQ(numberOr(other, "zero", 1), 0u);
    EXPECT_TRUE(other.boolForKey("flag", false));

    // The other process changes a value; synchronize sees it.
    other.setUnsignedLongLong("zero", 42);
    EXPECT_EQ(numberOr(mDefaults, "zero", 1), 0u) << "read again only at synchronize";
    EXPECT_TRUE(mDefaults.synchronize());
    EXPECT_EQ(numberOr(mDefaults, "zero", 1), 42u);

    other.removeObjectForKey("zero");
    EXPECT_TRUE(mDefaults.synchronize());
    EXPECT_FALSE(mDefaults.hasKey("zero"));
}

// What a file holds is outside input: each form reads as stated, and a file
// that is not an object reads as empty with one warning naming the file,
// never its bytes.
TEST_F(UserDefaults, FilesReadAsStated)
{
    struct Case {
        const char* mpBytes;
        bool mbWarns;
        uint64_t mNumber; // under "n", 5 when absent
        bool mbFlag;      // under "b", false when absent
    };
    const Case cases[] = {
        {"[1", true, 5, false},
        {"[1]", true, 5, false},
        {"\"secret-text\"", true, 5, false},
        {"{\"n\": 3} trailing", true, 5, false},
        {"{\"n\": \"\xff\"}", true, 5, false},
        {"", true, 5, false},
        {"{}", false, 5, false},
        {"{\"n\": 3, \"n\": 4}", false, 4, false},
        {"{\"n\": -3, \"b\": 1}", false, 0, true},
        {"{\"n\": 2.75, \"b\": false}", false, 2, false},
        {"{\"n\": 1e300}", false, UINT64_MAX, false},
        {"{\"n\": true}", false, 1, false},
        {"{\"n\": \"12\"}", false, 5, false},
        {"{\"n\": [1], \"b\": {\"x\": true}}", false, 5, false},
        {"{\"n\": 18446744073709551615}", false, UINT64_MAX, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mDir.write("device/defaults.json", c.mpBytes));
        LogCapture log;
        NSUserDefaults defaults;
        EXPECT_EQ(numberOr(defaults, "n", 5), c.mNumber) << c.mpBytes;
        EXPECT_EQ(defaults.boolForKey("b", false), c.mbFlag) << c.mpBytes;
        const auto messages = log.messages();
        size_t warnings = 0;
        for (const auto& message : messages) {
            if (message.level != Kiv::Base::kLogWarning)
                continue;
            ++warnings;
            EXPECT_NE(message.text.find("defaults.json"), std::string::npos) << message.text;
            EXPECT_EQ(message.text.find("secret"), std::string::npos) << message.text;
        }
        EXPECT_EQ(warnings, c.mbWarns ? 1u : 0u) << c.mpBytes;
    }
}

// A broken file is rewritten as an object at the next change; what the
// store does not keep (arrays, objects) is gone from it then.
TEST_F(UserDefaults, ABrokenFileIsRewrittenAtTheNextChange)
{
    ASSERT_TRUE(mDir.write("device/defaults.json", "[1"));
    NSUserDefaults defaults;
    EXPECT_FALSE(defaults.hasKey("a"));
    defaults.setUnsignedLongLong("a", 1);
    EXPECT_EQ(fileBytes(), "{\"a\":1}");

    ASSERT_TRUE(mDir.write("device/defaults.json", "{\"keep\": \"t\", \"drop\": [1, 2]}"));
    EXPECT_TRUE(defaults.synchronize());
    defaults.setBool("b", false);
    EXPECT_EQ(fileBytes(), "{\"keep\":\"t\",\"b\":false}");
}

// A \u escape naming a lone surrogate decodes to bytes that are not UTF-8.
// Such an entry is left out on reading, so that the file written at the
// next change stays readable and keeps every other value.
TEST_F(UserDefaults, AnEntryEscapedOutsideUtf8IsLeftOutAndTheRestSurvivesTheNextWrite)
{
    ASSERT_TRUE(mDir.write("device/defaults.json",
                           "{\"n\": 3, \"x\\udddd\": 1, \"t\": \"\\udc00\", \"k\": \"\\u00e9\"}"));
    NSUserDefaults defaults;
    {
        LogCapture log;
        EXPECT_EQ(numberOr(defaults, "n", 5), 3u);
        EXPECT_TRUE(log.contains("2 entries that are not UTF-8"));
    }
    std::string text;
    EXPECT_FALSE(defaults.stringForKey("t", text));
    ASSERT_TRUE(defaults.stringForKey("k", text));
    EXPECT_EQ(text, "\xc3\xa9");
    defaults.setUnsignedLongLong("a", 1);

    NSUserDefaults again;
    EXPECT_EQ(numberOr(again, "n", 5), 3u);
    EXPECT_EQ(numberOr(again, "a", 5), 1u);
    ASSERT_TRUE(again.stringForKey("k", text));
    EXPECT_EQ(text, "\xc3\xa9");
}

// Another device root is another device: its values, its file.
TEST_F(UserDefaults, EachDeviceRootHasItsOwnValues)
{
    mDefaults.setUnsignedLongLong("n", 1);
    ASSERT_TRUE(HostProfile::current().setDeviceRoot(mDir.file("second/")));
    EXPECT_FALSE(mDefaults.hasKey("n"));
    mDefaults.setUnsignedLongLong("n", 2);
    ASSERT_TRUE(HostProfile::current().setDeviceRoot(mDir.file("device/")));
    EXPECT_EQ(numberOr(mDefaults, "n", 0), 1u);
    mDefaults.reset();
    EXPECT_EQ(fileBytes(), "") << "reset removes the file";
    EXPECT_FALSE(mDefaults.synchronize());
    EXPECT_FALSE(mDefaults.hasKey("n"));
}

// Texts (archived objects among them) reach the file as they are; one that
// is not UTF-8 would leave the file unreadable and is refused.
TEST_F(UserDefaults, TextsAreKeptExactlyAndOnlyAsUtf8)
{
    std::string text = "left";
    EXPECT_FALSE(mDefaults.stringForKey("token", text));
    EXPECT_EQ(text, "left");
    mDefaults.setString("token", std::string("Token:42 \xc3\xa9", 11));
    NSUserDefaults other;
    ASSERT_TRUE(other.stringForKey("token", text));
    EXPECT_EQ(text, std::string("Token:42 \xc3\xa9", 11));
    {
        LogCapture log;
        mDefaults.setString("token", std::string("\xff\xfe", 2));
        EXPECT_TRUE(log.contains("not UTF-8"));
    }
    ASSERT_TRUE(other.synchronize());
    ASSERT_TRUE(other.stringForKey("token", text));
    EXPECT_EQ(text, std::string("Token:42 \xc3\xa9", 11)) << "the refused text changed nothing";
    mDefaults.setBool("flag", true);
    EXPECT_FALSE(mDefaults.stringForKey("flag", text)) << "a flag is no text";
}
