/*
 * Checks how response documents get into the rule system: its creation and destruction, the
 * forwarding of document requests, and the parsing and counting of sections. The fixture creates
 * the system before a test and destroys it afterwards, and its helpers reach the system through
 * the global instance, so they work only between those two points. Tests feed JSON text through
 * load() and read back the per-section counts of the database. A load replaces those counts as a
 * whole, while a failed one leaves them as they were.
 */
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

class ResponseRulesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so system() does not
    // dereference a null instance there.
    void SetUp() override { ASSERT_NE(ResponseRuleSystem::create(), nullptr); }
    void TearDown() override { ResponseRuleSystem::destroy(); }

    static ResponseRuleSystem& system() { return *ResponseRuleSystem::instance(); }
    static const ResponseSectionCounts& counts() { return system().database().counts(); }
    // The size is passed along with the pointer, so text after an embedded NUL byte is handed to
    // the loader too; NulByteEndsTheText depends on this.
    static bool load(const std::string& text) { return system().loadDocument("test.response", text.data(), text.size()); }
};

struct Request {
    std::string name;
    uint32_t handle;
};

class RecordingSource : public ResponseDocumentSource {
public:
    // The name is copied into a std::string, so a recorded request stays readable whatever becomes
    // of the caller's pointer.
    void requestDocument(const char* name, uint32_t requestHandle) override { mRequests.push_back({name, requestHandle}); }
    std::vector<Request> mRequests;
};

// The sections hold 3, 1, 2 and 0 entries, all different, so a count stored under the wrong
// section shows up. Rules come first in the text, ahead of the criteria and responses.
const char kDocument[] = R"({
  "rules": { "r1": { "event": "Hello" }, "r2": { "event": "Bye" }, "r3": { "event": "X" } },
  "criteria": { "c1": { "name": "IsDay", "fact": "Day", "type": "bool", "op": "=", "value": true } },
  "responses": { "l1": { "name": "Lines", "lines": [] }, "l2": { "name": "More" } },
  "events": {}
})";

} // namespace

// A plain TEST rather than TEST_F, because the fixture would already have created the system and
// the first two expectations need it absent.
TEST(ResponseRulesLifetime, CreateDestroyAndInstance)
{
    EXPECT_EQ(ResponseRuleSystem::instance(), nullptr);
    EXPECT_EQ(ResponseDatabase::instance(), nullptr);
    ResponseRuleSystem* system = ResponseRuleSystem::create();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(ResponseRuleSystem::instance(), system);
    EXPECT_EQ(ResponseRuleSystem::create(), system); // one system only
    EXPECT_EQ(ResponseDatabase::instance(), &system->database());
    EXPECT_EQ(system->database().documentSource(), nullptr);
    ResponseRuleSystem::destroy();
    EXPECT_EQ(ResponseRuleSystem::instance(), nullptr);
    EXPECT_EQ(ResponseDatabase::instance(), nullptr);
    ResponseRuleSystem::destroy(); // nothing left to destroy
}

TEST_F(ResponseRulesTest, RequestDocumentGoesToTheInstalledSourceOnly)
{
    ResponseDatabase& database = system().database();
    // This request is dropped, not queued: after the source is installed and handle 7 is
    // requested, the source holds one entry, not two.
    database.requestDocument("build://Narrative/Narrative.response", 1); // no source yet: nothing

    RecordingSource source;
    database.setDocumentSource(&source);
    database.requestDocument("build://Narrative/Narrative.response", 7);
    ASSERT_EQ(source.mRequests.size(), 1u);
    EXPECT_EQ(source.mRequests[0].name, "build://Narrative/Narrative.response");
    EXPECT_EQ(source.mRequests[0].handle, 7u);

    database.setDocumentSource(nullptr);
    database.requestDocument("build://Narrative/Narrative.response", 8);
    EXPECT_EQ(source.mRequests.size(), 1u);
}

TEST_F(ResponseRulesTest, DocumentSectionsAreCountedWhateverTheirOrder)
{
    ASSERT_TRUE(load(kDocument));
    EXPECT_EQ(counts().mCriteria, 1u);
    EXPECT_EQ(counts().mEvents, 0u);
    EXPECT_EQ(counts().mResponses, 2u);
    EXPECT_EQ(counts().mRules, 3u);
}

TEST_F(ResponseRulesTest, ByteOrderMarkIsSkipped)
{
    ASSERT_TRUE(load(std::string("\xEF\xBB\xBF") + kDocument));
    EXPECT_EQ(counts().mRules, 3u);
    EXPECT_EQ(counts().mResponses, 2u);
}

TEST_F(ResponseRulesTest, MissingOrNonObjectSectionsHoldNoEntries)
{
    struct Case {
        const char* text;
        uint32_t criteria, events, responses, rules;
    };
    // An entry counts only when both its section and its own value are objects. In the fourth row
    // "e" counts but 3 and null do not, giving 1 event; in the third, criteria is an array, so its
    // one object adds nothing.
    const Case cases[] = {
        {R"({})", 0, 0, 0, 0},
        {R"([1, 2, 3])", 0, 0, 0, 0},
        {R"({"criteria": [{"name": "A"}], "rules": {"r": {}}})", 0, 0, 0, 1},
        {R"({"events": {"e": {"event": "E"}, "f": 3, "g": null}})", 0, 1, 0, 0},
        {R"({"responses": "none", "rules": {"a": {}, "b": {}}})", 0, 0, 0, 2},
    };
    // There is no clear() between the rows, so they also rely on a load resetting sections the new
    // text lacks: the third row leaves 1 rule and the fourth expects 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(load(c.text));
        EXPECT_EQ(counts().mCriteria, c.criteria);
        EXPECT_EQ(counts().mEvents, c.events);
        EXPECT_EQ(counts().mResponses, c.responses);
        EXPECT_EQ(counts().mRules, c.rules);
    }
}

TEST_F(ResponseRulesTest, InvalidTextFailsAndKeepsThePreviousDocument)
{
    ASSERT_TRUE(load(kDocument));
    // In order: no text at all, an unclosed object, a trailing comma, text after the root object,
    // and a byte order mark cut off after two of its three bytes.
    const char* bad[] = {
        "",
        "{",
        R"({"rules": {"r": {}},})",
        R"({"rules": {}} trailing)",
        "\xEF\xBB",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(load(text));
        EXPECT_EQ(counts().mRules, 3u);
        EXPECT_EQ(counts().mCriteria, 1u);
    }
    EXPECT_FALSE(system().loadDocument("x", nullptr, 10));
}

TEST_F(ResponseRulesTest, NulByteEndsTheText)
{
    // The size covers the garbage as well, which would make the parse fail if it were read, so
    // success shows that the NUL ended the text first.
    std::string text = R"({"rules": {"r": {}}})";
    text += '\0';
    text += "garbage that is never read";
    ASSERT_TRUE(load(text));
    EXPECT_EQ(counts().mRules, 1u);

    // Three braces are opened and one is closed before the NUL. The two that would complete the
    // document come after it, so they must not rescue the load.
    std::string cut = R"({"rules": {"r": {})";
    cut += '\0';
    cut += "}}";
    EXPECT_FALSE(load(cut));
}

TEST_F(ResponseRulesTest, ReloadReplacesAndClearEmpties)
{
    ASSERT_TRUE(load(kDocument));
    // The second document names only rules, so the responses and criteria of the first must drop
    // to 0 rather than be merged in.
    ASSERT_TRUE(load(R"({"rules": {"only": {}}})"));
    EXPECT_EQ(counts().mRules, 1u);
    EXPECT_EQ(counts().mResponses, 0u);
    EXPECT_EQ(counts().mCriteria, 0u);

    RecordingSource source;
    system().database().setDocumentSource(&source);
    system().clear();
    EXPECT_EQ(counts().mRules, 0u);
    EXPECT_EQ(system().database().documentSource(), &source); // the source stays
    ASSERT_TRUE(load(kDocument));
    EXPECT_EQ(counts().mRules, 3u);
}

TEST_F(ResponseRulesTest, StoreLoadFunctionReachesTheSystem)
{
    const std::string text = kDocument;
    EXPECT_TRUE(ResponseRuleSystem::loadFromStore(&system(), "build://Narrative/Narrative.response", text.data(),
                                                  text.size()));
    EXPECT_EQ(counts().mRules, 3u);
    EXPECT_FALSE(ResponseRuleSystem::loadFromStore(nullptr, "x.response", text.data(), text.size()));
    EXPECT_FALSE(ResponseRuleSystem::loadFromStore(&system(), nullptr, "{", 1));
}
