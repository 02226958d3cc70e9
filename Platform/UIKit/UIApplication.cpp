/*
 * Keeps the application's state in one process-wide object and runs background tasks against the
 * monotonic clock. Beginning a task stores its handler and a deadline. The host can ask for the
 * earliest open deadline and later pass in the time, which calls the handlers that are due. Expiry
 * only marks a task; it stays in the list, and counts as running, until it is ended or the
 * application is reset.
 */
#include "Platform/UIKit/UIApplication.h"

#include "Platform/UIKit/DeviceProfile.h"

#include <ctime>

namespace Kiv::Platform {

UIApplication& UIApplication::sharedApplication()
{
    static UIApplication sApplication;
    return sApplication;
}

void UIApplication::setIdleTimerDisabled(bool disabled)
{
    mbIdleTimerDisabled = disabled;
    mIdleTimerWrites.push_back(disabled);
}

UIBackgroundTaskIdentifier UIApplication::beginBackgroundTask(const char* name, ExpirationHandler handler, void* user)
{
    UIBackgroundTaskIdentifier id = mNextTaskId++;
    // Identifiers count up from 1. After 4294967295 the unsigned counter wraps to 0, the invalid
    // identifier, so it moves on to 1.
    if (mNextTaskId == kUIBackgroundTaskInvalid)
        mNextTaskId = 1;
    // The deadline is fixed here: with a delay of 5 s, a task begun at 100 s expires at 105 s,
    // even if the profile changes later.
    double deadline = monotonicSeconds() + DeviceProfile::current().mSuspendDelaySeconds;
    mTasks.push_back(BackgroundTask{id, name ? name : "", handler, user, deadline, false});
    return id;
}

void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier task)
{
    for (auto it = mTasks.begin(); it != mTasks.end(); ++it) {
        if (it->mId == task) {
            mTasks.erase(it);
            return;
        }
    }
}

bool UIApplication::isBackgroundTaskRunning(UIBackgroundTaskIdentifier task) const
{
    for (const BackgroundTask& entry : mTasks) {
        if (entry.mId == task)
            return true;
    }
    return false;
}

std::string UIApplication::backgroundTaskName(UIBackgroundTaskIdentifier task) const
{
    for (const BackgroundTask& entry : mTasks) {
        if (entry.mId == task)
            return entry.mName;
    }
    return std::string();
}

double UIApplication::nextBackgroundTaskDeadline() const
{
    double next = -1.0;
    for (const BackgroundTask& entry : mTasks) {
        // A negative value means no candidate yet. Open deadlines of 12 and 9 beside an expired
        // one of 5 give 9.
        if (!entry.mbExpired && (next < 0.0 || entry.mDeadline < next))
            next = entry.mDeadline;
    }
    return next;
}

void UIApplication::fireDueBackgroundTasks(double now) { fire(false, now); }

void UIApplication::expireBackgroundTasks() { fire(true, 0.0); }

void UIApplication::fire(bool all, double now)
{
    // Handlers may end or begin tasks, so pick the due ones first and look
    // each up again before calling it.
    std::vector<UIBackgroundTaskIdentifier> due;
    for (BackgroundTask& entry : mTasks) {
        // The comparison includes equality, so passing the value of nextBackgroundTaskDeadline as
        // the time fires that task.
        if (!entry.mbExpired && (all || entry.mDeadline <= now))
            due.push_back(entry.mId);
    }
    for (UIBackgroundTaskIdentifier id : due) {
        for (BackgroundTask& entry : mTasks) {
            if (entry.mId != id || entry.mbExpired)
                continue;
            // Marked before the call, so a handler that triggers another round of expiry does not
            // get called twice. Handler and argument are copied out first because the call may
            // erase this entry or move the list's storage.
            entry.mbExpired = true;
            ExpirationHandler handler = entry.mpHandler;
            void* user = entry.mpUser;
            if (handler)
                handler(user);
            // After the handler has run, the loop's iterators may no longer be valid, so the
            // search must stop here.
            break;
        }
    }
}

double UIApplication::monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool UIApplication::openURL(const std::string& url)
{
    if (url.empty())
        return false;
    mOpenedUrls.push_back(url);
    // The address is already in the list when the opener runs, and the answer is true with or
    // without an opener.
    if (mpUrlOpener)
        mpUrlOpener(url);
    return true;
}

void UIApplication::openURL(const std::string& url, const std::map<std::string, std::string>& /*options*/,
                            OpenCompletion completion)
{
    const bool opened = openURL(url);
    if (completion)
        completion(opened);
}

void UIApplication::reset()
{
    mbIdleTimerDisabled = false;
    mIdleTimerWrites.clear();
    mbStatusBarHidden = false;
    mSnapshotIgnores = 0;
    mLocalNotificationCancels = 0;
    mRemoteRegistrations = 0;
    mBadgeNumber = 0;
    mBadgeWrites = 0;
    mOpenedUrls.clear();
    mTasks.clear();
    mNextTaskId = 1;
}

} // namespace Kiv::Platform
