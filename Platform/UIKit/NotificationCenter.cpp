/*
 * Keeps a mutex-guarded list of registrations and delivers a notification by comparing names.
 * Posting copies the matches under the lock and calls them after releasing it, so an observer can
 * call back into the centre without a deadlock. Observer pointers are not owned.
 */
#include "Platform/UIKit/NotificationCenter.h"

#include <algorithm>

namespace Kiv::Platform {

void* NSNotification::value(const char* key) const
{
    // When a key is repeated the first entry wins; a null key finds nothing.
    for (const Entry& entry : mUserInfo) {
        if (key && entry.mKey == key)
            return entry.mpValue;
    }
    return nullptr;
}

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter sCenter;
    return sCenter;
}

void NSNotificationCenter::addObserver(void* observer, NotificationFunction function, const char* name)
{
    if (!function || !name)
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    // Duplicates are kept: an observer registered twice for a name is called twice per post.
    mObservers.push_back(Observer{observer, function, name});
}

void NSNotificationCenter::removeObserver(void* observer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mObservers.erase(std::remove_if(mObservers.begin(), mObservers.end(),
                                    [observer](const Observer& entry) { return entry.mpObserver == observer; }),
                     mObservers.end());
}

void NSNotificationCenter::post(const NSNotification& notification)
{
    // Being a snapshot, this can still call an observer that was removed during the post, so the
    // observer's object must outlive the post.
    std::vector<Observer> matching;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const Observer& entry : mObservers) {
            if (entry.mName == notification.mName)
                matching.push_back(entry);
        }
    }
    for (const Observer& entry : matching)
        entry.mpFunction(entry.mpObserver, notification);
}

void NSNotificationCenter::postNotificationName(const char* name, const void* object)
{
    NSNotification notification;
    notification.mName = name ? name : "";
    notification.mpObject = object;
    post(notification);
}

void NSNotificationCenter::reset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mObservers.clear();
}

size_t NSNotificationCenter::observerCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mObservers.size();
}

} // namespace Kiv::Platform
