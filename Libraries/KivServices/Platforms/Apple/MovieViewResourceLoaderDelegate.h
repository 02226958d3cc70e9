#pragma once
// Feeds a movie's asset: the asset's URL (a virtual file system URL, or a
// file URL) is mapped to its native file, the file is read through a URL
// session into memory, and the asset's loading requests are answered from
// the bytes received so far. The resource loader calls it on its own
// thread, the session on the loader's one-operation queue; both take the
// lock for the request list and the answering.
#include "Platform/AVFoundation/AVAssetResourceLoader.h"
#include "Platform/Foundation/NSURLSession.h"
#include "Platform/Foundation/OperationQueue.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Services {

class MovieViewResourceLoaderDelegate : public Kiv::Platform::AVAssetResourceLoaderDelegate,
                                        public Kiv::Platform::NSURLSessionDataDelegate {
public:
    // initWithURL:
    explicit MovieViewResourceLoaderDelegate(const std::string& url);
    // Runs cancel.
    ~MovieViewResourceLoaderDelegate() override;
    MovieViewResourceLoaderDelegate(const MovieViewResourceLoaderDelegate&) = delete;
    MovieViewResourceLoaderDelegate& operator=(const MovieViewResourceLoaderDelegate&) = delete;

    // Cancels, then serves the new URL from an empty buffer.
    void setURL(const std::string& url);
    // Finishes every pending request, invalidates the session and forgets
    // the URL, the bytes and the queue.
    void cancel();

    bool resourceLoaderShouldWaitForLoadingOfRequestedResource(Kiv::Platform::AVAssetResourceLoader* loader,
        Kiv::Platform::AVAssetResourceLoadingRequest* request) override;
    void resourceLoaderDidCancelLoadingRequest(Kiv::Platform::AVAssetResourceLoader* loader,
        Kiv::Platform::AVAssetResourceLoadingRequest* request) override;

    bool URLSessionDidReceiveResponse(Kiv::Platform::NSURLSession* session, Kiv::Platform::NSURLSessionDataTask* task,
        const Kiv::Platform::NSURLResponse& response) override;
    void URLSessionDidReceiveData(Kiv::Platform::NSURLSession* session, Kiv::Platform::NSURLSessionDataTask* task,
        const uint8_t* bytes, size_t length) override;
    void URLSessionDidComplete(Kiv::Platform::NSURLSession* session, Kiv::Platform::NSURLSessionDataTask* task,
        const std::string& error) override;

    // What the session's callbacks do with what arrived, once they know it
    // comes from the loader's session: keep the response, or append the
    // bytes, and answer the requests.
    void receiveResponse(const Kiv::Platform::NSURLResponse& response);
    void receiveData(const uint8_t* bytes, size_t length);

    // The file URL of the native file behind the asset's URL (a web
    // address as it is); empty when there is none.
    std::string nativeURL() const;
    static bool isRequestInfo(Kiv::Platform::AVAssetResourceLoadingRequest* request);
    void fillInfoRequest(Kiv::Platform::AVAssetResourceLoadingRequest* request,
                         const Kiv::Platform::NSURLResponse* response);
    // Answers what the received bytes allow; a response fills only the
    // content-information requests pending when it arrives.
    void processRequests();
    // Responds with the received bytes the request still lacks; true once
    // the request has all it will get.
    bool checkAndRespond(Kiv::Platform::AVAssetResourceLoadingDataRequest* dataRequest);

    // What is held now (tests).
    size_t pendingRequestCount();
    uint64_t receivedLength();
    bool hasSession();

private:
    struct Life;

    void initWithURL(const std::string& url);
    void createURLSession();
    void processRequestsLocked();
    void receiveResponseLocked(const Kiv::Platform::NSURLResponse& response);
    void receiveDataLocked(const uint8_t* bytes, size_t length);
    bool checkAndRespondLocked(Kiv::Platform::AVAssetResourceLoadingDataRequest* dataRequest);
    void fillInfoRequestLocked(Kiv::Platform::AVAssetResourceLoadingRequest* request,
                               const Kiv::Platform::NSURLResponse* response);

    std::unique_ptr<std::string> mpURL;
    std::unique_ptr<std::vector<Kiv::Platform::AVAssetResourceLoadingRequest*>> mpLoadingRequests;
    std::shared_ptr<Kiv::Platform::NSURLSession> mpUrlSession;
    std::unique_ptr<Kiv::Platform::NSURLResponse> mpInfoResponse;
    std::unique_ptr<std::vector<uint8_t>> mpMediaData;
    std::unique_ptr<Kiv::Platform::OperationQueue> mpQueue;
    std::unique_ptr<std::mutex> mpLock;
    uint64_t mContentLength = 0;
    // Lets a completion queued on the main queue find out that the loader
    // is gone.
    std::shared_ptr<Life> mpLife;
};

} // namespace Kiv::Services
