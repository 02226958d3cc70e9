// The game's online client sends nothing for the host's actors, across two
// processes over loopback. A second process runs the client's world with
// the roles and world start of the game's client (client only, networked
// session off), the game's networking object and its packet tables; its
// hero stands by the host's brute. A real game server in this process
// brings it in, binds it to its hero, then the host's brute is stunned,
// moves and plays its hit reaction; the client runs frames until the stun
// is over. The server counts by id what the client sent: its hello and
// pings, nothing dropped, nothing relayed.
#include "Client/App/GamePackets.h"
#include "Client/App/Tests/LoopbackPeer.h"
#include "Client/App/OnlineSessionRecord.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/App/StartWorldSyncPacket.h"
#include "Common/Behaviors/StatusEffects.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Server/GameServer.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Kiv::Solvane::Testing;

using namespace Kiv::Gameplay;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr char kSession[] = "host-actors-session";
constexpr char kUuid[] = "00000000-0000-4000-8000-000000000077";
constexpr char kStun[] = "Buff_PlayerFacing_Stun";
constexpr char kHitReaction[] = "Standard_HitReaction";
constexpr float kStunSeconds = 1.0f;

// Exit codes of the client process.
enum ClientExit : int { kClientOk = 0, kNoWorld = 2, kNoConnection = 3, kNoStun = 4, kStunKept = 5 };

std::vector<Kiv::Testing::TestActor> actors()
{
    Kiv::Testing::TestActor brute = Kiv::Testing::bodilessActor("Brute");
    brute.abilities.push_back(Kiv::Testing::TestAbility(kHitReaction));
    return {Kiv::Testing::bodilessActor("Hero"), brute};
}

std::vector<std::string> buffs() { return {kStun}; }

// Both worlds spawn the same actors in the same order, so the ids agree.
struct Cast {
    CActor* hero = nullptr;
    CActor* brute = nullptr;
};

Cast spawnCast(LifeCycleWorld& world)
{
    Cast cast;
    cast.hero = world.spawn("Hero", {0.0f, 0.0f, 0.0f}, 1);
    cast.brute = world.spawn("Brute", {1.5f, 0.0f, 0.0f}, 2);
    for (CActor* actor : {cast.hero, cast.brute})
        if (actor)
            changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17,
                             true);
    return cast;
}

// The client process, set up as the game's online client sets itself up:
// it runs frames until the host says stop, reports, and stays connected
// until the host has looked.
int runClient(int fromHost, int toHost)
{
    uint16_t port = 0;
    if (::read(fromHost, &port, sizeof port) != sizeof port)
        return kNoConnection;
    Kiv::Solvane::StatusEffects::linkDefinitions();
    LifeCycleWorld world(actors(), buffs(), false);
    if (!world.ready() || isServer() || !isClient() || isNetworkedNonHost())
        return kNoWorld;
    const Cast cast = spawnCast(world);
    if (!cast.hero || !cast.brute)
        return kNoWorld;
    changeWorldFlags(cast.hero, kActorFlagLocalPlayer, true);
    ActorHelpers::setLocalPlayerActor(cast.hero, 0, 0);
    createComponent(cast.hero, Kiv::Solvane::CAuthoritativePlayerController::sTypeIndex);
    registerAllClientPackets();
    Kiv::Solvane::registerGamePackets();
    // The world-sync gate opens only with a game session.
    if (!spawnComponent(CGameSession::sTypeIndex, nullptr))
        return kNoWorld;

    using Kiv::Solvane::SolvaneClientNetworking;
    Kiv::Solvane::createOnlineSessionRecord();
    SolvaneClientNetworking* networking = SolvaneClientNetworking::create();
    SolvaneClientNetworking::setProcessUuid(kUuid);
    SolvaneClientNetworking::connectMatch("127.0.0.1", port, kSession, "");
    bool stunned = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!byteWaiting(fromHost) && std::chrono::steady_clock::now() < end) {
        SolvaneClientNetworking::update(LifeCycleWorld::kFrame);
        world.frame();
        ActionQueue::flush();
        SolvaneClientNetworking::pump();
        stunned = stunned || LifeCycleWorld::stacks(cast.brute, kStun) > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool connected = networking->connection().isConnected();
    const int code = !connected ? kNoConnection
                     : !stunned ? kNoStun
                     : LifeCycleWorld::stacks(cast.brute, kStun) > 0 ? kStunKept
                                                                      : kClientOk;
    writeByte(toHost);
    // Connected until the host has looked.
    char byte = 0;
    (void)!::read(fromHost, &byte, 1);
    SolvaneClientNetworking::disconnect();
    SolvaneClientNetworking::destroy();
    Kiv::Solvane::destroyOnlineSessionRecord();
    return code;
}

[[maybe_unused]] const bool kClientPeer = registerLoopbackPeer("host actors client", &runClient);

void startWorldSync(int32_t peerId) { Kiv::Solvane::sendStartWorldSync(peerId, 0.0f); }

std::string describe(const std::map<uint16_t, uint64_t>& counts)
{
    std::string text;
    for (const auto& [id, count] : counts)
        text += " " + std::to_string(id) + ":" + std::to_string(count);
    return text;
}

TEST(HostActorsLoopback, TheClientSendsNothingForTheHostsStunnedMovingPlayingBrute)
{
    LoopbackPeer client;
    ASSERT_TRUE(startLoopbackPeer(&runClient, client));

    int status = -1;
    {
        Kiv::Solvane::StatusEffects::linkDefinitions();
        LifeCycleWorld world(actors(), buffs(), true);
        ASSERT_TRUE(world.ready());
        const Cast cast = spawnCast(world);
        ASSERT_TRUE(cast.hero && cast.brute);
        EXPECT_NE(LifeCycleWorld::ability(cast.brute, kHitReaction), nullptr);
        registerClientPackets();

        // The lines outlive the server: it reports while it stops.
        ServerStatusLines lines;
        ServerSettings settings;
        settings.mSession = kSession;
        GameServer server(settings);
        server.setStatusSink(&ServerStatusLines::add, &lines);
        server.setWorldSyncStarter(&startWorldSync);
        ASSERT_TRUE(serveLoopbackPeer(server, client));

        bool reported = false;
        const auto pump = [&](auto&& done, double seconds) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < end) {
                server.update(5);
                world.frame();
                ActionQueue::flush();
                reported = reported || byteWaiting(client.mFromPeer);
                if (done())
                    return true;
            }
            return false;
        };
        const auto never = [] { return false; };
        EXPECT_TRUE(pump([] { return PeerInfoManager::findByUuid(Kiv::Base::String(kUuid)) != nullptr; }, 10.0))
            << "the client did not join";
        const PeerInfo* peer = PeerInfoManager::findByUuid(Kiv::Base::String(kUuid));
        if (peer) {
            const int32_t peerId = peer->mPeerId;
            // The client's player plays the hero both worlds spawned.
            ActionPeerSetActor(getWorldId(cast.hero), kUuid, false).execute(false);
            pump(never, 0.3);
            // Without a source: a bearer without health is not stun-immune then.
            ActionApplyBuff(ActorReference::fromGuid(0), ActorReference(cast.brute), Kiv::Base::hashFnv1a(kStun), 0, 0,
                            0, 0, kStunSeconds, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
            EXPECT_EQ(LifeCycleWorld::stacks(cast.brute, kStun), 1);
            ActionMoveTo(ActorReference(cast.brute), cast.brute->getPosition(), {3.0f, 0.0f, 2.0f}, 1)
                .execute(false);
            ActionPlayAbility(ActorReference(cast.brute), int32_t(Kiv::Base::hashFnv1a(kHitReaction))).execute(false);
            pump(never, 2.0);
            EXPECT_EQ(LifeCycleWorld::stacks(cast.brute, kStun), 0) << "the stun is over on the host";

            writeByte(client.mToPeer);
            EXPECT_TRUE(pump([&] { return reported; }, 5.0)) << "the client did not stop";
            // What the client sent last is in.
            pump(never, 0.3);
            const std::map<uint16_t, uint64_t> sent = server.receivedFrom(peerId);
            EXPECT_EQ(sent.count(Packets::kHello.mId), 1u);
            for (const auto& [id, count] : sent)
                EXPECT_TRUE(id == Packets::kHello.mId || id == Packets::kNetworkPing.mId)
                    << "the client sent packet " << id << " " << count << " times; all:" << describe(sent);
            EXPECT_EQ(server.counters().mDropped, 0u) << describe(sent);
            EXPECT_EQ(server.counters().mRelayed, 0u) << describe(sent);
        }
        status = finishLoopbackPeer(client);
        PacketRouter::instance().unregisterAll();
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kClientOk);
}

} // namespace
