// A client's hero breaks a touch-breakable prop of the host's world, across
// two processes over loopback: a second process runs the client's world,
// where its own hero stands by the prop; once joined it takes the apply-buff
// packet the client's touch check sends (the new buff's id from the client's
// block) and hands it to a real game server in this process, after two
// forgeries of it (another buff; another actor as the source). The server drops the forgeries, applies the report to its world
// and the prop breaks there.
#include "Client/App/Tests/LoopbackPeer.h"
#include "Common/Behaviors/Destructibles.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Server/GameServer.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Tools/netload/ProtocolClient.h"
#include "Testing/Tools/netload/ServerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using Kiv::Testing::ProtocolClient;
namespace D = Kiv::Solvane::Destructibles;

constexpr char kSession[] = "prop-session";
constexpr char kUuid[] = "00000000-0000-4000-8000-000000000069";

// Exit codes of the client process.
enum ClientExit : int { kClientOk = 0, kNoWorld = 2, kNoReport = 3, kNoConnection = 4, kNotJoined = 5, kNoGo = 6 };

Kiv::Testing::TestActor bodiless(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    actor.radius = 0.0f;
    return actor;
}

std::vector<Kiv::Testing::TestActor> actors()
{
    Kiv::Testing::TestActor prop = bodiless("Prop");
    prop.abilities.push_back(
        Kiv::Testing::TestAbility("GenericDestructibleActor_Breakable_Tier1_Death", "DeathAbility"));
    return {prop, bodiless("Hero")};
}

std::vector<std::string> buffs() { return {"Buff_EnvironmentDestructible", "Buff_EnvironmentDestructible_Destroyed"}; }

void makeLive(CActor* actor)
{
    changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
}

// Both worlds spawn the same actors in the same order, so the ids agree:
// the prop, this player's hero and another player's hero. Where they stand
// is each world's own.
struct Cast {
    CActor* prop = nullptr;
    CActor* hero = nullptr;
    CActor* other = nullptr;
};

Cast spawnCast(LifeCycleWorld& world, float heroDistance)
{
    Cast cast;
    cast.prop = world.spawn("Prop", {0.0f, 0.0f, 0.0f}, 3);
    cast.hero = world.spawn("Hero", {heroDistance, 0.0f, 0.0f}, 1);
    cast.other = world.spawn("Hero", {0.0f, 0.0f, 40.0f}, 1);
    for (CActor* actor : {cast.prop, cast.hero, cast.other})
        if (actor)
            makeLive(actor);
    return cast;
}

std::string sessionKey() { return std::string(deriveSessionKey(builtInNetworkSecrets(), kSession).text()); }

// The client process: its hero touches the prop; the report goes to the
// server with the two forgeries before it.
int runClient(int fromHost, int toHost)
{
    uint16_t port = 0;
    if (::read(fromHost, &port, sizeof port) != sizeof port)
        return kNoConnection;
    std::vector<uint8_t> report;
    LifeCycleWorld world(actors(), buffs(), false);
    if (!world.ready())
        return kNoWorld;
    setNetworkedSession(true);
    const Cast cast = spawnCast(world, 1.5f);
    if (!cast.prop || !cast.hero || !cast.other)
        return kNoWorld;
    changeWorldFlags(cast.hero, kActorFlagLocalPlayer, true);
    ActorHelpers::setLocalPlayerActor(cast.hero, 0, 0);
    LifeCycleWorld::apply(cast.hero, "Buff_Vonnel");
    Kiv::Testing::RecordingConnection toServer;
    toServer.setObserver([&report](const Kiv::Testing::RecordingConnection&, const Kiv::Testing::SentPacket& sent) {
        const std::vector<uint8_t>& bytes = sent.bytes;
        const uint16_t id = bytes.size() >= 30 ? Kiv::Base::readU16(bytes.data()) : 0;
        const bool apply = id == Packets::kApplyBuff.mId || id == Packets::kApplyBuffBasic.mId;
        if (apply && Kiv::Base::readU32(bytes.data() + 26) == D::kDestroyedBuff && report.empty())
            report = bytes;
    });
    LifeCycleWorld::apply(cast.prop, "Buff_EnvironmentDestructible");

    ProtocolClient client;
    if (!client.connect("127.0.0.1", port, sessionKey()))
        return kNoConnection;
    const std::string signature(deriveHelloSignature(builtInNetworkSecrets(), kSession).text());
    if (!client.sendHello(kUuid, "Toucher", signature, "7"))
        return kNoConnection;
    bool joined = false;
    for (int i = 0; i < 500 && !joined; ++i) {
        client.poll();
        joined = std::any_of(client.inbox().begin(), client.inbox().end(), [](const ProtocolClient::Packet& p) {
            return ProtocolClient::idOf(p) == Packets::kWorldSyncComplete.mId;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    writeByte(toHost);
    if (!joined)
        return kNotJoined;
    // The host has bound this peer to its hero.
    if (!readByte(fromHost))
        return kNoGo;
    // As the client's join does: what its world makes from now on takes ids
    // from the block the server handed it.
    const auto own = std::find_if(client.inbox().begin(), client.inbox().end(), [](const ProtocolClient::Packet& p) {
        return ProtocolClient::idOf(p) == Packets::kPeerJoined.mId && p.size() >= 56 && p[47] != 0;
    });
    if (own == client.inbox().end())
        return kNotJoined;
    setNextWorldId(Kiv::Base::readU64(own->data() + 48));
    world.run(0.3f);
    ActionQueue::flush();
    if (report.empty())
        return kNoReport;
    std::vector<uint8_t> otherBuff = report;
    Kiv::Base::writeU32(otherBuff.data() + 26, Kiv::Base::hashFnv1a("Buff_Vonnel"));
    std::vector<uint8_t> otherSource = report;
    Wire::writeActor(otherSource.data() + 10, getWorldId(cast.other));
    client.send(otherBuff);
    client.send(otherSource);
    client.send(report);
    writeByte(toHost);
    // Connected until the host has looked.
    readByte(fromHost);
    return kClientOk;
}

[[maybe_unused]] const bool kClientPeer = registerLoopbackPeer("prop touch client", &runClient);

TEST(PropTouchLoopback, AClientHerosTouchBreaksTheHostsPropAndForgeriesAreDropped)
{
    LoopbackPeer client;
    ASSERT_TRUE(startLoopbackPeer(&runClient, client));

    int status = -1;
    {
        LifeCycleWorld world(actors(), buffs(), true);
        ASSERT_TRUE(world.ready());
        // The host's copy of the hero stands far away: only the client's
        // report can break the prop.
        const Cast cast = spawnCast(world, 30.0f);
        ASSERT_TRUE(cast.prop && cast.hero && cast.other);
        ASSERT_NE(LifeCycleWorld::apply(cast.prop, "Buff_EnvironmentDestructible"), nullptr);
        const uint64_t prop = getWorldId(cast.prop);
        registerClientPackets();

        // The lines outlive the server: it reports while it stops.
        ServerStatusLines lines;
        int32_t droppingPeer = -1;
        ServerSettings settings;
        settings.mSession = kSession;
        GameServer server(settings);
        server.setStatusSink(&ServerStatusLines::add, &lines);
        server.policy().allowClientBuff(D::kDestroyedBuff, D::kEnvironmentBuff);
        ASSERT_TRUE(serveLoopbackPeer(server, client));

        const auto pump = [&](auto&& done, double seconds) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < end) {
                server.update(5);
                world.frame();
                ActionQueue::flush();
                if (done())
                    return true;
            }
            return false;
        };
        // The client has joined (or given up).
        EXPECT_TRUE(pump([&] { return byteWaiting(client.mFromPeer); }, 10.0));
        const PeerInfo* peer = PeerInfoManager::findByUuid(Kiv::Base::String(kUuid));
        if (peer) {
            // The peer plays the hero both worlds spawned.
            PeerInfoManager::infoById(peer->mPeerId)->mActor = getWorldId(cast.hero);
            writeByte(client.mToPeer);
            bool sent = false;
            EXPECT_TRUE(pump(
                [&] {
                    sent = sent || byteWaiting(client.mFromPeer);
                    CActor* target = findActorByGuid(prop);
                    return sent && target && LifeCycleWorld::stacks(target, "Buff_EnvironmentDestructible_Destroyed") > 0;
                },
                10.0))
                << "the report breaks the prop";
            EXPECT_EQ(server.counters().mDropped, 2u);
            // The death runs on the host: the prop goes a second later.
            EXPECT_TRUE(pump([&] { return findActorByGuid(prop) == nullptr; }, 5.0));
            droppingPeer = peer->mPeerId;
        } else {
            ADD_FAILURE() << "the client did not join";
        }
        status = finishLoopbackPeer(client);
        // Every drop is in the server's summary lines once it stopped.
        server.stop();
        if (droppingPeer >= 0) {
            const std::map<std::string, uint64_t> reasons = {{"buff-not-allowed", 1}, {"not-own-actor", 1}};
            EXPECT_EQ(Kiv::Testing::dropSummaries(lines.mLines, droppingPeer).mReasons, reasons);
        }
        PacketRouter::instance().unregisterAll();
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kClientOk);
}

} // namespace
