#pragma once
// Endpoints: named, configured service addresses ("url", "header:" entries,
// flags such as "raw_json", a default timeout) created on a connection. A
// reference keeps an endpoint alive: removal unlinks it at once (later
// lookups miss it) and the last reference destroys it.
#include "KivBase/Strings/String.h"
#include "KivBase/Threads/Mutex.h"
#include "KivPlatform2/PlatformProperty.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kiv::Platform {

class PlatformConnection;

class PlatformEndpoint {
public:
    static constexpr uint32_t kNameSize = 32;

    PlatformEndpoint(const char* name, PlatformConnection* connection);
    ~PlatformEndpoint();
    PlatformEndpoint(const PlatformEndpoint&) = delete;
    PlatformEndpoint& operator=(const PlatformEndpoint&) = delete;

    const char* name() const { return mName; }
    PlatformConnection* connection() const { return mpConnection; }
    int32_t defaultTimeout() const { return mDefaultTimeout.load(); }
    void setDefaultTimeout(int32_t seconds) { mDefaultTimeout.store(seconds); }

    // Property access under the endpoint's own lock (the kernel thread reads
    // while the frame thread may set "header:Authorization").
    void setString(const char* name, const Kiv::Base::String& value);
    void setInt(const char* name, int32_t value);
    bool getString(const char* name, Kiv::Base::String& out);
    bool getInt(const char* name, int64_t& out);
    // The "header:" members' lines, in member order.
    void headerLines(std::vector<Kiv::Base::String>& out);

    void retain();
    void release();

private:
    char mName[kNameSize];
    PlatformConnection* mpConnection;
    PlatformProperty* mpProperties = nullptr;
    uint64_t mCreationTicks = 0;
    std::atomic<int32_t> mDefaultTimeout{-1};
    // The router's list holds one count while the endpoint is in it.
    std::atomic<int32_t> mReferences{1};
    Kiv::Base::Mutex mPropertyLock;
};

// A counted reference to an endpoint; empty when it has none.
class PlatformEndpointRef {
public:
    PlatformEndpointRef() = default;
    explicit PlatformEndpointRef(PlatformEndpoint* endpoint);
    ~PlatformEndpointRef();
    PlatformEndpointRef(const PlatformEndpointRef& other);
    PlatformEndpointRef& operator=(const PlatformEndpointRef& other);
    PlatformEndpointRef(PlatformEndpointRef&& other) noexcept;
    PlatformEndpointRef& operator=(PlatformEndpointRef&& other) noexcept;

    bool empty() const { return mpEndpoint == nullptr; }
    explicit operator bool() const { return mpEndpoint != nullptr; }
    PlatformEndpoint* get() const { return mpEndpoint; }
    PlatformEndpoint* operator->() const { return mpEndpoint; }

    // Setters and getters do nothing (false) on an empty reference.
    const PlatformEndpointRef& setString(const char* name, const char* value) const;
    const PlatformEndpointRef& setString(const char* name, const Kiv::Base::String& value) const;
    const PlatformEndpointRef& setInt(const char* name, int32_t value) const;
    const PlatformEndpointRef& setTimeout(int32_t seconds) const;
    bool getString(const char* name, Kiv::Base::String& out) const;
    bool getInt(const char* name, int64_t& out) const;
    int32_t timeout() const;

private:
    PlatformEndpoint* mpEndpoint = nullptr;
};

// A new endpoint (even when one of that name exists) on the first
// registered connection of that name, or an empty reference.
PlatformEndpointRef createEndpoint(const char* name, const char* connectionName);
// The first endpoint of that name, or an empty reference.
PlatformEndpointRef findEndpoint(const char* name);
bool hasEndpoint(const char* name);
// Unlinks the first endpoint of that name (the list's last entry takes its
// place); it is destroyed once no reference holds it.
bool removeEndpoint(const char* name);
uint32_t endpointCount();

} // namespace Kiv::Platform
