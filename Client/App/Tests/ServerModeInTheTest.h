#pragma once
// The game's own server mode ("--server") in a test: the world's component
// table the application makes before its online mode starts (optionally
// with the build's packed definitions), a free loopback port, and a pump
// that steps the server and its protocol clients until something holds.
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "Testing/ShippedData.h"
#include "Testing/Tools/netload/ProtocolClient.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>

namespace Kiv::Solvane::Testing {

// What the application has made when its online mode starts: the world's
// component table (the data manager's start). The server mode starts the
// role and its session on it, as "--server" does. With `shippedData` the
// build's definitions are loaded into it, as the program's data core does.
struct ApplicationWorldTable {
    explicit ApplicationWorldTable(bool shippedData = false)
    {
        Kiv::Gameplay::setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
        constexpr uint32_t kDefinitionBytes = 4u << 20;
        const uint32_t definitionBytes = shippedData ? kDefinitionBytes : 1u << 16;
        // Its answer is about the world's worker queues, which this table
        // goes without.
        (void)Kiv::Gameplay::initGameplayWorld(24u << 20, &registerAllComponents, false, definitionBytes,
                                               definitionBytes);
        if (shippedData) {
            mbShippedData = true;
            mbMade = Kiv::Testing::loadShippedDefinitions(0);
        }
    }
    ~ApplicationWorldTable()
    {
        Kiv::Gameplay::resetWorld();
        SessionGlobals::instance().reset();
        Kiv::Gameplay::shutdownGameplayWorld();
        Kiv::Gameplay::setDefinitionPoolOps(nullptr);
        if (mbShippedData)
            Kiv::Testing::unmountShippedData();
    }
    ApplicationWorldTable(const ApplicationWorldTable&) = delete;
    ApplicationWorldTable& operator=(const ApplicationWorldTable&) = delete;
    // False when the packed definitions did not load.
    bool mbMade = true;
    bool mbShippedData = false;
};

// A port nothing listens on just now.
inline uint16_t freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

// Steps the server, the action queue and the clients until done answers
// true or the time runs out.
inline bool pumpUntil(const std::function<void()>& stepServer,
                      std::initializer_list<Kiv::Testing::ProtocolClient*> clients, const std::function<bool()>& done,
                      int milliseconds = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        stepServer();
        Kiv::Gameplay::ActionQueue::flush();
        for (Kiv::Testing::ProtocolClient* client : clients)
            client->poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace Kiv::Solvane::Testing
