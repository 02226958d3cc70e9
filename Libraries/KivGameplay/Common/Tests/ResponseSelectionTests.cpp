/*
 * Checks which rule and which line a query selects, and what the resulting response carries. Tests
 * load a small JSON document, build a fact set for an event, and either pick() the chosen line's
 * resource or inspect the full selection. Selecting is not a pure read: it moves list cursors,
 * rotates tied rules and uses up once-rules, so the order of the queries within a test is part of
 * what is tested. The shared fixture creates a fresh rule system and seeds the shuffle for every
 * test.
 */
#include "KivGameplay/Common/Session/ResponseSelection.h"
#include "KivGameplay/Common/Tests/ResponseTestSystem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::Testing::ResponseSystemTest;

namespace {

using ResponseSelectionTest = ResponseSystemTest;

// Criteria C1..C5 test facts F1..F5 for "= 1"; "Zero" is "= 0" and
// "Below5" is "< 5" on the fact "Absent".
const char kCriteria[] = R"("criteria": {
    "1": {"name": "C1", "fact": "F1", "type": "number", "op": "=", "value": 1},
    "2": {"name": "C2", "fact": "F2", "type": "number", "op": "=", "value": 1},
    "3": {"name": "C3", "fact": "F3", "type": "number", "op": "=", "value": 1},
    "4": {"name": "C4", "fact": "F4", "type": "number", "op": "=", "value": 1},
    "z": {"name": "Zero", "fact": "Absent", "type": "number", "op": "=", "value": 0},
    "b": {"name": "Below5", "fact": "Absent", "type": "number", "op": "<", "value": 5}})";

// One list per name, each with one vo line whose resource is the name.
std::string lists(std::initializer_list<const char*> names)
{
    // For "Two" and "Three" this gives two lists, each keyed, named and filled by its own name, so
    // the resource that pick() returns tells which list was chosen.
    std::string text = R"("responses": {)";
    bool first = true;
    for (const char* name : names) {
        text += std::string(first ? "" : ", ") + "\"" + name + R"(": {"name": ")" + name +
                R"(", "lines": [{"type": "vo", "resource": ")" + name + R"("}]})";
        first = false;
    }
    return text + "}";
}

// The criteria go into every document built here, because a load replaces the previous document
// whole and rules refer to criteria by name.
std::string document(const std::string& responses, const std::string& rules)
{
    return std::string("{") + kCriteria + ", " + responses + R"(, "rules": {)" + rules + "}}";
}

// C1 to C4 hold for these facts. "Absent" is left out on purpose, so that "Zero" and "Below5" are
// tried against a missing fact.
ResponseFactSet allFacts()
{
    ResponseFactSet facts = ResponseSystemTest::query("E");
    for (const char* fact : {"F1", "F2", "F3", "F4"})
        facts.setNumber(hashFnv1a(fact), false, 1.0f);
    return facts;
}

} // namespace

TEST_F(ResponseSelectionTest, ScoresDecideTheChosenRule)
{
    struct Case {
        const char* name;
        const char* rules;
        const char* expected;
    };
    // Without a priority a rule scores the number of its criteria; a given priority takes the
    // place of that number. So four held criteria with priority 1.5 score 1.5 and lose to two
    // criteria at 2, while priority 3 wins with no criteria at all.
    const Case cases[] = {
        {"three criteria beat two",
         R"("a": {"event": "E", "response": "Two", "criteria": ["C1", "C2"]},
            "b": {"event": "E", "response": "Three", "criteria": ["C1", "C2", "C3"]})",
         "Three"},
        {"priority 1.5 loses to two criteria",
         R"("a": {"event": "E", "response": "Two", "criteria": ["C1", "C2"]},
            "b": {"event": "E", "response": "Three", "priority": 1.5, "criteria": ["C1", "C2", "C3", "C4"]})",
         "Two"},
        {"priority 3 beats two criteria",
         R"("a": {"event": "E", "response": "Two", "criteria": ["C1", "C2"]},
            "b": {"event": "E", "response": "Three", "priority": 3})",
         "Three"},
        {"no criteria scores 0 and loses",
         R"("a": {"event": "E", "response": "Two"},
            "b": {"event": "E", "response": "Three", "criteria": ["C1"]})",
         "Three"},
        {"a missing fact passes = 0",
         R"("a": {"event": "E", "response": "Two", "criteria": ["Zero"]})", "Two"},
        {"a missing fact fails < 5",
         R"("a": {"event": "E", "response": "Two", "criteria": ["Below5"]})", "-"},
        {"a failed criterion rejects",
         R"("a": {"event": "E", "response": "Two", "criteria": ["C1", "Zero", "Below5"]},
            "b": {"event": "E", "response": "Three"})",
         "Three"},
        {"another event does not match",
         R"("a": {"event": "Other", "response": "Two"})", "-"},
    };
    // The document is loaded anew for each case, so no rotation or used-up state carries over from
    // the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(document(lists({"Two", "Three"}), c.rules)));
        EXPECT_EQ(pick(allFacts()), c.expected);
    }
}

TEST_F(ResponseSelectionTest, SpeakersMatchExactlyOrThroughAny)
{
    // A rule with no "who" is not a rule for anyone: it matches a query without a speaker and
    // rejects Bob. "Any" accepts both a named speaker and none.
    ASSERT_TRUE(load(document(lists({"ForAny", "ForNone", "ForBob"}),
                              R"("a": {"event": "A", "who": "Any", "response": "ForAny"},
                                 "n": {"event": "N", "response": "ForNone"},
                                 "b": {"event": "B", "who": "Bob", "response": "ForBob"})")));
    // The wildcard is the hash of the plain text "Any", so a document needs no special syntax for
    // it.
    EXPECT_EQ(hashFnv1a("Any"), kResponseWhoAny);
    EXPECT_EQ(pick(query("A", "Bob")), "ForAny");
    EXPECT_EQ(pick(query("A")), "ForAny");
    EXPECT_EQ(pick(query("N")), "ForNone");
    EXPECT_EQ(pick(query("N", "Bob")), "-");
    EXPECT_EQ(pick(query("B", "Bob")), "ForBob");
    EXPECT_EQ(pick(query("B", "Alice")), "-");
    EXPECT_EQ(pick(query("B")), "-");
}

TEST_F(ResponseSelectionTest, TiedRulesRotateInCycles)
{
    ASSERT_TRUE(load(document(lists({"A", "B", "C"}), R"("a": {"event": "E", "response": "A"},
                                                        "b": {"event": "E", "response": "B"},
                                                        "c": {"event": "E", "response": "C"})")));
    std::vector<std::string> picks;
    // All three rules score 0, so score alone cannot decide between them. Nine picks make three
    // full cycles.
    for (int i = 0; i < 9; ++i)
        picks.push_back(pick(query("E")));
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Cycle 1 covers picks 3, 4 and 5. Comparing sets demands that every rule comes up once
        // per cycle without fixing the order inside it.
        const std::set<std::string> seen(picks.begin() + cycle * 3, picks.begin() + cycle * 3 + 3);
        EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
    }
    // The rule that opened the first cycle must open the later ones too.
    EXPECT_EQ(picks[3], picks[0]);
    EXPECT_EQ(picks[6], picks[0]);
}

TEST_F(ResponseSelectionTest, OnceListsAndOnceRulesAreUsedUp)
{
    // Rules a and b share the list "Once", and o and p share "Rep", so the test can tell state
    // kept per rule from state kept per list.
    ASSERT_TRUE(load(R"({"responses": {
        "o": {"name": "Once", "repeats": "once",
              "lines": [{"type": "vo", "resource": "first"}, {"type": "vo", "resource": "second"}]},
        "r": {"name": "Rep", "lines": [{"type": "vo", "resource": "r0"}, {"type": "vo", "resource": "r1"}]}},
      "rules": {
        "a": {"event": "A", "response": "Once"},
        "b": {"event": "B", "response": "Once"},
        "o": {"event": "O", "response": "Rep", "once": true},
        "p": {"event": "P", "response": "Rep"}}})"));
    EXPECT_EQ(pick(query("A")), "first");
    EXPECT_EQ(pick(query("A")), "second");
    EXPECT_EQ(pick(query("A")), "-"); // used up
    // The list ran out for rule a only. Rule b still gets it, starting over from its first line.
    EXPECT_EQ(pick(query("B")), "first");

    EXPECT_EQ(pick(query("O")), "r0");
    EXPECT_EQ(pick(query("O")), "-"); // a once-rule
    // The cursor belongs to the list, not the rule: o took r0 and left it at 1, so p continues
    // with r1 and then wraps round to r0.
    EXPECT_EQ(database().findLineList(hashFnv1a("Rep"))->mCursor, 1u);
    EXPECT_EQ(pick(query("P")), "r1");
    EXPECT_EQ(pick(query("P")), "r0");
    // Rules a and o are used up and gone from the table; b and p remain.
    EXPECT_EQ(database().rulesWithResponse().size(), 2u);
}

TEST_F(ResponseSelectionTest, ChosenResponsesCarryImportanceDelaysAndFollowups)
{
    // The three lines come out in document order over three selects of the same event, so each
    // select below looks at the next line.
    ASSERT_TRUE(load(R"({"responses": {
        "s": {"name": "Scenes", "lines": [
            {"type": "scene", "resource": "cut", "delay": 2.7},
            {"type": "vo", "resource": "talk", "caption": "Hi", "volume": 0.5,
             "followup": {"event": "LineNext", "who": "Bob", "delay": 1.5}},
            {"type": "sound", "resource": "boom", "volume": 0.25, "delay": -1.5}]}},
      "rules": {"r": {"event": "E", "response": "Scenes", "interaction": ["Talk", "Trade"],
                      "context": [{"fact": "Spoke", "type": "bool", "value": true, "for": 3}],
                      "followup": {"event": "RuleNext", "delay": 4}}}})"));
    const ResponseSelection scene = database().select(query("E"));
    ASSERT_TRUE(scene.mbHasChosen);
    EXPECT_EQ(scene.mChosen.lineKind(), kLineScene);
    EXPECT_EQ(scene.mChosen.mbImportant, 1); // a scene, though the rule is not important
    // The delay loses its fraction: 2.7 becomes 2, where rounding would give 3.
    EXPECT_FLOAT_EQ(scene.mChosen.lineDelay(), 2.0f);
    // The scene line has no followup of its own, so the rule's is reported.
    EXPECT_EQ(scene.mChosen.followup().mEvent, hashFnv1a("RuleNext"));
    EXPECT_FLOAT_EQ(scene.mChosen.followup().mDelay, 4.0f);
    ASSERT_EQ(scene.mChosen.mInteractions.size(), 2u);
    EXPECT_EQ(scene.mChosen.mInteractions[1], hashFnv1a("Trade"));
    ASSERT_EQ(scene.mChosen.mContext.size(), 1u);
    EXPECT_FLOAT_EQ(scene.mChosen.mContext[0].mLifetime, 3.0f);
    EXPECT_STREQ(ResponseLineView(scene.mChosen, kLineScene).resource(), "cut");
    // A view of a kind other than the line's gives an empty string rather than null, so callers
    // can use the result as a C string without a check.
    EXPECT_STREQ(ResponseLineView(scene.mChosen, kLineVo).resource(), ""); // another kind

    const ResponseSelection vo = database().select(query("E"));
    EXPECT_EQ(vo.mChosen.mbImportant, 0);
    EXPECT_EQ(vo.mChosen.followup().mEvent, hashFnv1a("LineNext")); // the line's replaces the rule's
    EXPECT_EQ(vo.mChosen.followup().mWho, hashFnv1a("Bob"));
    const ResponseLineView voView(vo.mChosen, kLineVo);
    ASSERT_TRUE(voView.matches());
    EXPECT_STREQ(voView.resource(), "talk");
    EXPECT_STREQ(voView.caption(), "Hi");
    EXPECT_FLOAT_EQ(voView.voVolume(), 0.5f);
    // The stored volume of 0.5 is visible through voVolume() only; asked for a sound's volume, a
    // vo line answers 0.
    EXPECT_FLOAT_EQ(voView.soundVolume(), 0.0f);

    const ResponseSelection sound = database().select(query("E"));
    const ResponseLineView soundView(sound.mChosen, kLineSound);
    EXPECT_STREQ(soundView.resource(), "boom");
    EXPECT_FLOAT_EQ(soundView.soundVolume(), 0.25f);
    // -1.5 becomes -1, not -2, so the fraction is cut off and not rounded down.
    EXPECT_FLOAT_EQ(sound.mChosen.lineDelay(), -1.0f); // toward zero
}

TEST_F(ResponseSelectionTest, RulesWithoutAResponseAreFired)
{
    // Rules a and b both answer to "E" and both fire, unlike rules with a response, of which one
    // is chosen. Rule b names a list that does not exist, and c waits for another event.
    ASSERT_TRUE(load(R"({"rules": {
        "a": {"event": "E", "once": true, "followup": {"event": "Next"}, "interaction": ["Wave"],
              "context": [{"fact": "Seen", "type": "string", "value": "Yes", "for": 9}]},
        "b": {"event": "E", "response": "Nowhere"},
        "c": {"event": "Other"}}})"));
    EXPECT_EQ(database().rulesWithoutResponse().size(), 3u); // an unknown list joins them
    // Rule a is marked once, yet it has to fire in both rounds: the mark has no effect on rules
    // without a response.
    for (int round = 0; round < 2; ++round) { // never used up
        const ResponseSelection selection = database().select(query("E"));
        EXPECT_FALSE(selection.mbHasChosen);
        ASSERT_EQ(selection.mFired.size(), 2u);
        // Index 0 is expected to be rule a, the one with the followup, context and interaction.
        const Response& fired = selection.mFired[0];
        EXPECT_EQ(fired.mpLineList, nullptr);
        EXPECT_EQ(fired.lineKind(), kLineNone);
        EXPECT_EQ(fired.followup().mEvent, hashFnv1a("Next"));
        ASSERT_EQ(fired.mContext.size(), 1u);
        EXPECT_EQ(fired.mContext[0].mKind, uint32_t(kResponseFactString));
        EXPECT_EQ(fired.mContext[0].mValue, hashFnv1a("Yes"));
        // The document asks for 9, but for a string entry the lifetime is stored as 0.
        EXPECT_FLOAT_EQ(fired.mContext[0].mLifetime, 0.0f); // string entries never expire
        ASSERT_EQ(fired.mInteractions.size(), 1u);
    }
}

TEST_F(ResponseSelectionTest, AListWithoutLinesGivesAResponseWithoutALine)
{
    // "mime" is not a known line type, so the entry is dropped and the list "Empty" ends up with
    // no lines. "NoRepeat" has no lines to begin with.
    ASSERT_TRUE(load(R"({"responses": {
        "e": {"name": "Empty", "lines": [{"type": "mime"}]},
        "n": {"name": "NoRepeat", "repeats": "never"}},
      "rules": {"a": {"event": "A", "response": "Empty", "followup": {"event": "After"}},
                "b": {"event": "B", "response": "NoRepeat"}}})"));
    for (int i = 0; i < 3; ++i) { // a repeating empty list stays usable
        const ResponseSelection selection = database().select(query("A"));
        ASSERT_TRUE(selection.mbHasChosen);
        const Response& chosen = selection.mChosen;
        EXPECT_EQ(chosen.lineKind(), kLineNone);
        EXPECT_FLOAT_EQ(chosen.lineDelay(), 0.0f);
        EXPECT_EQ(chosen.followup().mEvent, hashFnv1a("After"));
        // The loop runs over the line kinds from kLineReserved to kLineVo, so no view may claim to
        // match a response that has no line, and its strings must still be readable.
        for (uint8_t kind = kLineReserved; kind <= kLineVo; ++kind) {
            const ResponseLineView view(chosen, kind);
            EXPECT_FALSE(view.matches());
            EXPECT_STREQ(view.resource(), "");
            EXPECT_STREQ(view.caption(), "");
        }
        // With no lines to step through, the cursor stays at 0 after every select.
        EXPECT_EQ(database().findLineList(hashFnv1a("Empty"))->mCursor, 0u);
    }
    // A list that does not repeat can be chosen once even when empty; after that the rule is used
    // up.
    EXPECT_TRUE(database().select(query("B")).mbHasChosen);
    EXPECT_FALSE(database().select(query("B")).mbHasChosen); // used up
}

TEST_F(ResponseSelectionTest, MatchRuleScoresByCriteriaHeldAndSkipsVanishedOnes)
{
    // The rule is built by hand and no document is loaded, so neither of its criteria exists in
    // the database.
    ResponseRule rule;
    rule.mEvent = hashFnv1a("E");
    rule.mCriteria = {hashFnv1a("Gone"), hashFnv1a("AlsoGone")};
    float score = -1.0f;
    // Unknown criteria are skipped, not failed, but still count towards the score: two listed
    // names give 2. The score starts at -1 so that a value left unwritten would be noticed.
    EXPECT_TRUE(database().matchRule(query("E"), rule, score));
    EXPECT_FLOAT_EQ(score, 2.0f);
    EXPECT_FALSE(database().matchRule(query("F"), rule, score));

    // Criteria stored later, or replaced, count from then on.
    ResponseCriterion below;
    // Criteria are looked up by name hash at match time, so storing one as "Gone" affects the
    // existing rule at once. With the fact at 7, "< 5" rejects and the replacement "< 10" accepts,
    // while "AlsoGone" stays unknown and is still skipped.
    below.mFact = hashFnv1a("X");
    below.mKind = kCriterionNumber;
    below.mOp = kOpLess;
    below.mValue = 5.0f;
    database().putCriterion("Gone", below);
    ResponseFactSet facts = query("E");
    facts.setNumber(hashFnv1a("X"), false, 7.0f);
    EXPECT_FALSE(database().matchRule(facts, rule, score));
    below.mValue = 10.0f;
    database().putCriterion("Gone", below);
    EXPECT_TRUE(database().matchRule(facts, rule, score));
    database().clear();
    // After clear() the rule matches even without the fact X, since "Gone" is unknown again and no
    // longer tested.
    EXPECT_TRUE(database().matchRule(query("E"), rule, score)); // all gone again
}
