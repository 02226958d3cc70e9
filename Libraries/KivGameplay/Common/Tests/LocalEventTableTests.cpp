// The local event table: key order and lookup, the copying fire and the
// guarded raise on the live list.
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// What the handlers did, as "word@hash:argument".
std::vector<std::string> gCalls;
// Handlers are plain functions that carry just a word, so what they share with the tests is kept
// in globals that SetUp resets.
bool gEnded = false;
// Lets a handler reach the table that is running it; set to the fixture's table for the length of
// a test.
LocalEventTable* gpTable = nullptr;

// The argument is read through a pointer as a 64-bit value, and null is logged as 0. raise() is
// given the number itself, 77 for example, and still hands its handlers a pointer to it.
void record(LocalEventHandler* handler, Component*, uint32_t* eventHash, void* argument)
{
    const uint64_t value = argument ? *static_cast<uint64_t*>(argument) : 0;
    gCalls.push_back(std::to_string(handler->word()) + "@" + std::to_string(*eventHash) + ":" +
                     std::to_string(value));
    *eventHash = 0; // the next handler sees the hash again
}

// Ends the owner.
void ending(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument)
{
    // Recorded before the flag is set, so the handler that ends the owner still appears in the
    // log.
    record(handler, owner, eventHash, argument);
    gEnded = true;
}

// Subscribes word 90 to its own event and word 91 to the smaller event 1,
// which moves this event's list one place up (and may move every list).
void subscribing(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument)
{
    // record() sets the event hash to 0, so it is copied first; otherwise word 90 would be
    // subscribed to event 0.
    const uint32_t hash = *eventHash;
    record(handler, owner, eventHash, argument);
    gpTable->subscribe(hash, LocalEventHandler::make(nullptr, 90, &record));
    gpTable->subscribe(1, LocalEventHandler::make(nullptr, 91, &record));
}

// The guard ignores its owner, which lets the tests pass null for it.
bool ended(Component*) { return gEnded; }

LocalEventHandler recorder(uint64_t word) { return LocalEventHandler::make(nullptr, word, &record); }

class LocalEventTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        gEnded = false;
        gpTable = &mTable;
    }
    void TearDown() override { gpTable = nullptr; }

    std::vector<uint32_t> keys() const
    {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < mTable.keyCount(); ++i)
            out.push_back(mTable.keyAt(i));
        return out;
    }

    LocalEventTable mTable;
};

} // namespace

TEST_F(LocalEventTableTest, KeysStayStrictlyAscendingAndTheLookupIsTheLowerBound)
{
    // A fixed seed gives the same hashes on each run, so a failure can be repeated from the round
    // and probe it prints.
    std::mt19937 random(12345);
    for (uint32_t round = 0; round < 20; ++round) {
        LocalEventTable table;
        std::vector<uint32_t> hashes;
        // The rounds start from 1, 4, 7 and so on up to 58 hashes, which covers a table with a
        // single key.
        const uint32_t count = 1 + round * 3;
        for (uint32_t i = 0; i < count; ++i)
            hashes.push_back(static_cast<uint32_t>(random()));
        // Clustered keys too, far from an even spread.
        if (round % 2)
            for (uint32_t i = 0; i < 8; ++i)
                hashes.push_back(0xfffffff0u + i);
        for (uint32_t hash : hashes)
            table.subscribe(hash, recorder(hash));
        std::vector<uint32_t> sorted = hashes;
        // A hash subscribed twice makes one key with two handlers, so the reference list is sorted
        // and stripped of duplicates.
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        ASSERT_EQ(table.keyCount(), sorted.size());
        for (uint32_t i = 0; i < table.keyCount(); ++i)
            ASSERT_EQ(table.keyAt(i), sorted[i]);
        // Any probe: the table's lookup agrees with the standard lower bound.
        std::vector<uint32_t> probes = {0u, 1u, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
        for (uint32_t key : sorted) {
            // A search that is off by one shows at a key's direct neighbours. For key 0 or
            // 0xffffffff the neighbour wraps round to the other end, which is still a valid probe.
            probes.push_back(key);
            probes.push_back(key - 1);
            probes.push_back(key + 1);
        }
        for (uint32_t i = 0; i < 64; ++i)
            probes.push_back(static_cast<uint32_t>(random()));
        for (uint32_t probe : probes) {
            // A probe above the last key gives the key count, so the result of lowerBound() must
            // be checked before it is used as an index.
            const auto expected = std::lower_bound(sorted.begin(), sorted.end(), probe) - sorted.begin();
            ASSERT_EQ(table.lowerBound(probe), uint32_t(expected)) << round << " " << probe;
            ASSERT_EQ(table.find(probe) != nullptr, std::binary_search(sorted.begin(), sorted.end(), probe));
        }
    }
}

TEST_F(LocalEventTableTest, TheSmallestAndLargestHashesLandFirstAndLast)
{
    // Added out of order, largest first, so the smaller keys have to be inserted in front of it.
    mTable.subscribe(0xffffffffu, recorder(1));
    mTable.subscribe(0x00000000u, recorder(2));
    mTable.subscribe(0x9a088b15u, recorder(3));
    EXPECT_EQ(keys(), (std::vector<uint32_t>{0x00000000u, 0x9a088b15u, 0xffffffffu}));
    // Event 0 is an ordinary key here, not a mark for "no event".
    mTable.fire(nullptr, 0, nullptr);
    mTable.fire(nullptr, 0xffffffffu, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"2@0:0", "1@4294967295:0"}));

    LocalEventTable middle;
    middle.subscribe(0x10000000u, recorder(1));
    middle.subscribe(0x20000000u, recorder(1));
    EXPECT_EQ(middle.lowerBound(0x0fffffffu), 0u); // below every key
    EXPECT_EQ(middle.lowerBound(0xf0000000u), 2u); // above every key
}

TEST_F(LocalEventTableTest, FireRunsEveryHandlerInOrderEvenTheSameOneTwice)
{
    const uint32_t onApply = 0xff9e0ae4u;
    mTable.subscribe(onApply, recorder(1));
    mTable.subscribe(onApply, recorder(2));
    // The same word and function again: the table does not merge equal handlers, so word 1 runs
    // first and third.
    mTable.subscribe(onApply, recorder(1));
    mTable.subscribe(0x1e388df5u, recorder(3));
    uint64_t argument = 42;
    mTable.fire(nullptr, onApply, &argument);
    const std::string tail = "@" + std::to_string(onApply) + ":42";
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1" + tail, "2" + tail, "1" + tail}));
    gCalls.clear();
    mTable.fire(nullptr, 0x465835a3u, &argument); // no subscribers
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(LocalEventTableTest, ASubscriptionDuringAFireRunsFromTheNextFire)
{
    // The first fire adds word 90 but does not run it. The second fire runs that one and adds
    // another, which waits in turn, so 90 is logged once and not twice.
    mTable.subscribe(5, LocalEventHandler::make(nullptr, 1, &subscribing));
    mTable.subscribe(5, recorder(2));
    mTable.fire(nullptr, 5, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1@5:0", "2@5:0"}));
    // Key 1 was inserted in front of key 5 while event 5 was being fired, and word 2 still ran.
    EXPECT_EQ(keys(), (std::vector<uint32_t>{1u, 5u}));
    gCalls.clear();
    mTable.fire(nullptr, 5, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1@5:0", "2@5:0", "90@5:0"}));
}

TEST_F(LocalEventTableTest, TheGuardedRaiseStopsOnceTheOwnerHasEnded)
{
    // The guard is asked between handlers: word 2 sets the flag and is logged, then word 3 is
    // skipped.
    mTable.subscribe(5, recorder(1));
    mTable.subscribe(5, LocalEventHandler::make(nullptr, 2, &ending));
    mTable.subscribe(5, recorder(3));
    mTable.raise(nullptr, 5, 77, &ended);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1@5:77", "2@5:77"}));
    gCalls.clear();
    mTable.raise(nullptr, 5, 77, &ended); // already ended: nothing
    EXPECT_TRUE(gCalls.empty());
    // Without the guard every handler runs, ended or not.
    mTable.raise(nullptr, 5, 8, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1@5:8", "2@5:8", "3@5:8"}));
    gCalls.clear();
    mTable.raise(nullptr, 6, 8, nullptr); // no subscribers
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(LocalEventTableTest, TheGuardedRaiseSurvivesSubscriptionsOnTheLiveList)
{
    // Words 1 to 11 make eleven handlers, so the first raise logs eleven calls although word 90
    // joins the list during it. The second raise logs twelve: it runs the first 90 and leaves out
    // the one it has just added.
    mTable.subscribe(5, recorder(1));
    mTable.subscribe(5, LocalEventHandler::make(nullptr, 2, &subscribing));
    // Enough handlers that the list has to grow while it is being walked.
    for (uint64_t word = 3; word < 12; ++word)
        mTable.subscribe(5, recorder(word));
    mTable.raise(nullptr, 5, 1, &ended);
    ASSERT_EQ(gCalls.size(), 11u);
    EXPECT_EQ(gCalls[1], "2@5:1");
    EXPECT_EQ(gCalls.back(), "11@5:1"); // not the new one
    EXPECT_EQ(keys(), (std::vector<uint32_t>{1u, 5u}));
    gCalls.clear();
    mTable.raise(nullptr, 5, 1, &ended);
    ASSERT_EQ(gCalls.size(), 12u);
    EXPECT_EQ(gCalls.back(), "90@5:1");
    gCalls.clear();
    // Each of the two raises subscribed word 91 to event 1 once, hence two equal calls.
    mTable.raise(nullptr, 1, 0, &ended);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"91@1:0", "91@1:0"}));
}
