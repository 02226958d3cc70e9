// A video source as the content tool reads it: what it refuses gives an
// error text and no output; what it accepts, when the clip is small enough
// to encode within the run, is encoded and plays through the game's video
// player (the video loader target's run) at the size the source gave.
#include "FuzzSupport.h"
#include "VideoPlayerRun.h"

#include "Testing/VideoWriter.h"
#include "Tools/kivdata/VideoSource.h"

#include <cstdlib>
#include <string>

namespace {

// Pixels times frames of the clips encoded; larger ones are only read.
constexpr uint64_t kEncodedPixels = 64 * 64 * 30;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Fuzz::initVideoPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bound the source: the tool reads the project's own files.
    if (size > 16 * 1024)
        return 0;
    const std::string source = Kiv::Fuzz::asString(data, size);
    Kiv::Testing::VideoSpec spec;
    std::string error;
    if (!Kiv::Tools::readVideoSource(source, "fuzz", spec, error)) {
        std::string bytes = "left";
        std::string again;
        if (error.empty() || Kiv::Tools::compileVideo(source, "fuzz", bytes, again) || !bytes.empty() ||
            again != error)
            std::abort(); // a refusal says why, the same each time, and writes nothing
        return 0;
    }
    if (spec.mWidth == 0 || spec.mHeight == 0 || spec.mFrames == 0 ||
        spec.mSecondColours.size() * spec.mFps != spec.mFrames)
        std::abort();
    if (uint64_t(spec.mWidth) * spec.mHeight * spec.mFrames > kEncodedPixels)
        return 0;
    std::string bytes;
    if (!Kiv::Tools::compileVideo(source, "fuzz", bytes, error) || bytes.empty())
        std::abort(); // an accepted source encodes
    const Kiv::Fuzz::VideoPlayed played =
        Kiv::Fuzz::playVideo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!played.mbPlayable || played.mWidth != spec.mWidth || played.mHeight != spec.mHeight)
        std::abort(); // and plays at its size
    return 0;
}
