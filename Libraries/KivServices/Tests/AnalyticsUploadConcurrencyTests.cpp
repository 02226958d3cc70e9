// Events and flushes on the frame thread while the uploader thread posts
// and reports: every event reaches the collector exactly once and no cache
// file is left.
#include "KivServices/AnalyticsClient.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Tools/kivbackend/Analytics.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

using namespace Kiv::Services;

TEST(AnalyticsConcurrency, EveryEventArrivesOnceWhileTheUploaderPosts)
{
    constexpr int kEvents = 20000;
    Kiv::Testing::TempDir dir;
    // This must be set before the session is created, so that the cache folder lies inside the
    // temporary one.
    Kiv::Testing::ScopedEnv home("XDG_DATA_HOME", dir.path().c_str());
    Kiv::Backend::FakeBackend backend;
    Kiv::Backend::AnalyticsCollector collector(backend, "/live");
    collector.addApplication("app", "key");
    ASSERT_TRUE(backend.start());
    serviceAnalyticsClearRecords();
    serviceAnalyticsCreate(collector.baseUrl().c_str(), "app", "key");
    serviceAnalyticsSetUploadConsent(true);
    AnalyticsLiteralParams params;
    for (int i = 0; i < kEvents; ++i) {
        // The index makes each event recognizable at the collector, where it serves as the key for
        // counting arrivals.
        params.set("n", AnalyticsValue(int32_t(i)));
        serviceAnalyticsRecordEventParams("tick", params);
        // Flushing every 137 events, well short of the 500 that fill a batch, gives the uploader
        // many small batches while recording goes on.
        if (i % 137 == 0)
            serviceAnalyticsFlush();
        // Fifty short pauses let the uploader run in between, so posts and reports overlap with
        // the recording.
        if (i % 400 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last flush in the loop comes at 19865, so the 134 events after it still need this one.
    serviceAnalyticsFlush();
    // The folder is asked for while the session exists, because the files are counted again after
    // it has ended.
    const std::string folder = serviceAnalyticsCacheFolder();
    auto files = [&] {
        size_t count = 0;
        std::error_code ignored;
        // The comparison adds 1 or 0. With the error code, a folder that cannot be opened counts
        // as having no files instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            count += entry.path().filename().string().compare(0, 4, "gec.") == 0;
        return count;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (files() != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    serviceAnalyticsDestroy();
    serviceAnalyticsShutdownUploader();
    // The wait can also end by its deadline, so the count has to be checked again.
    EXPECT_EQ(files(), 0u);

    std::map<int, int> arrivals;
    for (const Kiv::Backend::AnalyticsCollector::Batch& batch : collector.batches()) {
        rapidjson::Document document;
        document.Parse(batch.mBody.c_str(), batch.mBody.size());
        ASSERT_FALSE(document.HasParseError());
        for (const rapidjson::Value& event : document["events"].GetArray())
            ++arrivals[event["event_data"]["n"].GetInt()];
    }
    // 20000 distinct indices prove that no event is missing; the loop below proves that none came
    // twice.
    ASSERT_EQ(arrivals.size(), size_t(kEvents));
    for (const auto& [index, count] : arrivals)
        ASSERT_EQ(count, 1) << index;
    serviceAnalyticsClearRecords();
    backend.stop();
}

// The shutdown's order: the main thread ends the session while the frame
// thread still records. Each record either lands in the session or finds
// none; none touches a session being destroyed.
TEST(AnalyticsConcurrency, TheSessionEndsSafelyWhileAnotherThreadRecords)
{
    Kiv::Testing::TempDir dir;
    Kiv::Testing::ScopedEnv home("XDG_DATA_HOME", dir.path().c_str());
    serviceAnalyticsClearRecords();
    for (int round = 0; round < 20; ++round) {
        serviceAnalyticsCreate("http://127.0.0.1:9", "app", "key");
        // Written by the frame thread and read by this one, hence atomic.
        std::atomic<bool> started{false};
        std::thread frame([&] {
            AnalyticsLiteralParams params;
            for (int i = 0; i < 2000; ++i) {
                params.set("n", AnalyticsValue(int32_t(i)));
                serviceAnalyticsRecordEventParams("tick", params);
                serviceAnalyticsRecordEvent("tock");
                started = true;
            }
        });
        // Waiting for the first records makes sure that the session ends after recording has
        // begun, not before.
        while (!started)
            std::this_thread::yield();
        serviceAnalyticsFlush();
        serviceAnalyticsDestroy();
        // Joining after the destroy is the point of the test: joining earlier would leave no
        // thread recording while the session ends.
        frame.join();
        // Records that came too late must not have brought a session back.
        EXPECT_FALSE(serviceAnalyticsExists());
    }
    serviceAnalyticsShutdownUploader();
    serviceAnalyticsClearRecords();
}
