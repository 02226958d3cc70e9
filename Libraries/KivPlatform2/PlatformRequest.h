#pragma once
// Requests: one per web-service call, taken from a pool by makeRequest,
// filled through a handle with chained setters and sent to their endpoint;
// the kernel owns a sent request until its reply is delivered.
#include "KivBase/Strings/String.h"
#include "KivBase/Threads/Mutex.h"
#include "KivPlatform2/Platform.h"

#include <cstdint>
#include <vector>

namespace Kiv::Platform {

class PlatformModule;

struct PlatformRequest {
    static constexpr uint32_t kNameSize = 64;

    char mEndpointName[kNameSize];
    Kiv::Base::String mPath;
    PlatformModule* mpModule;
    Kiv::Base::String mModuleName;
    PlatformProperty* mpProperties;
    PlatformDelegate mOnComplete;
    PlatformDelegate mOnError;
    uint32_t mId;
    float mStartDelay;

    // Names and path emptied, module cleared, the tree released, delegates
    // that do nothing, id 0, start delay -1.
    void reset();
};

class PlatformRequestPool {
public:
    static constexpr uint32_t kRefill = 16;

    static PlatformRequestPool& instance();
    PlatformRequest* take();
    void give(PlatformRequest* request);
    uint32_t freeCount();
    ~PlatformRequestPool();

private:
    PlatformRequestPool();
    void refill();

    Kiv::Base::Mutex mMutex;
    std::vector<PlatformRequest*> mFree;
};

class PlatformRequestHandle {
public:
    PlatformRequestHandle() = default;
    PlatformRequestHandle(PlatformRequest* request, bool owner) : mpRequest(request), mbOwner(owner) {}
    ~PlatformRequestHandle() { release(); }
    PlatformRequestHandle(const PlatformRequestHandle&) = delete;
    PlatformRequestHandle& operator=(const PlatformRequestHandle&) = delete;
    PlatformRequestHandle(PlatformRequestHandle&& other) noexcept;
    PlatformRequestHandle& operator=(PlatformRequestHandle&& other) noexcept;

    bool empty() const { return mpRequest == nullptr; }
    PlatformRequest* request() const { return mpRequest; }

    PlatformRequestHandle& setString(const char* name, const char* value);
    PlatformRequestHandle& setString(const char* name, const Kiv::Base::String& value);
    PlatformRequestHandle& setInt(const char* name, int32_t value);
    PlatformRequestHandle& setBool(const char* name, bool value);
    // Hands a prepared tree (arrays, nested objects) to the request.
    PlatformRequestHandle& attachProperty(const char* name, PlatformProperty* tree);
    PlatformRequestHandle& setStartDelay(int32_t seconds);
    PlatformRequestHandle& onComplete(PlatformDelegate delegate);
    PlatformRequestHandle& onError(PlatformDelegate delegate);
    // The request id, or 0 when the handle is empty or the endpoint is gone.
    uint32_t send();
    // Returns an owned request to the pool.
    void release();

private:
    PlatformRequest* mpRequest = nullptr;
    bool mbOwner = true;
};

// A handle on a new request for the path on the named endpoint (the handle
// owns it until send); empty without a router or such an endpoint.
PlatformRequestHandle makeRequest(PlatformModule* module, const char* path, const char* endpointName);

// What modules hand to their listeners on failure.
struct PlatformError {
    Kiv::Base::String mUrl;
    Kiv::Base::String mMessage;
    Kiv::Base::String mCode;
    int32_t mErrorCode = 0;

    // url, the code, and the message and service code decoded from
    // "error_desc" ({"error": {"message", "code"}}, {"message", "code"}, or
    // the raw text).
    static PlatformError fromReply(const PlatformReply& reply);
    // A successful reply without the fields the module needs.
    static PlatformError badData(const PlatformReply& reply);
};

} // namespace Kiv::Platform
