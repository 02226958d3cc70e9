/*
 * Feeds JSON texts to the loader of the response rules and checks what arrives in the database. A
 * text that cannot be parsed makes the load fail and leaves the earlier rules as they were. In a
 * text that parses, values of the wrong type are skipped or replaced by a default, and some of
 * these cases leave "Inconsistency" as the error text. A successful load replaces what the one
 * before had stored, so one test can load many documents in turn. Results are read from the tables
 * or through a query, where "-" means that no line was chosen.
 */
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Session/ResponseDocumentLoader.h"
#include "KivGameplay/Common/Tests/ResponseTestSystem.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::Testing::ResponseSystemTest;

namespace {

using ResponseLoaderTest = ResponseSystemTest;

// The rules come before the criteria and the responses they refer to. "Unknown" is never defined,
// and r2 has no response, so it belongs to the other rule list.
const char kDocument[] = R"({
  "rules": {"r1": {"event": "Hello", "response": "Greet", "criteria": ["IsDay", "Unknown"]},
            "r2": {"event": "Bye"}},
  "criteria": {"c1": {"name": "IsDay", "fact": "Day", "type": "bool", "op": "=", "value": true}},
  "responses": {"l1": {"name": "Greet", "lines": [{"type": "vo", "resource": "hello", "caption": "Hello!"}]}},
  "events": {"e": {"event": "Hello", "frequency": 0.5, "duration": 3}}
})";

// The error text is global and stays until it is overwritten, so a test has to empty it before the
// load it wants to judge.
void clearErrorText() { Kiv::Base::setErrorText(""); }
std::string errorText() { return Kiv::Base::getErrorText(); }

// A document of one criterion entry.
std::string criterionDocument(const std::string& entry) { return R"({"criteria": {"c": )" + entry + "}}"; }

} // namespace

TEST_F(ResponseLoaderTest, SectionsAreReadWhateverTheirOrder)
{
    ASSERT_TRUE(load(kDocument));
    EXPECT_EQ(database().criterionCount(), 1u);
    EXPECT_EQ(database().lineListCount(), 1u);
    ASSERT_EQ(database().rulesWithResponse().size(), 1u);
    EXPECT_EQ(database().rulesWithoutResponse().size(), 1u);
    const ResponseRule& rule = *database().rulesWithResponse()[0];
    EXPECT_EQ(rule.mResponse, hashFnv1a("Greet")); // written after the rule
    ASSERT_EQ(rule.mCriteria.size(), 1u);             // the undefined one is left out
    EXPECT_EQ(rule.mCriteria[0], hashFnv1a("IsDay"));
    const ResponseEventRetry* retry = database().findEventRetry(hashFnv1a("Hello"));
    ASSERT_NE(retry, nullptr);
    EXPECT_FLOAT_EQ(retry->mFrequency, 0.5f);
    EXPECT_FLOAT_EQ(retry->mDuration, 3.0f);

    // The rule needs only IsDay, since the undefined criterion was dropped and does not block it.
    // With Day set to false that one criterion fails and no line is chosen.
    ResponseFactSet day = query("Hello");
    day.setBool(hashFnv1a("Day"), true, false);
    EXPECT_EQ(pick(day), "hello");
    ResponseFactSet night = query("Hello");
    night.setBool(hashFnv1a("Day"), false, false);
    EXPECT_EQ(pick(night), "-");
}

TEST_F(ResponseLoaderTest, ByteOrderMarkAndNulByte)
{
    ASSERT_TRUE(load(std::string("\xEF\xBB\xBF") + kDocument));
    EXPECT_EQ(database().rulesWithResponse().size(), 1u);
    EXPECT_EQ(database().criterionCount(), 1u);
    ASSERT_TRUE(load(std::string("\xEF\xBB") + kDocument)); // each mark byte alone
    EXPECT_EQ(database().criterionCount(), 1u);

    std::string text = R"({"rules": {"r": {"event": "E"}}})";
    // The NUL is appended as a single character, because a string literal turned into a
    // std::string ends at its first NUL.
    text += '\0';
    text += "garbage that is never read";
    // The text ends at the NUL for the loader, although the length passed on is greater. Read to
    // its full length, it would fail on the words after the closing brace.
    ASSERT_TRUE(load(text));
    EXPECT_EQ(database().rulesWithoutResponse().size(), 1u);

    // The two missing braces stand only after the NUL. The part before it opens three objects and
    // closes one, so the load has to fail.
    std::string cut = R"({"rules": {"r": {})";
    cut += '\0';
    cut += "}}";
    EXPECT_FALSE(load(cut));
}

// A section that is an array is passed over as a whole, so IsDay stays undefined. The rule that
// asks for it is still stored, but without any criterion, and the entries that are text, null or a
// number create nothing.
TEST_F(ResponseLoaderTest, NonObjectSectionsAndEntriesArePassedOver)
{
    ASSERT_TRUE(load(R"({"criteria": [{"name": "IsDay", "fact": "Day", "type": "bool", "op": "=", "value": true}],
        "responses": {"l": {"name": "L", "lines": [{"type": "vo"}]}, "x": [1], "y": 3},
        "rules": {"r": {"event": "E", "response": "L", "criteria": ["IsDay"]}, "s": "text", "t": null},
        "events": {"e": 5}})"));
    EXPECT_EQ(database().criterionCount(), 0u);
    EXPECT_EQ(database().lineListCount(), 1u);
    EXPECT_EQ(database().eventRetryCount(), 0u);
    ASSERT_EQ(database().rulesWithResponse().size(), 1u);
    EXPECT_TRUE(database().rulesWithResponse()[0]->mCriteria.empty()); // every criterion gone
    EXPECT_EQ(database().rulesWithoutResponse().size(), 0u);

    ASSERT_TRUE(load("[1, 2, 3]")); // valid JSON: an empty document
    EXPECT_EQ(database().lineListCount(), 0u);
}

// For numbers the first character decides, and after < or > any second character selects the "or
// equal" form. So "<>" is read as less or equal, ">x" as greater or equal, and "=>" as equal. An
// operator that is empty or starts with something else falls back to less and reports the
// inconsistency.
TEST_F(ResponseLoaderTest, NumberAndBoolCriterionOps)
{
    struct Case {
        const char* op;
        uint8_t expected;
        bool inconsistent;
    };
    const Case cases[] = {
        {"<", kOpLess, false},       {"<=", kOpLessEqual, false},      {"<>", kOpLessEqual, false},
        {"=", kOpEqual, false},      {"==", kOpEqual, false},          {"=>", kOpEqual, false},
        {">", kOpGreater, false},    {">=", kOpGreaterEqual, false},   {">x", kOpGreaterEqual, false},
        {"!=", kOpNotEqual, false},  {"!", kOpNotEqual, false},        {"", kOpLess, true},
        {"~", kOpLess, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        clearErrorText();
        ASSERT_TRUE(load(criterionDocument(std::string(R"({"name": "N", "fact": "F", "type": "number", "op": ")") +
                                           c.op + R"(", "value": 2.5})")));
        const ResponseCriterion* criterion = database().findCriterion(hashFnv1a("N"));
        ASSERT_NE(criterion, nullptr);
        EXPECT_EQ(criterion->mKind, uint32_t(kCriterionNumber));
        EXPECT_EQ(criterion->mOp, c.expected);
        EXPECT_FLOAT_EQ(criterion->mValue, 2.5f);
        EXPECT_EQ(criterion->mFact, hashFnv1a("F"));
        EXPECT_EQ(errorText(), c.inconsistent ? "Inconsistency" : "");
    }

    // A missing operator is treated like the empty one in the table.
    clearErrorText();
    ASSERT_TRUE(load(criterionDocument(R"({"name": "N", "fact": "F", "type": "number"})"))); // no op
    EXPECT_EQ(errorText(), "Inconsistency");

    ASSERT_TRUE(load(criterionDocument(R"({"name": "B", "fact": "Day", "type": "bool", "op": "=", "value": true})")));
    ResponseFactSet facts;
    facts.setBool(hashFnv1a("Day"), true, false);
    EXPECT_TRUE(database().findCriterion(hashFnv1a("B"))->evaluate(facts).mbHolds);
    ASSERT_TRUE(load(criterionDocument(R"({"name": "B", "fact": "Day", "type": "bool", "op": "=", "value": 1})")));
    EXPECT_FALSE(database().findCriterion(hashFnv1a("B"))->evaluate(facts).mbHolds); // only true is 1

    // For strings only the exact "!=" negates. A single "!" does not, unlike in a number
    // criterion, where it means not equal.
    ASSERT_TRUE(load(criterionDocument(R"({"name": "S", "fact": "Map", "type": "string", "op": "!=", "value": "Cave"})")));
    EXPECT_EQ(database().findCriterion(hashFnv1a("S"))->mbNegate, 1);
    ASSERT_TRUE(load(criterionDocument(R"({"name": "S", "fact": "Map", "type": "string", "op": "!", "value": "Cave"})")));
    EXPECT_EQ(database().findCriterion(hashFnv1a("S"))->mbNegate, 0);
    EXPECT_EQ(database().findCriterion(hashFnv1a("S"))->mValueHash, hashFnv1a("Cave"));

    // An unknown type stores no criterion at all, while a malformed range is stored as an invalid
    // one.
    ASSERT_TRUE(load(criterionDocument(R"({"name": "T", "fact": "F", "type": "weird", "op": "="})")));
    EXPECT_EQ(database().criterionCount(), 0u);
}

// The first four pairs are accepted as they are. In the remaining cases a first operator that
// begins with > gives the strict pair greater and less, and anything else gives less-equal and
// greater-equal. These fallbacks are reported, but the criterion stays usable.
TEST_F(ResponseLoaderTest, RangeCriteria)
{
    struct Case {
        const char* ops;
        uint8_t flags;
        bool inconsistent;
    };
    const Case cases[] = {
        {R"([">", "<"])", kRangeFirstGreater | kRangeSecondLess, false},
        {R"([">=", "<="])", kRangeFirstGreaterEqual | kRangeSecondLessEqual, false},
        {R"(["<", ">"])", kRangeFirstLess | kRangeSecondGreater, false},
        {R"(["<=", ">="])", kRangeFirstLessEqual | kRangeSecondGreaterEqual, false},
        {R"([">", ">"])", kRangeFirstGreater | kRangeSecondLess, true},
        {R"([">=<", "<"])", kRangeFirstGreater | kRangeSecondLess, true},
        {R"(["<", "<"])", kRangeFirstLessEqual | kRangeSecondGreaterEqual, true},
        {R"(["=", ">"])", kRangeFirstLessEqual | kRangeSecondGreaterEqual, true},
        {R"([1, 2])", kRangeFirstLessEqual | kRangeSecondGreaterEqual, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops);
        clearErrorText();
        ASSERT_TRUE(load(criterionDocument(std::string(R"({"name": "R", "fact": "F", "type": "range", "ops": )") +
                                           c.ops + R"(, "values": [1, 3]})")));
        const ResponseCriterion* criterion = database().findCriterion(hashFnv1a("R"));
        ASSERT_NE(criterion, nullptr);
        EXPECT_EQ(criterion->mKind, uint32_t(kCriterionRange));
        EXPECT_EQ(criterion->mRangeFlags, c.flags);
        EXPECT_FLOAT_EQ(criterion->mValue, 1.0f);
        EXPECT_FLOAT_EQ(criterion->mSecond, 3.0f);
        EXPECT_EQ(errorText(), c.inconsistent ? "Inconsistency" : "");
    }

    // Both fields must be arrays of exactly two elements, otherwise the criterion becomes invalid.
    const char* malformed[] = {
        R"("ops": [">"], "values": [1, 3])",
        R"("ops": [">", "<"], "values": [1, 3, 5])",
        R"("ops": [">", "<", ">"], "values": [1, 3, 5])",
        R"("values": [1, 3])",
        R"("ops": {"a": ">", "b": "<"}, "values": [1, 3])",
    };
    for (const char* fields : malformed) {
        SCOPED_TRACE(fields);
        clearErrorText();
        ASSERT_TRUE(load(std::string(R"({"criteria": {"c": {"name": "R", "fact": "F", "type": "range", )") + fields +
                         R"(}}, "responses": {"l": {"name": "L", "lines": [{"type": "vo", "resource": "x"}]}},
                            "rules": {"r": {"event": "E", "response": "L", "criteria": ["R"]}}})"));
        EXPECT_EQ(errorText(), "Inconsistency");
        ASSERT_NE(database().findCriterion(hashFnv1a("R")), nullptr);
        EXPECT_EQ(database().findCriterion(hashFnv1a("R"))->mKind, uint32_t(kCriterionInvalid));
        ResponseFactSet facts = query("E");
        // The number 2 lies between 1 and 3, so a range guessed from the first two values could
        // hold. The rule must stay silent instead: an invalid criterion blocks it, whereas an
        // undefined one is merely left out.
        facts.setNumber(hashFnv1a("F"), false, 2.0f);
        EXPECT_EQ(pick(facts), "-"); // never holds
    }
}

// Of the six entries, the upper-case "VO", the number and the one without a type are dropped,
// which leaves a, b and c. "Random" with a capital is not the random mode, so the lines play in
// order and start again after c.
TEST_F(ResponseLoaderTest, LinesOfUnknownTypeAreLeftOutAndRepeatsIsCaseSensitive)
{
    ASSERT_TRUE(load(R"({"responses": {
        "a": {"name": "L", "repeats": "Random", "lines": [
            {"type": "vo", "resource": "a"}, {"type": "VO", "resource": "x"}, 7, {"resource": "y"},
            {"type": "sound", "resource": "b"}, {"type": "scene", "resource": "c"}]}},
      "rules": {"r": {"event": "E", "response": "L"}}})"));
    const ResponseLineList* list = database().findLineList(hashFnv1a("L"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lineCount(), 3u);
    EXPECT_EQ(list->mbRandom, 0);
    EXPECT_EQ(list->mbRepeats, 1);
    const char* expected[] = {"a", "b", "c", "a", "b", "c", "a"};
    for (const char* resource : expected)
        EXPECT_EQ(pick(query("E")), resource);
}

// Only "once" and "never" stop a list from repeating and only "random" shuffles it. Any other
// value, null and numbers included, means repeating in order. A list without "lines" is still
// stored, with no lines in it.
TEST_F(ResponseLoaderTest, RepeatsModes)
{
    struct Case {
        const char* repeats;
        uint8_t repeatsFlag;
        uint8_t random;
    };
    const Case cases[] = {
        {R"("random")", 1, 1}, {R"("once")", 0, 0}, {R"("never")", 0, 0},
        {R"("always")", 1, 0}, {R"(null)", 1, 0},   {R"(3)", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeats);
        ASSERT_TRUE(load(std::string(R"({"responses": {"a": {"name": "L", "repeats": )") + c.repeats + "}}}"));
        const ResponseLineList* list = database().findLineList(hashFnv1a("L"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->mbRepeats, c.repeatsFlag);
        EXPECT_EQ(list->mbRandom, c.random);
        EXPECT_EQ(list->lineCount(), 0u);
    }
}

// The three rules have no response and are stored in the order of the document, so they are read
// back by index.
TEST_F(ResponseLoaderTest, RuleFields)
{
    clearErrorText();
    ASSERT_TRUE(load(R"({"rules": {
        "r": {"name": "Greeting", "event": "E", "who": "Bob", "once": true, "important": true, "priority": 0,
              "interaction": ["Talk", 5, "Trade"],
              "context": [{"fact": "A", "type": "number", "value": 2.5, "for": 4},
                          {"fact": "B", "type": "range", "value": 1},
                          {"fact": "C", "type": "bool", "value": false}],
              "followup": {"event": "Next", "who": null, "delay": 1.25}},
        "s": {"event": "F", "who": null, "once": 1, "priority": -2},
        "t": {"event": "G", "priority": 2.5}}})"));
    EXPECT_EQ(errorText(), "Inconsistency"); // the "range" context entry
    ASSERT_EQ(database().rulesWithoutResponse().size(), 3u);
    const ResponseRule& r = *database().rulesWithoutResponse()[0];
    EXPECT_EQ(r.mName, hashFnv1a("Greeting"));
    EXPECT_EQ(r.mWho, hashFnv1a("Bob"));
    EXPECT_EQ(r.mbOnce, 1);
    EXPECT_EQ(r.mbImportant, 1);
    EXPECT_EQ(r.mbHasPriority, 0); // priority 0 scores by criteria
    // The number 5 between the two names is skipped without disturbing the rest.
    EXPECT_EQ(r.mInteractions, (std::vector<uint32_t>{hashFnv1a("Talk"), hashFnv1a("Trade")}));
    // The "range" entry is dropped, so the third entry of the document is found at index 1.
    ASSERT_EQ(r.mContext.size(), 2u);
    EXPECT_EQ(r.mContext[0].mName, hashFnv1a("A"));
    EXPECT_FLOAT_EQ(r.mContext[0].mLifetime, 4.0f);
    EXPECT_EQ(r.mContext[1].mName, hashFnv1a("C"));
    EXPECT_EQ(r.mContext[1].mValue, 0u);
    EXPECT_EQ(r.mFollowup.mEvent, hashFnv1a("Next"));
    // A null "who" is stored as 0, the same as having no name.
    EXPECT_EQ(r.mFollowup.mWho, 0u);
    EXPECT_FLOAT_EQ(r.mFollowup.mDelay, 1.25f);

    const ResponseRule& s = *database().rulesWithoutResponse()[1];
    EXPECT_EQ(s.mWho, 0u);
    EXPECT_EQ(s.mbOnce, 0); // only the JSON value true
    // Neither 0 nor -2 counts as a priority of its own, while the 2.5 of the next rule does.
    EXPECT_EQ(s.mbHasPriority, 0);
    const ResponseRule& t = *database().rulesWithoutResponse()[2];
    EXPECT_EQ(t.mbHasPriority, 1);
    EXPECT_FLOAT_EQ(t.mPriority, 2.5f);
}

TEST_F(ResponseLoaderTest, AFailedLoadKeepsRulesAndPositions)
{
    ASSERT_TRUE(load(R"({"responses": {"l": {"name": "L", "lines": [
            {"type": "vo", "resource": "a"}, {"type": "vo", "resource": "b"}, {"type": "vo", "resource": "c"}]}},
        "rules": {"r": {"event": "E", "response": "L"}, "o": {"event": "O", "response": "L", "once": true}}})"));
    // Both rules use the same list and share its position. E plays a and O plays b, so the next
    // line for E after the failed loads must be c. A reset position would give a again.
    EXPECT_EQ(pick(query("E")), "a");
    EXPECT_EQ(pick(query("O")), "b");
    clearErrorText();
    Kiv::Testing::LogCapture log;
    // These are an empty text, an unclosed object, a comma before the closing brace, text after
    // the end, a lone part of the mark, and a bare word that ends at its NUL.
    const char* bad[] = {"", "{", R"({"rules": {"r": {}},})", R"({"rules": {}} trailing)", "\xEF\xBB", "nul\0"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(load(text));
    }
    // Without a text the load fails, whatever length is passed with it.
    EXPECT_FALSE(system().loadDocument("x", nullptr, 10));
    EXPECT_EQ(log.count(), 0u); // nothing logged
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(pick(query("E")), "c"); // the position kept
    EXPECT_EQ(pick(query("O")), "-"); // still used up
    // The block of the first load is still the only one, so the failed attempts left nothing
    // behind.
    EXPECT_EQ(system().blockCount(), 1u);
}

TEST_F(ResponseLoaderTest, TextsComeBackExactly)
{
    const std::string resource = "Voix/\xC3\xA9t\xC3\xA9_\xE2\x9C\x93";          // "été_✓"
    const std::string caption = "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"; // "こんにちは"
    ASSERT_TRUE(load(R"({"responses": {"l": {"name": "L", "lines": [{"type": "vo", "resource": ")" + resource +
                     R"(", "caption": ")" + caption + R"(", "volume": 0.75}, {"type": "vo", "resource": "\u00e9\n\"q\""}]}},
        "rules": {"r": {"event": "E", "response": "L"}}})"));
    const ResponseSelection first = database().select(query("E"));
    const ResponseLineView view(first.mChosen, kLineVo);
    EXPECT_EQ(view.resource(), resource);
    EXPECT_EQ(view.caption(), caption);
    EXPECT_FLOAT_EQ(view.voVolume(), 0.75f);
    EXPECT_EQ(pick(query("E")), "\xC3\xA9\n\"q\"");

    const ResponseStringPool& pool = database().stringPool();
    // Each text is followed by one NUL, and the second line stores an empty text for the caption
    // it lacks. Four more NUL bytes follow after the last one.
    const std::string expectedPool = resource + '\0' + caption + '\0' + "\xC3\xA9\n\"q\"" + '\0' + "" + '\0' +
                                     std::string(4, '\0');
    ASSERT_EQ(pool.mSize, expectedPool.size());
    // The comparison uses the size, because the pool has NUL bytes inside and a plain C string
    // would stop at the first.
    EXPECT_EQ(std::string(pool.mpBytes, pool.mSize), expectedPool);
}

TEST_F(ResponseLoaderTest, BadInputFailsOrIsPassedOver)
{
    ASSERT_TRUE(load(kDocument));
    // A reader that called itself once per level could run out of stack at this depth. Nesting
    // alone is not an error, so the closed forms must parse and only the unclosed one fails.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepUnclosed = std::string(100000, '{');
    std::string deepObject;
    for (int i = 0; i < 100000; ++i)
        deepObject += R"({"a":)";
    deepObject += "1" + std::string(100000, '}');
    struct Case {
        std::string text;
        bool parses;
    };
    // Only broken syntax and a number beyond the range of a double, such as 1e400, make the load
    // fail. Bytes that are not valid UTF-8 and fields of the wrong type are accepted as JSON.
    const Case cases[] = {
        {R"({"rules": {"r": {"event": "E", "resp)", false},
        {deepUnclosed, false},
        {R"({"criteria": {"c": {"name": "N", "type": "number", "op": "=", "value": 1e400}}})", false},
        {deep, true},
        {R"({"rules": )" + deep + "}", true},
        {deepObject, true},
        {"{\"responses\": {\"l\": {\"name\": \"\xFF\xFE\", \"lines\": [{\"type\": \"vo\", \"resource\": \"\xC3\"}]}}}",
         true},
        {R"({"criteria": {"c": {"name": "N", "fact": "F", "type": "number", "op": "=", "value": 1e300}}})", true},
        {R"({"responses": {"l": {"name": "L", "lines": {"type": "vo"}}}, "rules": [[{"event": "E"}]]})", true},
        {R"({"rules": {"r": {"event": ["E"], "who": {"x": 1}, "criteria": "C", "context": [1, [], {"type": 3}],
                             "followup": [1], "interaction": {"a": "b"}, "priority": "high"}}})",
         true},
    };
    for (const Case& c : cases) {
        // The trace is cut to 80 characters because some of these texts are hundreds of thousands
        // of characters long.
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(load(c.text), c.parses);
    }
    ASSERT_TRUE(load(R"({"criteria": {"c": {"name": "N", "fact": "F", "type": "number", "op": "=", "value": 1e300}}})"));
    ASSERT_NE(database().findCriterion(hashFnv1a("N")), nullptr);
    // 1e300 fits in a double, so the text parses, but it exceeds the largest float of about 3.4e38
    // and is stored as infinity.
    EXPECT_TRUE(std::isinf(database().findCriterion(hashFnv1a("N"))->mValue));
}
