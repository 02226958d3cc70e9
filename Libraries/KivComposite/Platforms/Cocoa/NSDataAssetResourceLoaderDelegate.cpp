/*
 * Answers each loading request in full before returning: it fills in the content information, cuts
 * the requested range to the file and hands the bytes over in chunks. The file handle is only
 * borrowed; it is neither opened nor closed here, so it must stay open while requests can arrive.
 */
#include "KivComposite/Platforms/Cocoa/NSDataAssetResourceLoaderDelegate.h"

#include "KivBase/Log/Log.h"
#include "KivVFS/FileSystem.h"

#include <algorithm>
#include <vector>

namespace Kiv::Composite {

NSDataAssetResourceLoaderDelegate::NSDataAssetResourceLoaderDelegate(int32_t fileHandle, const char* contentType)
    : mVFSHandle(fileHandle), mContentType(contentType ? contentType : "")
{
}

bool NSDataAssetResourceLoaderDelegate::resourceLoaderShouldWaitForLoadingOfRequestedResource(
    Kiv::Platform::AVAssetResourceLoader*, Kiv::Platform::AVAssetResourceLoadingRequest* request)
{
    if (!request)
        return false;
    if (mVFSHandle < 0) {
        request->finishLoadingWithError("no file");
        // True here as well, because the request has been dealt with, if only by an error.
        return true;
    }
    const int64_t size = int64_t(Kiv::VFS::size(mVFSHandle));
    if (auto* info = request->contentInformationRequest()) {
        info->mContentType = mContentType;
        info->mContentLength = size;
        info->mbByteRangeAccessSupported = true;
    }
    auto* data = request->dataRequest();
    if (!data) {
        request->finishLoading();
        return true;
    }
    const int64_t offset = std::max<int64_t>(data->mRequestedOffset, 0);
    // For a file of 10,000 bytes, offset 8,000 and length 5,000 the clamp leaves 2,000; offset
    // 12,000 leaves 0, and the loop does not run.
    int64_t length = data->mbRequestsAllDataToEndOfResource ? size - offset : data->mRequestedLength;
    // Nothing lies at or past the end.
    length = std::clamp<int64_t>(length, 0, std::max<int64_t>(size - offset, 0));
    // One seek is enough, as the reads follow on from each other.
    Kiv::VFS::seek(mVFSHandle, offset);
    std::vector<uint8_t> chunk(static_cast<size_t>(kChunkSize));
    for (int64_t at = 0; at < length; at += kChunkSize) {
        const int64_t wanted = std::min(kChunkSize, length - at);
        const int64_t got = Kiv::VFS::read(mVFSHandle, chunk.data(), wanted, true);
        if (got < wanted)
            Kiv::Base::setErrorText("Inconsistency");
        // A negative result becomes 0 first; cast directly to size_t it would be a huge length.
        data->respondWithData(chunk.data(), size_t(std::max<int64_t>(got, 0)));
    }
    request->finishLoading();
    return true;
}

} // namespace Kiv::Composite
