#pragma once
// "bundleData": reads a bundle file (at the hashed path of the job's URL)
// into the bundle that is the job's target.
#include "KivBase/DataMgr/Store.h"

namespace Kiv::DataMgr {

class BundleTable;

class BundleStore : public Store {
public:
    explicit BundleStore(BundleTable* bundles) : mpBundles(bundles) {}

    const char* name() const override;
    // A file that cannot be read leaves the bundle empty.
    int64_t load(Job& job) override;

    BundleTable* bundles() const { return mpBundles; }

private:
    BundleTable* mpBundles;
};

} // namespace Kiv::DataMgr
