#pragma once
// Serves the video asset's loading requests from a file of the virtual file
// system, in reads of at most 4,096 bytes. Without a file (handle -1) every
// request finishes with an error; a range at or past the end gets no data.
#include "Platform/AVFoundation/AVAssetResourceLoader.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {

class NSDataAssetResourceLoaderDelegate : public Kiv::Platform::AVAssetResourceLoaderDelegate {
public:
    static constexpr int64_t kChunkSize = 4096;

    NSDataAssetResourceLoaderDelegate(int32_t fileHandle, const char* contentType);

    bool resourceLoaderShouldWaitForLoadingOfRequestedResource(
        Kiv::Platform::AVAssetResourceLoader* loader, Kiv::Platform::AVAssetResourceLoadingRequest* request) override;

    int32_t mVFSHandle;
    std::string mContentType;
};

} // namespace Kiv::Composite
