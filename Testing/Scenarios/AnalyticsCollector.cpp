#include "Testing/Scenarios/AnalyticsCollector.h"

#include "Testing/Scenarios/ScenarioTrace.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace Kiv::Testing {

namespace {

// The members whose values differ from run to run: the record's and the
// session's ids and the wall-clock times.
bool redacted(const char* name)
{
    for (const char* key : {"event_id", "event_timestamp", "timestamp", "session_id"})
        if (std::strcmp(name, key) == 0)
            return true;
    return false;
}

// Descends through nested objects only; a scalar or an array returns at once, its contents
// unchanged. A listed member is replaced whatever its type. The allocator must be the owning
// document's, since the copied string lives there.
void redact(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator)
{
    if (!value.IsObject())
        return;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        if (redacted(it->name.GetString()))
            it->value.SetString("(redacted)", allocator);
        else
            redact(it->value, allocator);
    }
}

constexpr size_t kPiece = 200;

} // namespace

void flushToCollector(ScenarioTrace& trace, AnalyticsCollectorStandIn& collector)
{
    // Counted before the flush: taken later, it could already include a quick batch, and the wait
    // would run to its deadline.
    const size_t before = collector.mCollector.batchCount();
    const std::vector<std::string> cached = Kiv::Services::serviceAnalyticsCachedEvents();
    Kiv::Services::serviceAnalyticsFlush();
    // Running out of time is not an error here: with no new batch the loop over batches simply has
    // no pass.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (collector.mCollector.batchCount() == before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A second batch would come within a pass of the uploader.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<Kiv::Backend::AnalyticsCollector::Batch> batches = collector.mCollector.batches();
    trace.line("-- the flush after the run: %zu batch(es) before it, %zu after it", before, batches.size());
    for (size_t b = before; b < batches.size(); ++b) {
        const Kiv::Backend::AnalyticsCollector::Batch& batch = batches[b];
        trace.line("  batch to application %s: status %d, content type %s, the application's key %s",
                   batch.mAppId == kAnalyticsAppId ? "(the run's)" : "(another)", batch.mStatus, batch.mContentType.c_str(),
                   batch.mAuthorization == kAnalyticsAppKey ? "carried" : "MISSING");
        rapidjson::Document body;
        body.Parse(batch.mBody.c_str(), batch.mBody.size());
        // The order matters: RapidJSON asserts on member access to a non-object and on indexing a
        // missing name.
        if (body.HasParseError() || !body.IsObject() || body.MemberCount() != 1 || !body.HasMember("events") ||
            !body["events"].IsArray()) {
            trace.line("  the body is not {\"events\": [...]}");
            continue;
        }
        rapidjson::Value& events = body["events"];
        size_t matching = 0;
        for (rapidjson::SizeType i = 0; i < events.Size(); ++i) {
            rapidjson::StringBuffer sent;
            rapidjson::Writer<rapidjson::StringBuffer> writer(sent);
            events[i].Accept(writer);
            // Adds 1 only when event i, serialised again, equals cached record i; events beyond
            // the cached count add nothing.
            matching += i < cached.size() && cached[i] == sent.GetString();
            redact(events[i], body.GetAllocator());
            rapidjson::StringBuffer line;
            rapidjson::Writer<rapidjson::StringBuffer> lineWriter(line);
            events[i].Accept(lineWriter);
            // One line on the socket, printed in pieces of 200 characters
            // (the later ones indented).
            const std::string text = line.GetString();
            // A text of 450 characters gives pieces at 0, 200 and 400, the last only 50 long.
            for (size_t at = 0; at < text.size(); at += kPiece)
                trace.line("%s%s", at == 0 ? "  " : "    ", text.substr(at, kPiece).c_str());
        }
        trace.line("  %u event(s); %zu of the %zu cached record(s) sent as recorded, in order", events.Size(),
                   matching, cached.size());
    }
}


} // namespace Kiv::Testing
