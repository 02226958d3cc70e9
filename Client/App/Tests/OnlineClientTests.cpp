#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/App/GamePackets.h"
#include "Client/App/StartWorldSyncPacket.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "Testing/RecordingPacketSink.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::PacketRouter;

// A loopback listener; the port stays free of any server once closed.
struct Listener {
    int mDescriptor = -1;
    uint16_t mPort = 0;
    Listener()
    {
        mDescriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(mDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(mDescriptor, 4);
        ::getsockname(mDescriptor, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    void close()
    {
        if (mDescriptor >= 0)
            ::close(mDescriptor);
        mDescriptor = -1;
    }
};

struct StatusLines {
    std::vector<std::string> mLines;
    static void add(void* self, const char* line) { static_cast<StatusLines*>(self)->mLines.push_back(line); }
    size_t count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& line : mLines)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

PlayerIdentity identity()
{
    return {"0f8fad5b-d9cb-469f-a165-70867728950e", "Tester", "1"};
}

class NetworkingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Base::gGameEventBus.subscribe(this, SolvaneClientNetworking::kEventMatchDisconnectTimeOut, &onTimeout);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        PacketRouter::instance().setAcceptMask(~0u);
    }
    static void onTimeout(void* self) { ++static_cast<NetworkingTest*>(self)->mTimeouts; }

    int mTimeouts = 0;
};

TEST_F(NetworkingTest, TheCodecIsTheRoutersForTheObjectsLifetime)
{
    {
        SolvaneClientNetworking networking(Kiv::Gameplay::builtInNetworkSecrets(), identity());
        EXPECT_EQ(&PacketRouter::instance().codec(), &networking.codec());
        EXPECT_EQ(networking.failureCount(), -1);
        EXPECT_LT(networking.reconnectTimer(), 0.0f);
    }
    EXPECT_FALSE(PacketRouter::instance().codec().isEnciphered());
}

// Nothing listens: a retry every 2 s, and the time-out once, when the count
// that starts at -1 reaches 5 (the sixth failure in a row).
TEST_F(NetworkingTest, FailedConnectsRetryAndGiveUpOnceAtTheSixth)
{
    uint16_t port = 0;
    {
        Listener probe;
        port = probe.mPort;
    }
    SolvaneClientNetworking networking(Kiv::Gameplay::builtInNetworkSecrets(), identity());
    StatusLines status;
    networking.setStatusSink(&StatusLines::add, &status);
    EXPECT_FALSE(networking.connect("127.0.0.1", port, "s", ""));
    EXPECT_EQ(networking.failureCount(), 0);
    EXPECT_FLOAT_EQ(networking.reconnectTimer(), 2.0f);
    for (int failures = 1; failures < 6; ++failures) {
        networking.update(1.0f); // half way: no retry yet
        EXPECT_EQ(networking.failureCount(), failures - 1);
        networking.update(1.0f);
        EXPECT_EQ(networking.failureCount(), failures);
        EXPECT_EQ(mTimeouts, failures == 5 ? 1 : 0) << failures;
    }
    for (int more = 0; more < 4; ++more)
        networking.update(2.0f);
    EXPECT_EQ(mTimeouts, 1);
    EXPECT_EQ(status.count("net: connect-failed count="), 10u);
    EXPECT_EQ(status.count("net: match-disconnect-timeout"), 1u);
    EXPECT_EQ(status.mLines.front(), "net: connect-failed count=1");
}

TEST_F(NetworkingTest, WithoutTheSocketLayerItGivesUpAtCountThree)
{
    uint16_t port = 0;
    {
        Listener probe;
        port = probe.mPort;
    }
    SolvaneClientNetworking networking(Kiv::Gameplay::builtInNetworkSecrets(), identity());
    networking.setSocketsInitialised(false);
    networking.connect("127.0.0.1", port, "s", "");
    for (int i = 0; i < 3; ++i)
        networking.update(2.0f);
    EXPECT_EQ(networking.failureCount(), 3);
    EXPECT_EQ(mTimeouts, 1);
}

// Connected: the world gate closes, the hello leaves enciphered in one frame
// of 562 bytes; the server going away ends the session for good.
TEST_F(NetworkingTest, AConnectionClosesTheGateSaysHelloAndIsNotRetriedOnceEnded)
{
    Listener listener;
    SolvaneClientNetworking networking(Kiv::Gameplay::builtInNetworkSecrets(), identity());
    StatusLines status;
    networking.setStatusSink(&StatusLines::add, &status);
    ASSERT_TRUE(networking.connect("127.0.0.1", listener.mPort, "s", ""));
    const int server = ::accept(listener.mDescriptor, nullptr, nullptr);
    ASSERT_GE(server, 0);
    for (int i = 0; i < 50 && !networking.connection().isConnected(); ++i) {
        networking.update(0.01f);
        networking.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(networking.connection().isConnected());
    EXPECT_EQ(PacketRouter::instance().acceptMask(), ~uint32_t(PacketRouter::kRoleWorld));
    EXPECT_EQ(networking.failureCount(), -1);
    networking.pump();

    std::vector<uint8_t> received;
    uint8_t chunk[2048];
    for (int i = 0; i < 200 && received.size() < 562; ++i) {
        const ssize_t got = ::recv(server, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got > 0)
            received.insert(received.end(), chunk, chunk + got);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(received.size(), 562u);
    EXPECT_EQ(received[0], 0x30);
    EXPECT_EQ(received[1], 0x02);
    const std::string bytes(received.begin(), received.end());
    EXPECT_EQ(bytes.find(identity().mUuid), std::string::npos);
    EXPECT_EQ(bytes.find("Tester"), std::string::npos);

    ::close(server);
    listener.close();
    for (int i = 0; i < 50 && networking.connection().isConnected(); ++i) {
        networking.update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(status.count("net: disconnected"), 1u);
    EXPECT_LT(networking.reconnectTimer(), 0.0f);
    for (int i = 0; i < 5; ++i)
        networking.update(2.0f);
    EXPECT_EQ(status.count("net: connect-failed"), 0u);
}

class StartWorldSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        registerGamePackets(PacketRouter::instance());
        PacketRouter::instance().setAcceptMask(~uint32_t(PacketRouter::kRoleWorld));
    }
    void TearDown() override { PacketRouter::instance().setAcceptMask(~0u); }

    static void deliver(float clock)
    {
        uint8_t packet[kStartWorldSyncSize] = {};
        Kiv::Base::writeU16(packet, kStartWorldSyncId);
        Kiv::Base::writeU32(packet + 2, std::bit_cast<uint32_t>(clock));
        PacketRouter::instance().handlerFor(kStartWorldSyncId)(0, packet, sizeof(packet));
    }

    // What a client of a remote server receives.
    Kiv::Solvane::Testing::RoleScene mScene{{}, &Kiv::Solvane::Testing::setTestCapacities, Kiv::Solvane::GameRole::kClient};
};

TEST_F(StartWorldSyncTest, WithoutAGameSessionTheGateStaysClosed)
{
    deliver(100.0f);
    EXPECT_EQ(PacketRouter::instance().acceptMask() & PacketRouter::kRoleWorld, 0u);
}

TEST_F(StartWorldSyncTest, WithAGameSessionItOpensTheGateAndKeepsTheClockOffset)
{
    auto* session = static_cast<Kiv::Gameplay::CGameSession*>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr));
    ASSERT_NE(session, nullptr);
    deliver(100.0f);
    EXPECT_NE(PacketRouter::instance().acceptMask() & PacketRouter::kRoleWorld, 0u);
    EXPECT_NEAR(session->getClockOffset(), 100.0 - Kiv::Base::wallClockSeconds(), 1.0);
    session->destroy(0);
}

TEST_F(StartWorldSyncTest, TheRegistrationPassesTheClosedGate)
{
    const auto registrations = PacketRouter::instance().registrations();
    const auto found = std::find_if(registrations.begin(), registrations.end(),
                                     [](const auto& r) { return r.mPacketId == kStartWorldSyncId; });
    ASSERT_NE(found, registrations.end());
    EXPECT_EQ(found->mSize, 6u);
    EXPECT_EQ(found->mRoleMask, uint32_t(PacketRouter::kRoleGameModeSetup));
    EXPECT_STREQ(found->mpName, "PktStartWorldSync");
}

TEST(StartWorldSyncBuilder, WritesTheClockAtOffsetTwo)
{
    Kiv::Testing::RecordingPacketSink sink;
    sendStartWorldSync(3, 12.25f);
    const auto packets = sink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktStartWorldSync");
    EXPECT_EQ(packets[0].peer, 3);
    ASSERT_EQ(packets[0].bytes.size(), 6u);
    EXPECT_EQ(Kiv::Base::readU16(packets[0].bytes.data()), 162);
    EXPECT_EQ(std::bit_cast<float>(Kiv::Base::readU32(packets[0].bytes.data() + 2)), 12.25f);
}

TEST(SessionDelegates, EachSetsItsRolesAndClearsThem)
{
    size_t localBlocks = 0;
    size_t onlineBlocks = 0;
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(false);
    {
        SolvaneClientGameSessionDelegateLocalCoop local;
        EXPECT_TRUE(Kiv::Gameplay::isServer());
        EXPECT_TRUE(Kiv::Gameplay::isClient());
        localBlocks = Kiv::Gameplay::LevelLogicBlockRegistry::entryCount();
        // Types, archetypes with their extensions, definitions.
        ASSERT_NE(Kiv::Gameplay::AttributeSchema::get(), nullptr);
        const Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        EXPECT_NE(registry->findFactory(Archetype::kPlayerHero), nullptr);
        EXPECT_GT(registry->decoratorCount(Archetype::kPlayerHero), 0u);
        // A local session without a known host.
        EXPECT_TRUE(local.isLocalSession());
        EXPECT_TRUE(local.hostPeerId().empty());
    }
    EXPECT_EQ(Kiv::Gameplay::AttributeSchema::get(), nullptr);
    EXPECT_EQ(Kiv::Gameplay::getArchetypeRegistry(), nullptr);
    EXPECT_FALSE(Kiv::Gameplay::isServer());
    EXPECT_FALSE(Kiv::Gameplay::isClient());
    EXPECT_EQ(Kiv::Gameplay::LevelLogicBlockRegistry::entryCount(), 0u);
    {
        SolvaneClientGameSessionDelegateMP online;
        EXPECT_FALSE(Kiv::Gameplay::isServer());
        EXPECT_TRUE(Kiv::Gameplay::isClient());
        onlineBlocks = Kiv::Gameplay::LevelLogicBlockRegistry::entryCount();
        // A pure client builds the archetypes but never completes them.
        const Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        EXPECT_NE(registry->findFactory(Archetype::kPlayerHero), nullptr);
        EXPECT_EQ(registry->decoratorCount(Archetype::kPlayerHero), 0u);
        EXPECT_FALSE(online.isLocalSession());
        EXPECT_TRUE(online.hostPeerId().empty());
        // The host's absence is kept across a save and reload.
        online.saveHostGoneSince(1234);
        EXPECT_EQ(online.loadHostGoneSince(), 1234u);
    }
    EXPECT_FALSE(Kiv::Gameplay::isClient());
    EXPECT_EQ(Kiv::Gameplay::LevelLogicBlockRegistry::entryCount(), 0u);
    // The session registers the game's blocks; an online client only those
    // it may run.
    EXPECT_GT(onlineBlocks, 0u);
    EXPECT_GT(localBlocks, onlineBlocks);
}

// Records the clip requests it is asked for.
class CountingClipLoader : public Kiv::Rasterizer::AnimClipLoader {
public:
    bool request(const char*, Kiv::Rasterizer::AnimClipResource*) override
    {
        ++mRequests;
        return true;
    }
    int mRequests = 0;
};

TEST(SessionDelegates, ClipsReleasedDuringASessionStayUntilItStops)
{
    using Kiv::Rasterizer::AnimationManager;
    // Without a manager the calls do nothing.
    SolvaneClientGameSessionDelegate bare;
    bare.onLevelSet(nullptr);
    bare.stop(nullptr);

    AnimationManager* manager = AnimationManager::create();
    CountingClipLoader loader;
    manager->setLoader(&loader);
    SolvaneClientGameSessionDelegate delegate;
    delegate.onLevelSet(nullptr);
    delegate.onLevelSet(nullptr); // a second level: still one scope
    EXPECT_EQ(manager->keepAliveDepth(), 1u);
    Kiv::Rasterizer::AnimClipResource* clip = manager->acquireClip("build://Anims/run.anim");
    manager->releaseClip(clip);
    EXPECT_EQ(manager->acquireClip("build://Anims/run.anim"), clip);
    manager->releaseClip(clip);
    EXPECT_EQ(loader.mRequests, 1);
    delegate.stop(nullptr);
    EXPECT_EQ(manager->keepAliveDepth(), 0u);
    EXPECT_EQ(manager->liveResources(), 0u);
    delegate.stop(nullptr);
    EXPECT_EQ(manager->keepAliveDepth(), 0u);
    AnimationManager::destroy();
}

} // namespace
