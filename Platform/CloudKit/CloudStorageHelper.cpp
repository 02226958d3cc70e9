#include "Platform/CloudKit/CloudStorageHelper.h"

namespace Kiv::Platform {

CloudStorageHelper::CloudStorageHelper() : mCallbacks("CloudKit") {}

CloudStorageHelper::~CloudStorageHelper() { stop(); }

bool CloudStorageHelper::start(ZoneReadyHandler onZoneReady)
{
    if (mbStarted || !onZoneReady)
        return false;
    if (!mCallbacks.addOperation(std::move(onZoneReady)))
        return false;
    mbStarted = true;
    return true;
}

void CloudStorageHelper::waitForCallbacks() { mCallbacks.waitUntilAllOperationsAreFinished(); }

void CloudStorageHelper::stop() { mCallbacks.stop(); }

} // namespace Kiv::Platform
