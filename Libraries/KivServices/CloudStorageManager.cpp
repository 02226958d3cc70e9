/*
 * Turns each platform callback into a heap-allocated event record and passes it to mEvents, which
 * owns it from then on. Posting only appends under the queue's mutex; listeners run later, on the
 * thread that calls dispatch.
 */
#include "KivServices/CloudStorageManager.h"

namespace Kiv::Services {

CloudStorageManager::CloudStorageManager() = default;

// Events still queued are deleted by the destructor of mEvents.
CloudStorageManager::~CloudStorageManager() = default;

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

// Shares its record type with postRecordChecked; the kind tells them apart.
void CloudStorageManager::postRecordStored(const Kiv::Base::String& name, int32_t result)
{
    post(new CloudRecordResultEvent(kCloudRecordStored, name, result));
}

void CloudStorageManager::postRecordLoaded(const Kiv::Base::String& name, const Kiv::Base::String& contents,
                                           bool success)
{
    post(new CloudRecordLoadedEvent(name, contents, success));
}

void CloudStorageManager::dispatch() { mEvents.dispatch(); }

} // namespace Kiv::Services
