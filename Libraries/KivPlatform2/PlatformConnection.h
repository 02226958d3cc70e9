#pragma once
// Connections turn a queued request into one HTTP call on the kernel they
// are bound to (send) and a successful reply's body into reply properties
// (parseReply); both run on the kernel thread.
#include "KivBase/Threads/Mutex.h"
#include "KivPlatform2/Platform.h"

#include <cstdint>
#include <vector>

namespace Kiv::Platform {

class PlatformEndpoint;
class PlatformKernel;

// The kernel every connection binds to.
constexpr const char* kHttpKernelName = "PlatformKernel_cURLPost";

class PlatformNamedObject {
public:
    static constexpr uint32_t kNameSize = 32;

    explicit PlatformNamedObject(const char* name);
    virtual ~PlatformNamedObject();
    PlatformNamedObject(const PlatformNamedObject&) = delete;
    PlatformNamedObject& operator=(const PlatformNamedObject&) = delete;

    const char* name() const { return mName; }
    void addEndpoint(PlatformEndpoint* endpoint);
    void removeEndpoint(PlatformEndpoint* endpoint);
    uint32_t endpointCount();

private:
    char mName[kNameSize];
    Kiv::Base::Mutex mEndpointLock;
    std::vector<PlatformEndpoint*> mEndpoints;
};

class PlatformConnection : public PlatformNamedObject {
public:
    explicit PlatformConnection(const char* name) : PlatformNamedObject(name) {}
    ~PlatformConnection() override = default;

    // Finds the registered kernel named "PlatformKernel_cURLPost".
    virtual bool bindKernel();
    virtual void onRegistered() {}
    virtual void onShutdown() {}
    // Queues the request on the bound kernel; its id.
    virtual uint32_t submit(PlatformRequest* request);
    virtual void send(PlatformReply& reply, PlatformRequest& request, PlatformEndpoint& endpoint) = 0;
    virtual void parseReply(PlatformReply& reply, PlatformRequest& request, PlatformEndpoint& endpoint, char* body,
                            uint32_t length) = 0;

    PlatformKernel* kernel() const { return mpKernel; }

protected:
    // The call's timeout: the endpoint's default when at least 1 s, else 90.
    static uint32_t timeoutOf(PlatformEndpoint& endpoint);

    PlatformKernel* mpKernel = nullptr;
};

// Binds and registers the connection (the registry owns it from then on);
// false, the connection deleted, without a registry or a kernel to bind.
bool registerConnection(PlatformConnection* connection);
PlatformConnection* findConnection(const char* name);
uint32_t connectionCount();
PlatformConnection* connectionAt(uint32_t index);

} // namespace Kiv::Platform
