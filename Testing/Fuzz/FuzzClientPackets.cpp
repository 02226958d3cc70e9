// Received bytes through the client's packet handlers, in a client world
// with a game session, a level and two peers: every handler reads only its
// packet's fields, and the actions it rebuilds apply without sending. Each
// input is followed by a few world frames (the session's update, a mode
// switch's teardown and restart); the scene is put back before the next.
#include "FuzzSupport.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"

namespace {

using namespace Kiv::Gameplay;

class QuietDelegate : public GameSessionDelegate {
public:
    void start(CGameSession*, const char*, const char*) override {}
    void stop(CGameSession*) override {}
    void update(CGameSession*) override {}
    void onPeerJoined(CGameSession*, uint32_t) override {}
    void onPlayerLeft(CGameSession*, uint32_t) override {}
    void onLevelSet(CGameSession*) override {}
    void onLevelDestroyed(CGameSession*) override {}
    void onLevelSetAgain(CGameSession*) override {}
    void onSwitchMode(CGameSession*, const char*) override {}
    void onWorldSyncComplete(CGameSession*) override {}
    void onMatchStateChanged(CGameSession*, uint32_t, uint32_t) override {}
};

void sendNowhere(void*, const uint8_t*, uint32_t) {}

CGameSession* gpSession = nullptr;
int32_t gConnection = -1;
uint64_t gFrame = 0;

// The session with a level, two peers and a match in progress.
void resetScene()
{
    if (!gpSession || gpSession->isPendingDestroy()) {
        gpSession = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        if (!gpSession)
            return;
        gpSession->start(new QuietDelegate, "Arena", "");
    }
    gpSession->mbSwitchPending = 0;
    ActionQueue::setEnabled(true);
    if (!gpSession->getLevel()) {
        if (CLevel* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr)))
            gpSession->setLevel(level);
    }
    gpSession->setMatchState(CGameSession::kMatchStateInProgress);
    PeerInfoManager::removeAll();
    PeerInfo peer;
    peer.mUuid = "00000000-0000-4000-8000-000000000001";
    PeerInfoManager::addPeer(1, peer);
    peer.mUuid = "00000000-0000-4000-8000-000000000002";
    peer.mbIsLocal = true;
    PeerInfoManager::addPeer(2, peer);
}

void runFrame()
{
    beginWorldFrame(16, 16, ++gFrame, 0.016f, 0.016f);
    updateWorld();
    lateUpdateWorld();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    initGameplayWorld(8u << 20, &registerGameplayComponents, false, 1u << 16, 1u << 16);
    WorldConfig config;
    config.setDefaults();
    config.immediateActions = 1;
    startWorld(config);
    setClient(true);
    registerAllClientPackets();
    gConnection = PacketRouter::instance().addConnection(&sendNowhere, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    resetScene();
    PacketRouter& router = PacketRouter::instance();
    size_t at = 0;
    while (at < size) {
        const uint32_t consumed = router.receive(gConnection, data + at, uint32_t(size - at));
        if (consumed == 0)
            break;
        at += consumed;
    }
    ActionQueue::flush();
    for (int i = 0; i < 5; ++i)
        runFrame();
    return 0;
}
