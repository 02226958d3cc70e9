#include "KivServices/CloudStorageEvents.h"

namespace Kiv::Services {

void CloudListEvent::deliver(CloudStorageListener& listener) const
{
    if (mType == kCloudKeysChanged)
        listener.onKeysChanged(mTexts);
    else
        listener.onDocumentsChanged(mTexts);
}

void CloudRecordResultEvent::deliver(CloudStorageListener& listener) const
{
    if (mType == kCloudRecordChecked)
        listener.onRecordChecked(mName, mResult);
    else
        listener.onRecordStored(mName, mResult);
}

} // namespace Kiv::Services
