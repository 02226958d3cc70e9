/*
 * Keeps one bundle per name hash, shared by use count. Opening a new name adds an empty bundle and
 * asks the loader, if there is one, to fill it; the returned id finds the bundle only once it has
 * been parsed.
 */
#include "KivBase/DataMgr/BundleTable.h"

#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"

#include <cstddef>
#include <utility>

namespace Kiv::DataMgr {

uint32_t BundleTable::open(const char* name)
{
    const uint32_t hash = Kiv::Base::hashFnv1a(name);
    for (Bundle& bundle : mBundles) {
        if (bundle.mNameHash == hash) {
            ++bundle.mUseCount;
            return bundle.mId;
        }
    }
    Bundle& bundle = mBundles.emplace_back();
    bundle.mNameHash = hash;
    bundle.mId = mNextId++;
    bundle.mUseCount = 1;
    const uint32_t id = bundle.mId;
    if (mpLoader) {
        const Kiv::Base::String url = "build://" + Kiv::Base::String(name ? name : "") + ".bundle";
        mpLoader->request(url.c_str(), &bundle);
    }
    return id;
}

void BundleTable::release(uint32_t id)
{
    for (size_t i = 0; i < mBundles.size(); ++i) {
        Bundle& bundle = mBundles[i];
        if (bundle.mId != id)
            continue;
        if (bundle.mUseCount-- == 1) {
            // Fills the hole with the last bundle, so order is not kept: releasing id 4 from {4,
            // 5, 6} leaves {6, 5}. Ids move along with their bundles.
            if (i + 1 != mBundles.size())
                bundle = std::move(mBundles.back());
            mBundles.pop_back();
        }
        return;
    }
}

Bundle* BundleTable::find(uint32_t id)
{
    for (Bundle& bundle : mBundles) {
        if (bundle.mId == id && bundle.isLoaded())
            return &bundle;
    }
    return nullptr;
}

} // namespace Kiv::DataMgr
