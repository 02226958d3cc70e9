/*
 * Checks the storage behind the response rules: tables keyed by hashed names, the two rule lists,
 * the orders that spread ties and random lines, and the packed block that holds a list's lines.
 * Tests either put entries in directly or load a small JSON document, and then ask the database
 * which line a query selects. Orders and positions live on between calls, so many checks depend on
 * the number of draws made before them. Several tests cover what survives a clear or a further
 * load and what does not.
 */
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseDocumentLoader.h"
#include "KivGameplay/Common/Tests/ResponseTestSystem.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::Testing::ResponseSystemTest;

namespace {

using ResponseDatabaseTest = ResponseSystemTest;

// Owns a copy of the name, so the record does not depend on how long the caller's text lives.
struct Request {
    std::string name;
    uint32_t handle;
};

// Stands in for whatever fetches documents. It notes each request and never delivers anything, so
// a request changes nothing in the database here.
class RecordingSource : public ResponseDocumentSource {
public:
    void requestDocument(const char* name, uint32_t requestHandle) override { mRequests.push_back({name, requestHandle}); }
    std::vector<Request> mRequests;
};

// Checks that draws come in cycles of n that take every index once, each
// cycle starting with the index that started the one before.
void expectCycles(const std::vector<uint32_t>& draws, uint32_t n)
{
    // The slices below would run past the end if the last cycle were incomplete, so this has to be
    // a fatal check.
    ASSERT_EQ(draws.size() % n, 0u);
    for (size_t start = 0; start < draws.size(); start += n) {
        std::vector<uint32_t> cycle(draws.begin() + start, draws.begin() + start + n);
        std::sort(cycle.begin(), cycle.end());
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_EQ(cycle[i], i) << "cycle at " << start;
        // With n = 3, the draws 2 0 1 2 1 0 pass: both cycles hold 0, 1 and 2 and start with 2.
        // The draws 2 0 1 0 1 2 fail, because the second cycle starts with 0.
        if (start) {
            EXPECT_EQ(draws[start], draws[start - n]) << "cycle at " << start;
        }
    }
}

} // namespace

// A plain TEST without the fixture, because the first checks need a state in which no rule system
// exists yet.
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
    // Orders for up to four tied rules are there from the start. The tests on larger counts below
    // rely on this to see the number grow.
    EXPECT_EQ(system->database().preparedTieCount(), 4u);
    ResponseRuleSystem::destroy();
    EXPECT_EQ(ResponseRuleSystem::instance(), nullptr);
    EXPECT_EQ(ResponseDatabase::instance(), nullptr);
    ResponseRuleSystem::destroy(); // nothing left to destroy
}

TEST_F(ResponseDatabaseTest, RequestDocumentGoesToTheInstalledSourceOnly)
{
    database().requestDocument("build://Narrative/Narrative.response", 1); // no source yet: nothing

    RecordingSource source;
    database().setDocumentSource(&source);
    database().requestDocument("build://Narrative/Narrative.response", 7);
    ASSERT_EQ(source.mRequests.size(), 1u);
    EXPECT_EQ(source.mRequests[0].name, "build://Narrative/Narrative.response");
    EXPECT_EQ(source.mRequests[0].handle, 7u);

    database().clear(); // the source stays
    EXPECT_EQ(database().documentSource(), &source);
    // The database holds a plain pointer to the local source. Taking it out here also keeps that
    // pointer from outliving the test body.
    database().setDocumentSource(nullptr);
    database().requestDocument("build://Narrative/Narrative.response", 8);
    EXPECT_EQ(source.mRequests.size(), 1u);
}

// Storing under a known name overwrites the whole entry and adds none: after values 1 and 2 there
// is one criterion, and it holds 2.
TEST_F(ResponseDatabaseTest, TablesReplaceEntriesStoredUnderOneName)
{
    ResponseCriterion first;
    first.mKind = kCriterionNumber;
    first.mValue = 1.0f;
    ResponseCriterion second = first;
    second.mValue = 2.0f;
    database().putCriterion("Low", first);
    database().putCriterion("Low", second);
    EXPECT_EQ(database().criterionCount(), 1u);
    ASSERT_NE(database().findCriterion(hashFnv1a("Low")), nullptr);
    EXPECT_FLOAT_EQ(database().findCriterion(hashFnv1a("Low"))->mValue, 2.0f);
    EXPECT_EQ(database().findCriterion(hashFnv1a("High")), nullptr);

    database().putEventRetry("Hello", 1.0f, 4.0f);
    database().putEventRetry("Hello", 2.0f, 8.0f);
    const ResponseEventRetry* retry = database().findEventRetry(hashFnv1a("Hello"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->mEvent, hashFnv1a("Hello"));
    EXPECT_FLOAT_EQ(retry->mFrequency, 2.0f);
    EXPECT_FLOAT_EQ(retry->mDuration, 8.0f);
    EXPECT_EQ(database().findEventRetry(hashFnv1a("Bye")), nullptr);
}

// Lists are told apart by their "name" field and not by the keys "a" and "b". The second
// definition replaces the lines instead of adding to them, so the result has two lines, not three,
// and takes over "once" as well.
TEST_F(ResponseDatabaseTest, ASecondListOfTheSameNameChangesTheFirstInPlace)
{
    ASSERT_TRUE(load(R"({"responses": {
        "a": {"name": "L", "lines": [{"type": "vo", "resource": "one"}]},
        "b": {"name": "L", "repeats": "once",
              "lines": [{"type": "vo", "resource": "two"}, {"type": "vo", "resource": "three"}]}}})"));
    EXPECT_EQ(database().lineListCount(), 1u);
    EXPECT_EQ(system().blockCount(), 2u); // both blocks stay owned
    ResponseLineList* list = database().findLineList(hashFnv1a("L"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mbRepeats, 0);
    EXPECT_EQ(list->lineCount(), 2u);
}

// The returned index counts within the list the rule joins, so the calls give 0, 0 and 1. A rule
// handed over with mbOnce set is stored with the flag at 0.
TEST_F(ResponseDatabaseTest, AddRuleJoinsTheListByResponseAndClearsOnce)
{
    ResponseRule withResponse;
    withResponse.mResponse = hashFnv1a("L");
    withResponse.mbOnce = 1;
    ResponseRule without;
    EXPECT_EQ(database().addRule(without), 0u);
    EXPECT_EQ(database().addRule(withResponse), 0u);
    EXPECT_EQ(database().addRule(without), 1u);
    EXPECT_EQ(database().rulesWithResponse().size(), 1u);
    EXPECT_EQ(database().rulesWithoutResponse().size(), 2u);
    EXPECT_EQ(database().rule(true, 0)->mbOnce, 0);
    // An index past the end of the chosen list gives nullptr.
    EXPECT_EQ(database().rule(true, 1), nullptr);
}

// Six full cycles are drawn for each count. No order is prepared for 7 at the start, so
// nextTieIndex has to prepare it on first use, which raises the prepared count from 4 to 7.
TEST_F(ResponseDatabaseTest, TieIndicesCycleThroughEveryIndex)
{
    for (uint32_t n : {2u, 3u, 4u, 7u}) {
        SCOPED_TRACE(n);
        std::vector<uint32_t> draws;
        for (uint32_t i = 0; i < n * 6; ++i)
            draws.push_back(database().nextTieIndex(n));
        expectCycles(draws, n);
    }
    EXPECT_EQ(database().preparedTieCount(), 7u);
    // With one or no candidate there is nothing to spread and 0 comes back. For a count of 0 that
    // is not a valid index, so the caller must check for an empty set itself.
    EXPECT_EQ(database().nextTieIndex(1), 0u);
    EXPECT_EQ(database().nextTieIndex(0), 0u);
}

// One draw is made before the orders grow to nine and five after it, which together must form two
// complete cycles of three. A cursor or order lost in between would break them.
TEST_F(ResponseDatabaseTest, PreparingMoreTieCountsKeepsTheCursorsOfTheOthers)
{
    std::vector<uint32_t> draws;
    draws.push_back(database().nextTieIndex(3));
    database().prepareTieOrders(9);
    EXPECT_EQ(database().preparedTieCount(), 9u);
    database().prepareTieOrders(5); // already there
    EXPECT_EQ(database().preparedTieCount(), 9u);
    for (int i = 0; i < 5; ++i)
        draws.push_back(database().nextTieIndex(3));
    expectCycles(draws, 3);
}

// Draws for ties go on across a load and a clear: one before the load, one after it and four after
// the clear add up to two cycles. If either step restarted the cursor, the next draw would repeat
// the first index too early.
TEST_F(ResponseDatabaseTest, TieOrdersOutliveLoadsAndClears)
{
    std::vector<uint32_t> draws;
    draws.push_back(database().nextTieIndex(3));
    ASSERT_TRUE(load("{}"));
    draws.push_back(database().nextTieIndex(3));
    system().clear();
    draws.push_back(database().nextTieIndex(3));
    draws.push_back(database().nextTieIndex(3));
    draws.push_back(database().nextTieIndex(3));
    draws.push_back(database().nextTieIndex(3));
    expectCycles(draws, 3);
}

// Each select moves the list on by one, so 25 queries on five lines go through five cycles. The
// order is shuffled, but it is the same at the start of each cycle.
TEST_F(ResponseDatabaseTest, RandomOrdersPlayEveryLineOncePerCycle)
{
    std::string lines;
    for (int i = 0; i < 5; ++i)
        lines += std::string(i ? ", " : "") + R"({"type": "vo", "resource": "r)" + std::to_string(i) + R"("})";
    ASSERT_TRUE(load(R"({"responses": {"l": {"name": "L", "repeats": "random", "lines": [)" + lines +
                     R"(]}}, "rules": {"r": {"event": "E", "response": "L"}}})"));
    const ResponseLineList* list = database().findLineList(hashFnv1a("L"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mOrder.size(), 5u);

    std::vector<uint32_t> draws;
    for (int i = 0; i < 25; ++i) {
        const ResponseSelection selection = database().select(query("E"));
        ASSERT_TRUE(selection.mbHasChosen);
        // The line index is collected instead of the resource text so that expectCycles can check
        // it.
        draws.push_back(selection.mChosen.mLineIndex);
    }
    expectCycles(draws, 5);
}

// With two lines a cycle that repeats its start can only alternate, x y x y or y x y x. Which line
// comes first is left open, so each draw is only compared with the one before it.
TEST_F(ResponseDatabaseTest, RandomListsOfOneAndTwoLines)
{
    ASSERT_TRUE(load(R"({"responses": {
        "a": {"name": "One", "repeats": "random", "lines": [{"type": "vo", "resource": "solo"}]},
        "b": {"name": "Two", "repeats": "random",
              "lines": [{"type": "vo", "resource": "x"}, {"type": "vo", "resource": "y"}]}},
      "rules": {"a": {"event": "A", "response": "One"}, "b": {"event": "B", "response": "Two"}}})"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pick(query("A")), "solo");
    const std::string first = pick(query("B"));
    std::string previous = first;
    for (int i = 0; i < 7; ++i) {
        const std::string next = pick(query("B"));
        EXPECT_NE(next, previous);
        previous = next;
    }
}

// Both rules match the query: the one with a response supplies the chosen line, and one rule is
// reported in mFired beside it.
TEST_F(ResponseDatabaseTest, ClearEmptiesAndALaterLoadWorksAsTheFirst)
{
    const std::string document = R"({"responses": {"l": {"name": "L", "lines": [{"type": "vo", "resource": "hi"}]}},
        "rules": {"r": {"event": "E", "response": "L"}, "f": {"event": "E"}}})";
    ASSERT_TRUE(load(document));
    EXPECT_EQ(pick(query("E")), "hi");
    system().clear();
    EXPECT_EQ(system().blockCount(), 0u);
    // The pool gives up its bytes on a clear, so a pointer into its texts must not be kept beyond
    // that.
    EXPECT_EQ(database().stringPool().mpBytes, nullptr);
    const ResponseSelection empty = database().select(query("E"));
    EXPECT_FALSE(empty.mbHasChosen);
    EXPECT_TRUE(empty.mFired.empty());
    ASSERT_TRUE(load(document));
    const ResponseSelection again = database().select(query("E"));
    EXPECT_EQ(chosenResource(again), "hi");
    EXPECT_EQ(again.mFired.size(), 1u);
}

// Packs one voice line and one sound line and reads the block back byte by byte. The block holds a
// count, then records of fixed size, then the payloads, whose texts are offsets into the string
// pool.
TEST_F(ResponseDatabaseTest, LinesBlocksRoundTrip)
{
    ResponseLineSources sources(2);
    ResponseLineSource& vo = sources[0];
    vo.mKind = kLineVo;
    vo.mResource = "voice";
    vo.mCaption = "caption";
    vo.mVolume = 0.25f;
    vo.mDelay = 1.5f;
    vo.mFollowup = {7, 8, 9.0f};
    ResponseLineSource& sound = sources[1];
    sound.mKind = kLineSound;
    sound.mResource = "boom";
    sound.mVolume = 0.5f;
    // The pool is not empty at the start, so the offsets must count from its beginning. "voice"
    // lies at 1, "caption" at 7 and "boom" at 15, and with the NUL after each text the pool ends
    // at 20 bytes.
    std::string pool = "x";
    uint8_t* block = ResponseDocumentLoader::packLines(sources, pool);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pool, std::string("xvoice\0caption\0boom\0", 20));
    EXPECT_EQ(ResponseLines::count(block), 2u);
    const ResponseLine first = ResponseLines::read(block, 0);
    EXPECT_EQ(first.mKind, kLineVo);
    EXPECT_FLOAT_EQ(first.mDelay, 1.5f);
    EXPECT_EQ(first.mFollowup.mEvent, 7u);
    EXPECT_EQ(first.mFollowup.mWho, 8u);
    EXPECT_EQ(first.mPayloadOffset, ResponseLines::kCountBytes + 2 * ResponseLines::kRecordBytes);
    // The payload of a voice line takes 12 bytes: the offset of the resource, the offset of the
    // caption and the volume. The sound line below has no caption, so its volume follows directly
    // after the first offset.
    EXPECT_EQ(ResponseLines::readU32(block, first.mPayloadOffset), 1u);
    EXPECT_EQ(ResponseLines::readU32(block, first.mPayloadOffset + 4), 7u);
    EXPECT_FLOAT_EQ(ResponseLines::readFloat(block, first.mPayloadOffset + 8), 0.25f);
    const ResponseLine second = ResponseLines::read(block, 1);
    EXPECT_EQ(second.mKind, kLineSound);
    EXPECT_EQ(second.mPayloadOffset, first.mPayloadOffset + 12);
    EXPECT_EQ(ResponseLines::readU32(block, second.mPayloadOffset), 15u);
    EXPECT_FLOAT_EQ(ResponseLines::readFloat(block, second.mPayloadOffset + 4), 0.5f);
    EXPECT_EQ(ResponseLines::read(block, 2).mKind, kLineNone); // past the end: nothing read
    // packLines hands the block over to the caller, who has to release it with rawFree.
    Kiv::Base::rawFree(block);
}

// Three lines more than the limit are cut off with a single logged error, and the block is still
// returned with the lines that fit.
TEST_F(ResponseDatabaseTest, AListKeepsAtMostTheLinesItsCountHolds)
{
    ResponseLineSources sources(ResponseLines::kMaxLines + 3);
    for (ResponseLineSource& scene : sources)
        scene.mKind = kLineScene;
    std::string pool;
    Kiv::Testing::LogCapture log;
    uint8_t* block = ResponseDocumentLoader::packLines(sources, pool);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_EQ(ResponseLines::count(block), ResponseLines::kMaxLines);
    // A scene line with an empty resource adds only the closing NUL, one byte per line kept. The
    // size shows that the lines left out put nothing into the pool.
    EXPECT_EQ(pool.size(), size_t(ResponseLines::kMaxLines));
    Kiv::Base::rawFree(block);
}
