/*
 * Keeps one process-wide copy of each role and session flag and answers questions derived from
 * them. Each setter stores its own flag, and the host role is worked out from the server and
 * client flags at every call, so it holds only while both are set. shouldSimulateActor joins these
 * flags with the peer lookup into one answer per actor.
 */
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstddef>

#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

namespace {

uint8_t gServer = 0;
uint8_t gClient = 0;
uint8_t gRemoteAuthority = 0;
uint8_t gLocalPlayerAuthority = 0;
uint8_t gNetworkedSession = 0;

} // namespace

void WorldConfig::setDefaults()
{
    startNetworking = 1;
    peerTimeoutSeconds = 5;
    maxPeers = -1;
    immediateActions = 0;
    localPlayerAuthority = 0;
    networkedSession = 0;
}

bool isServer() { return gServer != 0; }
void setServer(bool server) { gServer = server ? 1 : 0; }
bool isClient() { return gClient != 0; }
void setClient(bool client) { gClient = client ? 1 : 0; }
bool isHost() { return gServer && gClient; }
bool isNotHost() { return !isHost(); }
bool isDedicatedServer() { return gServer && !gClient; }
bool isRemoteAuthority() { return gRemoteAuthority != 0; }
void setRemoteAuthority(bool on) { gRemoteAuthority = on ? 1 : 0; }
bool hasLocalPlayerAuthority() { return gLocalPlayerAuthority != 0; }

// Byte 0, three bytes of padding, two 32-bit fields up to byte 11 and immediateActions at 12 put
// this field at 13; a layout change that moves it stops the build.
static_assert(offsetof(WorldConfig, localPlayerAuthority) == 13);

bool getWorldOption() { return gLocalPlayerAuthority != 0; }
bool isNetworkedNonHost() { return gNetworkedSession && !isHost(); }

void setLocalPlayerAuthority(bool on) { gLocalPlayerAuthority = on ? 1 : 0; }
void setNetworkedSession(bool on) { gNetworkedSession = on ? 1 : 0; }

bool shouldSimulateActor(uint64_t actorId)
{
    if (isHost())
        return true;
    // Outside a networked session the id plays no part: a process with only the client role
    // simulates nothing.
    if (!gNetworkedSession)
        return isServer();
    if (isRemoteAuthority())
        return actorId == 0 || PeerInfoManager::findByActor(actorId) == nullptr;
    return ActorHelpers::isLocallyControlled(actorId);
}

} // namespace Kiv::Gameplay
