#pragma once
// The front end of "defData": requests definition documents into a
// definition pool, one by URL or a bundle's selection of them. Installed in
// the world's definition pools so gameplay code loads its documents through
// Kiv::Gameplay::loadDefinitions.
#include "KivBase/World/DefinitionPools.h"

#include <cstdint>

namespace Kiv::DataMgr {

class BundleTable;
class Scheduler;

class DefinitionLoader : public Kiv::Gameplay::DefinitionPoolLoader {
public:
    DefinitionLoader(Scheduler* scheduler, BundleTable* bundles) : mpScheduler(scheduler), mpBundles(bundles) {}

    // Enqueues the URL's hashed path on "defData" for the pool.
    virtual bool request(const char* url, int32_t poolIndex);

    // Opens the bundle (null: "ROOT"), selects its definition documents -
    // all of them when key is null, a group's when key begins with '#' (the
    // FNV-1a of the whole key, '#' included, against the group fields), else
    // the first with the key's hash - and enqueues each entry's URL on
    // "defData" for the pool; entries without data are skipped. The bundle is
    // released afterwards. False, with a Warning, when the bundle could not be
    // loaded.
    bool load(const char* bundleName, const char* key, int32_t poolIndex) override;

private:
    Scheduler* mpScheduler;
    BundleTable* mpBundles;
};

} // namespace Kiv::DataMgr
