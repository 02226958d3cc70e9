// The analytics uploader against the collector stand-in: what arrives, what
// a completed exchange deletes, what a broken one keeps, and how long a
// stopping uploader waits.
#include "KivServices/AnalyticsClient.h"
#include "KivServices/AnalyticsEventCache.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Tools/kivbackend/Analytics.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Services;

namespace {

constexpr char kAppId[] = "6f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
constexpr char kKey[] = "S2V5LWZvci10aGUtY29sbGVjdG9yLW9mLXRoZS10ZXN0cw==";

// The condition is tested before the deadline, so it runs at least once. It can run many times, so
// whatever it does besides testing is repeated every 20 ms.
bool waitFor(const std::function<bool()>& done, double seconds = 10.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Each test gets a running collector, a session and a cache folder of its own. The uploader works
// on its own thread, so tests wait for an effect they can see, such as the number of cache files,
// before they check the rest.
class AnalyticsUploader : public ::testing::Test {
protected:
    void SetUp() override
    {
        mCollector.addApplication(kAppId, kKey);
        ASSERT_TRUE(mBackend.start());
        serviceAnalyticsClearRecords();
        serviceAnalyticsCreate(mCollector.baseUrl().c_str(), kAppId, kKey);
        // Kept for later, since a test can count files after its session has ended.
        mFolder = serviceAnalyticsCacheFolder();
    }
    // The uploader is stopped before the backend it posts to. A test that has already ended the
    // session and the uploader gets here too, so both calls must bear being repeated.
    void TearDown() override
    {
        serviceAnalyticsDestroy();
        serviceAnalyticsShutdownUploader();
        serviceAnalyticsClearRecords();
        mBackend.stop();
    }
    // A folder that cannot be opened counts as 0 files.
    size_t cacheFiles() const
    {
        size_t count = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder, ignored))
            count += entry.path().filename().string().compare(0, 4, "gec.") == 0;
        return count;
    }
    // Faults are set by path, so the prefix here must be the one given to mCollector.
    std::string eventsPath() const { return "/live/applications/" + std::string(kAppId) + "/events"; }

    // The order of these members matters: the variable takes its value from mDir, and the
    // collector is built on mBackend. Destruction runs the other way, so the variable is restored
    // before the folder goes.
    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ScopedEnv mDataHome{"XDG_DATA_HOME", mDir.path().c_str()};
    Kiv::Backend::FakeBackend mBackend;
    Kiv::Backend::AnalyticsCollector mCollector{mBackend, "/live"};
    std::string mFolder;
};

} // namespace

TEST_F(AnalyticsUploader, EachBatchArrivesOnceWithItsHeadersAndItsFileGoes)
{
    serviceAnalyticsRecordEvent("one");
    serviceAnalyticsRecordEvent("two");
    // The lines are read before anything is sent; the body that arrives must be made of exactly
    // these texts, in this order.
    const std::vector<std::string> lines = serviceAnalyticsCachedEvents();
    ASSERT_EQ(lines.size(), 2u);
    serviceAnalyticsSetUploadConsent(true);
    serviceAnalyticsFlush();
    ASSERT_TRUE(waitFor([&] { return cacheFiles() == 0; }));
    const std::vector<Kiv::Backend::AnalyticsCollector::Batch> batches = mCollector.batches();
    // Consent and the flush after it can both send, yet the events must arrive in a single batch.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].mAppId, kAppId);
    EXPECT_EQ(batches[0].mAuthorization, kKey);
    EXPECT_EQ(batches[0].mContentType, "application/json");
    EXPECT_EQ(batches[0].mBody, "{\"events\": [" + lines[0] + "," + lines[1] + "]}");
    EXPECT_EQ(batches[0].mStatus, 200);
    for (const std::string& line : mBackend.requestLog()) {
        EXPECT_EQ(line.find(kKey), std::string::npos) << "the key never reaches the log";
        EXPECT_NE(line.find("(redacted)"), std::string::npos);
    }
}

TEST_F(AnalyticsUploader, AnyCompletedExchangeDeletesTheBatch)
{
    Kiv::Backend::Fault fault;
    // An error status still completes the exchange, so the batch counts as handled and is not sent
    // again.
    fault.mStatus = 500;
    mBackend.setFault(eventsPath(), fault);
    serviceAnalyticsRecordEvent("one");
    // No flush follows here: giving consent is enough to send what is cached.
    serviceAnalyticsSetUploadConsent(true);
    EXPECT_TRUE(waitFor([&] { return cacheFiles() == 0; }));
}

TEST_F(AnalyticsUploader, ABrokenExchangeKeepsTheBatchForTheNextFlush)
{
    for (const char* kind : {"drop", "truncated"}) {
        SCOPED_TRACE(kind);
        Kiv::Backend::Fault fault;
        fault.mbDrop = std::string(kind) == "drop";
        fault.mbTruncated = !fault.mbDrop;
        mBackend.setFault(eventsPath(), fault);
        // The log and the collector still hold the previous round, which would satisfy the waits
        // and counts below too early.
        mBackend.clearLog();
        mCollector.clear();
        serviceAnalyticsRecordEvent(kind);
        serviceAnalyticsSetUploadConsent(true);
        serviceAnalyticsFlush();
        ASSERT_TRUE(waitFor([&] { return !mBackend.requestLog().empty(); }));
        // The failure clears the in-flight flag within a pass or two.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_EQ(cacheFiles(), 1u);
        mBackend.setFault(eventsPath(), Kiv::Backend::Fault());
        // Each flush queues the batch again once its failure has cleared it.
        ASSERT_TRUE(waitFor([&] {
            serviceAnalyticsFlush();
            return cacheFiles() == 0;
        }));
        // The collector was cleared before the broken attempt, so a count of 1 shows that this
        // attempt was not recorded as a batch.
        ASSERT_EQ(mCollector.batchCount(), 1u);
        EXPECT_NE(mCollector.batches()[0].mBody.find(kind), std::string::npos);
    }
}

TEST_F(AnalyticsUploader, AStoppingUploaderWaitsFourSecondsAndLeavesTheFile)
{
    Kiv::Backend::Fault fault;
    // The answer takes longer than the uploader is willing to wait, so the stop has to give up on
    // it.
    fault.mDelayMs = 10000;
    mBackend.setFault(eventsPath(), fault);
    serviceAnalyticsRecordEvent("slow");
    serviceAnalyticsSetUploadConsent(true);
    // Half a second lets the request get under way before the session ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = std::chrono::steady_clock::now();
    serviceAnalyticsDestroy();
    serviceAnalyticsShutdownUploader();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound shows that the stop really waits for the transfer; the upper one lies well
    // below the 10 s delay, so waiting for the answer would fail.
    EXPECT_GE(waited, 3.8);
    EXPECT_LT(waited, 6.0);
    // No result came, so the file stays for a later session to send.
    EXPECT_EQ(cacheFiles(), 1u);
}
