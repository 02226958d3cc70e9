#pragma once
// The platform side of the movie player: a view over the root view holding
// the player's layer, the player, and the loader that feeds its assets.
// Works on the main thread; isPlaying and unsetDelegate may be called from
// any thread. The player, its layer and the view are made once and reused
// for every later movie.
#include "KivServices/Platforms/Apple/MovieViewResourceLoaderDelegate.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/AVFoundation/AVPlayerLayer.h"
#include "Platform/UIKit/UIView.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Kiv::Services {

class VideoPlaybackDelegate;

class MovieViewController {
public:
    MovieViewController() = default;
    // Teardown: the observations end before the player goes, the view
    // leaves the root view, the loader is cancelled.
    ~MovieViewController();
    MovieViewController(const MovieViewController&) = delete;
    MovieViewController& operator=(const MovieViewController&) = delete;

    std::shared_ptr<Kiv::Platform::AVPlayer> avPlayer();
    void setAVPlayer(std::shared_ptr<Kiv::Platform::AVPlayer> player);

    // playMovie:showControls:streaming:delegate:
    void playMovie(const std::string& url, bool showControls, bool streaming, VideoPlaybackDelegate* delegate);
    // prepareMovie:streaming:
    void prepareMovie(const std::string& url, bool streaming);
    // The key-value observation's entry.
    void observeValueForKeyPath(const char* keyPath, const void* context);
    bool isPlaying();
    void unprepareMovie();
    void unsetDelegate(VideoPlaybackDelegate* delegate);
    // The current item played to its end.
    void movieFinishes();
    void movieAppEnterBackground();
    void movieAppTerminate();

    // What the controller holds (tests).
    Kiv::Platform::UIView* videoView() const { return mpNSViewVideo.get(); }
    Kiv::Platform::AVPlayerLayer* playerLayer() const { return mpAVPlayerLayer.get(); }
    MovieViewResourceLoaderDelegate* loaderDelegate() const { return mpLoaderDelegate.get(); }
    VideoPlaybackDelegate* delegate() const { return mpDelegate.load(); }

private:
    void stopObservingEnd();
    void observeEnd();

    std::atomic<VideoPlaybackDelegate*> mpDelegate{nullptr};
    std::shared_ptr<Kiv::Platform::AVPlayer> mpAVPlayer;
    std::shared_ptr<Kiv::Platform::AVPlayerLayer> mpAVPlayerLayer;
    std::unique_ptr<Kiv::Platform::UIView> mpNSViewVideo;
    std::unique_ptr<MovieViewResourceLoaderDelegate> mpLoaderDelegate;
    int mContext = 0;

    // Guards mpAVPlayer for the callers of isPlaying.
    mutable std::mutex mPlayerMutex;
    uint32_t mStatusToken = 0;
    // The item whose end is observed.
    std::shared_ptr<Kiv::Platform::AVPlayerItem> mpEndItem;
    uint32_t mEndToken = 0;
};

} // namespace Kiv::Services
