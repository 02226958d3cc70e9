// The dedicated server's frame in a match of two joined players, against
// the same match stepped as a local host's, in the same run (expected
// within 1.2x). The server is the game's own server mode ("--server") on
// the shipped data, playing the Sewers chapter ([Server] game_mode); two
// protocol clients join over loopback and send their set-ups, and the
// match gives each its hero. The host is a host world on the shipped data
// whose local co-op session plays the same mode for two local players.
// Both stand in the chapter's first room with its enemies, draws from seed
// 1, at 60 Hz on a fake clock. A server frame is the world's frame and the
// server's pass with the match's update (its replies to both players
// included); a host frame is the world's frame. Each side is made untimed,
// runs 60 frames, is checked (two living heroes, the chapter no longer
// waiting for players, enemies in the room) and then 600 frames are timed;
// the sides take turns at going first. The clients read what they were
// sent between frames, untimed. Counters "server_ms" and "host_ms" (per
// frame) and "server_over_host".
#include "Benchmarks/LocalSessionWorld.h"
#include "Benchmarks/ScreenOpenCounters.h"
#include "Benchmarks/ScreenOpenValues.h"
#include "Client/App/OnlineModes.h"
#include "Client/App/Tests/ServerModeInTheTest.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"
#include "Testing/Tools/netload/ProtocolClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Benchmarks::steadySeconds;
using Kiv::Testing::ProtocolClient;

constexpr const char* kMode = "*GameMode_Rogue_Sewers*";
constexpr char kSession[] = "bench-match-session";
constexpr const char* kUuids[2] = {"00000000-0000-4000-8000-000000000401", "00000000-0000-4000-8000-000000000402"};
constexpr const char* kNames[2] = {"Leader", "Other"};
constexpr const char* kHeroes[2] = {"*Zevrakin*", "*Praxton*"};
constexpr uint32_t kWarmFrames = 60;
constexpr uint32_t kTimedFrames = 600;
constexpr uint32_t kFramesPerSecond = 60;
constexpr float kFrameTime = 1.0f / float(kFramesPerSecond);

// A player's set-up as the client's online start sends it.
std::vector<uint8_t> setUpPacket(const char* name, const char* hero)
{
    S::GameStateRecord state;
    state.mRun.mHero = Kiv::Base::hashFnv1a(hero);
    Kiv::Testing::RecordingPacketSink sink;
    S::sendInitializePlayer(-1, Kiv::Base::WString(name), "player", 1, nullptr, "", 0, 0, state, 0, 2, "");
    const std::vector<Kiv::Testing::SentPacket> sent = sink.packets();
    return sent.empty() ? std::vector<uint8_t>() : sent.front().bytes;
}

// Living player heroes, and the living actors with attributes that are no
// players' (the room's enemies), in the world.
struct Census {
    uint32_t mHeroes = 0;
    uint32_t mEnemies = 0;
};

Census census()
{
    constexpr uint64_t kPlayerFlags = 0x40000 | 0x80000;
    Census counted;
    std::vector<G::Component*> actors(4096);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = G::componentAs<G::CActor>(component);
        if (!actor || actor->isPendingDestroy() || (G::getWorldFlags(actor) & G::kActorFlagDead))
            continue;
        if (G::findChild<S::CPlayerInfo>(actor))
            ++counted.mHeroes;
        else if (G::findChild<G::CAttributeSet>(actor) && !(G::getWorldFlags(actor) & kPlayerFlags))
            ++counted.mEnemies;
    }
    return counted;
}

// What the check asks of either side after its first frames (two heroes,
// the chapter started with them, the room with its enemies); empty when
// met. `roomType` is the room's type.
std::string checkRoom(const char* side, int32_t& roomType)
{
    const Census counted = census();
    roomType = S::LevelVariables::getInt(S::kRogueVar_RoomType, -1);
    if (counted.mHeroes != 2)
        return std::string(side) + ": " + std::to_string(counted.mHeroes) + " heroes";
    if (S::LevelVariables::getInt(S::kRogueVar_WaitingForPlayers, -1) != 0)
        return std::string(side) + ": the chapter still waits for its players";
    if (roomType < 0 || counted.mEnemies == 0)
        return std::string(side) + ": no enemy in the room (type " + std::to_string(roomType) + ")";
    return {};
}

// One 1/60 s world frame on the fake clock, the queued actions run before
// its late step, as the host's is run; between the frame's values and its
// run, what the program does there (the server's pass).
class FrameClock {
public:
    FrameClock() : mTimebase(1, 1, true) {}
    template <class Between>
    void frame(Between between)
    {
        ++mNumber;
        const auto milliseconds = static_cast<uint64_t>(kFrameTime * 1000.0f);
        G::beginWorldFrame(milliseconds, milliseconds, mNumber, kFrameTime, kFrameTime);
        mTimebase.setTicks(mNumber * 1000000000ull / kFramesPerSecond);
        between();
        G::WorldFrameHooks hooks;
        hooks.beforeLate = [](void*) { G::ActionQueue::flush(); };
        G::runWorldFrame(hooks);
    }

private:
    Kiv::Testing::ScopedTimebase mTimebase;
    uint64_t mNumber = 0;
};

// The server side: its world, its mode, two joined players with heroes.
class ServerSide {
public:
    ServerSide() : mTable(true)
    {
        if (!mTable.mbMade || !mDir.write("Startup.ini", std::string("[Server]\ngame_mode = ") + kMode + "\n"))
            return;
        S::OnlineOptions options;
        options.mMode = S::OnlineOptions::Mode::kServer;
        options.mPort = S::Testing::freePort();
        options.mbHasSession = true;
        options.mSession = kSession;
        options.mConfigPath = mDir.file("Startup.ini");
        Kiv::Testing::seedRunDraws(1);
        std::string why;
        mpServer = S::OnlineMode::create(options, why);
        if (!mpServer || options.mPort == 0)
            return;
        for (uint32_t i = 0; i < 2; ++i) {
            ProtocolClient& client = mClients[i];
            if (!client.connect("127.0.0.1", options.mPort,
                                std::string(G::deriveSessionKey(G::builtInNetworkSecrets(), kSession).text())) ||
                !client.sendHello(kUuids[i], kNames[i],
                                  std::string(G::deriveHelloSignature(G::builtInNetworkSecrets(), kSession).text()),
                                  "7") ||
                !pump([&] { return received(client, G::Packets::kWorldSyncComplete.mId); }) ||
                !client.send(setUpPacket(kNames[i], kHeroes[i])) || !pump([&] { return heroOf(kUuids[i]); }))
                return;
        }
        mbReady = true;
    }
    ~ServerSide()
    {
        for (ProtocolClient& client : mClients)
            client.disconnect();
        mpServer.reset();
    }
    ServerSide(const ServerSide&) = delete;
    ServerSide& operator=(const ServerSide&) = delete;

    bool ready() const { return mbReady; }

    // One server frame: the world's frame values, the server's pass and
    // the match, then the world's frame, in the program's order.
    double frame()
    {
        const double start = steadySeconds();
        mClock.frame([&] { mpServer->update(kFrameTime); });
        const double seconds = steadySeconds() - start;
        // Each client reads what it was sent and pings every 2 s, as a
        // client does (the server closes a silent connection).
        ++mFrames;
        for (ProtocolClient& client : mClients) {
            client.poll();
            client.inbox().clear();
            if (mFrames % (2 * kFramesPerSecond) == 0)
                client.send(Kiv::Testing::makePing(float(mFrames) * kFrameTime));
        }
        return seconds;
    }

private:
    static bool received(ProtocolClient& client, uint16_t id)
    {
        for (const ProtocolClient::Packet& packet : client.inbox())
            if (ProtocolClient::idOf(packet) == id)
                return true;
        return false;
    }
    static bool heroOf(const char* uuid)
    {
        const G::PeerInfo* peer = G::PeerInfoManager::findByUuid(Kiv::Base::String(uuid));
        const G::CActor* hero = peer && peer->mActor ? G::findActorByGuid(peer->mActor) : nullptr;
        return hero && !hero->isPendingDestroy();
    }
    template <class Done>
    bool pump(Done done)
    {
        return S::Testing::pumpUntil([&] { mpServer->update(0.0f); }, {&mClients[0], &mClients[1]}, done);
    }

    S::Testing::ApplicationWorldTable mTable;
    Kiv::Testing::TempDir mDir;
    std::unique_ptr<S::OnlineMode> mpServer;
    ProtocolClient mClients[2];
    FrameClock mClock;
    uint32_t mFrames = 0;
    bool mbReady = false;
};

// Runs the side's warm-up, its check and its timed frames; the seconds the
// timed frames took, or a negative value with the reason in `error`.
template <class Side>
double runSide(const char* name, std::string& error, int32_t& roomType)
{
    Side side;
    if (!side.ready()) {
        error = std::string(name) + ": the match did not start with both heroes";
        return -1.0;
    }
    for (uint32_t n = 0; n < kWarmFrames; ++n)
        side.frame();
    error = checkRoom(name, roomType);
    if (!error.empty())
        return -1.0;
    double seconds = 0.0;
    for (uint32_t n = 0; n < kTimedFrames; ++n)
        seconds += side.frame();
    return seconds;
}

// The host side: the same mode in a local co-op session of two players.
class HostSide {
public:
    HostSide() : mWorld(kMode, {0, 1}) {}
    bool ready() const { return mWorld.session() != nullptr; }
    double frame()
    {
        const double start = steadySeconds();
        mWorld.frame();
        return steadySeconds() - start;
    }

private:
    Kiv::Bench::LocalSessionWorld mWorld;
};

void BM_ServerMatchFrame(benchmark::State& state)
{
    // The program's start: its types registered.
    S::registerStartupTypes();
    std::string error;
    double serverSeconds = 0.0, hostSeconds = 0.0;
    int32_t serverRoom = -1, hostRoom = -1;
    bool serverFirst = true;
    for (auto _ : state) {
        const auto server = [&] {
            if (error.empty())
                serverSeconds += runSide<ServerSide>("server", error, serverRoom);
        };
        const auto host = [&] {
            if (error.empty())
                hostSeconds += runSide<HostSide>("host", error, hostRoom);
        };
        Kiv::Benchmarks::takeTurns(serverFirst, server, host);
        if (error.empty() && serverRoom != hostRoom)
            error = "the server's room is of type " + std::to_string(serverRoom) + ", the host's of type " +
                    std::to_string(hostRoom);
        if (!error.empty())
            break;
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double frames = double(state.iterations()) * kTimedFrames;
    state.counters["server_ms"] = serverSeconds * 1000.0 / frames;
    state.counters["host_ms"] = hostSeconds * 1000.0 / frames;
    state.counters["server_over_host"] = hostSeconds > 0.0 ? serverSeconds / hostSeconds : 0.0;
    state.counters["room_type"] = serverRoom;
}
BENCHMARK(BM_ServerMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
