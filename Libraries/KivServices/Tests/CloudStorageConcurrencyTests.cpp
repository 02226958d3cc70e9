// Cloud storage under load: eight threads make synchronous and asynchronous
// record calls while the frame thread dispatches and a second process
// writes the same key. No call hangs, every asynchronous call gives exactly
// one event, and the account's store stays readable.
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "Platform/CloudKit/CloudDatabase.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/Foundation/HostProfile.h"
#include "Testing/TestCaseProcess.h"
#include "Testing/CloudSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>


using namespace Kiv::Services;

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 12;

class CountingCloudListener : public CloudStorageListener {
public:
    void onDataExists(const Kiv::Base::String& key, bool) override { ++mEvents[key]; }
    void onDataStored(const Kiv::Base::String& key, bool ok) override
    {
        ++mEvents[key];
        mFailedStores += ok ? 0 : 1;
    }
    void onDataLoaded(const Kiv::Base::String& key, const Kiv::Base::String&, bool) override { ++mEvents[key]; }
    void onDataChanged() override { ++mChanges; }

    std::map<std::string, int> mEvents; // frame thread only
    int mFailedStores = 0;
    int mChanges = 0;
};

pid_t spawnWriter(const std::string& cloudRoot, int stores)
{
    return Kiv::Testing::spawnTestCase("CloudStorageSecondProcess.StoresARecord",
                                       {"KIV_CLOUD_SECOND_ROOT=" + cloudRoot, "KIV_CLOUD_SECOND_KEY=Shared",
                                        "KIV_CLOUD_SECOND_COUNT=" + std::to_string(stores)});
}

} // namespace

// The second process of the two-device cases: stores a record as device B on
// the cloud root it is given (KIV_CLOUD_SECOND_COUNT times, once by
// default), then exits.
TEST(CloudStorageSecondProcess, StoresARecord)
{
    const char* root = std::getenv("KIV_CLOUD_SECOND_ROOT");
    if (!root)
        GTEST_SKIP() << "run by the two-process case";
    Kiv::Testing::CloudSandbox sandbox;
    Kiv::Platform::HostProfile::current().setCloudRoot(root);
    ASSERT_TRUE(Kiv::Platform::CloudHost::setValue("cloud_device", "device-b"));
    CloudStorageApple cloud;
    cloud.initialize();
    const char* count = std::getenv("KIV_CLOUD_SECOND_COUNT");
    const int stores = count ? std::atoi(count) : 1;
    for (int i = 0; i < stores; ++i)
        EXPECT_TRUE(cloud.storeData(std::getenv("KIV_CLOUD_SECOND_KEY"), "from B", false));
}

TEST(CloudStorageConcurrency, ThreadsAndASecondProcessCallWhileTheFrameThreadDispatches)
{
    // The change poller runs too: the second process's stores come back as
    // record changes meanwhile.
    Kiv::Testing::CloudSandbox sandbox(true);
    CloudStorageApple cloud;
    cloud.initialize();
    CountingCloudListener listener;
    cloud.addListener(&listener);

    const pid_t writer = spawnWriter(sandbox.cloudRoot(), 40);
    ASSERT_GT(writer, 0);

    std::mutex expectedMutex;
    std::map<std::string, int> expected; // asynchronous calls per key
    std::atomic<int> syncFailures{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
        callers.emplace_back([&, t] {
            const std::string own = "T" + std::to_string(t);
            int asyncCalls[2] = {0, 0}; // own, shared
            for (int round = 0; round < kRounds; ++round) {
                const std::string& key = round % 2 ? own : std::string("Shared");
                const int slot = round % 2 ? 0 : 1;
                const std::string text = own + " round " + std::to_string(round);
                if (!cloud.storeData(key, text, false))
                    ++syncFailures;
                if (cloud.loadData(key, false).empty())
                    ++syncFailures;
                cloud.storeData(key, text, true);
                cloud.loadData(key, true);
                cloud.dataExists(key, true);
                asyncCalls[slot] += 3;
            }
            {
                std::lock_guard<std::mutex> lock(expectedMutex);
                expected[own] += asyncCalls[0];
                expected["Shared"] += asyncCalls[1];
            }
            ++finished;
        });
    }
    while (finished.load() < kThreads) {
        cloud.dispatchEvents();
        std::this_thread::yield();
    }
    for (std::thread& caller : callers)
        caller.join();
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    cloud.helper()->waitForOperations();
    cloud.helper()->waitForOperations();
    cloud.dispatchEvents();
    // The poller's last round may still be on its way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (listener.mChanges == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cloud.helper()->waitForOperations();
        cloud.dispatchEvents();
    }

    EXPECT_EQ(syncFailures.load(), 0);
    EXPECT_EQ(listener.mFailedStores, 0);
    EXPECT_EQ(listener.mEvents, expected);
    EXPECT_EQ(cloud.queuedCount(), 0u);

    const std::string shared = cloud.loadData("Shared", false);
    EXPECT_TRUE(shared == "from B" || shared.find(" round ") != std::string::npos) << shared;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((sandbox.accountFolder() + "cloud.sqlite").c_str(), &raw), SQLITE_OK);
    std::string check;
    sqlite3_exec(
        raw, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &check, nullptr);
    sqlite3_close(raw);
    EXPECT_EQ(check, "ok");

    EXPECT_GE(listener.mChanges, 1) << "the second process's stores were seen";

    // Every one of the second process's stores is in the account's feed.
    Kiv::Platform::CloudDatabase db;
    ASSERT_TRUE(db.open(sandbox.accountFolder(), "reader"));
    std::vector<Kiv::Platform::CloudDatabase::Change> changes;
    ASSERT_TRUE(db.changesSince(0, changes));
    int fromB = 0;
    for (const auto& change : changes)
        fromB += change.mDevice == "device-b" && change.mName == "Shared" ? 1 : 0;
    EXPECT_EQ(fromB, 40);
}
