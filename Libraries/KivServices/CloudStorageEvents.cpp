/*
 * Routes a record call's result: kind 3 goes to onDataExists, any other to onDataStored.
 */
#include "KivServices/CloudStorageEvents.h"

namespace Kiv::Services {

void CloudDataResultEvent::deliver(CloudStorageListener& listener) const
{
    if (mKind == kCloudDataExists)
        listener.onDataExists(mKey, mbResult);
    else
        listener.onDataStored(mKey, mbResult);
}

} // namespace Kiv::Services
