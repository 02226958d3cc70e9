// Platform callbacks posting from many threads while the tick dispatches:
// every event reaches every listener exactly once, and each posting thread's
// events arrive in the order it posted them.
#include "KivServices/CloudStorage.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/Services.h"
#include "KivServices/ServicesFactory.h"
#include "RecordingListeners.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Services;

namespace {

// Drives the managers from several std::threads while the test thread dispatches, then checks by
// arithmetic that nothing was lost, doubled or reordered. In the first two tests an event carries
// one integer naming its thread and its place in that thread's run; the listeners parse it back
// and enter it in a Tally. The tallies and listener counters have no lock: they rely on the
// listeners being called from the dispatching thread alone. The third test goes through the
// service forwarders and counts answers. The threads are joined before a last dispatch, and only
// then are totals compared.
constexpr int kThreads = 8;
constexpr int kEventsPerThread = 10000;
constexpr int kListeners = 2;

// An event's identity: thread * kEventsPerThread + sequence.
int32_t encode(int thread, int sequence) { return thread * kEventsPerThread + sequence; }

// Per listener: the last sequence seen from each thread, per manager, and
// how many times each event arrived.
struct Tally {
    // Starts at -1 so that a thread's sequence 0 passes the check in see().
    std::vector<int> mLastGame = std::vector<int>(kThreads, -1);
    // Kept apart from the game sequences because each manager has its own queue. If one thread
    // posts 1 to the cloud and then 4 to the game, a tick can deliver 4 first; a shared list would
    // count 1 as out of order.
    std::vector<int> mLastCloud = std::vector<int>(kThreads, -1);
    std::vector<uint8_t> mSeen = std::vector<uint8_t>(kThreads * kEventsPerThread, 0);
    int mOutOfOrder = 0;
    int mDelivered = 0;

    void see(int32_t identity, std::vector<int>& last)
    {
        const int thread = identity / kEventsPerThread;
        const int sequence = identity % kEventsPerThread;
        // Gaps are fine, since a manager gets only part of a thread's sequences; a repeat or a
        // step back counts. After 5, 3, 4 the count is 1: last drops to 3, so 4 passes again.
        if (sequence <= last[thread])
            ++mOutOfOrder;
        last[thread] = sequence;
        ++mSeen[identity];
        ++mDelivered;
    }
};

// std::stol throws on text without a leading number, so an empty id fails the test instead of
// passing for event 0.
int32_t parse(const Kiv::Base::String& text) { return int32_t(std::stol(text)); }

class CountingListener : public GameConnectListener, public CloudStorageListener {
public:
    void onFriendsLoaded(const GameConnectFriends& friends) override
    {
        mTally.see(parse(friends.at(0).mId), mTally.mLastGame);
    }
    void onFriendsAuthorizationChanged(bool) override { ++mAuthorizations; }
    void onDataLoaded(const Kiv::Base::String&, const Kiv::Base::String& contents, bool) override
    {
        mTally.see(parse(contents), mTally.mLastCloud);
    }
    // Shares mLastCloud with onDataLoaded, so order is checked across both kinds of cloud record:
    // 1 loaded, 2 changed, 5 loaded.
    void onKeyValuesChanged(const CloudTextList& keys) override { mTally.see(parse(keys.at(0)), mTally.mLastCloud); }

    Tally mTally;
    int mAuthorizations = 0;
};

} // namespace

TEST(ServicesConcurrency, EventsPostedFromManyThreadsArriveOnceInEachThreadsOrder)
{
    GameConnectManager game;
    Kiv::Services::Testing::NeutralCloudStorage cloud;
    CountingListener listeners[kListeners];
    for (CountingListener& listener : listeners) {
        game.addListener(&listener);
        cloud.addListener(&listener);
    }

    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        // thread is captured by value; by reference it would follow the loop counter and
        // identities would collide.
        posters.emplace_back([&, thread] {
            for (int sequence = 0; sequence < kEventsPerThread; ++sequence) {
                const int32_t identity = encode(thread, sequence);
                // Mixed kinds: through the data mutex, the queue alone, and
                // both kinds of cloud record.
                switch (sequence % 4) {
                case 0:
                    game.reportFriends(true, {{std::to_string(identity), "friend"}});
                    break;
                case 1:
                    cloud.postDataLoaded("save", std::to_string(identity), true);
                    break;
                case 2:
                    cloud.postKeyValuesChanged({std::to_string(identity)});
                    break;
                // Two records for one sequence: the list carries the identity, the authorization
                // has none and is only counted.
                default:
                    game.reportFriends(true, {{std::to_string(identity), ""}});
                    game.reportFriendsAuthorization((sequence & 1) != 0);
                    break;
                }
            }
            // Comes after the thread's last post, so a count of kThreads means that nothing more
            // will be queued.
            ++finished;
        });
    }
    // The tick: both managers' dispatch until every poster is done, then
    // once more for what came last.
    while (finished.load() < kThreads) {
        game.dispatchEvents();
        cloud.dispatchEvents();
    }
    for (std::thread& poster : posters)
        poster.join();
    // A poster can queue its last event and finish just after the loop's dispatch has passed; this
    // round delivers what was left.
    game.dispatchEvents();
    cloud.dispatchEvents();

    for (const CountingListener& listener : listeners) {
        EXPECT_EQ(listener.mTally.mOutOfOrder, 0);
        EXPECT_EQ(listener.mTally.mDelivered, kThreads * kEventsPerThread);
        // The total alone could hide one lost event behind one doubled, so each of the 80000 slots
        // must be exactly 1.
        int missingOrTwice = 0;
        for (uint8_t seen : listener.mTally.mSeen)
            missingOrTwice += seen == 1 ? 0 : 1;
        EXPECT_EQ(missingOrTwice, 0);
        // One sequence in four reports an authorization: 80000 / 4 = 20000 for each listener.
        EXPECT_EQ(listener.mAuthorizations, kThreads * kEventsPerThread / 4);
    }
    EXPECT_EQ(game.queuedCount(), 0u);
    EXPECT_EQ(cloud.queuedCount(), 0u);
}

namespace {

// Counts the sign-ins by the thread and sequence in the player id, and the
// achievement lists by their first identifier.
class ReportListener : public GameConnectListener {
public:
    // Sign-ins and achievement lists share mLastGame, so order is checked across both kinds.
    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString&, const Kiv::Base::String&,
                         const GameConnectExtras&) override
    {
        mTally.see(parse(playerId), mTally.mLastGame);
    }
    void onAuthenticationFailed() override { ++mFailures; }
    void onAchievementsLoaded(const GameConnectAchievements& achievements) override
    {
        mTally.see(parse(achievements.at(0).mIdentifier), mTally.mLastGame);
    }
    void onMultiplayerAllowed() override { ++mPermissions; }

    Tally mTally;
    int mFailures = 0;
    int mPermissions = 0;
};

} // namespace

// Four platform threads report to the game connect manager (the sign-in's
// state lock, the lists, the queue alone) while the frame thread dispatches.
TEST(GameConnectConcurrency, FourReportingThreadsEachEventDeliveredOnceInItsThreadsOrder)
{
    // Fewer than kThreads, so the identities 0 to 39999 fill only the first half of each Tally.
    constexpr int kReporters = 4;
    GameConnectManager game;
    ReportListener listeners[2];
    for (ReportListener& listener : listeners)
        game.addListener(&listener);
    std::atomic<int> finished{0};
    std::vector<std::thread> reporters;
    for (int thread = 0; thread < kReporters; ++thread) {
        reporters.emplace_back([&, thread] {
            for (int sequence = 0; sequence < kEventsPerThread; ++sequence) {
                const std::string identity = std::to_string(encode(thread, sequence));
                switch (sequence % 4) {
                case 0:
                    game.reportAuthenticated(Kiv::Base::WString("Ada"), identity, "token", {{"k", identity}});
                    break;
                case 1:
                    game.reportAchievements(true, {{identity, 0.5f, false}});
                    break;
                case 2:
                    // The failure goes first, so that each thread's last sign-in report, at
                    // sequence 9998, is a success. Whichever thread reports last of all therefore
                    // leaves the manager signed in.
                    game.reportAuthenticationFailed(Kiv::Base::WString(""), identity);
                    game.reportAuthenticated(Kiv::Base::WString("Bo"), identity, "", {});
                    break;
                default:
                    game.reportMultiplayerPermission(true);
                    game.reportAchievements(true, {{identity, 1.0f, true}});
                    break;
                }
            }
            ++finished;
        });
    }
    while (finished.load() < kReporters) {
        game.dispatchEvents();
        (void)game.isAuthenticated();
        // Reads the sign-in state while the reporters change it; the answers depend on timing and
        // are not checked.
        Kiv::Base::String id, token;
        game.getPlayerIdAndToken(id, token);
    }
    for (std::thread& reporter : reporters)
        reporter.join();
    game.dispatchEvents();

    for (const ReportListener& listener : listeners) {
        EXPECT_EQ(listener.mTally.mOutOfOrder, 0);
        EXPECT_EQ(listener.mTally.mDelivered, kReporters * kEventsPerThread);
        int missingOrTwice = 0;
        // Stops at the 40000 identities in use; the slots above stay 0 and would count as missing.
        for (int i = 0; i < kReporters * kEventsPerThread; ++i)
            missingOrTwice += listener.mTally.mSeen[size_t(i)] == 1 ? 0 : 1;
        EXPECT_EQ(missingOrTwice, 0);
        EXPECT_EQ(listener.mFailures, kReporters * kEventsPerThread / 4);
        EXPECT_EQ(listener.mPermissions, kReporters * kEventsPerThread / 4);
    }
    EXPECT_TRUE(game.isAuthenticated()) << "every thread's last sign-in report succeeded";
    EXPECT_EQ(game.queuedCount(), 0u);
}

namespace {

// The platform-neutral managers, so that nothing but the registry and the
// queues runs.
struct NeutralServices : ServicesFactory {
    GameConnectManager* createGameConnectManager() override { return new GameConnectManager(); }
    CloudStorage* createCloudStorage() override { return new Kiv::Services::Testing::NeutralCloudStorage(); }
};

// The plain manager answers a load with a failure and a privileges request with a success, so each
// request can be counted by its answer.
struct AnswerCounter : GameConnectListener {
    void onAchievementsLoadFailed() override { ++mFailed; }
    void onCrossPlayPrivilegesSuccess() override { ++mGranted; }
    int mFailed = 0;
    int mGranted = 0;
};

} // namespace

TEST(ServicesConcurrency, ForwardersFromFourThreadsWhileTheFrameThreadTicks)
{
    constexpr int kCallers = 4;
    constexpr int kCalls = 2000;
    NeutralServices factory;
    // Must come before servicesStart, which takes its managers from the installed factory.
    ServicesFactory::install(&factory);
    servicesStart({kServiceGameConnect | kServiceCloudStorage});
    AnswerCounter listener;
    serviceGameConnectAddListener(&listener);

    std::atomic<int> running{kCallers};
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < kCallers; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i) {
                serviceGameConnectLoadAchievements();
                serviceGameConnectRequestCrossPlayPrivileges();
                // These answers stay the same for neutral managers however the calls interleave.
                // Checking stops at the first wrong one, so an iteration adds at most 1.
                if (!serviceGameConnectExists() || serviceGameConnectIsAuthenticated()
                    || !serviceGameConnectHasCrossPlayPrivileges() || !serviceGameConnectPlayerId().empty()
                    || serviceCloudStorageIsAccountAvailable() || !serviceCloudStorageLoadData("K").empty())
                    ++wrong;
                serviceCloudStorageLoadDataAsync("K");
                serviceCloudStorageStoreDataAsync("K", "v");
            }
            --running;
        });
    // The frame thread ticks while they call, then until nothing is queued.
    while (running.load() > 0)
        servicesTick();
    for (std::thread& caller : callers)
        caller.join();
    servicesTick();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(listener.mFailed, kCallers * kCalls) << "each load answered once";
    EXPECT_EQ(listener.mGranted, kCallers * kCalls);
    servicesStop();
    // The factory is a local object, so it is uninstalled before the test returns, and after the
    // stop.
    ServicesFactory::install(nullptr);
    EXPECT_EQ(serviceGameConnect(), nullptr);
}
