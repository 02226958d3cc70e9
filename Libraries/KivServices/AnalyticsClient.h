#pragma once
// The analytics upload client: one process-wide session that turns each
// event into one line of JSON in the disk cache of the application-support
// folder (AnalyticsEventCache.h) until a flush in the "send" collection mode
// hands the cache's batches to the uploader thread
// (GameAnalyticsHTTPClient.h). Every function does nothing while the session
// does not exist (before create, after destroy).
//
// Callers (the analytics facade) run on the main thread during start-up,
// suspend, resume and shutdown and on the frame thread otherwise. The
// session's own calls (create, destroy, flush, consent and the records) take
// one lock, as the main thread may end the session while the frame thread
// records its last events; the cache and the uploader take their own.
#include "KivServices/AnalyticsValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Services {

// Collection modes: before the first consent call events stay cached.
constexpr uint32_t kAnalyticsUndecided = 0;
constexpr uint32_t kAnalyticsSend = 1;
constexpr uint32_t kAnalyticsDrop = 2;

// A session id older than this is ended at the next event.
constexpr uint32_t kAnalyticsSessionSeconds = 86400;
// The view of uploaded records keeps at most this many; the oldest go first.
constexpr size_t kAnalyticsRecordLimit = 5000;

// The build identity every record carries: the application version text
// ("1.0.0" when null or empty) and the build revision.
void serviceAnalyticsSetBuildIdentity(const char* appVersion, int32_t revision);

// Builds the client (null texts read as "") unless one exists; the upload
// address is the base URL, "/applications/", the application id and
// "/events". A new client starts undecided and without a session. The
// first create also makes the cache (which takes up the files an earlier
// process left, unless a day old) and starts the uploader; one left by an
// earlier client is kept.
void serviceAnalyticsCreate(const char* baseUrl, const char* appId, const char* key);
// Destroys the client and asks the uploader to drain; later events are
// dropped until the next create.
void serviceAnalyticsDestroy();
// Stops the uploader (at most 4 s after the drain was asked for) and frees
// the cache; its files stay on disk for the next create.
void serviceAnalyticsShutdownUploader();
// Ends the session: in "send" the cache goes to the upload, in "drop" it is
// discarded, undecided it stays; the next event opens a new session id.
void serviceAnalyticsFlush();
// true: "send", false: "drop"; a change of mode flushes at once.
void serviceAnalyticsSetUploadConsent(bool enabled);
// Record one event unless the client is absent or the mode is "drop".
void serviceAnalyticsRecordEvent(const char* name);
void serviceAnalyticsRecordEventParams(const char* name, const AnalyticsLiteralParams& params);
void serviceAnalyticsRecordEventNamedParams(const char* name, const AnalyticsParams& params);

// What the client was built with; empty texts without a client. The key is
// a credential: callers never log or store it.
struct AnalyticsEndpoint {
    std::string mBaseUrl;
    std::string mAppId;
    std::string mKey;
    std::string mUploadUrl;
};
bool serviceAnalyticsExists();
AnalyticsEndpoint serviceAnalyticsEndpoint();
// Clients built in this process.
uint32_t serviceAnalyticsClientsCreated();
uint32_t serviceAnalyticsUploadMode();
const std::string& serviceAnalyticsSessionId();

// The cache's folder (ending in "/"); empty without a cache.
std::string serviceAnalyticsCacheFolder();

// Views of this process's cache files, oldest first: the event lines of
// the files not yet handed to the upload, read from disk, and the events of
// the batches flushes handed to the upload (each batch once).
const std::vector<std::string>& serviceAnalyticsCachedEvents();
const std::vector<std::string>& serviceAnalyticsUploadedEvents();
// Deletes this process's cache files and forgets both views (the records
// have been taken).
void serviceAnalyticsClearRecords();

} // namespace Kiv::Services
