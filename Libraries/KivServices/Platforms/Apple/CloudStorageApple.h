#pragma once
// Cloud storage over iCloud and CloudKit: initialize starts the helper,
// whose record zone, once ready, posts the storage-ready event from the
// helper's callback thread. It always has work for the services tick.
#include "KivServices/CloudStorageManager.h"
#include "Platform/CloudKit/CloudStorageHelper.h"

namespace Kiv::Services {

class CloudStorageApple : public CloudStorageManager {
public:
    CloudStorageApple() = default;
    // Ends the helper's callbacks before the manager's state goes.
    ~CloudStorageApple() override;

    void initialize() override;
    bool isSupported() const override { return true; }
    void shutdown() override;

    Kiv::Platform::CloudStorageHelper& helper() { return mHelper; }

private:
    Kiv::Platform::CloudStorageHelper mHelper;
};

} // namespace Kiv::Services
