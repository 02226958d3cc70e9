#pragma once
// Small MPEG-4 files written with libavcodec on one thread with fixed
// settings: H.264 pictures (MPEG-4 Part 2 when the H.264 encoder is missing)
// where frame n is one solid colour, and an AAC 1 kHz tone. The tests'
// clips and the content tool's "video" kind write them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct VideoSpec {
    uint32_t mWidth = 64;
    uint32_t mHeight = 48;
    uint32_t mFps = 30;
    uint32_t mFrames = 60;
    // Peak of the tone in full scale; 0 writes no sound track.
    float mToneLevel = 0.5f;
    // When not empty, the colour of each second (r, g, b): frame n shows
    // that of second n / mFps, the last one past the list's end. Empty:
    // videoFrameColour.
    std::vector<std::array<uint8_t, 3>> mSecondColours;
};

// The colour of frame n as bytes r, g, b.
void videoFrameColour(uint32_t n, uint8_t rgb[3]);
// The colour frame n of the clip shows.
void videoFrameColour(const VideoSpec& spec, uint32_t n, uint8_t rgb[3]);

// The file's bytes; empty when encoding failed.
// scratchPath is where the muxer writes the file first.
std::string writeTestVideo(const VideoSpec& spec, const std::string& scratchPath);

// The sound track of the file at path decoded directly by libavcodec, every
// frame the decoder gives (flushed at the end), as interleaved stereo float;
// empty when the file has no stereo float-planar track or does not decode.
std::vector<float> decodeTestVideoSound(const std::string& path);

} // namespace Kiv::Testing
