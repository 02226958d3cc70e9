/*
 * Runs the client's side of an online match against real loopback sockets, while game time comes
 * from a clock the tests advance by hand. A connect goes through the process-wide networking
 * object, whose update and pump then drive retries, the hello, the keep-alive and the report of a
 * loss; the tests watch status lines, game events, recorded packets and the bytes on the socket.
 * Further tests feed the world-sync packets to the router's handlers and check when the gate to
 * world packets opens. The last ones check what the session delegates set up and take down again.
 * Much of this state is global, so the fixtures restore it after each test.
 */
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/App/OnlineSessionRecord.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/App/GamePackets.h"
#include "Client/App/StartWorldSyncPacket.h"
#include "Client/Models/SessionDriver.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Net/Net.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivPlatform2/SimpleHttpClient.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/TimeHooks.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cctype>
#include <memory>
#include <bit>
#include <chrono>
#include <cmath>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::PacketRouter;

// A loopback listener; the port stays free of any server once closed.
struct Listener {
    // -1 once closed. Tests read the descriptor directly when they wait for a connection.
    int mDescriptor = -1;
    uint16_t mPort = 0;
    // Port 0 lets the system pick a free port, and getsockname reads back which one it was. A port
    // given by the caller reopens one that an earlier listener had.
    explicit Listener(uint16_t port = 0)
    {
        mDescriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        // Without SO_REUSEADDR, binding a port again could fail while connections of its earlier
        // listener are still winding down.
        const int reuse = 1;
        ::setsockopt(mDescriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(mDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(mDescriptor, 4);
        ::getsockname(mDescriptor, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    // May be called early to make the server go away; the destructor then finds -1 and closes
    // nothing twice.
    void close()
    {
        if (mDescriptor >= 0)
            ::close(mDescriptor);
        mDescriptor = -1;
    }
};

// The sink takes a plain function and a pointer, so add is static and gets its object back through
// self.
struct StatusLines {
    std::vector<std::string> mLines;
    static void add(void* self, const char* line) { static_cast<StatusLines*>(self)->mLines.push_back(line); }
    // Counts the lines that begin with the prefix: rfind from position 0 can match only there.
    // "net: connect-failed" thus also counts "net: connect-failed count=1".
    size_t count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& line : mLines)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// The server's end of a connection the listener has waiting, or -1 when none
// comes within 2 s.
int acceptWithin(const Listener& listener)
{
    // The poll comes first because accept on this blocking socket would hang the test if the
    // client never connected.
    pollfd waiting{listener.mDescriptor, POLLIN, 0};
    if (::poll(&waiting, 1, 2000) != 1)
        return -1;
    // The caller owns the returned descriptor and has to close it.
    return ::accept(listener.mDescriptor, nullptr, nullptr);
}

// A port nothing listens on: a listener's, once closed.
uint16_t closedPort()
{
    // The return value is copied before the probe's destructor closes the socket, so the port is
    // already free when the caller gets it.
    Listener probe;
    return probe.mPort;
}

std::string hexOf(const uint8_t* bytes, uint32_t size)
{
    // Upper case, high digit first: 0x3A gives "3A". The search for secrets in the log makes its
    // own lower-case copy.
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint32_t i = 0; i < size; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text;
}

// The text of a fixed field of a recorded packet.
std::string fieldText(const std::vector<uint8_t>& packet, size_t offset, size_t size)
{
    // Stops at the first zero byte, at the end of the field or at the end of the packet, whichever
    // comes first. Offset 2 and size 37 read bytes 2 to 38.
    std::string text;
    for (size_t i = offset; i < offset + size && i < packet.size() && packet[i]; ++i)
        text.push_back(char(packet[i]));
    return text;
}

// The client game's networking object and session record, the socket layer
// started, a fake clock (nanosecond ticks set by hand) and the game events
// of a lost match counted.
class NetworkingTest : public ::testing::Test {
protected:
    // Goes with the 1/1 timebase of mClock, under which one tick is one nanosecond.
    static constexpr uint64_t kTicksPerSecond = 1000000000;

    void SetUp() override
    {
        // The session record is made before the networking object, because creating that object
        // clears the record's second text.
        Kiv::Gameplay::initSockets();
        createOnlineSessionRecord();
        mpNetworking = SolvaneClientNetworking::create();
        mpNetworking->setStatusSink(&StatusLines::add, &mStatus);
        Kiv::Base::gGameEventBus.subscribe(this, SolvaneClientNetworking::kEventMatchDisconnectTimeOut, &onTimeout);
        Kiv::Base::gGameEventBus.subscribe(this, SolvaneClientNetworking::kEventDisconnected, &onLost);
    }
    void TearDown() override
    {
        // The networking object goes before the record it writes to. The online flag is cleared
        // separately because destroy keeps it, the accept mask is opened because a connection
        // narrows it, and the socket layer is started again for the test that stops it.
        SolvaneClientNetworking::destroy();
        destroyOnlineSessionRecord();
        SolvaneClientNetworking::clearOnline();
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        PacketRouter::instance().setAcceptMask(~0u);
        Kiv::Gameplay::initSockets();
    }
    static void onTimeout(void* self) { ++static_cast<NetworkingTest*>(self)->mTimeouts; }
    static void onLost(void* self) { ++static_cast<NetworkingTest*>(self)->mLost; }

    // One frame of the given length on the fake clock: the client game's
    // update, then the frame's pump.
    void frame(double seconds)
    {
        // The clock moves first, so that update and pump both see the new time. Update is also
        // given the length of the frame, whereas pump has nothing but the clock to go by.
        mClock.advance(uint64_t(seconds * double(kTicksPerSecond)));
        SolvaneClientNetworking::update(float(seconds));
        SolvaneClientNetworking::pump();
    }
    // Connects to the match on the listener and runs frames until the
    // hello reaches the sink; answers the server's end of the connection.
    int connectUntilTheHello(const Listener& listener, const Kiv::Testing::RecordingPacketSink& sink)
    {
        // Answers -1 when the connect fails at once or nothing arrives at the listener, so callers
        // check for a descriptor of at least 0.
        if (!SolvaneClientNetworking::connectMatch("127.0.0.1", listener.mPort, "match-9", "pin"))
            return -1;
        const int server = acceptWithin(listener);
        // The socket needs real time, hence the sleep, but the clock moves only 1 ms a round. The
        // 200 rounds add at most 0.2 s, well short of the 2 s of a retry or a keep-alive.
        for (int i = 0; server >= 0 && i < 200 && sink.count() == 0; ++i) {
            frame(0.001);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return server;
    }
    double now() const
    {
        // Reads the same tick source that mClock replaces, so this is fake time in seconds.
        uint64_t ticks = 0;
        Kiv::Base::highResTicks(ticks);
        return double(ticks) / double(kTicksPerSecond);
    }
    // Frames of 1/16 s (exact in binary) for the seconds; the fake time of
    // every connect failure is kept.
    void run(double seconds)
    {
        // Adding 0.5 rounds to whole frames: 9.9 s is 158.4 frames, so 158 run and 9.875 s pass.
        // The 0.2 s that often follows adds 3 frames and ends at 10.0625 s, just past the 10 s
        // mark.
        for (int i = 0; i < int(seconds * 16.0 + 0.5); ++i) {
            // A failure is noticed by the status line it adds, so its time is that of the frame in
            // which it was reported.
            const size_t before = mStatus.count("net: connect-failed");
            frame(0.0625);
            if (mStatus.count("net: connect-failed") != before)
                mFailureTimes.push_back(now());
        }
    }
    // A connection to the listener, up and accepted; the server's end.
    int connectTo(const Listener& listener)
    {
        // connectMatch returns before the connection is up; frames have to run until the
        // networking object sees that it is.
        EXPECT_TRUE(SolvaneClientNetworking::connectMatch("127.0.0.1", listener.mPort, "s", ""));
        const int server = acceptWithin(listener);
        for (int i = 0; i < 200 && !mpNetworking->connection().isConnected(); ++i) {
            frame(0.001);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(mpNetworking->connection().isConnected());
        return server;
    }

    Kiv::Testing::ScopedTimebase mClock{1, 1};
    // Tests that destroy the object set this to null or to the new object. TearDown goes through
    // the static destroy and does not use it.
    SolvaneClientNetworking* mpNetworking = nullptr;
    StatusLines mStatus;
    // Filled by run() alone. The failure inside connectMatch itself happens outside it and has to
    // be added by the test.
    std::vector<double> mFailureTimes;
    int mTimeouts = 0;
    int mLost = 0;
};

TEST_F(NetworkingTest, TheObjectIsTheProcesssOneWithTheRoutersCodec)
{
    // A second create hands back the existing object and makes no new one.
    EXPECT_EQ(SolvaneClientNetworking::create(), mpNetworking);
    EXPECT_EQ(SolvaneClientNetworking::get(), mpNetworking);
    EXPECT_EQ(&PacketRouter::instance().codec(), &mpNetworking->codec());
    // -1 stands for no failure yet, and in the timer for no retry pending; the first failure
    // brings the count to 0.
    EXPECT_EQ(mpNetworking->failureCount(), -1);
    EXPECT_FLOAT_EQ(mpNetworking->retryTimer(), -1.0f);
    EXPECT_FALSE(mpNetworking->lostNotified());
    EXPECT_EQ(mpNetworking->port(), 0u);
    EXPECT_TRUE(mpNetworking->host().empty());
    // The identifier is the process's UUID, the same for a later object.
    const std::string uuid = SolvaneClientNetworking::processUuid();
    // 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(SolvaneClientNetworking::getPlayerId(), uuid);
    // Destroying the object also takes its codec away from the router, which is left with one that
    // does not encipher.
    SolvaneClientNetworking::destroy();
    EXPECT_EQ(SolvaneClientNetworking::get(), nullptr);
    EXPECT_FALSE(PacketRouter::instance().codec().isEnciphered());
    mpNetworking = SolvaneClientNetworking::create();
    EXPECT_EQ(SolvaneClientNetworking::getPlayerId(), uuid);
    // --player-uuid replaces it, and the object's identifier with it.
    SolvaneClientNetworking::setProcessUuid("0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(SolvaneClientNetworking::getPlayerId(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(SolvaneClientNetworking::processUuid(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    // The game events' keys.
    EXPECT_EQ(SolvaneClientNetworking::kEventMatchDisconnectTimeOut, 0xd4481fcdu);
    EXPECT_EQ(SolvaneClientNetworking::kEventDisconnected, 0x77730a7au);
    EXPECT_EQ(SolvaneClientNetworking::kEventSessionStart, 0x53506a50u);
}

// The client game's network update is where the simple HTTP client's
// answers arrive.
TEST_F(NetworkingTest, TheNetworkUpdatePollsTheSimpleHttpClient)
{
    Kiv::Backend::FakeBackend backend;
    backend.addPage("/page", "hello");
    ASSERT_TRUE(backend.start());
    ASSERT_TRUE(Kiv::Platform::SimpleHttpClient::create());
    Kiv::Platform::SimpleHttpRequest request;
    request.setUrl(backend.url("/page").c_str());
    int64_t code = -1;
    ASSERT_TRUE(request.send(Kiv::Platform::PlatformDelegate::forResult(
        [&code](Kiv::Platform::SimpleHttpResult& result) { code = result.mCode; })));
    // -1 marks that no answer has come. Answers are delivered from within frame(), and the wait
    // ends after 5000 rounds of 2 ms, about 10 s.
    for (int i = 0; i < 5000 && code == -1; ++i) {
        frame(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(code, 200);
    // The client is destroyed while the backend still runs and while the variable its callback
    // refers to is still in scope.
    Kiv::Platform::SimpleHttpClient::destroy();
    backend.stop();
}

TEST_F(NetworkingTest, WithoutTheObjectTheOperationsDoNothing)
{
    SolvaneClientNetworking::destroy();
    mpNetworking = nullptr;
    // "local" is the identifier given when there is no object to ask.
    EXPECT_EQ(SolvaneClientNetworking::getPlayerId(), "local");
    EXPECT_FALSE(SolvaneClientNetworking::connectMatch("127.0.0.1", 4000, "s", ""));
    EXPECT_FALSE(SolvaneClientNetworking::isOnline());
    SolvaneClientNetworking::update(1.0f);
    SolvaneClientNetworking::pump();
    SolvaneClientNetworking::destroy();
    // The flag is static and can be set without the object, so disconnect has to clear it even
    // when there is no connection to close.
    SolvaneClientNetworking::setOnline();
    SolvaneClientNetworking::disconnect();
    EXPECT_FALSE(SolvaneClientNetworking::isOnline());
}

TEST_F(NetworkingTest, TheOnlineFlagIsSetByAConnectClearedByADisconnectAndKeptByADestroy)
{
    EXPECT_FALSE(SolvaneClientNetworking::isOnline());
    // The connect fails at once, yet the flag is set: it tells that an online match was asked for,
    // not that a connection exists.
    EXPECT_FALSE(SolvaneClientNetworking::connectMatch("127.0.0.1", closedPort(), "s", ""));
    EXPECT_TRUE(SolvaneClientNetworking::isOnline());
    SolvaneClientNetworking::disconnect();
    EXPECT_FALSE(SolvaneClientNetworking::isOnline());
    SolvaneClientNetworking::connectMatch("127.0.0.1", closedPort(), "s", "");
    SolvaneClientNetworking::destroy();
    mpNetworking = nullptr;
    EXPECT_TRUE(SolvaneClientNetworking::isOnline());
    SolvaneClientNetworking::clearOnline();
    EXPECT_FALSE(SolvaneClientNetworking::isOnline());
}

TEST_F(NetworkingTest, TheRecordTakesTheSessionTextsAndSessionStartsClearTheSecond)
{
    OnlineSessionRecord* record = getOnlineSessionRecord();
    ASSERT_NE(record, nullptr);
    // Both getters lead to one object, so texts set through the record are what readers of the
    // session settings see.
    EXPECT_EQ(record, SessionSettings::get());
    SolvaneClientNetworking::connectMatch("127.0.0.1", closedPort(), "match-7", "pin-42");
    EXPECT_EQ(record->sessionText(), "match-7");
    EXPECT_EQ(record->secondText(), "pin-42");
    EXPECT_EQ(mpNetworking->sessionName(), "match-7");
    EXPECT_EQ(mpNetworking->sessionData(), "pin-42");
    // Session starts come over the client event bus; the loss and the time-out are published on
    // the game event bus.
    Kiv::Base::gClientEventBus.publish(SolvaneClientNetworking::kEventSessionStart);
    EXPECT_EQ(record->sessionText(), "match-7");
    EXPECT_TRUE(record->secondText().empty());
    // A new object clears it too.
    record->setSecondText("again");
    SolvaneClientNetworking::destroy();
    mpNetworking = SolvaneClientNetworking::create();
    EXPECT_TRUE(record->secondText().empty());
    // A destroyed object no longer listens.
    SolvaneClientNetworking::destroy();
    mpNetworking = nullptr;
    // The record outlives the networking object. If the old subscription were still there, the
    // publish below would clear this text.
    record->setSecondText("kept");
    Kiv::Base::gClientEventBus.publish(SolvaneClientNetworking::kEventSessionStart);
    EXPECT_EQ(record->secondText(), "kept");
}

// The online session's start of connection connects to the match it was
// given (host, port, session name and data), and its detach closes that
// connection.
TEST_F(NetworkingTest, TheOnlineSessionConnectsToItsOwnMatchAndItsDetachDisconnects)
{
    Listener listener;
    OnlineMatchParams params;
    params.mSessionName = "match-5";
    params.mSessionData = "pin-5";
    params.mHost = "127.0.0.1";
    params.mPort = listener.mPort;
    {
        SolvaneClientGameSessionDelegateMP online(params);
        // Making the session only stores the match. Nothing goes online before startConnection.
        EXPECT_FALSE(SolvaneClientNetworking::isOnline());
        online.startConnection();
        EXPECT_TRUE(SolvaneClientNetworking::isOnline());
        EXPECT_EQ(mpNetworking->host(), "127.0.0.1");
        EXPECT_EQ(mpNetworking->port(), listener.mPort);
        EXPECT_EQ(mpNetworking->sessionName(), "match-5");
        EXPECT_EQ(mpNetworking->sessionData(), "pin-5");
        EXPECT_EQ(getOnlineSessionRecord()->sessionText(), "match-5");
        const int server = acceptWithin(listener);
        ASSERT_GE(server, 0);
        for (int i = 0; i < 200 && !mpNetworking->connection().isConnected(); ++i) {
            frame(0.001);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(mpNetworking->connection().isConnected());
        // The session is stopped while the server's end is still open, so the closed connection
        // comes from the client's side.
        online.stop(nullptr);
        EXPECT_FALSE(SolvaneClientNetworking::isOnline());
        EXPECT_FALSE(mpNetworking->connection().isConnected());
        ::close(server);
    }
}

TEST_F(NetworkingTest, PortsOutsideSixteenBitsAreRefusedWithOneWarning)
{
    // Cut to 16 bits, 70000 would become port 4464 and 65536 would become 0. The range is checked
    // before anything is stored: host, port, session name, retry timer and delegate keep their
    // initial values, and no failure is reported or counted.
    for (uint32_t port : {0u, 65536u, 70000u, 0xFFFFFFFFu}) {
        Kiv::Testing::LogCapture log;
        EXPECT_FALSE(SolvaneClientNetworking::connectMatch("127.0.0.1", port, "s", "d")) << port;
        size_t warnings = 0;
        for (const auto& message : log.messages())
            warnings += message.level == Kiv::Base::kLogWarning ? 1 : 0;
        EXPECT_EQ(warnings, 1u) << port;
        EXPECT_FALSE(SolvaneClientNetworking::isOnline());
        EXPECT_TRUE(mpNetworking->host().empty());
        EXPECT_EQ(mpNetworking->port(), 0u);
        EXPECT_TRUE(mpNetworking->sessionName().empty());
        EXPECT_FLOAT_EQ(mpNetworking->retryTimer(), -1.0f);
        EXPECT_EQ(mpNetworking->delegate(), nullptr);
    }
    EXPECT_TRUE(mStatus.mLines.empty());
}

// Nothing listens: a retry every 2 s, and the time-out once, when the count
// that starts at -1 reaches 5 (the sixth failure in a row); then no more
// attempts.
TEST_F(NetworkingTest, SixImmediateFailuresTwoSecondsApartTimeOutOnceAndStopTheRetries)
{
    // Failures fall at 0, 2, 4, 6, 8 and 10 s and take the count from 0 to 5. The first happens
    // inside connectMatch, so its time is added by hand. 9.9 s covers five of them, and the next
    // 0.2 s brings the sixth and the time-out.
    const double start = now();
    EXPECT_FALSE(SolvaneClientNetworking::connectMatch("127.0.0.1", closedPort(), "s", ""));
    mFailureTimes.push_back(now());
    EXPECT_EQ(mpNetworking->failureCount(), 0);
    EXPECT_FLOAT_EQ(mpNetworking->retryTimer(), 2.0f);
    EXPECT_EQ(mpNetworking->delegate()->fill(), 0u);
    run(9.9);
    EXPECT_EQ(mTimeouts, 0);
    run(0.2);
    EXPECT_EQ(mTimeouts, 1);
    ASSERT_EQ(mFailureTimes.size(), 6u);
    // Two seconds are exactly 32 frames of 1/16 s, so the retries fall on frame boundaries and the
    // narrow tolerance holds.
    for (size_t i = 0; i < mFailureTimes.size(); ++i)
        EXPECT_NEAR(mFailureTimes[i] - start, 2.0 * double(i), 0.001) << i;
    EXPECT_TRUE(mpNetworking->lostNotified());
    run(30.0);
    EXPECT_EQ(mTimeouts, 1);
    EXPECT_EQ(mFailureTimes.size(), 6u);
    EXPECT_EQ(mStatus.count("net: match-disconnect-timeout"), 1u);
    // The status line numbers the failures from 1, one ahead of failureCount(), which is 0 at that
    // point.
    EXPECT_EQ(mStatus.mLines.front(), "net: connect-failed count=1");
    // The loss event is for a connection that was up; one that never came up ends with the
    // time-out alone.
    EXPECT_EQ(mLost, 0);
}

// An absent or empty host is stored as empty and fails at once.
TEST_F(NetworkingTest, AnAbsentHostFailsAtOnceAndCounts)
{
    // The cast gives both list elements the same type; a bare nullptr beside a string literal
    // would not compile here.
    for (const char* host : {static_cast<const char*>(nullptr), ""}) {
        SolvaneClientNetworking::disconnect();
        mStatus.mLines.clear();
        // Compared with the count just before the attempt, so the check does not depend on whether
        // the disconnect resets it.
        const int32_t before = mpNetworking->failureCount();
        EXPECT_FALSE(SolvaneClientNetworking::connectMatch(host, 4000, "s", ""));
        EXPECT_TRUE(mpNetworking->host().empty());
        // The port is kept even though the connect failed, unlike a port out of range, which is
        // refused before it is stored.
        EXPECT_EQ(mpNetworking->port(), 4000u);
        EXPECT_EQ(mpNetworking->failureCount(), before + 1);
        EXPECT_FLOAT_EQ(mpNetworking->retryTimer(), 2.0f);
        EXPECT_EQ(mStatus.count("net: connect-failed"), 1u);
    }
}

TEST_F(NetworkingTest, WithTheSocketLayerStoppedTheTimeOutComesAtCountThree)
{
    // With the layer stopped the limit is count 3: failures at 0, 2, 4 and 6 s give 0, 1, 2 and 3,
    // so the time-out falls between the 5 s and the 7 s mark. TearDown starts the layer again.
    Kiv::Gameplay::shutdownSockets();
    ASSERT_FALSE(Kiv::Base::Net::isStarted());
    SolvaneClientNetworking::connectMatch("127.0.0.1", closedPort(), "s", "");
    run(5.0); // three failures: count 2
    EXPECT_EQ(mpNetworking->failureCount(), 2);
    EXPECT_EQ(mTimeouts, 0);
    run(2.0);
    EXPECT_EQ(mpNetworking->failureCount(), 3);
    EXPECT_EQ(mTimeouts, 1);
    run(10.0);
    EXPECT_EQ(mpNetworking->failureCount(), 3);
    EXPECT_EQ(mTimeouts, 1);
}

TEST_F(NetworkingTest, WithTheSocketLayerStartedCountThreeIsNotTheEnd)
{
    SolvaneClientNetworking::connectMatch("127.0.0.1", closedPort(), "s", "");
    // Long enough for the same four failures as in the test above, at 0, 2, 4 and 6 s; with the
    // layer started they do not end the attempts.
    run(7.0);
    EXPECT_EQ(mpNetworking->failureCount(), 3);
    EXPECT_EQ(mTimeouts, 0);
}

TEST_F(NetworkingTest, AfterADisconnectAFailingConnectionIsNotRetried)
{
    SolvaneClientNetworking::connectMatch("127.0.0.1", closedPort(), "s", "");
    // The first failure has armed a retry for 2 s later; the disconnect takes it back, so the one
    // failure stays the only one.
    SolvaneClientNetworking::disconnect();
    EXPECT_FLOAT_EQ(mpNetworking->retryTimer(), -1.0f);
    run(20.0);
    EXPECT_EQ(mStatus.count("net: connect-failed"), 1u);
    EXPECT_EQ(mTimeouts, 0);
}

// Three failures, then a server on the port: the attempt that connects
// resets the count. After that session ended, a new series of immediate
// failures needs six again.
TEST_F(NetworkingTest, AnAttemptThatConnectsResetsTheFailureCount)
{
    // Held by pointer so that the port can be closed, left empty for three failures and then
    // opened again under the same number.
    auto listener = std::make_unique<Listener>();
    const uint16_t port = listener->mPort;
    listener.reset();
    SolvaneClientNetworking::connectMatch("127.0.0.1", port, "s", "");
    run(5.0);
    ASSERT_EQ(mpNetworking->failureCount(), 2);
    listener = std::make_unique<Listener>(port);
    ASSERT_EQ(listener->mPort, port);
    // 5 s and 1 s make 96 frames, and the attempt due at 6 s falls on the last of them. The
    // handshake may not have been noticed by then, which is why connecting is accepted as well as
    // connected.
    run(1.0);
    EXPECT_TRUE(mpNetworking->connection().isConnecting() || mpNetworking->connection().isConnected());
    // The count goes back as soon as an attempt does not fail at once, before the connection is
    // known to be up.
    EXPECT_EQ(mpNetworking->failureCount(), -1);
    const int server = acceptWithin(*listener);
    ASSERT_GE(server, 0);
    ::close(server);
    listener.reset();
    // The client learns of the closed socket only while frames run.
    for (int i = 0; i < 200 && !mpNetworking->connection().isClosed(); ++i) {
        frame(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(mLost, 1);

    SolvaneClientNetworking::connectMatch("127.0.0.1", port, "s", "");
    // Starting from -1 again, the failures at 0 to 8 s reach 4, and the one at 10 s reaches 5 and
    // times out. Had the earlier failures still counted, the time-out would have come sooner.
    run(9.9);
    EXPECT_EQ(mpNetworking->failureCount(), 4);
    EXPECT_EQ(mTimeouts, 0);
    run(0.2);
    EXPECT_EQ(mTimeouts, 1);
}

// Connected: the world gate closes and the hello leaves enciphered; the
// server going away publishes the loss once, turns the keep-alive off and
// does not retry.
TEST_F(NetworkingTest, ALostConnectionPublishesTheLossOnceAndIsNotRetried)
{
    Listener listener;
    const int server = connectTo(listener);
    ASSERT_GE(server, 0);
    // One bit is cleared, that of the world packets; packets of the other roles still pass.
    EXPECT_EQ(PacketRouter::instance().acceptMask(), ~uint32_t(0x10));
    EXPECT_EQ(mpNetworking->failureCount(), -1);
    SolvaneClientNetworking::pump();

    std::vector<uint8_t> received;
    uint8_t chunk[2048];
    // The receive does not block, so the loop waits at most 200 times 2 ms for the whole frame,
    // which may come in several pieces.
    for (int i = 0; i < 200 && received.size() < 562; ++i) {
        const ssize_t got = ::recv(server, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got > 0)
            received.insert(received.end(), chunk, chunk + got);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One frame of 562 bytes: the enciphered hello.
    ASSERT_GE(received.size(), 562u);
    // The frame starts with its length, low byte first: 0x0230 is 560, and with the two length
    // bytes that makes 562. The plain hello is 553 bytes long.
    EXPECT_EQ(received[0], 0x30);
    EXPECT_EQ(received[1], 0x02);
    const std::string bytes(received.begin(), received.end());
    // The player's identifier is part of the hello, so finding it here as text would mean the
    // packet went out unenciphered.
    EXPECT_EQ(bytes.find(SolvaneClientNetworking::processUuid()), std::string::npos);

    ::close(server);
    // With the listener closed too, a retry would fail and show up as a connect-failed line, which
    // the end of the test rules out.
    listener.close();
    for (int i = 0; i < 200 && !mpNetworking->connection().isClosed(); ++i) {
        frame(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(mLost, 1);
    EXPECT_EQ(mStatus.count("net: disconnected"), 1u);
    EXPECT_LT(mpNetworking->retryTimer(), 0.0f);
    // The keep-alive is off: nothing goes out any more.
    Kiv::Testing::RecordingPacketSink sink;
    // Ten seconds would hold several keep-alives, one every 2 s, if they were still running.
    run(10.0);
    EXPECT_EQ(sink.count(), 0u);
    EXPECT_EQ(mStatus.count("net: connect-failed"), 0u);
    EXPECT_EQ(mLost, 1);
    EXPECT_EQ(mTimeouts, 0);
}

// A failed write or flush has the close timer shut the socket while the
// connection still counts as up; a disconnect before the next send noticed
// still reports the loss and leaves no route to the dead connection behind.
TEST_F(NetworkingTest, ADisconnectAfterTheCloseTimerShutTheSocketReportsTheLoss)
{
    Listener listener;
    const int server = connectTo(listener);
    ASSERT_GE(server, 0);
    // Taken while the connection is up, to show further down that exactly one route goes away.
    const uint32_t routes = PacketRouter::instance().connectionCount();
    ASSERT_NE(mpNetworking->delegate()->connectionId(), -1);

    // What the close timer does when it runs out.
    mpNetworking->connection().closeAfter(0.0f);
    // isConnected() looks at more than the state: with the socket shut it is already false while
    // the state still reads connected. A disconnect that relied on isConnected() would skip the
    // report of the loss.
    ASSERT_FALSE(mpNetworking->connection().isConnected());
    ASSERT_EQ(mpNetworking->connection().state(), Kiv::Gameplay::ClientConnection::kConnected);

    SolvaneClientNetworking::disconnect();
    EXPECT_EQ(mpNetworking->connection().state(), Kiv::Gameplay::ClientConnection::kClosed);
    EXPECT_EQ(mLost, 1);
    EXPECT_EQ(mStatus.count("net: disconnected"), 1u);
    EXPECT_EQ(mpNetworking->delegate()->connectionId(), -1);
    EXPECT_EQ(PacketRouter::instance().connectionCount(), routes - 1);
    ::close(server);
}

TEST_F(NetworkingTest, TheKeepAliveGoesOutEveryTwoSecondsWithTheSecondsSinceConnect)
{
    Listener listener;
    const int server = connectTo(listener);
    ASSERT_GE(server, 0);
    Kiv::Testing::RecordingPacketSink sink;
    // Pumped every millisecond for 5 s.
    for (int ms = 0; ms < 5000; ++ms) {
        // Only the clock and pump run here, without update: the keep-alive is timed by the clock.
        // In 5 s two fall due, at 2 and 4 s.
        mClock.advance(kTicksPerSecond / 1000);
        SolvaneClientNetworking::pump();
    }
    const auto packets = sink.packets();
    ASSERT_EQ(packets.size(), 2u);
    const float expected[] = {2.0f, 4.0f};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(packets[i].name, "PktNetworkPing");
        // -1 is the peer of packets the client sends to its server.
        EXPECT_EQ(packets[i].peer, -1);
        // Two bytes of packet id, then the seconds since the connect as a four-byte float.
        ASSERT_EQ(packets[i].bytes.size(), 6u);
        EXPECT_EQ(Kiv::Base::readU16(packets[i].bytes.data()), 97);
        const float stamp = std::bit_cast<float>(Kiv::Base::readU32(packets[i].bytes.data() + 2));
        EXPECT_NEAR(stamp, expected[i], 0.002f) << i;
    }
    ::close(server);
}

TEST_F(NetworkingTest, TheHelloCarriesItsValuesInOrderAndNoLogLineHoldsTheSecrets)
{
    // Capturing starts before the connect, so the lines written while key and signature are
    // derived are searched as well.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    Kiv::Testing::RecordingPacketSink sink;
    Listener listener;
    const int server = connectUntilTheHello(listener, sink);
    ASSERT_GE(server, 0);
    ASSERT_TRUE(mpNetworking->connection().isConnected());
    EXPECT_EQ(PacketRouter::instance().acceptMask(), ~uint32_t(0x10));
    // The sink holds the packet as it was before enciphering, so its fields can be read here.
    const auto packets = sink.packets();
    ASSERT_GE(packets.size(), 1u);
    const std::vector<uint8_t>& hello = packets[0].bytes;
    EXPECT_EQ(packets[0].name, "PktHello");
    // The id takes 2 bytes, the player identifier 37, then come four texts of 128 and a port of 2:
    // the fields start at 0, 2, 39, 167, 295, 423 and 551, and the end is at 553.
    ASSERT_EQ(hello.size(), 553u);
    EXPECT_EQ(Kiv::Base::readU16(hello.data()), 0);
    // Nobody is signed in: the process UUID, which the object keeps.
    EXPECT_EQ(fieldText(hello, 2, 37), SolvaneClientNetworking::processUuid());
    EXPECT_EQ(SolvaneClientNetworking::getPlayerId(), SolvaneClientNetworking::processUuid());
    // The name field is empty.
    EXPECT_TRUE(std::all_of(hello.begin() + 39, hello.begin() + 167, [](uint8_t b) { return b == 0; }));
    // Derived here from the same session name the connect was given, so both sides of the
    // comparison depend on "match-9".
    const Kiv::Gameplay::SecretBytes signature =
        Kiv::Gameplay::deriveHelloSignature(Kiv::Gameplay::builtInNetworkSecrets(), "match-9");
    EXPECT_EQ(fieldText(hello, 167, 128), std::string(signature.text()));
    EXPECT_EQ(fieldText(hello, 295, 128), "1");
    EXPECT_EQ(fieldText(hello, 423, 128), "127.0.0.1");
    EXPECT_EQ(Kiv::Base::readU16(hello.data() + 551), listener.mPort);
    // The hello rewrote the record's texts.
    EXPECT_EQ(getOnlineSessionRecord()->sessionText(), "match-9");
    EXPECT_EQ(getOnlineSessionRecord()->secondText(), "pin");

    const Kiv::Gameplay::NetworkSecrets secrets = Kiv::Gameplay::builtInNetworkSecrets();
    const Kiv::Gameplay::SecretBytes key = Kiv::Gameplay::deriveSessionKey(secrets, "match-9");
    const std::string secretTexts[] = {
        std::string(signature.text()), std::string(key.text()),
        hexOf(secrets.mKeyConstant.data(), secrets.mKeyConstant.size()),
        hexOf(secrets.mSignatureConstant.data(), secrets.mSignatureConstant.size()),
        hexOf(secrets.mKeySuffix.data(), secrets.mKeySuffix.size())};
    // An empty log would pass the searches below without proving anything. In the same way each
    // secret must not be empty, since an empty text is found in every line.
    ASSERT_GT(log.count(), 0u);
    for (const std::string& secret : secretTexts) {
        ASSERT_FALSE(secret.empty());
        EXPECT_FALSE(log.contains(secret));
        // A log line could print the bytes in either case, so both spellings are searched.
        std::string lower = secret;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
        EXPECT_FALSE(log.contains(lower));
    }
    ::close(server);
}

// A signed-in player presents the session driver's identifier, not the
// process UUID.
TEST_F(NetworkingTest, TheHelloCarriesTheSignedInPlayer)
{
    // The driver has to exist with its identifier before the connect, as the hello is built while
    // the connection comes up.
    SessionDriver::create();
    SessionDriver::get()->setPlayerId("P-4711");
    Kiv::Testing::RecordingPacketSink sink;
    Listener listener;
    const int server = connectUntilTheHello(listener, sink);
    ASSERT_GE(server, 0);
    const auto packets = sink.packets();
    ASSERT_GE(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktHello");
    EXPECT_EQ(fieldText(packets[0].bytes, 2, 37), "P-4711");
    EXPECT_EQ(SolvaneClientNetworking::getPlayerId(), "P-4711");
    SessionDriver::destroy();
    ::close(server);
}

// The hello gives the name the player was given, whole when it fits the
// field's 127 bytes, else cut before the character that would not fit.
TEST_F(NetworkingTest, TheHelloCarriesThePlayerName)
{
    const std::string wide = "\xc3\xab"; // one character, two bytes
    struct Case {
        const char* what;
        std::string name;
        std::string sent;
    };
    // The field's last byte is kept for the closing zero, which leaves 127. 126 letters and the
    // two-byte character make 128, so the whole character is dropped and 126 bytes are sent; with
    // 125 letters it fits exactly.
    const Case cases[] = {
        {"a name", "Ana", "Ana"},
        {"a name with a quote and two bytes", "Zo\xc3\xab \"x\"", "Zo\xc3\xab \"x\""},
        {"the longest that fits", std::string(127, 'w'), std::string(127, 'w')},
        {"one byte more", std::string(128, 'w'), std::string(127, 'w')},
        {"a character across the end", std::string(126, 'w') + wide, std::string(126, 'w')},
        {"a character at the end", std::string(125, 'w') + wide, std::string(125, 'w') + wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is set before the connect, and each case makes a connection of its own to get a
        // new hello.
        SolvaneClientNetworking::setPlayerName(c.name);
        Kiv::Testing::RecordingPacketSink sink;
        Listener listener;
        const int server = connectUntilTheHello(listener, sink);
        ASSERT_GE(server, 0);
        const auto packets = sink.packets();
        ASSERT_GE(packets.size(), 1u);
        EXPECT_EQ(packets[0].name, "PktHello");
        EXPECT_EQ(fieldText(packets[0].bytes, 39, 128), c.sent);
        // For the names of 127 bytes this is byte 166, the last of the field, so the longest name
        // still ends in a zero.
        EXPECT_EQ(packets[0].bytes[39 + c.sent.size()], 0);
        SolvaneClientNetworking::disconnect();
        ::close(server);
    }
    // The name is static and would outlast the fixture; the hello test above expects an empty one.
    SolvaneClientNetworking::setPlayerName("");
}

// Puts the router in the state a connected client is in before the sync: packets registered, gate
// closed to world packets.
class StartWorldSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        registerGamePackets(PacketRouter::instance());
        PacketRouter::instance().setAcceptMask(~uint32_t(PacketRouter::kRoleWorld));
    }
    void TearDown() override { PacketRouter::instance().setAcceptMask(~0u); }

    static void deliver(float clock)
    {
        // The packet is the id and then the clock at offset 2. It goes straight to the registered
        // handler, past the accept mask, so that the packet may pass the closed gate needs a test
        // of its own below.
        uint8_t packet[kStartWorldSyncSize] = {};
        Kiv::Base::writeU16(packet, kStartWorldSyncId);
        Kiv::Base::writeU32(packet + 2, std::bit_cast<uint32_t>(clock));
        PacketRouter::instance().handlerFor(kStartWorldSyncId)(0, packet, sizeof(packet));
    }

    // What a client of a remote server receives.
    Kiv::Solvane::Testing::RoleScene mScene{{}, &Kiv::Solvane::Testing::setTestCapacities, Kiv::Solvane::GameRole::kClient};
};

TEST_F(StartWorldSyncTest, WithoutAGameSessionTheGateStaysClosed)
{
    // The scene has no game session yet. The clock offset has nowhere to go, and the handler
    // leaves the mask as it is.
    deliver(100.0f);
    EXPECT_EQ(PacketRouter::instance().acceptMask() & PacketRouter::kRoleWorld, 0u);
}

TEST_F(StartWorldSyncTest, WithAGameSessionItOpensTheGateAndKeepsTheClockOffset)
{
    auto* session = static_cast<Kiv::Gameplay::CGameSession*>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr));
    ASSERT_NE(session, nullptr);
    deliver(100.0f);
    EXPECT_NE(PacketRouter::instance().acceptMask() & PacketRouter::kRoleWorld, 0u);
    // The offset is the server's clock less the local wall clock: with 100 received at a local 40
    // it would be 60. The wall clock runs on between the call and the check, hence the tolerance
    // of a second.
    EXPECT_NEAR(session->getClockOffset(), 100.0 - Kiv::Base::wallClockSeconds(), 1.0);
    session->destroy(0);
}

TEST_F(StartWorldSyncTest, TheRegistrationPassesTheClosedGate)
{
    const auto registrations = PacketRouter::instance().registrations();
    const auto found = std::find_if(registrations.begin(), registrations.end(),
                                     [](const auto& r) { return r.mPacketId == kStartWorldSyncId; });
    ASSERT_NE(found, registrations.end());
    EXPECT_EQ(found->mSize, 6u);
    // The packet that opens the gate cannot itself be a world packet, or the closed gate would
    // hold it back for good. Its role is the one for setting up a game mode.
    EXPECT_EQ(found->mRoleMask, uint32_t(PacketRouter::kRoleGameModeSetup));
    EXPECT_STREQ(found->mpName, "PktStartWorldSync");
}

// A client that joins the game's server learns the server's match first:
// what the server sends it creates the match's game mode on the client
// (its level-created event is what starts the client's match), then opens
// the gate to world packets.
TEST_F(StartWorldSyncTest, AJoiningClientCreatesTheServersModeThenOpensTheGate)
{
    auto* session = static_cast<Kiv::Gameplay::CGameSession*>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr));
    ASSERT_NE(session, nullptr);
    const uint32_t mode = Kiv::Base::hashFnv1a("*GameMode_Rogue_ChapterLoader*");
    std::vector<Kiv::Testing::SentPacket> packets;
    {
        // The sink lives only in this block, so it records what the server sends and is gone
        // before the packets are played to the client's handlers.
        Kiv::Testing::RecordingPacketSink sink;
        sendJoinWorldSync(4, mode, 0x1234, 7.5f);
        packets = sink.packets();
    }
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].name, "PktGameModeCreate");
    EXPECT_EQ(packets[1].name, "PktStartWorldSync");
    for (const auto& packet : packets)
        EXPECT_EQ(packet.peer, 4);
    // Two bytes of id, eight for the 0x1234 passed in and four for the hash of the mode's name.
    ASSERT_EQ(packets[0].bytes.size(), 14u);
    EXPECT_EQ(Kiv::Base::readU16(packets[0].bytes.data()), 160);
    EXPECT_EQ(Kiv::Base::readU64(packets[0].bytes.data() + 2), 0x1234u);
    EXPECT_EQ(Kiv::Base::readU32(packets[0].bytes.data() + 10), mode);

    // Collects the mode of every level-created event, with 0 for an event that carries none, so a
    // second or an empty event would show in the comparison below.
    struct Created {
        std::vector<uint32_t> mIds;
        static void on(void* self, const uint32_t* id) { static_cast<Created*>(self)->mIds.push_back(id ? *id : 0); }
    } created;
    Kiv::Base::gGameEventBus.subscribe(&created, Kiv::Base::hashFnv1a("gameEvent_onLevelCreated"), &Created::on);
    // Delivered in the order sent: the mode has to be created before world packets are let in.
    for (const auto& packet : packets) {
        const uint16_t id = Kiv::Base::readU16(packet.bytes.data());
        PacketRouter::instance().handlerFor(id)(0, packet.bytes.data(), uint32_t(packet.bytes.size()));
    }
    // Actions the handlers put in the queue run here, so the event is looked for after the flush.
    Kiv::Gameplay::ActionQueue::flush();
    // The subscriber is a local object and must be off the bus before it goes out of scope.
    Kiv::Base::gGameEventBus.unsubscribe(&created, Kiv::Base::hashFnv1a("gameEvent_onLevelCreated"));
    EXPECT_EQ(created.mIds, std::vector<uint32_t>{mode});
    EXPECT_NE(PacketRouter::instance().acceptMask() & PacketRouter::kRoleWorld, 0u);
    session->destroy(0);
}

TEST(StartWorldSyncBuilder, WritesTheClockAtOffsetTwo)
{
    Kiv::Testing::RecordingPacketSink sink;
    sendStartWorldSync(3, 12.25f);
    const auto packets = sink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktStartWorldSync");
    EXPECT_EQ(packets[0].peer, 3);
    ASSERT_EQ(packets[0].bytes.size(), 6u);
    EXPECT_EQ(Kiv::Base::readU16(packets[0].bytes.data()), 162);
    // 12.25 has an exact float form, so the comparison needs no tolerance.
    EXPECT_EQ(std::bit_cast<float>(Kiv::Base::readU32(packets[0].bytes.data() + 2)), 12.25f);
}

TEST(SessionDelegates, EachSetsItsRolesAndClearsThem)
{
    // Kept outside the blocks below, because the registry is empty again once each session has
    // gone.
    size_t localBlocks = 0;
    size_t onlineBlocks = 0;
    // The roles are global to the process; clearing them first makes sure that what is seen below
    // was set by the session.
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(false);
    {
        SolvaneClientGameSessionDelegateLocalCoop local;
        EXPECT_TRUE(Kiv::Gameplay::isServer());
        EXPECT_TRUE(Kiv::Gameplay::isClient());
        localBlocks = Kiv::Gameplay::LevelLogicBlockRegistry::entryCount();
        // Types, archetypes with their extensions, definitions.
        ASSERT_NE(Kiv::Gameplay::AttributeSchema::get(), nullptr);
        const Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        EXPECT_NE(registry->findFactory(Archetype::kPlayerHero), nullptr);
        EXPECT_GT(registry->decoratorCount(Archetype::kPlayerHero), 0u);
        // A local session without a known host.
        EXPECT_TRUE(local.isLocalSession());
        EXPECT_TRUE(local.hostPeerId().empty());
    }
    // The block's end destroyed the session, which has to take back roles, schema, archetypes and
    // blocks alike, or the next session would start on top of them.
    EXPECT_EQ(Kiv::Gameplay::AttributeSchema::get(), nullptr);
    EXPECT_EQ(Kiv::Gameplay::getArchetypeRegistry(), nullptr);
    EXPECT_FALSE(Kiv::Gameplay::isServer());
    EXPECT_FALSE(Kiv::Gameplay::isClient());
    EXPECT_EQ(Kiv::Gameplay::LevelLogicBlockRegistry::entryCount(), 0u);
    {
        SolvaneClientGameSessionDelegateMP online;
        // An online client is not the server, which is why it registers fewer blocks and leaves
        // the archetypes without the server's part.
        EXPECT_FALSE(Kiv::Gameplay::isServer());
        EXPECT_TRUE(Kiv::Gameplay::isClient());
        onlineBlocks = Kiv::Gameplay::LevelLogicBlockRegistry::entryCount();
        // A pure client builds the archetypes but never completes them: the
        // hero's one decorator is the client's presentation.
        const Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        EXPECT_NE(registry->findFactory(Archetype::kPlayerHero), nullptr);
        EXPECT_EQ(registry->decoratorCount(Archetype::kPlayerHero), 1u);
        EXPECT_FALSE(online.isLocalSession());
        EXPECT_TRUE(online.hostPeerId().empty());
        // The host's absence is kept across a save and reload.
        online.saveHostGoneSince(1234);
        EXPECT_EQ(online.loadHostGoneSince(), 1234u);
    }
    EXPECT_FALSE(Kiv::Gameplay::isClient());
    EXPECT_EQ(Kiv::Gameplay::LevelLogicBlockRegistry::entryCount(), 0u);
    // The session registers the game's blocks; an online client only those
    // it may run.
    EXPECT_GT(onlineBlocks, 0u);
    EXPECT_GT(localBlocks, onlineBlocks);
}

// Records the clip requests it is asked for.
class CountingClipLoader : public Kiv::Rasterizer::AnimClipLoader {
public:
    // Accepts the request without loading anything, so the number of requests shows whether the
    // manager kept a clip or asked for it again.
    bool request(const char*, Kiv::Rasterizer::AnimClipResource*) override
    {
        ++mRequests;
        return true;
    }
    int mRequests = 0;
};

TEST(SessionDelegates, ClipsReleasedDuringASessionStayUntilItStops)
{
    using Kiv::Rasterizer::AnimationManager;
    // Without a manager the calls do nothing.
    SolvaneClientGameSessionDelegate bare;
    bare.onLevelSet(nullptr);
    bare.stop(nullptr);

    // Made only now, after the calls without one. The manager keeps a pointer to the loader, which
    // therefore has to live until destroy at the end.
    AnimationManager* manager = AnimationManager::create();
    CountingClipLoader loader;
    manager->setLoader(&loader);
    SolvaneClientGameSessionDelegate delegate;
    delegate.onLevelSet(nullptr);
    delegate.onLevelSet(nullptr); // a second level: still one scope
    EXPECT_EQ(manager->keepAliveDepth(), 1u);
    // The clip is released down to no user and then acquired again. Getting the same pointer with
    // a single request to the loader shows that it stayed in memory in between.
    Kiv::Rasterizer::AnimClipResource* clip = manager->acquireClip("build://Anims/run.anim");
    manager->releaseClip(clip);
    EXPECT_EQ(manager->acquireClip("build://Anims/run.anim"), clip);
    manager->releaseClip(clip);
    EXPECT_EQ(loader.mRequests, 1);
    // Ending the scope lets go of the clips that nobody holds any more, so no resource is left.
    delegate.stop(nullptr);
    EXPECT_EQ(manager->keepAliveDepth(), 0u);
    EXPECT_EQ(manager->liveResources(), 0u);
    // A second stop must not end a scope it did not open; the depth stays 0.
    delegate.stop(nullptr);
    EXPECT_EQ(manager->keepAliveDepth(), 0u);
    AnimationManager::destroy();
}

} // namespace
