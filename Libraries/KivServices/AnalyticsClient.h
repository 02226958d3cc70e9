#pragma once
// The analytics upload client: one process-wide client that turns each
// event into one JSON record and keeps it in an event cache until a flush in
// the "send" collection mode hands the cache to the upload. This form keeps
// the cache in memory and hands records to an in-memory upload list; nothing
// leaves the process. Every function does nothing while the client does not
// exist (before create, after destroy).
//
// Callers (the analytics facade) run on the main thread during start-up,
// suspend, resume and shutdown and on the frame thread otherwise, never
// both at once; nothing here takes a lock.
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
// At most this many records wait in the cache, and as many stay in the
// upload list; the oldest go first.
constexpr size_t kAnalyticsRecordLimit = 5000;

// The build identity every record carries: the application version text
// ("1.0.0" when null or empty) and the build revision.
void serviceAnalyticsSetBuildIdentity(const char* appVersion, int32_t revision);

// Builds the client (null texts read as "") unless one exists; the upload
// address is the base URL, "/applications/", the application id and
// "/events". A new client starts undecided and without a session.
void serviceAnalyticsCreate(const char* baseUrl, const char* appId, const char* key);
// Destroys the client; later events are dropped until the next create.
void serviceAnalyticsDestroy();
// Stops the upload. The cache's records stay for the next client, as they
// would on disk.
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

// The records waiting in the cache, and the records flushes handed to the
// upload, oldest first.
const std::vector<std::string>& serviceAnalyticsCachedEvents();
const std::vector<std::string>& serviceAnalyticsUploadedEvents();
// Forgets both lists (the records have been taken).
void serviceAnalyticsClearRecords();

} // namespace Kiv::Services
