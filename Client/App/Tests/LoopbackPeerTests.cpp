// The second process of the two-peer tests starts its own client world even
// when the whole client has run in this process before (its graphics device
// and the device's threads stay for the life of the process), and it gets
// the argument its parent passed.
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/App/Tests/LoopbackPeer.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using namespace Kiv::Solvane::Testing;

constexpr char kArgument[] = "peer argument";

// Exit codes of the peer.
enum PeerExit : int { kPeerOk = 0, kNoWorld = 2, kNoArgument = 3 };

// A client world, as the client side of the two-peer tests makes one.
int runPresentingPeer(int fromParent, int toParent)
{
    const bool argument = loopbackPeerArgument() == kArgument;
    int code = kPeerOk;
    {
        LifeCycleWorld world({Kiv::Testing::bodilessActor("Hero")}, {}, false);
        code = !world.ready() ? kNoWorld : !argument ? kNoArgument : kPeerOk;
    }
    writeByte(toParent);
    readByte(fromParent);
    return code;
}

[[maybe_unused]] const bool kPresentingPeer = registerLoopbackPeer("presenting peer", &runPresentingPeer);

class LoopbackPeerAfterTheGame : public GameInTheTest {};

TEST_F(LoopbackPeerAfterTheGame, APeerStartedAfterTheClientRanHereStartsItsOwnWorld)
{
    ASSERT_NE(startSuspended(), nullptr);
    Kiv::GameEntry::destroyApplication();
    LoopbackPeer peer;
    ASSERT_TRUE(startLoopbackPeer(&runPresentingPeer, peer, kArgument));
    pollfd reported{peer.mFromPeer, POLLIN, 0};
    const bool answered = ::poll(&reported, 1, 30000) > 0;
    EXPECT_TRUE(answered) << "the peer's world did not start";
    if (!answered)
        ::kill(peer.mPid, SIGKILL);
    const int status = finishLoopbackPeer(peer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kPeerOk);
}

} // namespace
