#pragma once
// The demuxer and decoders behind an asset: libavformat reads the container
// through the resource loader (each read one loading request), libavcodec
// decodes the first video and audio streams, libswscale turns pictures into
// BGRA and libswresample turns sound into 48 kHz interleaved stereo float.
// Not thread-safe: its owner serialises calls.
#include "Platform/AVFoundation/CVPixelBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Kiv::Platform {

class AVAssetResourceLoader;

constexpr uint32_t kAVOutputSampleRate = 48000;

class AVMediaReader {
public:
    // Receives decoded sound: frames of two float samples.
    using AudioOut = std::function<void(const float* samples, uint32_t frames)>;

    explicit AVMediaReader(AVAssetResourceLoader* loader);
    ~AVMediaReader();
    AVMediaReader(const AVMediaReader&) = delete;
    AVMediaReader& operator=(const AVMediaReader&) = delete;

    // Asks for the content information, opens the container and its
    // decoders; false (and stays closed) when any step fails.
    bool open();
    bool isOpen() const;
    bool hasVideo() const;
    bool hasAudio() const;
    bool isVideoPlayable() const;
    uint32_t width() const;
    uint32_t height() const;
    double duration() const;
    int64_t contentLength() const;

    // Decodes up to time t (seconds) and answers the index of the picture
    // shown at t (-1 before the first); sound decoded on the way goes to
    // audio. At or past the end everything left is decoded and flushed.
    int64_t advanceTo(double t, const AudioOut& audio);
    // The picture of the index advanceTo answered, as a new pixel buffer.
    CVPixelBufferRef copyCurrentPicture() const;
    // Back to the start: the next advanceTo decodes from the first packet.
    void rewind();

private:
    struct State;
    std::unique_ptr<State> mpState;
};

} // namespace Kiv::Platform
