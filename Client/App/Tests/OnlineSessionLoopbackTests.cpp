// The online session delegate's connection, across two processes over
// loopback: a second process makes the game's networking object and the
// online delegate of a match (host, port, session name and data), starts the
// connection and runs frames until told to stop, then detaches. A real game
// server in this process, set up for one session, takes the player in only
// when the delegate connected with that session's name; after the detach
// the player is gone from the server.
#include "Client/App/OnlineSessionRecord.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/App/Tests/LoopbackPeer.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Server/GameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

constexpr char kSession[] = "online-delegate-session";
constexpr char kUuid[] = "00000000-0000-4000-8000-000000000156";

// Exit codes of the client process.
enum ClientExit : int { kClientOk = 0, kNoPort = 2, kNotOnline = 3, kStillOnline = 4 };

int runClient(int fromHost, int toHost)
{
    uint16_t port = 0;
    if (::read(fromHost, &port, sizeof port) != sizeof port)
        return kNoPort;
    createOnlineSessionRecord();
    SolvaneClientNetworking* networking = SolvaneClientNetworking::create();
    SolvaneClientNetworking::setProcessUuid(kUuid);
    int code = kClientOk;
    {
        OnlineMatchParams params;
        params.mHost = "127.0.0.1";
        params.mPort = port;
        // The session name the client's match carries, from the parent.
        params.mSessionName = loopbackPeerArgument();
        params.mSessionData = "pin-156";
        SolvaneClientGameSessionDelegateMP online(params);
        online.startConnection();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!byteWaiting(fromHost) && std::chrono::steady_clock::now() < end) {
            SolvaneClientNetworking::update(1.0f / 60.0f);
            SolvaneClientNetworking::pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const bool online1 = SolvaneClientNetworking::isOnline();
        online.stop(nullptr);
        const bool closed = !SolvaneClientNetworking::isOnline() && !networking->connection().isConnected();
        code = !online1 ? kNotOnline : !closed ? kStillOnline : kClientOk;
    }
    writeByte(toHost);
    // Until the host has looked.
    char byte = 0;
    (void)!::read(fromHost, &byte, 1);
    SolvaneClientNetworking::destroy();
    destroyOnlineSessionRecord();
    return code;
}

[[maybe_unused]] const bool kClientPeer = registerLoopbackPeer("online session client", &runClient);

TEST(OnlineSessionLoopback, TheServerOfTheMatchTakesThePlayerInOnlyUnderItsSessionName)
{
    struct Case {
        const char* mpSession;
        bool mbJoins;
    } cases[] = {{kSession, true}, {"another-session", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpSession);
        LoopbackPeer client;
        ASSERT_TRUE(startLoopbackPeer(&runClient, client, c.mpSession));
        int status = -1;
        {
            ServerStatusLines lines;
            Kiv::Gameplay::ServerSettings settings;
            settings.mSession = kSession;
            Kiv::Gameplay::GameServer server(settings);
            server.setStatusSink(&ServerStatusLines::add, &lines);
            ASSERT_TRUE(serveLoopbackPeer(server, client));
            bool reported = false;
            const auto pump = [&](auto&& done, double seconds) {
                const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                while (std::chrono::steady_clock::now() < end) {
                    server.update(5);
                    reported = reported || byteWaiting(client.mFromPeer);
                    if (done())
                        return true;
                }
                return false;
            };
            const bool joined = pump([&] { return server.joinedCount() == 1; }, c.mbJoins ? 10.0 : 2.0);
            EXPECT_EQ(joined, c.mbJoins);
            // The client detaches.
            writeByte(client.mToPeer);
            EXPECT_TRUE(pump([&] { return reported; }, 5.0)) << "the client did not stop";
            EXPECT_TRUE(pump([&] { return server.joinedCount() == 0; }, 5.0)) << "the player stayed after the detach";
            status = finishLoopbackPeer(client);
            Kiv::Gameplay::PacketRouter::instance().unregisterAll();
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kClientOk);
    }
}

} // namespace
