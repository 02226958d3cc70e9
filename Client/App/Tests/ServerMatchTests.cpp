// The server's side of a match, through the game's own server mode on the
// build's data: two protocol clients join over loopback as players, send
// their set-ups, leave, kick and give up, and the server's world holds the
// heroes the match gives them.
#include "Client/App/OnlineModes.h"
#include "Client/App/ServerMatch.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/GameplayWorld.h"
#include "Client/App/Tests/ServerModeInTheTest.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/TempDir.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivBase/World/WorldFrame.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Client/App/StartWorldSyncPacket.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using namespace Kiv::Gameplay;
using Kiv::Solvane::Testing::ApplicationWorldTable;
using Kiv::Testing::ProtocolClient;
namespace G = Kiv::Gameplay;
namespace P = SaveRecordPackets;

constexpr char kSession[] = "server-match-session";
constexpr char kLeaderUuid[] = "00000000-0000-4000-8000-000000000301";
constexpr char kOtherUuid[] = "00000000-0000-4000-8000-000000000302";
constexpr uint64_t kDeadFlag = 0x800;
// The lifetime statistic of the dragon coins.
constexpr uint32_t kDarkCoinsStat = 2;
constexpr char kLairMode[] = "*GameMode_HomeLair_0*";

// A player's set-up as the client's online start sends it, with that game
// state.
std::vector<uint8_t> setUpPacketOf(const char* name, const GameStateRecord& state)
{
    Kiv::Testing::RecordingPacketSink sink;
    sendInitializePlayer(-1, Kiv::Base::WString(name), "player", 1, nullptr, "", 0, 0, state, 0, 2, "");
    const std::vector<Kiv::Testing::SentPacket> sent = sink.packets();
    return sent.empty() ? std::vector<uint8_t>() : sent.front().bytes;
}

// A player's set-up as the client's online start sends it, for the hero
// whose id text is given (none: the record names no hero).
// The record's run is in its chapter at the room sequence index given (a
// negative index: the run ended).
std::vector<uint8_t> setUpPacket(const char* name, const char* heroId, float dragonCoins = 0.0f, int32_t chapter = 0,
                                 int32_t roomIndex = -1)
{
    GameStateRecord state;
    state.mRun.mHero = heroId ? Kiv::Base::hashFnv1a(heroId) : 0u;
    state.mLevel.mCurrentChapter = chapter;
    state.mLevel.mCurrentRoomSequenceIndex = roomIndex;
    if (dragonCoins != 0.0f)
        state.mLifetime.mStats.setValue(kDarkCoinsStat, 0, dragonCoins);
    return setUpPacketOf(name, state);
}

// The actor's world id is alive in the server's world.
bool alive(uint64_t id)
{
    const CActor* actor = id ? findActorByGuid(id) : nullptr;
    return actor && !actor->isPendingDestroy();
}

size_t warningsIn(const Kiv::Testing::LogCapture& log)
{
    size_t warnings = 0;
    for (const auto& message : log.messages())
        warnings += message.level == Kiv::Base::kLogWarning ? 1u : 0u;
    return warnings;
}

uint32_t playerActorCount()
{
    Component* found[16] = {};
    uint32_t count = 0;
    const uint32_t records = enumerateComponents(found, 16, CPlayerInfo::sTypeIndex, false);
    for (uint32_t i = 0; i < records; ++i) {
        const CActor* actor = findActor(found[i]);
        count += actor && !actor->isPendingDestroy() ? 1u : 0u;
    }
    return count;
}

class ServerMatchLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTable.mbMade);
        OnlineOptions options;
        options.mMode = OnlineOptions::Mode::kServer;
        options.mPort = Kiv::Solvane::Testing::freePort();
        ASSERT_NE(options.mPort, 0);
        options.mbHasSession = true;
        options.mSession = kSession;
        options.mConfigPath = configPath();
        std::string why;
        mpServer = OnlineMode::create(options, why);
        ASSERT_NE(mpServer, nullptr) << why;
        mPort = options.mPort;
        join(mLeader, kLeaderUuid, "Leader");
        join(mOther, kOtherUuid, "Other");
    }
    // The start-up settings file the server reads; none by default.
    virtual std::string configPath() { return std::string(); }

    void TearDown() override
    {
        mLeader.disconnect();
        mOther.disconnect();
        mpServer.reset();
    }

    void join(ProtocolClient& client, const char* uuid, const char* name)
    {
        ASSERT_TRUE(client.connect("127.0.0.1", mPort,
                                   std::string(deriveSessionKey(builtInNetworkSecrets(), kSession).text())));
        ASSERT_TRUE(client.sendHello(uuid, name,
                                     std::string(deriveHelloSignature(builtInNetworkSecrets(), kSession).text()),
                                     "7"));
        ASSERT_TRUE(pump([&] { return received(client, Packets::kWorldSyncComplete.mId) > 0; })) << name;
    }

    bool pump(const std::function<bool()>& done, int milliseconds = 10000)
    {
        return Kiv::Solvane::Testing::pumpUntil([&] { mpServer->update(0.0f); }, {&mLeader, &mOther}, done,
                                                milliseconds);
    }
    // A quiet spell: whatever is on its way arrives.
    void settle() { pump([] { return false; }, 300); }

    static long received(ProtocolClient& client, uint16_t id)
    {
        return std::count_if(client.inbox().begin(), client.inbox().end(),
                             [id](const ProtocolClient::Packet& p) { return ProtocolClient::idOf(p) == id; });
    }

    // The world id the server bound the player to (its hero's, once made).
    static uint64_t boundActor(const char* uuid)
    {
        const PeerInfo* peer = PeerInfoManager::findByUuid(Kiv::Base::String(uuid));
        return peer ? peer->mActor : 0;
    }

    // Both players with their heroes.
    void spawnBoth()
    {
        ASSERT_TRUE(mLeader.send(setUpPacket("Leader", "*Praxton*")));
        ASSERT_TRUE(pump([&] { return alive(boundActor(kLeaderUuid)); }));
        ASSERT_TRUE(mOther.send(setUpPacket("Other", nullptr)));
        ASSERT_TRUE(pump([&] { return alive(boundActor(kOtherUuid)); }));
    }

    static std::vector<uint8_t> kickPacket(const char* uuid)
    {
        std::vector<uint8_t> packet(P::kPlayMenuRequestSize, 0);
        Kiv::Base::writeU16(packet.data(), P::kPlayMenuRequestId);
        std::copy(uuid, uuid + std::char_traits<char>::length(uuid), packet.begin() + 2);
        return packet;
    }
    static std::vector<uint8_t> giveUpPacket(uint64_t actor)
    {
        std::vector<uint8_t> packet(ActionGiveUpRun::kPacketSize, 0);
        Kiv::Base::writeU16(packet.data(), uint16_t(ActionGiveUpRun::kPacketId));
        for (int i = 0; i < 6; ++i)
            packet[size_t(2 + i)] = uint8_t(actor >> (8 * i));
        return packet;
    }

    // A third player joins once both heroes stand in the match: within its
    // world's synchronisation it is told of each hero (made, with the
    // players' flags, placed) before anything names it, and no packet it
    // gets afterwards names an actor it was not told of.
    void aLateJoinerLearnsTheHeroesBeforeAnythingNamesThem()
    {
        spawnBoth();
        settle();
        const std::vector<uint64_t> heroes = {boundActor(kLeaderUuid) & Wire::kActorIdMask,
                                              boundActor(kOtherUuid) & Wire::kActorIdMask};
        ProtocolClient late;
        constexpr char kLateUuid[] = "00000000-0000-4000-8000-000000000303";
        auto pumpAll = [&](const std::function<bool()>& done, int milliseconds) {
            return Kiv::Solvane::Testing::pumpUntil([&] { mpServer->update(0.0f); }, {&mLeader, &mOther, &late},
                                                    done, milliseconds);
        };
        ASSERT_TRUE(late.connect("127.0.0.1", mPort,
                                 std::string(deriveSessionKey(builtInNetworkSecrets(), kSession).text())));
        ASSERT_TRUE(late.sendHello(kLateUuid, "Late",
                                   std::string(deriveHelloSignature(builtInNetworkSecrets(), kSession).text()), "7"));
        ASSERT_TRUE(pumpAll([&] { return received(late, Packets::kWorldSyncComplete.mId) > 0; }, 10000));
        ASSERT_TRUE(late.send(setUpPacket("Late", nullptr)));
        ASSERT_TRUE(pumpAll([&] { return alive(boundActor(kLateUuid)); }, 10000));
        pumpAll([] { return false; }, 600);

        std::vector<uint64_t> made;
        bool synchronised = false;
        for (const ProtocolClient::Packet& packet : late.inbox()) {
            const uint16_t id = ProtocolClient::idOf(packet);
            if (id == Packets::kWorldSyncComplete.mId) {
                synchronised = true;
                for (uint64_t hero : heroes) {
                    EXPECT_NE(std::find(made.begin(), made.end(), hero), made.end())
                        << "hero " << std::hex << hero << " was not made within the synchronisation";
                }
            }
            if (id == Packets::kActorCreate.mId && packet.size() >= Packets::kActorCreate.mSize)
                made.push_back(Wire::readActor(packet.data() + 2));
            if (id == Packets::kSetInitialActorFlags.mId && packet.size() >= Packets::kSetInitialActorFlags.mSize &&
                std::find(heroes.begin(), heroes.end(), Wire::readActor(packet.data() + 2)) != heroes.end()) {
                EXPECT_EQ(Kiv::Base::readU64(packet.data() + 10), PlayerSpawn::kLocalPlayerFlags);
            }
            if (id == Packets::kModifyVisibility.mId && packet.size() >= Packets::kModifyVisibility.mSize) {
                for (const uint64_t named : {Wire::readActor(packet.data() + 2), Wire::readActor(packet.data() + 10)}) {
                    EXPECT_NE(std::find(made.begin(), made.end(), named), made.end())
                        << "a visibility change names actor " << std::hex << named << " before it was made";
                }
            }
        }
        EXPECT_TRUE(synchronised);
        // Each hero's making, name, loadout, place and readiness, each told
        // at least once.
        struct Told {
            uint16_t mId;
            uint32_t mSize;
            const char* mpWhat;
        };
        const Told told[] = {
            {Packets::kActorSpawn.mId, Packets::kActorSpawn.mSize, "placed"},
            {uint16_t(ActionSetPlayerName::kPacketId), ActionSetPlayerName::kPacketSize, "named"},
            {uint16_t(ActionSetLoadout::kPacketId), ActionSetLoadout::kPacketSize, "given its loadout"},
            {Packets::kHeroReady.mId, Packets::kHeroReady.mSize, "made ready"},
        };
        for (uint64_t hero : heroes) {
            for (const Told& t : told) {
                const long count = std::count_if(late.inbox().begin(), late.inbox().end(), [&](const auto& packet) {
                    return ProtocolClient::idOf(packet) == t.mId && packet.size() >= t.mSize &&
                           Wire::readActor(packet.data() + 2) == hero;
                });
                EXPECT_GE(count, 1) << "hero " << std::hex << hero << " was not " << t.mpWhat;
            }
        }
        const auto named = [&](const char* name) {
            return std::any_of(late.inbox().begin(), late.inbox().end(), [&](const auto& packet) {
                return ProtocolClient::idOf(packet) == ActionSetPlayerName::kPacketId &&
                       packet.size() >= ActionSetPlayerName::kPacketSize &&
                       Wire::readFixedText(packet.data() + 10, ActionSetPlayerName::kNameSize) == name;
            });
        };
        EXPECT_TRUE(named("Leader"));
        EXPECT_TRUE(named("Other"));
        late.disconnect();
    }

    ApplicationWorldTable mTable{true};
    std::unique_ptr<OnlineMode> mpServer;
    uint16_t mPort = 0;
    ProtocolClient mLeader;
    ProtocolClient mOther;
};

// Each player's set-up gives it one hero, the one its record names (the
// list's first when it names none), under the id it was bound to; a second
// set-up changes nothing; a player that leaves takes its hero with it.
TEST_F(ServerMatchLoopback, EachPlayerGetsOneHeroThatLeavesWithIt)
{
    ::testing::internal::CaptureStdout();
    spawnBoth();
    const uint64_t leaderHero = boundActor(kLeaderUuid);
    const uint64_t otherHero = boundActor(kOtherUuid);
    ASSERT_TRUE(mLeader.send(setUpPacket("Leader", "*Praxton*")));
    settle();
    EXPECT_EQ(playerActorCount(), 2u);
    EXPECT_EQ(boundActor(kLeaderUuid), leaderHero) << "the second set-up changes nothing";
    EXPECT_NE(leaderHero, otherHero);

    mOther.disconnect();
    EXPECT_TRUE(pump([&] { return !alive(otherHero); }));
    EXPECT_TRUE(alive(leaderHero));
    EXPECT_EQ(playerActorCount(), 1u);
    settle();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const auto lines = [&](const std::string& text) {
        size_t count = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(lines("hero=*Praxton*"), 1u) << out;
    EXPECT_EQ(lines("hero=*Zevrakin*"), 1u) << out;
    EXPECT_EQ(lines("server: hero spawned peer="), 2u) << out;
    EXPECT_EQ(lines("server: hero removed peer="), 1u) << out;
    EXPECT_EQ(lines("server: leader peer="), 0u) << "the first player leads throughout: " << out;
}

// A set-up whose record cannot be read spawns nothing, with one Warning.
TEST_F(ServerMatchLoopback, AnUnreadableSetUpSpawnsNothing)
{
    std::vector<uint8_t> good = setUpPacket("Leader", nullptr);
    ASSERT_GT(good.size(), P::kSizesOffset + 8);
    struct Case {
        const char* name;
        void (*spoil)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"compressed size beyond the packet",
         [](std::vector<uint8_t>& p) { Kiv::Base::writeU32(p.data() + P::kSizesOffset, uint32_t(p.size())); }},
        {"compressed bytes that do not inflate",
         [](std::vector<uint8_t>& p) { std::fill(p.begin() + P::kSizesOffset + 8, p.end(), uint8_t(0x5a)); }},
        {"unpacked size that is not the record's",
         [](std::vector<uint8_t>& p) { Kiv::Base::writeU32(p.data() + P::kSizesOffset + 4, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> packet = good;
        c.spoil(packet);
        Kiv::Testing::LogCapture log;
        ASSERT_TRUE(mLeader.send(packet));
        settle();
        EXPECT_EQ(playerActorCount(), 0u);
        EXPECT_EQ(warningsIn(log), 1u);
    }
    // A set-up shorter than its header, read directly (the policy drops it
    // before it reaches the reader over the wire).
    {
        Kiv::Testing::LogCapture log;
        const PeerInfo* peer = PeerInfoManager::findByUuid(Kiv::Base::String(kLeaderUuid));
        ASSERT_NE(peer, nullptr);
        ServerMatch::receivePlayerSetUp(peer->mPeerId, good.data(), P::kInitializePlayerHeader - 1);
        EXPECT_EQ(playerActorCount(), 0u);
        EXPECT_EQ(warningsIn(log), 1u);
    }
    // The good one still works afterwards.
    ASSERT_TRUE(mLeader.send(good));
    EXPECT_TRUE(pump([&] { return alive(boundActor(kLeaderUuid)); }));
}

// Only the player that joined first may kick and give up: the other's
// requests change nothing; the leader's kick closes the named player's
// connection and takes its hero; the leader's give-up ends the run.
TEST_F(ServerMatchLoopback, OnlyTheLeaderKicksAndGivesUp)
{
    spawnBoth();
    const uint64_t leaderHero = boundActor(kLeaderUuid);
    const uint64_t otherHero = boundActor(kOtherUuid);

    ASSERT_TRUE(mOther.send(kickPacket(kLeaderUuid)));
    ASSERT_TRUE(mOther.send(giveUpPacket(otherHero)));
    settle();
    EXPECT_TRUE(mLeader.isOpen() && !mLeader.closedByPeer());
    EXPECT_TRUE(alive(leaderHero));
    EXPECT_EQ(getWorldFlags(findActorByGuid(leaderHero)) & kDeadFlag, 0u);
    EXPECT_EQ(getWorldFlags(findActorByGuid(otherHero)) & kDeadFlag, 0u);

    // The leader's kick of itself or of nobody changes nothing.
    ASSERT_TRUE(mLeader.send(kickPacket(kLeaderUuid)));
    ASSERT_TRUE(mLeader.send(kickPacket("00000000-0000-4000-8000-000000000999")));
    settle();
    EXPECT_FALSE(mLeader.closedByPeer());
    EXPECT_FALSE(mOther.closedByPeer());

    ASSERT_TRUE(mLeader.send(kickPacket(kOtherUuid)));
    EXPECT_TRUE(pump([&] { return mOther.closedByPeer() && !alive(otherHero); }));
    EXPECT_TRUE(alive(leaderHero));
    EXPECT_EQ(PeerInfoManager::findByUuid(Kiv::Base::String(kOtherUuid)), nullptr);

    ASSERT_TRUE(mLeader.send(giveUpPacket(leaderHero)));
    EXPECT_TRUE(pump([&] { return (getWorldFlags(findActorByGuid(leaderHero)) & kDeadFlag) != 0; }));
}

// A leader that leaves hands the lead to the player that joined next, whose
// give-up then ends the run.
TEST_F(ServerMatchLoopback, TheNextPlayerLeadsOnceTheLeaderHasLeft)
{
    spawnBoth();
    const uint64_t otherHero = boundActor(kOtherUuid);
    const uint64_t leaderHero = boundActor(kLeaderUuid);
    ::testing::internal::CaptureStdout();
    mLeader.disconnect();
    ASSERT_TRUE(pump([&] { return !alive(leaderHero); }));
    const PeerInfo* other = PeerInfoManager::findByUuid(Kiv::Base::String(kOtherUuid));
    ASSERT_NE(other, nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("server: leader peer=" + std::to_string(other->mPeerId) + "\n"), std::string::npos) << out;
    ASSERT_TRUE(mOther.send(giveUpPacket(otherHero)));
    EXPECT_TRUE(pump([&] { return (getWorldFlags(findActorByGuid(otherHero)) & kDeadFlag) != 0; }));
}

// The pause menu's requests as an online client sends them, then carried to
// the server from each player. The client's bytes are kept first, in a
// client's world of their own: a kick names the player in its 37-byte field
// (an id cut to 36 characters, always ended; an empty id sends nothing),
// making the match public asks with 1, and the leader's give-up names its
// hero. The server takes the leader's kick and give-up; the same packets
// from the other player are refused and counted in its summary of drops; the
// ask to make the match public has no reader on this server and is dropped
// without reaching the other player.
struct MenuBytes {
    std::vector<std::string> mEmptyKick;
    std::vector<std::string> mKickLeader;
    std::vector<std::string> mKickOther;
    std::vector<std::string> mKickLong;
    std::vector<std::string> mMakePublic;
    std::vector<std::string> mGiveUp;
    std::vector<std::vector<uint8_t>> mPackets; // by the order above, one each but the empty kick
};

// The client's hero, as this recording's world made it.
constexpr uint64_t kClientHero = 0x4321;
constexpr char kLongId[] = "00000000-0000-4000-8000-000000000999-and-more";

class ServerMenuRequestsLoopback : public ServerMatchLoopback {
protected:
    static void SetUpTestSuite()
    {
        sBytes = MenuBytes();
        Kiv::Solvane::Testing::SolvaneWorld world(&Kiv::Solvane::Testing::setTestCapacities, GameRole::kClient);
        // A failure here leaves the bytes empty, which the test reports.
        if (!world.ready())
            return;
        ProgressionModel::create();
        // The counter gives its next value to the next actor.
        setNextWorldId(kClientHero - 1);
        auto* hero = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        if (!hero) {
            ProgressionModel::destroy();
            return;
        }
        G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
        G::ActorHelpers::setLocalPlayerUuid(0, kLeaderUuid);
        SessionGlobals::instance().setHostPlayer(nullptr, kLeaderUuid);
        const auto record = [](const std::function<void(PlayMenuMC&)>& press, std::vector<std::string>& lines) {
            Kiv::Testing::RecordingPacketSink sink;
            PlayMenuMC menu;
            // Online, as the match's leader.
            menu.open(false, false);
            press(menu);
            ActionQueue::flush();
            for (const Kiv::Testing::SentPacket& packet : sink.packets()) {
                lines.push_back(packet.name + " " + Kiv::Testing::hexPacked(packet.bytes));
                sBytes.mPackets.push_back(packet.bytes);
            }
        };
        record([](PlayMenuMC& menu) { menu.kickPlayer(""); }, sBytes.mEmptyKick);
        record([](PlayMenuMC& menu) { menu.kickPlayer(kLeaderUuid); }, sBytes.mKickLeader);
        record([](PlayMenuMC& menu) { menu.kickPlayer(kOtherUuid); }, sBytes.mKickOther);
        record([](PlayMenuMC& menu) { menu.kickPlayer(kLongId); }, sBytes.mKickLong);
        record([](PlayMenuMC& menu) { menu.makeMatchPublic(); }, sBytes.mMakePublic);
        record([](PlayMenuMC& menu) { menu.endRun(); }, sBytes.mGiveUp);
        SessionGlobals::instance().clearHostPlayerId();
        G::ActorHelpers::clearLocalPlayers();
        ProgressionModel::destroy();
    }

    static MenuBytes sBytes;
};

MenuBytes ServerMenuRequestsLoopback::sBytes;

// The counts of the server's summary lines of drops for the peer:
// "count=N", with every reason and id they name.
struct DropSummary {
    long mCount = 0;
    std::vector<std::string> mReasons;
    std::vector<std::string> mIds;
};

DropSummary dropsOf(const std::string& out, int32_t peer)
{
    DropSummary summary;
    const std::string head = "server: dropped peer=" + std::to_string(peer) + " ";
    for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
        const std::string line = out.substr(at + head.size(), out.find('\n', at) - at - head.size());
        summary.mCount += std::atol(line.c_str() + line.find("count=") + 6);
        const auto field = [&](const char* name, std::vector<std::string>& into) {
            const size_t from = line.find(name);
            if (from != std::string::npos)
                into.push_back(line.substr(from + std::strlen(name), line.find(' ', from) - from - std::strlen(name)));
        };
        field("reasons=", summary.mReasons);
        field("ids=", summary.mIds);
    }
    return summary;
}

TEST_F(ServerMenuRequestsLoopback, TheLeadersKickAndGiveUpTakeEffectAndTheOthersAreRefused)
{
    // The bytes, as the client sent them.
    const std::string kick = "PktPlayMenuRequest c40030303030303030302d303030302d343030302d383030302d303030303030303030";
    EXPECT_EQ(sBytes.mEmptyKick, std::vector<std::string>{}) << "an empty id sends nothing";
    EXPECT_EQ(sBytes.mKickLeader, std::vector<std::string>{kick + "33303100"});
    EXPECT_EQ(sBytes.mKickOther, std::vector<std::string>{kick + "33303200"});
    EXPECT_EQ(sBytes.mKickLong, std::vector<std::string>{kick + "39393900"}) << "the id cut to 36 and ended";
    EXPECT_EQ(sBytes.mMakePublic, std::vector<std::string>{"PktPlayMenuRequest ab0001"});
    EXPECT_EQ(sBytes.mGiveUp, std::vector<std::string>{"PktGiveUpRun dd002143000000000000"});
    ASSERT_EQ(sBytes.mPackets.size(), 5u);
    for (const std::vector<uint8_t>& packet : sBytes.mPackets)
        EXPECT_EQ(packet.size(), Kiv::Base::readU16(packet.data()) == P::kPlayMenuRequestId ? 39u
                                 : Kiv::Base::readU16(packet.data()) == ActionGiveUpRun::kPacketId ? 10u : 3u);

    spawnBoth();
    settle();
    const uint64_t leaderHero = boundActor(kLeaderUuid);
    const uint64_t otherHero = boundActor(kOtherUuid);
    const int32_t leaderPeer = PeerInfoManager::findByUuid(Kiv::Base::String(kLeaderUuid))->mPeerId;
    const int32_t otherPeer = PeerInfoManager::findByUuid(Kiv::Base::String(kOtherUuid))->mPeerId;
    const auto dead = [](uint64_t hero) {
        const CActor* actor = findActorByGuid(hero);
        return actor && (getWorldFlags(actor) & kDeadFlag) != 0;
    };
    // In a match the client's hero is the one the server made, under the
    // server's id: the give-up names it so.
    const auto givingUp = [](uint64_t hero) {
        std::vector<uint8_t> packet = sBytes.mPackets[4];
        Kiv::Base::writeU64(packet.data() + 2, hero);
        return packet;
    };

    struct Row {
        const char* mpName;
        bool mbFromLeader;
        std::vector<uint8_t> mPacket;
        std::string mLine;         // a status line the server gives; empty: none is asked for
        std::function<bool()> mDone; // the server's world once the row is carried out
    };
    const auto nobodyKicked = [&] {
        return alive(leaderHero) && alive(otherHero) && !mLeader.closedByPeer() && !mOther.closedByPeer();
    };
    const auto nobodyDead = [&] { return !dead(leaderHero) && !dead(otherHero); };
    const Row rows[] = {
        {"the other's kick of the leader", false, sBytes.mPackets[0], "", nobodyKicked},
        {"the other's give-up", false, givingUp(otherHero), "", nobodyDead},
        {"the leader makes the match public", true, sBytes.mPackets[3], "", nobodyKicked},
        {"the leader's kick of a cut id names nobody", true, sBytes.mPackets[2],
         "server: kick refused peer=" + std::to_string(leaderPeer) + " reason=unknown-player", nobodyKicked},
        {"the leader kicks the other", true, sBytes.mPackets[1],
         "server: kicked peer=" + std::to_string(otherPeer) + " by=" + std::to_string(leaderPeer),
         [&] { return mOther.closedByPeer() && !alive(otherHero) && alive(leaderHero); }},
        {"the leader gives up for the match", true, givingUp(leaderHero), "", [&] { return dead(leaderHero); }},
    };
    ::testing::internal::CaptureStdout();
    const size_t otherHeard = mOther.inbox().size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        mLeader.inbox().clear();
        EXPECT_TRUE((row.mbFromLeader ? mLeader : mOther).send(row.mPacket));
        settle();
        EXPECT_TRUE(pump(row.mDone));
        EXPECT_TRUE(mLeader.isOpen() && !mLeader.closedByPeer());
        for (uint16_t id : {uint16_t(P::kPlayMenuRequestId), uint16_t(ActionPlayMenuRequest::kPacketId),
                            uint16_t(ActionGiveUpRun::kPacketId)}) {
            EXPECT_EQ(received(mLeader, id), 0) << "relayed: " << id;
        }
    }
    EXPECT_EQ(std::count_if(mOther.inbox().begin() + ptrdiff_t(otherHeard), mOther.inbox().end(),
                            [](const ProtocolClient::Packet& p) {
                                return ProtocolClient::idOf(p) == ActionPlayMenuRequest::kPacketId;
                            }),
              0)
        << "the ask to make the match public reached the other player";
    const std::string out = ::testing::internal::GetCapturedStdout();
    for (const Row& row : rows) {
        if (!row.mLine.empty()) {
            EXPECT_NE(out.find(row.mLine + "\n"), std::string::npos) << row.mpName << "\n" << out;
        }
    }
    // The other's two refusals, counted in its summary (the last of it
    // given when its connection closed).
    const DropSummary other = dropsOf(out, otherPeer);
    EXPECT_EQ(other.mCount, 2) << out;
    EXPECT_FALSE(other.mReasons.empty()) << out;
    for (const std::string& reasons : other.mReasons)
        EXPECT_EQ(reasons.rfind("not-leader:", 0) == 0 && reasons.find(',') == std::string::npos, true) << reasons;
    std::string ids;
    for (const std::string& named : other.mIds)
        ids += named + ";";
    EXPECT_NE(ids.find("196:1"), std::string::npos) << ids;
    EXPECT_NE(ids.find("221:1"), std::string::npos) << ids;
    const DropSummary leader = dropsOf(out, leaderPeer);
    EXPECT_EQ(leader.mCount, 1) << out;
    EXPECT_EQ(leader.mReasons, std::vector<std::string>{"not-allowed:1"}) << out;
}

} // namespace

namespace {

// The host player the client was told last: the hero of its latest
// "PktNotifyBecomingHost"; 0 without one.
uint64_t toldHost(Kiv::Testing::ProtocolClient& client)
{
    uint64_t host = 0;
    for (const Kiv::Testing::ProtocolClient::Packet& packet : client.inbox())
        if (Kiv::Testing::ProtocolClient::idOf(packet) == ActionNotifyBecomingHost::kPacketId && packet.size() >= 10)
            host = Kiv::Base::readU64(packet.data() + 2) & 0xFFFFFFFFFFFFull;
    return host;
}

// The leader's hero hosts the match: player slot 0 on the server, and each
// player is told, the one that joined later too. A leader without its hero
// is no host; when the leader leaves, the next player's hero takes over.
TEST_F(ServerMatchLoopback, TheLeadersHeroHostsTheMatchAndEveryPlayerIsTold)
{
    settle();
    EXPECT_EQ(PlayerSlots::actor(0), nullptr) << "no hero yet";
    // The other player's hero first: the leader still has none.
    ASSERT_TRUE(mOther.send(setUpPacket("Other", nullptr)));
    ASSERT_TRUE(pump([&] { return alive(boundActor(kOtherUuid)); }));
    settle();
    EXPECT_EQ(PlayerSlots::actor(0), nullptr);
    EXPECT_EQ(toldHost(mOther), 0u);
    ASSERT_TRUE(mLeader.send(setUpPacket("Leader", "*Praxton*")));
    ASSERT_TRUE(pump([&] { return alive(boundActor(kLeaderUuid)); }));
    const uint64_t leaderHero = boundActor(kLeaderUuid);
    const uint64_t otherHero = boundActor(kOtherUuid);
    ASSERT_TRUE(pump([&] { return toldHost(mLeader) != 0 && toldHost(mOther) != 0; }));
    EXPECT_EQ(PlayerSlots::actor(0), findActorByGuid(leaderHero));
    EXPECT_EQ(toldHost(mLeader), leaderHero & 0xFFFFFFFFFFFFull);
    EXPECT_EQ(toldHost(mOther), leaderHero & 0xFFFFFFFFFFFFull);

    mLeader.disconnect();
    ASSERT_TRUE(pump([&] { return !alive(leaderHero); }));
    ASSERT_TRUE(pump([&] { return toldHost(mOther) == (otherHero & 0xFFFFFFFFFFFFull); }));
    EXPECT_EQ(PlayerSlots::actor(0), findActorByGuid(otherHero));
}

// A player's set-up brings its profile: its hero on the server holds the
// lifetime statistics of the record it sent (the dragon coins the lair's
// stations take among them).
TEST_F(ServerMatchLoopback, ASetUpBringsThePlayersLifetimeStatistics)
{
    ASSERT_TRUE(mLeader.send(setUpPacket("Leader", "*Praxton*", 300.0f)));
    ASSERT_TRUE(pump([&] { return alive(boundActor(kLeaderUuid)); }));
    ASSERT_TRUE(mOther.send(setUpPacket("Other", nullptr)));
    ASSERT_TRUE(pump([&] { return alive(boundActor(kOtherUuid)); }));
    G::ActionQueue::flush();
    EXPECT_EQ(PlayerInfo::darkCoinBalance(findActorByGuid(boundActor(kLeaderUuid))), 300);
    EXPECT_EQ(PlayerInfo::darkCoinBalance(findActorByGuid(boundActor(kOtherUuid))), 0);
}

// A set-up in the middle of a run (a player back after a switch of mode
// closed every connection) brings the run of the hero it names, its health
// and its coins, as a host's hero takes its saved run at the next chapter;
// a set-up of no run brings none.
TEST_F(ServerMatchLoopback, ASetUpInTheMiddleOfARunBringsThatRun)
{
    const auto stateOf = [](int32_t roomIndex) {
        GameStateRecord state;
        state.mLevel.mCurrentRoomSequenceIndex = roomIndex;
        state.mRun.mHero = Kiv::Base::hashFnv1a("*Praxton*");
        state.mRun.mPlayerHealth = 37.0f;
        state.mRun.mStats.setValue(0, 0, 250.0f); // the run's coins earned
        return state;
    };
    ASSERT_TRUE(mLeader.send(setUpPacketOf("Leader", stateOf(3))));
    ASSERT_TRUE(pump([&] { return alive(boundActor(kLeaderUuid)); }));
    ASSERT_TRUE(mOther.send(setUpPacketOf("Other", stateOf(-1))));
    ASSERT_TRUE(pump([&] { return alive(boundActor(kOtherUuid)); }));
    settle();
    const auto health = [](CActor* hero) {
        const auto* attributes = findChild<CAttributeSet>(hero);
        return attributes ? attributes->mAttributes.getBase(0) : -1.0f;
    };
    CActor* back = findActorByGuid(boundActor(kLeaderUuid));
    CActor* fresh = findActorByGuid(boundActor(kOtherUuid));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(PlayerInfo::coinBalance(back), 250);
    EXPECT_FLOAT_EQ(health(back), 37.0f);
    EXPECT_EQ(PlayerInfo::coinBalance(fresh), 0);
    EXPECT_NE(health(fresh), 37.0f);
}

TEST_F(ServerMatchLoopback, ALateJoinerLearnsTheHeroesBeforeAnythingNamesThem)
{
    aLateJoinerLearnsTheHeroesBeforeAnythingNamesThem();
}

// The closes the server heard: the element and the player's actor.
std::vector<std::pair<uint32_t, CActor*>> gClosed;
void onClosed(void*, uint32_t element, CActor* actor) { gClosed.emplace_back(element, actor); }

// A player's closing of its rewards screen reaches the server's level logic
// ("gameEvent_onCloseHUDElement" with the element and that player's hero),
// once and without a Warning; the same close sent by the other player for
// that hero is dropped, and no player hears a close back.
TEST_F(ServerMatchLoopback, APlayersOwnScreenCloseIsCarriedOutAndNoOtherIs)
{
    spawnBoth();
    const uint64_t leaderHero = boundActor(kLeaderUuid);
    const auto closePacket = [](uint8_t element, uint64_t actor) {
        std::vector<uint8_t> packet(ActionCloseHUDElement::kPacketSize, 0);
        Kiv::Base::writeU16(packet.data(), uint16_t(ActionCloseHUDElement::kPacketId));
        packet[2] = element;
        Wire::writeActor(packet.data() + 3, actor);
        return packet;
    };
    settle();
    mLeader.inbox().clear();
    mOther.inbox().clear();
    gClosed.clear();
    Kiv::Base::gGameEventBus.subscribe(&gClosed, kOnCloseHUDElement, &onClosed);
    {
        Kiv::Testing::LogCapture log;
        ASSERT_TRUE(mLeader.send(closePacket(15, leaderHero)));
        EXPECT_TRUE(pump([] { return !gClosed.empty(); }));
        settle();
        EXPECT_EQ(warningsIn(log), 0u);
    }
    ASSERT_TRUE(mOther.send(closePacket(17, leaderHero)));
    settle();
    Kiv::Base::gGameEventBus.unsubscribeAll(&gClosed);
    ASSERT_EQ(gClosed.size(), 1u);
    EXPECT_EQ(gClosed[0].first, 15u);
    EXPECT_EQ(gClosed[0].second, findActorByGuid(leaderHero));
    EXPECT_EQ(received(mLeader, uint16_t(ActionCloseHUDElement::kPacketId)), 0);
    EXPECT_EQ(received(mOther, uint16_t(ActionCloseHUDElement::kPacketId)), 0);
}

// A server whose settings name the game's entry mode, the chapter loader,
// plays it as a local start does; the leader's run state is the match's,
// so the leader's set-up moves the match on to its run's mode
// (the home lair for a record without a run under way or with an ended
// one), told to every player once. The other player's set-up moves
// nothing.
struct EntryCase {
    const char* mpName;
    int32_t mChapter;
    int32_t mRoomIndex;
    const char* mpMode;
};

class ServerEntryLoopback : public ServerMatchLoopback, public ::testing::WithParamInterface<EntryCase> {
protected:
    std::string configPath() override
    {
        EXPECT_TRUE(mDir.write("Startup.ini", "[Server]\ngame_mode = *GameMode_Rogue_ChapterLoader*\n"));
        return mDir.file("Startup.ini");
    }
    Kiv::Testing::TempDir mDir;
    // As pump, each step a 1/60 s world frame around the server's pass, as
    // the program runs them: the level's logic plays on.
    bool play(const std::function<bool()>& done)
    {
        constexpr float kFrame = 1.0f / 60.0f;
        return Kiv::Solvane::Testing::pumpUntil(
            [&] {
                Kiv::Gameplay::beginWorldFrame(16, 16, ++mFrame, kFrame, kFrame);
                mpServer->update(kFrame);
                Kiv::Gameplay::runWorldFrame();
            },
            {&mLeader, &mOther}, done, 10000);
    }
    uint64_t mFrame = 0;

    // Every PktSwitchGameMode the client was told, in order.
    static std::vector<std::string> switchesTold(ProtocolClient& client)
    {
        std::vector<std::string> told;
        for (const ProtocolClient::Packet& packet : client.inbox())
            if (ProtocolClient::idOf(packet) == Packets::kSwitchGameMode.mId &&
                packet.size() >= Packets::kSwitchGameMode.mSize)
                told.push_back(Wire::readFixedText(packet.data() + 2, 64));
        return told;
    }
};

TEST_P(ServerEntryLoopback, TheLeadersRunStateMovesTheEntryModeOn)
{
    const EntryCase& c = GetParam();
    settle();
    bool toldLoader = false;
    for (const ProtocolClient::Packet& packet : mLeader.inbox())
        toldLoader = toldLoader || (ProtocolClient::idOf(packet) == ActionGameModeCreate::kPacketId &&
                                    packet.size() >= ActionGameModeCreate::kPacketSize &&
                                    Kiv::Base::readU32(packet.data() + 10) ==
                                        Kiv::Base::hashFnv1a("*GameMode_Rogue_ChapterLoader*"));
    EXPECT_TRUE(toldLoader) << "the match plays the entry mode";
    ASSERT_TRUE(mOther.send(setUpPacket("Other", nullptr, 0.0f, 2, 0)));
    ASSERT_TRUE(play([&] { return alive(boundActor(kOtherUuid)); }));
    for (int i = 0; i < 30; ++i)
        play([] { return true; });
    EXPECT_TRUE(switchesTold(mOther).empty()) << "only the leader's run state is the match's";
    ASSERT_TRUE(mLeader.send(setUpPacket("Leader", "*Praxton*", 0.0f, c.mChapter, c.mRoomIndex)));
    ASSERT_TRUE(play([&] { return !switchesTold(mLeader).empty() && !switchesTold(mOther).empty(); }));
    for (int i = 0; i < 30; ++i)
        play([] { return true; });
    for (ProtocolClient* client : {&mLeader, &mOther})
        EXPECT_EQ(switchesTold(*client), std::vector<std::string>{c.mpMode});
}

const EntryCase kEntryCases[] = {
    {"no_run", 0, -1, "*GameMode_HomeLair_0*"},
    {"run_in_chapter_1", 1, 0, "*GameMode_Rogue_Sewers*"},
    {"ended_run_in_chapter_2", 2, -1, "*GameMode_HomeLair_0*"},
};
INSTANTIATE_TEST_SUITE_P(Runs, ServerEntryLoopback, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.mpName); });

// The server of a match whose start-up settings name the home lair.
class ServerLairLoopback : public ServerMatchLoopback {
protected:
    std::string configPath() override
    {
        EXPECT_TRUE(mDir.write("Startup.ini", std::string("[Server]\ngame_mode = ") + kLairMode + "\n"));
        return mDir.file("Startup.ini");
    }

    // The mode and level the client was told of, in the order told.
    static std::vector<std::pair<uint32_t, uint64_t>> modesTold(ProtocolClient& client)
    {
        std::vector<std::pair<uint32_t, uint64_t>> told;
        for (const ProtocolClient::Packet& packet : client.inbox())
            if (ProtocolClient::idOf(packet) == ActionGameModeCreate::kPacketId &&
                packet.size() >= ActionGameModeCreate::kPacketSize)
                told.emplace_back(Kiv::Base::readU32(packet.data() + 10), Kiv::Base::readU64(packet.data() + 2));
        return told;
    }
    // The inbox position of the first packet with that id; -1 without one.
    static long firstOf(ProtocolClient& client, uint16_t id)
    {
        const auto& inbox = client.inbox();
        for (size_t i = 0; i < inbox.size(); ++i)
            if (ProtocolClient::idOf(inbox[i]) == id)
                return long(i);
        return -1;
    }

    Kiv::Testing::TempDir mDir;
    uint64_t mFrame = 0;
};

// The lair is made at the first player's join, after that player's world
// opened, so it hears of the mode and of every actor of its content; the
// player that joins later is told the same mode and the server's level.
// The server's level holds the lair's stations, and the heroes stand in it.
TEST_F(ServerLairLoopback, TheFirstJoinMakesTheModeAndEveryPlayerLearnsTheServersLevel)
{
    settle();
    CGameSession* session = CGameSession::findLive();
    ASSERT_NE(session, nullptr);
    const CLevel* level = session->getLevel();
    ASSERT_NE(level, nullptr);
    const uint64_t levelId = getWorldId(level);
    const uint32_t mode = Kiv::Base::hashFnv1a(kLairMode);
    using Told = std::vector<std::pair<uint32_t, uint64_t>>;
    EXPECT_EQ(modesTold(mLeader), (Told{{mode, levelId & 0xFFFFFFFFFFFFull}}));
    EXPECT_EQ(modesTold(mOther), (Told{{mode, levelId & 0xFFFFFFFFFFFFull}}));
    const long worldOpened = firstOf(mLeader, kStartWorldSyncId);
    ASSERT_GE(worldOpened, 0);
    EXPECT_LT(worldOpened, firstOf(mLeader, ActionGameModeCreate::kPacketId)) << "the world opens first";

    Component* found[64] = {};
    const uint32_t actors = enumerateComponents(found, 64, CActor::sTypeIndex, false);
    uint32_t stations = 0;
    for (uint32_t i = 0; i < actors; ++i)
        stations += componentAs<CActor>(found[i])->mDefinitionId == Kiv::Base::hashFnv1a("*PermaUpgradeActor_Combat*");
    EXPECT_EQ(stations, 1u);

    spawnBoth();
    EXPECT_EQ(session->getLevel(), level) << "no second level for the heroes";
    EXPECT_EQ(modesTold(mLeader).size(), 1u);
}

// The world a player synchronises with is the server's: the player that
// joins once the lair is made learns each actor the server made before its
// join (the training dummies among them) as the first player did, its
// making before its place.
TEST_F(ServerLairLoopback, APlayerThatJoinsLaterLearnsEveryActorTheServerMadeBefore)
{
    settle();
    // The actors each client was told of, made and placed.
    auto told = [](ProtocolClient& client, uint16_t id) {
        std::vector<uint64_t> actors;
        for (const ProtocolClient::Packet& packet : client.inbox())
            if (ProtocolClient::idOf(packet) == id && packet.size() >= 10)
                actors.push_back(Wire::readActor(packet.data() + 2));
        return actors;
    };
    Component* found[256] = {};
    const uint32_t actors = enumerateComponents(found, 256, CActor::sTypeIndex, false);
    uint32_t dummies = 0;
    uint32_t networked = 0;
    for (ProtocolClient* client : {&mLeader, &mOther}) {
        const std::vector<uint64_t> made = told(*client, Packets::kActorCreate.mId);
        const std::vector<uint64_t> placed = told(*client, Packets::kActorSpawn.mId);
        for (uint32_t i = 0; i < actors; ++i) {
            auto* actor = componentAs<CActor>(found[i]);
            if (!(getWorldFlags(actor) & kActorFlagNetworked))
                continue;
            const uint64_t id = getWorldId(actor) & Wire::kActorIdMask;
            const bool dummy = actor->mDefinitionId == Kiv::Base::hashFnv1a("*Dummy*");
            if (client == &mLeader) {
                ++networked;
                dummies += dummy ? 1u : 0u;
            }
            const auto at = std::find(made.begin(), made.end(), id);
            EXPECT_NE(at, made.end()) << (client == &mLeader ? "Leader" : "Other") << " was not told of actor "
                                      << std::hex << id << (dummy ? " (a training dummy)" : "");
            EXPECT_NE(std::find(placed.begin(), placed.end(), id), placed.end())
                << (client == &mLeader ? "Leader" : "Other") << " was not told where actor " << std::hex << id
                << " stands";
        }
    }
    EXPECT_EQ(dummies, 2u);
    EXPECT_GT(networked, dummies);
}

// The player that joins once the lair is made is told every buff the
// lair's actors wear, as the first player was as they came: the training
// dummies' and the stations' effects, which they wear from their spawn,
// among them. Each apply names the buff's id, its actor and its definition.
TEST_F(ServerLairLoopback, APlayerThatJoinsLaterIsToldTheBuffsTheLairsActorsWear)
{
    settle();
    struct Apply {
        uint64_t buff;
        uint64_t actor;
        uint32_t definition;
        bool operator==(const Apply&) const = default;
    };
    auto told = [](ProtocolClient& client) {
        std::vector<Apply> applies;
        for (const ProtocolClient::Packet& packet : client.inbox()) {
            const uint16_t id = ProtocolClient::idOf(packet);
            if ((id == Packets::kApplyBuff.mId || id == Packets::kApplyBuffBasic.mId) && packet.size() >= 30)
                applies.push_back({Kiv::Base::readU64(packet.data() + 2), Wire::readActor(packet.data() + 18),
                                   Kiv::Base::readU32(packet.data() + 26)});
        }
        return applies;
    };
    const std::vector<Apply> leader = told(mLeader);
    const std::vector<Apply> other = told(mOther);
    Component* found[256] = {};
    const uint32_t actors = enumerateComponents(found, 256, CActor::sTypeIndex, false);
    uint32_t worn = 0;
    uint32_t dummies = 0;
    std::vector<std::string> stationEffects;
    for (uint32_t i = 0; i < actors; ++i) {
        auto* actor = componentAs<CActor>(found[i]);
        const uint64_t actorId = getWorldId(actor);
        if (!(getWorldFlags(actor) & kActorFlagNetworked) || PeerInfoManager::findByActor(actorId))
            continue;
        const CBuffSet* set = findChild<CBuffSet>(actor);
        for (CBuff* buff : set ? set->listBuffs() : std::vector<CBuff*>{}) {
            if (!buff->isActive() || !buff->getName())
                continue;
            ++worn;
            const std::string name = buff->getName();
            dummies += actor->mDefinitionId == Kiv::Base::hashFnv1a("*Dummy*") ? 1u : 0u;
            if (name.starts_with("Buff_PermaUpgradeActor_") && name.ends_with("_Effect"))
                stationEffects.push_back(name);
            const Apply apply{getWorldId(buff), actorId & Wire::kActorIdMask, Kiv::Base::hashFnv1a(name.c_str())};
            EXPECT_NE(std::find(leader.begin(), leader.end(), apply), leader.end()) << "Leader: " << name;
            EXPECT_NE(std::find(other.begin(), other.end(), apply), other.end()) << "Other: " << name;
        }
    }
    EXPECT_GT(dummies, 0u) << "the dummies wear their buffs";
    std::sort(stationEffects.begin(), stationEffects.end());
    EXPECT_EQ(stationEffects, (std::vector<std::string>{"Buff_PermaUpgradeActor_Artifact_Effect",
                                                        "Buff_PermaUpgradeActor_Combat_Effect",
                                                        "Buff_PermaUpgradeActor_Fortune_Effect"}));
    EXPECT_GE(worn, dummies + stationEffects.size());
}

// A switch of game mode (the run leaving the lair for its first chapter):
// the session ends the lair's level and empties the peer table, which
// closes both players' connections; the players that connect again are
// told the mode switched to and the server's new level of it, which the
// server made at the first of them, and get their heroes there.
TEST_F(ServerLairLoopback, ASwitchOfModeMakesTheNextModeForThePlayersThatComeBack)
{
    constexpr char kChapterMode[] = "*GameMode_Rogue_Sewers*";
    settle();
    spawnBoth();
    CGameSession* session = CGameSession::findLive();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->getLevel(), nullptr);
    const uint64_t lairLevel = getWorldId(session->getLevel());

    ActionSwitchGameMode(kChapterMode).execute(false);
    ActionQueue::flush();
    const auto frames = [&](const std::function<bool()>& done) {
        return Kiv::Solvane::Testing::pumpUntil(
            [&] {
                mpServer->update(0.0f);
                runWorldFrame();
            },
            {&mLeader, &mOther}, done);
    };
    ASSERT_TRUE(frames([&] { return mLeader.closedByPeer() && mOther.closedByPeer(); }));
    EXPECT_EQ(playerActorCount(), 0u) << "the heroes leave with the lair";

    join(mLeader, kLeaderUuid, "Leader");
    join(mOther, kOtherUuid, "Other");
    const CLevel* level = session->getLevel();
    ASSERT_NE(level, nullptr) << "the server holds the next mode's level";
    const uint64_t chapterLevel = getWorldId(level) & 0xFFFFFFFFFFFFull;
    EXPECT_NE(chapterLevel, lairLevel & 0xFFFFFFFFFFFFull);
    using Told = std::vector<std::pair<uint32_t, uint64_t>>;
    const Told chapter{{Kiv::Base::hashFnv1a(kChapterMode), chapterLevel}};
    EXPECT_EQ(modesTold(mLeader), chapter);
    EXPECT_EQ(modesTold(mOther), chapter);
    spawnBoth();
    EXPECT_EQ(playerActorCount(), 2u);
    EXPECT_EQ(session->getLevel(), level) << "the heroes stand in the chapter's level";
}

// The level's variables a player's world holds: each level variable packet
// it was told since its last mode was made, applied in order to a table of
// its own, as its world applies them to its level's.
struct ToldVariable {
    uint32_t mKey;
    std::vector<uint8_t> mValue;
    bool operator==(const ToldVariable&) const = default;
};
void PrintTo(const ToldVariable& variable, std::ostream* out)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x:", variable.mKey);
    *out << text;
    for (uint8_t byte : variable.mValue) {
        std::snprintf(text, sizeof text, " %02x", byte);
        *out << text;
    }
}
std::vector<ToldVariable> levelVariablesTold(ProtocolClient& client)
{
    const PacketLayout* kinds[] = {&Packets::kModifyLevelScriptInt,          &Packets::kModifyLevelScriptUint64,
                                   &Packets::kModifyLevelScriptFloat,        &Packets::kModifyLevelScriptHashedString,
                                   &Packets::kModifyLevelScriptVector2,      &Packets::kModifyLevelScriptVector3};
    std::vector<ToldVariable> held;
    for (const ProtocolClient::Packet& packet : client.inbox()) {
        const uint16_t id = ProtocolClient::idOf(packet);
        if (id == ActionGameModeCreate::kPacketId) {
            held.clear();
            continue;
        }
        for (const PacketLayout* kind : kinds) {
            if (id != kind->mId || packet.size() < kind->mSize)
                continue;
            const uint32_t key = Kiv::Base::readU32(packet.data() + 2);
            const uint8_t op = packet[kind->mSize - 1];
            auto at = std::find_if(held.begin(), held.end(), [&](const ToldVariable& v) { return v.mKey == key; });
            if (op == ScriptVariables::kOpRemove) {
                if (at != held.end())
                    held.erase(at);
                continue;
            }
            // The tables' additions are of integers here; a set is a set.
            std::vector<uint8_t> value(packet.begin() + 6, packet.begin() + (kind->mSize - 1));
            if (at == held.end())
                held.push_back({key, value});
            else if (op == ScriptVariables::kOpAdd && kind == &Packets::kModifyLevelScriptInt)
                Kiv::Base::writeU32(at->mValue.data(),
                                    Kiv::Base::readU32(at->mValue.data()) + Kiv::Base::readU32(value.data()));
            else
                at->mValue = value;
        }
    }
    std::sort(held.begin(), held.end(), [](const ToldVariable& a, const ToldVariable& b) { return a.mKey < b.mKey; });
    return held;
}

// The server's level variables that go to its players, each at its
// registered type's width.
std::vector<ToldVariable> serversLevelVariables()
{
    constexpr uint32_t kWidths[] = {4, 8, 4, 4, 8, 12};
    std::vector<ToldVariable> held;
    CLevel* level = CLevel::findLive();
    if (!level)
        return held;
    level->mVariables.forEach([&](uint32_t key, const void* slot) {
        uint8_t type = 0;
        if (!(ScriptVariables::replicationOf(key) & ScriptVariables::kReplicateBit) ||
            !ScriptVariables::typeOf(key, &type) || type > ScriptVariables::kTypeVec3)
            return;
        const auto* bytes = static_cast<const uint8_t*>(slot);
        held.push_back({key, std::vector<uint8_t>(bytes, bytes + kWidths[type])});
    });
    std::sort(held.begin(), held.end(), [](const ToldVariable& a, const ToldVariable& b) { return a.mKey < b.mKey; });
    return held;
}

// After a switch both players come back; the first one's join makes the
// chapter, whose start sets the level's variables, so the second joins a
// level whose variables are set already. Each player's world holds the
// variables the server's level holds (the chapter, the room, its state).
TEST_F(ServerLairLoopback, EveryPlayerThatComesBackAfterASwitchHoldsTheServersLevelVariables)
{
    settle();
    spawnBoth();
    const auto frames = [&](const std::function<bool()>& done, int milliseconds = 10000) {
        constexpr float kFrame = 1.0f / 60.0f;
        return Kiv::Solvane::Testing::pumpUntil(
            [&] {
                beginWorldFrame(16, 16, ++mFrame, kFrame, kFrame);
                mpServer->update(kFrame);
                runWorldFrame();
            },
            {&mLeader, &mOther}, done, milliseconds);
    };
    ActionSwitchGameMode("*GameMode_Rogue_Sewers*").execute(false);
    ActionQueue::flush();
    ASSERT_TRUE(frames([&] { return mLeader.closedByPeer() && mOther.closedByPeer(); }));
    join(mLeader, kLeaderUuid, "Leader");
    join(mOther, kOtherUuid, "Other");
    spawnBoth();
    frames([] { return false; }, 3000);

    const std::vector<ToldVariable> server = serversLevelVariables();
    const auto chapter = std::find_if(server.begin(), server.end(),
                                      [](const ToldVariable& v) { return v.mKey == RogueVar_CurrentChapter; });
    ASSERT_NE(chapter, server.end()) << "the chapter's start sets its variables";
    EXPECT_EQ(levelVariablesTold(mLeader), server) << "the player whose join made the chapter";
    EXPECT_EQ(levelVariablesTold(mOther), server) << "the player that joined the made chapter";
}

// A dedicated server playing a chapter: the chapter starts before any
// player has joined, so it waits for the players and holds each hero that
// comes in; the heroes the server makes for its players are all there is,
// so once they stand in the level the wait is over and no hero is held.
class ServerChapterLoopback : public ServerMatchLoopback {
protected:
    std::string configPath() override
    {
        EXPECT_TRUE(mDir.write("Startup.ini", "[Server]\ngame_mode = *GameMode_Rogue_Sewers*\n"));
        return mDir.file("Startup.ini");
    }
    Kiv::Testing::TempDir mDir;
};

TEST_F(ServerChapterLoopback, TheChaptersWaitForPlayersEndsOnceTheJoinedHeroesStandInTheLevel)
{
    settle();
    ASSERT_NE(CGameSession::findLive(), nullptr);
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_WaitingForPlayers, -1), 1) << "no hero at the chapter's start";
    spawnBoth();
    settle();
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_WaitingForPlayers, -1), 0);
    for (const char* uuid : {kLeaderUuid, kOtherUuid}) {
        CActor* hero = findActorByGuid(boundActor(uuid));
        ASSERT_NE(hero, nullptr) << uuid;
        const auto* buffs = findChild<CBuffSet>(hero);
        ASSERT_NE(buffs, nullptr) << uuid;
        EXPECT_FALSE(buffs->hasBuff(Kiv::Base::hashFnv1a("Buff_RogueChapter_Trapper"))) << uuid << " is held";
    }
}

// What the server's world started, by caster and ability name, in order.
std::vector<std::pair<uint64_t, std::string>> gActivated;
void onActivated(void*, CActor* actor, CAbility* ability)
{
    const char* name =
        ability && ability->mpDefinition && ability->mpDefinition->mpName ? ability->mpDefinition->mpName : "?";
    gActivated.emplace_back(actor ? getWorldId(actor) & Wire::kActorIdMask : 0, name);
}

long activations(uint64_t actor, const char* ability)
{
    return std::count(gActivated.begin(), gActivated.end(), std::make_pair(actor & Wire::kActorIdMask, std::string(ability)));
}

// The ability plays ("PktPlayAbility") a client was sent for that caster
// and ability.
long playsTold(ProtocolClient& client, uint64_t actor, const char* ability)
{
    return std::count_if(client.inbox().begin(), client.inbox().end(), [&](const ProtocolClient::Packet& p) {
        return ProtocolClient::idOf(p) == Packets::kPlayAbility.mId && p.size() >= Packets::kPlayAbility.mSize &&
               Wire::readActor(p.data() + 2) == (actor & Wire::kActorIdMask) &&
               Kiv::Base::readU32(p.data() + 24) == Kiv::Base::hashFnv1a(ability);
    });
}

// A point one unit down the screen from the position.
Kiv::Math::Vector3 aimAhead(Kiv::Math::Vector3 at)
{
    at.z += 1.0f;
    return at;
}

// No caster started the same ability twice.
bool eachOnce()
{
    auto sorted = gActivated;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// The server's world is the authority of what it simulates: the abilities
// its own rules start (the chapter's spawn of each joined hero) play there,
// once each, and each player is told of each play once.
// In a chapter the late joiner's hero arrives among heroes the server
// already sees it with.
TEST_F(ServerChapterLoopback, ALateJoinerLearnsTheHeroesBeforeAnythingNamesThem)
{
    aLateJoinerLearnsTheHeroesBeforeAnythingNamesThem();
}

TEST_F(ServerChapterLoopback, TheServerPlaysTheAbilitiesItsOwnRulesStartAndTellsEachPlayerOnce)
{
    settle();
    gActivated.clear();
    Kiv::Base::gGameEventBus.subscribe(&gActivated, CAbility::kEventOnAbilityActivate, &onActivated);
    spawnBoth();
    settle();
    Kiv::Base::gGameEventBus.unsubscribeAll(&gActivated);
    for (const char* uuid : {kLeaderUuid, kOtherUuid}) {
        const uint64_t hero = boundActor(uuid);
        ASSERT_TRUE(alive(hero)) << uuid;
        EXPECT_EQ(activations(hero, "Hero_Spawn"), 1) << uuid;
        EXPECT_EQ(playsTold(mLeader, hero, "Hero_Spawn"), 1) << uuid << " told to the leader";
        EXPECT_EQ(playsTold(mOther, hero, "Hero_Spawn"), 1) << uuid << " told to the other";
    }
    EXPECT_TRUE(eachOnce());
}

// A player's own ability, sent as its client's controller sends it (issued
// on the client, aimed at a point): the server plays it once for the
// player's hero and passes it on to the other player alone; the sender is
// not sent its own play back.
TEST_F(ServerChapterLoopback, APlayersOwnAbilityPlaysOnceOnTheServerAndReachesTheOtherPlayer)
{
    spawnBoth();
    settle();
    const uint64_t hero = boundActor(kLeaderUuid);
    CActor* actor = findActorByGuid(hero);
    ASSERT_NE(actor, nullptr);
    constexpr char kSwing[] = "Praxton_Attack_Chain1";
    std::vector<uint8_t> play;
    {
        Kiv::Testing::RecordingPacketSink sink;
        sendPlayAbility(-1, hero, 0, aimAhead(actor->getPosition()), Kiv::Base::hashFnv1a(kSwing),
                        1, 0, 0, 1, 0, -1);
        ASSERT_EQ(sink.packets().size(), 1u);
        play = sink.packets().front().bytes;
    }
    mLeader.inbox().clear();
    mOther.inbox().clear();
    gActivated.clear();
    Kiv::Base::gGameEventBus.subscribe(&gActivated, CAbility::kEventOnAbilityActivate, &onActivated);
    ASSERT_TRUE(mLeader.send(play));
    EXPECT_TRUE(pump([&] { return activations(hero, kSwing) > 0; }));
    settle();
    Kiv::Base::gGameEventBus.unsubscribeAll(&gActivated);
    EXPECT_EQ(activations(hero, kSwing), 1);
    EXPECT_TRUE(eachOnce());
    EXPECT_EQ(playsTold(mOther, hero, kSwing), 1);
    EXPECT_EQ(playsTold(mLeader, hero, kSwing), 0);
}

// A game mode the data does not hold stops the server's start, naming it.
TEST(ServerGameMode, AModeWithoutALevelStopsTheStart)
{
    ApplicationWorldTable table(true);
    ASSERT_TRUE(table.mbMade);
    for (const char* name : {"*GameMode_Nowhere*", "Level_HomeLair"}) {
        SCOPED_TRACE(name);
        Kiv::Testing::TempDir dir;
        ASSERT_TRUE(dir.write("Startup.ini", std::string("[Server]\ngame_mode = ") + name + "\n"));
        OnlineOptions options;
        options.mMode = OnlineOptions::Mode::kServer;
        options.mConfigPath = dir.file("Startup.ini");
        std::string why;
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(OnlineMode::create(options, why), nullptr);
        EXPECT_EQ(why, std::string("the server did not start: [Server] game_mode \"") + name +
                           "\" names no game mode with a level");
    }
}

// The definitions' companion values (a chapter's flow is built only for a
// mode whose values say it completes a chapter) come with the definitions
// in a client game; a server has none, and loads them for its mode.
TEST(ServerGameMode, AModesStartLoadsTheCompanionValuesTheServerLacks)
{
    ApplicationWorldTable table(true);
    ASSERT_TRUE(table.mbMade);
    const char* sewers = "*GameMode_Rogue_Sewers*";
    // A mode's companion values are found by the hash of its name.
    auto completesChapter = [&] {
        return CompanionValues::instance().readBool(Kiv::Base::hashFnv1a(sewers), GameModeCompanion::kChapterCompletion);
    };
    ASSERT_TRUE(completesChapter()) << "the shipped values";
    CompanionValues::instance().clear();
    ASSERT_FALSE(completesChapter());
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(dir.write("Startup.ini", std::string("[Server]\ngame_mode = ") + sewers + "\n"));
    OnlineOptions options;
    options.mMode = OnlineOptions::Mode::kServer;
    options.mPort = Kiv::Solvane::Testing::freePort();
    options.mConfigPath = dir.file("Startup.ini");
    std::string why;
    std::unique_ptr<OnlineMode> server = OnlineMode::create(options, why);
    ASSERT_NE(server, nullptr) << why;
    EXPECT_TRUE(completesChapter());
}

} // namespace
