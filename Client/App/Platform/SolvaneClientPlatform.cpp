#include "Client/App/Platform/SolvaneClientPlatform.h"

#include "Client/Analytics/Analytics.h"
#include "Client/App/BootConfig.h"
#include "Client/App/HostHooks.h"
#include "KivBase/Log/Log.h"
#include "KivPlatform2/HttpKernel.h"
#include "KivPlatform2/Modules.h"
#include "KivServices/Services.h"

#include <memory>
#include <string>

namespace Kiv::Solvane {

namespace {

// The request's address as a log line and the error record may show it:
// without the query and fragment, and without any user and password before
// the host, since those can carry tokens and personal data.
std::string reportableUrl(const std::string& url)
{
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const size_t authority = shown.find("://");
    const size_t hostStart = authority == std::string::npos ? 0 : authority + 3;
    const size_t hostEnd = shown.find('/', hostStart);
    const size_t at = shown.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at != std::string::npos && at >= hostStart && (hostEnd == std::string::npos || at < hostEnd))
        shown.erase(hostStart, at + 1 - hostStart);
    return shown;
}

bool hasBaseUrl()
{
    std::string url;
    int32_t port = 0;
    getBackendAddress(url, port);
    return !url.empty();
}

void onPlatformError(void*, const Kiv::Platform::Error& error) { SolvaneClientPlatform::reportPlatformError(error); }

void onPlatformRequestFinished(void*, const Kiv::Platform::Request& request, int32_t result)
{
    SolvaneClientPlatform::onRequestFinished(request, result);
}

} // namespace

const char* SolvaneClientPlatform::categoryName(uint32_t category)
{
    switch (category) {
    case Kiv::Platform::kErrorScheduler:
        return "SCHEDULER";
    case Kiv::Platform::kErrorKernel:
        return "KERNEL";
    case Kiv::Platform::kErrorProtocol:
        return "PROTOCOL";
    case Kiv::Platform::kErrorModule:
        return "MODULE";
    default:
        return "UNKNOWN";
    }
}

void SolvaneClientPlatform::setupPlatform()
{
    if (!Kiv::Platform::init())
        return;
    Kiv::Platform::installTransport(std::make_unique<Kiv::Platform::HttpKernel>());
    Kiv::Platform::addConnectionKind(Kiv::Platform::ConnectionKind::OctetStream);
    Kiv::Platform::addConnectionKind(Kiv::Platform::ConnectionKind::JsonRest);
    Kiv::Platform::setErrorCallback({nullptr, &onPlatformError});
    Kiv::Platform::setRequestFinishedCallback({nullptr, &onPlatformRequestFinished});
    std::string url;
    int32_t port = 0;
    getBackendAddress(url, port);
    const std::string titleId = getPlayFabTitleId();
    if (!url.empty() && port != 0 && !titleId.empty()) {
        // Each registers itself with the layer, which owns it from here on.
        new Kiv::Platform::AuthModule();
        new Kiv::Platform::PlayFabModule(titleId.c_str(), "");
        new Kiv::Platform::ZendeskModule(kTicketLabel);
        new Kiv::Platform::MultiplayerModule();
    }
    traceLine("platform modules start");
}

void SolvaneClientPlatform::shutdownPlatform()
{
    if (!Kiv::Platform::isInitialised())
        return;
    Kiv::Platform::shutdown();
    traceLine("platform modules stop");
}

void SolvaneClientPlatform::tickPlatform() { Kiv::Platform::tick(); }

void SolvaneClientPlatform::suspendModules()
{
    if (!hasBaseUrl())
        return;
    Kiv::Platform::suspendModules();
    traceLine("platform modules suspend");
}

void SolvaneClientPlatform::resumeModules()
{
    if (!hasBaseUrl())
        return;
    Kiv::Platform::resumeModules();
    traceLine("platform modules resume");
}

void SolvaneClientPlatform::reportPlatformError(const Kiv::Platform::Error& error)
{
    const char* type = categoryName(error.mCategory);
    const Kiv::Platform::PropertySet* request = error.mpRequest;
    const std::string* url = request && request->isHttp() ? request->find("url") : nullptr;
    const std::string* description = request ? request->find("error_desc") : nullptr;
    const std::string urlText = url ? reportableUrl(*url) : std::string();
    const std::string descriptionText = description ? *description : std::string();
    Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "Platform '%s' [%s] error (%d): '%s'", type,
                          urlText.c_str(), int(error.mCode), descriptionText.c_str());
    Analytics::AnalyticsParams params;
    params["url"] = Kiv::Services::AnalyticsValue(urlText.c_str());
    params["type"] = Kiv::Services::AnalyticsValue(type);
    params["error_code"] = Kiv::Services::AnalyticsValue(int32_t(error.mCode));
    params["error_desc"] = Kiv::Services::AnalyticsValue(descriptionText.c_str());
    Analytics::sendEventParams("recoverable_error", params, Analytics::kProviderUploader);
}

void SolvaneClientPlatform::onRequestFinished(const Kiv::Platform::Request& request, int32_t)
{
    const Kiv::Platform::PropertySet& properties = request.mProperties;
    properties.find("method");
    if (!properties.isHttp())
        return;
    properties.find("curl_first_byte");
    properties.find("curl_total");
    properties.find("curl_dl_bytes");
}

void SolvaneClientPlatform::notifyStatus(uint32_t code, const char* text)
{
    Kiv::Services::hubNotifyStatus(code, text);
}

void SolvaneClientPlatform::notifyStatusCode(uint32_t code) { Kiv::Services::hubNotifyStatusCode(code); }

SolvaneClientPlatform::FrameHook* SolvaneClientPlatform::frameHook() { return new FrameHook(); }

} // namespace Kiv::Solvane
