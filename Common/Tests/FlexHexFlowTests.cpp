// The run choices driven in the arena flow's order: the side hub refills the
// pools, three choice actors get their pairs, the host votes through the
// action, the remote votes arrive as received updates, and the flow's tick
// closes the vote once everyone voted (or on time-out); the result reaches
// every player, removes the losers and advances the arena.
#include "Common/Tests/FlexHexWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ArenaFlowDriver.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::ArenaFlowDriver;
using Kiv::Testing::TestReward;

namespace {

// Sets up three players (the host and two with slot 255), three flexes, three hexes and three
// choices. The counts matter: three pairs use up both pools exactly, and a vote is complete only
// with three voters.
class FlexHexFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpArena = mWorld.world().addArena();
        ASSERT_NE(mpArena, nullptr);
        ASSERT_NE(mWorld.addHost(), nullptr);
        mWorld.addPlayer(255);
        mWorld.addPlayer(255);
        std::vector<TestReward> rewards;
        for (const char* name : {"F1", "F2", "F3"})
            rewards.push_back({name, std::string("Buff_") + name, CFlexHexManager::kFlexKind});
        for (const char* name : {"H1", "H2", "H3"})
            rewards.push_back({name, std::string("Buff_") + name, CFlexHexManager::kHexKind});
        ASSERT_TRUE(mWorld.loadRewards(rewards));
        for (int i = 0; i < 3; ++i)
            mWorld.addChoice();
    }

    // Returns void because the fatal ASSERT macros need it. Such a failure leaves only this
    // helper, not the test that called it.
    void placeChoices()
    {
        // The hub comes first because it refills the pools that placeChoice draws from; voting
        // opens once each choice has its pair.
        mDriver.setUpSideHub();
        for (Kiv::Gameplay::CActor* choice : mWorld.mChoices)
            ASSERT_TRUE(mDriver.placeChoice(choice));
        mDriver.openVoting();
    }

    FlexHexWorld mWorld;
    CArenaManager* mpArena = nullptr;
    // The time-out test depends on this 30: a total of 10 must leave the vote running and a total
    // of 35 must end it.
    ArenaFlowDriver mDriver{30.0f};
};

TEST_F(FlexHexFlowTest, EveryoneVotedClosesOnTheNextTick)
{
    // The sink and both logs exist before placeChoices, since the init packets checked below are
    // sent while the choices are placed.
    Kiv::Testing::RecordingPacketSink sink;
    FlexHexAppliedLog applied;
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    placeChoices();
    // Sets drop duplicates, so a size of 3 after three inserts proves that no flex or hex was
    // handed out twice.
    std::set<uint32_t> flexes, hexes;
    for (Kiv::Gameplay::CActor* actor : mWorld.mChoices) {
        const CFlexHexChoice* choice = Kiv::Gameplay::findChild<CFlexHexChoice>(actor);
        EXPECT_EQ(choice->mbInitialised, 1);
        flexes.insert(choice->mFlexId);
        hexes.insert(choice->mHexId);
    }
    EXPECT_EQ(flexes.size(), 3u);
    EXPECT_EQ(hexes.size(), 3u);
    EXPECT_FALSE(mDriver.placeChoice(mWorld.mChoices[0])) << "the pools are empty";
    EXPECT_TRUE(log.contains("CFlexHexManager: No flex (0) or hex (0) items available"));

    // Only the host's vote goes through the action; the other two are fed in as received updates.
    // That is why the packet list below holds a single PktFlexHexVoteUpdate for three votes.
    ActionSelectFlexHexChoice(mWorld.playerId(0), mWorld.choiceId(0)).execute(false);
    FlexHex::onVoteUpdate(mWorld.playerId(1), mWorld.choiceId(0));
    FlexHex::onVoteUpdate(mWorld.playerId(2), mWorld.choiceId(1));
    // The last vote alone does not close the voting; the result appears only with the tick that
    // follows.
    EXPECT_TRUE(applied.of("result").empty());
    mDriver.tick(0.1f);

    EXPECT_EQ(mDriver.votingTimer(), 0.0f);
    // Choice 0 wins by two votes to one. The entries count the choices voted for, not the voters:
    // three votes on two choices give 2.
    EXPECT_EQ(applied.of("result"), std::vector<std::string>{"result " + std::to_string(mWorld.choiceId(0)) + " entries 2"});
    std::vector<std::string> names;
    // rfind with position 0 matches only at the start of the name, so this is a prefix test that
    // leaves unrelated packets out of the ordered comparison.
    for (const auto& packet : sink.packets())
        if (packet.name.rfind("PktInitFlexHex", 0) == 0 || packet.name.rfind("PktFlexHex", 0) == 0
            || packet.name.rfind("PktArenaAnalyticsFlexHex", 0) == 0)
            names.push_back(packet.name);
    EXPECT_EQ(names, (std::vector<std::string>{"PktInitFlexHexChoice", "PktInitFlexHexChoice", "PktInitFlexHexChoice",
                                               "PktFlexHexVoteUpdate", "PktFlexHexVoteResult",
                                               "PktArenaAnalyticsFlexHexOffered", "PktArenaAnalyticsFlexHexChosen"}));
    EXPECT_EQ(applied.of("buff").size(), 6u) << "flex and hex on each of three players";
    // Of the three choices the two losers go, including the one nobody voted for.
    EXPECT_EQ(applied.of("destroy").size(), 2u);
    EXPECT_EQ(mpArena->mCurrentStageIndex, 1u);
    EXPECT_FALSE(log.contains("Failed to find CArenaManager"));
    // All the votes are still in, so a further tick checks that a closed vote does not produce its
    // result again.
    mDriver.tick(0.1f);
    EXPECT_EQ(applied.of("result").size(), 1u) << "one result";
}

TEST_F(FlexHexFlowTest, TimeOutClosesWithoutEveryVote)
{
    FlexHexAppliedLog applied;
    placeChoices();
    // One vote out of three, so only the timer can close this round.
    FlexHex::onVoteUpdate(mWorld.playerId(1), mWorld.choiceId(2));
    mDriver.tick(10.0f);
    EXPECT_TRUE(applied.of("result").empty());
    EXPECT_TRUE(mDriver.votingRunning());
    // 10 + 25 = 35 passes the 30 given to the driver, and the single vote is enough to make choice
    // 2 the winner.
    mDriver.tick(25.0f);
    EXPECT_FALSE(mDriver.votingRunning());
    EXPECT_EQ(applied.of("result"), std::vector<std::string>{"result " + std::to_string(mWorld.choiceId(2)) + " entries 1"});
}

} // namespace
