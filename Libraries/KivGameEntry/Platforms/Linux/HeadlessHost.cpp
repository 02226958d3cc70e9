/*
 * Runs the application without a display: one main-thread loop makes the refreshes itself, plays
 * the scripted events due before each, and between them takes in signals, queued jobs and exit
 * requests. A paced run waits for deadlines on the monotonic clock; an unpaced one steps a virtual
 * clock as fast as it can. run() sets up the clocks and hooks, launch() plays frame 0, and script
 * lines, signals and exit requests then all act through playEvent. Once a terminate event has set
 * mbTerminated, the loops stop and run() takes everything down again.
 */
#include "KivGameEntry/Platforms/Linux/HeadlessHost.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/Time/Timebase.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/AppDelegate.h"
#include "KivGameEntry/Platforms/Linux/AutoPlayDriver.h"
#include "KivGameEntry/Platforms/Linux/DisplayLink.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivGameEntry/Platforms/Linux/MetalView.h"
#include "KivGameEntry/Platforms/Linux/Window.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/Metal/MetalHost.h"
#include "Platform/StoreKit/StoreReview.h"
#include "Platform/UIKit/ActivityViewController.h"
#include "Platform/UIKit/CallKit.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Platform/UIKit/KeyboardInjection.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIPress.h"
#include "Platform/UIKit/UserNotifications.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <poll.h>

namespace Kiv::GameEntry {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;
// Below this much time left, the loop stops polling for events and sleeps
// to the deadline itself.
constexpr int64_t kFinalSleepNanoseconds = 1000000;

int64_t toNanoseconds(const timespec& time) { return int64_t(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec; }

// For input of zero or more the remainder stays within 0 to 999999999, as the system calls demand:
// 1500000000 becomes 1 s and 500000000 ns. Callers pass no negative time.
timespec fromNanoseconds(int64_t nanoseconds)
{
    timespec time;
    time.tv_sec = time_t(nanoseconds / kNanosecondsPerSecond);
    time.tv_nsec = long(nanoseconds % kNanosecondsPerSecond);
    return time;
}

int64_t monotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return toNanoseconds(now);
}

double toSeconds(int64_t nanoseconds) { return double(nanoseconds) / double(kNanosecondsPerSecond); }

// Gives the stamp run() set last, so whatever uses this as its clock stands still between two
// refreshes.
double displayLinkTime() { return RunLoop::main().timestamp(); }

// The addresses the game opens go to the trace, one line each; a control
// character (a line break from a server's text) shows as '?'.
void traceOpenedUrl(const std::string& url)
{
    std::string shown = url;
    for (char& c : shown) {
        // Without the cast, a platform with signed char would see the bytes of non-ASCII UTF-8
        // text as negative, below 0x20, and replace them too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    hostTrace("opened url %s", shown.c_str());
}

void traceReviewRequest(const Kiv::Platform::ReviewRequest& request)
{
    hostTrace("review requested%s", request.mbInScene ? " in scene" : "");
}

// The clock of an unpaced run. Its refreshes come back to back but are
// timed as if the display refreshed kUnpacedRate times a second, and the
// program's tick counter reads the same clock, so a run repeats exactly,
// down to what it draws. Between two refreshes (and during the launch) the
// clock stands still. From the termination on it runs at the monotonic
// clock's pace again, from where it stood, so that waits during the
// shutdown end.
constexpr int64_t kUnpacedRate = 60;
// In nanoseconds. Atomic because the tick counter may be read on other threads while the main loop
// moves the clock.
std::atomic<int64_t> gVirtualNow{0};
// The monotonic time at which the clock began to run on its own; 0 while
// refreshes set it.
std::atomic<int64_t> gVirtualFlowSince{0};

// While refreshes set the clock this is just the stored time. After the release the time passed is
// added: stored at 5 s and released at monotonic 100 s, a read at monotonic 102 s gives 7 s.
uint64_t virtualTicks()
{
    const int64_t since = gVirtualFlowSince.load();
    const int64_t now = gVirtualNow.load();
    return uint64_t(since != 0 ? now + (monotonicNanoseconds() - since) : now);
}

int64_t currentTicks()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return int64_t(ticks);
}

// Stands the clock at `now` for the refreshes to come; the tick counter
// follows it from here on.
void startVirtualClock(int64_t now)
{
    // Cleared first, since a release time left from an earlier run would add its elapsed time to
    // the new start.
    gVirtualFlowSince.store(0);
    gVirtualNow.store(now);
    // Installed last, when both values are ready for the first reader. The ratio of 1 to 1 makes a
    // tick a nanosecond.
    Kiv::Base::setTickSource(&virtualTicks, {1, 1});
}

void setVirtualClock(int64_t now) { gVirtualNow.store(now); }

// From here on the clock runs with the monotonic one.
void releaseVirtualClock()
{
    // Only the first release counts. A later one would restart the elapsed time at zero and make
    // the clock jump back.
    if (gVirtualFlowSince.load() == 0)
        gVirtualFlowSince.store(monotonicNanoseconds());
}

// The exit code the application asked for; kNoExitRequest while none.
constexpr int kNoExitRequest = -1;
// Atomic, so that another thread may ask. Real codes start at 0, which keeps the negative mark
// apart from them.
std::atomic<int> gExitRequest{kNoExitRequest};

// Does nothing by itself: queuing it makes the queue's wake descriptor readable, and that ends the
// poll in waitUntil.
void wakeForExit(void*) {}

const char* textActionName(HostTextAction action)
{
    switch (action) {
    case HostTextAction::Begin:
        return "begin";
    case HostTextAction::Type:
        return "type";
    case HostTextAction::Return:
        return "return";
    case HostTextAction::End:
        return "end";
    }
    return "?";
}

// False means the action found nothing to act on; playEvent turns that into a warning and the run
// goes on.
bool playTextAction(const HostEvent& event)
{
    switch (event.mTextAction) {
    case HostTextAction::Begin:
        return Kiv::Platform::injectTextBegin();
    case HostTextAction::Type:
        return Kiv::Platform::injectTextType(event.mText.c_str());
    case HostTextAction::Return:
        return Kiv::Platform::injectTextReturn();
    case HostTextAction::End:
        return Kiv::Platform::injectTextEnd();
    }
    return false;
}

// A controller's values as the script sets them; false when the script's id
// names no listed controller.
bool playPadAction(const HostEvent& event)
{
    using namespace Kiv::Platform;
    // Handled ahead of the lookup below, because a controller to be connected is not listed yet.
    // For this action mText holds the category.
    if (event.mPadAction == HostPadAction::Connect)
        return connectVirtualController(event.mPadId, event.mText.c_str(), event.mVendor.c_str()) != nullptr;
    if (event.mPadAction == HostPadAction::Disconnect)
        return disconnectVirtualController(event.mPadId);
    ControllerRef controller = findVirtualController(event.mPadId);
    if (!controller)
        return false;
    // The event carries the element as a plain number, which has to match the values of GCElement.
    GCElement element = GCElement(event.mElement);
    switch (event.mPadAction) {
    case HostPadAction::Press:
        return controller->setPressed(element, event.mbPressed);
    case HostPadAction::Stick:
        return controller->setThumbstick(element, event.mX, event.mY);
    case HostPadAction::Trigger:
        return controller->setTrigger(element, event.mValue);
    // Connect and Disconnect have returned above, so they do not come here.
    default:
        return false;
    }
}

// Called on every pass of serviceEvents and once per refresh. The count is checked first, so the
// clock is read only while a task runs.
void fireDueBackgroundTasks()
{
    Kiv::Platform::UIApplication& application = Kiv::Platform::UIApplication::sharedApplication();
    if (application.runningBackgroundTaskCount() > 0)
        application.fireDueBackgroundTasks(Kiv::Platform::UIApplication::monotonicSeconds());
}

} // namespace

HeadlessHost::HeadlessHost(HostRunSettings settings) : mSettings(std::move(settings)) {}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::requestExit(int code)
{
    int none = kNoExitRequest;
    // The exchange succeeds only while no request is stored, so the first one wins: after
    // requestExit(3), a requestExit(0) changes nothing. Negative codes are ignored, as they could
    // be taken for the empty mark.
    if (code < 0 || !gExitRequest.compare_exchange_strong(none, code))
        return;
    // A job wakes a loop that sleeps towards its next refresh.
    MainThreadQueue& queue = MainThreadQueue::main();
    // The queue is open only during a run; outside one there is no loop to wake.
    if (queue.isOpen())
        queue.async(&wakeForExit, nullptr);
}

bool HeadlessHost::eventForSignal(int signal, HostEvent& out)
{
    // Reset first, so no field of an earlier event survives. For an unhandled signal the caller
    // gets false and a default event.
    out = HostEvent();
    switch (signal) {
    case SIGTERM:
    case SIGINT:
        // Both signals take the same way out as a scripted terminate, so an interrupt from the
        // terminal also lets the application shut down in order.
        out.mKind = HostEventKind::Terminate;
        return true;
    case SIGUSR1:
        out.mKind = HostEventKind::Background;
        return true;
    case SIGUSR2:
        out.mKind = HostEventKind::Foreground;
        return true;
    default:
        return false;
    }
}

// Returns 1 when the signals or the main queue cannot be opened, before anything is launched.
// Otherwise it returns the code given to requestExit, or 0 when a signal, the script or the frame
// limit ended the run.
int HeadlessHost::run()
{
    // Before any other thread exists, so every thread inherits the blocked mask.
    if (!mSignals.open())
        return 1;
    MainThreadQueue& mainQueue = MainThreadQueue::main();
    if (!mainQueue.open()) {
        mSignals.close();
        return 1;
    }
    // Text fields and impact feedback reach the main thread through it.
    installPlatformMainQueue();
    RunLoop::main().setDisplayRate(mSettings.mFps);
    // An unpaced run's refresh k comes at start + k / kUnpacedRate seconds.
    const bool paced = mSettings.mFps != 0;
    mbVirtualClock = !paced;
    // The unpaced start is read from the tick counter before the virtual clock replaces it, so the
    // counter goes on from its present value without a jump.
    const int64_t start = paced ? monotonicNanoseconds() : currentTicks();
    if (mbVirtualClock)
        startVirtualClock(start);
    // The clock functions installed next answer with this stamp, so it must hold the start time
    // before they are asked.
    RunLoop::main().setTimestamp(toSeconds(start));
    // Drawables are shown on the display link's clock, as on the phone.
    Kiv::Platform::MetalHost::setHostClock(displayLinkTime);
    // So do videos, and the sound mix: a run's mix is as long as its
    // refreshes, however long each frame took to draw.
    Kiv::Platform::setAVPlayerClock(displayLinkTime);
    Kiv::Platform::FMODHost::setHostClock(displayLinkTime);
    Kiv::Platform::UIApplication::sharedApplication().setUrlOpener(traceOpenedUrl);
    Kiv::Platform::SKStoreReviewController::setTracer(traceReviewRequest);
    mbTerminated = false;
    mFrame = 0;
    mNextEvent = 0;
    mExitCode = 0;
    // Requests count from here on; one left from an earlier run would end this one at its first
    // service pass.
    gExitRequest.store(kNoExitRequest);

    for (const HostEvent& event : mSettings.mEvents) {
        // Such an event is never reached, as the loop ends at mFrames; the run still goes ahead. A
        // limit of 0 means no limit, so nothing lies beyond it.
        if (mSettings.mFrames != 0 && event.mFrame > mSettings.mFrames)
            KIV_LOG(Kiv::Base::kLogWarning, "Host: the event of script line %u (frame %u) lies beyond the run's %u frames",
                    event.mLine, event.mFrame, mSettings.mFrames);
    }

    launch();

    // Whole nanoseconds: 60 refreshes a second give 16666666. Zero marks an unpaced run in the
    // loop below.
    const int64_t period = mSettings.mFps ? kNanosecondsPerSecond / int64_t(mSettings.mFps) : 0;
    // Taken after the launch, so a slow launch does not make the first refreshes late. The first
    // one is due a full period from here.
    int64_t deadline = monotonicNanoseconds();
    for (uint32_t frame = 1; !mbTerminated && (mSettings.mFrames == 0 || frame <= mSettings.mFrames); ++frame) {
        if (period > 0) {
            // Counted from the last deadline and not from the present time, so small delays do not
            // add up: at 60 a second, a refresh that is 5 ms late is followed by the next after
            // about 11.7 ms.
            deadline += period;
            waitUntil(fromNanoseconds(deadline));
            // A refresh that came far too late starts a new schedule instead
            // of a burst of catching up.
            int64_t now = monotonicNanoseconds();
            if (now - deadline > period)
                deadline = now;
        } else {
            // Nothing to wait for, but signals, jobs and exit requests still get their turn before
            // each refresh.
            serviceEvents();
        }
        // The wait itself can end the run. Leaving here keeps mFrame at the last frame that was
        // begun.
        if (mbTerminated)
            break;
        mFrame = frame;
        runEventsOfFrame(frame);
        if (mbTerminated)
            break;
        // Jobs queued by this frame's events run now, so the refresh already sees their effect.
        mainQueue.drain();
        fireDueBackgroundTasks();
        if (AutoPlayDriver* driver = autoPlayDriver())
            driver->refresh();
        // A paced refresh happens at its deadline; an unpaced one on the
        // virtual schedule.
        if (period > 0) {
            // The stamp is the deadline and not the time of waking, so the steps between frames
            // stay even when the wake-up is not.
            RunLoop::main().setTimestamp(toSeconds(deadline));
        } else {
            // Multiplying before dividing keeps rounding from adding up: refresh 3 comes exactly
            // 50000000 ns after the start, where three steps of 16666666 would give 49999998. The
            // product of a 32-bit frame number and a billion fits in 64 bits.
            const int64_t stamp = start + int64_t(frame) * kNanosecondsPerSecond / kUnpacedRate;
            // Moved before the refresh, so code that draws reads the same time from the tick
            // counter as from the display link.
            setVirtualClock(stamp);
            RunLoop::main().setTimestamp(toSeconds(stamp));
        }
        RunLoop::main().refresh();
    }

    // Reached when the frame limit ended the loop. The application still gets its ordinary
    // termination.
    if (!mbTerminated) {
        HostEvent terminate;
        terminate.mKind = HostEventKind::Terminate;
        playEvent(terminate);
    }
    // The poster holds a pointer to this host, so it goes first. The drain after it delivers the
    // pushes already queued while the delegate still exists, and frees them.
    Kiv::Platform::CloudHost::setRemoteNotificationPoster(nullptr);
    mainQueue.drain();
    // Destroyed while the queue is open and the clocks are installed, so code that runs during its
    // destruction still finds both.
    mpDelegate.reset();
    mainQueue.close();
    removePlatformMainQueue();
    Kiv::Platform::MetalHost::setHostClock(nullptr);
    Kiv::Platform::setAVPlayerClock(nullptr);
    Kiv::Platform::FMODHost::setHostClock(nullptr);
    Kiv::Platform::UIApplication::sharedApplication().setUrlOpener(nullptr);
    Kiv::Platform::SKStoreReviewController::setTracer(nullptr);
    mSignals.close();
    hostTrace("exit");
    return mExitCode;
}

namespace {

// Carries its own copy of the payload, because a queued job takes a single pointer and runs after
// the poster has returned. The job owns it.
struct CloudPush {
    HeadlessHost* mpHost;
    Kiv::Platform::RemoteNotificationPayload mPayload;
};

// Main thread: the iCloud stand-in's push reaches the application as a
// remote notification does.
void deliverCloudPush(void* argument)
{
    // Taken over at once, so the push is freed even when no delegate is left to receive it.
    std::unique_ptr<CloudPush> push(static_cast<CloudPush*>(argument));
    if (AppDelegate* delegate = push->mpHost->delegate())
        delegate->didReceiveRemoteNotification(push->mPayload, Kiv::Platform::CompletionHandler{});
}

} // namespace

// The delegate exists and the poster is installed before the application starts up, so a push sent
// during start-up is queued. It is delivered by the drain below, after the events of frame 0.
void HeadlessHost::launch()
{
    mpDelegate = std::make_unique<AppDelegate>();
    Kiv::Platform::CloudHost::setRemoteNotificationPoster([this](const Kiv::Platform::RemoteNotificationPayload& payload) {
        auto* push = new CloudPush{this, payload};
        // A refused job never runs, so the push has to be freed here.
        if (!MainThreadQueue::main().async(&deliverCloudPush, push))
            delete push;
    });
    LaunchOptions options;
    // Points into mSettings, which lives as long as the host; null says the launch came without an
    // address.
    options.mpUrl = mSettings.mbHasLaunchUrl ? mSettings.mLaunchUrl.c_str() : nullptr;
    mpDelegate->didFinishLaunchingWithOptions(options);
    runEventsOfFrame(0);
    // A script may terminate in frame 0; the application then never becomes active.
    if (mbTerminated)
        return;
    MainThreadQueue::main().drain();
    mpDelegate->applicationDidBecomeActive();
}

// Relies on the events being sorted by frame, with mNextEvent as the first one not yet played. The
// index moves on before the event plays, so none plays twice.
void HeadlessHost::runEventsOfFrame(uint32_t frame)
{
    while (!mbTerminated && mNextEvent < mSettings.mEvents.size() && mSettings.mEvents[mNextEvent].mFrame <= frame)
        playEvent(mSettings.mEvents[mNextEvent++]);
}

// Takes signals first, then jobs, then an exit request, then background tasks that are due. It may
// run many times within one frame, as waitUntil calls it after each wake-up.
void HeadlessHost::serviceEvents()
{
    while (!mbTerminated) {
        int signal = mSignals.readSignal();
        if (signal == 0)
            break;
        HostEvent event;
        if (eventForSignal(signal, event)) {
            hostTrace("signal %d", signal);
            playEvent(event);
        }
    }
    if (mbTerminated)
        return;
    MainThreadQueue::main().drain();
    // Looked at after the drain, so a request made by one of those jobs is honoured in the same
    // pass.
    const int code = gExitRequest.load();
    if (code != kNoExitRequest) {
        hostTrace("exit request %d", code);
        HostEvent terminate;
        terminate.mKind = HostEventKind::Terminate;
        playEvent(terminate);
        mExitCode = code;
        return;
    }
    fireDueBackgroundTasks();
}

// Services events at least once, even when the deadline has passed. With 10 ms left it polls for
// at most 9 ms, so an event can still cut the wait short, and then sleeps the last millisecond to
// the exact time.
void HeadlessHost::waitUntil(const timespec& deadline)
{
    const int64_t end = toNanoseconds(deadline);
    while (true) {
        serviceEvents();
        if (mbTerminated)
            return;
        int64_t left = end - monotonicNanoseconds();
        if (left <= 0)
            return;
        if (left <= kFinalSleepNanoseconds) {
            // The last stretch to the exact deadline; an interrupted sleep
            // just goes round again.
            if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == 0)
                return;
            continue;
        }
        // The results are not examined: whichever source woke the poll, the next round's
        // serviceEvents reads both.
        pollfd sources[2] = {{mSignals.descriptor(), POLLIN, 0},
                             {MainThreadQueue::main().wakeDescriptor(), POLLIN, 0}};
        timespec timeout = fromNanoseconds(left - kFinalSleepNanoseconds);
        // An interrupted poll is no failure; the loop works out the time left again.
        if (ppoll(sources, 2, &timeout, nullptr) < 0 && errno != EINTR) {
            KIV_LOG(Kiv::Base::kLogError, "Host: waiting for events failed (errno %d)", errno);
            // Sleeping out the rest keeps the refresh on schedule and the loop from spinning on
            // the error.
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
            return;
        }
    }
}

const void* HeadlessHost::touchObject(uint32_t id)
{
    // A stable address per touch id: the touch's identity for the pointer.
    return &mTouchObjects[id];
}

void HeadlessHost::playEvent(const HostEvent& event)
{
    // Makes a second terminate harmless and drops whatever follows the first.
    if (mbTerminated || !mpDelegate)
        return;
    AppDelegate& delegate = *mpDelegate;
    switch (event.mKind) {
    case HostEventKind::Background:
        // The application hears that it is no longer active before it enters the background; the
        // foreground case runs the opposite way, entering first and becoming active last.
        delegate.applicationWillResignActive();
        delegate.applicationDidEnterBackground();
        break;
    case HostEventKind::Foreground:
        delegate.applicationWillEnterForeground();
        delegate.applicationDidBecomeActive();
        break;
    case HostEventKind::Expire:
        hostTrace("expire");
        Kiv::Platform::UIApplication::sharedApplication().expireBackgroundTasks();
        break;
    case HostEventKind::Terminate:
        if (mbVirtualClock)
            releaseVirtualClock();
        // The player puts the device down before the game goes.
        if (AutoPlayDriver* driver = autoPlayDriver())
            driver->stop();
        delegate.applicationWillTerminate();
        mbTerminated = true;
        break;
    case HostEventKind::MemoryWarning:
        if (AppController* controller = delegate.controller()) {
            // Each warning is a call of its own. The trace shows the controller's own count, not
            // the number asked for by this event.
            for (uint32_t i = 0; i < event.mCount; ++i)
                controller->didReceiveMemoryWarning();
            hostTrace("memory warnings %u", controller->memoryWarningCount());
        }
        break;
    case HostEventKind::OpenUrl:
        delegate.openUrl(event.mText.c_str());
        break;
    case HostEventKind::Activity:
        delegate.continueUserActivity(event.mText.c_str());
        break;
    case HostEventKind::Call: {
        Kiv::Platform::CXCall call;
        call.mbOutgoing = event.mbOutgoing;
        call.mbHasConnected = event.mbConnected;
        call.mbHasEnded = event.mbEnded;
        Kiv::Platform::CXCallObserver::injectCall(call);
        break;
    }
    case HostEventKind::Battery:
        Kiv::Platform::UIDevice::currentDevice().injectBattery(
            Kiv::Platform::UIDeviceBatteryState(event.mBatteryState), event.mBatteryLevel);
        break;
    case HostEventKind::PushToken:
        // The bytes of the script's text are the token as they stand, with an explicit length;
        // they are not read as hexadecimal.
        delegate.didRegisterForRemoteNotificationsWithDeviceToken(event.mText.data(), event.mText.size());
        break;
    case HostEventKind::PushFailed:
        delegate.didFailToRegisterForRemoteNotificationsWithError(event.mText.c_str());
        break;
    case HostEventKind::RemoteNotification: {
        Kiv::Platform::RemoteNotificationPayload payload;
        // An alert comes either as plain text or as a dictionary with a body, and only the
        // matching field is filled. Without one, both stay empty.
        if (event.mbHasAlert) {
            if (event.mbAlertIsBody) {
                payload.mbAlertIsDictionary = true;
                payload.mAlertBody = event.mAlert;
            } else {
                payload.mAlertText = event.mAlert;
            }
        }
        if (event.mbHasMessage)
            payload.mMessage = event.mMessage;
        if (event.mbHasUserData)
            payload.mUserData = event.mUserData;
        delegate.didReceiveRemoteNotification(payload, Kiv::Platform::CompletionHandler{});
        break;
    }
    case HostEventKind::AdvanceClock: {
        Kiv::Platform::UNUserNotificationCenter& centre =
            Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
        // All deliveries are done before the trace lines are written, so the badge on each line is
        // the one left after the last delivery.
        const std::vector<Kiv::Platform::UNNotification> delivered = centre.advanceClock(double(event.mSeconds));
        for (const Kiv::Platform::UNNotification& notification : delivered)
            hostTrace("notification delivered %s badge %d", notification.mIdentifier.c_str(),
                      int(Kiv::Platform::UIApplication::sharedApplication().applicationIconBadgeNumber()));
        hostTrace("notification clock on %u s, %zu delivered", event.mSeconds, delivered.size());
        break;
    }
    case HostEventKind::LocalNotification: {
        Kiv::Platform::UNNotification notification;
        notification.mIdentifier = event.mText;
        Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().injectResponse(notification);
        break;
    }
    case HostEventKind::Touch: {
        AppController* controller = delegate.controller();
        MetalView* view = controller ? controller->getGameView() : nullptr;
        // Without a controller or its view, the touch is dropped without a word.
        if (!view)
            break;
        Kiv::Input::PlatformTouch touch;
        touch.mpTouch = touchObject(event.mTouchId);
        touch.mPhase = event.mTouchPhase;
        touch.mX = event.mX;
        touch.mY = event.mY;
        touch.mTapCount = event.mTapCount;
        // Each script line is a set of one touch. The position stays in points; the view passes on
        // the factor to pixels.
        view->handleTouches(&touch, 1);
        break;
    }
    case HostEventKind::Layout:
        // The profile changes before the window, so code that runs on the new bounds already reads
        // the new screen size.
        Kiv::Platform::DeviceProfile::current().mScreenWidth = event.mWidth;
        Kiv::Platform::DeviceProfile::current().mScreenHeight = event.mHeight;
        if (Window* window = delegate.window())
            window->setBounds({event.mWidth, event.mHeight});
        hostTrace("layout %g %g", double(event.mWidth), double(event.mHeight));
        break;
    case HostEventKind::Key: {
        // Keys come from a keyboard, which is attached from then on.
        Kiv::Platform::setHardwareKeyboardAttached(true);
        AppController* controller = delegate.controller();
        if (!controller)
            break;
        Kiv::Platform::UIPressesEvent presses = Kiv::Platform::makeKeyPressEvent(event.mUsage, event.mPressPhase);
        // The direction picks the method and the phase travels inside the event, so "key down 4
        // cancelled" calls pressesBegan with a cancelled press.
        if (event.mbDown)
            controller->pressesBegan(presses);
        else
            controller->pressesEnded(presses);
        break;
    }
    case HostEventKind::Text:
        if (!playTextAction(event))
            KIV_LOG(Kiv::Base::kLogWarning, "Host: script line %u: text %s had nothing to act on",
                    event.mLine, textActionName(event.mTextAction));
        break;
    case HostEventKind::KeyboardWillShow: {
        Kiv::Platform::CGRect frame;
        frame.mX = event.mX;
        frame.mY = event.mY;
        frame.mWidth = event.mWidth;
        frame.mHeight = event.mHeight;
        Kiv::Platform::injectKeyboardWillShow(frame);
        break;
    }
    case HostEventKind::ShareDone:
        if (Kiv::Platform::UIActivityViewController::finishOldest(true))
            hostTrace("share done");
        else
            KIV_LOG(Kiv::Base::kLogWarning, "Host: script line %u: share-done with no share sheet on screen",
                    event.mLine);
        break;
    case HostEventKind::Pad:
        if (!playPadAction(event))
            KIV_LOG(Kiv::Base::kLogWarning, "Host: script line %u: pad %u %s", event.mLine, event.mPadId,
                    event.mPadAction == HostPadAction::Connect ? "is connected already" : "is not connected");
        break;
    case HostEventKind::GameCenterLogin:
        // The answer is taken only if a sign-in screen is waiting for it; otherwise the script
        // line has no effect beyond the warning.
        if (!Kiv::Platform::GKLocalPlayer::local().answerLoginScreen(event.mText))
            KIV_LOG(Kiv::Base::kLogWarning, "Host: script line %u: no Game Center sign-in screen waits for %s",
                    event.mLine, event.mText.c_str());
        break;
    case HostEventKind::AutoPlay:
        if (AutoPlayDriver* driver = autoPlayDriver()) {
            driver->setPlaying(event.mbOn);
            hostTrace("autoplay %s", event.mbOn ? "on" : "off");
        } else {
            KIV_LOG(Kiv::Base::kLogWarning, "Host: script line %u: autoplay: this build has no player device",
                    event.mLine);
        }
        break;
    }
}

} // namespace Kiv::GameEntry
