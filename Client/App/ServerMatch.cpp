#include "Client/App/ServerMatch.h"

#include "Common/Actions/SessionActions.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/HeroList.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Models/SaveRecordPackets.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/PrintableText.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Server/ClientOriginPolicy.h"
#include "KivGameplay/Server/GameServer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
namespace P = SaveRecordPackets;

namespace {

constexpr uint8_t kPlayersTeam = 1;
constexpr uint32_t kOnAllActorsReady = Kiv::Base::hashFnv1a("gameEvent_onAllActorsReady");

// The name of the hero the record's run names, else the list's first; empty
// when there is none.
std::string heroNameOf(const GameStateRecord& state)
{
    const void* hero = HeroList::findBySymbol(&state.mRun.mHero);
    if (!hero)
        hero = HeroList::first();
    const char* name = hero ? HeroList::nameOf(hero) : nullptr;
    return name ? name : "";
}

// The match of this process; its readers are plain router functions.
ServerMatch* gMatch = nullptr;

} // namespace

ServerMatch::ServerMatch(G::GameServer& server) : mServer(server)
{
    gMatch = this;
    G::ClientOriginPolicy& policy = server.policy();
    policy.addRow(P::kInitializePlayerId, G::ClientOriginPolicy::Rule::kPlayerRequest, P::kInitializePlayerHeader);
    policy.addRow(P::kPlayMenuRequestId, G::ClientOriginPolicy::Rule::kLeaderRequest, P::kPlayMenuRequestSize);
    policy.addRow(uint16_t(ActionGiveUpRun::kPacketId), G::ClientOriginPolicy::Rule::kLeaderRequest,
                  ActionGiveUpRun::kPacketSize);
    policy.setLeaderCheck(&ServerMatch::isLeader, this);
    G::PacketRouter& router = G::PacketRouter::instance();
    if (!router.isRegistered(P::kInitializePlayerId))
        router.registerPacket(P::kInitializePlayerId, &ServerMatch::receivePlayerSetUp, G::PacketRouter::kRoleWorld,
                              P::kInitializePlayerHeader, "PktInitializePlayer");
    if (!router.isRegistered(P::kPlayMenuRequestId))
        router.registerPacket(P::kPlayMenuRequestId, &ServerMatch::receiveKick, G::PacketRouter::kRoleWorld,
                              P::kPlayMenuRequestSize, "PktPlayMenuRequest");
}

ServerMatch::~ServerMatch()
{
    mServer.policy().setLeaderCheck(nullptr, nullptr);
    if (gMatch == this)
        gMatch = nullptr;
}

void ServerMatch::update()
{
    // The players that left: their heroes go with them.
    for (size_t i = 0; i < mPlayers.size();) {
        const G::PeerInfo* peer = G::PeerInfoManager::infoById(mPlayers[i].mPeerId);
        if (peer && peer->mUuid.c_str() == mPlayers[i].mUuid) {
            ++i;
            continue;
        }
        const G::CActor* hero = mPlayers[i].mHero ? G::findActorByGuid(mPlayers[i].mHero) : nullptr;
        if (hero && !hero->isPendingDestroy()) {
            G::ActionActorDestroy(mPlayers[i].mHero, true).execute(false);
            G::ActionQueue::flush();
            say("server: hero removed peer=%d", int(mPlayers[i].mPeerId));
        }
        mPlayers.erase(mPlayers.begin() + ptrdiff_t(i));
    }
    // The players that joined, in the order they joined.
    std::vector<const G::PeerInfo*> joined;
    for (uint32_t i = 0; i < G::PeerInfoManager::peerCount(); ++i) {
        const G::PeerInfo* peer = G::PeerInfoManager::peerAt(i);
        if (peer && !peer->mUuid.empty() && !find(peer->mPeerId))
            joined.push_back(peer);
    }
    std::sort(joined.begin(), joined.end(), [](const G::PeerInfo* a, const G::PeerInfo* b) {
        return a->mJoinTime != b->mJoinTime ? a->mJoinTime < b->mJoinTime : a->mPeerId < b->mPeerId;
    });
    for (const G::PeerInfo* peer : joined)
        mPlayers.push_back({peer->mPeerId, peer->mUuid.c_str()});
    const int32_t leader = mPlayers.empty() ? kNoLeader : mPlayers.front().mPeerId;
    const bool changed = leader != mLeaderPeer;
    if (changed && leader != kNoLeader)
        say("server: leader peer=%d", int(leader));
    mLeaderPeer = leader;
    if (changed)
        announceHost();
}

void ServerMatch::announceHost()
{
    const Player* leader = mPlayers.empty() ? nullptr : &mPlayers.front();
    G::CActor* hero = leader && leader->mHero ? G::findActorByGuid(leader->mHero) : nullptr;
    if (!hero || hero->isPendingDestroy()) {
        // No host player until the leader has its hero.
        PlayerSlots::assign(nullptr, 0);
        return;
    }
    // Player slot 0 here and on every peer, the players that joined since
    // the last announcement among them.
    ActionNotifyBecomingHost(ActorRef(hero)).execute(false);
    G::ActionQueue::flush();
}

std::string ServerMatch::leader() const { return mPlayers.empty() ? std::string() : mPlayers.front().mUuid; }

uint64_t ServerMatch::heroOf(int32_t peerId) const
{
    const Player* player = find(peerId);
    return player ? player->mHero : 0;
}

G::CGameSession* ServerMatch::session()
{
    G::Component* found = nullptr;
    if (G::enumerateComponents(&found, 1, G::CGameSession::sTypeIndex, false) > 0)
        return G::componentAs<G::CGameSession>(found);
    return G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
}

bool ServerMatch::isLeader(void* self, const char* uuid)
{
    auto* match = static_cast<ServerMatch*>(self);
    // A player that joined in this pass is known from now on.
    match->update();
    return uuid && *uuid && match->leader() == uuid;
}

ServerMatch::Player* ServerMatch::find(int32_t peerId)
{
    for (Player& player : mPlayers) {
        if (player.mPeerId == peerId)
            return &player;
    }
    return nullptr;
}

const ServerMatch::Player* ServerMatch::find(int32_t peerId) const
{
    return const_cast<ServerMatch*>(this)->find(peerId);
}

void ServerMatch::say(const char* format, ...)
{
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    mServer.statusLine(line);
}

void ServerMatch::receivePlayerSetUp(int32_t peerId, const uint8_t* packet, uint32_t length)
{
    if (gMatch)
        gMatch->spawnHero(peerId, packet, length);
}

void ServerMatch::receiveKick(int32_t peerId, const uint8_t* packet, uint32_t length)
{
    if (gMatch && packet && length >= P::kPlayMenuRequestSize)
        gMatch->kick(peerId, packet);
}

void ServerMatch::spawnHero(int32_t peerId, const uint8_t* packet, uint32_t length)
{
    const G::PeerInfo* peer = G::PeerInfoManager::infoById(peerId);
    if (!peer || peer->mUuid.empty())
        return;
    update();
    // The server bound the player to an id at its join; the hero takes it.
    const uint64_t bound = peer->mActor;
    if (bound && G::findActorByGuid(bound))
        return;
    if (!packet || length < P::kInitializePlayerHeader) {
        KIV_LOG(Kiv::Base::kLogWarning, "Solvane: player %d's set-up of %u bytes is short: no hero", int(peerId),
                length);
        return;
    }
    // The reader logs the one Warning of a record it cannot read.
    GameStateRecord state;
    if (!SaveRecords::unpackFromPacket(state, packet, length, P::kSizesOffset))
        return;
    // The heroes stand in the level of the server's game mode; without one
    // the server plays no level of the match, and they stand in a session
    // and level of their own, made with the first of them.
    G::CGameSession* session = ServerMatch::session();
    if (!session)
        return;
    if (!session->getLevel())
        session->setLevel(G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr)));
    const std::string heroName = heroNameOf(state);
    const uint32_t hero = heroName.empty() ? 0u : Kiv::Base::hashFnv1a(heroName.c_str());
    const uint32_t team = Kiv::Base::readU32(packet + P::kValueOffset);
    const std::string uuid = peer->mUuid.c_str();
    G::CActor* actor = PlayerSpawn::spawnPlayerActor(hero, team ? uint8_t(team) : kPlayersTeam, bound);
    if (!actor) {
        KIV_LOG(Kiv::Base::kLogWarning, "Solvane: player %d has no actor (hero %08x)", int(peerId), hero);
        return;
    }
    const std::string name = G::Wire::readFixedText(packet + P::kNameOffset, P::kNameSize);
    LoadoutRecord loadout;
    PlayerSpawn::pickRandomLoadout(hero, loadout, true);
    PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(name.c_str()), loadout, PlayerSpawn::kLocalPlayerFlags);
    // The player's profile comes with its set-up: its lifetime statistics
    // (the coins it spends between runs among them), its upgrades and its
    // artifacts are its hero's here, as a host's own profile is its hero's.
    ProgressionTransfer::restoreLifetime(actor, state.mLifetime);
    // Every peer learns the binding again, now that the actor exists; no
    // level logic here places a ready hero, as a chapter does where it runs:
    // the hero is brought back where it stands.
    PlayerSpawn::bringInPeerHero(actor, uuid.c_str());
    // A player that comes back in the middle of a run (every connection
    // closes at a switch of game mode, a chapter's end among them) brings
    // that run in its set-up, as a host's own hero takes its saved run at
    // the next chapter: its health, its run's statistics (the coins among
    // them) and its powers. A record of no run, or of another hero's,
    // brings none.
    if (state.mLevel.mCurrentRoomSequenceIndex != -1 && state.mRun.mHero == ProgressionTransfer::heroSymbol(actor)) {
        G::ActionQueue::flush();
        ProgressionTransfer::restoreRun(actor, state.mRun);
    }
    if (Player* player = find(peerId))
        player->mHero = G::getWorldId(actor);
    // The server makes its players' heroes as they join: with this one
    // every player that has joined has its actor, as a local session's
    // players have theirs once it made them, so a level that waits for
    // its players (a chapter started before anyone joined) lets them go.
    Kiv::Base::gGameEventBus.publish(kOnAllActorsReady);
    G::ActionQueue::flush();
    say("server: hero spawned peer=%d hero=%s", int(peerId), Kiv::Base::printableText(heroName, 64).c_str());
    // The new player learns who hosts the match; the leader's own hero
    // makes it the host.
    announceHost();
    // The leader's game state is the match's: the entry mode's level moves
    // on to the mode of its run.
    if (mbLoadsLeaderState && !mPlayers.empty() && mPlayers.front().mPeerId == peerId) {
        mbLoadsLeaderState = false;
        say("server: run state of peer=%d", int(peerId));
        ProgressionStore::applyToWorld(state);
        G::ActionQueue::flush();
    }
}

void ServerMatch::kick(int32_t peerId, const uint8_t* packet)
{
    update();
    const std::string named = G::Wire::readFixedText(packet + 2, P::kPlayMenuRequestSize - 2);
    const G::PeerInfo* target = named.empty() ? nullptr : G::PeerInfoManager::findByUuid(Kiv::Base::String(named.c_str()));
    if (!target || target->mPeerId == peerId) {
        say("server: kick refused peer=%d reason=%s", int(peerId), target ? "self" : "unknown-player");
        return;
    }
    const int32_t kicked = target->mPeerId;
    if (Player* player = find(kicked)) {
        if (player->mHero && G::findActorByGuid(player->mHero)) {
            G::ActionActorDestroy(player->mHero, true).execute(false);
            G::ActionQueue::flush();
        }
        player->mHero = 0;
    }
    mServer.closePeer(kicked, "kicked");
    say("server: kicked peer=%d by=%d", int(kicked), int(peerId));
}

} // namespace Kiv::Solvane
