/*
 * Brings the platform layer up and down for the client and turns its failures into log lines and
 * analytics events. Set-up starts the layer, registers the kernel, the connections and two hooks,
 * and adds the online modules only when a back end is configured. From then on the hooks carry
 * replies back into the static methods here, while the tick, suspend and resume calls are passed
 * on to the layer. The class code here keeps no state of its own: the back end's address is asked
 * for again whenever a decision needs it.
 */
#include "Client/App/Platform/SolvaneClientPlatform.h"

#include "Client/Analytics/Analytics.h"
#include "Client/App/BootConfig.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "KivBase/Log/Log.h"
#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Connections/OctetStreamConnection.h"
#include "KivPlatform2/Kernels/Kernel_cURL/PlatformKernel_cURL.h"
#include "KivPlatform2/Modules.h"
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"
#include "KivPlatform2/PlatformConnection.h"
#include "KivServices/Services.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace Kiv::Solvane {

namespace {

// The request's address as a log line and the error record may show it:
// without the query and fragment, and without any user and password before
// the host, since those can carry tokens and personal data.
std::string reportableUrl(const std::string& url)
{
    // Without a '?' or '#' the search gives npos and substr copies the whole text.
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const size_t authority = shown.find("://");
    const size_t hostStart = authority == std::string::npos ? 0 : authority + 3;
    const size_t hostEnd = shown.find('/', hostStart);
    const size_t at = shown.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at != std::string::npos && at >= hostStart && (hostEnd == std::string::npos || at < hostEnd))
        shown.erase(hostStart, at + 1 - hostStart);
    return shown;
}

// The ticket fields of the help desk: its field ids and the first two
// values, each overridable in [HelpDesk]; an id that is no whole number
// keeps its default.
Kiv::Platform::Zendesk::TicketFields helpDeskFields()
{
    Kiv::Platform::Zendesk::TicketFields fields;
    fields.mProductTitle = ClientSettings::kProductTitle;
    // The order matters: the key at index i fills mIds[i].
    static constexpr const char* kIdKeys[Kiv::Platform::Zendesk::TicketFields::kCount] = {
        "product_field_id", "source_field_id", "reporter_field_id", "language_field_id", "platform_field_id"};
    for (uint32_t i = 0; i < Kiv::Platform::Zendesk::TicketFields::kCount; ++i) {
        const std::string text = helpDeskValue(kIdKeys[i]);
        char* end = nullptr;
        // An empty text leaves `end` null and the id 0, so the default stays. "12x" stops at the
        // 'x' and is refused too. The test for '-' is needed because strtoull accepts a sign and
        // would turn "-5" into a huge positive number.
        const unsigned long long id = text.empty() ? 0 : std::strtoull(text.c_str(), &end, 10);
        if (id != 0 && end && *end == '\0' && text[0] != '-')
            fields.mIds[i] = id;
    }
    if (const std::string title = helpDeskValue("product_title"); !title.empty())
        fields.mProductTitle = title;
    if (const std::string source = helpDeskValue("source"); !source.empty())
        fields.mSource = source;
    return fields;
}

// Tells whether a back end address is configured. Only the address counts here; the port is
// fetched because getBackendAddress fills both.
bool hasBaseUrl()
{
    std::string url;
    int32_t port = 0;
    getBackendAddress(url, port);
    return !url.empty();
}

} // namespace

// Names the reply's status category for the log line and the event's "type" field. The results are
// string literals, so callers may keep the pointer.
const char* SolvaneClientPlatform::categoryName(uint32_t category)
{
    switch (category) {
    case Kiv::Platform::kStatusSchedule:
        return "SCHEDULER";
    case Kiv::Platform::kStatusKernel:
        return "KERNEL";
    case Kiv::Platform::kStatusProtocol:
        return "PROTOCOL";
    case Kiv::Platform::kStatusModule:
        return "MODULE";
    default:
        return "UNKNOWN";
    }
}

void SolvaneClientPlatform::setupPlatform()
{
    // When the layer does not come up, nothing is registered and no hook is set.
    if (!Kiv::Platform::init())
        return;
    // The kernel's thread starts here; the connections bind to it.
    if (Kiv::Platform::registerKernel(new Kiv::Platform::PlatformKernel_cURL()))
        traceLine("platform kernel %s thread started", Kiv::Platform::kernelAt(0)->name());
    Kiv::Platform::registerConnection(new Kiv::Platform::OctetStreamConnection());
    Kiv::Platform::registerConnection(new Kiv::Platform::JsonRestConnection());
    // Both hooks are set before the modules are registered and regardless of the back end
    // settings, so errors are reported even when the modules are left out.
    Kiv::Platform::setErrorHook(Kiv::Platform::PlatformDelegate::forReply(
        [](Kiv::Platform::PlatformReply& reply) { SolvaneClientPlatform::reportPlatformError(reply); }));
    Kiv::Platform::setCompletionHook(Kiv::Platform::PlatformDelegate::forCompletion(
        [](Kiv::Platform::PlatformRequest& request, Kiv::Platform::PlatformReply& reply, const double*,
           const double*) { SolvaneClientPlatform::onRequestFinished(request, reply); }));
    std::string url;
    int32_t port = 0;
    getBackendAddress(url, port);
    const std::string titleId = getPlayFabTitleId();
    // Address, port and title id are all required. If one is missing, the layer still runs with
    // its kernel, connections and hooks, but without these modules.
    if (!url.empty() && port != 0 && !titleId.empty()) {
        // Each registers itself with the layer, which owns it from here on.
        Kiv::Platform::Auth::registerModule();
        // The client configures no secret key.
        const std::string apiUrl = getPlayFabApiUrl();
        // A pattern of another shape leaves the service's own address.
        if (!Kiv::Platform::PlayFab::setApiUrlPattern(apiUrl.c_str()))
            Kiv::Platform::PlayFab::setApiUrlPattern(nullptr);
        Kiv::Platform::PlayFab::registerModule(titleId, "");
        Kiv::Platform::Zendesk::registerModule(kTicketLabel, helpDeskValue("base_url"), helpDeskFields());
        Kiv::Platform::TovanMultiplayer::registerModule();
    }
    traceLine("platform modules start");
}

void SolvaneClientPlatform::shutdownPlatform()
{
    if (!Kiv::Platform::isUp())
        return;
    // Read before the shutdown, so that the trace line below can still tell whether there was a
    // kernel.
    const bool kernel = Kiv::Platform::kernelCount() > 0;
    Kiv::Platform::shutdown();
    if (kernel)
        traceLine("platform kernel thread joined");
    traceLine("platform modules stop");
}

void SolvaneClientPlatform::tickPlatform() { Kiv::Platform::tick(); }

// Skipped without a back end address. resumeModules makes the same test, so the two stay paired as
// long as the configured address does not change between them.
void SolvaneClientPlatform::suspendModules()
{
    if (!hasBaseUrl())
        return;
    Kiv::Platform::suspendKernels();
    traceLine("platform modules suspend");
}

void SolvaneClientPlatform::resumeModules()
{
    if (!hasBaseUrl())
        return;
    Kiv::Platform::resumeKernels();
    traceLine("platform modules resume");
}

void SolvaneClientPlatform::reportPlatformError(const Kiv::Platform::PlatformReply& reply)
{
    // The reply's status holds the category here; the error code is a separate value and is
    // reported beside it.
    const char* type = categoryName(reply.mStatus);
    // The shortened address goes to both the log and the event; the raw one must not be used
    // below. The texts are kept in named strings because the log call and the event values take
    // pointers into them.
    const std::string urlText = reportableUrl(reply.stringOf("url"));
    const std::string descriptionText = reply.errorDescription();
    Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "Platform '%s' [%s] error (%d): '%s'", type,
                          urlText.c_str(), int(reply.errorCode()), descriptionText.c_str());
    Analytics::AnalyticsParams params;
    params["url"] = Kiv::Services::AnalyticsValue(urlText.c_str());
    params["type"] = Kiv::Services::AnalyticsValue(type);
    params["error_code"] = Kiv::Services::AnalyticsValue(int32_t(reply.errorCode()));
    params["error_desc"] = Kiv::Services::AnalyticsValue(descriptionText.c_str());
    Analytics::sendEventParams("recoverable_error", params, Analytics::kProviderUploader);
}

void SolvaneClientPlatform::onRequestFinished(const Kiv::Platform::PlatformRequest&,
                                              const Kiv::Platform::PlatformReply& reply)
{
    // The transfer figures are read and nothing is kept.
    int64_t figure = 0;
    Kiv::Platform::PlatformProperty::getInt(reply.mpRoot, "curl_dl_bytes", figure);
    Kiv::Platform::PlatformProperty::getInt(reply.mpRoot, "http_code", figure);
    Kiv::Platform::PlatformProperty::findMember(static_cast<const Kiv::Platform::PlatformProperty*>(reply.mpRoot),
                                                "curl_first_byte");
    Kiv::Platform::PlatformProperty::findMember(static_cast<const Kiv::Platform::PlatformProperty*>(reply.mpRoot),
                                                "curl_total");
}

void SolvaneClientPlatform::notifyStatus(uint32_t code, const char* text)
{
    Kiv::Services::serviceGameConnectPost(code, text);
}

void SolvaneClientPlatform::notifyStatusCode(uint32_t code) { Kiv::Services::serviceGameConnectPostCode(code); }

// Makes a new hook on every call and keeps no pointer to it, so releasing it falls to whoever
// receives it.
SolvaneClientPlatform::FrameHook* SolvaneClientPlatform::frameHook() { return new FrameHook(); }

} // namespace Kiv::Solvane
