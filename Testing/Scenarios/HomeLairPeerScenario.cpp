// Two peers in the home lair on the shipped data ("home-lair-peer"): an
// online host started in a lair mode, whose local player 0 stands still and
// hears the welcome's lines out, and one joined remote peer, whose hero
// the host makes once the lair stands, as a host makes a joined player's
// hero. Two visits, each traced as the home lair is (the level logics, the
// variables, the spawns, the announcements and every packet the peer is
// sent, in hex); in each the welcome plays once, line by line, and the heroes present
// reach 2 with the peer's arrival:
// - the peer leaves: 4 s in, its machine sends "PktPlayerLeave" (its peer
//   id and hero), received on its connection: the heroes present drop to 1;
// - the host leaves: 4 s in, its own leave is applied and sent to the peer.
// The frames of the second visit are the ones recorded: the replay feeds
// them into a client world, which takes the host's hero out of its players
// and ends in the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GearItem.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/JoinedPeerHero.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
namespace Lair = Kiv::Solvane::LairSetup;

constexpr const char* kLairMode = "*GameMode_HomeLair_0*";
constexpr const char* kRunName = "home-lair-peer";
// The second the leave comes, and the seconds watched.
constexpr int kLeaveSecond = 4;
constexpr int kSeconds = 7;

constexpr const char* kVariableNames[] = {"kRogueVar_CurrentRoomSequenceIndex"};
constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
    {0xF789C4B3u, "kScriptVar_LairWelcomePending"},
};
constexpr const char* kAnnouncements[] = {"ZoneEntry_HomeLair"};
constexpr const char* kActorNames[] = {
    Lair::kCombatStation, Lair::kFortuneStation, Lair::kArtifactStation, Lair::kStatViewer, Lair::kSwapStation,
    Lair::kPortal,        Lair::kDummy,          Lair::kDojo,            Lair::kInteractor,  "*Zevrakin*",
    "*Praxton*",
};

enum class Leaver { kPeer, kHost };

// The joined peer: its hero, made by the host once the lair stands, and
// its machine's leave.
class LairPeer {
public:
    explicit LairPeer(ScenarioTrace& trace) : mTrace(trace) {}

    void joined(int32_t connection)
    {
        mConnection = connection;
        mTrace.line("the peer joined on connection %d; its hero comes once the lair stands", int(connection));
    }

    // As a host makes a joined player's hero: a player actor of the hero on
    // the players' team, named, with a loadout of the game mode's list,
    // bound to the peer on every machine, spawned, made ready and revived.
    void makeHero()
    {
        if (mbMade || mConnection < 0 || !G::CLevel::findLive() || !G::ActorHelpers::getLocalPlayerActor(0))
            return;
        mbMade = true;
        const G::PeerInfo* peer = G::PeerInfoManager::infoById(mConnection);
        if (!peer || peer->mUuid.empty()) {
            mTrace.line("  the peer has no peer record: no hero for it");
            return;
        }
        mUuid = peer->mUuid.c_str();
        G::CActor* actor = Kiv::Testing::makeJoinedPeerHero(kHero, kPlayersTeam, "Guest", mUuid.c_str());
        if (!actor) {
            mTrace.line("  the peer's hero could not be made");
            return;
        }
        mHeroId = G::getWorldId(actor);
        const Kiv::Math::Vector3 at = actor->getPosition();
        mTrace.line("  the host makes the peer's hero: %s, actor %llu at (%.1f, %.1f)", mTrace.nameOf(actor).c_str(),
                    static_cast<unsigned long long>(mHeroId), double(at.x), double(at.z));
    }

    // The peer's machine leaves: "PktPlayerLeave" with its peer id and its
    // hero, as a client sends it (framed by the router's codec), received
    // on its connection.
    void leave()
    {
        if (mConnection < 0 || mUuid.empty()) {
            mTrace.line("  the peer cannot leave: it has no hero");
            return;
        }
        std::vector<uint8_t> packet(G::Packets::kPlayerLeave.mSize, 0);
        Kiv::Base::writeU16(packet.data(), uint16_t(G::Packets::kPlayerLeave.mId));
        std::memcpy(packet.data() + 2, mUuid.data(), std::min<size_t>(mUuid.size(), 36));
        Kiv::Base::writeU64(packet.data() + 39, mHeroId);
        G::PacketRouter& router = G::PacketRouter::instance();
        std::vector<uint8_t> frame(router.codec().maxEncodedSize(uint32_t(packet.size())));
        uint32_t total = 0;
        if (!router.codec().encode(packet.data(), uint32_t(packet.size()), frame.data(), total)) {
            mTrace.line("  the peer's leave cannot be framed");
            return;
        }
        mTrace.line("  the peer's machine leaves: received PktPlayerLeave: %s", hexPacked(packet).c_str());
        router.receive(mConnection, frame.data(), total);
        G::ActionQueue::flush();
    }

private:
    static constexpr uint32_t kHero = Kiv::Base::hashFnv1a("*Praxton*");
    static constexpr uint8_t kPlayersTeam = 1;

    ScenarioTrace& mTrace;
    int32_t mConnection = -1;
    bool mbMade = false;
    std::string mUuid;
    uint64_t mHeroId = 0;
};

// The host leaves the game: its own leave, with its peer id and hero,
// applied and sent to every peer, as a leaving machine's session does.
void hostLeaves(ScenarioTrace& trace)
{
    G::CActor* host = G::ActorHelpers::getLocalPlayerActor(0);
    const S::CPlayerInfo* info = host ? S::PlayerInfo::find(host) : nullptr;
    if (!info) {
        trace.line("  the host cannot leave: it has no hero");
        return;
    }
    trace.line("  the host leaves the game: peer \"%s\", hero %llu", info->mPeerId.c_str(),
               static_cast<unsigned long long>(G::getWorldId(host)));
    G::ActionPlayerLeave(info->mPeerId.c_str(), G::getWorldId(host), 0).execute(false);
    G::ActionQueue::flush();
}

void playVisit(ScenarioTrace& trace, Leaver leaver)
{
    trace.line("visit: the %s leaves", leaver == Leaver::kPeer ? "peer" : "host");
    LairPeer peer(trace);
    LevelLogicWatch* watch = nullptr;
    const LevelLogicNames names{kVariableNames, kKeyedVariables, kAnnouncements, kActorNames};
    const auto perFrame = [&trace, &watch, &names, &peer] {
        if (!watch)
            watch = new LevelLogicWatch(trace, names);
        watch->frame();
        peer.makeHero();
    };
    int seconds = 0;
    const auto goal = [&]() -> const char* {
        ++seconds;
        if (seconds == kLeaveSecond) {
            if (leaver == Leaver::kPeer)
                peer.leave();
            else
                hostLeaves(trace);
        }
        return seconds >= kSeconds ? "the visit's seconds" : nullptr;
    };
    const auto joined = [&peer](int32_t connection) { peer.joined(connection); };
    // Local player 0 stands still and hears the welcome's lines out.
    playModeRun(trace, kLairMode, kRunName, perFrame, goal, false, {}, {}, true, joined, {.mbStandsStill = true});
    delete watch;
}

} // namespace

void runHomeLairPeer(ScenarioTrace& trace)
{
    // The recording keeps the last visit's frames: the host's leave last.
    playVisit(trace, Leaver::kPeer);
    playVisit(trace, Leaver::kHost);
}

void replayHomeLairPeer(ScenarioTrace& trace, const std::string& frames)
{
    const LevelLogicNames names{kVariableNames, kKeyedVariables, kAnnouncements, kActorNames};
    LevelLogicWatch* watch = nullptr;
    replayShippedRunPeer(trace, frames, [&trace, &watch, &names] {
        if (!watch)
            watch = new LevelLogicWatch(trace, names);
        watch->frame();
    });
    delete watch;
}

} // namespace Kiv::Testing
