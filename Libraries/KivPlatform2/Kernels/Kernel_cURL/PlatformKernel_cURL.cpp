#include "KivPlatform2/Kernels/Kernel_cURL/PlatformKernel_cURL.h"

#include "KivBase/Files/SecureTransfer.h"
#include "KivBase/Log/Log.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>

namespace Kiv::Platform {

struct PlatformKernel_cURL::CurlTransfer {
    CURL* mpEasy = nullptr;
    curl_slist* mpHeaders = nullptr;
    uint32_t mRequestId = 0;
    Kiv::Base::String mUrl;
    Kiv::Base::String mBody;
    // The received body, always followed by a zero byte once anything came.
    uint32_t mReceivedCapacity = 0;
    char* mpReceived = nullptr;
    uint32_t mUploadPosition = 0;
    uint32_t mReceivedLength = 0;
    CurlTransfer* mpPrevious = nullptr;
    CurlTransfer* mpNext = nullptr;

    ~CurlTransfer() { std::free(mpReceived); }
};

namespace {

using Transfer = PlatformKernel_cURL::CurlTransfer;

size_t receive(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (bytes == 0)
        return 0;
    if (bytes > PlatformKernel_cURL::kMaxReplyBytes ||
        transfer->mReceivedLength + bytes > PlatformKernel_cURL::kMaxReplyBytes)
        return 0; // libcurl ends the transfer with its write error
    const uint32_t needed = transfer->mReceivedLength + uint32_t(bytes) + 1;
    if (needed > transfer->mReceivedCapacity) {
        char* grown = static_cast<char*>(std::realloc(transfer->mpReceived, needed));
        if (!grown)
            return 0;
        transfer->mpReceived = grown;
        transfer->mReceivedCapacity = needed;
    }
    std::memcpy(transfer->mpReceived + transfer->mReceivedLength, data, bytes);
    transfer->mReceivedLength += uint32_t(bytes);
    transfer->mpReceived[transfer->mReceivedLength] = 0;
    return bytes;
}

size_t sendBody(char* out, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t left = transfer->mBody.size() - transfer->mUploadPosition;
    size_t bytes = size * count;
    if (bytes > left)
        bytes = left;
    if (bytes)
        std::memcpy(out, transfer->mBody.data() + transfer->mUploadPosition, bytes);
    transfer->mUploadPosition += uint32_t(bytes);
    return bytes;
}

bool safeHeaderLine(const Kiv::Base::String& line)
{
    return line.find_first_of(Kiv::Base::String("\r\n\0", 3)) == Kiv::Base::String::npos;
}

} // namespace

PlatformKernel_cURL::PlatformKernel_cURL()
{
    mMultiLock.init(true);
    mTransferLock.init(true);
    Kiv::Base::ScopedLock lock(mMultiLock);
    mbGlobal = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    if (!mbGlobal) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "CURL global set-up failed");
        return;
    }
    mpMulti = curl_multi_init();
}

PlatformKernel_cURL::~PlatformKernel_cURL()
{
    stopThread();
    {
        Kiv::Base::ScopedLock lock(mMultiLock);
        CurlTransfer* transfer = mpFirst;
        while (transfer) {
            CurlTransfer* next = transfer->mpNext;
            if (transfer->mpEasy) {
                curl_multi_remove_handle(static_cast<CURLM*>(mpMulti), transfer->mpEasy);
                curl_easy_cleanup(transfer->mpEasy);
            }
            curl_slist_free_all(transfer->mpHeaders);
            delete transfer;
            transfer = next;
        }
        mpFirst = mpLast = nullptr;
        mTransferCount = 0;
        if (mpMulti)
            curl_multi_cleanup(static_cast<CURLM*>(mpMulti));
        mpMulti = nullptr;
        if (mbGlobal)
            curl_global_cleanup();
    }
    mTransferLock.destroy();
    mMultiLock.destroy();
}

uint32_t PlatformKernel_cURL::transferCount()
{
    Kiv::Base::ScopedLock lock(mTransferLock);
    return mTransferCount;
}

void PlatformKernel_cURL::unlink(CurlTransfer* transfer)
{
    Kiv::Base::ScopedLock lock(mTransferLock);
    if (transfer->mpPrevious)
        transfer->mpPrevious->mpNext = transfer->mpNext;
    else
        mpFirst = transfer->mpNext;
    if (transfer->mpNext)
        transfer->mpNext->mpPrevious = transfer->mpPrevious;
    else
        mpLast = transfer->mpPrevious;
    transfer->mpPrevious = transfer->mpNext = nullptr;
    --mTransferCount;
}

bool PlatformKernel_cURL::startTransfer(HttpMethod method, const KernelHttpRequest& request)
{
    if (!mpMulti)
        return false;
    for (const Kiv::Base::String& line : request.mHeaderLines) {
        if (!safeHeaderLine(line))
            return false;
    }
    auto* transfer = new CurlTransfer();
    {
        Kiv::Base::ScopedLock lock(mTransferLock);
        transfer->mpPrevious = mpLast;
        if (mpLast)
            mpLast->mpNext = transfer;
        else
            mpFirst = transfer;
        mpLast = transfer;
        ++mTransferCount;
    }
    Kiv::Base::ScopedLock lock(mMultiLock);
    CURL* easy = curl_easy_init();
    if (!easy) {
        unlink(transfer);
        delete transfer;
        return false;
    }
    transfer->mpEasy = easy;
    transfer->mRequestId = request.mRequestId;
    transfer->mUrl = request.mUrl;
    transfer->mBody = request.mBody;

    curl_easy_setopt(easy, CURLOPT_URL, transfer->mUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    if (!request.mHeaderLines.empty()) {
        for (const Kiv::Base::String& line : request.mHeaderLines) {
            if (curl_slist* list = curl_slist_append(transfer->mpHeaders, line.c_str()))
                transfer->mpHeaders = list;
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->mpHeaders);
    }
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, long(request.mTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    switch (method) {
    case HttpMethod::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::Put:
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE, long(transfer->mBody.size()));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &sendBody);
        curl_easy_setopt(easy, CURLOPT_READDATA, transfer);
        break;
    case HttpMethod::Post:
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->mBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(transfer->mBody.size()));
        break;
    case HttpMethod::Delete:
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, request.mbFreshConnection ? 1L : 0L);
    Kiv::Base::secureTransfer(easy);
    curl_multi_add_handle(static_cast<CURLM*>(mpMulti), easy);
    return true;
}

void PlatformKernel_cURL::process()
{
    startDueRequests();
    if (!mpMulti)
        return;
    Kiv::Base::ScopedLock lock(mMultiLock);
    CURLM* multi = static_cast<CURLM*>(mpMulti);
    int running = 0;
    while (curl_multi_perform(multi, &running) == CURLM_CALL_MULTI_PERFORM) {
    }
    while (CURLMsg* message = curl_multi_info_read(multi, &mQueuedMessages)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        long status = 0;
        double firstByte = 0.0;
        double total = 0.0;
        curl_off_t bytes = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME, &firstByte);
        curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME, &total);
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
        CurlTransfer* transfer = nullptr;
        {
            Kiv::Base::ScopedLock listLock(mTransferLock);
            for (CurlTransfer* at = mpFirst; at; at = at->mpNext) {
                if (at->mpEasy == easy) {
                    transfer = at;
                    break;
                }
            }
            if (transfer)
                unlink(transfer);
        }
        if (transfer)
            completeTransfer(transfer->mRequestId, transfer->mUrl, int32_t(result), curl_easy_strerror(result),
                             int32_t(status), uint64_t(bytes < 0 ? 0 : bytes), firstByte, total,
                             transfer->mpReceived, transfer->mReceivedLength);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        if (transfer) {
            curl_slist_free_all(transfer->mpHeaders);
            delete transfer;
        }
    }
}

} // namespace Kiv::Platform
