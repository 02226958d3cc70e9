#include "Platform/AVFoundation/AVAssetResourceLoader.h"

#include <thread>

namespace Kiv::Platform {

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

bool AVAssetResourceLoader::load(AVAssetResourceLoadingRequest& request)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDelegate)
        return false;
    bool accepted = false;
    // The delegate runs off the caller's thread, as on the loader's queue.
    std::thread worker([&] { accepted = mpDelegate->resourceLoaderShouldWaitForLoadingOfRequestedResource(this, &request); });
    worker.join();
    return accepted && request.isFinished() && request.error().empty();
}

} // namespace Kiv::Platform
