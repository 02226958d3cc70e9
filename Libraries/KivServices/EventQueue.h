#pragma once
// The event queue a service manager shares between the platform's callback
// threads and the services tick: events are posted under a mutex from any
// thread; the tick takes the whole queue and hands each event to every
// listener. A listener removed while events are being handed out is removed
// once the current event has reached every listener; one that is going away
// (its destructor forgets it) is never called again, not even for the
// current event.
#include "KivBase/Containers/Array.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Threads/Mutex.h"

#include <cstdint>
#include <set>
#include <utility>

namespace Kiv::Services {

template <typename Event, typename Listener>
class EventQueue {
public:
    // The name starts the queue's log lines.
    explicit EventQueue(const char* name) : mpName(name) { mMutex.init(); }
    ~EventQueue()
    {
        {
            Kiv::Base::ScopedLock lock(mMutex);
            for (Event* event : mQueue)
                delete event;
            mQueue.release();
        }
        mDeferredRemovals.release();
        mListeners.clear();
        mMutex.destroy();
    }
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Any thread; the queue owns the event (deleted when it cannot be held).
    void post(Event* event, unsigned type)
    {
        Kiv::Base::ScopedLock lock(mMutex);
        if (!mQueue.add(event)) {
            KIV_LOG(Kiv::Base::kLogError, "%s: no memory to queue event %u", mpName, type);
            delete event;
        }
    }

    // Services tick thread. A null listener is ignored; a listener is never
    // held twice.
    void addListener(Listener* listener)
    {
        if (listener)
            mListeners.insert(listener);
    }
    void removeListener(Listener* listener)
    {
        if (!listener)
            return;
        if (!mbDispatching) {
            mListeners.erase(listener);
            return;
        }
        if (!mDeferredRemovals.add(listener))
            KIV_LOG(Kiv::Base::kLogError, "%s: no memory to defer a listener's removal", mpName);
    }
    // For a listener that is going away: removed at once, and skipped by the
    // event being handed out.
    void forgetListener(Listener* listener)
    {
        if (!listener)
            return;
        if (!mbDispatching) {
            mListeners.erase(listener);
            return;
        }
        mGone.insert(listener);
        removeListener(listener);
    }
    bool hasListener(Listener* listener) const { return mListeners.count(listener) != 0; }

    uint32_t queuedCount()
    {
        Kiv::Base::ScopedLock lock(mMutex);
        return mQueue.count();
    }

    // Services tick thread. The queue is taken whole, so posts (also from
    // listeners) go on while the taken events are delivered.
    void dispatch()
    {
        Kiv::Base::Array<Event*> taken;
        {
            Kiv::Base::ScopedLock lock(mMutex);
            taken = std::move(mQueue);
        }
        mbDispatching = true;
        for (Event* event : taken) {
            for (Listener* listener : mListeners)
                if (!mGone.count(listener))
                    event->deliver(*listener);
            delete event;
            for (Listener* removed : mDeferredRemovals)
                mListeners.erase(removed);
            mDeferredRemovals.clear();
        }
        mGone.clear();
        mbDispatching = false;
    }

private:
    const char* mpName;
    Kiv::Base::Mutex mMutex;
    Kiv::Base::Array<Event*> mQueue;
    std::set<Listener*> mListeners;
    bool mbDispatching = false;
    Kiv::Base::Array<Listener*> mDeferredRemovals;
    std::set<Listener*> mGone;
};

} // namespace Kiv::Services
