#pragma once
// The video player's run the video fuzz targets share: the bytes served as
// a file under "build://Videos/" to the player's platform object, which
// opens it through its resource loader delegate and the media stand-in,
// asks for its size and plays a few steps of a fake clock (the decodes run
// on the calling thread: no main queue is installed).
#include <cstddef>
#include <cstdint>

namespace Kiv::Fuzz {

// Once, before the first run: the file system with its memory device and
// the player's clock.
void initVideoPlayer();

struct VideoPlayed {
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool mbPlayable = false;
};

VideoPlayed playVideo(const uint8_t* data, size_t size);

} // namespace Kiv::Fuzz
