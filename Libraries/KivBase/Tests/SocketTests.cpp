#include "KivBase/Net/Net.h"
#include "KivBase/Net/Socket.h"
#include "Testing/OpenDescriptors.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <chrono>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using Kiv::Base::Socket;
using Kiv::Testing::openDescriptorCount;
namespace Net = Kiv::Base::Net;

namespace {

// A raw loopback socket bound to a free port: the other end of every test.
class Peer {
public:
    Peer(int family, int type, int backlog = 4)
        : mFamily(family)
    {
        mDescriptor = ::socket(family, type, 0);
        sockaddr_storage address = loopback(0);
        if (mDescriptor == -1 || ::bind(mDescriptor, reinterpret_cast<sockaddr*>(&address), length()) != 0)
            return;
        socklen_t size = sizeof(address);
        ::getsockname(mDescriptor, reinterpret_cast<sockaddr*>(&address), &size);
        mPort = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                        : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        if (type == SOCK_STREAM)
            ::listen(mDescriptor, backlog);
    }
    ~Peer()
    {
        if (mAccepted != -1)
            ::close(mAccepted);
        if (mDescriptor != -1)
            ::close(mDescriptor);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ready() const { return mPort != 0; }
    uint16_t port() const { return mPort; }
    int descriptor() const { return mDescriptor; }

    // The connection a stream listener accepted (blocking).
    int accepted()
    {
        if (mAccepted == -1)
            mAccepted = ::accept(mDescriptor, nullptr, nullptr);
        return mAccepted;
    }
    void closeAccepted(bool reset)
    {
        if (reset) {
            linger hard{1, 0};
            ::setsockopt(mAccepted, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        }
        ::close(mAccepted);
        mAccepted = -1;
    }
    // Sends one datagram to whatever `to` is bound to.
    ssize_t sendTo(int to, const void* bytes, size_t count) const
    {
        sockaddr_storage address{};
        socklen_t size = sizeof(address);
        ::getsockname(to, reinterpret_cast<sockaddr*>(&address), &size);
        return ::sendto(mDescriptor, bytes, count, 0, reinterpret_cast<sockaddr*>(&address), size);
    }

private:
    sockaddr_storage loopback(uint16_t port) const
    {
        sockaddr_storage address{};
        if (mFamily == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            v6->sin6_addr = in6addr_loopback;
        }
        return address;
    }
    socklen_t length() const { return mFamily == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6); }

    int mFamily;
    int mDescriptor = -1;
    int mAccepted = -1;
    uint16_t mPort = 0;
};

// A loopback port with nobody listening: bound once, then released.
uint16_t closedPort()
{
    Peer probe(AF_INET, SOCK_STREAM);
    return probe.port();
}

// Opens the socket and connects it to a ready loopback peer.
::testing::AssertionResult connectTo(Socket& socket, const Peer& peer)
{
    if (!peer.ready())
        return ::testing::AssertionFailure() << "the peer has no port";
    socket.open();
    if (!socket.connect("127.0.0.1", peer.port()))
        return ::testing::AssertionFailure() << "no connection to port " << peer.port();
    return ::testing::AssertionSuccess();
}

bool isNonBlocking(int descriptor)
{
    return (::fcntl(descriptor, F_GETFL) & O_NONBLOCK) != 0;
}

int intOption(int descriptor, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof(value);
    ::getsockopt(descriptor, level, name, &value, &size);
    return value;
}

timeval receiveTimeout(int descriptor)
{
    timeval timeout{-1, -1};
    socklen_t size = sizeof(timeout);
    ::getsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, &size);
    return timeout;
}

struct ConnectCase {
    const char* name;
    const char* host;
    int family;
    uint32_t seconds;
    bool nonBlocking;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ConnectCase& c, std::ostream* out) { *out << c.name; }

class SocketConnect : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(SocketConnect, ConnectsAndKeepsBlockingMode)
{
    const ConnectCase& c = GetParam();
    Peer peer(c.family, SOCK_STREAM);
    ASSERT_TRUE(peer.ready());

    Socket socket;
    EXPECT_FALSE(socket.isConnected());
    ASSERT_TRUE(socket.open());
    socket.setNonBlocking(c.nonBlocking);
    ASSERT_TRUE(socket.connect(c.host, peer.port(), c.seconds, 0));
    ASSERT_NE(socket.descriptor(), -1);
    EXPECT_TRUE(socket.isConnected());
    EXPECT_EQ(isNonBlocking(socket.descriptor()), c.nonBlocking);

    const int other = peer.accepted();
    ASSERT_NE(other, -1);
    if (c.nonBlocking) {
        // A non-blocking connect without a time-out may still be under way.
        pollfd entry{socket.descriptor(), POLLOUT, 0};
        ASSERT_EQ(::poll(&entry, 1, 5000), 1);
    }
    EXPECT_FALSE(socket.hasError());
    const Socket::IoResult sent = socket.send("ping", 4);
    EXPECT_EQ(sent.mStatus, Socket::kIoDone);
    EXPECT_EQ(sent.mCount, 4u);
    char bytes[8] = {};
    ASSERT_EQ(::recv(other, bytes, 4, MSG_WAITALL), 4);
    EXPECT_STREQ(bytes, "ping");
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, SocketConnect,
    ::testing::Values(ConnectCase{"V4Blocking", "127.0.0.1", AF_INET, 0, false},
                      ConnectCase{"V4BlockingTimeout", "127.0.0.1", AF_INET, 2, false},
                      ConnectCase{"V4NonBlocking", "127.0.0.1", AF_INET, 0, true},
                      ConnectCase{"V4NonBlockingTimeout", "127.0.0.1", AF_INET, 2, true},
                      ConnectCase{"V6Blocking", "::1", AF_INET6, 0, false},
                      ConnectCase{"V6BlockingTimeout", "::1", AF_INET6, 2, false}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

TEST(Socket, NewObjectHasNoDescriptorAndNoFlags)
{
    Socket socket;
    EXPECT_EQ(socket.descriptor(), -1);
    EXPECT_EQ(socket.flags(), 0u);
    EXPECT_EQ(socket.sendBufferSize(), 0);
    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(socket.flushPending(), 0);
}

TEST(Socket, CloseWithoutDescriptorAnswersMinusOneAndChangesNothing)
{
    Socket socket;
    socket.open();
    socket.setNoDelay();
    const uint32_t flags = socket.flags();
    EXPECT_EQ(socket.close(), -1);
    EXPECT_EQ(socket.descriptor(), -1);
    EXPECT_EQ(socket.flags(), flags);
}

TEST(Socket, UnresolvableHostFailsWithoutDescriptor)
{
    const int before = openDescriptorCount();
    Socket socket;
    socket.open();
    EXPECT_FALSE(socket.connect("no..such..host", 80, 0, 0));
    EXPECT_FALSE(socket.connect("no..such..host", 80, 2, 0));
    EXPECT_EQ(socket.descriptor(), -1);
    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(Socket, RefusedConnectFailsWithAndWithoutTimeout)
{
    const uint16_t port = closedPort();
    const int before = openDescriptorCount();
    Socket socket;
    socket.open();
    EXPECT_FALSE(socket.connect("127.0.0.1", port, 0, 0));
    EXPECT_EQ(socket.descriptor(), -1);
    EXPECT_FALSE(socket.connect("127.0.0.1", port, 2, 0));
    EXPECT_EQ(socket.descriptor(), -1);
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(Socket, ConnectTimesOutWhenNobodyAnswers)
{
    // A listener whose accept queue is full drops further handshakes, so the
    // next connect hears nothing back.
    Peer peer(AF_INET, SOCK_STREAM, 0);
    ASSERT_TRUE(peer.ready());
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(peer.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    const int before = openDescriptorCount();
    Socket socket;
    socket.open();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket.connect("127.0.0.1", peer.port(), 0, 200000));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    EXPECT_EQ(socket.descriptor(), -1);
    EXPECT_EQ(openDescriptorCount(), before);
    ::close(filler);
}

TEST(Socket, RememberedOptionsReachEveryNewDescriptor)
{
    Peer peer(AF_INET, SOCK_STREAM);
    ASSERT_TRUE(peer.ready());
    Socket socket;
    socket.open();
    EXPECT_TRUE(socket.setReuseAddress());
    EXPECT_TRUE(socket.setNoDelay());
    EXPECT_TRUE(socket.setSendBufferSize(65536));
    EXPECT_TRUE(socket.setReceiveTimeout(3, 0));
    EXPECT_EQ(socket.flags(), uint32_t(Socket::kFlagOpened | Socket::kFlagReuseAddress |
                                       Socket::kFlagSendBufferSize | Socket::kFlagNoDelay |
                                       Socket::kFlagReceiveTimeout));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(socket.connect("127.0.0.1", peer.port(), 1, 0));
        const int d = socket.descriptor();
        EXPECT_EQ(intOption(d, SOL_SOCKET, SO_REUSEADDR), 1);
        EXPECT_EQ(intOption(d, IPPROTO_TCP, TCP_NODELAY), 1);
        EXPECT_EQ(intOption(d, SOL_SOCKET, SO_SNDBUF), 2 * 65536); // Linux reports double
        const timeval timeout = receiveTimeout(d);
        EXPECT_EQ(timeout.tv_sec, 3);
        EXPECT_EQ(timeout.tv_usec, 0);
        EXPECT_FALSE(isNonBlocking(d));
        EXPECT_EQ(socket.close(), 0);
        EXPECT_EQ(socket.descriptor(), -1);
        peer.closeAccepted(false);
        peer.accepted();
    }
}

TEST(Socket, OptionSettersReachTheLiveDescriptor)
{
    Peer peer(AF_INET, SOCK_STREAM);
    Socket socket;
    ASSERT_TRUE(connectTo(socket, peer));
    const int d = socket.descriptor();

    EXPECT_TRUE(socket.setNonBlocking(true));
    EXPECT_TRUE(isNonBlocking(d));
    EXPECT_TRUE(socket.setNonBlocking(false));
    EXPECT_FALSE(isNonBlocking(d));
    EXPECT_EQ(socket.flags() & Socket::kFlagNonBlocking, 0u);

    EXPECT_TRUE(socket.setReceiveTimeout(3, 0));
    EXPECT_EQ(receiveTimeout(d).tv_sec, 3);
    EXPECT_TRUE(socket.setReceiveTimeout(0, 0));
    EXPECT_EQ(socket.flags() & Socket::kFlagReceiveTimeout, 0u);
    EXPECT_EQ(receiveTimeout(d).tv_sec, 0);
    EXPECT_EQ(receiveTimeout(d).tv_usec, 0);

    EXPECT_TRUE(socket.setNoDelay());
    EXPECT_EQ(intOption(d, IPPROTO_TCP, TCP_NODELAY), 1);
    EXPECT_TRUE(socket.setReuseAddress());
    EXPECT_EQ(intOption(d, SOL_SOCKET, SO_REUSEADDR), 1);

    EXPECT_TRUE(socket.setSendBufferSize(32768));
    EXPECT_EQ(socket.sendBufferSize(), 32768);
    // Far above the system's limit: the kept size becomes what it granted.
    EXPECT_FALSE(socket.setSendBufferSize(1 << 30));
    EXPECT_GT(socket.sendBufferSize(), 0);
    EXPECT_LT(socket.sendBufferSize(), 1 << 30);
}

TEST(Socket, OptionSettersReportRefusalOnTheLiveDescriptor)
{
    Peer peer(AF_INET, SOCK_STREAM);
    Socket socket;
    ASSERT_TRUE(connectTo(socket, peer));
    // Microseconds of a second or more are refused by the system.
    EXPECT_FALSE(socket.setReceiveTimeout(0, 2000000));
}

TEST(Socket, OptionsWithoutDescriptorAreOnlyKept)
{
    Socket socket;
    EXPECT_TRUE(socket.setNonBlocking(true));
    EXPECT_TRUE(socket.setSendBufferSize(1 << 30));
    EXPECT_EQ(socket.sendBufferSize(), 1 << 30);
    EXPECT_TRUE(socket.setReceiveTimeout(0, 5));
    socket.setDatagram();
    EXPECT_EQ(socket.flags(), uint32_t(Socket::kFlagNonBlocking | Socket::kFlagSendBufferSize |
                                       Socket::kFlagReceiveTimeout | Socket::kFlagDatagram));
    EXPECT_TRUE(socket.hasError());
}

TEST(Socket, ReconnectReplacesTheEarlierDescriptor)
{
    Peer peer(AF_INET, SOCK_STREAM);
    Socket socket;
    ASSERT_TRUE(connectTo(socket, peer));
    const int before = openDescriptorCount();
    ASSERT_TRUE(socket.connect("127.0.0.1", peer.port()));
    EXPECT_EQ(openDescriptorCount(), before);
}

class SocketIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mPeer.ready());
        mSocket.open();
        ASSERT_TRUE(mSocket.connect("127.0.0.1", mPeer.port(), 2, 0));
        mOther = mPeer.accepted();
        ASSERT_NE(mOther, -1);
    }

    Peer mPeer{AF_INET, SOCK_STREAM};
    Socket mSocket;
    int mOther = -1;
};

TEST_F(SocketIo, ReceiveWithNothingToReadIsRetry)
{
    ASSERT_TRUE(mSocket.setNonBlocking(true));
    char buffer[16];
    const Socket::IoResult got = mSocket.receive(buffer, sizeof(buffer));
    EXPECT_EQ(got.mStatus, Socket::kIoRetry);
    EXPECT_EQ(got.mCount, 0u);
}

TEST_F(SocketIo, ReceiveDeliversWhatThePeerSent)
{
    ASSERT_EQ(::send(mOther, "hello", 5, 0), 5);
    char buffer[16] = {};
    const Socket::IoResult got = mSocket.receive(buffer, sizeof(buffer));
    EXPECT_EQ(got.mStatus, Socket::kIoDone);
    EXPECT_EQ(got.mCount, 5u);
    EXPECT_STREQ(buffer, "hello");
}

TEST_F(SocketIo, ReceiveAfterThePeerClosedIsClosed)
{
    mPeer.closeAccepted(false);
    char buffer[16];
    const Socket::IoResult got = mSocket.receive(buffer, sizeof(buffer));
    EXPECT_EQ(got.mStatus, Socket::kIoClosed);
    EXPECT_EQ(got.mCount, 0u);
}

TEST_F(SocketIo, ReceiveAfterThePeerResetIsClosed)
{
    mPeer.closeAccepted(true);
    char buffer[16];
    const Socket::IoResult got = mSocket.receive(buffer, sizeof(buffer));
    EXPECT_EQ(got.mStatus, Socket::kIoClosed);
}

TEST_F(SocketIo, SendToAResetPeerFailsWithoutSignal)
{
    Net::startup();
    mPeer.closeAccepted(true);
    Socket::IoResult sent{Socket::kIoDone, 0};
    for (int attempt = 0; attempt < 8 && sent.mStatus == Socket::kIoDone; ++attempt)
        sent = mSocket.send("x", 1);
    // ECONNRESET (the connection is gone) first, EPIPE (an error) after.
    EXPECT_TRUE(sent.mStatus == Socket::kIoClosed || sent.mStatus == Socket::kIoError) << sent.mStatus;
    EXPECT_EQ(sent.mCount, 0u);
    Net::shutdown();
}

TEST_F(SocketIo, CloseShutsDownAndReleasesTheDescriptor)
{
    const uint32_t flags = mSocket.flags();
    EXPECT_EQ(mSocket.close(), 0);
    EXPECT_EQ(mSocket.descriptor(), -1);
    EXPECT_EQ(mSocket.flags(), flags);
    EXPECT_FALSE(mSocket.isConnected());
    char buffer[4];
    EXPECT_EQ(::recv(mOther, buffer, sizeof(buffer), 0), 0); // the peer sees the end
    EXPECT_EQ(mSocket.close(), -1);
}

TEST(SocketIoWithoutDescriptor, SendAndReceiveAreErrors)
{
    Socket socket;
    char buffer[4] = {};
    EXPECT_EQ(socket.send(buffer, sizeof(buffer)).mStatus, Socket::kIoError);
    EXPECT_EQ(socket.receive(buffer, sizeof(buffer)).mStatus, Socket::kIoError);
}

class SocketDatagram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mPeer.ready());
        mSocket.open();
        mSocket.setDatagram();
        ASSERT_TRUE(mSocket.setReceiveTimeout(5, 0)); // bounds every receive below
        ASSERT_TRUE(mSocket.connect("127.0.0.1", mPeer.port()));
    }

    Peer mPeer{AF_INET, SOCK_DGRAM};
    Socket mSocket;
};

TEST_F(SocketDatagram, RoundTrip)
{
    const Socket::IoResult sent = mSocket.send("ping", 4);
    EXPECT_EQ(sent.mStatus, Socket::kIoDone);
    EXPECT_EQ(sent.mCount, 4u);
    char bytes[8] = {};
    ASSERT_EQ(::recv(mPeer.descriptor(), bytes, sizeof(bytes), 0), 4);
    ASSERT_EQ(mPeer.sendTo(mSocket.descriptor(), "pong", 4), 4);
    char reply[8] = {};
    const Socket::IoResult got = mSocket.receive(reply, sizeof(reply));
    EXPECT_EQ(got.mStatus, Socket::kIoDone);
    EXPECT_EQ(got.mCount, 4u);
    EXPECT_STREQ(reply, "pong");
}

TEST_F(SocketDatagram, OversizedDatagramFillsTheBuffer)
{
    struct Case {
        size_t sent;
        uint32_t bufferSize;
    };
    static std::string payload(60000, 'a');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = char('a' + i % 26);
    for (const Case c : {Case{100, 10}, Case{60000, 1}, Case{60000, 4096}}) {
        SCOPED_TRACE(c.sent);
        ASSERT_EQ(mPeer.sendTo(mSocket.descriptor(), payload.data(), c.sent), ssize_t(c.sent));
        std::string buffer(c.bufferSize + 8, '#');
        const Socket::IoResult got = mSocket.receive(buffer.data(), c.bufferSize);
        EXPECT_EQ(got.mStatus, Socket::kIoDone);
        EXPECT_EQ(got.mCount, c.bufferSize);
        EXPECT_EQ(buffer.substr(0, c.bufferSize), payload.substr(0, c.bufferSize));
        EXPECT_EQ(buffer.substr(c.bufferSize), std::string(8, '#')); // nothing written past it
    }
}

TEST(SocketDatagramRefused, ReceiveAfterPortUnreachableIsClosed)
{
    const uint16_t port = closedPort();
    Socket socket;
    socket.open();
    socket.setDatagram();
    ASSERT_TRUE(socket.setReceiveTimeout(5, 0));
    ASSERT_TRUE(socket.connect("127.0.0.1", port));
    ASSERT_EQ(socket.send("x", 1).mStatus, Socket::kIoDone);
    char buffer[4];
    EXPECT_EQ(socket.receive(buffer, sizeof(buffer)).mStatus, Socket::kIoClosed);
}

TEST(SocketSelect, DescriptorCountBeyondTheSetIsRefused)
{
    fd_set readable;
    FD_ZERO(&readable);
    errno = 0;
    EXPECT_EQ(Socket::select(FD_SETSIZE + 1, &readable, nullptr, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(Socket::selectTimeout(FD_SETSIZE + 1, &readable, nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Socket::selectTimeout(-1, &readable, nullptr, nullptr, 0, 0), -1);
}

TEST(SocketSelect, ReportsReadableDescriptors)
{
    Peer peer(AF_INET, SOCK_STREAM);
    Socket socket;
    ASSERT_TRUE(connectTo(socket, peer));
    const int d = socket.descriptor();
    ASSERT_LT(d, FD_SETSIZE);

    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(d, &readable);
    EXPECT_EQ(Socket::selectTimeout(d + 1, &readable, nullptr, nullptr, 0, 0), 0);

    ASSERT_EQ(::send(peer.accepted(), "z", 1, 0), 1);
    FD_ZERO(&readable);
    FD_SET(d, &readable);
    EXPECT_EQ(Socket::select(d + 1, &readable, nullptr, nullptr), 1);
    EXPECT_TRUE(FD_ISSET(d, &readable));
    FD_ZERO(&readable);
    FD_SET(d, &readable);
    EXPECT_EQ(Socket::selectTimeout(d + 1, &readable, nullptr, nullptr, 5, 0), 1);
}

TEST(Net, StartupIgnoresBrokenPipesAndSetsTheMark)
{
    int32_t supported = -1;
    int32_t started = -1;
    Net::shutdown();
    Net::query(&supported, &started);
    EXPECT_EQ(supported, 1);
    EXPECT_EQ(started, 0);

    Net::startup();
    EXPECT_TRUE(Net::isStarted());
    Net::query(nullptr, &started);
    EXPECT_EQ(started, 1);
    struct sigaction current{};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);

    Net::shutdown();
    EXPECT_FALSE(Net::isStarted());
    Net::query(nullptr, nullptr);
}

} // namespace
