// Video files: the input is served as a file under "build://Videos/" to the
// video player's platform object, which opens it through its resource
// loader delegate and the media stand-in, asks for its size and plays a few
// steps of a fake clock (the decodes run on the calling thread: no main
// queue is installed). The same bytes then arrive at the movie view's
// loader as received data, in pieces, while requests for ranges the input's
// first bytes choose wait on them: what a request receives is always the
// bytes at its offsets, never more than were received.
#include "FuzzSupport.h"
#include "KivServices/Platforms/Apple/MovieViewResourceLoaderDelegate.h"
#include "Platform/AVFoundation/AVAssetResourceLoader.h"
#include "Platform/Foundation/NSURLSession.h"
#include "VideoPlayerRun.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t take16(const uint8_t* data, size_t size, size_t& at)
{
    uint32_t value = 0;
    for (int i = 0; i < 2; ++i)
        value = (value << 8) | (at < size ? data[at++] : 0u);
    return value;
}

void feedMovieLoader(const uint8_t* data, size_t size)
{
    using namespace Kiv::Platform;
    // A URL with no file behind it: the loader starts no session of its own.
    Kiv::Services::MovieViewResourceLoaderDelegate loader("build://Videos/fuzz-none.mp4");
    size_t at = 0;
    constexpr size_t kRequests = 4;
    std::vector<AVAssetResourceLoadingDataRequest> ranges(kRequests);
    for (AVAssetResourceLoadingDataRequest& range : ranges) {
        range.mRequestedOffset = int64_t(take16(data, size, at)) % int64_t(size + 2);
        range.mRequestedLength = int64_t(take16(data, size, at));
        range.mbRequestsAllDataToEndOfResource = (range.mRequestedLength & 1) != 0;
    }
    NSURLResponse response;
    response.mMIMEType = "video/mp4";
    response.mExpectedContentLength = int64_t(size);
    loader.receiveResponse(response);
    size_t received = 0;
    while (received < size) {
        const size_t piece = std::min<size_t>(size - received, 1 + (data[received] % 97) * 37);
        loader.receiveData(data + received, piece);
        received += piece;
        for (AVAssetResourceLoadingDataRequest& range : ranges) {
            loader.checkAndRespond(&range);
            const uint64_t end = uint64_t(range.mRequestedOffset) + range.mReceived.size();
            if (!range.mReceived.empty()
                && (end > received
                    || std::memcmp(range.mReceived.data(), data + range.mRequestedOffset, range.mReceived.size()) != 0))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Fuzz::initVideoPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiv::Fuzz::playVideo(data, size);
    if (size > 0)
        feedMovieLoader(data, size);
    return 0;
}
