// The quality-of-service probe against a local beacon: the host list and the
// published table, the echo check and its two error lines, the ring of the
// latest 30 round trips (timed with a scripted tick clock), and the thread:
// start and stop, a stop or the watchdog waking a blocked receive.
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Testing/LogCapture.h"
#include "Testing/TimeHooks.h"
#include "Tools/kivbackend/QosBeacon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Kiv::Backend::QosBeacon;
using Kiv::Solvane::ClientNetworkPing;

constexpr uint64_t kTicksPerMs = 1000000; // a 1/1 timebase: ticks are nanoseconds

class ClientNetworkPingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClientNetworkPing::stop();
        ClientNetworkPing::setPaused(false);
        ClientNetworkPing::clearHosts();
        ClientNetworkPing::runCycle(); // publishes the empty list
        ASSERT_TRUE(mBeacon.start());
    }
    void TearDown() override
    {
        ClientNetworkPing::stop();
        ClientNetworkPing::setPaused(false);
        ClientNetworkPing::clearHosts();
        ClientNetworkPing::runCycle();
        mBeacon.stop();
    }

    std::map<std::string, int> latencies()
    {
        std::map<std::string, int> result;
        ClientNetworkPing::getLatencies(result);
        return result;
    }

    // Waits (up to 5 s) until the probe has sent `count` requests.
    bool waitForRequests(uint32_t count)
    {
        for (int i = 0; i < 500 && mBeacon.requestCount() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return mBeacon.requestCount() >= count;
    }

    QosBeacon mBeacon;
};

TEST_F(ClientNetworkPingTest, HostListLimitsAndPublishedDefaults)
{
    ClientNetworkPing::addHost(nullptr, 3075, "eu");
    ClientNetworkPing::addHost("", 3075, "eu");
    ClientNetworkPing::addHost("127.0.0.1", 3075, nullptr);
    ClientNetworkPing::addHost("127.0.0.1", 3075, "");
    ClientNetworkPing::addHost("127.0.0.1", -1, "eu");
    EXPECT_EQ(ClientNetworkPing::hostCount(), 0u);
    EXPECT_FALSE(ClientNetworkPing::hasLatency());

    // A region added but never answered: 2,000 ms, returned and not acceptable.
    ClientNetworkPing::addHost("127.0.0.1", 3075, "eu");
    EXPECT_EQ(latencies(), (std::map<std::string, int>{{"eu", 2000}}));
    EXPECT_TRUE(ClientNetworkPing::hasLatency());
    EXPECT_FALSE(ClientNetworkPing::isAcceptableLatency(2000));
    EXPECT_FALSE(ClientNetworkPing::isAcceptableLatency(1999));
    EXPECT_TRUE(ClientNetworkPing::isAcceptableLatency(1998));

    char region[16];
    for (int i = 1; i < 40; ++i) {
        std::snprintf(region, sizeof(region), "r%02d", i);
        ClientNetworkPing::addHost("127.0.0.1", 3075, region);
    }
    EXPECT_EQ(ClientNetworkPing::hostCount(), 32u); // the 33rd and later are ignored
    EXPECT_EQ(latencies().size(), 32u);
    EXPECT_EQ(latencies().count("r32"), 0u);

    // Cleared and published: every slot 10,000, nothing returned.
    ClientNetworkPing::clearHosts();
    ClientNetworkPing::runCycle();
    EXPECT_TRUE(latencies().empty());
    EXPECT_FALSE(ClientNetworkPing::hasLatency());
    EXPECT_EQ(mBeacon.requestCount(), 0u);
}

TEST_F(ClientNetworkPingTest, EchoRepliesAreCheckedAndTimed)
{
    Kiv::Testing::ScopedTimebase ticks(1, 1, true);
    mBeacon.setBeforeAnswer([&ticks] { ticks.advance(25 * kTicksPerMs); });
    ClientNetworkPing::addHost("127.0.0.1", mBeacon.port(), "eu");

    struct Case {
        QosBeacon::Mode mode;
        uint32_t wrong;
        const char* logged; // null: counted, no line
        int latency;
    };
    const Case cases[] = {
        {QosBeacon::Mode::Echo, 0, nullptr, 25},
        {QosBeacon::Mode::WrongBytes, 0x12345678u,
         "Ping Retrieve success, but data check failed on host 127.0.0.1, sent: 0XABBAFFFF, received 0X12345678", 25},
        // The request itself (first bytes not zeroed) is not an answer either.
        {QosBeacon::Mode::WrongBytes, 0xABBAFFFFu,
         "Ping Retrieve success, but data check failed on host 127.0.0.1, sent: 0XABBAFFFF, received 0XABBAFFFF", 25},
        // Two bytes: the missing ones read as 0.
        {QosBeacon::Mode::Short, 0,
         "Ping Retrieve success, but data check failed on host 127.0.0.1, sent: 0XABBAFFFF, received 00000000", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged ? c.logged : "echo");
        Kiv::Testing::LogCapture log;
        mBeacon.setMode(c.mode);
        mBeacon.setWrongReply(c.wrong);
        ClientNetworkPing::runCycle();
        if (c.logged)
            EXPECT_EQ(log.countExact(Kiv::Base::kLogError, c.logged), 1u);
        else
            EXPECT_EQ(log.count(), 0u);
        EXPECT_EQ(latencies(), (std::map<std::string, int>{{"eu", c.latency}}));
    }
}

TEST_F(ClientNetworkPingTest, TheAverageIsOfTheLatestThirtyRoundTrips)
{
    Kiv::Testing::ScopedTimebase ticks(1, 1, true);
    uint64_t roundTripMs = 0;
    mBeacon.setBeforeAnswer([&] {
        ++roundTripMs;
        ticks.advance(roundTripMs * kTicksPerMs);
    });
    ClientNetworkPing::addHost("127.0.0.1", mBeacon.port(), "eu");
    ClientNetworkPing::addHost("127.0.0.1", mBeacon.port(), "us");
    for (int round = 0; round < 40; ++round)
        ClientNetworkPing::runCycle();
    // eu got 1, 3, ..., 79 ms; us 2, 4, ..., 80. The last 30 of each:
    // eu 21..79 (mean 50), us 22..80 (mean 51).
    EXPECT_EQ(latencies(), (std::map<std::string, int>{{"eu", 50}, {"us", 51}}));
    EXPECT_TRUE(ClientNetworkPing::hasLatency());

    // Paused: no pings and nothing published.
    ClientNetworkPing::setPaused(true);
    ClientNetworkPing::clearHosts();
    ClientNetworkPing::runCycle();
    EXPECT_EQ(latencies().size(), 2u);
    EXPECT_EQ(mBeacon.requestCount(), 80u);
}

TEST_F(ClientNetworkPingTest, StartUsesAtLeastOneSecondAndStopForgetsTheHosts)
{
    ClientNetworkPing::addHost("127.0.0.1", mBeacon.port(), "eu");
    ClientNetworkPing::start(500);
    EXPECT_TRUE(ClientNetworkPing::isRunning());
    EXPECT_EQ(ClientNetworkPing::intervalMs(), 1000u);
    ClientNetworkPing::start(5000); // running: nothing changes
    EXPECT_EQ(ClientNetworkPing::intervalMs(), 1000u);
    ASSERT_TRUE(waitForRequests(1));
    ClientNetworkPing::stop();
    EXPECT_FALSE(ClientNetworkPing::isRunning());
    EXPECT_EQ(ClientNetworkPing::hostCount(), 0u);
    ClientNetworkPing::stop(); // stopped: nothing
    ClientNetworkPing::start(3000);
    EXPECT_EQ(ClientNetworkPing::intervalMs(), 3000u);
    EXPECT_FALSE(ClientNetworkPing::isPaused());
}

TEST_F(ClientNetworkPingTest, ConcurrencyStopWakesABlockedReceive)
{
    Kiv::Testing::LogCapture log;
    mBeacon.setMode(QosBeacon::Mode::Silent);
    ClientNetworkPing::addHost("127.0.0.1", mBeacon.port(), "eu");
    ClientNetworkPing::start(1000);
    ASSERT_TRUE(waitForRequests(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // into the receive
    const auto before = std::chrono::steady_clock::now();
    ClientNetworkPing::stop();
    const auto took = std::chrono::steady_clock::now() - before;
    // The receive alone would wait its 3 s time-out.
    EXPECT_LT(took, std::chrono::milliseconds(250));
    EXPECT_FALSE(ClientNetworkPing::isRunning());
}

TEST_F(ClientNetworkPingTest, ConcurrencyTheWatchdogWakesAReceivePastItsDeadline)
{
    Kiv::Testing::ScopedWallClock wallClock(1000000.0);
    Kiv::Testing::LogCapture log;
    mBeacon.setMode(QosBeacon::Mode::Silent);
    ClientNetworkPing::addHost("127.0.0.1", mBeacon.port(), "eu");
    ClientNetworkPing::start(1000);
    ASSERT_TRUE(waitForRequests(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ClientNetworkPing::checkWatchdog(); // not past the deadline yet: nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(log.contains("Ping Retrieve timedout"));
    wallClock.advance(4.0);
    const auto before = std::chrono::steady_clock::now();
    ClientNetworkPing::checkWatchdog();
    bool logged = false;
    while (!logged && std::chrono::steady_clock::now() - before < std::chrono::milliseconds(2000)) {
        logged = log.contains("Ping Retrieve timedout or failed on host 127.0.0.1");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(logged);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2500));
    EXPECT_TRUE(ClientNetworkPing::isRunning()); // the thread goes on
    ClientNetworkPing::stop();
}

} // namespace
