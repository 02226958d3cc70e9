#pragma once
// A second process for the two-peer tests: the parent forks a child that
// runs the peer's side, and the two signal each other with single bytes over
// a pair of pipes.
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Server/GameServer.h"

#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

inline bool readByte(int descriptor)
{
    char byte = 0;
    return ::read(descriptor, &byte, 1) == 1;
}

inline void writeByte(int descriptor)
{
    const char byte = 1;
    (void)!::write(descriptor, &byte, 1);
}

// Takes a byte when one is waiting; never blocks.
inline bool byteWaiting(int descriptor)
{
    pollfd ready{descriptor, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0 && readByte(descriptor);
}

struct LoopbackPeer {
    pid_t mPid = -1;
    int mToPeer = -1;   // the parent writes here
    int mFromPeer = -1; // the parent reads here
};

// Forks the peer: the child runs `run` (what it reads from the parent, what
// it writes to it) and exits with its answer, never returning. False when a
// pipe or the fork fails.
inline bool startLoopbackPeer(int (*run)(int fromParent, int toParent), LoopbackPeer& peer)
{
    int toPeer[2];
    int fromPeer[2];
    if (::pipe(toPeer) != 0)
        return false;
    if (::pipe(fromPeer) != 0) {
        ::close(toPeer[0]);
        ::close(toPeer[1]);
        return false;
    }
    peer.mPid = ::fork();
    if (peer.mPid < 0)
        return false;
    if (peer.mPid == 0) {
        ::close(toPeer[1]);
        ::close(fromPeer[0]);
        const int code = run(toPeer[0], fromPeer[1]);
        Kiv::Gameplay::PacketRouter::instance().unregisterAll();
        ::_exit(code);
    }
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    peer.mToPeer = toPeer[1];
    peer.mFromPeer = fromPeer[0];
    return true;
}

// Tells the peer to stop (a last byte, then end of input), waits for it and
// closes the pipes; its wait status.
inline int finishLoopbackPeer(LoopbackPeer& peer)
{
    int status = -1;
    writeByte(peer.mToPeer);
    ::close(peer.mToPeer);
    ::waitpid(peer.mPid, &status, 0);
    ::close(peer.mFromPeer);
    return status;
}

// The lines a game server reports, kept for the test to read.
struct ServerStatusLines {
    std::vector<std::string> mLines;
    static void add(void* self, const char* line) { static_cast<ServerStatusLines*>(self)->mLines.push_back(line); }
};

// Starts the server and hands its port to the peer; false when either
// fails.
inline bool serveLoopbackPeer(Kiv::Gameplay::GameServer& server, const LoopbackPeer& peer)
{
    if (!server.start())
        return false;
    const uint16_t port = server.port();
    return ::write(peer.mToPeer, &port, sizeof port) == ssize_t(sizeof port);
}

} // namespace Kiv::Solvane::Testing
