#include "Client/App/LocalSessionStart.h"

#include "Client/Components/CClientPlayerController.h"

#include "Common/Actions/MatchActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Common/Components/CDidoStrategy.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/HeroList.h"
#include "Common/Models/ProgressionStore.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Text/WString.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

constexpr uint8_t kPlayersTeam = 1;
constexpr uint32_t kOnAllActorsReady = Kiv::Base::hashFnv1a("gameEvent_onAllActorsReady");


// The players' team: the keeper's player team in its team mode, else team 1.
uint8_t playersTeam()
{
    G::Component* keepers[1] = {};
    if (G::enumerateComponents(keepers, 1, CDidoStrategy::sTypeIndex, false) == 0)
        return kPlayersTeam;
    const auto* keeper = static_cast<const CDidoStrategy*>(keepers[0]);
    return keeper->mTeamMode ? keeper->mPlayerTeam : kPlayersTeam;
}

void onLoadedGameState(void* loaded) { *static_cast<bool*>(loaded) = true; }

} // namespace

void takeLocalRequests(G::CActor* actor)
{
    if (!actor)
        return;
    if (!G::findChildOfType(actor, CAuthoritativePlayerController::sTypeIndex))
        G::createComponent(actor, CAuthoritativePlayerController::sTypeIndex);
    G::changeWorldFlags(actor, G::kActorFlagLocalPlayer, true);
}

void setUpLocalPlayerActor(G::CActor* actor)
{
    if (!actor)
        return;
    G::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
    takeLocalRequests(actor);
    // What this player may see reaches the presentation through it, and
    // the player's input reaches the actor (slot 0 with its device).
    G::CClientPlayerController::attach(actor, 0);
    // The play camera follows the local player from where it stands.
    if (G::CCamera* camera = G::CCamera::first())
        camera->followActor(actor, true);
    announceHostPlayer(actor);
}

void announceHostPlayer(G::CActor* actor)
{
    if (!actor || !G::isHost())
        return;
    // Applied here (slot 0 takes the actor) and sent to every peer.
    ActionNotifyBecomingHost(ActorRef(actor)).execute(false);
    G::ActionQueue::flush();
}

void releaseLocalPlayerActor()
{
    G::CActor* actor = G::ActorHelpers::getLocalPlayerActor(0);
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
    if (actor && PlayerSlots::actor(0) == actor)
        PlayerSlots::assign(nullptr, 0);
}

uint32_t LocalSessionStart::localHero()
{
    const void* hero = HeroList::findBySymbol(&GameStateRecord::instance()->mRun.mHero);
    if (!hero)
        hero = HeroList::first();
    const char* name = hero ? HeroList::nameOf(hero) : nullptr;
    return name && *name ? Kiv::Base::hashFnv1a(name) : 0u;
}

G::CActor* LocalSessionStart::joinLocalPlayer(uint32_t heroId)
{
    return joinLocalPlayer(heroId, 0, Kiv::Base::WString());
}

G::CActor* LocalSessionStart::joinLocalPlayer(uint32_t heroId, uint32_t slot, const Kiv::Base::WString& name)
{
    G::CActor* actor = PlayerSpawn::spawnPlayerActor(heroId, playersTeam());
    if (!actor) {
        KIV_LOG(Kiv::Base::kLogWarning, "Solvane: local player %u has no actor (hero %08x)", slot, heroId);
        return nullptr;
    }
    if (slot == 0) {
        setUpLocalPlayerActor(actor);
    } else {
        G::ActorHelpers::setLocalPlayerActor(actor, slot, uint8_t(slot));
        takeLocalRequests(actor);
    }
    LoadoutRecord loadout;
    PlayerSpawn::pickRandomLoadout(heroId, loadout, true);
    PlayerSpawn::initialisePlayer(actor, name, loadout, PlayerSpawn::kLocalPlayerFlags);
    PlayerSpawn::sendHeroReady(actor);
    const uint64_t worldId = G::getWorldId(actor);
    Kiv::Base::gGameEventBus.publish(G::SessionEvents::kOnPlayerConnect, "", &worldId, uint8_t(1));
    // The player enters the world where it was made: it takes orders from
    // now on, and the local player's spawn ends the in-game loading.
    G::ActionActorSpawn(actor, actor->getPosition(), actor->getForward(), 0).execute(false);
    return actor;
}

LocalSessionStart::LocalSessionStart()
{
    Kiv::Base::gGameEventBus.subscribe(this, G::ActionSwitchGameMode::kEventOnSwitchMode, &onSwitchMode, 0,
                                       "LocalSessionStart", "gameEvent_onSwitchMode");
}

LocalSessionStart::~LocalSessionStart()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    // Local player 0 leaves with the session: slot 0 keeps no handle into a
    // world that may go next.
    if (mbJoined)
        releaseLocalPlayerActor();
}

void LocalSessionStart::startMode(const char* modeName)
{
    createMode(modeName);
    if (G::ActorHelpers::hasLocalPlayerActor())
        return;
    if (const uint32_t hero = localHero())
        mbJoined = joinLocalPlayer(hero) != nullptr || mbJoined;
    G::ActionQueue::flush();
    // Every local player has its actor now.
    Kiv::Base::gGameEventBus.publish(kOnAllActorsReady);
    ActionNotifyPlayerReady(std::string()).execute(false);
    G::ActionQueue::flush();
}

void LocalSessionStart::createMode(const char* modeName)
{
    // The saved state goes into the new world once: a mode whose level
    // logic pushes it at its own start (and plans on top of it) keeps that.
    bool loaded = false;
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&loaded, ProgressionStore::kOnLoadedGameState, &onLoadedGameState, 0, "LocalSessionStart",
                  "gameEvent_onLoadedGameState");
    ActionGameModeCreate(modeName && *modeName ? Kiv::Base::hashFnv1a(modeName) : 0u, 1).execute(false);
    G::ActionQueue::flush();
    bus.unsubscribe(&loaded, ProgressionStore::kOnLoadedGameState);
    if (!loaded)
        ProgressionStore::applyGameState(*GameStateRecord::instance());
    G::ActionQueue::flush();
}

void LocalSessionStart::onSwitchMode(void*, const char* modeName)
{
    G::CGameSession* session = G::CGameSession::findLive();
    if (!session || !G::ActorHelpers::hasLocalPlayerActor())
        return;
    releaseLocalPlayerActor();
    G::CGameSession::onSwitchMode(session, modeName);
}

} // namespace Kiv::Solvane
