#pragma once
// The bundles in memory, each opened by name and kept while someone holds a
// use of it. Ids are given out from 0 in order of first open and never
// reused. No lock: the table is used on the thread that requests definitions.
#include "KivBase/DataMgr/Bundle.h"

#include <cstdint>
#include <vector>

namespace Kiv::DataMgr {

class BundleLoader;

class BundleTable {
public:
    // The loader requests the bundle files (null: every bundle stays empty).
    explicit BundleTable(BundleLoader* loader) : mpLoader(loader) {}
    BundleTable(const BundleTable&) = delete;
    BundleTable& operator=(const BundleTable&) = delete;

    // A bundle already open under the name's FNV-1a hash gains a use;
    // otherwise a new one is made and "build://<name>.bundle" is requested
    // into it before this returns (it stays empty when the file cannot be
    // read). Answers the bundle's id.
    uint32_t open(const char* name);
    // The bundle loses a use and goes (its copy freed) with its last one. An
    // unknown id does nothing.
    void release(uint32_t id);
    // The loaded bundle with the id, or null (also for an empty one).
    Bundle* find(uint32_t id);

    uint32_t bundleCount() const { return static_cast<uint32_t>(mBundles.size()); }
    BundleLoader* loader() const { return mpLoader; }

private:
    uint32_t mNextId = 0;
    std::vector<Bundle> mBundles;
    BundleLoader* mpLoader;
};

} // namespace Kiv::DataMgr
