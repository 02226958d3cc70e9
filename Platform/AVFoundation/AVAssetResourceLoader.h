#pragma once
// The asset's resource loader: every read the demuxer makes becomes a
// loading request handed to the loader's delegate on the loader's worker.
// A request carries an optional content-information part (type, length,
// byte-range access) and an optional data part (offset, length or all to
// the end); the delegate responds with data and finishes it, with or
// without an error.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace Kiv::Platform {

struct AVAssetResourceLoadingContentInformationRequest {
    std::string mContentType;
    int64_t mContentLength = 0;
    bool mbByteRangeAccessSupported = false;
};

struct AVAssetResourceLoadingDataRequest {
    int64_t mRequestedOffset = 0;
    int64_t mRequestedLength = 0;
    bool mbRequestsAllDataToEndOfResource = false;
    // Appends the bytes to what the request has received.
    void respondWithData(const void* bytes, size_t length);
    std::vector<uint8_t> mReceived;
    // Sizes of each respondWithData call, in order.
    std::vector<size_t> mResponses;
};

class AVAssetResourceLoader;

// A delegate may finish a request it accepted later, from any thread; the
// loader waits for that.
class AVAssetResourceLoadingRequest {
public:
    AVAssetResourceLoadingContentInformationRequest* contentInformationRequest() { return mpInfo; }
    AVAssetResourceLoadingDataRequest* dataRequest() { return mpData; }
    void finishLoading() { finish(nullptr); }
    void finishLoadingWithError(const char* text) { finish(text ? text : "error"); }
    bool isFinished() const;
    std::string error() const;

    AVAssetResourceLoadingContentInformationRequest* mpInfo = nullptr;
    AVAssetResourceLoadingDataRequest* mpData = nullptr;

private:
    friend class AVAssetResourceLoader;
    void finish(const char* error);

    mutable std::mutex mMutex;
    std::condition_variable mFinishedChanged;
    bool mbFinished = false;
    std::string mError;
};

class AVAssetResourceLoader;

class AVAssetResourceLoaderDelegate {
public:
    virtual ~AVAssetResourceLoaderDelegate() = default;
    virtual bool resourceLoaderShouldWaitForLoadingOfRequestedResource(AVAssetResourceLoader* loader,
                                                                      AVAssetResourceLoadingRequest* request) = 0;
    // The loader gave up waiting for an accepted request: the delegate drops
    // it and does not touch it again.
    virtual void resourceLoaderDidCancelLoadingRequest(AVAssetResourceLoader*, AVAssetResourceLoadingRequest*) {}
};

class AVAssetResourceLoader {
public:
    AVAssetResourceLoader() = default;
    // Stops the worker.
    ~AVAssetResourceLoader();
    AVAssetResourceLoader(const AVAssetResourceLoader&) = delete;
    AVAssetResourceLoader& operator=(const AVAssetResourceLoader&) = delete;

    // The delegate is not owned; null removes it.
    void setDelegate(AVAssetResourceLoaderDelegate* delegate);
    // Runs the request through the delegate on a worker thread and waits for
    // it to be finished (at most kLoadingTimeoutSeconds); false without a
    // delegate, when the delegate declines, or when the request finished
    // with an error or not in time.
    bool load(AVAssetResourceLoadingRequest& request);
    static constexpr int kLoadingTimeoutSeconds = 10;

private:
    void serve();

    std::mutex mMutex;
    AVAssetResourceLoaderDelegate* mpDelegate = nullptr;
    // The loader's queue: one worker thread, started by the first request.
    std::mutex mQueueMutex;
    std::condition_variable mWake;
    std::function<void()> mJob;
    bool mbJobDone = false;
    bool mbStopping = false;
    std::thread mWorker;
};

} // namespace Kiv::Platform
