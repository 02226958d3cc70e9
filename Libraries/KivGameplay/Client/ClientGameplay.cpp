#include "KivGameplay/Client/ClientGameplay.h"

#include "KivGameplay/Client/Networking/CameraPacketReceivers.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivGameplay/Common/World/WorldSession.h"

namespace Kiv::Gameplay {

namespace {

// The client sees what the actors' visibility components allow.
bool clientCanSee(CActor* observer, CActor* target) { return CVisibility::isActorVisibleTo(target, observer); }

} // namespace

void registerAllClientPackets()
{
    registerClientPackets();
    registerCameraPacketReceivers(PacketRouter::instance());
}

ArchetypeRegistry* startClientGameplay(const WorldConfig& config)
{
    ArchetypeRegistry* registry = startWorld(config);
    if (!PacketRouter::instance().isRegistered(Packets::kPeerJoined.mId))
        registerAllClientPackets();
    setVisibilityTest(&clientCanSee);
    return registry;
}

} // namespace Kiv::Gameplay
