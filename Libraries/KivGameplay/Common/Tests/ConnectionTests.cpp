// The client connection against a listener on 127.0.0.1, with a socket that
// can stand in for the peer's would-blocks, failures and pending errors.
#include "KivBase/Net/Net.h"
#include "KivGameplay/Common/Networking/BufferedSocket.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "LoopbackListener.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Kiv::Base::Socket;
using Kiv::Gameplay::BufferedSocket;
using Kiv::Gameplay::ClientConnection;
using Kiv::Gameplay::ConnectionDelegate;

// One tick is a nanosecond here, so advancing the fake clock by this much is one second to the
// connection.
constexpr uint64_t kTicksPerSecond = 1000000000ull;
// Integer division gives 16,666,666 ticks, so sixty frames fall 40 ticks short of a second. Tests
// that need an exact time advance mTime directly.
constexpr uint64_t kFrameTicks = kTicksPerSecond / 60;

// Passes through to the real socket unless a status is scripted.
class FakeSocket : public BufferedSocket {
public:
    // Each call uses up one scripted status from the front, and a scripted call never reaches the
    // real socket. A scripted kIoDone claims the full count although no byte leaves, so the peer
    // can't be used to check such a send.
    IoResult write(const void* bytes, uint32_t count) override
    {
        // Recorded before the script is consulted, so attempts that would block or fail are listed
        // too.
        mWriteSizes.push_back(count);
        if (!mWriteStatuses.empty()) {
            const uint32_t status = mWriteStatuses.front();
            mWriteStatuses.pop_front();
            return IoResult{status, status == kIoDone ? count : 0u};
        }
        return BufferedSocket::write(bytes, count);
    }
    // The flag can only add an error: with it false, a real error on the socket still shows.
    bool pendingError() const override { return mbPendingError || BufferedSocket::pendingError(); }

    std::deque<uint32_t> mWriteStatuses;
    std::vector<uint32_t> mWriteSizes;
    bool mbPendingError = false;
};

// Logs callbacks by name in the order they arrive, so a test can compare the whole sequence and
// catch an extra or repeated call as well as an absent one.
class RecordingDelegate : public ConnectionDelegate {
public:
    bool onConnect(ClientConnection&) override
    {
        mEvents.push_back("connect");
        return mbAccept;
    }
    void onDisconnect(ClientConnection&) override { mEvents.push_back("disconnect"); }
    void onConnectFailure(ClientConnection&) override { mEvents.push_back("failure"); }
    void onReceive(ClientConnection& connection) override
    {
        mEvents.push_back("receive");
        uint8_t chunk[512];
        // Drains the connection in pieces of up to 512 bytes until a read reports something other
        // than kIoDone. That last status isn't logged; how the connection ended shows only through
        // later callbacks.
        for (;;) {
            const Socket::IoResult got = connection.receive(chunk, sizeof(chunk));
            if (got.mStatus != Socket::kIoDone)
                break;
            mReceived.insert(mReceived.end(), chunk, chunk + got.mCount);
        }
    }
    void onWritable(ClientConnection& connection) override
    {
        mEvents.push_back("writable");
        // An idle socket is nearly always writable, so keeping the write interest would log
        // "writable" again on later pumps and break the exact event lists.
        connection.setInterest(ClientConnection::kInterestRead);
    }
    void onException(ClientConnection& connection) override
    {
        mEvents.push_back("exception");
        // Closing from inside the callback is what puts "disconnect" right after "exception" in
        // the log.
        connection.close();
    }

    std::vector<std::string> mEvents;
    std::vector<uint8_t> mReceived;
    bool mbAccept = true;
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mListener.listening());
        auto socket = std::make_unique<FakeSocket>();
        // The connection takes ownership on the next line, so this plain pointer is taken first
        // and is valid only while mpConnection holds the socket.
        mpFake = socket.get();
        mpConnection = std::make_unique<ClientConnection>(std::move(socket));
        mpConnection->setDelegate(&mDelegate);
    }

    // Brings the connection to connected with an empty event log and no recorded writes, so that a
    // test sees only what it causes itself.
    void connectUp()
    {
        ASSERT_TRUE(mpConnection->connect("127.0.0.1", mListener.port(), 10, 0));
        // connect() returns before the outcome has been handled; the first pump delivers onConnect
        // and changes the state.
        ASSERT_TRUE(mpConnection->isConnecting());
        ASSERT_TRUE(mListener.accept());
        pumpFrame();
        ASSERT_TRUE(mpConnection->isConnected());
        ASSERT_EQ(mDelegate.mEvents, (std::vector<std::string>{"connect", "writable"}));
        mDelegate.mEvents.clear();
        mpFake->mWriteSizes.clear();
    }

    // The clock has to move before the pump, because the pump is given only waits and learns the
    // elapsed time, which runs the close timer, from the clock.
    void pumpFrame()
    {
        mTime.advance(kFrameTicks);
        mpConnection->pump(0.0f, 0.0f);
    }

    Kiv::Testing::ScopedTimebase mTime{1, 1};
    Kiv::Testing::LoopbackListener mListener;
    RecordingDelegate mDelegate;
    FakeSocket* mpFake = nullptr;
    // Declared last and so destroyed first, while the delegate, the listener and the fake clock it
    // uses still exist.
    std::unique_ptr<ClientConnection> mpConnection;
};

// Pins the boundary of the buffered path: 1,399 bytes stay in the buffer with no write, while
// 1,400 go out in a single write and leave the buffer empty.
TEST_F(ConnectionTest, SmallSendsAreBufferedAndFullSegmentsGoStraightOut)
{
    connectUp();
    struct Case {
        uint32_t length;
        uint32_t fill;
        std::vector<uint32_t> writes;
    };
    for (const Case& c : {Case{1399, 1399, {}}, Case{1400, 0, {1400}}}) {
        SCOPED_TRACE(c.length);
        // The flush that ends the first case records a write of its own, which would otherwise
        // show up in the second.
        mpFake->mWriteSizes.clear();
        const std::vector<uint8_t> bytes(c.length, 0x5A);
        const Socket::IoResult sent = mpConnection->send(bytes.data(), c.length);
        EXPECT_EQ(sent.mStatus, Socket::kIoDone);
        EXPECT_EQ(sent.mCount, c.length);
        EXPECT_EQ(mpFake->fill(), c.fill);
        EXPECT_EQ(mpFake->mWriteSizes, c.writes);
        mpConnection->flushNow();
        EXPECT_EQ(mListener.readExactly(c.length).size(), c.length);
    }
    // 1,399 + 1,400: bytes that went through the buffer and bytes written directly are each
    // counted once.
    EXPECT_EQ(mpConnection->bytesSent(), 2799u);
}

// 1,000 + 500 would pass the 1,400-byte segment, so the buffered 1,000 go out alone and the 500
// start a new buffer. The second send isn't split to fill up the first segment.
TEST_F(ConnectionTest, SendThatDoesNotFitFlushesFirst)
{
    connectUp();
    const std::vector<uint8_t> first(1000, 1);
    const std::vector<uint8_t> second(500, 2);
    mpConnection->send(first.data(), 1000);
    EXPECT_EQ(mpFake->fill(), 1000u);
    mpConnection->send(second.data(), 500);
    EXPECT_EQ(mpFake->mWriteSizes, (std::vector<uint32_t>{1000}));
    EXPECT_EQ(mpFake->fill(), 500u);
    EXPECT_EQ(mpFake->buffered()[0], 2);
    mpConnection->flushNow();
    const std::vector<uint8_t> arrived = mListener.readExactly(1500);
    ASSERT_EQ(arrived.size(), 1500u);
    // The last byte of the first send and the first byte of the second: flushing early must not
    // reorder the stream.
    EXPECT_EQ(arrived[999], 1);
    EXPECT_EQ(arrived[1000], 2);
}

// The chunk is 4,000 divided by the number of tries without progress: 4000/1, 4000/2, 4000/3 =
// 1333, 4000/4 = 1000. The fourth would-block in a row turns into an error with nothing counted as
// sent.
TEST_F(ConnectionTest, LargeSendShrinksItsChunksOnWouldBlockAndFailsOnTheFourth)
{
    connectUp();
    mpFake->mWriteStatuses = {Socket::kIoRetry, Socket::kIoRetry, Socket::kIoRetry, Socket::kIoRetry};
    const std::vector<uint8_t> bytes(10000, 3);
    const Socket::IoResult sent = mpConnection->send(bytes.data(), 10000);
    EXPECT_EQ(sent.mStatus, Socket::kIoError);
    EXPECT_EQ(sent.mCount, 0u);
    EXPECT_EQ(mpFake->mWriteSizes, (std::vector<uint32_t>{4000, 2000, 1333, 1000}));
    // A failed send only arms the timer. The socket stays open until the next pump, so the caller
    // isn't left with a closed connection in the middle of its own send.
    EXPECT_FLOAT_EQ(mpConnection->closeTimer(), ClientConnection::kCloseAtNextPump);
    EXPECT_TRUE(mpConnection->isOpen());
    pumpFrame();
    EXPECT_FALSE(mpConnection->isOpen());
}

// Progress resets the divisor, not just the size: the second would-block falls back to 4000/2 =
// 2000, not to half of the 3,399 that were left.
TEST_F(ConnectionTest, WouldBlockThenProgressResetsTheChunk)
{
    connectUp();
    mpFake->mWriteStatuses = {Socket::kIoRetry, Socket::kIoDone, Socket::kIoRetry, Socket::kIoDone};
    const std::vector<uint8_t> bytes(5399, 4);
    const Socket::IoResult sent = mpConnection->send(bytes.data(), 5399);
    EXPECT_EQ(sent.mStatus, Socket::kIoDone);
    EXPECT_EQ(sent.mCount, 5399u);
    // 2,000 sent after one would-block, then the full chunk again (the 3,399
    // left) and 2,000 after the next would-block; the last 1,399 fit the
    // buffer.
    EXPECT_EQ(mpFake->mWriteSizes, (std::vector<uint32_t>{4000, 2000, 3399, 2000}));
    EXPECT_EQ(mpFake->fill(), 1399u);
}

TEST_F(ConnectionTest, PendingErrorAtTheFirstEventIsAConnectFailureOnly)
{
    mpFake->mbPendingError = true;
    ASSERT_TRUE(mpConnection->connect("127.0.0.1", mListener.port(), 10, 0));
    ASSERT_TRUE(mListener.accept());
    pumpFrame();
    // The second pump would expose a repeated failure, or a late connect or disconnect.
    pumpFrame();
    EXPECT_EQ(mDelegate.mEvents, (std::vector<std::string>{"failure"}));
    EXPECT_TRUE(mpConnection->isClosed());
}

TEST_F(ConnectionTest, RefusedConnectReportsFailure)
{
    uint16_t port = 0;
    {
        // Lives only in this block, so its port was valid a moment ago and is closed by the time
        // of the connect.
        Kiv::Testing::LoopbackListener gone;
        port = gone.port();
    }
    // Nothing listens on that port any more.
    const bool connected = mpConnection->connect("127.0.0.1", port, 1, 0);
    if (connected)
        GTEST_SKIP() << "the port was taken again in between";
    // No pump has run: the failure is reported from inside connect().
    EXPECT_EQ(mDelegate.mEvents, (std::vector<std::string>{"failure"}));
    EXPECT_TRUE(mpConnection->isClosed());
    EXPECT_EQ(mpConnection->descriptor(), -1);
}

TEST_F(ConnectionTest, FailedFlushClosesAtTheTimerAndTheNextSendEndsTheConnection)
{
    connectUp();
    const std::vector<uint8_t> bytes(100, 5);
    mpConnection->send(bytes.data(), 100);
    // Scripted after the send, which only filled the buffer; the flush is the call that meets the
    // error.
    mpFake->mWriteStatuses = {Socket::kIoError};
    mpConnection->flushNow();
    EXPECT_FLOAT_EQ(mpConnection->closeTimer(), ClientConnection::kCloseAtNextPump);
    pumpFrame();
    EXPECT_FALSE(mpConnection->isOpen());
    // isOpen() follows the socket and state() the connection's life cycle, so they disagree here:
    // the timer closed the socket, but the delegate hasn't been told yet.
    EXPECT_EQ(mpConnection->state(), ClientConnection::kConnected);
    EXPECT_TRUE(mDelegate.mEvents.empty());

    // The router raises the exceptional event when a send fails.
    const Socket::IoResult sent = mpConnection->send(bytes.data(), 100);
    EXPECT_EQ(sent.mStatus, Socket::kIoError);
    // The test plays the router's part. The event reaches onException, whose close() then produces
    // the disconnect.
    mpConnection->onEvent(ClientConnection::kExceptional);
    EXPECT_EQ(mDelegate.mEvents, (std::vector<std::string>{"exception", "disconnect"}));
    EXPECT_TRUE(mpConnection->isClosed());
}

TEST_F(ConnectionTest, CloseAfterRunsOnTheFakeClock)
{
    connectUp();
    mpConnection->closeAfter(2.0f);
    // 1.5 of the 2 seconds pass, leaving half a second. The next advance lands exactly on the
    // limit, which already counts as expired.
    mTime.advance(kTicksPerSecond + kTicksPerSecond / 2);
    mpConnection->pump(0.0f, 0.0f);
    EXPECT_TRUE(mpConnection->isOpen());
    mTime.advance(kTicksPerSecond / 2);
    mpConnection->pump(0.0f, 0.0f);
    EXPECT_FALSE(mpConnection->isOpen());
    // The timer's pump closes the socket first, so the event log is checked after one more pump,
    // which must leave exactly one disconnect.
    pumpFrame();
    EXPECT_EQ(mDelegate.mEvents, (std::vector<std::string>{"disconnect"}));

    // 0 closes at once.
    ClientConnection other;
    RecordingDelegate otherDelegate;
    other.setDelegate(&otherDelegate);
    ASSERT_TRUE(other.connect("127.0.0.1", mListener.port(), 10, 0));
    other.closeAfter(0.0f);
    EXPECT_FALSE(other.isOpen());
    // -1 means no close is pending; closing at once leaves no timer behind.
    EXPECT_FLOAT_EQ(other.closeTimer(), -1.0f);
}

TEST_F(ConnectionTest, NullDelegateKeepsTheCurrentOne)
{
    EXPECT_TRUE(mpConnection->setDelegate(nullptr));
    EXPECT_EQ(mpConnection->delegate(), &mDelegate);
}

TEST_F(ConnectionTest, DestroyingAConnectedConnectionCallsNoDelegate)
{
    connectUp();
    // The socket goes with the connection, so mpFake must not be used after this.
    mpConnection.reset();
    EXPECT_TRUE(mDelegate.mEvents.empty());
    // The peer sees the close.
    EXPECT_TRUE(mListener.readAvailable(500).empty());
}

TEST_F(ConnectionTest, PeerCloseReachesOnDisconnect)
{
    connectUp();
    mListener.write({1, 2, 3});
    mListener.closePeer();
    // Data and end of stream may be noticed in one frame or in several, so up to three are
    // allowed, and only the first and last events are compared.
    for (int frame = 0; frame < 3 && mpConnection->state() != ClientConnection::kClosed; ++frame)
        pumpFrame();
    ASSERT_FALSE(mDelegate.mEvents.empty());
    EXPECT_EQ(mDelegate.mEvents.front(), "receive");
    EXPECT_EQ(mDelegate.mEvents.back(), "disconnect");
    EXPECT_EQ(mDelegate.mReceived, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(mpConnection->bytesReceived(), 3u);
    EXPECT_TRUE(mpConnection->isClosed());
}

TEST_F(ConnectionTest, RefusedOnConnectCloses)
{
    mDelegate.mbAccept = false;
    ASSERT_TRUE(mpConnection->connect("127.0.0.1", mListener.port(), 10, 0));
    ASSERT_TRUE(mListener.accept());
    pumpFrame();
    // Refused after the state became connected: the close tells onDisconnect.
    EXPECT_EQ(mDelegate.mEvents, (std::vector<std::string>{"connect", "disconnect"}));
    EXPECT_TRUE(mpConnection->isClosed());
}

TEST_F(ConnectionTest, DetachForgetsTheDelegateSilently)
{
    connectUp();
    mpConnection->detach();
    EXPECT_TRUE(mpConnection->isClosed());
    EXPECT_EQ(mpConnection->delegate(), nullptr);
    // A close finished after the detach has no delegate to call and must cope with that.
    mpConnection->finishClose();
    EXPECT_TRUE(mDelegate.mEvents.empty());
    EXPECT_EQ(mpConnection->poller().activeCount(), 0u);
}

// select cannot watch descriptors past FD_SETSIZE: a socket that gets one
// fails its connect instead of being polled out of bounds.
TEST_F(ConnectionTest, DescriptorPastTheSelectLimitFailsTheConnect)
{
    rlimit limit{};
    // The 16 spare descriptors leave room for the socket itself once the range below FD_SETSIZE is
    // full.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < FD_SETSIZE + 16)
        GTEST_SKIP() << "the descriptor limit is too low to reach FD_SETSIZE";
    std::vector<int> fillers;
    // open() returns the lowest free descriptor, so this fills every gap. With an FD_SETSIZE of
    // 1024 it stops at 1023, and the next socket gets 1024 or more.
    for (;;) {
        const int descriptor = ::open("/dev/null", O_RDONLY);
        if (descriptor < 0)
            break;
        fillers.push_back(descriptor);
        if (descriptor >= FD_SETSIZE - 1)
            break;
    }
    const bool connected = mpConnection->connect("127.0.0.1", mListener.port(), 10, 0);
    // Released before the checks, so a failing expectation doesn't leave the process short of
    // descriptors.
    for (int descriptor : fillers)
        ::close(descriptor);
    EXPECT_FALSE(connected);
    EXPECT_EQ(mDelegate.mEvents, (std::vector<std::string>{"failure"}));
    EXPECT_TRUE(mpConnection->isClosed());
    EXPECT_EQ(mpConnection->descriptor(), -1);
}

// On the real clock: passes until the overall wait is spent; without an
// overall limit a positive pass wait runs one pass.
TEST(ConnectionPump, PassWaitsSplitTheOverallWait)
{
    Kiv::Testing::LoopbackListener listener;
    RecordingDelegate delegate;
    ClientConnection connection;
    connection.setDelegate(&delegate);
    ASSERT_TRUE(connection.connect("127.0.0.1", listener.port(), 10, 0));
    ASSERT_TRUE(listener.accept());
    connection.pump(0.0f, 0.0f);
    ASSERT_TRUE(connection.isConnected());

    const auto seconds = [](auto from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    auto start = std::chrono::steady_clock::now();
    // About three passes of 20 ms. The lower bound of 50 ms allows for timer rounding, and the
    // upper one is loose enough for a busy machine.
    connection.pump(0.06f, 0.02f);
    EXPECT_GE(seconds(start), 0.05);
    EXPECT_LT(seconds(start), 2.0);

    start = std::chrono::steady_clock::now();
    // A negative overall wait means no limit, so this returning at all shows that the pump stops
    // after its single pass.
    connection.pump(-1.0f, 0.02f);
    EXPECT_LT(seconds(start), 2.0);

    // Data that arrives during the wait is served within it.
    ASSERT_TRUE(listener.write({9, 8, 7}));
    connection.pump(0.2f, 0.05f);
    EXPECT_EQ(delegate.mReceived, (std::vector<uint8_t>{9, 8, 7}));
}

TEST(ConnectionSockets, InitIsRepeatable)
{
    Kiv::Gameplay::initSockets();
    Kiv::Gameplay::initSockets();
    EXPECT_TRUE(Kiv::Base::Net::isStarted());
}

} // namespace
