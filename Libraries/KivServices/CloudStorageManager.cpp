#include "KivServices/CloudStorageManager.h"

#include "KivBase/Log/Log.h"

#include <utility>

namespace Kiv::Services {

CloudStorageManager::CloudStorageManager() { mQueueMutex.init(); }

CloudStorageManager::~CloudStorageManager()
{
    {
        Kiv::Base::ScopedLock lock(mQueueMutex);
        for (CloudEvent* event : mQueue)
            delete event;
        mQueue.release();
    }
    mDeferredRemovals.release();
    mListeners.clear();
    mQueueMutex.destroy();
}

void CloudStorageManager::post(CloudEvent* event)
{
    Kiv::Base::ScopedLock lock(mQueueMutex);
    if (!mQueue.add(event)) {
        KIV_LOG(Kiv::Base::kLogError, "Cloud storage: no memory to queue event %u", unsigned(event->type()));
        delete event;
    }
}

void CloudStorageManager::postKeysChanged(const CloudTextList& keys) { post(new CloudListEvent(kCloudKeysChanged, keys)); }

void CloudStorageManager::postDocumentsChanged(const CloudTextList& names)
{
    post(new CloudListEvent(kCloudDocumentsChanged, names));
}

void CloudStorageManager::postStorageReady() { post(new CloudReadyEvent()); }

void CloudStorageManager::postRecordChecked(const Kiv::Base::String& name, int32_t result)
{
    post(new CloudRecordResultEvent(kCloudRecordChecked, name, result));
}

void CloudStorageManager::postRecordStored(const Kiv::Base::String& name, int32_t result)
{
    post(new CloudRecordResultEvent(kCloudRecordStored, name, result));
}

void CloudStorageManager::postRecordLoaded(const Kiv::Base::String& name, const Kiv::Base::String& contents,
                                           bool success)
{
    post(new CloudRecordLoadedEvent(name, contents, success));
}

void CloudStorageManager::addListener(CloudStorageListener* listener)
{
    if (listener)
        mListeners.insert(listener);
}

void CloudStorageManager::removeListener(CloudStorageListener* listener)
{
    if (!listener)
        return;
    if (!mbDispatching) {
        mListeners.erase(listener);
        return;
    }
    if (!mDeferredRemovals.add(listener))
        KIV_LOG(Kiv::Base::kLogError, "Cloud storage: no memory to defer a listener's removal");
}

uint32_t CloudStorageManager::queuedCount()
{
    Kiv::Base::ScopedLock lock(mQueueMutex);
    return mQueue.count();
}

void CloudStorageManager::dispatch()
{
    // The queue is taken whole, so posts (also from listeners) go on while
    // the taken events are delivered.
    Kiv::Base::Array<CloudEvent*> taken;
    {
        Kiv::Base::ScopedLock lock(mQueueMutex);
        taken = std::move(mQueue);
    }
    mbDispatching = true;
    for (CloudEvent* event : taken) {
        for (CloudStorageListener* listener : mListeners)
            event->deliver(*listener);
        delete event;
        for (CloudStorageListener* removed : mDeferredRemovals)
            mListeners.erase(removed);
        mDeferredRemovals.clear();
    }
    mbDispatching = false;
}

} // namespace Kiv::Services
