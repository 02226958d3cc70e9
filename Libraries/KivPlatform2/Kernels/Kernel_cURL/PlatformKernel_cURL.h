#pragma once
// The libcurl kernel ("PlatformKernel_cURLPost"): its thread starts due
// requests through their connections and performs every HTTP transfer on
// one multi handle, one perform per poll (100 ms), and turns each finished
// transfer into its request's reply.
#include "KivBase/Threads/Mutex.h"
#include "KivPlatform2/PlatformKernel.h"

#include <cstdint>

namespace Kiv::Platform {

class PlatformKernel_cURL : public PlatformKernel {
public:
    // A reply body past this size ends its transfer with libcurl's write
    // error.
    static constexpr uint32_t kMaxReplyBytes = 16u * 1024u * 1024u;
    static constexpr long kMaxRedirects = 10;

    PlatformKernel_cURL();
    ~PlatformKernel_cURL() override;

    const char* name() const override { return "PlatformKernel_cURLPost"; }
    void process() override;
    // False when libcurl gives no easy handle, or a header line holds a
    // CR, LF or NUL byte (it would add header lines of its own).
    bool startTransfer(HttpMethod method, const KernelHttpRequest& request) override;
    // libcurl's global set-up and the multi handle succeeded.
    bool isReady() const { return mpMulti != nullptr; }
    uint32_t transferCount();

    struct CurlTransfer;

private:
    void unlink(CurlTransfer* transfer);

    void* mpMulti = nullptr;
    bool mbGlobal = false;
    Kiv::Base::Mutex mMultiLock;
    Kiv::Base::Mutex mTransferLock;
    CurlTransfer* mpFirst = nullptr;
    CurlTransfer* mpLast = nullptr;
    uint32_t mTransferCount = 0;
    int mQueuedMessages = 0;
};

} // namespace Kiv::Platform
