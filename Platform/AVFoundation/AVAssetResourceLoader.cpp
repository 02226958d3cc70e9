/*
 * Turns the delegate's callback into a blocking call: load posts a job, the worker thread running
 * serve executes it, and load then waits a second time until the request is finished. mQueueMutex
 * guards the handover of the job, the loader's mMutex guards the delegate, and each request has a
 * mutex of its own for its finished state.
 */
#include "Platform/AVFoundation/AVAssetResourceLoader.h"

#include <chrono>

namespace Kiv::Platform {

void AVAssetResourceLoadingRequest::finish(const char* error)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mbFinished)
        return;
    mbFinished = true;
    if (error)
        mError = error;
    // Notified under mMutex, so a waiting load cannot return and let its caller destroy the
    // request while the notify is still running.
    mFinishedChanged.notify_all();
}

bool AVAssetResourceLoadingRequest::isFinished() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbFinished;
}

std::string AVAssetResourceLoadingRequest::error() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mError;
}

void AVAssetResourceLoadingDataRequest::respondWithData(const void* bytes, size_t length)
{
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    if (length > 0 && first)
        mReceived.insert(mReceived.end(), first, first + length);
    mResponses.push_back(length);
}

void AVAssetResourceLoader::setDelegate(AVAssetResourceLoaderDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mpDelegate = delegate;
}

AVAssetResourceLoader::~AVAssetResourceLoader()
{
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mbStopping = true;
    }
    mWake.notify_all();
    if (mWorker.joinable())
        mWorker.join();
}

void AVAssetResourceLoader::serve()
{
    std::unique_lock<std::mutex> lock(mQueueMutex);
    for (;;) {
        // mbJobDone keeps the worker from running the same job again before load has cleared it.
        mWake.wait(lock, [this] { return mbStopping || (mJob && !mbJobDone); });
        if (mbStopping)
            return;
        std::function<void()> job = mJob;
        lock.unlock();
        job();
        lock.lock();
        mbJobDone = true;
        mWake.notify_all();
    }
}

// mMutex stays held through both waits, so the delegate's callbacks must not call load or
// setDelegate on this loader.
bool AVAssetResourceLoader::load(AVAssetResourceLoadingRequest& request)
{
    // One request at a time; the delegate runs on the loader's worker, off
    // the caller's thread.
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDelegate)
        return false;
    bool accepted = false;
    AVAssetResourceLoaderDelegate* delegate = mpDelegate;
    std::unique_lock<std::mutex> queue(mQueueMutex);
    if (!mWorker.joinable())
        mWorker = std::thread([this] { serve(); });
    // The job captures locals by reference, which holds because load waits below until the job has
    // run.
    mJob = [&] { accepted = delegate->resourceLoaderShouldWaitForLoadingOfRequestedResource(this, &request); };
    mbJobDone = false;
    mWake.notify_all();
    mWake.wait(queue, [this] { return mbJobDone; });
    mJob = nullptr;
    queue.unlock();
    if (!accepted)
        return false;
    std::unique_lock<std::mutex> own(request.mMutex);
    if (!request.mFinishedChanged.wait_for(own, std::chrono::seconds(kLoadingTimeoutSeconds),
                                           [&request] { return request.mbFinished; })) {
        // Unlocked first so the delegate can still query the request, whose accessors take the
        // same mutex.
        own.unlock();
        delegate->resourceLoaderDidCancelLoadingRequest(this, &request);
        return false;
    }
    return request.mError.empty();
}

} // namespace Kiv::Platform
