#include "KivPlatform2/Platform.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/Kernel.h"

#include <cstring>

namespace Kiv::Platform {

namespace {

struct Report {
    Request mRequest;
    bool mbFailed;
    uint32_t mCategory;
    int32_t mCode;
};

// The layer: set up and torn down on the main thread, ticked on the frame
// thread; reports arrive from any thread under mReportLock.
struct Layer {
    bool mbInitialised = false;
    std::unique_ptr<Transport> mpTransport;
    std::vector<ConnectionKind> mKinds;
    ErrorCallback mOnError;
    RequestFinishedCallback mOnFinished;
    std::vector<Module*> mModules;
    Kiv::Base::Mutex mReportLock;
    std::vector<Report> mReports;
    uint32_t mInFlight = 0;
};

Layer& layer()
{
    static Layer sLayer;
    return sLayer;
}

void deliver(const Report& report)
{
    Layer& l = layer();
    if (report.mbFailed) {
        const Error error{report.mCategory, report.mCode, &report.mRequest.mProperties};
        if (l.mOnError.mpFunction)
            l.mOnError.mpFunction(l.mOnError.mpCapture, error);
        return;
    }
    if (l.mOnFinished.mpFunction)
        l.mOnFinished.mpFunction(l.mOnFinished.mpCapture, report.mRequest, report.mCode);
}

void post(Report report)
{
    Layer& l = layer();
    Kiv::Base::ScopedLock lock(l.mReportLock);
    l.mReports.push_back(std::move(report));
}

} // namespace

uint32_t PropertySet::keyOf(const char* key)
{
    return key ? Kiv::Base::hashLookup2(key, uint32_t(std::strlen(key)), 0x12345678u) : 0;
}

void PropertySet::set(const char* key, std::string value)
{
    const uint32_t hash = keyOf(key);
    for (auto& entry : mValues) {
        if (entry.first == hash) {
            entry.second = std::move(value);
            return;
        }
    }
    mValues.emplace_back(hash, std::move(value));
}

const std::string* PropertySet::find(const char* key) const
{
    const uint32_t hash = keyOf(key);
    for (const auto& entry : mValues) {
        if (entry.first == hash)
            return &entry.second;
    }
    return nullptr;
}

Module::Module(const char* name) : mName(name ? name : "")
{
    Layer& l = layer();
    if (!l.mbInitialised || mName.empty()) {
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, __FILE__, __LINE__,
                              "Platform: module '%s' made without the platform layer; not registered", mName.c_str());
        return;
    }
    mbRegistered = true;
    l.mModules.push_back(this);
}

bool init()
{
    Layer& l = layer();
    if (l.mbInitialised)
        return false;
    if (!kernelExists())
        createKernel();
    l.mbInitialised = true;
    return true;
}

bool isInitialised() { return layer().mbInitialised; }

void installTransport(std::unique_ptr<Transport> transport) { layer().mpTransport = std::move(transport); }

const Transport* transport() { return layer().mpTransport.get(); }

void addConnectionKind(ConnectionKind kind) { layer().mKinds.push_back(kind); }

const std::vector<ConnectionKind>& connectionKinds() { return layer().mKinds; }

void setErrorCallback(ErrorCallback callback) { layer().mOnError = callback; }

void setRequestFinishedCallback(RequestFinishedCallback callback) { layer().mOnFinished = callback; }

const std::vector<Module*>& modules() { return layer().mModules; }

Module* findModule(const char* name)
{
    for (Module* module : layer().mModules) {
        if (name && module->name() == name)
            return module;
    }
    return nullptr;
}

bool hasMultiplayerModule() { return findModule("PlatformModule_Multiplayer") != nullptr; }

void suspendModules()
{
    for (Module* module : layer().mModules)
        module->suspend();
}

void resumeModules()
{
    for (Module* module : layer().mModules)
        module->resume();
}

void submitRequest()
{
    Layer& l = layer();
    Kiv::Base::ScopedLock lock(l.mReportLock);
    ++l.mInFlight;
}

void finishRequest(Request request, int32_t result) { post({std::move(request), false, 0, result}); }

void failRequest(Request request, uint32_t category, int32_t code)
{
    post({std::move(request), true, category, code});
}

void tick()
{
    Layer& l = layer();
    std::vector<Report> reports;
    {
        Kiv::Base::ScopedLock lock(l.mReportLock);
        reports.swap(l.mReports);
        l.mInFlight = l.mInFlight > reports.size() ? l.mInFlight - uint32_t(reports.size()) : 0;
    }
    for (const Report& report : reports)
        deliver(report);
    connectionWork();
}

uint32_t requestsInFlight()
{
    Layer& l = layer();
    Kiv::Base::ScopedLock lock(l.mReportLock);
    return l.mInFlight;
}

void shutdown(uint32_t maxWaitMs)
{
    Layer& l = layer();
    if (!l.mbInitialised)
        return;
    uint64_t start = 0;
    Kiv::Base::highResTicks(start);
    for (;;) {
        tick();
        if (requestsInFlight() == 0)
            break;
        uint64_t now = 0;
        Kiv::Base::highResTicks(now);
        if (Kiv::Base::ticksToSeconds(now - start) * 1000.0 >= double(maxWaitMs)) {
            Kiv::Base::logMessage(Kiv::Base::kLogWarning, __FILE__, __LINE__,
                                  "Platform: %u requests still in flight at shutdown; dropped", requestsInFlight());
            break;
        }
        Kiv::Base::sleepMs(10);
    }
    for (auto it = l.mModules.rbegin(); it != l.mModules.rend(); ++it)
        delete *it;
    l.mModules.clear();
    l.mpTransport.reset();
    l.mKinds.clear();
    l.mOnError = {};
    l.mOnFinished = {};
    {
        Kiv::Base::ScopedLock lock(l.mReportLock);
        l.mReports.clear();
        l.mInFlight = 0;
    }
    l.mbInitialised = false;
    destroyKernel();
}

} // namespace Kiv::Platform
