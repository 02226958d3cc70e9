#pragma once
// The movie player service: a video played full screen over the root view,
// and the engine object told when it has ended. The services start creates
// the one player (start bit 2); the services stop destroys it.
namespace Kiv::Services {

// Whoever wants to hear that a movie ended.
class VideoPlaybackDelegate {
public:
    virtual ~VideoPlaybackDelegate() = default;
    // Called once per movie that played to its end (or was ended by the
    // application leaving the foreground), off the main thread.
    virtual void onPlaybackFinished() = 0;
};

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;

    // path: a file path, or with streaming a URL (a virtual file system URL
    // such as "build://Videos/Intro.mp4" is served from the packed file).
    // The delegate is not owned; null plays without one.
    virtual void play(const char* path, bool showControls, bool streaming, VideoPlaybackDelegate* delegate) = 0;
    virtual void close() = 0;
    virtual bool isPlaying() = 0;
    virtual void prepare(const char* path, bool streaming);
    virtual void stop();
    // Forgets the delegate when it is the current one or null.
    virtual void unsetDelegate(VideoPlaybackDelegate* delegate) = 0;
};

} // namespace Kiv::Services
