/*
 * Builds the scheduler, bundle loader and bundle table in init and tears them down in shutdown or
 * the destructor. Both go through destroyDataCore, which nulls the pointers, so a repeated
 * teardown finds nothing to delete. The free functions reach the module through the registry, and
 * findScheduler gives null until init has run.
 */
#include "KivBase/Modules/DataCoreModule.h"

#include "KivBase/DataMgr/BundleTable.h"
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/BundleStore.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivVFS/FileSystem.h"

namespace Kiv::DataMgr {

DataCoreModule::~DataCoreModule() { destroyDataCore(); }

void DataCoreModule::init()
{
    // A file system made earlier is kept with its mounts; mbMountBuild then has no effect.
    if (!Kiv::VFS::fileSystemExists())
        Kiv::VFS::createFileSystem(mbMountBuild);
    destroyDataCore();
    // Each object takes the one made before it: scheduler, loader, table, then the store over the
    // table.
    mpScheduler = new Scheduler();
    mpBundleLoader = new BundleLoader(mpScheduler);
    mpBundles = new BundleTable(mpBundleLoader);
    mpScheduler->addStore(new BundleStore(mpBundles));
}

void DataCoreModule::shutdown()
{
    if (mpScheduler)
        mpScheduler->stop();
    destroyDataCore();
    Kiv::VFS::destroyFileSystem();
}

void DataCoreModule::stopModule()
{
    if (mpScheduler)
        mpScheduler->stop();
}

void DataCoreModule::disconnect()
{
    if (mpScheduler)
        mpScheduler->deleteStores();
}

void DataCoreModule::destroyDataCore()
{
    // The bundles first: their copies go, and nothing can request into them.
    delete mpBundles;
    mpBundles = nullptr;
    delete mpScheduler;
    mpScheduler = nullptr;
    delete mpBundleLoader;
    mpBundleLoader = nullptr;
}

DataCoreModule* createDataCoreModule(bool mountBuild)
{
    auto* module = new DataCoreModule(mountBuild);
    Kiv::Base::registerModule(module);
    return module;
}

DataCoreModule* findDataCoreModule()
{
    // A module of kind 1 that is not the data core has no scheduler to give.
    return dynamic_cast<DataCoreModule*>(Kiv::Base::findModule(Kiv::Base::kModuleDataCore));
}

Scheduler* findScheduler()
{
    DataCoreModule* module = findDataCoreModule();
    return module ? module->scheduler() : nullptr;
}

} // namespace Kiv::DataMgr
