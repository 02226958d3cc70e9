// The dedicated server's frame in a match of two joined players fighting a
// room's enemies, against the same match stepped as a local host's, in the
// same run (expected within 1.2x). The server is the game's own server mode
// ("--server") on the shipped data, playing the Sewers chapter ([Server]
// game_mode); two protocol clients join over loopback and send their
// set-ups, and the match gives each its hero (Zevrakin, the hero a local
// co-op session gives every local player). The host is a host world on
// the shipped data whose local co-op session plays the same mode for two
// local players. Both start in the chapter's first room, draws from seed 1,
// at 60 Hz on a fake clock. That room holds only two crates, so after 60
// frames each side gets the enemies the chapter's first combat room's
// encounter brings (eight feral rats of the shipped record, on the
// encounter's team with its standard spawn buff, each striking for 1) in a
// ring around the heroes. The heroes are given huge health and lose the
// arrival's invulnerability, which nothing ends while nobody plays them.
// Every frame each idle rat bites its hero (the rats take the heroes in
// turn), as the fixture rooms' enemies attack; nobody hits back, so the
// rats live on. A server frame is the world's frame and the server's pass
// with the match's update (its replies to both players included); a host
// frame is the world's frame. After 120 frames of the fight each side is
// checked (two living heroes, the chapter no longer waiting for players,
// all eight rats alive, the heroes hurt), then 600 frames are timed and
// checked again (the heroes hurt within them, the rats alive); the sides
// take turns at going first and must hold as many live actors. The
// clients read what they were sent between frames, untimed. Counters
// "server_ms" and "host_ms" (per frame), "server_over_host", "actors" (the
// live actors beside the heroes) and "damage_per_s" (the heroes' loss per
// second of the timed frames, on the server).
#include "Benchmarks/ArrivalReplay.h"
#include "Benchmarks/FixtureRoom.h"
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
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Common/Helpers/Archetypes.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"
#include "Testing/Tools/netload/ProtocolClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
// The hero a local co-op session gives every local player (the hero list's
// first), so that both sides play the same two heroes.
constexpr const char* kHeroes[2] = {"*Zevrakin*", "*Zevrakin*"};
constexpr uint32_t kWarmFrames = 60;
constexpr uint32_t kFightFrames = 120;
constexpr const char* kEnemy = "*FeralRat*";
constexpr const char* kAttack = "FeralRat_Attack_Melee";
constexpr uint32_t kEnemies = 8;
constexpr uint8_t kEnemyTeam = 0;
constexpr float kRingRadius = 1.5f;
constexpr float kHeroHealth = Kiv::Bench::FixtureRoom::kHeroHealth;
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

// The living player heroes and their health, the living rats and the live
// actors beside the heroes, in the world.
struct Census {
    uint32_t mHeroes = 0;
    uint32_t mEnemies = 0;
    uint32_t mActors = 0;
    float mHeroHealth = 0.0f;
};

Census census()
{
    const uint32_t enemy = Kiv::Base::hashFnv1a(kEnemy);
    Census counted;
    std::vector<G::Component*> actors(4096);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = G::componentAs<G::CActor>(component);
        if (!actor || actor->isPendingDestroy() || (G::getWorldFlags(actor) & G::kActorFlagDead))
            continue;
        if (G::findChild<S::CPlayerInfo>(actor)) {
            ++counted.mHeroes;
            counted.mHeroHealth += G::getAttributeVector(actor, 0).x;
        } else if (actor->mDefinitionId == enemy) {
            ++counted.mEnemies;
        }
    }
    counted.mActors = Kiv::Bench::liveRoomActors();
    return counted;
}

std::vector<G::CActor*> heroes()
{
    std::vector<G::CActor*> found;
    std::vector<G::Component*> actors(4096);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = G::componentAs<G::CActor>(component);
        if (actor && !actor->isPendingDestroy() && G::findChild<S::CPlayerInfo>(actor))
            found.push_back(actor);
    }
    return found;
}

std::vector<G::CActor*> rats()
{
    const uint32_t enemy = Kiv::Base::hashFnv1a(kEnemy);
    std::vector<G::CActor*> found;
    std::vector<G::Component*> actors(4096);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = G::componentAs<G::CActor>(component);
        if (actor && !actor->isPendingDestroy() && actor->mDefinitionId == enemy)
            found.push_back(actor);
    }
    return found;
}

// Each rat idle at the frame's start plays its bite at its hero (the rats
// take the heroes in turn).
void attack()
{
    using Kiv::Testing::EnemyStage::Stage;
    const std::vector<G::CActor*> targets = heroes();
    const std::vector<G::CActor*> biters = rats();
    for (size_t i = 0; i < biters.size() && !targets.empty(); ++i) {
        G::CAbility* bite = Stage::ability(biters[i], kAttack);
        if (bite && !bite->isRunning())
            Stage::play(biters[i], kAttack, targets[i % targets.size()]);
    }
}

// The encounter's rats in a ring around the heroes, made as the game's spawn
// makes an actor (the enemy archetype, the encounter's team, the standard
// spawn buff), each striking for 1; the heroes' health raised so that no
// one falls, and their arrival invulnerability ended. False when a rat
// could not be made.
bool startFight()
{
    const std::vector<G::CActor*> found = heroes();
    if (found.empty())
        return false;
    Kiv::Math::Vector3 centre{0.0f, 0.0f, 0.0f};
    for (G::CActor* hero : found) {
        const Kiv::Math::Vector3 at = hero->getPosition();
        centre.x += at.x / float(found.size());
        centre.y += at.y / float(found.size());
        centre.z += at.z / float(found.size());
        if (auto* set = G::findChild<G::CAttributeSet>(hero)) {
            set->setBase(1, kHeroHealth);
            set->setBase(0, kHeroHealth);
        }
        G::ActionCancelBuff(G::ActorReference(hero), Kiv::Base::hashFnv1a("Buff_Invulnerability")).execute(false);
    }
    for (uint32_t i = 0; i < kEnemies; ++i) {
        const float angle = 2.0f * 3.14159265f * float(i) / float(kEnemies);
        const Kiv::Math::Vector3 at{centre.x + kRingRadius * std::cos(angle), centre.y,
                                    centre.z + kRingRadius * std::sin(angle)};
        const Kiv::Math::Vector3 facing{-std::cos(angle), 0.0f, -std::sin(angle)};
        G::ActionActorCreate create(S::Archetype::kAIActor, Kiv::Base::hashFnv1a(kEnemy), 0, 0,
                                    Kiv::Math::Vector3::kZero, Kiv::Math::Vector3::kUnitX, 1);
        create.execute(false);
        G::CActor* rat = create.mActor.resolve();
        if (!rat)
            return false;
        const G::ActorReference made(rat);
        G::ActionSetTeam(made, kEnemyTeam).execute(false);
        G::ActionActorSpawn(made, at, facing, G::ActionActorSpawn::kSpawnFlagRevive).execute(false);
        Kiv::Bench::giveBuff(rat, "Buff_SpawnedActor_Standard");
        if (auto* set = G::findChild<G::CAttributeSet>(rat))
            set->setBase(24, Kiv::Bench::FixtureRoom::kDamage);
    }
    return true;
}

// What the check asks of either side after its fight has started (two
// heroes, the chapter started with them, all rats alive, the heroes hurt
// since `healthBefore`); empty when met. `roomType` is the room's type.
std::string checkFight(const char* side, float healthBefore, Census& counted, int32_t& roomType)
{
    counted = census();
    roomType = S::LevelVariables::getInt(S::kRogueVar_RoomType, -1);
    if (counted.mHeroes != 2)
        return std::string(side) + ": " + std::to_string(counted.mHeroes) + " heroes";
    if (S::LevelVariables::getInt(S::kRogueVar_WaitingForPlayers, -1) != 0)
        return std::string(side) + ": the chapter still waits for its players";
    if (counted.mEnemies != kEnemies)
        return std::string(side) + ": " + std::to_string(counted.mEnemies) + " of the " + std::to_string(kEnemies) +
               " rats alive";
    if (!(counted.mHeroHealth < healthBefore))
        return std::string(side) + ": the rats did not hurt the heroes";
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

// What one side did: the timed frames' seconds, the room's type, the live
// actors beside the heroes and the heroes' damage in the timed frames.
struct SideRun {
    double mSeconds = 0.0;
    int32_t mRoomType = -1;
    uint32_t mActors = 0;
    float mDamage = 0.0f;
};

// Runs the side's warm-up, starts its fight, checks it and runs its timed
// frames; false with the reason in `error`.
template <class Side>
bool runSide(const char* name, std::string& error, SideRun& run)
{
    Side side;
    if (!side.ready()) {
        error = std::string(name) + ": the match did not start with both heroes";
        return false;
    }
    for (uint32_t n = 0; n < kWarmFrames; ++n)
        side.frame();
    if (!startFight()) {
        error = std::string(name) + ": the rats could not be made";
        return false;
    }
    const float fullHealth = census().mHeroHealth;
    for (uint32_t n = 0; n < kFightFrames; ++n) {
        attack();
        side.frame();
    }
    Census before;
    error = checkFight(name, fullHealth, before, run.mRoomType);
    if (!error.empty())
        return false;
    double seconds = 0.0;
    for (uint32_t n = 0; n < kTimedFrames; ++n) {
        attack();
        seconds += side.frame();
    }
    Census after;
    error = checkFight(name, before.mHeroHealth, after, run.mRoomType);
    if (!error.empty()) {
        error += " in the timed frames";
        return false;
    }
    run.mSeconds += seconds;
    run.mActors = before.mActors;
    run.mDamage += before.mHeroHealth - after.mHeroHealth;
    return true;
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
    SideRun server, host;
    bool serverFirst = true;
    for (auto _ : state) {
        const auto serverTurn = [&] {
            if (error.empty())
                runSide<ServerSide>("server", error, server);
        };
        const auto hostTurn = [&] {
            if (error.empty())
                runSide<HostSide>("host", error, host);
        };
        Kiv::Benchmarks::takeTurns(serverFirst, serverTurn, hostTurn);
        if (error.empty() && server.mRoomType != host.mRoomType)
            error = "the server's room is of type " + std::to_string(server.mRoomType) + ", the host's of type " +
                    std::to_string(host.mRoomType);
        if (error.empty() && server.mActors != host.mActors)
            error = "the server holds " + std::to_string(server.mActors) + " live actors, the host " +
                    std::to_string(host.mActors);
        if (!error.empty())
            break;
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double frames = double(state.iterations()) * kTimedFrames;
    state.counters["server_ms"] = server.mSeconds * 1000.0 / frames;
    state.counters["host_ms"] = host.mSeconds * 1000.0 / frames;
    state.counters["server_over_host"] = host.mSeconds > 0.0 ? server.mSeconds / host.mSeconds : 0.0;
    state.counters["actors"] = server.mActors;
    state.counters["damage_per_s"] = double(server.mDamage) / (frames * double(kFrameTime));
    state.counters["room_type"] = server.mRoomType;
}
BENCHMARK(BM_ServerMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
