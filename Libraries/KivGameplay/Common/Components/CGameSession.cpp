#include "KivGameplay/Common/Components/CGameSession.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

uint32_t CGameSession::sTypeIndex = kNoTypeIndex;
uint32_t CGameSession::sSwitchCounter = 0;

namespace {

// The restart comes in the update in which the counter has reached this.
constexpr uint32_t kSwitchRestartCount = 3;

} // namespace

CGameSession::CGameSession() : mClockOffset(double(getWorldTime()) - Kiv::Base::wallClockSeconds())
{
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnSwitchMode, &CGameSession::onSwitchMode, 0, "CGameSession",
                                       "gameEvent_onSwitchMode");
}

CGameSession::~CGameSession()
{
    // The session's own destroy has marked its level already.
    if (CLevel* level = componentAs<CLevel>(mLevel.resolve())) {
        if (!level->isPendingDestroy())
            level->destroy(0);
        if (mpDelegate)
            mpDelegate->onLevelDestroyed(this);
    }
    mLevel.reset();
    ActionQueue::setEnabled(false);
    if (mpDelegate) {
        mpDelegate->stop(this);
        delete mpDelegate;
        mpDelegate = nullptr;
    }
    PeerInfoManager::removeAll();
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
}

CGameSession* CGameSession::findLive()
{
    if (sTypeIndex == kNoTypeIndex)
        return nullptr;
    Component* found = nullptr;
    if (enumerateComponents(&found, 1, sTypeIndex, false) == 0)
        return nullptr;
    return componentAs<CGameSession>(found);
}

void CGameSession::start(GameSessionDelegate* delegate, const char* modeName, const char* extra)
{
    mModeName = modeName ? modeName : "";
    mModeExtra = extra ? extra : "";
    PeerInfoManager::removeAll();
    ActionQueue::setEnabled(true);
    if (mpDelegate != delegate)
        delete mpDelegate;
    mpDelegate = delegate;
    if (mpDelegate)
        mpDelegate->start(this, mModeName.c_str(), mModeExtra.c_str());
}

void CGameSession::setLevel(CLevel* level)
{
    const WeakHandle given(level);
    if (level && mLevel.target() == given.target() && mLevel.serial() == given.serial()) {
        if (mLevel.resolve() && mpDelegate)
            mpDelegate->onLevelSetAgain(this);
        return;
    }
    if (CLevel* old = getLevel()) {
        old->destroy(0);
        if (mpDelegate)
            mpDelegate->onLevelDestroyed(this);
    }
    mLevel.reset();
    if (!level)
        return;
    addChild(this, level);
    mLevel.set(level);
    if (mpDelegate)
        mpDelegate->onLevelSet(this);
}

CLevel* CGameSession::getLevel()
{
    CLevel* level = componentAs<CLevel>(mLevel.resolve());
    if (level && level->isPendingDestroy())
        return nullptr;
    return level;
}

void CGameSession::onPeerJoined(uint32_t peerId)
{
    if (getLevel()) {
        if (!mpDelegate)
            return;
        mpDelegate->onPeerJoined(this, peerId);
        Kiv::Base::gGameEventBus.publish(kEventOnGameSessionJoined);
        return;
    }
    if (mPendingCount == kMaxPendingPeers) {
        KIV_LOG(Kiv::Base::kLogError, "CGameSession: peer %u dropped, already %u peers wait for the next start", peerId,
                kMaxPendingPeers);
        return;
    }
    mPendingPeers[mPendingCount++] = peerId;
}

void CGameSession::onPlayerLeft(uint32_t peerId)
{
    if (!mpDelegate)
        return;
    mpDelegate->onPlayerLeft(this, peerId);
    Kiv::Base::gGameEventBus.publish(kEventOnGameSessionLeft);
}

void CGameSession::onWorldSyncComplete()
{
    if (mpDelegate)
        mpDelegate->onWorldSyncComplete(this);
}

void CGameSession::setMatchState(uint32_t state)
{
    if (state == mMatchState)
        return;
    const uint32_t old = mMatchState;
    mMatchState = state;
    if (mpDelegate)
        mpDelegate->onMatchStateChanged(this, old, state);
}

void CGameSession::setWorldSyncTime(float worldTime)
{
    mClockOffset = double(worldTime) - Kiv::Base::wallClockSeconds();
}

void CGameSession::destroy(uint32_t flags)
{
    ActionQueue::setEnabled(false);
    Component::destroy(flags);
}

void CGameSession::onSwitchMode(void* subscriber, const char* modeName)
{
    if (ActorHelpers::hasLocalPlayerActor())
        return;
    auto* session = static_cast<CGameSession*>(subscriber);
    sSwitchCounter = 0;
    session->mModeName = modeName ? modeName : "";
    session->mbSwitchPending = 1;
    session->mbFirstStart = 0;
    if (session->mpDelegate)
        session->mpDelegate->onSwitchMode(session, session->mModeName.c_str());
}

void CGameSession::update(Component* component) { static_cast<CGameSession*>(component)->runUpdate(); }

void CGameSession::runUpdate()
{
    if (mbSwitchPending) {
        ActionQueue::setEnabled(false);
        if (CLevel* level = getLevel()) {
            const uint32_t peers = PeerInfoManager::peerCount();
            mReconnectCount = static_cast<int32_t>(peers < kMaxReconnectPeers ? peers : kMaxReconnectPeers);
            mReconnectStart = static_cast<uint64_t>(Kiv::Base::timeNow());
            KIV_LOG(Kiv::Base::kLogInfo, "[RECONNECT] Start waiting for %d players reconnection at %llu",
                    mReconnectCount, static_cast<unsigned long long>(mReconnectStart));
            for (int32_t i = 0; i < mReconnectCount; ++i) {
                const PeerInfo* peer = PeerInfoManager::peerAt(static_cast<uint32_t>(i));
                mReconnectUuids[i] = peer ? peer->mUuid : Kiv::Base::String();
            }
            level->destroy(0);
            if (mpDelegate)
                mpDelegate->onLevelDestroyed(this);
            mLevel.reset();
            if (mpDelegate)
                mpDelegate->stop(this);
            destroyChildren(0);
        } else {
            mLevel.reset();
        }
        if (sSwitchCounter >= kSwitchRestartCount) {
            mbSwitchPending = 0;
            PeerInfoManager::removeAll();
            ActionQueue::setEnabled(true);
            if (mpDelegate) {
                mpDelegate->start(this, mModeName.c_str(), mModeExtra.c_str());
                for (uint32_t i = 0; i < mPendingCount; ++i)
                    mpDelegate->onPeerJoined(this, mPendingPeers[i]);
            }
            mPendingCount = 0;
        } else {
            ++sSwitchCounter;
        }
    }
    if (mReconnectCount > 0) {
        const uint64_t now = static_cast<uint64_t>(Kiv::Base::timeNow());
        if (now >= mReconnectStart && now - mReconnectStart >= kReconnectWaitSeconds) {
            KIV_LOG(Kiv::Base::kLogInfo, "[RECONNECT] Waiting for reconnections for %llus. Carrying on without %d of them.",
                    30ull, mReconnectCount);
            mReconnectCount = 0;
        }
    }
    if (mpDelegate)
        mpDelegate->update(this);
}

} // namespace Kiv::Gameplay
