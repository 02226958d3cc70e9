#pragma once
// Runs the video player's work on the main thread: at once when called
// there, otherwise queued on the platform's main queue (the engine's main
// queue while the host lends none).
#include <functional>

namespace Kiv::Composite {

class KivVideoPlaybackExecutor {
public:
    static void executeOnMainThreadQueue(std::function<void()> block);
    // Queues the block for the main thread even when called there.
    static void dispatchToMainThreadQueue(std::function<void()> block);
};

} // namespace Kiv::Composite
