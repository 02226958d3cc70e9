#pragma once
// The platform video player: an AVPlayer whose item reads an MPEG-4 file of
// the virtual file system through a resource-loader delegate under the
// custom URL "ns-data-scheme://", and a video output whose BGRA frames are
// written into the frame texture on the main thread (in place, when the
// device streams textures that way). Callers take the
// mutex around every message.
#include "KivBase/Threads/Mutex.h"
#include "KivComposite/Platforms/Cocoa/NSDataAssetResourceLoaderDelegate.h"
#include "Platform/AVFoundation/AVPlayer.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Kiv::Rasterizer {
struct Texture;
}

namespace Kiv::Composite {

class VideoPlaybackCocoaImpl {
public:
    static constexpr const char* kURL = "ns-data-scheme://";

    VideoPlaybackCocoaImpl();
    ~VideoPlaybackCocoaImpl();
    VideoPlaybackCocoaImpl(const VideoPlaybackCocoaImpl&) = delete;
    VideoPlaybackCocoaImpl& operator=(const VideoPlaybackCocoaImpl&) = delete;

    void uninit();
    void initSurface();
    void uninitSurface();
    Kiv::Base::Mutex* getMutex() { return mpMutex; }
    void getDimensions(uint32_t& width, uint32_t& height);
    void setVolume(float volume);
    bool isPlayable();
    bool isPlaybackFinished() const { return mbPlaybackFinished.load(); }
    bool openVFSVideo(const char* path);
    void setURL(const char* path);
    void play();
    void pause();
    void stop() {}
    void rewind();
    bool decodeIntoBuffer(void* buffer, uint32_t* frame);
    void observeValueForKeyPath(const char* keyPath, Kiv::Platform::AVPlayerItem* item);
    void playerItemDidReachEnd(Kiv::Platform::AVPlayerItem* item);

    std::shared_ptr<Kiv::Platform::AVPlayer> mpPlayer;
    std::shared_ptr<Kiv::Platform::AVPlayerItem> mpPlayerItem;
    std::shared_ptr<Kiv::Platform::AVPlayerItemVideoOutput> mpPlayerVideoOutput;
    std::unique_ptr<NSDataAssetResourceLoaderDelegate> mpResourceLoaderDelegate;
    int32_t mVFSHandle = -1;
    std::shared_ptr<Kiv::Platform::AVURLAsset> mpAsset;
    int32_t mFrame = 0;
    float mVolume = 1.0f;
    // Set by the end notification on the main thread.
    std::atomic<bool> mbPlaybackFinished{false};
    Kiv::Base::Mutex* mpMutex = nullptr;
    Kiv::Rasterizer::Texture* mpSurface = nullptr;

private:
    void removeItem();
    // The frame texture (empty) at a size, one the host writes in place
    // when the device has one.
    void makeSurface(uint32_t width, uint32_t height);
    uint32_t mStatusToken = 0;
    uint32_t mEndToken = 0;
};

} // namespace Kiv::Composite
