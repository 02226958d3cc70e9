// A player's requests (reward offers, rerolls, claims, spends, seen marks,
// activity notices, the artifact choice, the reward obtained) are carried
// out by the server. A process that is the server, the host among them,
// carries out its own player's requests where they are made and sends none:
// its connections are clients, which carry no request out. Only a client
// sends its requests, to the server, and carries out none of the server's
// part itself.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Solvane::GameRole;

constexpr uint32_t kCurrencySeenStat = 259;

void onObtained(void* subscriber, CActor* player) { static_cast<std::vector<CActor*>*>(subscriber)->push_back(player); }

TEST(PlayerRequests, TheServerCarriesOutItsOwnPlayersRequestsAndOnlyAClientSendsThem)
{
    struct Role {
        const char* name;
        GameRole role;
        bool sends;   // the requests leave the process
        bool carries; // the server's part runs here
    };
    const Role roles[] = {
        {"host", GameRole::kHost, false, true},
        {"server", GameRole::kServer, false, true},
        {"client", GameRole::kClient, true, false},
    };
    struct Request {
        const char* packet;
        std::function<void(CActor*)> execute;
    };
    const Request requests[] = {
        {"PktRequestRewards", [](CActor* p) { ActionRequestRewards(ActorRef(p), 1).execute(false); }},
        {"PktRerollRewards", [](CActor* p) { ActionRerollRewards(ActorRef(p), 0, 0).execute(false); }},
        {"PktClaimReward", [](CActor* p) { ActionClaimReward(ActorRef(p), 1, 0, 0, 5).execute(false); }},
        {"PktRewardObtained", [](CActor* p) { ActionRewardObtained(ActorRef(p)).execute(false); }},
        {"PktSpendCoins", [](CActor* p) { ActionSpendCoins(ActorRef(p), 3.0f).execute(false); }},
        {"PktMarkCurrencySeen", [](CActor* p) { ActionMarkCurrencySeen(ActorRef(p), 5).execute(false); }},
        {"PktNotifyPlayerActivity", [](CActor* p) { ActionNotifyPlayerActivity(ActorRef(p)).execute(false); }},
        {"PktChooseArtifact", [](CActor* p) { ActionChooseArtifact(ActorRef(p), 0, 0).execute(false); }},
    };
    for (const Role& role : roles) {
        SCOPED_TRACE(role.name);
        Testing::SolvaneWorld world(&Testing::setTestCapacities, role.role);
        ASSERT_TRUE(world.ready());
        ASSERT_EQ(Kiv::Gameplay::isServer(), role.carries);
        auto* player = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        ASSERT_NE(player, nullptr);
        auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(
            Kiv::Gameplay::createComponent(player, CPlayerInfo::sTypeIndex));
        ASSERT_NE(info, nullptr);
        auto* manager = Kiv::Gameplay::componentAs<CSolvaneRoomRewardsManager>(
            Kiv::Gameplay::spawnComponent(CSolvaneRoomRewardsManager::sTypeIndex, nullptr));
        ASSERT_NE(manager, nullptr);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(player, 0, 0);
        std::vector<CActor*> obtained;
        Kiv::Base::gGameEventBus.subscribe(&obtained, kEventOnRewardObtained, &onObtained);
        Kiv::Testing::RecordingPacketSink sink;

        for (const Request& request : requests) {
            SCOPED_TRACE(request.packet);
            sink.clear();
            request.execute(player);
            const std::vector<Kiv::Testing::SentPacket> packets = sink.packets();
            size_t sent = 0;
            for (const Kiv::Testing::SentPacket& packet : packets) {
                if (packet.name != request.packet)
                    continue;
                ++sent;
                // A client's only connection is the server's.
                EXPECT_EQ(packet.peer, -1);
                EXPECT_EQ(packet.mode, Kiv::Gameplay::PacketSink::kToPeer);
            }
            EXPECT_EQ(sent, role.sends ? 1u : 0u);
        }
        // Where the requests were carried out: the offer asked for, the
        // reward obtained heard, the currency marked as seen.
        EXPECT_EQ(manager->cachedSource(player) == 1, role.carries);
        EXPECT_EQ(obtained, role.carries ? std::vector<CActor*>{player} : std::vector<CActor*>{});
        const uint32_t seenKey = Kiv::Base::hashFnv1a("currency_was_seen_5");
        EXPECT_EQ(info->mLifetimeStats.getValue(kCurrencySeenStat, seenKey), role.carries ? 1.0f : 0.0f);

        Kiv::Base::gGameEventBus.unsubscribeAll(&obtained);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
}

} // namespace
} // namespace Kiv::Solvane
