/*
 * Checks how facts are stored in a ResponseFactSet, found again by key and judged by a
 * ResponseCriterion. A fact carries a key hash, a kind and 32 value bits, which hold a float for
 * numbers, integers and bools and a name hash for strings. The tests fill sets through the
 * setters, include() or addContextFact(), then read them with find() or pass them to evaluate(),
 * which reports separately whether the fact exists and whether the comparison holds. Linked sets
 * are held by address, so a linked set must stay alive for as long as lookups go through it.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Session/ResponseFacts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

const uint32_t kHealth = hashFnv1a("Health");
const uint32_t kMap = hashFnv1a("Map");

// Reinterprets the stored bits instead of converting them, which also works for integers and bools
// because their setters store float bits. The fact must not be null, and find() returns null for
// an unknown key.
float numberOf(const ResponseFact* fact) { return std::bit_cast<float>(fact->mValue); }

// The key is fixed to kHealth, so a test has to file its fact under that key whatever the fact's
// kind.
ResponseCriterion numberCriterion(uint8_t op, float value)
{
    ResponseCriterion criterion;
    criterion.mFact = kHealth;
    criterion.mKind = kCriterionNumber;
    criterion.mOp = op;
    criterion.mValue = value;
    return criterion;
}

// The flags join one comparison against first with one against second. The lower bound goes first,
// for the outside forms too.
ResponseCriterion rangeCriterion(uint8_t flags, float first, float second)
{
    ResponseCriterion criterion;
    criterion.mFact = kHealth;
    criterion.mKind = kCriterionRange;
    criterion.mRangeFlags = flags;
    criterion.mValue = first;
    criterion.mSecond = second;
    return criterion;
}

} // namespace

TEST(ResponseFactSet, OwnFactsDecideBeforeLinkedSetsDepthFirst)
{
    ResponseFactSet memory;
    memory.setNumber(kHealth, false, 10.0f);
    memory.setString(kMap, hashFnv1a("Forest"), false);
    ResponseFactSet deeper;
    // This set is two links away from the query, so finding its fact requires the lookup to follow
    // the links of linked sets.
    deeper.setInteger(hashFnv1a("Deep"), 3, false);
    memory.include(deeper, 1, false);

    ResponseFactSet query;
    // Same key as in memory but 50 instead of 10, so the value found tells which set answered.
    query.setNumber(kHealth, false, 50.0f);
    query.include(memory, 1, false);

    EXPECT_FLOAT_EQ(numberOf(query.find(kHealth)), 50.0f); // the query's own
    ASSERT_NE(query.find(kMap), nullptr);
    EXPECT_EQ(query.find(kMap)->mValue, hashFnv1a("Forest"));
    EXPECT_FLOAT_EQ(numberOf(query.find(hashFnv1a("Deep"))), 3.0f);
    EXPECT_EQ(query.find(hashFnv1a("Missing")), nullptr);

    // Comparing with 0 shows that an absent fact is not read as zero, since the equality would
    // then hold.
    const ResponseCriterionResult missing = numberCriterion(kOpEqual, 0.0f).evaluate(ResponseFactSet());
    EXPECT_FALSE(missing.mbFound);
    EXPECT_FALSE(missing.mbHolds);
}

TEST(ResponseFactSet, SettersKeepOrOverwriteButNeverChangeTheKind)
{
    ResponseFactSet set;
    set.setNumber(kHealth, false, 1.0f);
    // The flag is false, so the 1 already stored stays and this 2 is discarded.
    set.setNumber(kHealth, false, 2.0f);
    EXPECT_FLOAT_EQ(numberOf(set.find(kHealth)), 1.0f);
    set.setNumber(kHealth, true, 2.0f);
    EXPECT_FLOAT_EQ(numberOf(set.find(kHealth)), 2.0f);

    set.setString(kMap, hashFnv1a("Forest"), false);
    // Replaces the value bits but not the kind: the fact still calls itself a string while its
    // bits are those of 4.0f.
    set.setNumber(kMap, true, 4.0f);
    EXPECT_EQ(set.find(kMap)->mKind, uint32_t(kResponseFactString));
    EXPECT_FLOAT_EQ(numberOf(set.find(kMap)), 4.0f);

    set.setInteger(hashFnv1a("Kills"), 100, false);
    EXPECT_FLOAT_EQ(numberOf(set.find(hashFnv1a("Kills"))), 100.0f);
    set.setBool(hashFnv1a("Day"), true, false);
    EXPECT_FLOAT_EQ(numberOf(set.find(hashFnv1a("Day"))), 1.0f);
    // Health, Map, Kills and Day: repeated calls for a key update its fact in place and add no
    // duplicate.
    EXPECT_EQ(set.mFacts.size(), 4u);

    // Clearing keeps the allocation, so refilling the set up to this size needs no new memory.
    const size_t capacity = set.mFacts.capacity();
    set.clearFacts();
    EXPECT_TRUE(set.mFacts.empty());
    EXPECT_EQ(set.mFacts.capacity(), capacity);
}

TEST(ResponseFactSet, IncludeLinksOrCopiesAndContextFactsBecomeFacts)
{
    ResponseFactSet memory;
    memory.setNumber(kHealth, false, 7.0f);
    ResponseFactSet other;
    other.setNumber(kHealth, false, 9.0f);

    ResponseFactSet query;
    // With 1 as the second argument the set is linked by address; with 0, as further down, its
    // facts are copied and mLinks stays empty.
    query.include(memory, 1, false);
    query.include(memory, 1, false); // linked twice
    // Holds 9 for the same key but is linked last, so finding 7 shows that links are searched in
    // the order they were added.
    query.include(other, 1, false);
    ASSERT_EQ(query.mLinks.size(), 3u);
    EXPECT_EQ(query.mLinks[0], &memory);
    EXPECT_EQ(query.mLinks[1], &memory);
    EXPECT_FLOAT_EQ(numberOf(query.find(kHealth)), 7.0f); // the first link decides

    ResponseFactSet copy;
    copy.setNumber(kHealth, false, 1.0f);
    // Copying follows the setters' rule: without the flag the existing 1 survives, with it the
    // copied 7 replaces it.
    copy.include(memory, 0, false);
    EXPECT_FLOAT_EQ(numberOf(copy.find(kHealth)), 1.0f);
    copy.include(memory, 0, true);
    EXPECT_FLOAT_EQ(numberOf(copy.find(kHealth)), 7.0f);
    EXPECT_TRUE(copy.mLinks.empty());

    ResponseFactSet fromContext;
    // For a string the hash in the third field becomes the value; the 5.0f after it has no effect
    // on that.
    fromContext.addContextFact({kMap, kResponseFactString, hashFnv1a("Cave"), 5.0f}, false);
    fromContext.addContextFact({kHealth, kResponseFactNumber, std::bit_cast<uint32_t>(3.5f), 0.0f}, false);
    // A fact of kind 7 is dropped without an error, so three calls leave two facts.
    fromContext.addContextFact({hashFnv1a("Odd"), 7, 1, 0.0f}, false);
    ASSERT_EQ(fromContext.mFacts.size(), 2u);
    EXPECT_EQ(fromContext.find(kMap)->mKind, uint32_t(kResponseFactString));
    EXPECT_EQ(fromContext.find(kMap)->mValue, hashFnv1a("Cave"));
    EXPECT_FLOAT_EQ(numberOf(fromContext.find(kHealth)), 3.5f);
}

// The fact is the left operand: kOpLess with value 2 and fact 1 asks whether 1 < 2.
TEST(ResponseCriterion, NumberComparisons)
{
    struct Case {
        uint8_t op;
        float value;
        float fact;
        bool holds;
    };
    // Equality has a tolerance. As a float, 0.50000005 lies one step (about 6e-8) above 0.5 and
    // counts as equal; 0.5000002 lies three steps (about 1.8e-7) above and does not. Operator 0
    // fails even for 2 against 2.
    const Case cases[] = {
        {kOpEqual, 0.5f, 0.50000005f, true}, {kOpEqual, 0.5f, 0.5000002f, false},
        {kOpNotEqual, 0.5f, 0.50000005f, false}, {kOpNotEqual, 0.5f, 0.5000002f, true},
        {kOpLess, 2.0f, 1.0f, true},         {kOpLess, 2.0f, 2.0f, false},
        {kOpLessEqual, 2.0f, 2.0f, true},    {kOpGreater, 2.0f, 2.0f, false},
        {kOpGreater, 2.0f, 3.0f, true},      {kOpGreaterEqual, 2.0f, 2.0f, true},
        {kOpGreaterEqual, 2.0f, 1.9f, false}, {0, 2.0f, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << int(c.op) << " value " << c.value << " fact " << c.fact);
        ResponseFactSet set;
        set.setNumber(kHealth, false, c.fact);
        const ResponseCriterionResult result = numberCriterion(c.op, c.value).evaluate(set);
        // Found is expected for operator 0 as well, because it depends on the fact's presence and
        // not on the comparison.
        EXPECT_TRUE(result.mbFound);
        EXPECT_EQ(result.mbHolds, c.holds);
    }
}

TEST(ResponseCriterion, NumberCriterionOnAStringFactReadsTheHashBits)
{
    ResponseFactSet set;
    const uint32_t value = hashFnv1a("Forest");
    set.setString(kHealth, value, false);
    // The criterion does not check the fact's kind, so matching a string fact takes a float with
    // exactly the bits of the hash.
    const float bits = std::bit_cast<float>(value);
    EXPECT_TRUE(numberCriterion(kOpEqual, bits).evaluate(set).mbHolds);
    EXPECT_FALSE(numberCriterion(kOpEqual, 1.0f).evaluate(set).mbHolds);
}

// Inside or outside, times strict or inclusive at each bound, gives 2 x 2 x 2 forms. Inside forms
// need both comparisons: 2 passes as 2 > 1 and 2 < 3. Outside forms need just one: 0.5 passes as
// 0.5 < 1 although it is not above 3.
TEST(ResponseCriterion, EightRangeForms)
{
    struct Case {
        uint8_t flags;
        float x;
        bool holds;
    };
    // Bounds 1 and 3.
    const Case cases[] = {
        {kRangeFirstGreater | kRangeSecondLess, 1.0f, false},
        {kRangeFirstGreater | kRangeSecondLess, 2.0f, true},
        {kRangeFirstGreater | kRangeSecondLess, 3.0f, false},
        {kRangeFirstGreater | kRangeSecondLessEqual, 3.0f, true},
        {kRangeFirstGreater | kRangeSecondLessEqual, 1.0f, false},
        {kRangeFirstGreaterEqual | kRangeSecondLess, 1.0f, true},
        {kRangeFirstGreaterEqual | kRangeSecondLess, 3.0f, false},
        {kRangeFirstGreaterEqual | kRangeSecondLessEqual, 1.0f, true},
        {kRangeFirstGreaterEqual | kRangeSecondLessEqual, 3.0f, true},
        {kRangeFirstGreaterEqual | kRangeSecondLessEqual, 0.5f, false},
        {kRangeFirstLess | kRangeSecondGreater, 0.5f, true},
        {kRangeFirstLess | kRangeSecondGreater, 1.0f, false},
        {kRangeFirstLess | kRangeSecondGreater, 2.0f, false},
        {kRangeFirstLess | kRangeSecondGreater, 3.0f, false},
        {kRangeFirstLess | kRangeSecondGreater, 3.5f, true},
        {kRangeFirstLess | kRangeSecondGreaterEqual, 3.0f, true},
        {kRangeFirstLessEqual | kRangeSecondGreater, 1.0f, true},
        {kRangeFirstLessEqual | kRangeSecondGreater, 3.0f, false},
        {kRangeFirstLessEqual | kRangeSecondGreaterEqual, 1.0f, true},
        {kRangeFirstLessEqual | kRangeSecondGreaterEqual, 3.0f, true},
        {kRangeFirstLessEqual | kRangeSecondGreaterEqual, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " x " << c.x);
        const ResponseCriterion criterion = rangeCriterion(c.flags, 1.0f, 3.0f);
        EXPECT_EQ(criterion.testRange(c.x), c.holds);
        ResponseFactSet set;
        set.setNumber(kHealth, false, c.x);
        EXPECT_EQ(criterion.evaluate(set).mbHolds, c.holds);
    }
}

TEST(ResponseCriterion, StringEqualityNegationAndInvalidKinds)
{
    ResponseCriterion criterion;
    criterion.mFact = kMap;
    criterion.mKind = kCriterionString;
    criterion.mValueHash = hashFnv1a("Forest");
    ResponseFactSet forest;
    forest.setString(kMap, hashFnv1a("Forest"), false);
    ResponseFactSet cave;
    cave.setString(kMap, hashFnv1a("Cave"), false);

    EXPECT_TRUE(criterion.evaluate(forest).mbHolds);
    EXPECT_FALSE(criterion.evaluate(cave).mbHolds);
    criterion.mbNegate = 1; // "!="
    EXPECT_FALSE(criterion.evaluate(forest).mbHolds);
    EXPECT_TRUE(criterion.evaluate(cave).mbHolds);

    // mbNegate is still 1 here, yet the result must be false: an invalid kind fails outright and
    // its failure is not negated into a success.
    criterion.mKind = kCriterionInvalid;
    const ResponseCriterionResult invalid = criterion.evaluate(cave);
    EXPECT_TRUE(invalid.mbFound);
    EXPECT_FALSE(invalid.mbHolds);
}
