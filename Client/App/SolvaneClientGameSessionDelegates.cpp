/*
 * Two ways to run a session over the shared match start. The local delegate acts as host: its
 * start makes the game mode at once, and initialisePlayers joins an actor for each free local slot
 * within the call. The online delegate acts as client: initialisePlayers sends the player's record
 * to the server, and the actor is set up later, in onPeerInfoChanged. Both constructors start the
 * session role and then subscribe; both destructors unsubscribe, free the slots they filled and
 * stop the role, in that order.
 */
#include "Client/App/SolvaneClientGameSessionDelegates.h"

#include "Client/App/RoleStartup.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/PlayerNames.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Helpers/ActorSetup.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivBase/Codec/Uuid.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnOne.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

#include <string>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

constexpr uint8_t kLeaveNoActor = 1;

// Leaves the menu pause; "gameEvent_onResumeSimulation" follows.
void resumeSimulation() { MenuPause::leave(); }

// The run's rules take the play difficulty of the player's choice.
void applyPlayDifficulty() { ProgressionStore::setStoryModeVariable(DifficultyModel::playRecord()); }

} // namespace

// Sets bit n for each further local slot n from 1 to 3. Slot 0 and numbers above 3 add nothing,
// and a repeated slot sets the same bit again: {0, 1, 3} gives 2 | 8 = 10, and {0} gives 0.
uint32_t coopSlotFlags(const std::vector<uint32_t>& localSlots)
{
    uint32_t flags = 0;
    for (uint32_t slot : localSlots)
        if (slot >= 1 && slot <= 3)
            flags |= 1u << slot;
    return flags;
}

// ---- local co-op ----------------------------------------------------------------

SolvaneClientGameSessionDelegateLocalCoop::SolvaneClientGameSessionDelegateLocalCoop(std::vector<uint32_t> localSlots)
    : mLocalSlots(std::move(localSlots)), mbCoop(mLocalSlots.size() > 1)
{
    startSession(GameRole::kHost);
    auto& bus = Kiv::Base::gGameEventBus;
    const char* label = "SessionDelegateLocalCoop";
    bus.subscribe(this, G::CActor::kEventOnPreDestroyActor, &onPreDestroyActor, 0, label,
                  "gameEvent_onPreDestroyActor");
    bus.subscribe(this, ProgressionStore::kSaveGameState, &onSaveGameState, 0, label, "gameEvent_SaveGameState");
    bus.subscribe(this, kLoadGameState, &onLoadGameState, 0, label, "gameEvent_LoadGameState");
    bus.subscribe(this, G::kEventOnSetPlayerActor, &onSetPlayerActor, 0, label, "gameEvent_onSetPlayerActor");
    bus.subscribe(this, kOnDifficultyChanged, &onDifficultyChanged, 0, label, "gameEvent_onDifficultychanged");
    // Keyboard and touch input plays for the keyboard's slot.
    const InputMap* input = InputMap::get();
    if (input && input->playerDevices().hasSlot(kKeyboardDevice))
        G::ActorHelpers::setCurrentPlayerIndex(kKeyboardDevice);
}

SolvaneClientGameSessionDelegateLocalCoop::~SolvaneClientGameSessionDelegateLocalCoop()
{
    // Subscriptions hold this object's address and go before anything is torn down, so that no
    // handler runs on a half-destroyed delegate.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    G::ActorHelpers::setCurrentPlayerIndex(G::ActorHelpers::kNoPlayerIndex);
    // The slots this session filled keep no handle into a world that may go
    // next; the host's player slot goes with local player 0.
    if (mFilledSlots & 1u)
        releaseLocalPlayerActor();
    // The mask limits the clearing to slots this delegate filled: with mFilledSlots at 5, slot 0
    // is released above and slot 2 is cleared here, while slot 1 is left as it is.
    for (uint32_t slot = 1; slot < G::ActorHelpers::kLocalPlayerSlots; ++slot)
        if (mFilledSlots & (1u << slot))
            G::ActorHelpers::setLocalPlayerActor(nullptr, slot, G::ActorHelpers::kNoPlayerIndex);
    stopSession(GameRole::kHost);
}

void SolvaneClientGameSessionDelegateLocalCoop::start(Session* session, const char* modeName, const char* extra)
{
    // The base start comes first because it records mLevelName, which createMode takes, subscribes
    // to the level-created event and publishes the load that fills the running state. Lowering
    // mbModeCreated then lets each start make a mode of its own.
    SolvaneClientGameSessionDelegate::start(session, modeName, extra);
    mbModeCreated = false;
    startConnection();
}

void SolvaneClientGameSessionDelegateLocalCoop::startConnection()
{
    // The start made the mode already: the begin the in-game flow asks for
    // after it finds the match running.
    if (mbModeCreated)
        return;
    mbModeCreated = true;
    mLocalStart.createMode(mLevelName.c_str());
}

// Runs from update at each match start. Slots that already hold an actor are left alone, so a
// later start joins just the empty ones. Failure to fill slot 0 ends the attempt; any other slot
// may stay empty.
bool SolvaneClientGameSessionDelegateLocalCoop::initialisePlayers(uint8_t& leaveReason)
{
    if (playerCount() > 0)
        resumeSimulation();
    applyPlayDifficulty();
    const uint32_t hero = LocalSessionStart::localHero();
    for (uint32_t slot : mLocalSlots) {
        // The range test comes first, so an out-of-range slot is neither looked up nor used as a
        // shift count further down.
        if (slot >= G::ActorHelpers::kLocalPlayerSlots || G::ActorHelpers::getLocalPlayerActor(slot))
            continue;
        const std::string name = slot == 0 ? SolvaneClientNetworking::getPlayerId() : localSlotPlayerName(slot);
        // A hero of 0 skips the join and counts as no actor, so an empty slot 0 then fails the
        // whole start.
        G::CActor* actor = hero ? LocalSessionStart::joinLocalPlayer(hero, slot, Kiv::Base::WString(name.c_str()))
                                : nullptr;
        if (!actor) {
            if (slot == 0) {
                leaveReason = kLeaveNoActor;
                return false;
            }
            continue;
        }
        mFilledSlots |= 1u << slot;
        setUpPlayerActor(actor, slot);
    }
    // Reached once every slot has been tried. The flush precedes the event so that anything the
    // joins left queued is dealt with before subscribers take the actors as ready.
    G::ActionQueue::flush();
    Kiv::Base::gGameEventBus.publish(kOnAllActorsReady);
    return true;
}

void SolvaneClientGameSessionDelegateLocalCoop::onSetPlayerActor(void* self, G::CActor* actor)
{
    if (!actor)
        return;
    auto* delegate = static_cast<SolvaneClientGameSessionDelegateLocalCoop*>(self);
    // An actor without a valid local slot is taken as the player of slot 0, which makes it the
    // camera's target and the announced host player.
    uint8_t slot = G::ActorHelpers::getLocalSlotOfActor(actor);
    if (slot >= G::ActorHelpers::kLocalPlayerSlots)
        slot = 0;
    delegate->setUpPlayerActor(actor, slot);
    // A hero spawned for a local player (the lair's hero swap) takes that
    // player's moves and abilities, as a joining one does.
    takeLocalRequests(actor);
    delegate->mFilledSlots |= 1u << slot;
    PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(kSpawnedPlayerName), LoadoutRecord(),
                                  PlayerSpawn::kLocalPlayerFlags);
    if (slot == 0)
        announceHostPlayer(actor);
    const uint64_t worldId = G::getWorldId(actor);
    Kiv::Base::gGameEventBus.publish(G::SessionEvents::kOnPlayerConnect, "", &worldId, uint8_t(1));
}

void SolvaneClientGameSessionDelegateLocalCoop::onPreDestroyActor(void*, G::CActor* actor) { ActorSetup::release(actor); }

// initialisePlayers applies the same choice at the match start; this carries a change made in
// between into the run's rules.
void SolvaneClientGameSessionDelegateLocalCoop::onDifficultyChanged(void*) { applyPlayDifficulty(); }

// ---- online -----------------------------------------------------------------------

SolvaneClientGameSessionDelegateMP::SolvaneClientGameSessionDelegateMP(OnlineMatchParams params)
    : mParams(std::move(params)), mSessionUuid(Kiv::Base::makeUuid().c_str()),
      mTeam(mParams.mTeams.empty() ? 0 : mParams.mTeams.front())
{
    startSession(GameRole::kClient);
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, kOnPlayerConnect, &onPlayerConnect, 0, "SessionDelegateMP", "gameEvent_onPlayerConnect");
    bus.subscribe(this, kOnUpdateMatchVisibility, &onUpdateMatchVisibility, 0, "SessionDelegateMP",
                  "gameEvent_onUpdateMatchVisibility");
    bus.subscribe(this, G::SessionEvents::kOnPeerInfoChanged, &onPeerInfoChanged, 0, "SessionDelegateMP",
                  "onPeerInfoChanged");
    bus.subscribe(this, ProgressionStore::kSaveGameState, &onSaveGameState, 0, "SessionDelegateMP",
                  "gameEvent_SaveGameState");
    bus.subscribe(this, kLoadGameState, &onLoadGameState, 0, "SessionDelegateMP", "gameEvent_LoadGameState");
}

SolvaneClientGameSessionDelegateMP::~SolvaneClientGameSessionDelegateMP()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    // The next session finds slot 0 free for its own player.
    if (mbFilledFirstSlot)
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
    stopSession(GameRole::kClient);
}

void SolvaneClientGameSessionDelegateMP::start(Session* session, const char* modeName, const char* extra)
{
    SolvaneClientGameSessionDelegate::start(session, modeName, extra);
    resumeSimulation();
}

void SolvaneClientGameSessionDelegateMP::stop(Session* session)
{
    // The base stop runs before the connection is dropped. A null session counts as a final stop
    // and disconnects.
    SolvaneClientGameSessionDelegate::stop(session);
    // A mode switch stops and starts the session again on the same
    // connection.
    if (!session || !session->mbSwitchPending)
        SolvaneClientNetworking::disconnect();
}

void SolvaneClientGameSessionDelegateMP::onPeerJoined(Session* session, uint32_t peerId)
{
    SolvaneClientGameSessionDelegate::onPeerJoined(session, peerId);
    const G::PeerInfo* peer = G::PeerInfoManager::infoById(int32_t(peerId));
    // The base logs every peer, but only this machine's own peer moves the match to its pre state;
    // an unknown id is ignored.
    if (!peer || !peer->mbIsLocal)
        return;
    if (session)
        session->setMatchState(Session::kMatchStatePre);
    Kiv::Base::gGameEventBus.publish(kOnMatchStatePre);
}

void SolvaneClientGameSessionDelegateMP::startConnection()
{
    SolvaneClientNetworking::connectMatch(mParams.mHost.c_str(), mParams.mPort, mParams.mSessionName,
                                          mParams.mSessionData);
}

std::string SolvaneClientGameSessionDelegateMP::displayName() const
{
    return SessionDriver::displayName(mParams.mPlayerName);
}

// Sends a request and reports success without waiting, so the reason stays untouched and the base
// goes on to schedule readiness. The player's actor is set up when the peer info names it.
bool SolvaneClientGameSessionDelegateMP::initialisePlayers(uint8_t&)
{
    // A fresh record with the progression state, naming the hero chosen
    // for this match: the server makes the player's hero from it.
    GameStateRecord state = *GameStateRecord::instance();
    // Works on a copy, so the chosen hero goes to the server without changing the running state; 0
    // keeps the hero already in the record.
    if (mParams.mHeroId != 0)
        state.mRun.mHero = mParams.mHeroId;
    const std::string player = SolvaneClientNetworking::getPlayerId();
    // mTeam is the first listed team, or 0 for an empty list. The slot bits announce further local
    // players: {0, 2} sends 4.
    sendInitializePlayer(-1, Kiv::Base::WString(displayName().c_str()), player.c_str(), uint32_t(mTeam), nullptr,
                         mSessionUuid.c_str(), mParams.mbFlagA ? 1 : 0, mParams.mbMatchVisible ? 1 : 0, state,
                         coopSlotFlags(mParams.mLocalSlots), 0, "");
    return true;
}

// Reached from onSaveGameState when a received state isn't accepted: the local player leaves the
// match, with world id 0 if slot 0 has no actor.
void SolvaneClientGameSessionDelegateMP::refuseGameState()
{
    G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0);
    const std::string player = SolvaneClientNetworking::getPlayerId();
    G::ActionPlayerLeave(player.c_str(), local ? G::getWorldId(local) : 0, kLeaveNoAuthority).execute(true);
}

// The links stay on this client: the server takes no link from a client.
void SolvaneClientGameSessionDelegateMP::onPeerInfoChanged(void* self, G::PeerInfo* peer)
{
    // A peer whose actor is not found yet is skipped; a later change event for it runs this again.
    G::CActor* actor = peer ? G::findActorByGuid(peer->mActor) : nullptr;
    if (!actor)
        return;
    auto* delegate = static_cast<SolvaneClientGameSessionDelegateMP*>(self);
    // The two branches together cover either order of arrival. If A and B are in the world before
    // the local player, the loop links both when the local actor appears; if C comes afterwards,
    // the lower branch links it alone.
    if (peer->mbIsLocal) {
        delegate->setUpPlayerActor(actor, 0);
        delegate->mbFilledFirstSlot = true;
        // The local player learns every other player.
        for (uint32_t i = 0; i < G::PeerInfoManager::peerCount(); ++i) {
            const G::PeerInfo* other = G::PeerInfoManager::peerAt(i);
            if (!other || other->mActor == peer->mActor)
                continue;
            if (G::CActor* otherActor = G::findActorByGuid(other->mActor))
                ActionLinkPlayerActor(actor, otherActor).execute(true);
        }
        return;
    }
    G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0);
    if (local && local != actor)
        ActionLinkPlayerActor(local, actor).execute(true);
}

void SolvaneClientGameSessionDelegateMP::onPlayerConnect(void*)
{
    Kiv::Base::gGameEventBus.publish(Session::kEventOnGameSessionJoined, 0);
}

void SolvaneClientGameSessionDelegateMP::onUpdateMatchVisibility(void* self, uint8_t visible)
{
    // Kept for the next initialisePlayers, which sends the flag with the player.
    static_cast<SolvaneClientGameSessionDelegateMP*>(self)->mParams.mbMatchVisible = visible != 0;
}

} // namespace Kiv::Solvane
