#include "KivServices/AnalyticsClient.h"

#include "KivBase/Codec/Uuid.h"
#include "KivBase/Text/Utf8Dfa.h"
#include "KivBase/Time/Clock.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <random>
#include <memory>

namespace Kiv::Services {

namespace {

constexpr char kEventVersion[] = "1.0";
constexpr char kDefaultAppVersion[] = "1.0.0";

struct Client {
    AnalyticsEndpoint mEndpoint;
    std::string mSessionId;
    uint64_t mSessionStart = 0;
    uint32_t mMode = kAnalyticsUndecided;
};

struct Records {
    std::vector<std::string> mCached;
    std::vector<std::string> mUploaded;
};

std::unique_ptr<Client> gpClient;
Records gRecords;
uint32_t gClientsCreated = 0;
std::string gAppVersion = kDefaultAppVersion;
int32_t gRevision = 0;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

uint64_t nowTicks()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks;
}

void append(std::vector<std::string>& list, std::string record)
{
    if (list.size() >= kAnalyticsRecordLimit)
        list.erase(list.begin());
    list.push_back(std::move(record));
}

// The text as valid UTF-8: each broken or cut-off sequence becomes one
// U+FFFD, so that a record with odd bytes still is JSON the collector reads.
std::string validUtf8(const char* text, size_t size)
{
    namespace Dfa = Kiv::Base::Utf8Dfa;
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(size);
    uint32_t row = Dfa::kAccept;
    size_t start = 0; // where the current sequence began
    for (size_t i = 0; i < size; ++i) {
        row = Dfa::step(row, Dfa::byteClass(static_cast<uint8_t>(text[i])));
        if (row == Dfa::kAccept) {
            out.append(text + start, i + 1 - start);
            start = i + 1;
        } else if (row == Dfa::kReject) {
            out += kReplacement;
            row = Dfa::kAccept;
            // A byte that broke an open sequence may begin the next one.
            if (i > start)
                --i;
            start = i + 1;
        }
    }
    if (start < size)
        out += kReplacement;
    return out;
}

void writeText(Writer& writer, const std::string& text)
{
    const std::string valid = validUtf8(text.data(), text.size());
    writer.String(valid.data(), rapidjson::SizeType(valid.size()));
}

void writeKey(Writer& writer, const char* key, size_t size)
{
    const std::string valid = validUtf8(key, size);
    writer.Key(valid.data(), rapidjson::SizeType(valid.size()));
}

// A value without a kind, or a float that JSON cannot hold, is written as
// null so the record stays readable.
void writeValue(Writer& writer, const AnalyticsValue& value)
{
    switch (value.mKind) {
    case AnalyticsValue::kText:
        writeText(writer, value.mText);
        break;
    case AnalyticsValue::kInt:
        writer.Int(value.mPayload.mInt);
        break;
    case AnalyticsValue::kFloat:
        if (std::isfinite(value.mPayload.mFloat))
            writer.Double(double(value.mPayload.mFloat));
        else
            writer.Null();
        break;
    case AnalyticsValue::kBool:
        writer.Bool(value.mPayload.mBool);
        break;
    default:
        writer.Null();
        break;
    }
}

void flush(Client& client)
{
    if (client.mMode == kAnalyticsSend) {
        for (std::string& record : gRecords.mCached)
            append(gRecords.mUploaded, std::move(record));
        gRecords.mCached.clear();
    } else if (client.mMode == kAnalyticsDrop) {
        gRecords.mCached.clear();
    }
    client.mSessionId.clear();
}

// Event and session ids, drawn apart from the game's random sequence.
Kiv::Base::UuidSource& analyticsIds()
{
    static Kiv::Base::UuidSource sIds(std::random_device{}());
    return sIds;
}

// Session upkeep and the record's head; the caller writes the parameters,
// then closes it with finishRecord. False when the event is dropped.
bool beginRecord(Writer& writer, const char* name)
{
    Client* client = gpClient.get();
    if (!client || client->mMode == kAnalyticsDrop)
        return false;
    const uint64_t now = nowTicks();
    if (!client->mSessionId.empty()
        && Kiv::Base::ticksToSeconds(now - client->mSessionStart) > double(kAnalyticsSessionSeconds))
        flush(*client);
    if (client->mSessionId.empty()) {
        client->mSessionId = analyticsIds().next();
        client->mSessionStart = now;
    }
    const std::string eventName = name ? name : "";
    const int64_t wall = Kiv::Base::timeNow();
    const uint64_t seconds = wall > 0 ? uint64_t(wall) : 0;
    writer.StartObject();
    writer.Key("event_id");
    writeText(writer, analyticsIds().next());
    writer.Key("event_type");
    writeText(writer, eventName);
    writer.Key("event_name");
    writeText(writer, eventName);
    writer.Key("event_timestamp");
    writer.Uint64(seconds);
    writer.Key("event_version");
    writer.String(kEventVersion);
    writer.Key("app_version");
    writeText(writer, gAppVersion);
    writer.Key("event_data");
    writer.StartObject();
    writer.Key("timestamp");
    writer.Uint64(seconds);
    writer.Key("session_id");
    writeText(writer, client->mSessionId);
    writer.Key("event_version");
    writer.String(kEventVersion);
    writer.Key("app_revision");
    writer.Int(gRevision);
    return true;
}

void finishRecord(Writer& writer, rapidjson::StringBuffer& buffer)
{
    writer.EndObject();
    writer.EndObject();
    append(gRecords.mCached, std::string(buffer.GetString(), buffer.GetSize()));
}

} // namespace

void serviceAnalyticsSetBuildIdentity(const char* appVersion, int32_t revision)
{
    gAppVersion = appVersion && *appVersion ? appVersion : kDefaultAppVersion;
    gRevision = revision;
}

void serviceAnalyticsCreate(const char* baseUrl, const char* appId, const char* key)
{
    if (gpClient)
        return;
    gpClient = std::make_unique<Client>();
    AnalyticsEndpoint& endpoint = gpClient->mEndpoint;
    endpoint.mBaseUrl = baseUrl ? baseUrl : "";
    endpoint.mAppId = appId ? appId : "";
    endpoint.mKey = key ? key : "";
    endpoint.mUploadUrl = endpoint.mBaseUrl + "/applications/" + endpoint.mAppId + "/events";
    gpClient->mSessionStart = nowTicks();
    ++gClientsCreated;
}

void serviceAnalyticsDestroy() { gpClient.reset(); }

void serviceAnalyticsShutdownUploader() {}

void serviceAnalyticsFlush()
{
    if (gpClient)
        flush(*gpClient);
}

void serviceAnalyticsSetUploadConsent(bool enabled)
{
    if (!gpClient)
        return;
    const uint32_t mode = enabled ? kAnalyticsSend : kAnalyticsDrop;
    if (mode == gpClient->mMode)
        return;
    gpClient->mMode = mode;
    flush(*gpClient);
}

void serviceAnalyticsRecordEvent(const char* name)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    if (beginRecord(writer, name))
        finishRecord(writer, buffer);
}

void serviceAnalyticsRecordEventParams(const char* name, const AnalyticsLiteralParams& params)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    if (!beginRecord(writer, name))
        return;
    for (const AnalyticsLiteralParams::Entry& entry : params.entries()) {
        writeKey(writer, entry.first ? entry.first : "", entry.first ? std::strlen(entry.first) : 0);
        writeValue(writer, entry.second);
    }
    finishRecord(writer, buffer);
}

void serviceAnalyticsRecordEventNamedParams(const char* name, const AnalyticsParams& params)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    if (!beginRecord(writer, name))
        return;
    for (const auto& [key, value] : params) {
        writeKey(writer, key.data(), key.size());
        writeValue(writer, value);
    }
    finishRecord(writer, buffer);
}

bool serviceAnalyticsExists() { return gpClient != nullptr; }

AnalyticsEndpoint serviceAnalyticsEndpoint() { return gpClient ? gpClient->mEndpoint : AnalyticsEndpoint{}; }

uint32_t serviceAnalyticsClientsCreated() { return gClientsCreated; }

uint32_t serviceAnalyticsUploadMode() { return gpClient ? gpClient->mMode : kAnalyticsUndecided; }

const std::string& serviceAnalyticsSessionId()
{
    static const std::string none;
    return gpClient ? gpClient->mSessionId : none;
}

const std::vector<std::string>& serviceAnalyticsCachedEvents() { return gRecords.mCached; }

const std::vector<std::string>& serviceAnalyticsUploadedEvents() { return gRecords.mUploaded; }

void serviceAnalyticsClearRecords()
{
    gRecords.mCached.clear();
    gRecords.mUploaded.clear();
}

} // namespace Kiv::Services
