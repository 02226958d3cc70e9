#pragma once
// An in-process notification centre: observers register a function for a
// notification name and are called, in registration order, on the posting
// thread. Observers may add or remove observers while being called; the
// change applies from the next post.
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {

struct NSNotification {
    struct Entry {
        std::string mKey;
        void* mpValue;
    };

    std::string mName;
    const void* mpObject = nullptr;
    std::vector<Entry> mUserInfo;

    // The value of a user-info key, or null.
    void* value(const char* key) const;
};

using NotificationFunction = void (*)(void* observer, const NSNotification& notification);

class NSNotificationCenter {
public:
    static NSNotificationCenter& defaultCenter();

    void addObserver(void* observer, NotificationFunction function, const char* name);
    // Every registration of the observer.
    void removeObserver(void* observer);
    void post(const NSNotification& notification);
    void postNotificationName(const char* name, const void* object);
    // Forgets every observer.
    void reset();
    size_t observerCount();

private:
    struct Observer {
        void* mpObserver;
        NotificationFunction mpFunction;
        std::string mName;
    };

    std::mutex mMutex;
    std::vector<Observer> mObservers;
};

} // namespace Kiv::Platform
