#include "Client/App/SolvaneClientGameSessionDelegates.h"

#include "Client/App/RoleStartup.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivBase/Codec/Uuid.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

#include <string>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

constexpr uint8_t kLeaveNoActor = 1;

// Leaves the menu pause; "gameEvent_onResumeSimulation" follows.
void resumeSimulation() { MenuPause::leave(); }

} // namespace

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
}

SolvaneClientGameSessionDelegateLocalCoop::~SolvaneClientGameSessionDelegateLocalCoop()
{
    // The slots this session filled keep no handle into a world that may go
    // next.
    for (uint32_t slot = 0; slot < G::ActorHelpers::kLocalPlayerSlots; ++slot)
        if (mFilledSlots & (1u << slot))
            G::ActorHelpers::setLocalPlayerActor(nullptr, slot, G::ActorHelpers::kNoPlayerIndex);
    stopSession(GameRole::kHost);
}

void SolvaneClientGameSessionDelegateLocalCoop::start(Session* session, const char* modeName, const char* extra)
{
    SolvaneClientGameSessionDelegate::start(session, modeName, extra);
    startConnection();
}

void SolvaneClientGameSessionDelegateLocalCoop::startConnection() { mLocalStart.createMode(mLevelName.c_str()); }

bool SolvaneClientGameSessionDelegateLocalCoop::initialisePlayers(uint8_t& leaveReason)
{
    if (playerCount() > 0)
        resumeSimulation();
    const uint32_t hero = LocalSessionStart::localHero();
    for (uint32_t slot : mLocalSlots) {
        if (slot >= G::ActorHelpers::kLocalPlayerSlots || G::ActorHelpers::getLocalPlayerActor(slot))
            continue;
        const std::string name = slot == 0 ? SolvaneClientNetworking::getPlayerId() : "Player " + std::to_string(slot + 1);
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
    G::ActionQueue::flush();
    Kiv::Base::gGameEventBus.publish(kOnAllActorsReady);
    return true;
}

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
}

SolvaneClientGameSessionDelegateMP::~SolvaneClientGameSessionDelegateMP()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    stopSession(GameRole::kClient);
}

void SolvaneClientGameSessionDelegateMP::start(Session* session, const char* modeName, const char* extra)
{
    SolvaneClientGameSessionDelegate::start(session, modeName, extra);
    resumeSimulation();
}

void SolvaneClientGameSessionDelegateMP::stop(Session* session)
{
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
    return mParams.mPlayerName.empty() ? std::string(kAnonymousName) : mParams.mPlayerName;
}

bool SolvaneClientGameSessionDelegateMP::initialisePlayers(uint8_t&)
{
    // A fresh record with the progression state.
    GameStateRecord state = *GameStateRecord::instance();
    const std::string player = SolvaneClientNetworking::getPlayerId();
    sendInitializePlayer(-1, Kiv::Base::WString(displayName().c_str()), player.c_str(), uint32_t(mTeam), nullptr,
                         mSessionUuid.c_str(), mParams.mbFlagA ? 1 : 0, mParams.mbMatchVisible ? 1 : 0, state,
                         coopSlotFlags(mParams.mLocalSlots), 0, "");
    return true;
}

void SolvaneClientGameSessionDelegateMP::onPlayerConnect(void*)
{
    Kiv::Base::gGameEventBus.publish(Session::kEventOnGameSessionJoined, 0);
}

void SolvaneClientGameSessionDelegateMP::onUpdateMatchVisibility(void* self, uint8_t visible)
{
    static_cast<SolvaneClientGameSessionDelegateMP*>(self)->mParams.mbMatchVisible = visible != 0;
}

} // namespace Kiv::Solvane
