// The run-choice vote: the vote maps against an ordinary map, who has voted,
// the winner and its ties, closing the vote, the result's decision steps and
// the three actions' packets.
#include "Common/Components/DidoBotStrategy.h"
#include "Common/Tests/FlexHexWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <algorithm>
#include <utility>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::TestReward;

namespace {

TEST(FlexHexVoteMap, KeepsKeysSortedAndMatchesAnOrdinaryMap)
{
    // The fixed seed makes a failing step repeatable.
    std::mt19937_64 random(7);
    FlexHexVoteMap<uint64_t> map;
    std::map<uint32_t, uint64_t> reference;
    for (int step = 0; step < 4000; ++step) {
        // With 300 ids over 4000 steps, ids come up again and again, so the run also overwrites
        // present keys and erases absent ones.
        const uint64_t id = random() % 300;
        if (random() % 3 == 0) {
            map.erase(id);
            // The reference is keyed by the hashed id, not by the id. std::map iterates in
            // ascending key order, so comparing position by position further down also proves that
            // the vote map is sorted by hash.
            reference.erase(flexHexVoteKey(id));
        } else {
            ASSERT_TRUE(map.set(id, step));
            reference[flexHexVoteKey(id)] = uint64_t(step);
        }
        ASSERT_EQ(map.count(), reference.size()) << "step " << step;
    }
    uint32_t i = 0;
    for (const auto& [key, value] : reference) {
        EXPECT_EQ(map.keyAt(i), key);
        EXPECT_EQ(map.valueAt(i), value);
        ++i;
    }
    // Walks the whole id range, so ids that were erased or never set must be reported as absent
    // too.
    for (uint64_t id = 0; id < 300; ++id)
        EXPECT_EQ(map.contains(id), reference.count(flexHexVoteKey(id)) == 1) << id;
}

TEST(FlexHexVoteMap, KeyIsLookup2OfTheLittleEndianId)
{
    // 1 and 1 << 56 put their single set bit in the first and the last byte, so a key made from
    // bytes in the wrong order would show.
    for (uint64_t id : {0ull, 1ull, 1ull << 56, 0x0000123456789abcull, 0xffffffffffffffffull}) {
        // Lays the id out with the lowest byte first, whatever the host's byte order:
        // 0x0000123456789abc becomes bc 9a 78 56 34 12 00 00.
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = uint8_t(id >> (8 * i));
        EXPECT_EQ(flexHexVoteKey(id), Kiv::Base::hashLookup2(bytes, 8, 0x12345678u)) << id;
    }
    FlexHexVoteMap<uint8_t> counts;
    counts.erase(5); // absent: unchanged
    EXPECT_TRUE(counts.empty());
    FlexHexVoteMap<uint8_t> copy;
    counts.set(5, 2);
    // The destination is the first argument and the source the second.
    CFlexHexManager::copyVoteCounts(copy, counts);
    EXPECT_TRUE(copy == counts);
}

// Player slots: 0 to 3 local, 255 remote, kBot a drop-in bot (slot 255 with
// the bot flag); the first player hosts.
constexpr uint32_t kBot = 1000;

// The votes are cast in the order listed, which matters where a player votes twice.
struct VoteCase {
    const char* name;
    std::vector<uint32_t> slots;
    uint32_t choices;
    std::vector<std::pair<int, int>> votes; // (player, choice); player -1: an id of no player
    bool complete;
    int winner; // choice index, -1 none; -2 the first of choices 0 and 1 in enumeration order
    std::vector<std::pair<int, int>> counts; // (choice, votes) of the choices with votes
};

TEST(FlexHexVotes, CountsCompletionAndWinner)
{
    // In the shared device row, player 1 never votes, yet the vote is complete because player 0
    // votes for both. The result is 1 to 1 and the host's choice 0 wins. In the row without
    // players, the vote of an unknown id still counts towards the winner, although the vote cannot
    // be complete.
    const VoteCase cases[] = {
        {"A, A, B gives A", {0, 255, 255}, 2, {{0, 0}, {1, 0}, {2, 1}}, true, 0, {{0, 2}, {1, 1}}},
        {"a tie goes to the host's choice", {0, 255}, 2, {{0, 1}, {1, 0}}, true, 1, {{0, 1}, {1, 1}}},
        {"the host outside the tie: first tied choice", {0, 255, 255, 255, 255}, 3,
         {{1, 1}, {2, 1}, {3, 0}, {4, 0}, {0, 2}}, true, -2, {{0, 2}, {1, 2}, {2, 1}}},
        {"a changed vote moves its count", {0, 255}, 2, {{1, 0}, {1, 1}}, false, 1, {{1, 1}}},
        {"two local players of one device share a vote", {0, 1, 255}, 2, {{0, 0}, {2, 1}}, true, 0, {{0, 1}, {1, 1}}},
        {"no players: never complete", {}, 2, {{-1, 0}}, false, 0, {{0, 1}}},
        {"drop-in bots have no vote", {0, kBot, kBot, kBot}, 2, {{0, 1}}, true, 1, {{1, 1}}},
        {"beside a bot the remote player still votes", {0, 255, kBot}, 2, {{0, 1}}, false, 1, {{1, 1}}},
    };
    for (const VoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlexHexWorld world;
        ASSERT_TRUE(world.ready());
        for (size_t i = 0; i < c.slots.size(); ++i) {
            // A bot is added as a remote player in slot 255 and only the flag set below tells it
            // apart, so its slot alone would make it a voter.
            Kiv::Gameplay::CActor* player = world.addPlayer(c.slots[i] == kBot ? 255 : c.slots[i], i == 0);
            ASSERT_NE(player, nullptr);
            if (c.slots[i] == kBot)
                Kiv::Gameplay::changeWorldFlags(player, TeamCensus::kBotFlag, true);
        }
        for (uint32_t i = 0; i < c.choices; ++i)
            ASSERT_NE(world.addChoice(), nullptr);
        CFlexHexManager& manager = world.manager();
        for (const auto& [player, choice] : c.votes)
            manager.castVote(player < 0 ? 0xabcdef : world.playerId(size_t(player)), world.choiceId(size_t(choice)));

        EXPECT_EQ(manager.allPlayersVoted(), c.complete);
        int winner = c.winner;
        // The host chose the third choice, which has 1 vote against 2 and 2, so it cannot break
        // the tie. The first of the tied choices in component enumeration order wins, and that
        // order is asked of the world rather than assumed to be the order of creation.
        if (winner == -2)
            for (size_t index : world.choiceOrder())
                if (index < 2) {
                    winner = int(index);
                    break;
                }
        EXPECT_EQ(manager.winningChoice(), winner < 0 ? 0 : world.choiceId(size_t(winner)));
        // Comparing the sizes rules out leftover entries with a count of 0. After the changed
        // vote, choice 0 must have no entry at all.
        ASSERT_EQ(manager.mVoteCounts.count(), c.counts.size());
        for (const auto& [choice, votes] : c.counts) {
            // find returns count() when the key is absent, so that value must be ruled out before
            // valueAt is used.
            const uint32_t at = manager.mVoteCounts.find(world.choiceId(size_t(choice)));
            ASSERT_NE(at, manager.mVoteCounts.count());
            EXPECT_EQ(manager.mVoteCounts.valueAt(at), votes);
        }
    }
}

TEST(FlexHexVotes, VotersForChoiceListsThePlayersWhoChoseIt)
{
    FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    for (uint32_t slot : {0u, 255u, 255u})
        world.addPlayer(slot, slot == 0);
    world.addChoice();
    world.addChoice();
    world.manager().castVote(world.playerId(0), world.choiceId(1));
    world.manager().castVote(world.playerId(2), world.choiceId(1));
    world.manager().castVote(world.playerId(1), world.choiceId(0));
    ValueArray<uint64_t> voters;
    world.manager().getVoters(world.choiceId(1), voters);
    // A set, because the order in which voters are listed is not part of the test.
    std::set<uint64_t> found(voters.begin(), voters.end());
    EXPECT_EQ(found, (std::set<uint64_t>{world.playerId(0), world.playerId(2)}));
}

TEST(FlexHexVotes, CloseVotingSendsOneResult)
{
    struct Case {
        const char* name;
        bool open;
        int vote; // choice the remote voted for; -1 none
        int closes;
        size_t results;
    };
    // The three rows expect 1, 1 and 0 results: a close sends its result only while voting is
    // open, so the second close of the middle row adds nothing.
    const Case cases[] = {
        {"nobody voted: a random choice with a count of 1", true, -1, 1, 1},
        {"closing twice", true, 1, 2, 1},
        {"closed already", false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexHexWorld world;
        ASSERT_TRUE(world.ready());
        world.addPlayer(0, true);
        world.addPlayer(255);
        for (int i = 0; i < 3; ++i)
            world.addChoice();
        FlexHexAppliedLog applied;
        CFlexHexManager& manager = world.manager();
        if (c.open)
            manager.openVoting();
        if (c.vote >= 0)
            manager.castVote(world.playerId(1), world.choiceId(size_t(c.vote)));
        // Takes the number the close will draw and seeds again, so both see the same sequence.
        // Seeding comes after the world is set up, so nothing in the setup can shift the draw.
        std::srand(5);
        const int drawn = std::rand() % 3;
        std::srand(5);
        for (int i = 0; i < c.closes; ++i)
            manager.closeVoting();

        const std::vector<std::string> results = applied.of("result");
        ASSERT_EQ(results.size(), c.results);
        if (c.results) {
            // The drawn index is the winner only in the row where nobody voted.
            const size_t winner = c.vote >= 0 ? size_t(c.vote) : size_t(drawn);
            // The entries are the choices that have a count, not the votes. One vote or one random
            // pick both give 1.
            EXPECT_EQ(results[0], "result " + std::to_string(world.choiceId(winner)) + " entries 1");
        }
        EXPECT_EQ(manager.mbVotingOpen, 0);
        // The votes are cleared together with sending the result. In the row that was closed
        // already, the remote player's vote stays in the map.
        EXPECT_EQ(manager.mVotes.empty(), c.results == 1);
    }
}

// Four choices, flex i and hex i on choice i; the host and a remote player.
class FlexHexResultTest : public ::testing::Test {
protected:
    // Leaves the world with two voters and four choices. Choices refer to their records by the
    // hash of the symbol, as "Flex_1", while the applied actions carry the buff, as "Buff_Flex_1",
    // so the expected lines below use both names.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        std::vector<TestReward> rewards;
        for (int i = 0; i < 4; ++i) {
            rewards.push_back({"Flex_" + std::to_string(i), "Buff_Flex_" + std::to_string(i), CFlexHexManager::kFlexKind});
            rewards.push_back({"Hex_" + std::to_string(i), "Buff_Hex_" + std::to_string(i), CFlexHexManager::kHexKind});
        }
        ASSERT_TRUE(mWorld.loadRewards(rewards));
        mWorld.addPlayer(0, true);
        mWorld.addPlayer(255);
        for (int i = 0; i < 4; ++i)
            mWorld.addChoice(hashFnv1a(("Flex_" + std::to_string(i)).c_str()),
                             hashFnv1a(("Hex_" + std::to_string(i)).c_str()));
    }

    FlexHexWorld mWorld;
};

// Follows one decision from the second vote to the reset. The action that completes the vote also
// closes it and applies the result, all within its execute call, so the lines can be checked
// straight after it.
TEST_F(FlexHexResultTest, ResultAppliesTheDecisionEverywhereAndResets)
{
    const std::vector<size_t> order = mWorld.choiceOrder();
    ASSERT_EQ(order.size(), 4u);
    CFlexHexManager& manager = mWorld.manager();
    manager.openVoting();
    FlexHexAppliedLog applied;
    Kiv::Testing::LogCapture log;
    ActionSelectFlexHexChoice(mWorld.playerId(0), mWorld.choiceId(1)).execute(false);
    EXPECT_TRUE(applied.of("result").empty()) << "one of two players voted";
    ActionSelectFlexHexChoice(mWorld.playerId(1), mWorld.choiceId(1)).execute(false);

    EXPECT_EQ(applied.of("result"), std::vector<std::string>{"result " + std::to_string(mWorld.choiceId(1)) + " entries 1"});
    // The names follow enumeration order, flex before hex within each choice. The report takes the
    // first three choices in that order, whether or not the chosen one is among them.
    std::string offered = "offered";
    for (size_t i = 0; i < 3; ++i)
        offered += " [Buff_Flex_" + std::to_string(order[i]) + "] [Buff_Hex_" + std::to_string(order[i]) + "]";
    EXPECT_EQ(applied.of("offered"), std::vector<std::string>{offered}) << "only the first three choices are reported";
    EXPECT_EQ(applied.of("chosen"), std::vector<std::string>{"chosen Buff_Flex_1 Buff_Hex_1"});

    // Two players with two buffs each give four lines. to_string prints a floating-point duration
    // with six decimals, hence -1.000000.
    std::vector<std::string> buffs;
    for (size_t p = 0; p < 2; ++p) {
        const std::string on = " on " + std::to_string(mWorld.playerId(p));
        buffs.push_back("buff " + std::to_string(hashFnv1a("Buff_Flex_1")) + on + " origin "
                        + std::to_string(hashFnv1a("Flex_1")) + " values 0 0 for -1.000000");
        buffs.push_back("buff " + std::to_string(hashFnv1a("Buff_Hex_1")) + on + " origin "
                        + std::to_string(hashFnv1a("Hex_1")) + " values 0 0 for -1.000000");
    }
    std::vector<std::string> applies = applied.of("buff");
    // Both sides are sorted because the order of players and buffs is left open.
    std::sort(applies.begin(), applies.end());
    std::sort(buffs.begin(), buffs.end());
    EXPECT_EQ(applies, buffs);
    std::vector<std::string> destroyed = applied.of("destroy");
    std::sort(destroyed.begin(), destroyed.end());
    // Choice 1 won, so only 0, 2 and 3 are destroyed.
    std::vector<std::string> losers;
    for (size_t i : {0, 2, 3})
        losers.push_back("destroy " + std::to_string(mWorld.choiceId(i)));
    std::sort(losers.begin(), losers.end());
    EXPECT_EQ(destroyed, losers);
    EXPECT_EQ(applied.of("cancel").size(), 2u) << "the show-button buff on both players";
    // The winning choice actor survives, with its show button turned off.
    EXPECT_EQ(Kiv::Gameplay::findChild<CFlexHexChoice>(mWorld.mChoices[1])->mbShowButtonEnabled, 0);
    // This world has no arena manager, so the portal step ends with a log line. The checks after
    // it show that the reset still takes place.
    EXPECT_TRUE(log.contains("CFlexHexManager: Failed to find CArenaManager component to create portal"));
    EXPECT_TRUE(manager.mVotes.empty());
    EXPECT_TRUE(manager.mVoteCounts.empty());
    EXPECT_EQ(manager.mDecidedChoice, 0u);
    EXPECT_EQ(manager.mbVotingOpen, 0);
}

TEST_F(FlexHexResultTest, OnlyTheServerCountsAndOnlyWithAManager)
{
    struct Case {
        const char* name;
        bool server;
        bool manager;
    };
    // In both rows the two votes would complete the vote if they were counted. The update packets
    // must go out all the same, and no result packet may follow them.
    for (const Case& c : {Case{"client", false, true}, Case{"no manager", true, false}}) {
        SCOPED_TRACE(c.name);
        Kiv::Gameplay::setServer(c.server);
        if (!c.manager)
            CFlexHexManager::destroy();
        FlexHexAppliedLog applied;
        Kiv::Testing::RecordingPacketSink sink;
        ActionSelectFlexHexChoice(mWorld.playerId(0), mWorld.choiceId(1)).execute(false);
        ActionSelectFlexHexChoice(mWorld.playerId(1), mWorld.choiceId(1)).execute(false);
        EXPECT_TRUE(applied.of("result").empty());
        EXPECT_EQ(sink.names(), (std::vector<std::string>{"PktFlexHexVoteUpdate", "PktFlexHexVoteUpdate"}));
        // manager() dereferences the pointer, so it must not be called in the row that destroyed
        // the manager.
        if (c.manager) {
            EXPECT_TRUE(mWorld.manager().mVotes.empty());
        }
        // Both rows share the fixture's world, so the manager and the server role are put back
        // before the next row.
        CFlexHexManager::create();
        Kiv::Gameplay::setServer(true);
    }
}

TEST_F(FlexHexResultTest, ReceivedResultOnlyResets)
{
    CFlexHexManager& manager = mWorld.manager();
    manager.openVoting();
    manager.castVote(mWorld.playerId(0), mWorld.choiceId(2));
    FlexHexAppliedLog applied;
    // Stands for a result that arrives from the server: the receiver clears its votes and closes
    // the voting, but buffs nobody and destroys nothing.
    FlexHex::onVoteResult(mWorld.choiceId(2));
    EXPECT_TRUE(applied.mLines.empty()) << "no decision steps on a receiver";
    EXPECT_TRUE(manager.mVotes.empty());
    EXPECT_TRUE(manager.mVoteCounts.empty());
    EXPECT_EQ(manager.mbVotingOpen, 0);
    // An update that arrives is counted even though the voting is closed at this point.
    FlexHex::onVoteUpdate(mWorld.playerId(1), mWorld.choiceId(3));
    EXPECT_TRUE(manager.mVoteCounts.contains(mWorld.choiceId(3)));
}

TEST_F(FlexHexResultTest, NoWinnerAfterAFullVoteLogsAndSendsNothing)
{
    Kiv::Testing::LogCapture log;
    FlexHexAppliedLog applied;
    // 0x777 serves as an id that belongs to no choice. Both players agree on it, so the vote is
    // complete but no present choice can win. The error appears once, because the first vote
    // leaves the vote incomplete and asks for no winner.
    ActionSelectFlexHexChoice(mWorld.playerId(0), 0x777).execute(false);
    ActionSelectFlexHexChoice(mWorld.playerId(1), 0x777).execute(false);
    EXPECT_TRUE(applied.of("result").empty());
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "ActionSelectFlexHexChoice: Failed to calculate winning choice"), 1u);
    EXPECT_EQ(mWorld.manager().mVotes.count(), 2u) << "the votes stay";
}

TEST(FlexHexActions, PacketsAsLaidOut)
{
    // Writes each field in little-endian form with one width for the whole call, cut off at the
    // end of the packet. Fields must come in ascending offset: with width 8, {0, 229} also zeroes
    // bytes 2 to 7, and {2, 0x1111} then has to overwrite them.
    auto bytes = [](std::initializer_list<std::pair<uint32_t, uint64_t>> fields, uint32_t size, uint32_t width) {
        std::vector<uint8_t> out(size, 0);
        for (const auto& [at, value] : fields)
            for (uint32_t i = 0; i < width && at + i < size; ++i)
                out[at + i] = uint8_t(value >> (8 * i));
        return out;
    };
    FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Testing::RecordingPacketSink sink;
    ActionInitFlexHexChoice(0x0000123456789abcull, -2, 7).execute(false);
    // No player exists in this world, so the vote cannot be complete and no result packet joins
    // the three expected ones.
    ActionSelectFlexHexChoice(0x1111, 0x2222).execute(false);
    ActionFlexHexVoteResult result(0); // no winner: nothing decided
    result.mVoteCounts.set(1, 2);
    result.mVoteCounts.set(2, 1);
    result.execute(false);
    const auto packets = sink.packets();
    ASSERT_EQ(packets.size(), 3u);
    // Filled field by field because its widths differ: 2 + 8 + 4 + 4 = 18 bytes. The -2 is stored
    // as fe ff ff ff.
    std::vector<uint8_t> init(18, 0);
    Kiv::Base::writeU16(init.data(), 228);
    Kiv::Base::writeU64(init.data() + 2, 0x0000123456789abcull);
    Kiv::Base::writeU32(init.data() + 10, uint32_t(-2));
    Kiv::Base::writeU32(init.data() + 14, 7);
    EXPECT_EQ(packets[0].bytes, init);
    EXPECT_EQ(packets[1].bytes, bytes({{0, 229}, {2, 0x1111}, {10, 0x2222}}, 18, 8));
    // The winner id of 0 leaves bytes 2 to 9 zero, and the packet ends after byte 10.
    EXPECT_EQ(packets[2].bytes, bytes({{0, 230}, {10, 2}}, 11, 1));
    EXPECT_EQ((std::vector<std::string>{packets[0].name, packets[1].name, packets[2].name}),
              (std::vector<std::string>{"PktInitFlexHexChoice", "PktFlexHexVoteUpdate", "PktFlexHexVoteResult"}));
}

} // namespace
