// Received bytes through the game packet table, in a world with the game's
// components, a game session and a few actors whose world ids the seeds
// name: every handler reads only its packet's fields, and the actions it
// rebuilds apply without sending. The first byte's bit 0 opens the world
// packets' gate; bit 1 makes this a server, whose peer on the connection
// plays the first actor (with its player info and a room rewards manager),
// so that the clients' reward and store requests are carried out.
#include "FuzzSupport.h"

#include "Client/App/GamePackets.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"

namespace {

using namespace Kiv::Gameplay;

void registerAll(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    Kiv::Solvane::registerSolvaneComponents(registry);
}

void sendNowhere(void*, const uint8_t*, uint32_t) {}

int32_t gConnection = -1;

// A session, a team and an actor with a capture point, made again when a
// packet took them away.
bool anyOf(uint32_t typeIndex)
{
    Component* first = nullptr;
    return enumerateComponents(&first, 1, typeIndex, false) != 0;
}

// The server's side: the connection's peer plays the first actor, which
// carries player info; a fresh rewards manager holds no earlier offers.
void resetServerScene()
{
    using Kiv::Solvane::CSolvaneRoomRewardsManager;
    Component* manager = nullptr;
    if (enumerateComponents(&manager, 1, CSolvaneRoomRewardsManager::sTypeIndex, true) != 0)
        freeComponentNow(manager);
    spawnComponent(CSolvaneRoomRewardsManager::sTypeIndex, nullptr);
    Component* actor = nullptr;
    if (enumerateComponents(&actor, 1, CActor::sTypeIndex, false) == 0)
        return;
    if (!findChildOfType(actor, Kiv::Solvane::CPlayerInfo::sTypeIndex))
        createComponent(actor, Kiv::Solvane::CPlayerInfo::sTypeIndex);
    PeerInfo* peer = PeerInfoManager::infoById(gConnection);
    if (!peer) {
        PeerInfo record;
        record.mUuid = "fuzz-peer";
        PeerInfoManager::addPeer(gConnection, record);
        peer = PeerInfoManager::infoById(gConnection);
    }
    if (peer)
        peer->mActor = getWorldId(actor);
}

void resetScene(bool server)
{
    if (Kiv::Solvane::CFlexHexManager* manager = Kiv::Solvane::FlexHex::manager())
        manager->resetVotes(); // one input's votes at a time
    if (!anyOf(CGameSession::sTypeIndex))
        spawnComponent(CGameSession::sTypeIndex, nullptr);
    if (!CTeam::findByTeam(1))
        if (auto* team = componentAs<CTeam>(spawnComponent(CTeam::sTypeIndex, nullptr)))
            team->setTeam(1);
    if (!anyOf(CActor::sTypeIndex))
        if (Component* actor = spawnComponent(CActor::sTypeIndex, nullptr))
            createComponent(actor, Kiv::Solvane::CCapturePoint::sTypeIndex);
    setServer(server);
    setClient(!server);
    if (server)
        resetServerScene();
    ActionQueue::setEnabled(true);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    initGameplayWorld(16u << 20, &registerAll, false, 1u << 16, 1u << 16);
    WorldConfig config;
    config.setDefaults();
    config.immediateActions = 1;
    startWorld(config);
    setClient(true);
    networkStart(5, -1);
    Kiv::Solvane::registerGamePackets();
    Kiv::Solvane::CFlexHexManager::create(); // the vote packets reach a manager
    gConnection = PacketRouter::instance().addConnection(&sendNowhere, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    resetScene((data[0] & 2) != 0);
    PacketRouter& router = PacketRouter::instance();
    router.setAcceptMask(data[0] & 1 ? ~0u : ~uint32_t(PacketRouter::kRoleWorld));
    size_t at = 1;
    while (at < size) {
        const uint32_t consumed = router.receive(gConnection, data + at, uint32_t(size - at));
        if (consumed == 0)
            break;
        at += consumed;
    }
    ActionQueue::flush();
    return 0;
}
