#pragma once
// The data core module (kind 1): the file system, the loading scheduler and
// the bundle table with its loader, and the "bundleData" store. The other
// modules find it to reach the scheduler when they connect their stores.
#include "KivBase/Modules/EngineModule.h"

namespace Kiv::DataMgr {

class BundleLoader;
class BundleTable;
class Scheduler;

class DataCoreModule : public Kiv::Base::EngineModule {
public:
    // mountBuild goes to Kiv::VFS::createFileSystem when init has to make
    // the file system.
    explicit DataCoreModule(bool mountBuild) : EngineModule(Kiv::Base::kModuleDataCore), mbMountBuild(mountBuild) {}
    ~DataCoreModule() override;

    // Makes the file system when none exists, then the data core (a data
    // core made before is destroyed first) and the "bundleData" store.
    void init() override;
    // Stops the scheduler, destroys the data core and the file system.
    void shutdown() override;
    void stopModule() override;
    // Deletes every store of the scheduler (the last disconnect of all).
    void disconnect() override;

    // Null outside init .. shutdown.
    Scheduler* scheduler() const { return mpScheduler; }
    BundleTable* bundleTable() const { return mpBundles; }
    bool mountsBuild() const { return mbMountBuild; }

private:
    void destroyDataCore();

    Scheduler* mpScheduler = nullptr;
    BundleLoader* mpBundleLoader = nullptr;
    BundleTable* mpBundles = nullptr;
    bool mbMountBuild;
};

// Makes the module and registers it.
DataCoreModule* createDataCoreModule(bool mountBuild);
// The registered data core module, or null.
DataCoreModule* findDataCoreModule();
// Its scheduler, or null.
Scheduler* findScheduler();

} // namespace Kiv::DataMgr
