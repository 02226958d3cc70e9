/*
 * Drives a match from the session's calls and two bus events by counting world frames. start
 * subscribes and has the saved progression loaded; the level-created handler stamps the frame, and
 * update later turns that stamp into the match start, the players' set-up and the readiness
 * notice. Derived delegates plug in through initialisePlayers and refuseGameState, and
 * setUpPlayerActor is the shared path by which their actors get a slot, a controller, links and a
 * place in mPlayers. stop clears the stamps, the two subscriptions and the clip scope, so the same
 * object can be started again.
 */
#include "Client/App/SolvaneClientGameSessionDelegate.h"

#include "Client/Components/CClientPlayerController.h"

#include "Client/App/HostHooks.h"

#include "Client/App/SolvaneClientNetworking.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeaveRequest.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/Animation/AnimationManager.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

constexpr uint8_t kCameraModeLevel = 3;
constexpr uint8_t kCameraModePlay = 2;

} // namespace

void SolvaneClientGameSessionDelegate::start(Session*, const char* modeName, const char* extra)
{
    mModeName = modeName ? modeName : "";
    // Set here from the mode name and left alone by onSwitchMode, so levelName() keeps the name
    // given to the latest start.
    mLevelName = mModeName;
    mCalls.push_back("start " + mModeName + " " + (extra ? extra : ""));
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, ActionGameModeCreate::kOnLevelCreated, &onLevelCreated, 0, "SessionDelegate",
                  "gameEvent_onLevelCreated");
    bus.subscribe(this, G::ActorLifecycle::kOnLocalPlayerActorSpawn, &onLocalPlayerActorSpawn, 0, "SessionDelegate",
                  "gameEvent_onLocalPlayerActorSpawn");
    // The game plays from the saved progression: the running game's state
    // takes the progression model's before a local start makes the mode and
    // before an online client hands its state to the server. Without it the
    // heroes came into play with an empty lifetime (no coins, no upgrades).
    if (!mbProgressionLoaded) {
        // Raised before the publish and not lowered by stop, so a restart of the same delegate
        // keeps the progress in the running state. The derived constructors have subscribed
        // onLoadGameState by now, which is how this event reaches the progression model.
        mbProgressionLoaded = true;
        bus.publish(kLoadGameState);
    }
}

void SolvaneClientGameSessionDelegate::stop(Session*)
{
    mCalls.push_back("stop");
    Kiv::Base::gGameEventBus.unsubscribe(this, ActionGameModeCreate::kOnLevelCreated);
    Kiv::Base::gGameEventBus.unsubscribe(this, G::ActorLifecycle::kOnLocalPlayerActorSpawn);
    // Clips released during the session go now.
    Kiv::Rasterizer::AnimationManager* animation = Kiv::Rasterizer::AnimationManager::getInstance();
    // Ends the scope only if onLevelSet began one, which keeps begin and end paired when a session
    // stops before a level was set.
    if (mbKeepingClips && animation)
        animation->endKeepAlive();
    mbKeepingClips = false;
    setSimulationSpeed(1.0);
    // A match started again waits for its own level.
    mbLevelCreatedFrameSet = false;
    mbReadyFrameSet = false;
}

// The match is not started from inside the creation event: the stamp makes update do it in a later
// frame.
void SolvaneClientGameSessionDelegate::onLevelCreated(void* self, const uint32_t*)
{
    auto* delegate = static_cast<SolvaneClientGameSessionDelegate*>(self);
    if (G::CCamera* camera = G::CCamera::first())
        camera->setZoomMode(kCameraModeLevel, false);
    delegate->mLevelCreatedFrame = G::getFrameNumber();
    delegate->mbLevelCreatedFrameSet = true;
}

void SolvaneClientGameSessionDelegate::onLocalPlayerActorSpawn(void* self, G::CActor* actor)
{
    auto* delegate = static_cast<SolvaneClientGameSessionDelegate*>(self);
    // Lowered at the first spawn and not raised again by stop, so later spawns return here, in a
    // restarted session too.
    if (!delegate->mbAwaitingLocalSpawn)
        return;
    delegate->mbAwaitingLocalSpawn = false;
    G::CCamera* camera = G::CCamera::first();
    if (camera && actor && camera->getFollowedActor() == actor)
        camera->followActor(actor, true);
    delegate->afterFirstLocalSpawn();
}

void SolvaneClientGameSessionDelegate::update(Session* session)
{
    ++mUpdates;
    const uint64_t frame = G::getFrameNumber();
    // With a level created in frame 100, updates in frame 100 pass by and the first one in frame
    // 101 starts the match. mReadyFrame becomes 101 + 10 = 111, and as the test below is also
    // strictly greater, readiness goes out at the first update from frame 112 on.
    if (mbLevelCreatedFrameSet && frame > mLevelCreatedFrame) {
        mbLevelCreatedFrameSet = false;
        if (session)
            session->setMatchState(Session::kMatchStateInProgress);
        Kiv::Base::gGameEventBus.publish(kOnMatchStateInProgress);
        uint8_t reason = 0;
        // The state change and its event come before this call, so subscribers hear of the match
        // in progress ahead of this start's player set-up. On false the reason travels with the
        // leave action, and the return skips the readiness and the camera change.
        if (!initialisePlayers(reason)) {
            const std::string player = SolvaneClientNetworking::getPlayerId();
            G::ActionPlayerLeave(player.c_str(), 0, reason).execute(true);
            return;
        }
        mReadyFrame = frame + kReadyDelayFrames;
        mbReadyFrameSet = true;
        if (G::CCamera* camera = G::CCamera::first())
            camera->setZoomMode(kCameraModePlay, true);
    }
    if (mbReadyFrameSet && frame > mReadyFrame) {
        mbReadyFrameSet = false;
        ActionNotifyPlayerReady(SolvaneClientNetworking::getPlayerId()).execute(false);
    }
}

void SolvaneClientGameSessionDelegate::addPlayer(G::CActor* actor)
{
    if (!actor)
        return;
    // Compares resolved actors, so a repeated set-up adds no second entry. Entries whose actor has
    // gone are not removed, and playerCount() still counts them.
    for (G::WeakHandle& player : mPlayers)
        if (player.resolve() == actor)
            return;
    mPlayers.emplace_back(actor);
}

void SolvaneClientGameSessionDelegate::onSaveGameState(void* self, GameStateRecord* state, int32_t received,
                                                       uint32_t argument)
{
    if (!state)
        return;
    traceLine("session save request received %d to-cloud %d", received != 0 ? 1 : 0, argument != 0 ? 1 : 0);
    // A locally made state is saved without asking acceptsState, since the test stops at received
    // == 0.
    if (received == 0 || ProgressionModel::acceptsState(*state)) {
        ProgressionModel::saveGameState(*state, argument != 0);
        return;
    }
    static_cast<SolvaneClientGameSessionDelegate*>(self)->refuseGameState();
}

void SolvaneClientGameSessionDelegate::onLoadGameState(void*)
{
    ProgressionModel::applyToGameState(*GameStateRecord::instance());
}

void SolvaneClientGameSessionDelegate::requestLeave()
{
    if (!SessionHelpers::isRemoteClient())
        return;
    G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0);
    const std::string player = SolvaneClientNetworking::getPlayerId();
    G::ActionPlayerLeaveRequest(player.c_str(), local ? G::getWorldId(local) : 0).post(false, false);
}

void SolvaneClientGameSessionDelegate::setUpPlayerActor(G::CActor* actor, uint32_t slot)
{
    if (!actor)
        return;
    G::ActorHelpers::setLocalPlayerActor(actor, slot, uint8_t(slot));
    // The player's input reaches the actor through its controller, with the
    // device the input map gives the slot.
    G::CClientPlayerController::attach(actor, slot);
    // A further player knows the first one.
    G::CActor* first = nullptr;
    // Looks for the earliest player that still resolves. addPlayer comes last in this method, so a
    // new actor doesn't find itself: with A in slot 0 and B then C joining, A gets no link, B is
    // linked to A, and C to A but not to B. The first != actor test covers setting A up again.
    for (G::WeakHandle& player : mPlayers)
        if ((first = static_cast<G::CActor*>(player.resolve())) != nullptr)
            break;
    if (first && first != actor)
        ActionLinkPlayerActor(first, actor).execute(false);
    G::CCamera* camera = G::CCamera::first();
    if (camera && slot == 0)
        camera->followActor(actor, false);
    // With a level fog the player reveals it at the actor's own range.
    if (const G::ClientFogOfWar* fog = G::ClientFogOfWar::get()) {
        // An existing reveal is reused and initialised again, so a repeated set-up doesn't stack
        // components.
        auto* reveal = G::findChild<G::CFogOfWarRep>(actor);
        if (!reveal)
            reveal = G::componentAs<G::CFogOfWarRep>(G::createComponent(actor, G::CFogOfWarRep::sTypeIndex));
        if (reveal)
            reveal->init(fog->mContext, actor, -1.0f);
    }
    G::Component::setFlags(actor, kPlayerActorFlag, true);
    addPlayer(actor);
}

void SolvaneClientGameSessionDelegate::onPeerJoined(Session*, uint32_t peerId)
{
    mCalls.push_back("onPeerJoined " + std::to_string(peerId));
}

void SolvaneClientGameSessionDelegate::onPlayerLeft(Session*, uint32_t peerId)
{
    mCalls.push_back("onPlayerLeft " + std::to_string(peerId));
}

void SolvaneClientGameSessionDelegate::onLevelSet(Session*)
{
    mCalls.push_back("onLevelSet");
    // Clips stay resident from the first level until the session stops.
    Kiv::Rasterizer::AnimationManager* animation = Kiv::Rasterizer::AnimationManager::getInstance();
    // Later levels of the same session find the flag raised and open no second scope. Without an
    // animation manager the flag stays down, so the next level tries again.
    if (!mbKeepingClips && animation) {
        animation->beginKeepAlive();
        mbKeepingClips = true;
    }
}

void SolvaneClientGameSessionDelegate::onLevelDestroyed(Session*) { mCalls.push_back("onLevelDestroyed"); }

void SolvaneClientGameSessionDelegate::onLevelSetAgain(Session*) { mCalls.push_back("onLevelSetAgain"); }

void SolvaneClientGameSessionDelegate::onSwitchMode(Session*, const char* modeName)
{
    mModeName = modeName ? modeName : "";
    mCalls.push_back("onSwitchMode " + mModeName);
}

void SolvaneClientGameSessionDelegate::onWorldSyncComplete(Session*) { mCalls.push_back("onWorldSyncComplete"); }

void SolvaneClientGameSessionDelegate::onMatchStateChanged(Session*, uint32_t oldState, uint32_t newState)
{
    char line[64];
    std::snprintf(line, sizeof(line), "onMatchStateChanged %08x %08x", oldState, newState);
    mCalls.push_back(line);
    if (newState == Session::kMatchStatePost)
        Kiv::Base::gGameEventBus.publish(kOnMatchStatePost, 0);
}

} // namespace Kiv::Solvane
