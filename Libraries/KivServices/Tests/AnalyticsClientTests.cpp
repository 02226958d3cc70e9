// The analytics upload client: its life, its collection modes, the session
// ids it draws and the JSON of the records it keeps in its cache files.
#include "KivServices/AnalyticsClient.h"
#include "KivServices/AnalyticsEventCache.h"
#include "KivServices/Services.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

using namespace Kiv::Services;

namespace {

// With the fixture's 1/1 timebase a tick counts as one nanosecond, so this many ticks make a
// second.
constexpr uint64_t kSecond = 1000000000ull;

// The names in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    // A directory is read in no set order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// The client, its records and the build identity are reached through free functions and outlive a
// test, so each test resets them before and after. TearDown runs before the members are destroyed,
// which means the records are cleared while XDG_DATA_HOME still names the temporary folder.
class AnalyticsClient : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        serviceAnalyticsDestroy();
        serviceAnalyticsShutdownUploader();
        serviceAnalyticsClearRecords();
        serviceAnalyticsSetBuildIdentity(nullptr, 0);
        // A fixed seed makes the std::rand draws repeat from run to run.
        std::srand(99);
    }
    static rapidjson::Document record(size_t index)
    {
        rapidjson::Document document;
        // at() throws for an index that is not there, which fails the test instead of reading past
        // the end.
        const std::string& text = serviceAnalyticsCachedEvents().at(index);
        document.Parse(text.c_str(), text.size());
        EXPECT_FALSE(document.HasParseError()) << text;
        return document;
    }
    // The id is copied into a string because GetString points into the document, which is gone
    // once this returns.
    static std::string sessionOf(size_t index) { return record(index)["event_data"]["session_id"].GetString(); }

    // The cache files go to a folder of the test's own.
    Kiv::Testing::TempDir mDir;
    // Must stay below mDir: members are built in the order of declaration, and this one reads
    // mDir's path.
    Kiv::Testing::ScopedEnv mDataHome{"XDG_DATA_HOME", mDir.path().c_str()};
    Kiv::Testing::ScopedTimebase mTicks{1, 1};
    // The wall clock reads this number of seconds, which EachEventIsOneLineOfItsCacheFile expects
    // back as the cache file's creation time.
    Kiv::Testing::ScopedWallClock mWall{1700000000.0};
};

} // namespace

// There is no fixture here to clean up, so each start is paired with a stop; with the switch left
// on, the next servicesStart would do nothing.
TEST(AnalyticsSwitch, TheServicesStartTurnsItOnForItsBitAndTheStopOff)
{
    servicesStart({0});
    EXPECT_FALSE(serviceAnalyticsSwitchIsStarted());
    servicesStop();
    servicesStart({kServiceAnalyticsSwitch});
    EXPECT_TRUE(serviceAnalyticsSwitchIsStarted());
    servicesStop();
    EXPECT_FALSE(serviceAnalyticsSwitchIsStarted());
    servicesStart({0});
    EXPECT_FALSE(serviceAnalyticsSwitchIsStarted()) << "a stop leaves the switch off";
    servicesStop();
}

TEST_F(AnalyticsClient, OnlyTheFirstCreateBuildsAClient)
{
    // Taken first and compared as a difference, so clients created by earlier tests do not matter.
    const uint32_t created = serviceAnalyticsClientsCreated();
    // No client exists yet, so this event is lost rather than kept for later; the cache is still
    // empty at the end.
    serviceAnalyticsRecordEvent("before");
    serviceAnalyticsCreate("https://a.test/live", "id-a", "key-a");
    serviceAnalyticsCreate("https://b.test/live", "id-b", "key-b");
    EXPECT_EQ(serviceAnalyticsClientsCreated(), created + 1);
    EXPECT_EQ(serviceAnalyticsEndpoint().mUploadUrl, "https://a.test/live/applications/id-a/events");
    serviceAnalyticsDestroy();
    // Null texts count as empty ones: the fixed parts of the URL remain, with nothing before or
    // between them.
    serviceAnalyticsCreate(nullptr, nullptr, nullptr);
    EXPECT_EQ(serviceAnalyticsEndpoint().mUploadUrl, "/applications//events");
    EXPECT_TRUE(serviceAnalyticsCachedEvents().empty());
}

TEST_F(AnalyticsClient, ConsentChangesFlushAndARepeatedAnswerDoesNothing)
{
    serviceAnalyticsCreate("u", "i", "k");
    EXPECT_EQ(serviceAnalyticsUploadMode(), kAnalyticsUndecided);
    serviceAnalyticsRecordEvent("one");
    const std::string first = sessionOf(0);
    // Undecided: the session ends and the cache lets go of its file, which
    // stays on disk for the next client.
    serviceAnalyticsFlush();
    // Goes to a new file under a new session, while "one" stays in the file the flush let go of.
    serviceAnalyticsRecordEvent("two");
    EXPECT_NE(sessionOf(1), first);
    serviceAnalyticsSetUploadConsent(true);
    // Consent uploads the current file alone, so "two" goes out and "one" stays in the cache, as
    // the count of three below confirms.
    ASSERT_EQ(serviceAnalyticsUploadedEvents().size(), 1u);
    EXPECT_NE(serviceAnalyticsUploadedEvents()[0].find("\"event_name\":\"two\""), std::string::npos);
    serviceAnalyticsRecordEvent("three");
    // Index 1, because "one" still holds index 0 and "two" left with the upload.
    const std::string third = sessionOf(1);
    serviceAnalyticsSetUploadConsent(true);
    serviceAnalyticsRecordEvent("four");
    ASSERT_EQ(serviceAnalyticsCachedEvents().size(), 3u) << "one, three, four";
    EXPECT_EQ(sessionOf(2), third) << "the same answer keeps the session";
    EXPECT_EQ(serviceAnalyticsUploadedEvents().size(), 1u);
    // Refused: every cache file goes, the one let go of included.
    serviceAnalyticsSetUploadConsent(false);
    EXPECT_TRUE(serviceAnalyticsCachedEvents().empty());
    serviceAnalyticsRecordEvent("dropped");
    EXPECT_TRUE(serviceAnalyticsCachedEvents().empty());
    // Still only "two": the refusal discards "three" and "four" without uploading them.
    EXPECT_EQ(serviceAnalyticsUploadedEvents().size(), 1u);
    std::vector<std::string> files;
    for (const std::string& name : filesIn(serviceAnalyticsCacheFolder()))
        files.push_back(name);
    EXPECT_TRUE(files.empty());
}

TEST_F(AnalyticsClient, ANewClientTakesUpTheFilesTheLastOneLeft)
{
    serviceAnalyticsCreate("u", "i", "k");
    serviceAnalyticsRecordEvent("one");
    // Puts "one" and "two" into separate files, so the next client has to take up the released
    // file as well as the last current one.
    serviceAnalyticsFlush();
    serviceAnalyticsRecordEvent("two");
    serviceAnalyticsDestroy();
    serviceAnalyticsShutdownUploader();
    serviceAnalyticsCreate("u", "i", "k");
    serviceAnalyticsSetUploadConsent(true);
    std::vector<std::string> names;
    for (const std::string& text : serviceAnalyticsUploadedEvents()) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        names.emplace_back(document["event_name"].GetString());
    }
    // The order in which the files are uploaded is not part of this test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
}

TEST_F(AnalyticsClient, ASessionOlderThanADayEndsAtTheNextEvent)
{
    serviceAnalyticsCreate("u", "i", "k");
    serviceAnalyticsSetUploadConsent(true);
    serviceAnalyticsRecordEvent("first");
    const std::string first = sessionOf(0);
    // Brings the session to exactly its limit, which still counts as inside: "at a day" keeps the
    // session, and one second more ends it.
    mTicks.advance(uint64_t(kAnalyticsSessionSeconds) * kSecond);
    serviceAnalyticsRecordEvent("at a day");
    EXPECT_EQ(sessionOf(1), first);
    mTicks.advance(kSecond);
    serviceAnalyticsRecordEvent("past a day");
    // The old session's records went to the upload first.
    EXPECT_EQ(serviceAnalyticsUploadedEvents().size(), 2u);
    ASSERT_EQ(serviceAnalyticsCachedEvents().size(), 1u);
    // Index 0 is now "past a day": the age is checked before the event is stored, so the event
    // falls into the new session and the two older ones are already uploaded.
    EXPECT_NE(sessionOf(0), first);
}

TEST_F(AnalyticsClient, ValuesAreWrittenByKindAndUnwritableOnesAsNull)
{
    serviceAnalyticsSetBuildIdentity("2.0.1", 77);
    serviceAnalyticsCreate("u", "i", "k");
    AnalyticsLiteralParams params;
    // The quote, the newline and the control byte need escaping in JSON, and parsing must give
    // back this same text. The space after \x01 ends the hex escape.
    params.set("text", AnalyticsValue("a \"quoted\"\n\x01 text"));
    params.set("int", AnalyticsValue(int32_t(-5)));
    params.set("float", AnalyticsValue(0.1f));
    params.set("bool", AnalyticsValue(false));
    params.set("none", AnalyticsValue());
    // JSON has no number for NaN or infinity, so both are expected as null, like the value without
    // a kind.
    params.set("nan", AnalyticsValue(std::numeric_limits<float>::quiet_NaN()));
    params.set("inf", AnalyticsValue(std::numeric_limits<float>::infinity()));
    // A null key is written as the empty key, just as the null event name below becomes an empty
    // name.
    params.set(nullptr, AnalyticsValue(int32_t(1)));
    params.set("int", AnalyticsValue(int32_t(6))); // replaces, keeps its place
    serviceAnalyticsRecordEventParams(nullptr, params);
    const rapidjson::Document document = record(0);
    EXPECT_STREQ(document["event_name"].GetString(), "");
    EXPECT_STREQ(document["app_version"].GetString(), "2.0.1");
    const rapidjson::Value& data = document["event_data"];
    EXPECT_EQ(data["app_revision"].GetInt(), 77);
    EXPECT_STREQ(data["text"].GetString(), "a \"quoted\"\n\x01 text");
    EXPECT_EQ(data["int"].GetInt(), 6);
    // 0.1f widened to double is not the double 0.1, so the written digits must lead back to the
    // float's exact value.
    EXPECT_EQ(data["float"].GetDouble(), double(0.1f));
    EXPECT_FALSE(data["bool"].GetBool());
    EXPECT_TRUE(data["none"].IsNull());
    EXPECT_TRUE(data["nan"].IsNull());
    EXPECT_TRUE(data["inf"].IsNull());
    EXPECT_EQ(data[""].GetInt(), 1);
    std::vector<std::string> keys;
    int index = 0;
    for (auto it = data.MemberBegin(); it != data.MemberEnd(); ++it, ++index) {
        // The first four members are the client's own, session_id and app_revision among them; the
        // event's parameters follow in the order they were set.
        if (index >= 4)
            keys.emplace_back(it->name.GetString());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"text", "int", "float", "bool", "none", "nan", "inf", ""}));
}

TEST_F(AnalyticsClient, EachEventIsOneLineOfItsCacheFile)
{
    serviceAnalyticsCreate("u", "i", "k");
    AnalyticsParams params;
    for (int32_t i = 0; i < 7; ++i) {
        // The same key is overwritten each round, so event i carries n = i and record(6) must hold
        // 6.
        params["n"] = AnalyticsValue(i);
        serviceAnalyticsRecordEventNamedParams("n", params);
    }
    const std::vector<std::string> files = filesIn(serviceAnalyticsCacheFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].size(), 40u);
    EXPECT_EQ(files[0].compare(0, 4, "gec."), 0);
    // Five events are written out; the sixth and seventh wait in the stream
    // (the record view writes them out before it reads).
    const std::string path = serviceAnalyticsCacheFolder() + files[0];
    uint64_t created = 0;
    std::vector<std::string> lines;
    ASSERT_TRUE(readAnalyticsCacheFile(path, created, lines));
    EXPECT_EQ(created, 1700000000u);
    EXPECT_EQ(lines.size(), 5u);
    ASSERT_EQ(serviceAnalyticsCachedEvents().size(), 7u);
    EXPECT_EQ(record(6)["event_data"]["n"].GetInt(), 6);
    // Emptied so that the lines of the first read cannot mix with those of the second.
    lines.clear();
    ASSERT_TRUE(readAnalyticsCacheFile(path, created, lines));
    EXPECT_EQ(lines, serviceAnalyticsCachedEvents());
}

TEST_F(AnalyticsClient, TextsAndKeysWithBrokenUtf8AreWrittenAsValidUtf8)
{
    serviceAnalyticsCreate("u", "i", "k");
    struct Case {
        const char* key;
        std::string text;
        std::string written;
    };
    // The UTF-8 form of U+FFFD, the replacement character.
    const std::string r = "\xEF\xBF\xBD";
    // A cut-off start of a valid sequence is replaced as a whole, any other bad byte by itself. E2
    // 82 could still have become a character, so the two bytes give one replacement. A0 may not
    // follow ED, so ED A0 80 gives three, and 90 may not follow F4, so F4 90 80 80 gives four. The
    // byte that breaks a sequence is read afresh: in C3 C3 BC the second C3 still forms its
    // character with BC.
    const Case cases[] = {
        {"ok", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"stray", "a\x80z", "a" + r + "z"},
        {"cut", "a\xE2\x82", "a" + r},
        {"cut-then-ascii", "\xE2\x82z", r + "z"},
        {"cut-then-lead", "\xC3\xC3\xBC", r + "\xC3\xBC"},
        {"overlong", "\xC0\xAF", r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"above-range", "\xF4\x90\x80\x80", r + r + r + r},
        {"invalid-byte", "\xFF", r},
        {"k\xFF", "x", "x"},
    };
    AnalyticsParams params;
    for (const Case& c : cases)
        params[c.key] = AnalyticsValue(c.text.c_str());
    serviceAnalyticsRecordEventNamedParams("name\xC3", params);
    const std::string& text = serviceAnalyticsCachedEvents().at(0);
    rapidjson::Document document;
    // Without this flag RapidJSON copies broken bytes through, and the parse would succeed on
    // invalid UTF-8.
    document.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    ASSERT_FALSE(document.HasParseError()) << text;
    EXPECT_EQ(std::string(document["event_name"].GetString()), "name" + r);
    const rapidjson::Value& data = document["event_data"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key with the broken byte has to be looked up in the form it was written in; the
        // other keys are plain ASCII and stay as they are.
        const std::string key = std::string(c.key) == "k\xFF" ? "k" + r : c.key;
        // Stops the test here for a missing key, because RapidJSON's operator[] asserts when the
        // member does not exist.
        ASSERT_TRUE(data.HasMember(key.c_str()));
        EXPECT_EQ(std::string(data[key.c_str()].GetString()), c.written);
    }
}
