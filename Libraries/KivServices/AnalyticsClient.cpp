/*
 * Turns game events into JSON records, stores them in cache files and passes those files to an
 * uploader. A record call takes the session lock, writes the head with beginRecord, adds its
 * parameters and lets finishRecord append the text to the cache. A flush ends the session and,
 * depending on the upload mode, hands the cached batches over or clears the cache. The client, the
 * cache and the uploader are separate globals: destroying the client leaves the other two until
 * the uploader is shut down. A second set of lists remembers this process's files and events for
 * the functions that show them.
 */
#include "KivServices/AnalyticsClient.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivServices/AnalyticsEventCache.h"
#include "KivServices/GameAnalyticsHTTPClient.h"
#include "KivBase/Text/Utf8Dfa.h"
#include "KivBase/Time/Clock.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>

namespace Kiv::Services {

namespace {

// Guards the session: the main thread may end it (at shutdown or a hard
// suspend) while the frame thread still records its last events.
std::mutex gSessionMutex;

constexpr char kEventVersion[] = "1.0";
constexpr char kDefaultAppVersion[] = "1.0.0";

// The session: what the client was made with, the session id and its
// start, and the upload mode.
struct AnalyticsSession {
    AnalyticsEndpoint mEndpoint;
    // Empty while no session is open. The next recorded event then draws an id and sets the start
    // time.
    std::string mSessionId;
    uint64_t mSessionStart = 0;
    // While undecided, events are still recorded and cached, but a flush does not hand them to the
    // uploader.
    uint32_t mMode = kAnalyticsUndecided;
};

// What the record views read: the cache files this process opened, oldest
// first, and the events of the batches flushes handed to the upload.
struct Records {
    // Kept here as well as in the cache, so that file paths can still be formed after the cache is
    // gone.
    std::string mFolder;
    std::vector<std::string> mFiles;
    // Names of batches already counted as uploaded. It keeps a batch from being listed twice and
    // takes its events out of the cached view.
    std::set<std::string> mHandedOver;
    std::vector<std::string> mCached;
    std::vector<std::string> mUploaded;
};

std::unique_ptr<AnalyticsSession> gpClient;
std::unique_ptr<AnalyticsEventCache> gpCache;
// The uploader holds a plain pointer to the cache. Declared after the cache, it is also destroyed
// before it when the process exits.
std::unique_ptr<GameAnalyticsHTTPClient> gpUploader;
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

std::string cacheFolder()
{
    char folder[1024];
    if (!Kiv::Base::gDeviceInfo.getPath(4, folder, sizeof folder))
        return std::string();
    return folder;
}

// Moves the names of newly opened files from the cache into the lasting list. It has to run before
// the cache is destroyed, or names not yet taken would be missing from the record views.
void noteOpenedFiles()
{
    if (!gpCache)
        return;
    for (std::string& name : gpCache->takeOpenedNames())
        gRecords.mFiles.push_back(std::move(name));
}

bool isOwnFile(const std::string& name)
{
    for (const std::string& file : gRecords.mFiles) {
        if (file == name)
            return true;
    }
    return false;
}

std::string filePath(const std::string& name) { return gRecords.mFolder + kAnalyticsFilePrefix + name; }

// The view of what a flush hands over: each batch of this process once, its
// events read from its file before the upload may delete it.
void noteHandedOver(const std::vector<AnalyticsUpload>& uploads)
{
    // Brings the list up to date first, so that a file opened since the last call is recognised as
    // this process's own. Batches left by an earlier run are not in the list and are skipped.
    noteOpenedFiles();
    for (const AnalyticsUpload& upload : uploads) {
        if (!isOwnFile(upload.mName) || !gRecords.mHandedOver.insert(upload.mName).second)
            continue;
        uint64_t created = 0;
        std::vector<std::string> events;
        readAnalyticsCacheFile(filePath(upload.mName), created, events, SIZE_MAX);
        for (std::string& event : events) {
            // Dropping the oldest event before adding the new one keeps the list at or below the
            // limit.
            if (gRecords.mUploaded.size() >= kAnalyticsRecordLimit)
                gRecords.mUploaded.erase(gRecords.mUploaded.begin());
            gRecords.mUploaded.push_back(std::move(event));
        }
    }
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
            // The bytes C3 41 show the step back: C3 opens a sequence, 41 breaks it, one
            // replacement is written and 41 is read again as the letter A. A byte rejected at the
            // very start of a sequence is not read again, as that would loop forever.
            out += kReplacement;
            row = Dfa::kAccept;
            // A byte that broke an open sequence may begin the next one.
            if (i > start)
                --i;
            start = i + 1;
        }
    }
    // The text ended inside a sequence, so a lone C3 at the end becomes one replacement.
    if (start < size)
        out += kReplacement;
    return out;
}

// Most texts are plain ASCII and are written as they are.
bool isAscii(const char* text, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// The length is passed along, so a zero byte inside the text does not cut it short. Quotes and
// control characters are escaped by the writer.
void writeText(Writer& writer, const std::string& text)
{
    if (isAscii(text.data(), text.size())) {
        writer.String(text.data(), rapidjson::SizeType(text.size()));
        return;
    }
    const std::string valid = validUtf8(text.data(), text.size());
    writer.String(valid.data(), rapidjson::SizeType(valid.size()));
}

void writeKey(Writer& writer, const char* key, size_t size)
{
    if (isAscii(key, size)) {
        writer.Key(key, rapidjson::SizeType(size));
        return;
    }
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
        // RapidJSON's writer refuses NaN and infinity by default, which would leave the key
        // without a value. Finite floats are widened, so 0.1f appears as 0.10000000149011612.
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

// The caller must hold gSessionMutex.
void flush(AnalyticsSession& client)
{
    if (gpCache) {
        if (client.mMode == kAnalyticsSend) {
            std::vector<AnalyticsUpload> uploads = gpCache->collect();
            // The events are read before queue takes the list, because the move leaves uploads
            // empty and the uploader may start on the files at once.
            noteHandedOver(uploads);
            if (gpUploader)
                gpUploader->queue(std::move(uploads));
        } else {
            gpCache->clear(client.mMode == kAnalyticsDrop);
        }
    }
    // This ends the session even when there is no cache. The next event opens a new one.
    client.mSessionId.clear();
}

// Event and session ids (version-4 UUID texts), drawn apart from the game's
// random sequence: 122 random bits from two draws, as every event needs one.
class AnalyticsIds {
public:
    AnalyticsIds() : mGenerator((uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()) {}

    // Takes 32 hex digits from two 64-bit words, 16 from each with the lowest four bits first, and
    // puts dashes at the usual UUID places. No terminating zero is written, so callers must pass
    // the length of 36 along.
    void write(char out[36])
    {
        static constexpr char kHex[] = "0123456789abcdef";
        uint64_t bits[2] = {mGenerator(), mGenerator()};
        int next = 0;
        for (int i = 0; i < 36; ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                out[i] = '-';
                continue;
            }
            uint64_t& word = bits[next / 16];
            out[i] = kHex[word & 15];
            word >>= 4;
            ++next;
        }
        // Position 14 holds the version and position 19 the variant, which must be 8, 9, a or b.
        // The drawn digit is reduced to two bits: d is 13, 13 % 4 is 1, and 8 + 1 gives 9.
        out[14] = '4';
        out[19] = kHex[8 + (out[19] <= '9' ? out[19] - '0' : out[19] - 'a' + 10) % 4];
    }
    std::string next()
    {
        char text[36];
        write(text);
        return std::string(text, sizeof text);
    }

private:
    std::mt19937_64 mGenerator;
};

// Created and seeded on first use. Drawing an id changes the generator, which is not synchronised
// itself, so calls rely on the session lock that the record functions hold.
AnalyticsIds& analyticsIds()
{
    static AnalyticsIds sIds;
    return sIds;
}

// Session upkeep and the record's head; the caller writes the parameters,
// then closes it with finishRecord. False when the event is dropped.
bool beginRecord(Writer& writer, const char* name)
{
    AnalyticsSession* client = gpClient.get();
    if (!client || client->mMode == kAnalyticsDrop)
        return false;
    const uint64_t now = nowTicks();
    // A session's age is checked only when an event arrives, so an idle session stays open past
    // its limit. The flush empties the id, and the block below then opens a new session for this
    // event.
    if (!client->mSessionId.empty()
        && Kiv::Base::ticksToSeconds(now - client->mSessionStart) > double(kAnalyticsSessionSeconds))
        flush(*client);
    if (client->mSessionId.empty()) {
        client->mSessionId = analyticsIds().next();
        client->mSessionStart = now;
    }
    const std::string eventName = name ? name : "";
    const int64_t wall = Kiv::Base::timeNow();
    // A negative wall clock would turn into a huge unsigned number, so it is written as 0.
    const uint64_t seconds = wall > 0 ? uint64_t(wall) : 0;
    writer.StartObject();
    writer.Key("event_id");
    // Ids and the stored version are valid UTF-8 already.
    char eventId[36];
    analyticsIds().write(eventId);
    writer.String(eventId, rapidjson::SizeType(sizeof eventId));
    writer.Key("event_type");
    writeText(writer, eventName);
    writer.Key("event_name");
    writeText(writer, eventName);
    writer.Key("event_timestamp");
    writer.Uint64(seconds);
    writer.Key("event_version");
    writer.String(kEventVersion);
    writer.Key("app_version");
    writer.String(gAppVersion.data(), rapidjson::SizeType(gAppVersion.size()));
    // event_data stays open on return, so the caller's parameters land inside it, next to the four
    // fixed keys. The writer does not merge equal keys, so parameter names should differ from
    // timestamp, session_id, event_version and app_revision.
    writer.Key("event_data");
    writer.StartObject();
    writer.Key("timestamp");
    writer.Uint64(seconds);
    writer.Key("session_id");
    writer.String(client->mSessionId.data(), rapidjson::SizeType(client->mSessionId.size()));
    writer.Key("event_version");
    writer.String(kEventVersion);
    writer.Key("app_revision");
    writer.Int(gRevision);
    return true;
}

// The event text's buffer, kept between events of the thread so that a
// record takes no allocation once it has grown.
rapidjson::StringBuffer& eventBuffer()
{
    thread_local rapidjson::StringBuffer tBuffer;
    // Clear empties the text but keeps the memory. It also ends the life of the previous event's
    // text, so a thread can build only one record at a time.
    tBuffer.Clear();
    return tBuffer;
}

// Closes event_data and then the record, matching the two objects beginRecord opened. The view
// passed on points into the thread's buffer and holds only until the next event clears it. Without
// a cache the event is dropped.
void finishRecord(Writer& writer, rapidjson::StringBuffer& buffer)
{
    writer.EndObject();
    writer.EndObject();
    if (gpCache)
        gpCache->append(std::string_view(buffer.GetString(), buffer.GetSize()));
}

} // namespace

// A null or empty version falls back to 1.0.0. The text is made valid here once, so beginRecord
// can write it without checking it for every event.
void serviceAnalyticsSetBuildIdentity(const char* appVersion, int32_t revision)
{
    const char* version = appVersion && *appVersion ? appVersion : kDefaultAppVersion;
    gAppVersion = validUtf8(version, std::strlen(version));
    gRevision = revision;
}

// Does nothing while a client exists, so the first endpoint stays in force until the client is
// destroyed.
void serviceAnalyticsCreate(const char* baseUrl, const char* appId, const char* key)
{
    std::lock_guard<std::mutex> hold(gSessionMutex);
    if (gpClient)
        return;
    gpClient = std::make_unique<AnalyticsSession>();
    AnalyticsEndpoint& endpoint = gpClient->mEndpoint;
    endpoint.mBaseUrl = baseUrl ? baseUrl : "";
    endpoint.mAppId = appId ? appId : "";
    endpoint.mKey = key ? key : "";
    // With a base of B and an application id of A this gives B/applications/A/events.
    endpoint.mUploadUrl = endpoint.mBaseUrl + "/applications/" + endpoint.mAppId + "/events";
    gpClient->mSessionStart = nowTicks();
    ++gClientsCreated;
    // The cache may still be there from an earlier client and is then kept. It must exist before
    // the uploader, which is given its address.
    if (!gpCache) {
        gRecords.mFolder = cacheFolder();
        gpCache = std::make_unique<AnalyticsEventCache>(gRecords.mFolder);
    }
    if (!gpUploader) {
        gpUploader = std::make_unique<GameAnalyticsHTTPClient>(endpoint.mUploadUrl, endpoint.mKey, gpCache.get());
        gpUploader->start();
    }
}

// Only asks the uploader to stop and does not wait for it. No flush happens here, so events that
// should still go out need serviceAnalyticsFlush first.
void serviceAnalyticsDestroy()
{
    std::lock_guard<std::mutex> hold(gSessionMutex);
    if (gpUploader)
        gpUploader->requestStop();
    gpClient.reset();
}

// The order matters: the upload thread uses the cache, so it is joined and the uploader destroyed
// first. The last file names are then taken, and only after that is the cache released.
void serviceAnalyticsShutdownUploader()
{
    if (gpUploader) {
        gpUploader->stopAndJoin();
        gpUploader.reset();
    }
    noteOpenedFiles();
    gpCache.reset();
}

void serviceAnalyticsFlush()
{
    std::lock_guard<std::mutex> hold(gSessionMutex);
    if (gpClient)
        flush(*gpClient);
}

// Repeating the current choice changes nothing and does not end the session. A new choice is
// stored before the flush, because the flush acts on the mode: consent hands over what was cached
// while undecided, and refusal clears the cache in drop mode. Without a client the choice is not
// remembered, so the call must follow serviceAnalyticsCreate.
void serviceAnalyticsSetUploadConsent(bool enabled)
{
    std::lock_guard<std::mutex> hold(gSessionMutex);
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
    std::lock_guard<std::mutex> hold(gSessionMutex);
    rapidjson::StringBuffer& buffer = eventBuffer();
    Writer writer(buffer);
    if (beginRecord(writer, name))
        finishRecord(writer, buffer);
}

void serviceAnalyticsRecordEventParams(const char* name, const AnalyticsLiteralParams& params)
{
    std::lock_guard<std::mutex> hold(gSessionMutex);
    rapidjson::StringBuffer& buffer = eventBuffer();
    Writer writer(buffer);
    if (!beginRecord(writer, name))
        return;
    for (const AnalyticsLiteralParams::Entry& entry : params.entries()) {
        // A null key is written as an empty one, so that its value still has a key before it.
        writeKey(writer, entry.first ? entry.first : "", entry.first ? std::strlen(entry.first) : 0);
        writeValue(writer, entry.second);
    }
    finishRecord(writer, buffer);
}

void serviceAnalyticsRecordEventNamedParams(const char* name, const AnalyticsParams& params)
{
    std::lock_guard<std::mutex> hold(gSessionMutex);
    rapidjson::StringBuffer& buffer = eventBuffer();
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

// The reference points into the client and ends with serviceAnalyticsDestroy. Without a client it
// refers to a lasting empty string.
const std::string& serviceAnalyticsSessionId()
{
    static const std::string none;
    return gpClient ? gpClient->mSessionId : none;
}

std::string serviceAnalyticsCacheFolder() { return gpCache ? gpCache->folder() : std::string(); }

// Flushes the writer first, so that events still held back are in the files when they are read.
// Batches already handed over are left out. The returned list is shared and refilled by the next
// call.
const std::vector<std::string>& serviceAnalyticsCachedEvents()
{
    gRecords.mCached.clear();
    if (gpCache)
        gpCache->flushWriter();
    noteOpenedFiles();
    for (const std::string& name : gRecords.mFiles) {
        if (gRecords.mHandedOver.count(name) != 0)
            continue;
        uint64_t created = 0;
        readAnalyticsCacheFile(filePath(name), created, gRecords.mCached, SIZE_MAX);
    }
    return gRecords.mCached;
}

const std::vector<std::string>& serviceAnalyticsUploadedEvents() { return gRecords.mUploaded; }

// Deletes every file this process opened, including those already handed over. A file that is gone
// already does no harm, as the result of unlink is ignored. Names are taken once more before the
// loop, so that the newest file is deleted too.
void serviceAnalyticsClearRecords()
{
    if (gpCache)
        gpCache->clear(false);
    noteOpenedFiles();
    for (const std::string& name : gRecords.mFiles)
        ::unlink(filePath(name).c_str());
    gRecords.mFiles.clear();
    gRecords.mHandedOver.clear();
    gRecords.mCached.clear();
    gRecords.mUploaded.clear();
}

} // namespace Kiv::Services
