#include "Client/App/ServerPlayerJoin.h"

#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/HeroList.h"
#include "Common/Models/SaveRecordPackets.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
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

#include <string>

namespace Kiv::Solvane::ServerPlayerJoin {

namespace G = Kiv::Gameplay;
namespace P = SaveRecordPackets;

namespace {

constexpr uint8_t kPlayersTeam = 1;
// As a chapter's respawn of a ready hero: revived, not only placed.
constexpr uint8_t kReviveFlag = 1;

uint32_t heroOf(const GameStateRecord& state)
{
    const void* hero = HeroList::findBySymbol(&state.mRun.mHero);
    if (!hero)
        hero = HeroList::first();
    const char* name = hero ? HeroList::nameOf(hero) : nullptr;
    return name && *name ? Kiv::Base::hashFnv1a(name) : 0u;
}

G::CGameSession* theSession()
{
    G::Component* found = nullptr;
    if (G::enumerateComponents(&found, 1, G::CGameSession::sTypeIndex, false) == 0)
        return nullptr;
    return G::componentAs<G::CGameSession>(found);
}

} // namespace

void allowPlayerSetUp(G::ClientOriginPolicy& policy)
{
    policy.addRow(P::kInitializePlayerId, G::ClientOriginPolicy::Rule::kPlayerRequest, P::kInitializePlayerHeader);
}

void registerPlayerSetUp()
{
    G::PacketRouter::instance().registerPacket(P::kInitializePlayerId, &receivePlayerSetUp,
                                               G::PacketRouter::kRoleWorld, P::kInitializePlayerHeader,
                                               "PktInitializePlayer");
}

void receivePlayerSetUp(int32_t peerId, const uint8_t* packet, uint32_t length)
{
    const G::PeerInfo* peer = G::PeerInfoManager::infoById(peerId);
    if (!packet || length < P::kInitializePlayerHeader || !peer || peer->mUuid.empty())
        return;
    // The server bound the player to an id at its join; the hero takes it.
    const uint64_t bound = peer->mActor;
    if (bound && G::findActorByGuid(bound))
        return;
    GameStateRecord state;
    if (!SaveRecords::unpackFromPacket(state, packet, length, P::kSizesOffset))
        return;
    // The server plays no level of the match: the heroes stand in a session
    // and level of their own, made with the first of them.
    G::CGameSession* session = theSession();
    if (!session)
        session = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
    if (!session)
        return;
    if (!session->getLevel())
        session->setLevel(G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr)));
    const uint32_t hero = heroOf(state);
    const uint32_t team = Kiv::Base::readU32(packet + P::kValueOffset);
    const std::string uuid = peer->mUuid;
    G::CActor* actor = PlayerSpawn::spawnPlayerActor(hero, team ? uint8_t(team) : kPlayersTeam, bound);
    if (!actor) {
        KIV_LOG(Kiv::Base::kLogWarning, "Solvane: player %d has no actor (hero %08x)", int(peerId), hero);
        return;
    }
    const std::string name = G::Wire::readFixedText(packet + P::kNameOffset, P::kNameSize);
    LoadoutRecord loadout;
    PlayerSpawn::pickRandomLoadout(hero, loadout, true);
    PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(name.c_str()), loadout, PlayerSpawn::kLocalPlayerFlags);
    // Every peer learns the binding again, now that the actor exists.
    G::ActionPeerSetActor(G::getWorldId(actor), uuid.c_str(), true).execute(false);
    G::ActionActorSpawn(actor, actor->getPosition(), actor->getForward(), 0).execute(false);
    // No level logic here places a ready hero, as a chapter does where it
    // runs: the hero is brought back where it stands.
    PlayerSpawn::sendHeroReady(actor);
    G::ActionActorRevive(actor, kReviveFlag).execute(false);
    G::ActionQueue::flush();
}

} // namespace Kiv::Solvane::ServerPlayerJoin
