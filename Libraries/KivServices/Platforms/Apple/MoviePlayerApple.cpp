#include "KivServices/Platforms/Apple/MoviePlayerApple.h"

#include "KivBase/Time/Clock.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivServices/MainQueueJob.h"
#include "KivServices/Platforms/Apple/MovieViewController.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"

#include <functional>
#include <memory>
#include <string>

namespace Kiv::Services {

namespace {

using Kiv::Platform::NSNotification;
using Kiv::Platform::NSNotificationCenter;

void runJob(void* argument) { (*static_cast<std::function<void()>*>(argument))(); }

// On the main thread: at once when there already, else through the
// platform's main queue, waiting for it. Without one the caller's thread is
// taken as the main thread.
void onMainThread(std::function<void()> job)
{
    Kiv::GameEntry::PlatformMainQueue queue;
    if (Kiv::GameEntry::getPlatformMainQueue(queue) && !queue.mpIsMainThread()) {
        if (queue.mpPostSync(&runJob, &job))
            return;
    }
    job();
}

// Status changes and ends of media items reach the main thread through its
// queue, after the call that caused them has returned; without a main queue
// they run at once, as before the player was made.
void postMediaJob(std::function<void()> job)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(job));
    if (!postMainQueueJob([shared] { (*shared)(); }))
        (*shared)();
}

void enterBackground(void* observer, const NSNotification&)
{
    if (MovieViewController* controller = static_cast<MoviePlayerApple*>(observer)->controller())
        controller->movieAppEnterBackground();
}

void terminate(void* observer, const NSNotification&)
{
    if (MovieViewController* controller = static_cast<MoviePlayerApple*>(observer)->controller())
        controller->movieAppTerminate();
}

// A file URL of a path.
std::string fileURLWithPath(const char* path) { return std::string("file://") + path; }

} // namespace

MoviePlayerApple::MoviePlayerApple() : mpController(std::make_unique<MovieViewController>())
{
    mpController->setAVPlayer(nullptr);
    if (!Kiv::Platform::getAVMainThreadPoster())
        Kiv::Platform::setAVMainThreadPoster(&postMediaJob);
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, &enterBackground, Kiv::Platform::kUIApplicationDidEnterBackgroundNotification);
    center.addObserver(this, &terminate, Kiv::Platform::kUIApplicationWillTerminateNotification);
}

MoviePlayerApple::~MoviePlayerApple()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
    onMainThread([this] { mpController.reset(); });
    if (Kiv::Platform::getAVMainThreadPoster() == &postMediaJob)
        Kiv::Platform::setAVMainThreadPoster(nullptr);
}

void MoviePlayerApple::play(const char* path, bool showControls, bool streaming, VideoPlaybackDelegate* delegate)
{
    if (!mpController || !path)
        return;
    const std::string url = streaming ? std::string(path) : fileURLWithPath(path);
    Kiv::Base::sleepMs(60);
    onMainThread([&] { mpController->playMovie(url, showControls, streaming, delegate); });
}

void MoviePlayerApple::prepare(const char* path, bool streaming)
{
    if (!mpController || !path)
        return;
    const std::string url = streaming ? std::string(path) : fileURLWithPath(path);
    onMainThread([&] { mpController->prepareMovie(url, streaming); });
}

void MoviePlayerApple::stop()
{
    if (mpController)
        onMainThread([this] { mpController->unprepareMovie(); });
}

void MoviePlayerApple::close() { stop(); }

bool MoviePlayerApple::isPlaying() { return mpController && mpController->isPlaying(); }

void MoviePlayerApple::unsetDelegate(VideoPlaybackDelegate* delegate)
{
    if (mpController)
        mpController->unsetDelegate(delegate);
}

} // namespace Kiv::Services
