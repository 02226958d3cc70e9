#pragma once
// The platform layer over the kernel: the web-service modules, the transport
// they send through, the connection kinds it speaks, and the two callbacks
// the client installs. Requests and errors are reported to the kernel from
// wherever they complete and reach the callbacks at the next tick, on the
// thread that ticks (the frame thread).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Platform {

// A request's properties, keyed by lookup2 of the key text with 0x12345678.
class PropertySet {
public:
    // Kinds 7 and 8 are the HTTP requests.
    static constexpr uint32_t kKindHttp = 7;
    static constexpr uint32_t kKindHttpStream = 8;

    explicit PropertySet(uint32_t kind = 0) : mKind(kind) {}
    static uint32_t keyOf(const char* key);

    uint32_t kind() const { return mKind; }
    bool isHttp() const { return mKind == kKindHttp || mKind == kKindHttpStream; }
    void set(const char* key, std::string value);
    // The value under the key, or null.
    const std::string* find(const char* key) const;

private:
    uint32_t mKind;
    std::vector<std::pair<uint32_t, std::string>> mValues;
};

struct Request {
    PropertySet mProperties;
};

// Categories of a platform error.
enum : uint32_t {
    kErrorScheduler = 1,
    kErrorKernel = 2,
    kErrorProtocol = 3,
    kErrorModule = 4,
};

struct Error {
    uint32_t mCategory = 0;
    int32_t mCode = 0;
    const PropertySet* mpRequest = nullptr; // the failed request's properties, or null
};

struct ErrorCallback {
    void* mpCapture = nullptr;
    void (*mpFunction)(void* capture, const Error& error) = nullptr;
};

struct RequestFinishedCallback {
    void* mpCapture = nullptr;
    void (*mpFunction)(void* capture, const Request& request, int32_t result) = nullptr;
};

enum class ConnectionKind : uint32_t { OctetStream, JsonRest };

// What the kernel sends requests through.
class Transport {
public:
    virtual ~Transport() = default;
    virtual const char* name() const = 0;
};

// A web-service module. Constructing one registers it with the platform
// layer under its name (the layer owns it from then on and deletes it at
// shutdown); without an initialised layer it stays unregistered, with a
// Warning, and belongs to whoever made it.
class Module {
public:
    explicit Module(const char* name);
    virtual ~Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& name() const { return mName; }
    bool isRegistered() const { return mbRegistered; }
    virtual void suspend() { ++mSuspendCount; }
    virtual void resume() { ++mResumeCount; }
    uint32_t suspendCount() const { return mSuspendCount; }
    uint32_t resumeCount() const { return mResumeCount; }

private:
    std::string mName;
    bool mbRegistered = false;
    uint32_t mSuspendCount = 0;
    uint32_t mResumeCount = 0;
};

// Initialises the layer (and the kernel when it does not exist yet); false
// when it is initialised already.
bool init();
bool isInitialised();
void installTransport(std::unique_ptr<Transport> transport);
const Transport* transport();
void addConnectionKind(ConnectionKind kind);
const std::vector<ConnectionKind>& connectionKinds();
void setErrorCallback(ErrorCallback callback);
void setRequestFinishedCallback(RequestFinishedCallback callback);

// Registered modules in registration order.
const std::vector<Module*>& modules();
Module* findModule(const char* name);
// The multiplayer module ("PlatformModule_Multiplayer") is registered.
bool hasMultiplayerModule();
void suspendModules();
void resumeModules();

// Work in flight: a request counts from submit until finish or fail.
void submitRequest();
// A finished or failed request, reported from any thread; its callback runs
// at the next tick.
void finishRequest(Request request, int32_t result);
void failRequest(Request request, uint32_t category, int32_t code);
// Delivers what was reported, then works the kernel's connections.
void tick();
// Ticks until no request is in flight or maxWaitMs passed (what is still in
// flight is dropped with a Warning), then deletes the modules and the
// transport and destroys the kernel. Nothing when not initialised.
void shutdown(uint32_t maxWaitMs = 2000);
uint32_t requestsInFlight();

} // namespace Kiv::Platform
