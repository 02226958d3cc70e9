#pragma once
// The platform runtime: every web-service call is a request built by a
// module against a named endpoint, turned into an HTTP call by the
// endpoint's connection on a kernel's own thread, and answered by a reply
// that the frame thread's tick delivers to the request's delegates and the
// hooks. Set-up, registration, requests and the tick run on the frame
// thread; no delegate or hook ever runs on a kernel thread.
#include "KivPlatform2/PlatformProperty.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Kiv::Platform {

class PlatformKernel;
class PlatformConnection;
class PlatformModule;
struct PlatformRequest;
struct SimpleHttpResult;

// The layer that failed a reply.
enum : uint32_t {
    kStatusNone = 0,
    kStatusSchedule = 1, // cancelled
    kStatusKernel = 2,   // the HTTP call failed or was refused
    kStatusProtocol = 3, // the service answered an error or a malformed body
    kStatusModule = 4,   // named by the application; the layer never sets it
};

// The reply of one request: its property tree ("url", the transfer figures,
// the parsed body, "error_desc"), the status and the error code (a reply has
// failed exactly when the code is not 0).
struct PlatformReply {
    PlatformProperty* mpRoot = nullptr;
    uint32_t mStatus = kStatusNone;
    int32_t mErrorCode = 0;
    uint32_t mRequestId = 0;

    bool isFailed() const { return mErrorCode != 0; }
    int32_t errorCode() const { return mErrorCode; }
    Kiv::Base::String errorDescription() const;
    Kiv::Base::String stringOf(const char* name) const;
    // Sets status and code and, with a message, "error_desc".
    void setFailure(uint32_t status, int32_t code, const char* message = nullptr);
};

// A callback value: 16 bytes of captured state and an invoker. The state is
// a small trivially copyable callable (a lambda capturing up to two
// pointers); a delegate without invoker is empty.
class PlatformDelegate {
public:
    using ReplyInvoker = void (*)(void* state, PlatformReply& reply);
    using CompletionInvoker = void (*)(void* state, PlatformRequest& request, PlatformReply& reply,
                                       const double* duration, const double* runTime);
    using ResultInvoker = void (*)(void* state, SimpleHttpResult& result);

    PlatformDelegate() = default;

    // (reply): request delegates, the error hooks.
    template <class F>
    static PlatformDelegate forReply(F function)
    {
        PlatformDelegate delegate;
        delegate.store(function);
        delegate.mpInvoker = reinterpret_cast<void (*)()>(static_cast<ReplyInvoker>(
            [](void* state, PlatformReply& reply) { (*static_cast<F*>(state))(reply); }));
        return delegate;
    }
    // (request, reply, duration, run time): the completion hook.
    template <class F>
    static PlatformDelegate forCompletion(F function)
    {
        PlatformDelegate delegate;
        delegate.store(function);
        delegate.mpInvoker = reinterpret_cast<void (*)()>(static_cast<CompletionInvoker>(
            [](void* state, PlatformRequest& request, PlatformReply& reply, const double* duration,
               const double* runTime) { (*static_cast<F*>(state))(request, reply, duration, runTime); }));
        return delegate;
    }
    // (result): the simple HTTP client's callbacks.
    template <class F>
    static PlatformDelegate forResult(F function)
    {
        PlatformDelegate delegate;
        delegate.store(function);
        delegate.mpInvoker = reinterpret_cast<void (*)()>(static_cast<ResultInvoker>(
            [](void* state, SimpleHttpResult& result) { (*static_cast<F*>(state))(result); }));
        return delegate;
    }
    // A delegate that does nothing (what a new request carries).
    static PlatformDelegate nothing();

    bool empty() const { return mpInvoker == nullptr; }
    // The call on the delegate's own state (hooks).
    void invokeReply(PlatformReply& reply);
    void invokeCompletion(PlatformRequest& request, PlatformReply& reply, const double* duration,
                          const double* runTime);
    void invokeResult(SimpleHttpResult& result);

private:
    template <class F>
    void store(const F& function)
    {
        static_assert(sizeof(F) <= sizeof(mState), "a delegate holds at most 16 bytes");
        static_assert(std::is_trivially_copyable_v<F>, "a delegate's state is copied as bytes");
        static_assert(std::is_trivially_destructible_v<F>, "a delegate's state is never destroyed");
        new (mState) F(function);
    }

    alignas(void*) unsigned char mState[16] = {};
    void (*mpInvoker)() = nullptr;
};

// Creates the node pool (when missing), the router and the registry; false
// when the platform is up already.
bool init();
// The router and the registry exist.
bool isUp();
// Appends the kernel, calls its onRegistered and starts its thread; the
// registry owns it from then on. False (nothing done, the kernel deleted)
// without a kernel or a registry.
bool registerKernel(PlatformKernel* kernel);
// Registered kernels in registration order.
uint32_t kernelCount();
PlatformKernel* kernelAt(uint32_t index);
PlatformKernel* findKernel(const char* name);
void setErrorHook(PlatformDelegate hook);
void setCompletionHook(PlatformDelegate hook);
void suspendKernels();
void resumeKernels();
// Once a frame: every module's tick, then each kernel's finished replies.
void tick();
// Waits up to 2 s for outstanding requests (delivering them), then destroys
// endpoints, connections, kernels (threads joined) and modules, and the
// node pool when init made it. Nothing when not up.
void shutdown();
// Pending and finished entries over all kernels.
uint32_t outstandingRequests();

} // namespace Kiv::Platform
