#pragma once
// The movie player over the one movie view controller of the process. Play,
// prepare and stop hop to the main thread and wait; isPlaying and
// unsetDelegate answer on the calling thread. The application's background
// and terminate notifications end the movie.
#include "KivServices/MoviePlayer.h"

#include <memory>

namespace Kiv::Services {

class MovieViewController;

class MoviePlayerApple : public MoviePlayer {
public:
    MoviePlayerApple();
    // Removes the registrations, then releases the controller (on the main
    // thread).
    ~MoviePlayerApple() override;
    MoviePlayerApple(const MoviePlayerApple&) = delete;
    MoviePlayerApple& operator=(const MoviePlayerApple&) = delete;

    void play(const char* path, bool showControls, bool streaming, VideoPlaybackDelegate* delegate) override;
    void close() override;
    bool isPlaying() override;
    void prepare(const char* path, bool streaming) override;
    void stop() override;
    void unsetDelegate(VideoPlaybackDelegate* delegate) override;

    // The controller (tests).
    MovieViewController* controller() const { return mpController.get(); }

private:
    std::unique_ptr<MovieViewController> mpController;
};

} // namespace Kiv::Services
