#pragma once
// The analytics facade: every operation takes a provider mask and forwards
// to each selected provider, bits in the order 0x01 to 0x20. Only 0x10, the
// services' upload client, is a real provider; the other bits do nothing.
// The facade keeps no state: the caller passes the mask on every call.
#include "KivPlatform2/BuildInfo.h"
#include "KivServices/AnalyticsValue.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane::Analytics {

using Kiv::Services::AnalyticsLiteralParams;
using Kiv::Services::AnalyticsParams;

constexpr uint32_t kProvider01 = 0x01;
constexpr uint32_t kProvider02 = 0x02;
constexpr uint32_t kProvider04 = 0x04;
constexpr uint32_t kProvider08 = 0x08;
constexpr uint32_t kProviderUploader = 0x10;
constexpr uint32_t kProvider20 = 0x20;

// The application version every event reports.
inline constexpr const char* kAppVersion = Kiv::Platform::kClientVersionText;

// One environment's endpoint: the gateway's base URL (its path "/live"),
// the application id and key. Start-up settings [Analytics] "base_url",
// "app_id_a", "app_key_a", "app_id_b", "app_key_b"; empty by default. Ids
// and keys are credentials: never logged, never written.
struct Endpoint {
    std::string mBaseUrl;
    std::string mAppId;
    std::string mKey;
};
// Environment A for an alternate bundle, B otherwise.
Endpoint endpointFor(bool alternateBundle);

uint32_t addProvider(uint32_t mask, uint32_t bit);
// Builds the upload client with the current environment's endpoint unless
// it exists.
void start(uint32_t mask);
// The same as start: builds the client again after a hard suspend.
void configureEndpoint(uint32_t mask);
// Ends the analytics session; the next event opens a new session id.
void newSession(uint32_t mask);
// Ends the session, then destroys the client (hard suspend).
void endSession(uint32_t mask);
// Ends the session, then destroys the client (shutdown).
void stop(uint32_t mask);
// Stops the uploader and releases its cache.
void shutdown(uint32_t mask);
void setCollectionEnabled(bool enabled, uint32_t mask);
void sendEvent(const char* name, uint32_t mask);
void sendEventStrings(const char* name, const AnalyticsLiteralParams& params, uint32_t mask);
void sendEventParams(const char* name, const AnalyticsParams& params, uint32_t mask);

} // namespace Kiv::Solvane::Analytics
