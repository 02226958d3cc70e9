#pragma once
// The platform-neutral base of cloud storage (key-value store, documents,
// records). Platform callbacks, on any thread, post event records into a
// queue guarded by the queue mutex; the services tick calls dispatch on its
// own thread, which takes the queued events out and hands each, in order, to
// every listener. Delivery runs without the mutex held, so a listener may
// post (its event comes at the next dispatch) and may add or remove
// listeners (a removal during dispatch takes effect after the current event).
#include "KivServices/CloudStorageEvents.h"
#include "KivServices/CloudStorageListener.h"
#include "KivServices/EventQueue.h"

namespace Kiv::Services {

class CloudStorageManager {
public:
    CloudStorageManager();
    // Deletes the events still queued without delivering them.
    virtual ~CloudStorageManager();
    CloudStorageManager(const CloudStorageManager&) = delete;
    CloudStorageManager& operator=(const CloudStorageManager&) = delete;

    // The platform operations: start the platform's storage, whether the
    // platform has work for the tick, and stop it.
    virtual void initialize() = 0;
    virtual bool isSupported() const = 0;
    virtual void shutdown() = 0;

    // Delivers the events posted so far (services tick thread).
    virtual void dispatch();

    // Posts, from any thread; each takes the queue mutex for the append.
    void postKeysChanged(const CloudTextList& keys);
    void postDocumentsChanged(const CloudTextList& names);
    void postStorageReady();
    void postRecordChecked(const Kiv::Base::String& name, int32_t result);
    void postRecordStored(const Kiv::Base::String& name, int32_t result);
    void postRecordLoaded(const Kiv::Base::String& name, const Kiv::Base::String& contents, bool success);

    // Services tick thread. A null listener is ignored; a listener is never
    // held twice. A removal while dispatching waits until the current event
    // has reached every listener.
    void addListener(CloudStorageListener* listener) { mEvents.addListener(listener); }
    void removeListener(CloudStorageListener* listener) { mEvents.removeListener(listener); }
    bool hasListener(CloudStorageListener* listener) const { return mEvents.hasListener(listener); }

    // Events queued and not yet taken by a dispatch.
    uint32_t queuedCount() { return mEvents.queuedCount(); }

private:
    void post(CloudEvent* event) { mEvents.post(event, unsigned(event->type())); }

    EventQueue<CloudEvent, CloudStorageListener> mEvents{"Cloud storage"};
};

} // namespace Kiv::Services
