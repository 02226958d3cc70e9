// The game server's reading of a client's byte stream: frames, the hello and
// every packet a client may send (the game's reward and store requests
// among them), through one connection of a running server (one end of a
// socket pair carries the input).
#include "Client/App/GamePackets.h"
#include "Client/App/RewardRequestPackets.h"
#include "Common/Behaviors/Destructibles.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Server/GameServer.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace {

Kiv::Gameplay::GameServer& server()
{
    static Kiv::Gameplay::GameServer* instance = [] {
        Kiv::Gameplay::ServerSettings settings;
        auto* made = new Kiv::Gameplay::GameServer(settings);
        made->setStatusSink([](void*, const char*) {}, nullptr);
        // The buff the game lets a client apply, so its checks are reached.
        made->policy().allowClientBuff(Kiv::Solvane::Destructibles::kDestroyedBuff,
                                       Kiv::Solvane::Destructibles::kEnvironmentBuff);
        // And the reward and store requests it reads itself.
        Kiv::Solvane::RewardRequestPackets::allowClientRequests(made->policy());
        made->start();
        Kiv::Gameplay::registerClientPackets();
        Kiv::Solvane::registerGamePackets();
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
    ::close(pair[1]);
    running.update(0);
    running.update(0);
    return 0;
}
