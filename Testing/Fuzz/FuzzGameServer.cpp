// The game server's reading of a client's byte stream: frames, the hello and
// every packet a client may send (the game's reward and store requests
// and the match's player set-ups, kicks and give-ups among them), through
// one connection of a running server (one end of a socket pair carries the
// input) on a server's world with the game's components.
#include "FuzzSupport.h"

#include "Client/App/GamePackets.h"
#include "Client/App/RewardRequestPackets.h"
#include "Client/App/ServerMatch.h"
#include "Common/Behaviors/Destructibles.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivGameplay/Server/GameServer.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace {

Kiv::Solvane::ServerMatch* gpMatch = nullptr;

void registerAll(Kiv::Gameplay::ComponentRegistry& registry)
{
    Kiv::Gameplay::registerGameplayComponents(registry);
    Kiv::Solvane::registerSolvaneComponents(registry);
}

Kiv::Gameplay::GameServer& server()
{
    static Kiv::Gameplay::GameServer* instance = [] {
        Kiv::Fuzz::quietLogs();
        // The server's world, so that a player's set-up reaches its hero.
        Kiv::Gameplay::initGameplayWorld(16u << 20, &registerAll, false, 1u << 16, 1u << 16);
        Kiv::Gameplay::WorldConfig config;
        config.setDefaults();
        config.immediateActions = 1;
        Kiv::Gameplay::startWorld(config);
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::ServerSettings settings;
        auto* made = new Kiv::Gameplay::GameServer(settings);
        made->setStatusSink([](void*, const char*) {}, nullptr);
        // The buff the game lets a client apply, so its checks are reached.
        made->policy().allowClientBuff(Kiv::Solvane::Destructibles::kDestroyedBuff,
                                       Kiv::Solvane::Destructibles::kEnvironmentBuff);
        // And the reward and store requests it reads itself.
        Kiv::Solvane::RewardRequestPackets::allowClientRequests(made->policy());
        // And the match's readers and its leader's requests.
        gpMatch = new Kiv::Solvane::ServerMatch(*made);
        made->start();
        Kiv::Gameplay::registerClientPackets();
        Kiv::Solvane::registerGamePackets();
        Kiv::Gameplay::PacketRouter::instance().setAcceptMask(~0u);
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    Kiv::Gameplay::GameServer& running = server();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 0;
    // The stream in pieces, as a network would hand it over.
    running.adopt(pair[0]);
    size_t offset = 0;
    while (offset < size) {
        const size_t piece = size - offset < 4096 ? size - offset : 4096;
        if (::send(pair[1], data + offset, piece, MSG_NOSIGNAL | MSG_DONTWAIT) <= 0)
            break;
        offset += piece;
        running.update(0);
    }
    running.update(0);
    gpMatch->update();
    ::close(pair[1]);
    running.update(0);
    running.update(0);
    // The player that left takes its hero with it.
    gpMatch->update();
    Kiv::Gameplay::ActionQueue::flush();
    return 0;
}
