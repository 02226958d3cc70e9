/*
 * Carries cloud results from the platform's callback threads to listeners on the frame thread.
 * Each post call wraps its arguments in a heap-allocated event and appends it to mQueue under
 * mMutex; dispatchEvents later takes the batch, delivers it and deletes each event. The listener
 * set has no lock of its own, so it belongs to the dispatching thread.
 */
#include "KivServices/CloudStorage.h"

#include "KivBase/Log/Log.h"

#include <utility>
#include <vector>

namespace Kiv::Services {

CloudStorage::CloudStorage() { mMutex.init(); }

CloudStorage::~CloudStorage()
{
    {
        // The inner scope releases the lock before the mutex is destroyed below.
        Kiv::Base::ScopedLock lock(mMutex);
        for (CloudEvent* event : mQueue)
            delete event;
        mQueue.release();
    }
    mListeners.clear();
    mMutex.destroy();
}

void CloudStorage::post(CloudEvent* event)
{
    Kiv::Base::ScopedLock lock(mMutex);
    // The queue takes ownership only when the append succeeds, so a refused event is deleted here,
    // after the log line has read its kind.
    if (!mQueue.add(event)) {
        KIV_LOG(Kiv::Base::kLogError, "Cloud storage: no memory to queue event %u", unsigned(event->kind()));
        delete event;
    }
}

void CloudStorage::postKeyValuesChanged(const CloudTextList& keys) { post(new CloudKeyValuesChangedEvent(keys)); }

void CloudStorage::postDocumentsUpdated(const CloudTextList& names) { post(new CloudDocumentsUpdatedEvent(names)); }

void CloudStorage::postDataChanged() { post(new CloudDataChangedEvent()); }

void CloudStorage::postDataExists(const Kiv::Base::String& key, bool exists)
{
    post(new CloudDataResultEvent(kCloudDataExists, key, exists));
}

void CloudStorage::postDataStored(const Kiv::Base::String& key, bool ok)
{
    post(new CloudDataResultEvent(kCloudDataStored, key, ok));
}

void CloudStorage::postDataLoaded(const Kiv::Base::String& key, const Kiv::Base::String& contents, bool ok)
{
    post(new CloudDataLoadedEvent(key, contents, ok));
}

void CloudStorage::addListener(CloudStorageListener* listener)
{
    if (listener)
        mListeners.insert(listener);
}

void CloudStorage::removeListener(CloudStorageListener* listener)
{
    if (listener)
        mListeners.erase(listener);
}

uint32_t CloudStorage::queuedCount()
{
    Kiv::Base::ScopedLock lock(mMutex);
    return mQueue.count();
}

void CloudStorage::dispatchEvents()
{
    Kiv::Base::Array<CloudEvent*> taken;
    {
        Kiv::Base::ScopedLock lock(mMutex);
        taken = std::move(mQueue);
    }
    for (CloudEvent* event : taken) {
        // The set as it is now; a listener removed by an earlier call is
        // skipped, one added waits for the next event.
        const std::vector<CloudStorageListener*> listeners(mListeners.begin(), mListeners.end());
        // Membership is checked before the pointer is used: if A's callback removes and deletes B,
        // B's stale copy in the list is never dereferenced.
        for (CloudStorageListener* listener : listeners)
            if (mListeners.count(listener))
                event->deliver(*listener);
        delete event;
    }
}

} // namespace Kiv::Services
