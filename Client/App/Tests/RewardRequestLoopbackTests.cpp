// A client's reward and store requests change the server's world, end to
// end. A client's world builds the requests as the player's machine does
// (the room offer asked for, a reroll with a die, a claim, the reward taken,
// coins spent) and the bytes its actions send are kept. A fresh server's
// world then runs a real game server; a protocol client joins it over
// loopback, is bound to the same player, and sends the kept bytes, with a
// forgery naming another player first. The server's world carries out each
// request once, answers the offer and the statistics, relays nothing and
// drops the forgery.
#include "Client/App/GamePackets.h"
#include "Client/App/OnlineModes.h"
#include "Client/App/RewardRequestPackets.h"
#include "Client/App/Tests/ServerModeInTheTest.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Server/GameServer.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Tools/netload/ProtocolClient.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using namespace Kiv::Gameplay;
using Kiv::Testing::ProtocolClient;
using Manager = CSolvaneRoomRewardsManager;

// Steps the server, the action queue and the client until done answers true
// or the time runs out.
bool pumpUntil(const std::function<void()>& stepServer, ProtocolClient& client, const std::function<bool()>& done,
               int milliseconds = 10000)
{
    return Kiv::Solvane::Testing::pumpUntil(stepServer, {&client}, done, milliseconds);
}

constexpr char kSession[] = "reward-requests-session";
constexpr char kUuid[] = "00000000-0000-4000-8000-000000000202";
// Both worlds make the player under this id, as the server made it first.
constexpr uint64_t kPlayerIdCounter = 0x4000;
constexpr uint32_t kSpentCoins = 1;
constexpr uint32_t kLuckyDice = 29;
constexpr uint32_t kSpentLuckyDice = 30;

CActor* spawnPlayer(CPlayerInfo** info)
{
    setNextWorldId(kPlayerIdCounter);
    auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    *info = actor ? componentAs<CPlayerInfo>(createComponent(actor, CPlayerInfo::sTypeIndex)) : nullptr;
    return actor;
}

struct Recorded {
    uint64_t mPlayer = 0;
    std::vector<std::vector<uint8_t>> mPackets;
    float mClientSpent = 0.0f;
};

// The player's machine: a client of a remote server, whose requests apply
// nothing here and only send.
Recorded recordClientRequests()
{
    Recorded recorded;
    Kiv::Solvane::Testing::SolvaneWorld world(&Kiv::Solvane::Testing::setTestCapacities, GameRole::kClient);
    EXPECT_TRUE(world.ready());
    EXPECT_FALSE(isServer());
    CPlayerInfo* info = nullptr;
    CActor* player = spawnPlayer(&info);
    if (!player || !info) {
        ADD_FAILURE() << "no client player";
        return recorded;
    }
    recorded.mPlayer = getWorldId(player);
    Kiv::Testing::RecordingPacketSink sink;
    ActionRequestRewards(ActorRef(player), Manager::kSourceRoom).execute(false);
    ActionRerollRewards(ActorRef(player), 0, 0).execute(false);
    ActionClaimReward(ActorRef(player), 7, 0, 0x12345678, 0).execute(false);
    ActionRewardObtained(ActorRef(player)).execute(false);
    ActionSpendCoins(ActorRef(player), 2.75f).execute(false);
    ActionQueue::flush();
    for (const Kiv::Testing::SentPacket& sent : sink.packets())
        recorded.mPackets.push_back(sent.bytes);
    recorded.mClientSpent = info->mRunStats.getValue(kSpentCoins, 0);
    return recorded;
}

std::vector<CActor*> gObtained;
void onObtained(void*, CActor* actor) { gObtained.push_back(actor); }

TEST(RewardRequestLoopback, AClientsRecordedRequestsChangeTheServersWorld)
{
    const Recorded recorded = recordClientRequests();
    std::vector<uint16_t> ids;
    for (const std::vector<uint8_t>& packet : recorded.mPackets)
        ids.push_back(Kiv::Base::readU16(packet.data()));
    ASSERT_EQ(ids, (std::vector<uint16_t>{202, 203, 207, 197, 204}));
    // The spender counts the whole amount at once and sends its integer part.
    EXPECT_FLOAT_EQ(recorded.mClientSpent, 2.75f);
    EXPECT_EQ(Kiv::Base::readU16(recorded.mPackets[4].data() + 10), 2);

    Kiv::Solvane::Testing::SolvaneWorld world(&Kiv::Solvane::Testing::setTestCapacities, GameRole::kServer);
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(isServer());
    auto* manager = componentAs<Manager>(spawnComponent(Manager::sTypeIndex, nullptr));
    ASSERT_NE(manager, nullptr);
    CPlayerInfo* info = nullptr;
    CActor* player = spawnPlayer(&info);
    ASSERT_TRUE(player && info);
    ASSERT_EQ(getWorldId(player), recorded.mPlayer) << "both worlds name the player alike";
    info->mRunStats.setValue(kLuckyDice, 0, 1.0f);
    CPlayerInfo* otherInfo = nullptr;
    setNextWorldId(kPlayerIdCounter + 0x100);
    auto* other = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(other, nullptr);
    otherInfo = componentAs<CPlayerInfo>(createComponent(other, CPlayerInfo::sTypeIndex));
    ASSERT_NE(otherInfo, nullptr);
    gObtained.clear();
    Kiv::Base::gGameEventBus.subscribe(&gObtained, kEventOnRewardObtained, &onObtained);

    registerGamePackets();
    ServerSettings settings;
    settings.mSession = kSession;
    GameServer server(settings);
    server.setStatusSink([](void*, const char*) {}, nullptr);
    RewardRequestPackets::allowClientRequests(server.policy());
    ASSERT_TRUE(server.start());

    ProtocolClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", server.port(),
                               std::string(deriveSessionKey(builtInNetworkSecrets(), kSession).text())));
    ASSERT_TRUE(client.sendHello(kUuid, "Asker",
                                 std::string(deriveHelloSignature(builtInNetworkSecrets(), kSession).text()), "7"));
    const auto pump = [&](const std::function<bool()>& done) {
        return pumpUntil([&] { server.update(5); }, client, done);
    };
    const auto received = [&](uint16_t id) {
        return std::count_if(client.inbox().begin(), client.inbox().end(),
                             [id](const ProtocolClient::Packet& p) { return ProtocolClient::idOf(p) == id; });
    };
    ASSERT_TRUE(pump([&] { return received(Packets::kWorldSyncComplete.mId) > 0; })) << "the client joined";
    PeerInfo* peer = PeerInfoManager::findByUuid(Kiv::Base::String(kUuid));
    ASSERT_NE(peer, nullptr);
    // The peer plays the player both worlds made.
    peer->mActor = recorded.mPlayer;
    client.inbox().clear();

    // A forgery first: the room offer asked for the other player.
    std::vector<uint8_t> forged = recorded.mPackets[0];
    Kiv::Base::writeU64(forged.data() + 2, getWorldId(other));
    ASSERT_TRUE(client.send(forged));
    for (const std::vector<uint8_t>& packet : recorded.mPackets)
        ASSERT_TRUE(client.send(packet));
    const bool done = pump([&] {
        return server.counters().mHandled == recorded.mPackets.size() && !gObtained.empty() &&
               info->mRunStats.getValue(kSpentCoins, 0) > 0.0f && received(ActionIncPlayerStatField::kPacketId) >= 2;
    });
    EXPECT_TRUE(done);

    // The offer was made, then rerolled with the player's die.
    const RoomRewardsData* offer = manager->cachedOffer(player);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->mSource, Manager::kSourceRoom);
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(kSpentLuckyDice, 0), 1.0f);
    EXPECT_EQ(manager->cachedOffer(other), nullptr);
    EXPECT_EQ(gObtained, std::vector<CActor*>{player});
    // The server records the integer part it was sent, in both sets.
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(kSpentCoins, 0), 2.0f);
    EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(kSpentCoins, 0), 2.0f);
    EXPECT_FLOAT_EQ(otherInfo->mRunStats.getValue(kSpentCoins, 0), 0.0f);

    // The client hears the two offers and the two statistics, never its own
    // requests back.
    EXPECT_EQ(received(ActionRewards::kPacketId), 2);
    EXPECT_EQ(received(ActionIncPlayerStatField::kPacketId), 2);
    for (uint16_t id : {202, 203, 207, 197, 204})
        EXPECT_EQ(received(id), 0) << id;
    EXPECT_EQ(server.counters().mHandled, recorded.mPackets.size());
    EXPECT_EQ(server.counters().mRelayed, 0u);
    EXPECT_EQ(server.counters().mDropped, 1u) << "the forgery";

    Kiv::Base::gGameEventBus.unsubscribeAll(&gObtained);
    client.disconnect();
    server.stop();
    PacketRouter::instance().unregisterAll();
}

using Kiv::Solvane::Testing::ApplicationWorldTable;
using Kiv::Solvane::Testing::freePort;

// The game's own server mode ("--server"): its world, its policy and its
// packet table carry out a joined client's coin spend for the client's
// player, and refuse one for a player the client does not play.
TEST(RewardRequestLoopback, TheServerModeCarriesOutAJoinedClientsSpend)
{
    // The server plays the game's entry mode, which the shipped data holds.
    ApplicationWorldTable table(true);
    ASSERT_TRUE(table.mbMade);
    OnlineOptions options;
    options.mMode = OnlineOptions::Mode::kServer;
    options.mPort = freePort();
    ASSERT_NE(options.mPort, 0);
    options.mbHasSession = true;
    options.mSession = kSession;
    std::string why;
    std::unique_ptr<OnlineMode> server = OnlineMode::create(options, why);
    ASSERT_NE(server, nullptr) << why;
    ASSERT_TRUE(isServer());

    ProtocolClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", options.mPort,
                               std::string(deriveSessionKey(builtInNetworkSecrets(), kSession).text())));
    ASSERT_TRUE(client.sendHello(kUuid, "Spender",
                                 std::string(deriveHelloSignature(builtInNetworkSecrets(), kSession).text()), "7"));
    const auto pump = [&](const std::function<bool()>& done, int milliseconds = 10000) {
        return pumpUntil([&] { server->update(0.0f); }, client, done, milliseconds);
    };
    ASSERT_TRUE(pump([&] {
        return std::any_of(client.inbox().begin(), client.inbox().end(), [](const ProtocolClient::Packet& p) {
            return ProtocolClient::idOf(p) == Packets::kWorldSyncComplete.mId;
        });
    }));
    PeerInfo* peer = PeerInfoManager::findByUuid(Kiv::Base::String(kUuid));
    ASSERT_NE(peer, nullptr);
    CPlayerInfo* info = nullptr;
    CActor* player = spawnPlayer(&info);
    ASSERT_TRUE(player && info);
    peer->mActor = getWorldId(player);
    CPlayerInfo* otherInfo = nullptr;
    setNextWorldId(kPlayerIdCounter + 0x100);
    auto* other = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(other, nullptr);
    otherInfo = componentAs<CPlayerInfo>(createComponent(other, CPlayerInfo::sTypeIndex));
    ASSERT_NE(otherInfo, nullptr);

    std::vector<uint8_t> spend(ActionSpendCoins::kPacketSize, 0);
    Kiv::Base::writeU16(spend.data(), ActionSpendCoins::kPacketId);
    Kiv::Base::writeU64(spend.data() + 2, getWorldId(other));
    Kiv::Base::writeU16(spend.data() + 10, 40);
    ASSERT_TRUE(client.send(spend));
    Kiv::Base::writeU64(spend.data() + 2, getWorldId(player));
    Kiv::Base::writeU16(spend.data() + 10, 5);
    ASSERT_TRUE(client.send(spend));
    EXPECT_TRUE(pump([&] { return info->mRunStats.getValue(kSpentCoins, 0) > 0.0f; }));
    pump([] { return false; }, 300); // nothing more arrives
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(kSpentCoins, 0), 5.0f);
    EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(kSpentCoins, 0), 5.0f);
    EXPECT_FLOAT_EQ(otherInfo->mRunStats.getValue(kSpentCoins, 0), 0.0f);
    const auto heard = std::count_if(client.inbox().begin(), client.inbox().end(), [](const ProtocolClient::Packet& p) {
        return ProtocolClient::idOf(p) == ActionIncPlayerStatField::kPacketId;
    });
    EXPECT_EQ(heard, 1) << "the spender takes the server's values";

    client.disconnect();
    server.reset();
}

} // namespace
