// Platform callbacks posting from many threads while the tick dispatches:
// every event reaches every listener exactly once, and each posting thread's
// events arrive in the order it posted them.
#include "KivServices/CloudStorage.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/Services.h"
#include "Platform/GameKit/GameKitHost.h"
#include "RecordingListeners.h"
#include "Testing/CloudSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Services;

namespace {

constexpr int kThreads = 8;
constexpr int kEventsPerThread = 10000;
constexpr int kListeners = 2;

// An event's identity: thread * kEventsPerThread + sequence.
int32_t encode(int thread, int sequence) { return thread * kEventsPerThread + sequence; }

// Per listener: the last sequence seen from each thread, per manager, and
// how many times each event arrived.
struct Tally {
    std::vector<int> mLastGame = std::vector<int>(kThreads, -1);
    std::vector<int> mLastCloud = std::vector<int>(kThreads, -1);
    std::vector<uint8_t> mSeen = std::vector<uint8_t>(kThreads * kEventsPerThread, 0);
    int mOutOfOrder = 0;
    int mDelivered = 0;

    void see(int32_t identity, std::vector<int>& last)
    {
        const int thread = identity / kEventsPerThread;
        const int sequence = identity % kEventsPerThread;
        if (sequence <= last[thread])
            ++mOutOfOrder;
        last[thread] = sequence;
        ++mSeen[identity];
        ++mDelivered;
    }
};

int32_t parse(const Kiv::Base::String& text) { return int32_t(std::stol(text)); }

class CountingListener : public GameConnectListener, public CloudStorageListener {
public:
    void onFriendsLoaded(const GameConnectFriends& friends) override
    {
        mTally.see(parse(friends.at(0).mId), mTally.mLastGame);
    }
    void onFriendsAuthorization(uint8_t) override { ++mAuthorizations; }
    void onDataLoaded(const Kiv::Base::String&, const Kiv::Base::String& contents, bool) override
    {
        mTally.see(parse(contents), mTally.mLastCloud);
    }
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
        posters.emplace_back([&, thread] {
            for (int sequence = 0; sequence < kEventsPerThread; ++sequence) {
                const int32_t identity = encode(thread, sequence);
                // Mixed kinds: through the data mutex, the queue alone, and
                // both kinds of cloud record.
                switch (sequence % 4) {
                case 0:
                    game.setFriends(true, {{std::to_string(identity), "friend"}});
                    break;
                case 1:
                    cloud.postDataLoaded("save", std::to_string(identity), true);
                    break;
                case 2:
                    cloud.postKeyValuesChanged({std::to_string(identity)});
                    break;
                default:
                    game.setFriends(true, {{std::to_string(identity), ""}});
                    game.setFriendsAuthorization(uint8_t(sequence & 0xff));
                    break;
                }
            }
            ++finished;
        });
    }
    // The tick: both managers' dispatch until every poster is done, then
    // once more for what came last.
    while (finished.load() < kThreads) {
        game.dispatch();
        cloud.dispatchEvents();
    }
    for (std::thread& poster : posters)
        poster.join();
    game.dispatch();
    cloud.dispatchEvents();

    for (const CountingListener& listener : listeners) {
        EXPECT_EQ(listener.mTally.mOutOfOrder, 0);
        EXPECT_EQ(listener.mTally.mDelivered, kThreads * kEventsPerThread);
        int missingOrTwice = 0;
        for (uint8_t seen : listener.mTally.mSeen)
            missingOrTwice += seen == 1 ? 0 : 1;
        EXPECT_EQ(missingOrTwice, 0);
        EXPECT_EQ(listener.mAuthorizations, kThreads * kEventsPerThread / 4);
    }
    EXPECT_EQ(game.queuedCount(), 0u);
    EXPECT_EQ(cloud.queuedCount(), 0u);
}

namespace {

class StartListener : public GameConnectListener, public CloudStorageListener {
public:
    void onSignedIn(const Kiv::Base::String& playerId, const Kiv::Base::WString& alias, const Kiv::Base::String&,
                    const GameConnectExtras&) override
    {
        mPlayer = playerId + " " + alias.str();
        ++mSignIns;
    }
    void onFriendsLoaded(const GameConnectFriends&) override { ++mFriendLoads; }
    void onDataStored(const Kiv::Base::String&, bool ok) override { mStores += ok ? 1 : 0; }

    std::string mPlayer;
    int mSignIns = 0;
    int mFriendLoads = 0;
    int mStores = 0;
};

} // namespace

TEST(ServicesConcurrency, StandInCallbacksReachListenersOnTheTickThread)
{
    Kiv::Platform::GameKitHost::setValue("gc_state", "signed-in");
    Kiv::Platform::GameKitHost::setValue("gc_player", "P1");
    Kiv::Platform::GameKitHost::setValue("gc_alias", "Ada");
    Kiv::Testing::CloudSandbox cloud;
    servicesStart(kServiceGameConnect | kServiceCloudStorage);
    StartListener listener;
    serviceGameConnectAddListener(&listener);
    serviceCloudStorageAddListener(&listener);
    // Ticks while the stand-ins' callback threads answer; once signed in,
    // another thread asks for friends, whose answer comes from the callback
    // thread again.
    // A store from a thread of its own answers through the CloudKit worker.
    std::thread storer([] { serviceCloudStorage()->storeData("GameState0", "{}", true); });
    std::thread asker;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((listener.mFriendLoads == 0 || listener.mStores == 0) && std::chrono::steady_clock::now() < deadline) {
        servicesTick();
        if (listener.mSignIns == 1 && !asker.joinable())
            asker = std::thread([] { serviceGameConnect()->clearFriends(); });
        std::this_thread::yield();
    }
    if (asker.joinable())
        asker.join();
    storer.join();
    servicesTick();
    EXPECT_EQ(listener.mPlayer, "P1 Ada");
    EXPECT_EQ(listener.mSignIns, 1);
    EXPECT_EQ(listener.mFriendLoads, 1);
    EXPECT_EQ(listener.mStores, 1);
    servicesStop();
    Kiv::Platform::GameKitHost::reset();
}
