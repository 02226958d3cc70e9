#include "KivServices/Platforms/Apple/MovieViewResourceLoaderDelegate.h"

#include "KivBase/Strings/String.h"
#include "KivServices/MainQueueJob.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/UIKit/NSLog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>

namespace Kiv::Services {

using Kiv::Platform::AVAssetResourceLoader;
using Kiv::Platform::AVAssetResourceLoadingDataRequest;
using Kiv::Platform::AVAssetResourceLoadingRequest;
using Kiv::Platform::NSLog;
using Kiv::Platform::NSURLResponse;
using Kiv::Platform::NSURLSession;
using Kiv::Platform::NSURLSessionDataTask;
using Kiv::Platform::OperationQueue;

struct MovieViewResourceLoaderDelegate::Life {
    std::mutex mMutex;
    MovieViewResourceLoaderDelegate* mpSelf = nullptr;
};

MovieViewResourceLoaderDelegate::MovieViewResourceLoaderDelegate(const std::string& url)
    : mpLock(std::make_unique<std::mutex>()), mpLife(std::make_shared<Life>())
{
    mpLife->mpSelf = this;
    initWithURL(url);
}

MovieViewResourceLoaderDelegate::~MovieViewResourceLoaderDelegate()
{
    {
        std::lock_guard<std::mutex> lock(mpLife->mMutex);
        mpLife->mpSelf = nullptr;
    }
    cancel();
}

void MovieViewResourceLoaderDelegate::initWithURL(const std::string& url)
{
    auto queue = std::make_unique<OperationQueue>("MovieLoader");
    std::lock_guard<std::mutex> lock(*mpLock);
    mpURL = std::make_unique<std::string>(url);
    mpMediaData = std::make_unique<std::vector<uint8_t>>();
    mpLoadingRequests = std::make_unique<std::vector<AVAssetResourceLoadingRequest*>>();
    mpQueue = std::move(queue);
    mpInfoResponse.reset();
    mContentLength = 0;
}

void MovieViewResourceLoaderDelegate::setURL(const std::string& url)
{
    cancel();
    initWithURL(url);
}

void MovieViewResourceLoaderDelegate::cancel()
{
    std::shared_ptr<NSURLSession> session;
    std::unique_ptr<OperationQueue> queue;
    {
        std::lock_guard<std::mutex> lock(*mpLock);
        if (mpLoadingRequests) {
            for (AVAssetResourceLoadingRequest* request : *mpLoadingRequests)
                request->finishLoading();
        }
        session = std::move(mpUrlSession);
        queue = std::move(mpQueue);
        mpURL.reset();
        mpMediaData.reset();
        mpLoadingRequests.reset();
        mpInfoResponse.reset();
        mContentLength = 0;
    }
    // Outside the lock: an operation still queued may be waiting for it.
    if (session)
        session->invalidateAndCancel();
    session.reset();
    queue.reset();
}

void MovieViewResourceLoaderDelegate::createURLSession()
{
    mpUrlSession = NSURLSession::sessionWithDelegate(this, mpQueue.get());
}

bool MovieViewResourceLoaderDelegate::resourceLoaderShouldWaitForLoadingOfRequestedResource(
    AVAssetResourceLoader*, AVAssetResourceLoadingRequest* request)
{
    if (!request)
        return false;
    std::string native;
    {
        std::lock_guard<std::mutex> lock(*mpLock);
        if (!mpURL || !mpQueue)
            return false;
    }
    native = nativeURL();
    {
        std::lock_guard<std::mutex> lock(*mpLock);
        if (!mpURL || !mpQueue)
            return false;
        // A file that is all here is not read again; a transfer that broke
        // off starts over from an empty buffer.
        const bool complete = mContentLength != 0 && mpMediaData->size() == mContentLength;
        if (!mpUrlSession && !complete) {
            if (native.empty()) {
                request->finishLoadingWithError("The requested URL was not found");
                return true;
            }
            mpMediaData->clear();
            createURLSession();
            if (std::shared_ptr<NSURLSessionDataTask> task = mpUrlSession->dataTaskWithURL(native))
                task->resume();
        }
        NSLog("AV Adding request");
        mpLoadingRequests->push_back(request);
    }
    processRequests();
    return true;
}

void MovieViewResourceLoaderDelegate::resourceLoaderDidCancelLoadingRequest(AVAssetResourceLoader*,
                                                                            AVAssetResourceLoadingRequest* request)
{
    NSLog("AV canceling request");
    std::lock_guard<std::mutex> lock(*mpLock);
    if (mpLoadingRequests)
        mpLoadingRequests->erase(std::remove(mpLoadingRequests->begin(), mpLoadingRequests->end(), request),
                                 mpLoadingRequests->end());
}

bool MovieViewResourceLoaderDelegate::URLSessionDidReceiveResponse(NSURLSession* session, NSURLSessionDataTask*,
                                                                   const NSURLResponse& response)
{
    std::lock_guard<std::mutex> lock(*mpLock);
    if (!mpUrlSession || mpUrlSession.get() != session)
        return false;
    receiveResponseLocked(response);
    return true;
}

void MovieViewResourceLoaderDelegate::receiveResponse(const NSURLResponse& response)
{
    std::lock_guard<std::mutex> lock(*mpLock);
    receiveResponseLocked(response);
}

void MovieViewResourceLoaderDelegate::receiveResponseLocked(const NSURLResponse& response)
{
    if (!mpLoadingRequests)
        return;
    mpInfoResponse = std::make_unique<NSURLResponse>(response);
    processRequestsLocked();
}

void MovieViewResourceLoaderDelegate::URLSessionDidReceiveData(NSURLSession* session, NSURLSessionDataTask*,
                                                               const uint8_t* bytes, size_t length)
{
    std::lock_guard<std::mutex> lock(*mpLock);
    if (!mpUrlSession || mpUrlSession.get() != session)
        return;
    receiveDataLocked(bytes, length);
}

void MovieViewResourceLoaderDelegate::receiveData(const uint8_t* bytes, size_t length)
{
    std::lock_guard<std::mutex> lock(*mpLock);
    receiveDataLocked(bytes, length);
}

void MovieViewResourceLoaderDelegate::receiveDataLocked(const uint8_t* bytes, size_t length)
{
    if (!mpMediaData || (!bytes && length))
        return;
    mpMediaData->insert(mpMediaData->end(), bytes, bytes + length);
    NSLog("AV data: %lu (%lu)", static_cast<unsigned long>(length), static_cast<unsigned long>(mpMediaData->size()));
    processRequestsLocked();
}

void MovieViewResourceLoaderDelegate::URLSessionDidComplete(NSURLSession* session, NSURLSessionDataTask*,
                                                            const std::string&)
{
    std::weak_ptr<Life> life = mpLife;
    postMainQueueJob(
        [life, session] {
            std::shared_ptr<Life> alive = life.lock();
            if (!alive)
                return;
            std::lock_guard<std::mutex> lifeLock(alive->mMutex);
            MovieViewResourceLoaderDelegate* self = alive->mpSelf;
            if (!self)
                return;
            std::shared_ptr<NSURLSession> ended;
            {
                std::lock_guard<std::mutex> lock(*self->mpLock);
                if (self->mpUrlSession.get() == session)
                    ended = std::move(self->mpUrlSession);
            }
            if (ended)
                ended->invalidateAndCancel();
        },
        "end of a movie transfer");
}

std::string MovieViewResourceLoaderDelegate::nativeURL() const
{
    std::string url;
    {
        std::lock_guard<std::mutex> lock(*mpLock);
        if (mpURL)
            url = *mpURL;
    }
    // A web address is fetched as it is, as the platform would open it.
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) {
        NSLog("Resolving asset URL: %s -> %s", url.c_str(), url.c_str());
        return url;
    }
    std::string path;
    if (url.rfind("file://", 0) == 0) {
        path = url.substr(7);
    } else {
        Kiv::Base::String hashed;
        Kiv::Base::String native;
        if (Kiv::VFS::hashedPath(url.c_str(), hashed) && Kiv::VFS::resolvePath(hashed.c_str(), native))
            path = native.c_str();
    }
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        NSLog("Resolving asset URL: %s -> (null)", url.c_str());
        return std::string();
    }
    const std::string native = "file://" + path;
    NSLog("Resolving asset URL: %s -> %s", url.c_str(), native.c_str());
    return native;
}

bool MovieViewResourceLoaderDelegate::isRequestInfo(AVAssetResourceLoadingRequest* request)
{
    return request && request->contentInformationRequest();
}

void MovieViewResourceLoaderDelegate::fillInfoRequest(AVAssetResourceLoadingRequest* request,
                                                      const NSURLResponse* response)
{
    std::lock_guard<std::mutex> lock(*mpLock);
    fillInfoRequestLocked(request, response);
}

void MovieViewResourceLoaderDelegate::fillInfoRequestLocked(AVAssetResourceLoadingRequest* request,
                                                            const NSURLResponse* response)
{
    if (!request || !response || !request->contentInformationRequest())
        return;
    NSLog("AV MimeType: %s", response->mMIMEType.c_str());
    NSLog("AV Content-Length: %lld", static_cast<long long>(response->mExpectedContentLength));
    auto* info = request->contentInformationRequest();
    info->mbByteRangeAccessSupported = true;
    info->mContentType = response->mMIMEType;
    info->mContentLength = response->mExpectedContentLength;
    mContentLength = response->mExpectedContentLength > 0 ? uint64_t(response->mExpectedContentLength) : 0;
}

void MovieViewResourceLoaderDelegate::processRequests()
{
    std::lock_guard<std::mutex> lock(*mpLock);
    processRequestsLocked();
}

void MovieViewResourceLoaderDelegate::processRequestsLocked()
{
    if (!mpLoadingRequests || !mpMediaData)
        return;
    std::vector<AVAssetResourceLoadingRequest*> finished;
    for (AVAssetResourceLoadingRequest* request : *mpLoadingRequests) {
        bool done = false;
        if (isRequestInfo(request)) {
            fillInfoRequestLocked(request, mpInfoResponse.get());
            // A request that asks only for the information has it now.
            done = mpInfoResponse && !request->dataRequest();
        }
        if (AVAssetResourceLoadingDataRequest* data = request->dataRequest()) {
            if (data->mRequestedOffset < 0 || data->mRequestedLength < 0) {
                request->finishLoadingWithError("The requested range is not valid");
                finished.push_back(request);
                continue;
            }
            if (checkAndRespondLocked(data)) {
                NSLog("Finishing AV request %lu", static_cast<unsigned long>(mpMediaData->size()));
                done = true;
            }
        }
        if (done) {
            request->finishLoading();
            finished.push_back(request);
        }
    }
    mpInfoResponse.reset();
    for (AVAssetResourceLoadingRequest* request : finished)
        mpLoadingRequests->erase(std::remove(mpLoadingRequests->begin(), mpLoadingRequests->end(), request),
                                 mpLoadingRequests->end());
}

bool MovieViewResourceLoaderDelegate::checkAndRespond(AVAssetResourceLoadingDataRequest* dataRequest)
{
    std::lock_guard<std::mutex> lock(*mpLock);
    return checkAndRespondLocked(dataRequest);
}

bool MovieViewResourceLoaderDelegate::checkAndRespondLocked(AVAssetResourceLoadingDataRequest* dataRequest)
{
    if (!dataRequest || !mpMediaData)
        return false;
    const uint64_t received = mpMediaData->size();
    const int64_t offset = dataRequest->mRequestedOffset;
    int64_t length = dataRequest->mRequestedLength;
    if (offset < 0 || length < 0)
        return false;
    if (dataRequest->mbRequestsAllDataToEndOfResource) {
        const uint64_t end = std::max<uint64_t>(mContentLength, received);
        length = end > uint64_t(offset) ? int64_t(end - uint64_t(offset)) : 0;
    }
    const uint64_t current = uint64_t(offset) + dataRequest->mReceived.size();
    NSLog("AV downloadedDataLength %lu", static_cast<unsigned long>(received));
    NSLog("AV requestRequestedOffset %lld, requestRequestedLength %lld, requestCurrentOffset %lld",
          static_cast<long long>(offset), static_cast<long long>(length), static_cast<long long>(current));
    if (received < current) {
        NSLog("AV not ready %lu == %lu, %lu == %lld", static_cast<unsigned long>(mContentLength),
              static_cast<unsigned long>(received), static_cast<unsigned long>(received),
              static_cast<long long>(length));
        // Past the end of a file that is all here: nothing more will come,
        // and the bytes from 0 are not the ones at the request's offsets.
        return received == mContentLength && mContentLength != 0;
    }
    // The end asked for, without overflow.
    const uint64_t wanted =
        uint64_t(length) > UINT64_MAX - uint64_t(offset) ? UINT64_MAX : uint64_t(offset) + uint64_t(length);
    const uint64_t stop = std::min(wanted, received);
    if (stop > current)
        dataRequest->respondWithData(mpMediaData->data() + current, size_t(stop - current));
    if (received == mContentLength && mContentLength != 0) {
        NSLog("AV done %lu", static_cast<unsigned long>(received));
        return true;
    }
    return false;
}

size_t MovieViewResourceLoaderDelegate::pendingRequestCount()
{
    std::lock_guard<std::mutex> lock(*mpLock);
    return mpLoadingRequests ? mpLoadingRequests->size() : 0;
}

uint64_t MovieViewResourceLoaderDelegate::receivedLength()
{
    std::lock_guard<std::mutex> lock(*mpLock);
    return mpMediaData ? mpMediaData->size() : 0;
}

bool MovieViewResourceLoaderDelegate::hasSession()
{
    std::lock_guard<std::mutex> lock(*mpLock);
    return mpUrlSession != nullptr;
}

} // namespace Kiv::Services
