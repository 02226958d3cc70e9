// The frame cost of an analytics event: recording an event with eight
// parameters into the disk cache, against RapidJSON's Writer of the same
// object plus an fwrite of its line (flushed every fifth line, as the cache
// does). The cache files go to a temporary folder; every 500 events (one
// batch) the timing pauses while the files are taken away.
#include "KivServices/AnalyticsClient.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"

#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <string>

namespace {

using namespace Kiv::Services;

// Both benchmarks time one "reward_offered" event per iteration and count up to this limit
// themselves. The first hands prebuilt parameters to the analytics service; the second writes the
// same eight parameters by hand and appends the line to its own file. Each resets its files with
// the clock paused, so file growth stays bounded however many iterations the library picks.
constexpr int kBatch = 500;

// The baseline writes these keys and values as literals in the same order, so a change here needs
// the same change there, or the two timings stop being comparable.
AnalyticsLiteralParams eightParams()
{
    AnalyticsLiteralParams params;
    params.set("chapter_id", AnalyticsValue(int32_t(2)));
    params.set("chapter_phase", AnalyticsValue(int32_t(1)));
    params.set("num_attempts", AnalyticsValue(int32_t(3)));
    params.set("reward_type", AnalyticsValue("room"));
    params.set("offered_reward_id1", AnalyticsValue("enhancement_pack"));
    params.set("offered_reward_id2", AnalyticsValue("Reward_Power_Fire"));
    params.set("duration", AnalyticsValue(12.5f));
    params.set("first_session_day", AnalyticsValue(true));
    return params;
}

void BM_AnalyticsRecordEvent(benchmark::State& state)
{
    Kiv::Testing::TempDir dir;
    // Set before the service is created and held until the function returns, so the override also
    // covers the teardown calls at the end.
    Kiv::Testing::ScopedEnv home("XDG_DATA_HOME", dir.path().c_str());
    // The loopback host keeps any upload attempt on this machine.
    serviceAnalyticsCreate("http://127.0.0.1:9/live", "app", "key");
    // Built once outside the loop, so filling the parameters is not part of the measured cost.
    const AnalyticsLiteralParams params = eightParams();
    int count = 0;
    for (auto _ : state) {
        serviceAnalyticsRecordEventParams("reward_offered", params);
        if (++count == kBatch) {
            state.PauseTiming();
            serviceAnalyticsClearRecords();
            count = 0;
            state.ResumeTiming();
        }
    }
    serviceAnalyticsDestroy();
    serviceAnalyticsShutdownUploader();
    serviceAnalyticsClearRecords();
}
BENCHMARK(BM_AnalyticsRecordEvent);

void BM_AnalyticsRecordBaseline(benchmark::State& state)
{
    Kiv::Testing::TempDir dir;
    const std::string path = dir.file("baseline");
    FILE* file = std::fopen(path.c_str(), "a");
    // Fixed ids and timestamps keep id generation and clock reads out of the baseline.
    const std::string eventId = "0b4a2f4e-5d7c-4e0a-9a1b-3c2d1e0f9a8b";
    const std::string sessionId = "6f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
    int count = 0;
    int countdown = 5;
    for (auto _ : state) {
        // A fresh buffer and writer for each event, so their set-up and allocation count towards
        // the baseline.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        writer.Key("event_id");
        writer.String(eventId.c_str());
        writer.Key("event_type");
        writer.String("reward_offered");
        writer.Key("event_name");
        writer.String("reward_offered");
        writer.Key("event_timestamp");
        writer.Uint64(1700000000);
        writer.Key("event_version");
        writer.String("1.0");
        writer.Key("app_version");
        writer.String("1.11.1");
        writer.Key("event_data");
        // Four session fields come first, then the eight parameters, all in one nested object.
        writer.StartObject();
        writer.Key("timestamp");
        writer.Uint64(1700000000);
        writer.Key("session_id");
        writer.String(sessionId.c_str());
        writer.Key("event_version");
        writer.String("1.0");
        writer.Key("app_revision");
        writer.Int(1);
        writer.Key("chapter_id");
        writer.Int(2);
        writer.Key("chapter_phase");
        writer.Int(1);
        writer.Key("num_attempts");
        writer.Int(3);
        writer.Key("reward_type");
        writer.String("room");
        writer.Key("offered_reward_id1");
        writer.String("enhancement_pack");
        writer.Key("offered_reward_id2");
        writer.String("Reward_Power_Fire");
        writer.Key("duration");
        writer.Double(double(12.5f));
        writer.Key("first_session_day");
        writer.Bool(true);
        writer.EndObject();
        writer.EndObject();
        if (file) {
            std::fwrite(buffer.GetString(), 1, buffer.GetSize(), file);
            std::fputc('\n', file);
            // A batch of 500 is 100 full rounds of five, so the countdown is back at 5 when the
            // file is replaced.
            if (--countdown == 0) {
                std::fflush(file);
                countdown = 5;
            }
        }
        if (++count == kBatch) {
            state.PauseTiming();
            if (file)
                std::fclose(file);
            // Removed after closing, so the append mode below starts an empty file.
            std::remove(path.c_str());
            file = std::fopen(path.c_str(), "a");
            count = 0;
            state.ResumeTiming();
        }
    }
    if (file)
        std::fclose(file);
}
BENCHMARK(BM_AnalyticsRecordBaseline);

} // namespace
