// A shop vote through the game packet table: where votes decide (the
// server) only a vote for a choice on offer is counted, so a vote that
// names another actor cannot complete the vote without a winner; a client
// mirrors what its server sends.
#include "Client/App/GamePackets.h"
#include "Common/Tests/FlexHexWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Gameplay::PacketRouter;

// The bytes of "PktFlexHexVoteUpdate".
std::vector<uint8_t> voteUpdate(uint64_t voter, uint64_t choice)
{
    std::vector<uint8_t> packet(ActionSelectFlexHexChoice::kPacketSize);
    Kiv::Base::writeU16(packet.data(), uint16_t(ActionSelectFlexHexChoice::kPacketId));
    Kiv::Base::writeU64(packet.data() + 2, voter);
    Kiv::Base::writeU64(packet.data() + 10, choice);
    return packet;
}

void deliver(PacketRouter& router, const std::vector<uint8_t>& packet)
{
    std::vector<uint8_t> frame(router.codec().maxEncodedSize(uint32_t(packet.size())));
    uint32_t total = 0;
    ASSERT_TRUE(router.codec().encode(packet.data(), uint32_t(packet.size()), frame.data(), total));
    EXPECT_EQ(router.receive(3, frame.data(), total), total);
}

TEST(FlexHexVotePackets, TheServerCountsOnlyVotesForAChoiceOnOffer)
{
    enum Target { kChoice, kPlayer, kNoActor };
    struct Case {
        const char* name;
        bool server;
        Target target;
        bool counted;
    };
    const Case cases[] = {
        {"server, a choice on offer", true, kChoice, true},
        {"server, a player's actor", true, kPlayer, false},
        {"server, no actor of that id", true, kNoActor, false},
        {"client, mirrors its server's votes", false, kChoice, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexHexWorld world;
        ASSERT_TRUE(world.ready());
        world.addPlayer(0, true);
        world.addPlayer(255);
        for (int i = 0; i < 3; ++i)
            world.addChoice();
        Kiv::Gameplay::setServer(c.server);
        PacketRouter router;
        registerGamePackets(router);
        CFlexHexManager& manager = world.manager();
        manager.openVoting();
        const uint64_t target = c.target == kChoice   ? world.choiceId(1)
                                : c.target == kPlayer ? world.playerId(0)
                                                      : 0x0000000077777777ull;
        Kiv::Testing::LogCapture log;
        deliver(router, voteUpdate(world.playerId(1), target));

        EXPECT_EQ(manager.mVotes.count(), c.counted ? 1u : 0u);
        EXPECT_EQ(manager.mVoteCounts.contains(target), c.counted);
        EXPECT_EQ(log.contains("PktFlexHexVoteUpdate from peer 3 dropped"), !c.counted);
        if (c.server) {
            // The host's vote completes the vote: a dropped one left it open.
            manager.castVote(world.playerId(0), world.choiceId(2));
            EXPECT_EQ(manager.allPlayersVoted(), c.counted);
            EXPECT_NE(manager.winningChoice(), 0u);
        }
    }
}

} // namespace
