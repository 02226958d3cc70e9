#pragma once
// A second process for the two-peer tests: the peer's side runs in a fresh
// copy of the test program, and the two signal each other with single bytes
// over a pair of pipes. A fresh program rather than a bare fork: earlier
// tests of the same program leave threads behind (the graphics device's
// among them), and a forked child that starts a world would wait on them
// for ever.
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

// The peer's side: what it reads from the parent, what it writes to it; its
// answer is the peer's exit code.
using LoopbackPeerRun = int (*)(int fromParent, int toParent);

// Names the peer's side, once per program, at static initialisation:
//   const bool kClientPeer = registerLoopbackPeer("host actors client", &runClient);
// The fresh program finds it by that name. False for a name already taken.
bool registerLoopbackPeer(const char* name, LoopbackPeerRun run);

// Starts the peer: the test program again, which runs `run` at its start-up,
// before any test, and exits with its answer. The argument reaches it as loopbackPeerArgument(). False, with the
// reason on the test's record, when `run` is not registered or a pipe or the
// start fails.
bool startLoopbackPeer(LoopbackPeerRun run, LoopbackPeer& peer, const std::string& argument = std::string());

// In the peer: the argument its parent passed; empty elsewhere.
const std::string& loopbackPeerArgument();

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
