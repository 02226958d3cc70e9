#pragma once
// What the analytics tests share: a fixture that starts every case with no
// upload client, empty record lists, seeded ids and hand-set clocks, and
// readers of the records as JSON.
#include "Client/Analytics/Analytics.h"
#include "Client/Analytics/AnalyticsNotificationsListener.h"
#include "Client/App/SolvaneClientGame.h"
#include "KivServices/AnalyticsClient.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

inline rapidjson::Document parseRecord(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    return document;
}

// The cached records, then (when asked) the uploaded ones before them.
inline std::vector<rapidjson::Document> cachedRecords()
{
    std::vector<rapidjson::Document> records;
    for (const std::string& text : Kiv::Services::serviceAnalyticsCachedEvents())
        records.push_back(parseRecord(text));
    return records;
}

inline std::vector<std::string> cachedNames()
{
    std::vector<std::string> names;
    for (const rapidjson::Document& record : cachedRecords())
        names.push_back(record.HasMember("event_name") ? record["event_name"].GetString() : "?");
    return names;
}

// The member names of a record's "event_data" after the four fixed ones,
// in record order.
inline std::vector<std::string> parameterKeys(const rapidjson::Document& record)
{
    std::vector<std::string> keys;
    const rapidjson::Value& data = record["event_data"];
    int index = 0;
    for (auto it = data.MemberBegin(); it != data.MemberEnd(); ++it, ++index) {
        if (index >= 4)
            keys.emplace_back(it->name.GetString());
    }
    return keys;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    void reset()
    {
        AnalyticsNotificationsListener::destroy();
        Kiv::Services::serviceAnalyticsDestroy();
        Kiv::Services::serviceAnalyticsShutdownUploader();
        Kiv::Services::serviceAnalyticsClearRecords();
        setAlternateBundle(false);
        std::srand(1234);
    }

    // A client that takes every event into its cache.
    void startClient() { Analytics::start(Analytics::kProviderUploader); }

    // The upload client's cache files go to a folder of the test's own.
    Kiv::Testing::TempDir mCacheHome;
    Kiv::Testing::ScopedEnv mDataHome{"XDG_DATA_HOME", mCacheHome.path().c_str()};
    Kiv::Testing::ScopedTimebase mTicks{1, 1};
    Kiv::Testing::ScopedWallClock mWall{1700000000.0};
};

} // namespace Kiv::Solvane::Testing
