// The arena actions from one process to another: what a host's action sends
// comes back on a client through the game packet table as the same event,
// texts cut to their fields and the player count to its byte; a biome
// request starts the biome's departure on every peer.
#include "Client/App/GamePackets.h"
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/RecordingPacketSink.h"

#include "Testing/Scenarios/LevelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::ActionQueue;
using Kiv::Gameplay::PacketRouter;

// The event handlers are plain functions without a fixture to write to, so they append one line
// per event here and the tests compare the lines.
std::vector<std::string> gLines;

void onGameStart(void*, uint32_t id) { gLines.push_back("start " + std::to_string(id)); }
void onStageStart(void*, uint32_t id, uint32_t stage, const char* room, uint32_t level)
{
    gLines.push_back("stage " + std::to_string(id) + " " + std::to_string(stage) + " " + room + " "
                     + std::to_string(level));
}
void onGameEnd(void*, uint32_t id, int32_t players, const char* result)
{
    gLines.push_back("end " + std::to_string(id) + " " + std::to_string(players) + " " + result);
}
// The names are joined by single spaces, flex before hex in each pair. An empty last name
// therefore leaves a trailing space, which the expected text must contain.
void onOffered(void*, uint32_t id, uint32_t stage, const char* f1, const char* h1, const char* f2, const char* h2,
               const char* f3, const char* h3)
{
    gLines.push_back("offered " + std::to_string(id) + " " + std::to_string(stage) + " " + f1 + " " + h1 + " " + f2
                     + " " + h2 + " " + f3 + " " + h3);
}
void onChosen(void*, uint32_t id, uint32_t stage, const char* flex, const char* hex)
{
    gLines.push_back("chosen " + std::to_string(id) + " " + std::to_string(stage) + " " + flex + " " + hex);
}
void onBiome(void*) { gLines.push_back("biome"); }

// Only its address is used: it is the key under which the handlers are subscribed and later
// removed together.
int gSubscriber = 0;

// Plays both ends in one process: a recording sink catches what the host's action sends, and the
// fixture's own router, filled with the game packet table, receives it.
class ArenaPacketsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        registerGamePackets(mRouter);
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(&gSubscriber, kEventArenaGameStart, &onGameStart);
        bus.subscribe(&gSubscriber, kEventArenaStageStart, &onStageStart);
        bus.subscribe(&gSubscriber, kEventArenaGameEnd, &onGameEnd);
        bus.subscribe(&gSubscriber, kEventArenaFlexHexOffered, &onOffered);
        bus.subscribe(&gSubscriber, kEventArenaFlexHexChosen, &onChosen);
        bus.subscribe(&gSubscriber, kEventArenaBiomeRequested, &onBiome);
        // The list is global, so lines from an earlier test would otherwise still be in it.
        gLines.clear();
    }
    void TearDown() override
    {
        // The bus is global and outlives the fixture; handlers left on it would be subscribed
        // again by the next test.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
        // Covers a biome test that stopped at a failed assertion while the selection still
        // existed.
        ArenaChallengeSelection::destroy();
    }
    // The host's packet, received on this process: the events it raised
    // here, and whether it was sent on.
    std::vector<std::string> roundTrip(const std::function<void()>& send)
    {
        // Declared outside the block so that the bytes outlive the host's sink, which is gone
        // before the client's sink is made.
        std::vector<uint8_t> bytes;
        {
            Kiv::Testing::RecordingPacketSink host;
            send();
            const auto packets = host.packets();
            // An ASSERT cannot be used in a function that returns a value, so the count is
            // expected and an empty list returns early, before packets[0] is touched.
            EXPECT_EQ(packets.size(), 1u);
            if (packets.empty())
                return {};
            bytes = packets[0].bytes;
        }
        // Drops any line the sending itself produced; what is returned comes from the receiving
        // side alone.
        gLines.clear();
        Kiv::Testing::RecordingPacketSink client;
        // Sized for the worst case; encode reports the real length in total, and only that much is
        // handed to the router.
        std::vector<uint8_t> frame(mRouter.codec().maxEncodedSize(uint32_t(bytes.size())));
        uint32_t total = 0;
        EXPECT_TRUE(mRouter.codec().encode(bytes.data(), uint32_t(bytes.size()), frame.data(), total));
        // receive returns the bytes it consumed, so equality means the frame was taken whole.
        EXPECT_EQ(mRouter.receive(0, frame.data(), total), total);
        // Runs what the receive has queued; the sent count and the lines are read only after it.
        ActionQueue::flush();
        EXPECT_EQ(client.count(), 0u) << "a received record is never sent on";
        // Moves the lines out and leaves the global list empty for the next case.
        return std::exchange(gLines, {});
    }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    PacketRouter mRouter;
};

TEST_F(ArenaPacketsTest, RecordsArriveWithTheirValuesTextsCutToTheirFields)
{
    // A text field keeps one byte for the terminator: 63 characters of a room name arrive, 31 of a
    // flex or hex name. The lengths 64 and 32 are thus the shortest that get cut.
    const std::string room64(64, 'r');
    const std::string room80(80, 'q');
    const std::string name32(32, 'n');
    ActionArenaAnalyticsFlexHexOffered offered;
    offered.mChallengeId = 11;
    offered.mStageIndex = 2;
    // In the order flex, hex for each of the three offers: one name a single character too long,
    // one far too long and one empty.
    const std::string names[6] = {"Flex_A", name32, "Flex_B", "Hex_B", std::string(50, 'f'), ""};
    std::copy(std::begin(names), std::end(names), offered.mNames);

    struct Case {
        const char* name;
        std::function<void()> send;
        std::string received;
    };
    // 0xfedcba98 has its top bit set, so 4275878552 shows that the id stays unsigned. 300 players
    // arrive as 300 - 256 = 44. The stage start takes the level before the room, while the handler
    // prints it last. The lambdas capture the local strings by reference, which works because they
    // run before this function returns.
    const Case cases[] = {
        {"game start", [] { ActionArenaAnalyticsGameStart(0xfedcba98).execute(false); }, "start 4275878552"},
        {"stage start, short room", [] { ActionArenaAnalyticsStageStart(11, 4, 9, "Combat_Docks").execute(false); },
         "stage 11 4 Combat_Docks 9"},
        {"stage start, room of 64", [&] { ActionArenaAnalyticsStageStart(11, 5, 0, room64).execute(false); },
         "stage 11 5 " + room64.substr(0, 63) + " 0"},
        {"stage start, room of 80", [&] { ActionArenaAnalyticsStageStart(11, 6, 0, room80).execute(false); },
         "stage 11 6 " + room80.substr(0, 63) + " 0"},
        {"game end, 3 players", [] { ActionArenaAnalyticsGameEnd(11, 3, "success").execute(false); },
         "end 11 3 success"},
        {"game end, 300 players", [] { ActionArenaAnalyticsGameEnd(11, 300, "failure").execute(false); },
         "end 11 44 failure"},
        {"flex-hex offered", [&] { ActionArenaAnalyticsFlexHexOffered(offered).execute(false); },
         "offered 11 2 Flex_A " + name32.substr(0, 31) + " Flex_B Hex_B " + std::string(31, 'f') + " "},
        {"flex-hex chosen", [&] { ActionArenaAnalyticsFlexHexChosen(11, 3, name32, "Hex_C").execute(false); },
         "chosen 11 3 " + name32.substr(0, 31) + " Hex_C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing with a one-line list also fails when an event arrives twice or a second kind
        // of event comes with it.
        EXPECT_EQ(roundTrip(c.send), std::vector<std::string>{c.received});
    }
}

// Packet 232 as every peer receives it: the selector's close event, and the
// biome's departure started under the level where the client's selection
// exists; biomes other than 1, 2 and 3 start nothing; the request is not
// sent on.
TEST_F(ArenaPacketsTest, ABiomeRequestStartsItsDepartureOnEveryPeer)
{
    auto* level = Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr);
    ASSERT_NE(level, nullptr);
    // Indexed by the biome byte; null marks the values 0 and 4, just outside the known range,
    // which must start nothing.
    const char* const departures[] = {nullptr, "Arena_SubLair_Portal_Docks_To_Run", "Arena_SubLair_Portal_City_To_Run",
                                      "Arena_SubLair_Portal_Sewers_To_Run", nullptr};
    for (bool selection : {true, false}) {
        if (selection)
            ArenaChallengeSelection::create();
        else
            ArenaChallengeSelection::destroy();
        for (uint8_t biome = 0; biome <= 4; ++biome) {
            SCOPED_TRACE(testing::Message() << "selection " << selection << ", biome " << int(biome));
            // Packet id 232 is 0xe8, low byte first, followed by the biome. Written by hand so
            // that the unknown biomes can be sent as well.
            const std::vector<uint8_t> bytes = {0xe8, 0x00, biome};
            // Taken anew in each round, because departures started by earlier biomes may still be
            // live; only the difference counts.
            const std::vector<uint32_t> before = Kiv::Testing::liveLevelLogicTags();
            gLines.clear();
            Kiv::Testing::RecordingPacketSink client;
            std::vector<uint8_t> frame(mRouter.codec().maxEncodedSize(uint32_t(bytes.size())));
            uint32_t total = 0;
            ASSERT_TRUE(mRouter.codec().encode(bytes.data(), uint32_t(bytes.size()), frame.data(), total));
            EXPECT_EQ(mRouter.receive(0, frame.data(), total), total);
            ActionQueue::flush();
            // The close event is expected in all ten rounds, for an unknown biome and without a
            // selection too.
            EXPECT_EQ(gLines, std::vector<std::string>{"biome"});
            // The request itself is never sent on (the departure sends its own).
            for (const auto& sent : client.packets())
                EXPECT_NE(sent.name, "PktRequestArenaBiome");
            const std::vector<uint32_t> after = Kiv::Testing::liveLevelLogicTags();
            // True in three of the ten rounds: biomes 1 to 3 while the selection exists.
            if (selection && departures[biome]) {
                // Exactly one more logic must be live, and the next check finds the departure's
                // hashed name among the tags.
                ASSERT_EQ(after.size(), before.size() + 1);
                EXPECT_NE(std::find(after.begin(), after.end(), Kiv::Base::hashFnv1a(departures[biome])), after.end());
            } else {
                EXPECT_EQ(after, before);
            }
        }
    }
}

} // namespace
