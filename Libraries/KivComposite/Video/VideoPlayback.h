#pragma once
// The video player interface the video node drives, and the platform player
// behind it. Every call but decodeIntoBuffer runs under the platform
// object's mutex; decoding is handed to the main thread.
#include <cstdint>
#include <string>

namespace Kiv::Rasterizer {
struct Texture;
}

namespace Kiv::Composite {

class VideoPlaybackCocoaImpl;

class VideoPlayback {
public:
    virtual ~VideoPlayback() = default;
    virtual void setURL(const char* path) = 0;
    // The frame texture, or null.
    virtual Kiv::Rasterizer::Texture* getSurface() = 0;
    virtual void setVolume(float volume) = 0;
    virtual void getDimensions(uint32_t& width, uint32_t& height) = 0;
    virtual bool isPlayable() = 0;
    virtual bool isPlaybackFinished() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void rewind() = 0;
    // Queues the decode of the frame due now; answers 0 at once. The frame
    // number is written once the frame is in the surface.
    virtual uint32_t decodeIntoBuffer(void* buffer, uint32_t* frame) = 0;
    virtual void onRenderTask() {}
};

class VideoPlaybackCocoa : public VideoPlayback {
public:
    VideoPlaybackCocoa();
    ~VideoPlaybackCocoa() override;

    void setURL(const char* path) override;
    Kiv::Rasterizer::Texture* getSurface() override;
    void setVolume(float volume) override;
    void getDimensions(uint32_t& width, uint32_t& height) override;
    bool isPlayable() override;
    bool isPlaybackFinished() override;
    void play() override;
    void pause() override;
    void stop() override;
    void rewind() override;
    uint32_t decodeIntoBuffer(void* buffer, uint32_t* frame) override;

    // The platform object (tests read its state).
    VideoPlaybackCocoaImpl* getImpl() const;

    std::string mURL;
    // Shared with decode jobs still queued for the main thread.
    struct Holder;
    Holder* mpHolder = nullptr;
};

} // namespace Kiv::Composite
