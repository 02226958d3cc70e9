/*
 * Tests the caller's mask for the uploader bit and forwards the operation to the services'
 * analytics client, doing nothing when the bit is clear. start builds that client from start-up
 * settings, and endSession destroys it, after which start or configureEndpoint can build it again.
 * The recording calls never create a client themselves, so start has to come first.
 */
#include "Client/Analytics/Analytics.h"

#include "Client/App/OnlineModes.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientGame.h"
#include "KivServices/AnalyticsClient.h"

namespace Kiv::Solvane::Analytics {

namespace {

constexpr char kSection[] = "Analytics";

bool uploader(uint32_t mask) { return (mask & kProviderUploader) != 0; }

void createClient()
{
    // Makes start repeatable: with a client already alive, neither its endpoint nor its build
    // identity is touched.
    if (Kiv::Services::serviceAnalyticsExists())
        return;
    const Endpoint endpoint = endpointFor(isAlternateBundle());
    Kiv::Services::serviceAnalyticsSetBuildIdentity(kAppVersion, int32_t(kClientBuildNumber));
    Kiv::Services::serviceAnalyticsCreate(endpoint.mBaseUrl.c_str(), endpoint.mAppId.c_str(), endpoint.mKey.c_str());
}

} // namespace

Endpoint endpointFor(bool alternateBundle)
{
    Endpoint endpoint;
    endpoint.mBaseUrl = ClientSettings::startupValue(kSection, "base_url");
    // Id and key are chosen by the same flag and must stay paired; the base URL is shared by both
    // environments.
    endpoint.mAppId = ClientSettings::startupValue(kSection, alternateBundle ? "app_id_a" : "app_id_b");
    endpoint.mKey = ClientSettings::startupValue(kSection, alternateBundle ? "app_key_a" : "app_key_b");
    return endpoint;
}

uint32_t addProvider(uint32_t mask, uint32_t bit) { return mask | bit; }

void start(uint32_t mask)
{
    if (uploader(mask))
        createClient();
}

void configureEndpoint(uint32_t mask) { start(mask); }

void newSession(uint32_t mask)
{
    if (uploader(mask))
        Kiv::Services::serviceAnalyticsFlush();
}

void endSession(uint32_t mask)
{
    if (!uploader(mask))
        return;
    // The flush has to precede the destroy, while there is still a client to act on.
    Kiv::Services::serviceAnalyticsFlush();
    Kiv::Services::serviceAnalyticsDestroy();
}

void stop(uint32_t mask) { endSession(mask); }

void shutdown(uint32_t mask)
{
    if (uploader(mask))
        Kiv::Services::serviceAnalyticsShutdownUploader();
}

void setCollectionEnabled(bool enabled, uint32_t mask)
{
    if (uploader(mask))
        Kiv::Services::serviceAnalyticsSetUploadConsent(enabled);
}

void sendEvent(const char* name, uint32_t mask)
{
    if (uploader(mask))
        Kiv::Services::serviceAnalyticsRecordEvent(name);
}

void sendEventStrings(const char* name, const AnalyticsLiteralParams& params, uint32_t mask)
{
    if (uploader(mask))
        Kiv::Services::serviceAnalyticsRecordEventParams(name, params);
}

void sendEventParams(const char* name, const AnalyticsParams& params, uint32_t mask)
{
    if (uploader(mask))
        Kiv::Services::serviceAnalyticsRecordEventNamedParams(name, params);
}

} // namespace Kiv::Solvane::Analytics
