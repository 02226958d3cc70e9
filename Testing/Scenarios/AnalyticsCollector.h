#pragma once
// Test support for analytics runs: the analytics cache of this process in a
// folder of its own with the uploader started as the client's start-up
// starts it, the stand-in backend's analytics collector, and the flush
// after a run whose batch is printed as it arrived on the socket.
#include "Client/Analytics/Analytics.h"
#include "Client/App/OnlineModes.h"
#include "KivServices/AnalyticsClient.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Tools/kivbackend/Analytics.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <string>

namespace Kiv::Testing {

class ScenarioTrace;

// The analytics cache of this process, the uploader started as the
// client's start-up starts it.
struct AnalyticsCache {
    AnalyticsCache()
    {
        Kiv::Services::serviceAnalyticsClearRecords();
        Kiv::Solvane::Analytics::start(Kiv::Solvane::Analytics::kProviderUploader);
    }
    // The same client, sending to the collector: the endpoint the start-up
    // settings would name, given before the start.
    explicit AnalyticsCache(const std::string& baseUrl, const char* appId, const char* key)
    {
        Kiv::Services::serviceAnalyticsClearRecords();
        Kiv::Services::serviceAnalyticsSetBuildIdentity(Kiv::Solvane::Analytics::kAppVersion,
                                                        int32_t(Kiv::Solvane::kClientBuildNumber));
        Kiv::Services::serviceAnalyticsCreate(baseUrl.c_str(), appId, key);
        Kiv::Solvane::Analytics::start(Kiv::Solvane::Analytics::kProviderUploader);
    }
    ~AnalyticsCache()
    {
        Kiv::Services::serviceAnalyticsDestroy();
        Kiv::Services::serviceAnalyticsShutdownUploader();
        Kiv::Services::serviceAnalyticsClearRecords();
    }
    AnalyticsCache(const AnalyticsCache&) = delete;
    AnalyticsCache& operator=(const AnalyticsCache&) = delete;

    TempDir mHome;
    ScopedEnv mData{"XDG_DATA_HOME", mHome.path().c_str()};
};


// The collector's application: test values, the key never printed.
inline constexpr char kAnalyticsAppId[] = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
inline constexpr char kAnalyticsAppKey[] = "bWF0Y2gtYW5hbHl0aWNzLWNvbGxlY3Rvcg==";

// The stand-in backend's analytics collector, listening before the client
// starts.
struct AnalyticsCollectorStandIn {
    AnalyticsCollectorStandIn() { mCollector.addApplication(kAnalyticsAppId, kAnalyticsAppKey); }
    bool start() { return mBackend.start(); }
    ~AnalyticsCollectorStandIn() { mBackend.stop(); }
    AnalyticsCollectorStandIn(const AnalyticsCollectorStandIn&) = delete;
    AnalyticsCollectorStandIn& operator=(const AnalyticsCollectorStandIn&) = delete;

    Kiv::Backend::FakeBackend mBackend;
    Kiv::Backend::AnalyticsCollector mCollector{mBackend, "/live"};
};

// The player agreed to the upload; after the run one flush hands the cache
// to the uploader, which sends it to the collector.
// Prints each batch that arrived (the application, status, content type
// and whether the key came), its events one JSON line each with their ids
// and times redacted, and how many of the cached records were sent as
// recorded, in order.
void flushToCollector(ScenarioTrace& trace, AnalyticsCollectorStandIn& collector);

} // namespace Kiv::Testing
